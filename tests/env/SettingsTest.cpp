// Ini files and the per-user settings: letter-case-blind keys and the defaults of missing entries.
#include "env/Settings.h"
#include "env/KeyNames.h"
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

TEST(UserSettings, ReadsThePlayersComfortsAndBindings) {
  const auto settings =
      TUserSettings::Parse("[zanplayer]\nWindowScale = 3\nFullScreen = 0\nScaling = Smooth\n"
                           "Renderer = Software\nMusicVolume = 40\nSoundVolume=0\nFastForwardFactor = 8\n"
                           "[keys]\ndecide = A, Return\ncancel = esc,F2\nfastforward = tab\n"
                           "screenshot = F11\nup =\n[controller]\ndecide = y, 7\n",
                           "s.ini");
  EXPECT_TRUE(settings.Warnings.empty()) << settings.Warnings.front();
  EXPECT_EQ(settings.WindowScale, 3);
  EXPECT_FALSE(settings.FullScreen);
  EXPECT_TRUE(settings.SmoothScaling);
  EXPECT_EQ(settings.Renderer, "software");
  EXPECT_EQ(TUserSettings().Renderer, "auto");
  EXPECT_EQ(settings.MusicVolume, 40);
  EXPECT_EQ(settings.SoundVolume, 0);
  EXPECT_EQ(settings.FastForwardFactor, 8);
  EXPECT_EQ(settings.Keys.at("decide"), (std::vector<int>{'A', 13}));
  EXPECT_EQ(settings.Keys.at("cancel"), (std::vector<int>{27, 113}));
  EXPECT_EQ(settings.Keys.at("fastforward"), (std::vector<int>{9}));
  EXPECT_EQ(settings.Keys.at("screenshot"), (std::vector<int>{122}));
  EXPECT_TRUE(settings.Keys.at("up").empty()); // an empty list unbinds the button's keys
  EXPECT_EQ(settings.Keys.count("down"), 0u);
  EXPECT_EQ(settings.ControllerButtons.at("decide"), (std::vector<int>{3, 7}));
}

// Each bad line gives one warning with the file and its line, and its setting keeps the default.
TEST(UserSettings, ABadLineWarnsOnceAndKeepsTheDefault) {
  struct TCase {
    const char* Text;
    int Line;
    const char* Says;
  };
  const TCase cases[] = {
      {"WindowScale = 5\n", 1, "WindowScale must be a whole number from 1 to 4, not '5'"},
      {"\n\nWindowScale = two\n", 3, "not 'two'"},
      {"[zanplayer]\nVolume = 5\n", 2, "unknown key 'volume'"},
      {"MusicVolume = 101\n", 1, "MusicVolume must be a whole number from 0 to 100"},
      {"SoundVolume = -1\n", 1, "SoundVolume must be"},
      {"FastForwardFactor = 1\n", 1, "FastForwardFactor must be a whole number from 2 to 16"},
      {"Scaling = blurry\n", 1, "Scaling must be 'integer' or 'smooth'"},
      {"FullScreen = yes\n", 1, "FullScreen must be"},
      {"Renderer = opengl\n", 1, "Renderer must be 'auto', 'software' or 'accelerated', not 'opengl'"},
      {"[keys]\n; a comment\ndecide = Z, Hyper\n", 3, "unknown key 'Hyper' for decide"},
      {"[keys]\njump = Space\n", 2, "unknown button 'jump'"},
      {"[controller]\ncancel = triangle\n", 2, "unknown controller button 'triangle' for cancel"},
      {"[controller]\nup = a\n", 2, "unknown controller binding 'up'"},
      {"[graphics]\nScale = 2\n", 2, "unknown section 'graphics'"},
  };
  for (const TCase& c : cases) {
    const auto settings = TUserSettings::Parse(c.Text, "/home/u/settings.ini");
    ASSERT_EQ(settings.Warnings.size(), 1u) << c.Text;
    const std::string& warning = settings.Warnings[0];
    EXPECT_EQ(warning.rfind("/home/u/settings.ini:" + std::to_string(c.Line) + ": ", 0), 0u) << warning;
    EXPECT_NE(warning.find(c.Says), std::string::npos) << warning;
    EXPECT_NE(warning.find("the default is used"), std::string::npos) << warning;
    const TUserSettings defaults;
    EXPECT_EQ(settings.WindowScale, defaults.WindowScale);
    EXPECT_EQ(settings.MusicVolume, defaults.MusicVolume);
    EXPECT_EQ(settings.SoundVolume, defaults.SoundVolume);
    EXPECT_EQ(settings.FastForwardFactor, defaults.FastForwardFactor);
    EXPECT_EQ(settings.SmoothScaling, defaults.SmoothScaling);
    EXPECT_EQ(settings.FullScreen, defaults.FullScreen);
    EXPECT_EQ(settings.Renderer, defaults.Renderer);
    EXPECT_TRUE(settings.Keys.empty());
    EXPECT_TRUE(settings.ControllerButtons.empty());
  }
}

TEST(UserSettings, ASecondLineForTheSameKeyIsIgnoredWithAWarning) {
  const auto settings = TUserSettings::Parse("WindowScale = 1\nWindowScale = 4\n", "s.ini");
  EXPECT_EQ(settings.WindowScale, 1);
  ASSERT_EQ(settings.Warnings.size(), 1u);
  EXPECT_EQ(settings.Warnings[0].rfind("s.ini:2: ", 0), 0u);
}

TEST(KeyNames, NamesAndNumbersMatch) {
  struct TCase {
    const char* Name;
    int Key;
  };
  const TCase cases[] = {{"a", 'A'},       {"Z", 'Z'},     {"7", '7'},       {"F1", 112},    {"f12", 123},
                         {"Tab", 9},       {"enter", 13},  {"Return", 13},   {"space", 32},  {"Esc", 27},
                         {"up", 38},       {"KP0", 96},    {"kp8", 104},     {"Shift", 16},  {"control", 17},
                         {"PageDown", 34}, {"Delete", 46}, {"Backspace", 8}, {"Insert", 45}, {"Home", 36}};
  for (const TCase& c : cases) {
    EXPECT_EQ(KeyByName(c.Name), c.Key) << c.Name;
    EXPECT_EQ(KeyByName(KeyName(c.Key)), c.Key) << c.Name;
  }
  for (const char* bad : {"", "F0", "F13", "KP10", "Hyper", "AB", "-"}) EXPECT_FALSE(KeyByName(bad)) << bad;
  EXPECT_EQ(ControllerButtonByName("a"), 0);
  EXPECT_EQ(ControllerButtonByName("RightShoulder"), 10);
  EXPECT_EQ(ControllerButtonByName("31"), 31);
  EXPECT_FALSE(ControllerButtonByName("32"));
  EXPECT_FALSE(ControllerButtonByName("triangle"));
}
