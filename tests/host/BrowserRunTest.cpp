// The game browser and the settings screen end to end in the headless player: the list of a folder of
// games, a game that cannot start, playing a game and coming back to the list, F1's settings screen
// rebinding a key and writing the settings file, and the form building a game afresh in one process.
#include "data/DataBaseObj.h"
#include "data/MapTree.h"
#include "env/GameEnvironment.h"
#include "env/Settings.h"
#include "host/GameBrowser.h"
#include "host/GameMain.h"
#include "support/GameBuilder.h"
#include "support/IndexedBmp.h"
#include "support/PlayerProcess.h"
#include "support/Screenshot.h"
#include "support/TempDir.h"
#include "world/KyrgSystem.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <set>
#include <tuple>

namespace fs = std::filesystem;

namespace {

// A title picture of one colour, 320 by 240.
std::vector<uint8_t> TitlePicture(TBmpColour colour) {
  std::array<TBmpColour, 256> palette{};
  palette[1] = colour;
  return MakeIndexedBmp(320, 240, palette, [](int, int) { return uint8_t{1}; });
}

// Writes a small game: its title (in the ini), a title picture of its own colour and title music of
// its own name, so that a run shows which game it reached.
void WriteGame(const TTempDir& dir, const std::string& folder, const std::string& title, TBmpColour colour,
               bool fullPackage = true) {
  TGameBuilder game;
  game.DataBase().System->TitlePicture = "Cover";
  game.DataBase().System->TitleMusic.Name = title + " Theme";
  game.DataBase().Vocabulary->TitleNewGame = "New Game";
  game.DataBase().Vocabulary->TitleContinue = "Continue";
  game.DataBase().Vocabulary->TitleShutdown = "Shut Down";
  game.AddMap(1);
  game.SetStart(1, 2, 2);
  game.IniText = "[ZAN_RT]\r\nGameTitle=" + title + "\r\n" + (fullPackage ? "FullPackageFlag=1\r\n" : "");
  game.Write(dir.Path() / folder);
  dir.Write(folder + "/Title/Cover.bmp", TitlePicture(colour));
}

class BrowserRun : public testing::Test {
protected:
  void SetUp() override {
    WriteGame(Dir_, "games/a-alpha", "Alpha Quest", {0, 255, 0});
    WriteGame(Dir_, "games/b-beta", "Beta Quest", {255, 0, 0});
    // This one does not carry its media, and no runtime package is set.
    WriteGame(Dir_, "games/c-gamma", "Gamma Quest", {0, 0, 255}, false);
    Dir_.Write("games/notes/readme.txt", "not a game");
    Config_ = Dir_.Write("settings.ini", "").string();
  }
  std::string Games() const { return (Dir_.Path() / "games").string(); }

  // A headless test-play run of the browser on the games folder (test play skips each game's logos).
  TPlayerResult Run(uint64_t frames, const std::string& script, std::vector<uint64_t> shots = {}) {
    std::vector<std::string> args{"TestPlay", "--headless", "--game",   Games(),
                                  "--config", Config_,      "--frames", std::to_string(frames)};
    args.push_back("--input");
    args.push_back(Dir_.Write("input.txt", script).string());
    for (uint64_t frame : shots) {
      args.push_back("--screenshot");
      args.push_back(std::to_string(frame) + ":" + Shot(frame).string());
    }
    return RunPlayer(args);
  }
  fs::path Shot(uint64_t frame) const { return Dir_.Path() / ("shot" + std::to_string(frame) + ".png"); }

  TTempDir Dir_;
  std::string Config_;
};

// Down to the second game, start it; on its title down twice to Shut Down; back in the list up to
// the first game, start it.
constexpr const char* kTour = "20 down\n30 decide\n130 down\n140 down\n150 decide\n180 up\n190 decide\n";

} // namespace

