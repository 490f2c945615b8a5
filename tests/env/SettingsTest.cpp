// Ini files and the per-user settings: letter-case-blind keys and the defaults of missing entries.
#include "env/Settings.h"
#include "env/KeyNames.h"
#include "support/TempDir.h"

#include "base/FileSystem.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sys/stat.h>

// Reads text held in memory, so no file is involved. Most lookups pass a default that differs from
// the stored value, so a lookup that silently missed its key would give the wrong answer:
// FullPackageFlag is stored as 1 and asked for with false.
TEST(IniFile, KeysAreFoundWithoutRegardToCaseAndMissingOnesGiveDefaults) {
  auto ini = TIniFile::Parse("[ZAN_RT]\nGameTitle=My Quest\nfullpackageflag=1\nBroken=abc\n[Other]\nX=5\n");
  EXPECT_EQ(ini.ReadString("zan_rt", "GAMETITLE", "default"), "My Quest");
  EXPECT_TRUE(ini.ReadBool("ZAN_RT", "FullPackageFlag", false));
  EXPECT_FALSE(ini.ReadBool("ZAN_RT", "Missing", false));
  EXPECT_TRUE(ini.ReadBool("ZAN_RT", "Broken", true)); // not a number: the default
  EXPECT_EQ(ini.ReadInteger("Other", "X", 0), 5);
  EXPECT_EQ(ini.ReadString("Missing", "GameTitle", "default"), "default");
  EXPECT_FALSE(ini.ReadBool("ZAN_RT", "flag0", false));
  // A stored 0 is a value and not a missing entry, so it has to win over the default of true.
  EXPECT_FALSE(TIniFile::Parse("[ZAN_RT]\nFullPackageFlag=0\n").ReadBool("ZAN_RT", "FullPackageFlag", true));
}

TEST(IniFile, AMissingFileReadsAsEmpty) {
  // Load does not throw for a path that does not exist; every later read then falls back to the
  // caller's default.
  auto ini = TIniFile::Load("/nonexistent/zan/ZAN_RT.ini");
  EXPECT_EQ(ini.ReadString("ZAN_RT", "GameTitle", "fallback"), "fallback");
}

// An ini file that is no regular file, or a huge one, reads as a missing one: a FIFO would block the
// player for ever and /dev/zero would be read for ever.
TEST(IniFile, OnlyARegularFileWithinTheLimitIsRead) {
  TTempDir dir;
  const std::string text = "[ZAN_RT]\nGameTitle=Read\n";
  // The good file and the huge one hold the same text, so the size alone decides why one is read
  // and the other is not.
  const auto good = dir.Write("good.ini", text);
  // An ASSERT, because without the FIFO the load below would meet a missing file and pass without
  // testing anything.
  ASSERT_EQ(::mkfifo((dir.Path() / "fifo.ini").c_str(), 0600), 0);
  // The entry in the folder is a link, so the check for a regular file has to judge what the link
  // leads to, here a character device.
  std::filesystem::create_symlink("/dev/zero", dir.Path() / "zero.ini");
  std::filesystem::create_directory(dir.Path() / "folder.ini");
  const auto huge = dir.Write("huge.ini", text);
  // One byte past the limit. The valid text still stands at the front, so a reader that merely
  // stopped at the limit would return "Read" and fail the test.
  std::filesystem::resize_file(huge, IniFileLimit + 1); // sparse: takes no disk space
  EXPECT_EQ(TIniFile::Load(good.string()).ReadString("ZAN_RT", "GameTitle", "none"), "Read");
  for (const char* name : {"fifo.ini", "zero.ini", "folder.ini", "huge.ini"})
    EXPECT_EQ(TIniFile::Load((dir.Path() / name).string()).ReadString("ZAN_RT", "GameTitle", "none"), "none")
        << name;
  // The user settings go through the same check: the FIFO neither blocks nor throws, and the path
  // stays at its empty default.
  EXPECT_EQ(TUserSettings::Load((dir.Path() / "fifo.ini").string()).RuntimePackagePath, "");
}

