// The player's messages when a game cannot start or loses a file while it runs, through the player
// process: each says what is true of the folder or file, starts with the player's own prefix, and a
// missing music or sound only warns, once per name, while the game goes on.
#include "data/DataBaseObj.h"
#include "host/GameRun.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <sys/stat.h>
#include <unistd.h>

namespace {

size_t Count(const std::string& text, const std::string& part) {
  size_t count = 0;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
  return count;
}

// Permission bits stop an ordinary user; root reads through them unless the player runs without
// the two capabilities that let it (setpriv drops them from what the player may use). Empty when
// the bits stop the player as it is; nullopt when nothing here can make them stop it.
std::optional<std::vector<std::string>> WithoutReadOverride() {
  if (::geteuid() != 0) return std::vector<std::string>{};
  for (const char* setpriv : {"/usr/bin/setpriv", "/bin/setpriv"})
    if (::access(setpriv, X_OK) == 0)
      return std::vector<std::string>{setpriv, "--bounding-set=-dac_override,-dac_read_search", "--"};
  return std::nullopt;
}

// A one-map game in test play whose pictures all load: New Game at frame 70 enters map 1 with the
// chipset "World"; the title plays the music "Theme" and the cursor sound "Cursor".
class StartupMessages : public TGameRun {
protected:
  void SetUp() override {
    TKyrDataBase& db = Game.DataBase();
    db.System->TitleMusic.Name = "Theme";
    db.System->CursorSound.Name = "Cursor";
    Game.WithPlainMedia().AddMap(1);
    Config = Dir.Write("settings.ini", "").string();
    Game.Write(Folder());
  }
  void TearDown() override {
    Unlock();
    TGameRun::TearDown();
  }
  // What a case locked is opened again, for the next case and for the clean-up.
  void Unlock() {
    std::error_code ec;
    std::filesystem::permissions(Folder(), std::filesystem::perms::owner_all, ec);
    std::filesystem::permissions(Folder() / "ZAN_RT.kdb", std::filesystem::perms::owner_all, ec);
  }