TEST_F(BrowserRun, ListsTheGamesPlaysOneComesBackAndStartsAnother) {
  // The list: three games by folder name, the third with its reason, the cursor moved to the second.
  auto r = Run(26, kTour, {10, 25});
  ASSERT_EQ(r.ExitStatus, 0) << r.Stderr;
  const auto& browser = r.State["browser"];
  ASSERT_TRUE(browser.is_object()) << r.State.dump();
  EXPECT_EQ(browser["folders"], nlohmann::json::array({Games() + "/"}));
  ASSERT_EQ(browser["games"].size(), 3u) << browser.dump();
  const char* names[] = {"a-alpha", "b-beta", "c-gamma"};
  const char* titles[] = {"Alpha Quest", "Beta Quest", "Gamma Quest"};
  for (size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(browser["games"][i]["name"], names[i]);
    EXPECT_EQ(browser["games"][i]["folder"], Games() + "/" + names[i] + "/");
    EXPECT_EQ(browser["games"][i]["title"], titles[i]);
  }
  EXPECT_TRUE(browser["games"][0]["reason"].is_null());
  EXPECT_TRUE(browser["games"][1]["reason"].is_null());
  EXPECT_NE(browser["games"][2]["reason"].get<std::string>().find("RunTime Package not found"),
            std::string::npos);
  EXPECT_EQ(browser["cursor"], 1);
  EXPECT_TRUE(r.State["scene"].is_null());

  // The list's picture: drawn in the player's own look, no game's title picture; moving the cursor
  // changes the first two rows (y 40 to 72) and nothing else.
  const TScreenshot list = ReadScreenshot(Shot(10)), moved = ReadScreenshot(Shot(25));
  EXPECT_EQ(list.Count({255, 0, 0}) + list.Count({0, 255, 0}), 0);
  EXPECT_FALSE(list.SameArea(moved, 0, 40, 320, 72));
  EXPECT_TRUE(list.SameArea(moved, 0, 0, 320, 40));
  EXPECT_TRUE(list.SameArea(moved, 0, 72, 320, 208));
  // Each game's row holds text: colours the empty fourth row's band (wallpaper only) lacks.
  auto colours = [&](int top) {
    std::set<std::tuple<int, int, int>> found;
    for (int y = top; y < top + 12; ++y)
      for (int x = 16; x < 200; ++x) found.insert({list.At(x, y).R, list.At(x, y).G, list.At(x, y).B});
    return found;
  };
  const auto empty = colours(42 + 16 * 3);
  for (int row = 0; row < 3; ++row) {
    const auto text = colours(42 + 16 * row);
    EXPECT_TRUE(std::any_of(text.begin(), text.end(), [&](const auto& c) { return !empty.count(c); })) << row;
  }

  // Decide on the second game reaches its title.
  r = Run(120, kTour, {120});
  ASSERT_EQ(r.ExitStatus, 0) << r.Stderr;
  EXPECT_EQ(r.State["scene"], siTitle);
  EXPECT_EQ(r.State["music"], "Beta Quest Theme");
  EXPECT_TRUE(r.State["browser"].is_null());
  EXPECT_EQ(ReadScreenshot(Shot(120)).At(0, 0), (TRgb{255, 0, 0}));

  // Its shut-down (the title fades out first) comes back to the list, the cursor still on it; the
  // game's state is gone.
  r = Run(178, kTour);
  ASSERT_EQ(r.ExitStatus, 0) << r.Stderr;
  ASSERT_TRUE(r.State["browser"].is_object()) << r.State.dump();
  EXPECT_EQ(r.State["browser"]["cursor"], 1);
  EXPECT_TRUE(r.State["scene"].is_null());
  EXPECT_TRUE(r.State["music"].is_null());

  // And the first game then starts.
  r = Run(290, kTour, {290});
  ASSERT_EQ(r.ExitStatus, 0) << r.Stderr;
  EXPECT_EQ(r.State["scene"], siTitle);
  EXPECT_EQ(r.State["music"], "Alpha Quest Theme");
  EXPECT_EQ(ReadScreenshot(Shot(290)).At(0, 0), (TRgb{0, 255, 0}));
}

