// Ini files and the per-user settings: letter-case-blind keys and the defaults of missing entries.
#include "env/Settings.h"
#include "support/TempDir.h"

#include "base/FileSystem.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sys/stat.h>

TEST(IniFile, KeysAreFoundWithoutRegardToCaseAndMissingOnesGiveDefaults) {
  auto ini = TIniFile::Parse("[ZAN_RT]\nGameTitle=My Quest\nfullpackageflag=1\nBroken=abc\n[Other]\nX=5\n");
  EXPECT_EQ(ini.ReadString("zan_rt", "GAMETITLE", "default"), "My Quest");
  EXPECT_TRUE(ini.ReadBool("ZAN_RT", "FullPackageFlag", false));
  EXPECT_FALSE(ini.ReadBool("ZAN_RT", "Missing", false));
  EXPECT_TRUE(ini.ReadBool("ZAN_RT", "Broken", true)); // not a number: the default
  EXPECT_EQ(ini.ReadInteger("Other", "X", 0), 5);
  EXPECT_EQ(ini.ReadString("Missing", "GameTitle", "default"), "default");
  EXPECT_FALSE(ini.ReadBool("ZAN_RT", "flag0", false));
  EXPECT_FALSE(TIniFile::Parse("[ZAN_RT]\nFullPackageFlag=0\n").ReadBool("ZAN_RT", "FullPackageFlag", true));
}

TEST(IniFile, AMissingFileReadsAsEmpty) {
  auto ini = TIniFile::Load("/nonexistent/zan/ZAN_RT.ini");
  EXPECT_EQ(ini.ReadString("ZAN_RT", "GameTitle", "fallback"), "fallback");
}

// An ini file that is no regular file, or a huge one, reads as a missing one: a FIFO would block the
// player for ever and /dev/zero would be read for ever.
TEST(IniFile, OnlyARegularFileWithinTheLimitIsRead) {
  TTempDir dir;
  const std::string text = "[ZAN_RT]\nGameTitle=Read\n";
  const auto good = dir.Write("good.ini", text);
  ASSERT_EQ(::mkfifo((dir.Path() / "fifo.ini").c_str(), 0600), 0);
  std::filesystem::create_symlink("/dev/zero", dir.Path() / "zero.ini");
  std::filesystem::create_directory(dir.Path() / "folder.ini");
  const auto huge = dir.Write("huge.ini", text);
  std::filesystem::resize_file(huge, IniFileLimit + 1); // sparse: takes no disk space
  EXPECT_EQ(TIniFile::Load(good.string()).ReadString("ZAN_RT", "GameTitle", "none"), "Read");
  for (const char* name : {"fifo.ini", "zero.ini", "folder.ini", "huge.ini"})
    EXPECT_EQ(TIniFile::Load((dir.Path() / name).string()).ReadString("ZAN_RT", "GameTitle", "none"), "none")
        << name;
  EXPECT_EQ(TUserSettings::Load((dir.Path() / "fifo.ini").string()).RuntimePackagePath, "");
}

TEST(UserSettings, ReadsKeysInsideOrOutsideTheSection) {
  TTempDir dir;
  auto path = dir.Write("settings.ini", "RuntimePackagePath=/opt/rtp\n[zanplayer]\nSoundFont=/sf/gm.sf2\n");
  auto settings = TUserSettings::Load(path.string());
  EXPECT_EQ(settings.RuntimePackagePath, "/opt/rtp");
  EXPECT_EQ(settings.SoundFont, "/sf/gm.sf2");
  EXPECT_EQ(settings.GothicFont, "");
  EXPECT_EQ(TUserSettings::Load((dir.Path() / "none.ini").string()).RuntimePackagePath, "");
}
