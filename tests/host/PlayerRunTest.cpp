// The player binary end to end in headless mode: exit statuses, the state file, input scripts,
// screenshots and the start-up errors.
#include "data/DataBaseObj.h"
#include "data/MapTree.h"
#include "support/PlayerProcess.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>

namespace {
// A game folder with an empty database and map tree that carries all its media.
class PlayerRun : public testing::Test {
protected:
  void SetUp() override {
    Dir_.Write("game/ZAN_RT.ini", "[ZAN_RT]\nFullPackageFlag=1\nGameTitle=Test Quest\n");
    TKyrMapTree tree;
    Dir_.Write("game/ZAN_RT.kmt", tree.SaveFileBytes());
    TKyrDataBase database;
    Dir_.Write("game/ZAN_RT.kdb", database.SaveToBytes());
    // An empty settings file, so the user's own settings never leak into a test.
    Config_ = Dir_.Write("settings.ini", "").string();
  }
  std::string Game() const { return (Dir_.Path() / "game").string(); }
  std::vector<std::string> Headless(std::vector<std::string> more) const {
    std::vector<std::string> args{"--headless", "--game", Game(), "--config", Config_};
    args.insert(args.end(), more.begin(), more.end());
    return args;
  }
  TTempDir Dir_;
  std::string Config_;
};
} // namespace

TEST_F(PlayerRun, EndsAtTheRequestedFrameWithItsState) {
  // A normal run is still showing the logos at frame 120: the title's first update runs them as
  // frames of its own, so the loop has made one turn.
  auto r = RunPlayer(Headless({"--frames", "120"}));
  EXPECT_EQ(r.ExitStatus, 0) << r.Stderr;
  ASSERT_TRUE(r.State.is_object()) << r.Stderr;
  EXPECT_EQ(r.State["frame"], 120);
  EXPECT_EQ(r.State["scene"], 6);
  EXPECT_EQ(r.State["frame_count"], 1);
  EXPECT_TRUE(r.State["error"].is_null());
  EXPECT_TRUE(r.State.contains("map"));
}

TEST_F(PlayerRun, CountsOneLoopTurnPerFrameOnceTheTitleIsUp) {
  // Test play: no logos; 20 frames of the start-up reset, the title fades in over 34 frames inside
  // its first turn, then every turn (the first included) ends in one frame wait.
  auto r = RunPlayer(Headless({"TestPlay", "--frames", "120"}));
  EXPECT_EQ(r.ExitStatus, 0) << r.Stderr;
  EXPECT_EQ(r.State["scene"], 6);
  EXPECT_EQ(r.State["frame_count"], 120 - 20 - 34);
}

TEST_F(PlayerRun, F12InTheInputScriptResetsToTheTitle) {
  auto script = Dir_.Write("f12.txt", "# reset in frame 100\n100 f12\n");
  auto r = RunPlayer(Headless({"TestPlay", "--frames", "200", "--input", script.string()}));
  EXPECT_EQ(r.ExitStatus, 0) << r.Stderr;
  EXPECT_EQ(r.State["scene"], 6);
  // The counter restarted: one frame while F12 is still down, 20 more, the title's 34-frame fade,
  // then one frame wait per turn up to frame 200.
  EXPECT_EQ(r.State["frame_count"], 200 - 155);
}

TEST_F(PlayerRun, UsageErrorsExitWithTwoAndSayWhatIsWrong) {
  auto bad = Dir_.Write("bad.txt", "10 decide\n12 jump\n");
  auto r = RunPlayer(Headless({"--frames", "10", "--input", bad.string()}));
  EXPECT_EQ(r.ExitStatus, 2);
  EXPECT_NE(r.Stderr.find("line 2: unknown button 'jump'"), std::string::npos) << r.Stderr;
  r = RunPlayer(Headless({"--no-such-option"}));
  EXPECT_EQ(r.ExitStatus, 2);
  EXPECT_NE(r.Stderr.find("--no-such-option"), std::string::npos) << r.Stderr;
  r = RunPlayer(Headless({"--input", (Dir_.Path() / "missing.txt").string()}));
  EXPECT_EQ(r.ExitStatus, 2);
}

TEST_F(PlayerRun, AMissingDatabaseEndsWithAMessageNamingTheFile) {
  std::filesystem::remove(Dir_.Path() / "game/ZAN_RT.kdb");
  auto r = RunPlayer(Headless({"--frames", "60"}));
  EXPECT_EQ(r.ExitStatus, 1);
  EXPECT_NE(r.Stderr.find("ZAN_RT.kdb"), std::string::npos) << r.Stderr;
  ASSERT_TRUE(r.State.is_object());
  EXPECT_NE(r.State["error"].get<std::string>().find("ZAN_RT.kdb"), std::string::npos);
}