TEST_F(BrowserRun, AGameThatCannotStartIsRefusedAndADamagedOneListedWithItsError) {
  // The damaged database is found when the list is made; choosing either game starts nothing.
  Dir_.Write("games/b-beta/ZAN_RT.kdb", "not a database");
  auto r = Run(60, "20 down\n30 decide\n40 down\n50 decide\n");
  ASSERT_EQ(r.ExitStatus, 0) << r.Stderr;
  const auto& games = r.State["browser"]["games"];
  ASSERT_EQ(games.size(), 3u);
  EXPECT_NE(games[1]["reason"].get<std::string>().find("ZAN_RT.kdb"), std::string::npos) << games.dump();
  EXPECT_EQ(r.State["browser"]["cursor"], 2);
  EXPECT_TRUE(r.State["scene"].is_null());

  // A map tree that breaks only when the game starts: the list says why, and the program goes on.
  WriteGame(Dir_, "games/b-beta", "Beta Quest", {255, 0, 0});
  Dir_.Write("games/a-alpha/ZAN_RT.kmt", "broken");
  r = Run(60, "30 decide\n");
  ASSERT_EQ(r.ExitStatus, 0) << r.Stderr;
  EXPECT_NE(r.State["browser"]["games"][0]["reason"].get<std::string>().find("ZAN_RT.kmt"),
            std::string::npos);

  // A game that stops with an error once it plays (its start map is missing): the message, then the
  // list again with the error beside the game; the program goes on.
  fs::remove(Dir_.Path() / "games/b-beta/Map0001.kmu");
  r = Run(200, "20 down\n30 decide\n130 decide\n");
  ASSERT_EQ(r.ExitStatus, 0) << r.Stderr;
  ASSERT_TRUE(r.State["browser"].is_object()) << r.State.dump();
  EXPECT_TRUE(r.State["error"].is_null());
  const std::string reason = r.State["browser"]["games"][1]["reason"].get<std::string>();
  EXPECT_NE(reason.find("Map0001.kmu"), std::string::npos) << reason;
  EXPECT_NE(r.Stderr.find("Map0001.kmu"), std::string::npos) << r.Stderr;
}

TEST_F(BrowserRun, WithoutAGameTheBrowserOpensOnTheUsersGameFolders) {
  // No --game, no database in the current folder or beside the executable: the GamesPath folders.
  const std::string home = (Dir_.Path() / "home").string();
  fs::create_directories(home);
  fs::create_symlink(Games(), home + "/Games");
  auto r = RunPlayer({"--headless", "--config", Config_, "--frames", "5"}, true,
                     {"HOME=" + home, "XDG_DATA_HOME=" + (Dir_.Path() / "data").string()});
  ASSERT_EQ(r.ExitStatus, 0) << r.Stderr;
  ASSERT_TRUE(r.State["browser"].is_object()) << r.Stderr;
  EXPECT_EQ(r.State["browser"]["folders"],
            nlohmann::json::array({home + "/Games/", (Dir_.Path() / "data/zanplayer/games/").string()}));
  EXPECT_EQ(r.State["browser"]["games"].size(), 3u);

  // GamesPath in the settings names the folders instead; one that is not there lists nothing.
  const std::string config =
      Dir_.Write("paths.ini", "GamesPath = " + Games() + ":/nonexistent/zan\n").string();
  r = RunPlayer({"--headless", "--config", config, "--frames", "5"}, true, {"HOME=" + home});
  ASSERT_EQ(r.ExitStatus, 0) << r.Stderr;
  EXPECT_EQ(r.State["browser"]["folders"], nlohmann::json::array({Games() + "/", "/nonexistent/zan/"}));
  EXPECT_EQ(r.State["browser"]["games"].size(), 3u);

  // A recording needs one game.
  r = RunPlayer(
      {"--headless", "--config", config, "--frames", "5", "--record", (Dir_.Path() / "r.txt").string()}, true,
      {"HOME=" + home});
  EXPECT_EQ(r.ExitStatus, 1);
  EXPECT_NE(r.Stderr.find("--game DIR"), std::string::npos) << r.Stderr;
}