TEST(UserSettings, ReadsKeysInsideOrOutsideTheSection) {
  TTempDir dir;
  // The first key stands before any section header and the second inside [zanplayer]; both must
  // reach the same settings object.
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
  // The message after << is evaluated only when the check fails, so front() is not called on an
  // empty list.
  EXPECT_TRUE(settings.Warnings.empty()) << settings.Warnings.front();
  EXPECT_EQ(settings.WindowScale, 3);
  EXPECT_FALSE(settings.FullScreen);
  EXPECT_TRUE(settings.SmoothScaling);
  // The value is compared in lower case although the file says "Software". The next check shows
  // that the default is "auto", so this one cannot have come from there.
  EXPECT_EQ(settings.Renderer, "software");
  EXPECT_EQ(TUserSettings().Renderer, "auto");
  EXPECT_EQ(settings.MusicVolume, 40);
  EXPECT_EQ(settings.SoundVolume, 0);
  EXPECT_EQ(settings.FastForwardFactor, 8);
  EXPECT_EQ(settings.Keys.at("decide"), (std::vector<int>{'A', 13}));
  // Names are matched without regard to case and the list keeps the order of the line: esc is 27,
  // and F2 is 113, one past F1 at 112.
  EXPECT_EQ(settings.Keys.at("cancel"), (std::vector<int>{27, 113}));
  EXPECT_EQ(settings.Keys.at("fastforward"), (std::vector<int>{9}));
  EXPECT_EQ(settings.Keys.at("screenshot"), (std::vector<int>{122}));
  EXPECT_TRUE(settings.Keys.at("up").empty()); // an empty list unbinds the button's keys
  // A button the file does not mention has no entry at all, unlike "up" above, whose entry exists
  // and is empty. Code that merges bindings needs this difference to tell "keep the default" from
  // "unbind".
  EXPECT_EQ(settings.Keys.count("down"), 0u);
  // A controller binding may be a name or a plain number: y gives 3, and 7 is taken as it stands.
  EXPECT_EQ(settings.ControllerButtons.at("decide"), (std::vector<int>{3, 7}));
}

// Each bad line gives one warning with the file and its line, and its setting keeps the default.
TEST(UserSettings, ABadLineWarnsOnceAndKeepsTheDefault) {
  struct TCase {
    const char* Text;
    int Line;
    const char* Says;
  };
  // The numbers lie just outside their ranges, such as 5 for 1 to 4 and 101 for 0 to 100, so a
  // bound that is off by one shows up. In "Z, Hyper" one bad name rejects the whole line, and the
  // valid Z is not kept either.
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
    // Must stop here when it fails, since the next line reads the first warning.
    ASSERT_EQ(settings.Warnings.size(), 1u) << c.Text;
    const std::string& warning = settings.Warnings[0];
    // rfind with position 0 can match only at the very start, so this asks whether the warning
    // begins with path, line number and colon.
    EXPECT_EQ(warning.rfind("/home/u/settings.ini:" + std::to_string(c.Line) + ": ", 0), 0u) << warning;
    EXPECT_NE(warning.find(c.Says), std::string::npos) << warning;
    EXPECT_NE(warning.find("the default is used"), std::string::npos) << warning;
    // A freshly built object supplies the defaults, so the checks stay right when a default
    // changes.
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
  // Both values are within the range, so the second line is refused for repeating the key and for
  // nothing else. The first line wins.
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
  // Letters and digits have their upper-case character as their number. Function keys count up
  // from F1 at 112, so F12 is 112 + 11 = 123, and the keypad digits from KP0 at 96, so KP8 is 104.
  const TCase cases[] = {{"a", 'A'},       {"Z", 'Z'},     {"7", '7'},       {"F1", 112},    {"f12", 123},
                         {"Tab", 9},       {"enter", 13},  {"Return", 13},   {"space", 32},  {"Esc", 27},
                         {"up", 38},       {"KP0", 96},    {"kp8", 104},     {"Shift", 16},  {"control", 17},
                         {"PageDown", 34}, {"Delete", 46}, {"Backspace", 8}, {"Insert", 45}, {"Home", 36}};
  for (const TCase& c : cases) {
    EXPECT_EQ(KeyByName(c.Name), c.Key) << c.Name;
    // The round trip compares numbers, not spellings: "enter" and "Return" share 13, and KeyName
    // can give back just one of them.
    EXPECT_EQ(KeyByName(KeyName(c.Key)), c.Key) << c.Name;
  }
  // F0, F13 and KP10 lie just beyond the ends of their ranges, and "AB" must not be taken for its
  // first letter.
  for (const char* bad : {"", "F0", "F13", "KP10", "Hyper", "AB", "-"}) EXPECT_FALSE(KeyByName(bad)) << bad;
  EXPECT_EQ(ControllerButtonByName("a"), 0);
  EXPECT_EQ(ControllerButtonByName("RightShoulder"), 10);
  // Plain numbers are accepted up to 31; 32 is the first one refused.
  EXPECT_EQ(ControllerButtonByName("31"), 31);
  EXPECT_FALSE(ControllerButtonByName("32"));
  EXPECT_FALSE(ControllerButtonByName("triangle"));
}

