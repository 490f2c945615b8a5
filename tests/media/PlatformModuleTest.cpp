// Where the platform modules are looked for: decided by where the running program is, never by the
// loader's search path or the environment.
#include "media/platform/sdl/PlatformModule.h"
#include "media/platform/modules/PlatformModules.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace fs = std::filesystem;

TEST(PlatformModule, TheFolderFollowsWhereTheProgramIs) {
  const fs::path tree = ZAN_BINARY_DIR;
  struct TCase {
    fs::path Executable, Folder;
  };
  const TCase cases[] = {
      // The player at the top of the build tree and the test programs below it use the tree's folder.
      {tree / "zanplayer", tree / "modules"},
      {tree / "tests" / "media_tests", tree / "modules"},
      // A folder beside the tree whose name only begins like it is not the tree.
      {fs::path(tree.string() + "-other") / "zanplayer",
       fs::path(tree.string() + "-other") / "../lib/zanplayer"},
      // An installed player, wherever its prefix is.
      {"/usr/bin/zanplayer", "/usr/lib/zanplayer"},
      {"/opt/zan/bin/zanplayer", "/opt/zan/lib/zanplayer"},
  };
  for (const TCase& c : cases) {
    const auto folders = PlatformModuleFolders(c.Executable);
    ASSERT_EQ(folders.size(), 1u) << c.Executable;
    EXPECT_EQ(folders[0].lexically_normal(), c.Folder.lexically_normal()) << c.Executable;
  }
}

TEST(PlatformModule, TheLoadersSearchPathDoesNotBringAModuleFromElsewhere) {
  // A module that exists on no folder of the list is not found, whatever LD_LIBRARY_PATH names.
  ::setenv("LD_LIBRARY_PATH", ZAN_BINARY_DIR "/modules", 1);
  std::string error;
  EXPECT_EQ(PlatformModuleEntry("libzanplayer-nothing.so", "Entry", error), nullptr);
  EXPECT_EQ(error.rfind("libzanplayer-nothing.so is not installed (looked in ", 0), 0u) << error;
  ::unsetenv("LD_LIBRARY_PATH");
  // The build's own module is found and has its entry.
  error.clear();
  EXPECT_NE(PlatformModuleEntry(MovieModuleFile, MovieModuleEntry, error), nullptr) << error;
}