// The settings screen over a game: F1 on the title, down to "Key decide", decide, the new key D,
// Escape. The title then decides with D and no longer with Return.
TEST_F(BrowserRun, TheSettingsScreenRebindsDecideAndWritesTheFileKeepingItsComments) {
  const std::string before = "# my own note\n[zanplayer]\nMusicVolume = 80\n";
  std::string script = "60 f1\n";
  for (int i = 0; i < 10; ++i) script += std::to_string(62 + 2 * i) + " down\n";
  script += "90 decide\n92 key:D\n95 cancel\n110 key:Return\n210 key:D\n";
  const std::string game = Games() + "/a-alpha";
  std::string config;
  // Every run starts from the file as the user wrote it.
  auto run = [&](uint64_t frames) {
    config = Dir_.Write("user.ini", before).string();
    return RunPlayer({"TestPlay", "--headless", "--game", game, "--config", config, "--frames",
                      std::to_string(frames), "--input", Dir_.Write("settings.txt", script).string()});
  };
  // While the screen is open the game stands still: its frame count does not run.
  auto r = run(70);
  ASSERT_EQ(r.ExitStatus, 0) << r.Stderr;
  const auto standing = r.State["frame_count"];
  r = run(94);
  EXPECT_EQ(r.State["frame_count"], standing);
  EXPECT_EQ(r.State["scene"], siTitle);

  // Return is no longer decide: long after it the title still runs (a New Game would have reached
  // the field).
  r = run(200);
  ASSERT_EQ(r.ExitStatus, 0) << r.Stderr;
  EXPECT_EQ(r.State["scene"], siTitle);
  // The screen is left in frame 95, whose turn the game then takes: one turn per frame from there.
  EXPECT_EQ(r.State["frame_count"].get<int>(), standing.get<int>() + (200 - 94));
  // The file gained the binding and kept the rest.
  const auto bytes = ReadWholeFile(config);
  EXPECT_EQ(std::string(bytes.begin(), bytes.end()), before + "\n[keys]\ndecide = D\n");

  // D is decide: New Game leads to the field.
  r = run(300);
  ASSERT_EQ(r.ExitStatus, 0) << r.Stderr;
  EXPECT_EQ(r.State["scene"], siField);
}

// The form builds a game afresh for another folder in one process: the data files, the game state
// and the scenes of the first game are gone, and nothing of them is left in the globals.
TEST(BrowserForm, AGameIsBuiltAfreshForAnotherFolder) {
  TTempDir dir;
  WriteGame(dir, "one", "One", {0, 255, 0});
  WriteGame(dir, "two", "Two", {255, 0, 0});
  ResetGameEnvironment();
  TPlayerOptions options;
  options.Line.Headless = true;
  options.Line.Frames = 1;
  options.BrowserFolders = {dir.Path().string() + "/"};
  {
    TFormKyrGameMain form(options);
    form.FormShow();
    EXPECT_FALSE(form.GameOpen());
    EXPECT_EQ(KyrgSystem, nullptr);
    EXPECT_EQ(KyrSystem, nullptr);
    form.OpenGame((dir.Path() / "one").string());
    ASSERT_TRUE(form.GameOpen());
    ASSERT_NE(KyrSystem, nullptr);
    EXPECT_EQ(KyrSystem->TitleMusic.Name, "One Theme");
    EXPECT_EQ(GameFolderName, "one");
    ASSERT_NE(form.Scene(siTitle), nullptr);
    const TKyrScene* firstTitle = form.Scene(siTitle);
    (void)firstTitle;
    form.CloseGame();
    EXPECT_FALSE(form.GameOpen());
    EXPECT_EQ(KyrgSystem, nullptr);
    EXPECT_EQ(KyrSystem, nullptr);
    EXPECT_EQ(form.Scene(siTitle), nullptr);
    EXPECT_EQ(GameFolder, "");
    form.OpenGame((dir.Path() / "two").string());
    ASSERT_NE(KyrSystem, nullptr);
    EXPECT_EQ(KyrSystem->TitleMusic.Name, "Two Theme");
    EXPECT_EQ(GameFolder, (dir.Path() / "two").string() + "/");
    ASSERT_NE(KyrgSystem, nullptr);
    EXPECT_NE(form.Scene(siField), nullptr);
    // A folder whose database is damaged: the error passes on and nothing is left half-built.
    dir.Write("two/ZAN_RT.kdb", "broken");
    EXPECT_THROW(form.OpenGame((dir.Path() / "two").string()), EZanError);
    EXPECT_FALSE(form.GameOpen());
    EXPECT_EQ(KyrSystem, nullptr);
    EXPECT_EQ(KyrgSystem, nullptr);
    EXPECT_EQ(form.Scene(siTitle), nullptr);
  }
  EXPECT_EQ(KyrSystem, nullptr);
  ResetGameEnvironment();
}

