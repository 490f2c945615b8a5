// The settings screen's list on its own: changing values within their ranges, taking a new key or
// controller button, the player's own keys, and writing the file when it is left.
#include "host/SettingsScreen.h"

#include "base/FileSystem.h"
#include "env/KeyNames.h"
#include "media/MultiInput.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <set>

namespace {

class TKeySource : public TInputSource {
public:
  void SetListener(TInputListener* listener) override { Listener = listener; }
  bool IsActive() const override { return true; }
  bool IsKeyDown(int key) const override { return Keys.count(key) != 0; }
  bool GetJoystickRange(TJoystickRange& range) const override {
    range = {0, 100, 0, 100};
    return true;
  }
  bool ReadJoystick(TJoystickState& state) const override {
    state = {50, 50, Buttons};
    return true;
  }
  TInputListener* Listener = nullptr;
  std::set<int> Keys;
  uint32_t Buttons = 0;
};

class SettingsScreen : public testing::Test {
protected:
  SettingsScreen() {
    auto source = std::make_unique<TKeySource>();
    Source_ = source.get();
    Input_ = std::make_unique<TMultiInput>(std::move(source));
  }
  // One frame with exactly these keys (and controller buttons) down.
  void Frame(TSettingsScreen& screen, std::set<int> keys = {}, uint32_t buttons = 0) {
    Source_->Keys = std::move(keys);
    Source_->Buttons = buttons;
    Input_->SampleDevices();
    Input_->Poll();
    screen.Update(*Input_);
  }
  // A press and its release.
  void Tap(TSettingsScreen& screen, int key) {
    Frame(screen, {key});
    Frame(screen);
  }
  void MoveTo(TSettingsScreen& screen, int entry) {
    while (screen.Cursor() != entry) Tap(screen, VK_DOWN);
  }
  TKeySource* Source_;
  std::unique_ptr<TMultiInput> Input_;
  TTempDir Dir_;
};

} // namespace

TEST_F(SettingsScreen, ValuesChangeWithinTheirRangesAndEachChangeIsAppliedAtOnce) {
  struct TCase {
    int Entry;
    int Key;
    int Presses;
    int (*Value)(const TUserSettings&);
    int Expected;
  };
  const TCase cases[] = {
      {TSettingsScreen::seWindowScale, VK_RIGHT, 5, [](const TUserSettings& s) { return s.WindowScale; }, 4},
      {TSettingsScreen::seWindowScale, VK_LEFT, 3, [](const TUserSettings& s) { return s.WindowScale; }, 1},
      {TSettingsScreen::seWindowScale, VK_RETURN, 3, [](const TUserSettings& s) { return s.WindowScale; }, 1},
      {TSettingsScreen::seMusicVolume, VK_LEFT, 3, [](const TUserSettings& s) { return s.MusicVolume; }, 70},
      {TSettingsScreen::seSoundVolume, VK_RIGHT, 2, [](const TUserSettings& s) { return s.SoundVolume; },
       100},
      {TSettingsScreen::seFastForward, VK_LEFT, 9, [](const TUserSettings& s) { return s.FastForwardFactor; },
       2},
      {TSettingsScreen::seFastForward, VK_RIGHT, 20,
       [](const TUserSettings& s) { return s.FastForwardFactor; }, 16},
      {TSettingsScreen::seFullScreen, VK_RETURN, 1, [](const TUserSettings& s) { return int(s.FullScreen); },
       0},
      {TSettingsScreen::seScaling, VK_LEFT, 3, [](const TUserSettings& s) { return int(s.SmoothScaling); },
       1},
  };
  for (const TCase& c : cases) {
    TSettingsScreen screen(TUserSettings{}, "");
    int applied = -1, calls = 0;
    screen.OnChange = [&](const TUserSettings& s) {
      applied = c.Value(s);
      ++calls;
    };
    MoveTo(screen, c.Entry);
    for (int i = 0; i < c.Presses; ++i) Tap(screen, c.Key);
    EXPECT_EQ(c.Value(screen.Settings()), c.Expected) << "entry " << c.Entry << " key " << c.Key;
    EXPECT_EQ(applied, c.Expected) << "entry " << c.Entry;
    EXPECT_GT(calls, 0);
  }
}

