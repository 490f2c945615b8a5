// The player as cmake --install lays it out: the sample game found from the executable's prefix,
// and the manual pages, desktop entry, icons and metadata in their places.
#include "support/PlayerProcess.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

namespace {
std::string Quoted(const std::string& text) { return "'" + text + "'"; }

// The headless run the Debian package's check makes: 600 frames of the sample game.
std::vector<std::string> SampleRun() {
  return {"--sample", "--headless", "--frames", "600", "--config", "/dev/null"};
}

// Installs the build once into a scratch prefix for all cases. A file that a game played in the
// build tree left in its sample game (a save) must not be installed with it.
class InstalledPlayer : public testing::Test {
protected:
  static void SetUpTestSuite() {
    Prefix = new TTempDir;
    const fs::path stray = fs::path(ZAN_BINARY_DIR) / "sample-game" / "Save15.ksd";
    const bool leaveStray = !fs::exists(stray);
    if (leaveStray) std::ofstream(stray) << "a save of a game played in the build tree";
    const std::string command = Quoted(ZAN_CMAKE_COMMAND) + " --install " + Quoted(ZAN_BINARY_DIR) +
                                " --prefix " + Quoted(Prefix->Path().string()) + " >" +
                                Quoted((Prefix->Path() / "install.log").string()) + " 2>&1";
    InstallStatus = std::system(command.c_str());
    if (leaveStray) fs::remove(stray);
  }
  static void TearDownTestSuite() {
    delete Prefix;
    Prefix = nullptr;
  }
  void SetUp() override { ASSERT_EQ(InstallStatus, 0) << "cmake --install failed, see install.log"; }
  static fs::path Installed(const std::string& relative) { return Prefix->Path() / relative; }

  static inline TTempDir* Prefix = nullptr;
  static inline int InstallStatus = -1;
};
} // namespace

TEST_F(InstalledPlayer, PlaysTheSampleGameFromItsPrefixUpToTheTitle) {
  const TPlayerResult run = RunPlayerAt(Installed("bin/zanplayer").string(), SampleRun());
  ASSERT_EQ(run.ExitStatus, 0) << run.Stderr;
  EXPECT_EQ(run.State["scene"], 6) << run.State.dump();
  EXPECT_EQ(run.State["error"], nullptr);
  EXPECT_TRUE(fs::exists(Installed("share/zanplayer/sample-game/ZAN_RT.kdb")));
  EXPECT_FALSE(fs::exists(Installed("share/zanplayer/sample-game/Save15.ksd")));
  // The sources are not the game: only the built files are installed.
  EXPECT_FALSE(fs::exists(Installed("share/zanplayer/sample-game/ZAN_RT.kdb.json")));
}

TEST_F(InstalledPlayer, WithoutItsSampleGameSaysWhereItLooked) {
  // The same executable in a prefix of its own that has no share folder.
  TTempDir elsewhere;
  fs::create_directories(elsewhere.Path() / "bin");
  const fs::path player = elsewhere.Path() / "bin" / "zanplayer";
  std::error_code ec;
  fs::create_hard_link(Installed("bin/zanplayer"), player, ec);
  if (ec) fs::copy_file(Installed("bin/zanplayer"), player);
  const TPlayerResult run = RunPlayerAt(player.string(), SampleRun());
  EXPECT_EQ(run.ExitStatus, 1);
  const std::string root = elsewhere.Path().string();
  EXPECT_NE(run.Stderr.find("the sample game is not installed: no ZAN_RT.kdb in " + root +
                            "/share/zanplayer/sample-game/ or " + root + "/bin/sample-game/"),
            std::string::npos)
      << run.Stderr;
  EXPECT_NE(run.State["error"], nullptr);
}

TEST_F(InstalledPlayer, BringsItsPagesDesktopEntryIconsAndMetadata) {
  for (const char* file :
       {"bin/zan-data", "share/man/man6/zanplayer.6", "share/man/man1/zan-data.1",
        "share/applications/org.zanplayer.zanplayer.desktop",
        "share/metainfo/org.zanplayer.zanplayer.metainfo.xml", "share/icons/hicolor/32x32/apps/zanplayer.png",
        "share/icons/hicolor/256x256/apps/zanplayer.png"}) {
    // Pages may be installed compressed.
    const bool found = fs::exists(Installed(file)) || fs::exists(Installed(std::string(file) + ".gz"));
    EXPECT_TRUE(found) << file;
  }
  std::ifstream metainfo(Installed("share/metainfo/org.zanplayer.zanplayer.metainfo.xml"));
  const std::string text{std::istreambuf_iterator<char>(metainfo), {}};
  EXPECT_NE(text.find("<release version=\"" ZAN_PROJECT_VERSION "\""), std::string::npos) << text;
}

TEST(SampleGame, TheBuildTreesPlayerPlaysTheBuiltSampleGame) {
  const TPlayerResult run = RunPlayer(SampleRun());
  ASSERT_EQ(run.ExitStatus, 0) << run.Stderr;
  EXPECT_EQ(run.State["scene"], 6) << run.State.dump();
}