TEST_F(PlayerRun, AFolderWithoutAGameIsSaidBeforeTheRuntimePackage) {
  // Neither folder carries its media, and neither holds a database: the game is what is missing.
  std::filesystem::remove(Dir_.Path() / "game/ZAN_RT.kdb");
  Dir_.Write("game/ZAN_RT.ini", "[ZAN_RT]\nGameTitle=Test Quest\n");
  struct TCase {
    std::vector<std::string> Arguments;
    std::string Folder;
  };
  // Without --game the game browser opens instead (BrowserRun).
  const TCase cases[] = {{{"--game", Game()}, Game() + "/"}};
  for (const TCase& c : cases) {
    std::vector<std::string> args{"--headless", "--config", Config_, "--frames", "30"};
    args.insert(args.end(), c.Arguments.begin(), c.Arguments.end());
    auto r = RunPlayer(args);
    EXPECT_EQ(r.ExitStatus, 1);
    EXPECT_EQ(r.Stderr.find("RunTime Package"), std::string::npos) << r.Stderr;
    EXPECT_EQ(std::count(r.Stderr.begin(), r.Stderr.end(), '\n'), 1) << r.Stderr;
    EXPECT_NE(r.Stderr.find("no game in " + c.Folder + ": its database ZAN_RT.kdb is missing"),
              std::string::npos)
        << r.Stderr;
    EXPECT_NE(r.State["error"].get<std::string>().find("ZAN_RT.kdb"), std::string::npos);
  }
}

TEST_F(PlayerRun, AGameWithoutItsMediaNeedsTheRuntimePackage) {
  Dir_.Write("game/ZAN_RT.ini", "[ZAN_RT]\nGameTitle=Test Quest\n");
  auto r = RunPlayer(Headless({"--frames", "30"}));
  EXPECT_EQ(r.ExitStatus, 1);
  EXPECT_NE(r.Stderr.find("RunTime Package not found. Install Zanpak.exe"), std::string::npos) << r.Stderr;
  EXPECT_EQ(r.State["error"], "RunTime Package not found. Install Zanpak.exe");
  // The system's text is followed by how to set the folder here.
  EXPECT_NE(r.Stderr.find("set RuntimePackagePath in " + Config_ + ", or pass --runtime-package DIR"),
            std::string::npos)
      << r.Stderr;
  // Given on the command line or in the settings file, it is enough that it is set.
  r = RunPlayer(Headless({"--frames", "30", "--runtime-package", Dir_.Path().string()}));
  EXPECT_EQ(r.ExitStatus, 0) << r.Stderr;
  Dir_.Write("settings.ini", "RuntimePackagePath=/nonexistent/rtp\n");
  r = RunPlayer(Headless({"--frames", "30"}));
  EXPECT_EQ(r.ExitStatus, 0) << r.Stderr;
}

TEST_F(PlayerRun, WritesScreenshotsAsPngFiles) {
  auto shot = Dir_.Path() / "shot.png";
  auto r = RunPlayer(Headless({"--frames", "40", "--screenshot", "30:" + shot.string()}));
  EXPECT_EQ(r.ExitStatus, 0) << r.Stderr;
  std::ifstream in(shot, std::ios::binary);
  char signature[8] = {};
  in.read(signature, 8);
  EXPECT_EQ(std::string(signature + 1, 3), "PNG");
}

TEST_F(PlayerRun, WithoutADisplayAWindowedRunEndsWithOneLine) {
  struct TCase {
    std::vector<std::string> Environment;
    std::string Says;
  };
  const TCase cases[] = {
      // Nothing names a display: SDL would otherwise run the game on a driver that draws nowhere.
      {{"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER"}, "no display to open a window on"},
      // A display that does not answer.
      {{"DISPLAY=:97", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER", "XDG_RUNTIME_DIR=/nonexistent"},
       "cannot reach the display (DISPLAY=:97)"},
      // The X11 driver asked for by name with no X server.
      {{"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER=x11"}, "x11 not available"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Says);
    auto r = RunPlayer({"--game", Game(), "--config", Config_, "--frames", "30"}, true, c.Environment);
    EXPECT_EQ(r.ExitStatus, 1);
    EXPECT_NE(r.Stderr.find(c.Says), std::string::npos) << r.Stderr;
    EXPECT_EQ(std::count(r.Stderr.begin(), r.Stderr.end(), '\n'), 1) << r.Stderr;
    EXPECT_EQ(r.Stderr.find("terminate"), std::string::npos) << r.Stderr;
  }
}
