// Start-up: the game folder, the positional arguments, the title and the package flag.
#include "host/Startup.h"
#include "env/GameEnvironment.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace fs = std::filesystem;

// The folder is settled in three steps: the option, then the current directory if it holds the
// database, then the executable's own folder. The database is written as zan_rt.KDB, so the second
// step has to match its name without regard to case. Results end in a slash.
TEST(Startup, GameFolderFromOptionElseCurrentDirectoryWithDatabaseElseExecutable) {
  TTempDir dir;
  dir.Write("game/zan_rt.KDB", "x");
  fs::create_directories(dir.Path() / "empty");
  const std::string game = (dir.Path() / "game").string();
  const std::string empty = (dir.Path() / "empty").string();
  EXPECT_EQ(ResolveGameFolder(game, empty, "/usr/bin/zanplayer"), game + "/");
  EXPECT_EQ(ResolveGameFolder("", game, "/usr/bin/zanplayer"), game + "/");
  // /opt/zan/ comes from cutting the file name off the executable's path; no database is written
  // there for the test.
  EXPECT_EQ(ResolveGameFolder("", empty, "/opt/zan/zanplayer"), "/opt/zan/");
  EXPECT_EQ(FolderNameOf("/games/My Quest/"), "My Quest");
}

TEST(Startup, AGameFolderThatCannotBeUsedIsSaidAsItIs) {
  TTempDir dir;
  const std::string root = dir.Path().string();
  dir.Write("notes.txt", "x");
  fs::create_directories(dir.Path() / "game");
  // A link to itself fails to resolve even for root, so this gives an unreadable folder without
  // permission bits.
  fs::create_symlink(dir.Path() / "loop", dir.Path() / "loop");
  struct Case {
    std::string folder;
    std::string problem;
  };
  // An empty problem means the folder can be used. The messages name the path without its trailing
  // slash, and a path that goes through a plain file counts as not existing.
  const Case cases[] = {
      {root + "/game/", ""},
      {root + "/game", ""},
      {root + "/nowhere/", root + "/nowhere does not exist"},
      {root + "/notes.txt/", root + "/notes.txt is not a folder"},
      {root + "/notes.txt/inner/", root + "/notes.txt/inner does not exist"},
      {root + "/loop/", root + "/loop cannot be read (Too many levels of symbolic links)"},
  };
  for (const Case& c : cases) EXPECT_EQ(GameFolderProblem(c.folder), c.problem) << c.folder;
}

TEST(Startup, TheSampleGameIsFoundUnderThePrefixElseBesideTheExecutable) {
  // An installed tree keeps it in share/zanplayer beside bin; a build tree beside the executable.
  struct Case {
    std::vector<std::string> databases; // relative to the test folder
    std::string found;                  // relative, empty for none
  };
  // With the executable at usr/bin/zanplayer, the prefix is usr. When both places hold a database,
  // as in the third row, the one under share wins.
  const Case cases[] = {
      {{"usr/share/zanplayer/sample-game/ZAN_RT.kdb"}, "usr/share/zanplayer/sample-game/"},
      {{"usr/bin/sample-game/zan_rt.kdb"}, "usr/bin/sample-game/"},
      {{"usr/bin/sample-game/ZAN_RT.kdb", "usr/share/zanplayer/sample-game/ZAN_RT.kdb"},
       "usr/share/zanplayer/sample-game/"},
      // A folder without the database is no game.
      {{"usr/share/zanplayer/sample-game/ZAN_RT.ini", "usr/share/zanplayer/ZAN_RT.kdb"}, ""},
      {{}, ""},
  };
  for (const Case& c : cases) {
    // A fresh folder for each row, or a database from an earlier row would still be found.
    TTempDir dir;
    for (const std::string& file : c.databases) dir.Write(file, "x");
    const std::string root = dir.Path().string() + "/";
    const TSampleGameLookup lookup = FindSampleGame(root + "usr/bin/zanplayer");
    EXPECT_EQ(lookup.Folder, c.found.empty() ? "" : root + c.found) << testing::PrintToString(c.databases);
    // Both candidates are listed in search order even when the first one already matched.
    EXPECT_EQ(lookup.Searched, (std::vector<std::string>{root + "usr/share/zanplayer/sample-game/",
                                                         root + "usr/bin/sample-game/"}));
  }
}

TEST(Startup, PositionalArgumentsAreExactAndCaseSensitive) {
  struct Case {
    std::array<std::string, 4> args;
    bool battleTest, testPlay, logos, title, window;
  };
  // BattleTest turns on test play as well and skips the logos but keeps the title; words in lower
  // case change nothing.
  const Case cases[] = {
      {{"", "", "", ""}, false, false, true, true, false},
      {{"TestPlay", "HideTitle", "Window", ""}, false, true, false, false, true},
      {{"testplay", "hidetitle", "window", ""}, false, false, true, true, false},
      {{"BattleTest", "", "", "3"}, true, true, false, true, false},
      {{"TestPlay", "", "Window", ""}, false, true, false, true, true},
  };
  for (const Case& c : cases) {
    // The flags are globals, so without this reset a row would start from what the row before it
    // had set. Only the window choice comes back as a return value.
    ResetGameEnvironment();
    bool window = ApplyPositionalArguments(c.args);
    EXPECT_EQ(IsBattleTest, c.battleTest) << c.args[0];
    EXPECT_EQ(IsTestPlay, c.testPlay) << c.args[0];
    EXPECT_EQ(LogoPending, c.logos) << c.args[0];
    EXPECT_EQ(ShowTitle, c.title) << c.args[1];
    EXPECT_EQ(window, c.window) << c.args[2];
  }
  ResetGameEnvironment();
}

TEST(Startup, TitleFromTheExecutablesIniElseTheGamesAndFlagAlwaysFromTheGames) {
  TTempDir dir;
  std::string folder = dir.Path().string() + "/";
  EXPECT_EQ(ReadGameTitle(folder, "zanplayer"), kDefaultGameTitle);
  EXPECT_FALSE(ReadFullPackageFlag(folder));
  dir.Write("ZAN_RT.ini", "[ZAN_RT]\nGameTitle=Quest\nFullPackageFlag=1\n");
  EXPECT_EQ(ReadGameTitle(folder, "zanplayer"), "Quest");
  dir.Write("MyGame.INI", "[ZAN_RT]\nGameTitle=Renamed\nFullPackageFlag=0\n");
  // MyGame.INI now wins the title with "Renamed", yet its FullPackageFlag=0 is ignored: the flag
  // stays true from ZAN_RT.ini.
  EXPECT_EQ(ReadGameTitle(folder, "MyGame"), "Renamed");
  EXPECT_TRUE(ReadFullPackageFlag(folder));
  // An ini of the executable's name that lacks the [ZAN_RT] section still ends the search: the
  // title falls to the default, not to "Quest" from ZAN_RT.ini.
  dir.Write("Section.ini", "[Other]\nGameTitle=Wrong\n");
  EXPECT_EQ(ReadGameTitle(folder, "Section"), kDefaultGameTitle);
}