TEST_F(SettingsScreen, ABindingTakesTheNextKeyPressedNotTheOneThatChoseIt) {
  TSettingsScreen screen(TUserSettings{}, "");
  const int decide = TSettingsScreen::seFirstKey + 4;
  MoveTo(screen, decide);
  EXPECT_EQ(screen.KeysOf(4), (std::vector<int>{VK_SPACE, VK_RETURN, 'Z'}));
  // Return chooses the entry and is still held in the next frame: it is not taken.
  Frame(screen, {VK_RETURN});
  Frame(screen, {VK_RETURN});
  EXPECT_NE(screen.Message().find("Press the new key for decide"), std::string::npos);
  Frame(screen);
  // The player's own keys (F1, F12) and the mouse are never bound; D is.
  Frame(screen, {VK_F12});
  Frame(screen, {VK_F12, VK_LBUTTON});
  Frame(screen, {VK_F12, 'D'});
  EXPECT_EQ(screen.KeysOf(4), (std::vector<int>{'D'}));
  EXPECT_TRUE(screen.Message().empty());
  // Back in the list: D decides there now, and Return still does as the player's own key.
  Frame(screen);
  Tap(screen, VK_DOWN);
  EXPECT_EQ(screen.Cursor(), decide + 1);

  // Even Escape can be bound to cancel's place; the list is still left with it afterwards.
  Frame(screen, {VK_RETURN});
  Frame(screen);
  Frame(screen, {VK_ESCAPE});
  EXPECT_EQ(screen.KeysOf(5), (std::vector<int>{VK_ESCAPE}));
  EXPECT_FALSE(screen.Done());
  Frame(screen);
  Tap(screen, VK_ESCAPE);
  EXPECT_TRUE(screen.Done());
}

TEST_F(SettingsScreen, AControllerBindingTakesTheNextButtonAndEscapeKeepsTheOldOne) {
  TSettingsScreen screen(TUserSettings{}, "");
  const int padDecide = TSettingsScreen::seFirstButton;
  MoveTo(screen, padDecide);
  EXPECT_EQ(screen.ButtonsOf(0), (std::vector<int>{0, 2}));
  // Button 3 is held when the binding starts: only a fresh press counts.
  Frame(screen, {VK_RETURN}, 1u << 3);
  Frame(screen, {}, 1u << 3);
  Frame(screen, {}, 1u << 3);
  EXPECT_EQ(screen.ButtonsOf(0), (std::vector<int>{0, 2}));
  Frame(screen, {}, (1u << 3) | (1u << 6));
  EXPECT_EQ(screen.ButtonsOf(0), (std::vector<int>{6}));
  Frame(screen);
  Tap(screen, VK_RETURN);
  Tap(screen, VK_ESCAPE);
  EXPECT_EQ(screen.ButtonsOf(0), (std::vector<int>{6}));
  EXPECT_FALSE(screen.Done());
  EXPECT_EQ(ControllerListText(screen.ButtonsOf(0)), "Start");
}

TEST_F(SettingsScreen, LeavingWritesTheChangesAndAFailureIsSaidBeforeLeavingWithoutThem) {
  // Nothing changed: nothing is written, not even a new file.
  const auto path = Dir_.Path() / "settings.ini";
  {
    TSettingsScreen screen(TUserSettings{}, path.string());
    Tap(screen, VK_ESCAPE);
    EXPECT_TRUE(screen.Done());
    EXPECT_FALSE(std::filesystem::exists(path));
  }
  // A change is written when the screen is left.
  {
    Dir_.Write("settings.ini", "; mine\nSoundFont = /sf/gm.sf2\n");
    TSettingsScreen screen(TUserSettings::Load(path.string()), path.string());
    MoveTo(screen, TSettingsScreen::seMusicVolume);
    Tap(screen, VK_LEFT);
    Tap(screen, VK_ESCAPE);
    EXPECT_TRUE(screen.Done());
    const auto bytes = ReadWholeFile(path);
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()),
              "; mine\nSoundFont = /sf/gm.sf2\n\n[zanplayer]\nMusicVolume = 90\n");
  }
  // A file that cannot be written: the screen says so and stays; the next Escape leaves.
  {
    const auto folder = Dir_.Path() / "folder.ini";
    std::filesystem::create_directory(folder);
    TSettingsScreen screen(TUserSettings{}, folder.string());
    MoveTo(screen, TSettingsScreen::seSoundVolume);
    Tap(screen, VK_LEFT);
    Tap(screen, VK_ESCAPE);
    EXPECT_FALSE(screen.Done());
    EXPECT_NE(screen.Message().find(folder.string()), std::string::npos) << screen.Message();
    Tap(screen, VK_ESCAPE);
    EXPECT_TRUE(screen.Done());
    EXPECT_TRUE(std::filesystem::is_directory(folder));
  }
}