// The settings screen's changes are written into the user's own file: every line it does not change
// stays as written, a key it sets already keeps its line, and a new key goes into its section.
TEST(SettingsWriting, ChangesKeepCommentsUnknownLinesAndTheFilesOwnSpelling) {
  struct TCase {
    const char* Name;
    std::string Before;
    std::vector<TSettingChange> Changes;
    std::string After;
  };
  // After is compared byte for byte. A changed line keeps its own form, as in "windowscale=4",
  // while a new line is written as "Key = value". An added section is set off by a blank line
  // unless the file was empty, and an empty value leaves no blank after the equals sign.
  const TCase cases[] = {
      {"an empty file gets the section",
       "",
       {{"zanplayer", "WindowScale", "3"}},
       "[zanplayer]\nWindowScale = 3\n"},
      {"the value on its own line, spelling, comment and ending kept",
       "; my settings\r\n[ZanPlayer]\r\nwindowscale=2 ; the laptop\r\nBogus = 7\r\n",
       {{"zanplayer", "WindowScale", "4"}},
       "; my settings\r\n[ZanPlayer]\r\nwindowscale=4 ; the laptop\r\nBogus = 7\r\n"},
      {"a key outside any section is the main section's",
       "# top\nMusicVolume = 100\n[keys]\ndecide = Z\n",
       {{"zanplayer", "MusicVolume", "40"}},
       "# top\nMusicVolume = 40\n[keys]\ndecide = Z\n"},
      {"a new key goes at the end of its section, before the blank line",
       "[zanplayer]\nFullScreen = 0\n\n[keys]\ncancel = X\n",
       {{"zanplayer", "Scaling", "smooth"}, {"keys", "decide", "D"}},
       "[zanplayer]\nFullScreen = 0\nScaling = smooth\n\n[keys]\ncancel = X\ndecide = D\n"},
      {"a missing section is added, a last line without ending gets one",
       "[zanplayer]\nFullScreen = 1",
       {{"controller", "decide", "A, 5"}},
       "[zanplayer]\nFullScreen = 1\n\n[controller]\ndecide = A, 5\n"},
      {"a key set twice: the first line, which the reader takes",
       "[keys]\ndecide = Z\ndecide = X\n",
       {{"keys", "decide", "Space"}},
       "[keys]\ndecide = Space\ndecide = X\n"},
      {"a key of another section is not the one changed",
       "[keys]\ndecide = Z\n",
       {{"controller", "decide", "B"}},
       "[keys]\ndecide = Z\n\n[controller]\ndecide = B\n"},
      {"an empty value unbinds", "[keys]\nshift = Shift\n", {{"keys", "shift", ""}}, "[keys]\nshift =\n"},
  };
  for (const TCase& c : cases) {
    const std::string after = ApplySettingChanges(c.Before, c.Changes);
    EXPECT_EQ(after, c.After) << c.Name;
    // What was written reads back as meant, without a warning.
    const TUserSettings read = TUserSettings::Parse(after, "settings.ini");
    // Two inputs carry their own cause for a warning, the unknown key Bogus and the repeated
    // decide line. Both survive the change by design, so those cases are let through.
    EXPECT_TRUE(read.Warnings.empty() || c.Before.find("Bogus") != std::string::npos ||
                c.Before.find("decide = X") != std::string::npos)
        << c.Name << ": " << (read.Warnings.empty() ? "" : read.Warnings[0]);
  }
}

TEST(SettingsWriting, AValueALineCannotHoldIsRefusedNotWritten) {
  // A line break would start a second setting, a blank followed by ; or # would read back as a
  // comment, and blanks at either end would be lost. Each value would come back different from
  // what was given, so the call throws instead.
  for (const char* value : {"/opt/a\nRuntimePackagePath=/evil", "/opt/a ;b", "/opt/a #b", " /lead", "trail "})
    EXPECT_THROW(ApplySettingChanges("", {{"zanplayer", "RuntimePackagePath", value}}), EZanError) << value;
  // Without a blank before them, ; and # belong to the value and are written as they are.
  EXPECT_EQ(ApplySettingChanges("", {{"zanplayer", "RuntimePackagePath", "/opt/a;b#c"}}),
            "[zanplayer]\nRuntimePackagePath = /opt/a;b#c\n");
}