TEST(GameBrowserList, FoldersOfGamesPathAndTheGamesOneLevelBelow) {
  TTempDir dir;
  WriteGame(dir, "a/zeta", "Zeta", {1, 1, 1});
  WriteGame(dir, "a/Eta", "Eta", {1, 1, 1});
  WriteGame(dir, "a/.hidden", "Hidden", {1, 1, 1});
  WriteGame(dir, "a/deep/deeper", "Too Deep", {1, 1, 1});
  WriteGame(dir, "b/theta", "Theta", {1, 1, 1});
  dir.Write("a/file.kdb", "x");
  // A game whose database file is spelled in another letter case is still one.
  WriteGame(dir, "b/iota", "Iota", {1, 1, 1});
  fs::rename(dir.Path() / "b/iota/ZAN_RT.kdb", dir.Path() / "b/iota/zan_rt.KDB");
  const std::string a = dir.Path().string() + "/a/", b = dir.Path().string() + "/b/";
  const auto games = FindGames({a, b, dir.Path().string() + "/missing/"}, "", "zanplayer");
  std::vector<std::string> found;
  for (const TBrowserGame& game : games) found.push_back(game.FolderName + "=" + game.Title);
  EXPECT_EQ(found, (std::vector<std::string>{"Eta=Eta", "zeta=Zeta", "iota=Iota", "theta=Theta"}));
  EXPECT_EQ(games[0].Folder, a + "Eta/");

  EXPECT_TRUE(HoldsGames(a));
  EXPECT_FALSE(HoldsGames(a + "zeta/")); // a game itself
  EXPECT_FALSE(HoldsGames(a + "deep/deeper/Title/"));
  EXPECT_FALSE(HoldsGames(dir.Path().string())); // the games are two levels below

  struct TCase {
    std::string Setting;
    std::vector<std::string> Folders;
  };
  const std::string savedHome = std::getenv("HOME") ? std::getenv("HOME") : "";
  setenv("HOME", "/home/tester", 1);
  setenv("XDG_DATA_HOME", "/xdg/data", 1);
  const TCase cases[] = {
      {"", {"/home/tester/Games/", "/xdg/data/zanplayer/games/"}},
      {"/g1:~/g2::/g1/", {"/g1/", "/home/tester/g2/"}},
      {"~", {"/home/tester/"}},
  };
  for (const TCase& c : cases) EXPECT_EQ(GamesFolders(c.Setting), c.Folders) << c.Setting;
  unsetenv("XDG_DATA_HOME");
  EXPECT_EQ(GamesFolders("")[1], "/home/tester/.local/share/zanplayer/games/");
  setenv("HOME", savedHome.c_str(), 1);
}