// The game's code page is chosen by the game folder's name, starting from the one the game is read
// in, applied at once and written into [encoding]; in the browser there is no game to choose for.
TEST_F(SettingsScreen, TheGamesCodePageIsChosenByItsFolderNameAndWrittenUnderEncoding) {
  const auto path = Dir_.Path() / "settings.ini";
  {
    TSettingsScreen screen(TUserSettings{}, path.string());
    MoveTo(screen, TSettingsScreen::seCodePage);
    Tap(screen, VK_RIGHT);
    EXPECT_TRUE(screen.Settings().GameEncodings.empty()) << "no game, no code page";
    Tap(screen, VK_ESCAPE);
    EXPECT_FALSE(std::filesystem::exists(path));
  }
  Dir_.Write("settings.ini", "; mine\n[encoding]\nOther Quest = 1252\n");
  TSettingsScreen screen(TUserSettings::Load(path.string()), path.string());
  screen.GameFolderName = "Zan Quest";
  screen.GameCodePage = 1250;
  int applied = 0;
  screen.OnChange = [&](const TUserSettings& settings) {
    const auto found = settings.GameEncodings.find("zan quest");
    applied = found != settings.GameEncodings.end() ? found->second : 0;
  };
  MoveTo(screen, TSettingsScreen::seCodePage);
  Tap(screen, VK_RIGHT);
  EXPECT_EQ(applied, 1251) << "the next code page after the one the game is read in";
  Tap(screen, VK_LEFT);
  Tap(screen, VK_LEFT);
  EXPECT_EQ(applied, 932) << "the list goes round";
  Tap(screen, VK_RIGHT);
  Tap(screen, VK_RIGHT);
  Tap(screen, VK_ESCAPE);
  EXPECT_TRUE(screen.Done());
  const auto bytes = ReadWholeFile(path);
  EXPECT_EQ(std::string(bytes.begin(), bytes.end()),
            "; mine\n[encoding]\nOther Quest = 1252\nzan quest = 1251\n");
  EXPECT_EQ(TUserSettings::Load(path.string()).GameEncodings.at("zan quest"), 1251);
}

TEST_F(SettingsScreen, TheRuntimePackageFolderIsChosenFromTheFolders) {
  Dir_.Write("rtp/System/x.png", "x");
  Dir_.Write("rtp/Music/y.mid", "x");
  TUserSettings settings;
  settings.RuntimePackagePath = Dir_.Path().string();
  TSettingsScreen screen(settings, "");
  MoveTo(screen, TSettingsScreen::seRuntimePackage);
  // The chooser opens in the folder set: use, none, "..", then "rtp".
  Tap(screen, VK_RETURN);
  for (int i = 0; i < 3; ++i) Tap(screen, VK_DOWN);
  Tap(screen, VK_RETURN);
  Tap(screen, VK_RETURN); // use this folder
  EXPECT_EQ(screen.Settings().RuntimePackagePath, (Dir_.Path() / "rtp").string());
  // Escape in the chooser keeps what was set; "no runtime package" clears it.
  Tap(screen, VK_RETURN);
  Tap(screen, VK_ESCAPE);
  EXPECT_EQ(screen.Settings().RuntimePackagePath, (Dir_.Path() / "rtp").string());
  EXPECT_FALSE(screen.Done());
  Tap(screen, VK_RETURN);
  Tap(screen, VK_DOWN);
  Tap(screen, VK_RETURN);
  EXPECT_EQ(screen.Settings().RuntimePackagePath, "");
}