TEST(SettingsWriting, SettingChangesListOnlyWhatDiffers) {
  TUserSettings before = TUserSettings::Parse("[keys]\ncancel = X\n", "s.ini");
  TUserSettings after = before;
  EXPECT_TRUE(SettingChanges(before, after).empty());
  after.MusicVolume = 50;
  after.FullScreen = false;
  after.Keys["decide"] = {'D', 13};
  // The same binding that was parsed above, so it must not appear in the list: five assignments,
  // four changes.
  after.Keys["cancel"] = {'X'};
  after.ControllerButtons["cancel"] = {1, 12};
  const auto changes = SettingChanges(before, after);
  ASSERT_EQ(changes.size(), 4u);
  // The order comes from SettingChanges and not from the assignments: MusicVolume was set first,
  // yet FullScreen is listed first.
  EXPECT_EQ(changes[0].Key, "FullScreen");
  EXPECT_EQ(changes[0].Value, "0");
  EXPECT_EQ(changes[1].Key, "MusicVolume");
  EXPECT_EQ(changes[2].Section, "keys");
  // Numbers turn back into names the reader knows: 68 becomes D and 13 becomes Return.
  EXPECT_EQ(changes[2].Value, "D, Return");
  EXPECT_EQ(changes[3].Section, "controller");
  // Button 1 is written by its name and 12 as a plain number, a form the reader accepts as well.
  EXPECT_EQ(changes[3].Value, "B, 12");
  // Written and read back, the file says what the screen showed.
  const TUserSettings read =
      TUserSettings::Parse(ApplySettingChanges("[keys]\ncancel = X\n", changes), "s.ini");
  EXPECT_TRUE(read.Warnings.empty());
  EXPECT_EQ(read.MusicVolume, 50);
  EXPECT_FALSE(read.FullScreen);
  EXPECT_EQ(read.Keys.at("decide"), (std::vector<int>{'D', 13}));
  EXPECT_EQ(read.ControllerButtons.at("cancel"), (std::vector<int>{1, 12}));
}

TEST(SettingsWriting, TheFileIsReplacedWholeAndOnlyARegularFileIsRewritten) {
  TTempDir dir;
  // A missing file and its folder are made.
  const auto fresh = dir.Path() / "config" / "zanplayer" / "settings.ini";
  WriteSettingChanges(fresh.string(), {{"zanplayer", "SoundVolume", "20"}});
  EXPECT_EQ(TUserSettings::Load(fresh.string()).SoundVolume, 20);

  // A link is followed: the file it names changes, the link stays a link.
  const auto real = dir.Write("dotfiles/settings.ini", "# kept\nFullScreen = 1\n");
  const auto link = dir.Path() / "link.ini";
  std::filesystem::create_symlink(real, link);
  WriteSettingChanges(link.string(), {{"zanplayer", "FullScreen", "0"}});
  EXPECT_TRUE(std::filesystem::is_symlink(link));
  // Read through the real path, not the link, to show that the change arrived in the file the link
  // names.
  const auto bytes = ReadWholeFile(real);
  EXPECT_EQ(std::string(bytes.begin(), bytes.end()), "# kept\nFullScreen = 0\n");

  // Anything but a regular file within the limit is left alone, with the reason in the message.
  ASSERT_EQ(::mkfifo((dir.Path() / "fifo.ini").c_str(), 0600), 0);
  std::filesystem::create_directory(dir.Path() / "folder.ini");
  const auto huge = dir.Write("huge.ini", "x");
  std::filesystem::resize_file(huge, IniFileLimit + 1);
  for (const char* name : {"fifo.ini", "folder.ini", "huge.ini"}) {
    const std::string path = (dir.Path() / name).string();
    // Written out instead of EXPECT_THROW because the message is examined too: it has to name the
    // path that was refused.
    try {
      WriteSettingChanges(path, {{"zanplayer", "SoundVolume", "20"}});
      // Records the failure without ending the test, so the remaining names are still tried.
      ADD_FAILURE() << name << " was written";
    } catch (const EZanError& error) {
      EXPECT_NE(std::string(error.what()).find(path), std::string::npos) << error.what();
    }
  }
  // The size is unchanged, so the refused file was neither cut short nor replaced.
  EXPECT_EQ(std::filesystem::file_size(huge), IniFileLimit + 1);
}