  std::string Config;
};

TEST_F(StartupMessages, EachFailureSaysWhatIsTrueOfItsFolderOrFile) {
  const std::string game = Folder().string();
  const std::string file = Dir.Write("notes.txt", "not a game").string();
  const std::string rtp = (Dir.Path() / "rtp").string();
  std::filesystem::create_directories(rtp);
  const std::string input = Dir.Write("input.txt", "70 decide\n100 down\n110 up\n120 down\n").string();
  struct TCase {
    std::string Name;
    std::string GameOption;
    std::function<void()> Prepare;
    bool NeedsPermissions; // the file or folder is locked with permission bits
    std::vector<std::string> More;
    int ExitStatus;
    std::string Says;       // the one line that matters, prefix included
    std::string StateError; // the state file's error; empty when the run goes on
  };
  const TCase cases[] = {
      {"missing folder",
       game + "/nowhere",
       [] {},
       false,
       {},
       1,
       "zanplayer: " + game + "/nowhere does not exist\n",
       game + "/nowhere does not exist"},
      {"a file given as the game",
       file,
       [] {},
       false,
       {},
       1,
       "zanplayer: " + file + " is not a folder\n",
       file + " is not a folder"},
      {"unreadable folder",
       game,
       [&] { std::filesystem::permissions(Folder(), std::filesystem::perms::none); },
       true,
       {},
       1,
       "zanplayer: " + game + " cannot be read (Permission denied)\n",
       game + " cannot be read (Permission denied)"},
      {"unreadable database",
       game,
       [&] { std::filesystem::permissions(Folder() / "ZAN_RT.kdb", std::filesystem::perms::none); },
       true,
       {},
       1,
       "zanplayer: Cannot read file: " + game + "/ZAN_RT.kdb (Permission denied)\n",
       "Cannot read file: " + game + "/ZAN_RT.kdb (Permission denied)"},
      {"missing picture in play",
       game,
       [&] { std::filesystem::remove(Folder() / "ChipSet/World.bmp"); },
       false,
       {},
       1,
       "zanplayer: File not found: ChipSet/World (.bmp, .png, .xyz) in the game\n",
       "File not found: ChipSet/World (.bmp, .png, .xyz) in the game"},
      {"missing picture with a runtime package",
       game,
       [&] { std::filesystem::remove(Folder() / "ChipSet/World.bmp"); },
       false,
       {"--runtime-package", rtp},
       1,
       "zanplayer: File not found: ChipSet/World (.bmp, .png, .xyz) in the game and the runtime package\n",
       "File not found: ChipSet/World (.bmp, .png, .xyz) in the game and the runtime package"},
      {"missing music and sound",
       game,
       [] {},
       false,
       {"--frames", "130"},
       0,
       "zanplayer: warning: File not found: Music/Theme (.mid, .wav) in the game; it stays silent\n",
       ""},
  };
  const std::optional<std::vector<std::string>> locked = WithoutReadOverride();
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    if (c.NeedsPermissions && !locked) {
      ADD_FAILURE() << "running as root without setpriv: the permission case cannot be shown";
      continue;
    }
    c.Prepare();
    std::vector<std::string> args{"--headless", "--game",  c.GameOption, "--config",
                                  Config,       "--input", input,        "TestPlay"};
    args.insert(args.end(), c.More.begin(), c.More.end());
    if (std::find(c.More.begin(), c.More.end(), "--frames") == c.More.end()) {
      args.push_back("--frames");
      args.push_back("200");
    }
    const TPlayerResult r =
        RunPlayer(args, true, {}, c.NeedsPermissions ? *locked : std::vector<std::string>{});
    Unlock();
    EXPECT_EQ(r.ExitStatus, c.ExitStatus) << r.Stderr;
    EXPECT_NE(r.Stderr.find(c.Says), std::string::npos) << r.Stderr;
    // Every line is the player's own: no game title, no other name in front.
    for (size_t start = 0; start < r.Stderr.size();) {
      const size_t end = r.Stderr.find('\n', start);
      EXPECT_EQ(r.Stderr.compare(start, 11, "zanplayer: "), 0) << r.Stderr;
      start = end == std::string::npos ? r.Stderr.size() : end + 1;
    }
    EXPECT_EQ(Count(r.Stderr, "Test Game"), 0u) << r.Stderr;
    ASSERT_TRUE(r.State.is_object()) << r.Stderr;
    if (c.StateError.empty()) {
      EXPECT_TRUE(r.State["error"].is_null()) << r.State.dump();
      EXPECT_EQ(r.State["frame"], 130);
    } else {
      EXPECT_EQ(r.State["error"], c.StateError);
      // The failure is said once, besides the warnings about the silent music.
      EXPECT_EQ(Count(r.Stderr, "\n") - Count(r.Stderr, "zanplayer: warning: "), 1u) << r.Stderr;
    }
  }
}

// A missing sound played again and again is named once; a second missing name gets its own line.
TEST_F(StartupMessages, AMissingSoundIsNamedOncePerName) {
  TKyrDataBase& db = Game.DataBase();
  db.System->DecisionSound.Name = "Decide";
  Game.Write(Folder());
  const std::string input =
      Dir.Write("input.txt", "30 down\n40 up\n50 down\n60 up\n70 down\n80 up\n90 decide\n").string();
  const TPlayerResult r = RunPlayer({"--headless", "--game", Folder().string(), "--config", Config, "--input",
                                     input, "--frames", "120", "TestPlay", "HideTitle"});
  EXPECT_EQ(r.ExitStatus, 0) << r.Stderr;
  EXPECT_EQ(Count(r.Stderr, "Sound/Cursor (.wav) in the game; it stays silent\n"), 1u) << r.Stderr;
  EXPECT_EQ(Count(r.Stderr, "Sound/Decide (.wav) in the game; it stays silent\n"), 1u) << r.Stderr;
  // HideTitle: the title's music is not asked for.
  EXPECT_EQ(Count(r.Stderr, "Music/Theme"), 0u) << r.Stderr;
  ASSERT_TRUE(r.State.is_object());
  EXPECT_EQ(r.State["frame"], 120);
  // The sounds count as played all the same.
  EXPECT_GE(Count(r.State["sounds"].dump(), "\"Cursor\""), 6u) << r.State["sounds"].dump();
}

} // namespace
