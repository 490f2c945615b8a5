// Ini files and the per-user settings: letter-case-blind keys and the defaults of missing entries.
#include "env/Settings.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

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

TEST(UserSettings, ReadsKeysInsideOrOutsideTheSection) {
  TTempDir dir;
  auto path = dir.Write("settings.ini", "RuntimePackagePath=/opt/rtp\n[zanplayer]\nSoundFont=/sf/gm.sf2\n");
  auto settings = TUserSettings::Load(path.string());
  EXPECT_EQ(settings.RuntimePackagePath, "/opt/rtp");
  EXPECT_EQ(settings.SoundFont, "/sf/gm.sf2");
  EXPECT_EQ(settings.GothicFont, "");
  EXPECT_EQ(TUserSettings::Load((dir.Path() / "none.ini").string()).RuntimePackagePath, "");
}
