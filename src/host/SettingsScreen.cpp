// The settings screen: its list, the editing of each entry and the writing of the file.
#include "host/SettingsScreen.h"

#include "base/CodePage.h"
#include "base/Errors.h"
#include "env/KeyNames.h"
#include "host/PlayerLook.h"
#include "media/InputSource.h"
#include "media/MultiInput.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>

namespace fs = std::filesystem;

namespace {
// The default keys of each [keys] binding, in the order of kKeyBindingNames.
const std::vector<int> kDefaultKeys[10] = {
    {VK_DOWN, VK_NUMPAD2, 'J'},
    {VK_LEFT, VK_NUMPAD4, 'H'},
    {VK_RIGHT, VK_NUMPAD6, 'L'},
    {VK_UP, VK_NUMPAD8, 'K'},
    {VK_SPACE, VK_RETURN, 'Z'},
    {VK_ESCAPE, VK_NUMPAD0, VK_INSERT, 'X', 'C', 'V', 'B', 'N'},
    {VK_SHIFT},
    {VK_CONTROL},
    {VK_TAB},
    {VK_F11},
};
// The default controller buttons of decide, cancel, shift, ctrl and fastforward.
const std::vector<int> kDefaultButtons[5] = {{0, 2}, {1}, {}, {}, {}};

// Indexed by entry - seFirstKey, as are kKeyBindingNames and kDefaultKeys. The three must keep the
// same order, or a label would stand beside another binding's keys.
constexpr const char* kKeyLabels[10] = {"Key down",         "Key left",      "Key right", "Key up",
                                        "Key decide",       "Key cancel",    "Key shift", "Key ctrl",
                                        "Key fast-forward", "Key screenshot"};
// Same order as kControllerBindingNames and kDefaultButtons, indexed by entry - seFirstButton.
constexpr const char* kButtonLabels[5] = {"Pad decide", "Pad cancel", "Pad shift", "Pad ctrl",
                                          "Pad fast-forward"};

// Keys the player itself answers to, which no binding takes.
bool IsReservedKey(int key) {
  // UpdateCapture passes over these keys and keeps waiting. Escape is not among them, so it can be
  // bound to a key entry.
  return key == VK_LBUTTON || key == VK_RBUTTON || key == VK_F1 || key == VK_F4 || key == VK_F5 ||
         key == VK_F12 || key == VK_MENU;
}

// A trial run on an empty settings text: the function that edits the settings raises EZanError for
// a path it cannot take. OpenFolder uses this to leave out folders that could be chosen but not
// saved.
bool Storable(const std::string& path) {
  try {
    ApplySettingChanges("", {{"zanplayer", "RuntimePackagePath", path}});
    return true;
  } catch (const EZanError&) {
    return false;
  }
}
} // namespace

// Original_ is kept for the comparison in Leave. It must be copied before settings is moved from,
// and that depends on the order in which the class declares its members, not on the order written
// here.
TSettingsScreen::TSettingsScreen(TUserSettings settings, std::string path)
    : Original_(settings), Settings_(std::move(settings)), Path_(std::move(path)) {
  Settings_.Warnings.clear();
}

// An entry in the settings wins even when its list is empty, which means unbound; the defaults
// stand in only when there is no entry.
std::vector<int> TSettingsScreen::KeysOf(int binding) const {
  auto it = Settings_.Keys.find(kKeyBindingNames[binding]);
  return it != Settings_.Keys.end() ? it->second : kDefaultKeys[binding];
}

std::vector<int> TSettingsScreen::ButtonsOf(int binding) const {
  auto it = Settings_.ControllerButtons.find(kControllerBindingNames[binding]);
  return it != Settings_.ControllerButtons.end() ? it->second : kDefaultButtons[binding];
}

// One step of the screen, meant to be called once per frame. The mode decides who gets the input:
// capture, folder list or settings list. Arrows, Return and Escape are also read straight from the
// source, so the screen can be worked even when the bindings lead elsewhere.
void TSettingsScreen::Update(TMultiInput& input) {
  const TInputSource& source = input.Source();
  std::bitset<256> down;
  for (int key = 1; key < 256; ++key)
    if (source.IsKeyDown(key)) down.set(static_cast<size_t>(key));
  // True in the first frame a key is down. It compares with the keys of the previous Update, so
  // holding a key does not count again.
  auto pressed = [&](int key) {
    return down.test(static_cast<size_t>(key)) && !WasDown_.test(static_cast<size_t>(key));
  };
  // While a key or button is being captured no navigation is read; otherwise pressing an arrow to
  // bind it would move the cursor too.
  if (Mode_ == smKey || Mode_ == smButton) {
    UpdateCapture(source);
  } else {
    const bool up = input.IsRepeated(ibUp) || pressed(VK_UP);
    const bool downKey = input.IsRepeated(ibDown) || pressed(VK_DOWN);
    const bool left = input.IsRepeated(ibLeft) || pressed(VK_LEFT);
    const bool right = input.IsRepeated(ibRight) || pressed(VK_RIGHT);
    const bool decide = input.IsPressed(ibDecide) || pressed(VK_RETURN);
    const bool cancel = input.IsPressed(ibCancel) || pressed(VK_ESCAPE);
    if (Mode_ == smFolder) {
      UpdateFolder(up, downKey, decide, cancel);
    } else if (cancel) {
      Leave();
    } else {
      // The cursor goes round at both ends. The two tests that follow move the visible part just
      // far enough to show it: going up from entry 0 lands on the last entry and puts TopRow_ at
      // seEntryCount - VisibleRows when the list is longer than the window.
      if (up) Cursor_ = Cursor_ == 0 ? seEntryCount - 1 : Cursor_ - 1;
      if (downKey) Cursor_ = Cursor_ + 1 >= seEntryCount ? 0 : Cursor_ + 1;
      if (Cursor_ < TopRow_) TopRow_ = Cursor_;
      if (Cursor_ >= TopRow_ + VisibleRows) TopRow_ = Cursor_ - VisibleRows + 1;
      // Runs after the cursor has moved, so a change applies to the entry now marked.
      if (left) Change(-1);
      if (right) Change(+1);
      if (decide) Activate();
    }
  }
  // Must stay last: pressed and UpdateCapture both need the keys of the previous frame. It also
  // means a key just captured is not seen by pressed as new in the next frame.
  WasDown_ = down;
}

// Takes -1 or +1. Numbers stop at their limits, while switches flip in either direction. Entries
// with nothing to step return before Changed, so OnChange is not called for them.
void TSettingsScreen::Change(int step) {
  auto clampStep = [&](int& value, int by, int low, int high) {
    value = std::clamp(value + step * by, low, high);
  };
  switch (Cursor_) {
  case seWindowScale:
    clampStep(Settings_.WindowScale, 1, 1, 4);
    break;
  case seFullScreen:
    Settings_.FullScreen = !Settings_.FullScreen;
    break;
  case seScaling:
    Settings_.SmoothScaling = !Settings_.SmoothScaling;
    break;
  case seMusicVolume:
    // Steps of ten that end at the limits: 95 goes up to 100, and 5 goes down to 0.
    clampStep(Settings_.MusicVolume, 10, 0, 100);
    break;
  case seSoundVolume:
    clampStep(Settings_.SoundVolume, 10, 0, 100);
    break;
  case seFastForward:
    clampStep(Settings_.FastForwardFactor, 1, 2, 16);
    break;
  case seCodePage: {
    // Only a game has a code page; the list goes round.
    if (GameFolderName.empty() || !IsSettingsKey(GameFolderName)) return;
    const auto& numbers = TCodePage::Supported;
    const std::string key = GameEncodingKey(GameFolderName);
    const auto found = Settings_.GameEncodings.find(key);
    // Without an entry of its own, the game is shown and stepped from GameCodePage.
    const int current = found != Settings_.GameEncodings.end() ? found->second : GameCodePage;
    const auto at = std::find(numbers.begin(), numbers.end(), current);
    // A code page that is not in the list counts as the first one.
    const int index = at == numbers.end() ? 0 : static_cast<int>(at - numbers.begin());
    const int count = static_cast<int>(numbers.size());
    // Adding count keeps the index from going negative: with 5 code pages, index 0 and step -1,
    // (-1 % 5 + 5) % 5 = 4, the last one.
    Settings_.GameEncodings[key] = numbers[static_cast<size_t>(((index + step) % count + count) % count)];
    break;
  }
  default:
    return;
  }
  Changed();
}

// The tests on Cursor_ rely on the order of the entries: keys from seFirstKey, then buttons from
// seFirstButton, then seRuntimePackage. Inserting an entry among them shifts the index into the
// name tables.
void TSettingsScreen::Activate() {
  if (Cursor_ >= seFirstKey && Cursor_ < seFirstButton) {
    Mode_ = smKey;
    // Not armed yet: the key that opened the entry is still down, and UpdateCapture waits until it
    // has been released.
    CaptureArmed_ = false;
    Message_ = std::string("Press the new key for ") + kKeyBindingNames[Cursor_ - seFirstKey];
  } else if (Cursor_ >= seFirstButton && Cursor_ < seRuntimePackage) {
    Mode_ = smButton;
    CaptureArmed_ = false;
    Message_ = std::string("Press the controller button for ") +
               kControllerBindingNames[Cursor_ - seFirstButton] + " (Escape: keep)";
  } else if (Cursor_ == seRuntimePackage) {
    // The list opens at the configured folder if that still exists, otherwise at HOME, and at "/"
    // when HOME is unset or empty.
    std::error_code ec;
    const char* home = std::getenv("HOME");
    OpenFolder(fs::is_directory(Settings_.RuntimePackagePath, ec) ? Settings_.RuntimePackagePath
                                                                  : (home && *home ? home : "/"));
    Mode_ = smFolder;
  } else if (Cursor_ == seWindowScale || Cursor_ == seFastForward) {
    // Decide steps up and wraps round at the top.
    int& value = Cursor_ == seWindowScale ? Settings_.WindowScale : Settings_.FastForwardFactor;
    const int low = Cursor_ == seWindowScale ? 1 : 2, high = Cursor_ == seWindowScale ? 4 : 16;
    // Unlike Left and Right, which stop at the limits, this goes round: the scale runs 1, 2, 3, 4,
    // 1 and the factor returns from 16 to 2.
    value = value >= high ? low : value + 1;
    Changed();
  } else if (Cursor_ == seMusicVolume || Cursor_ == seSoundVolume) {
    int& value = Cursor_ == seMusicVolume ? Settings_.MusicVolume : Settings_.SoundVolume;
    // 95 becomes 100 first, and the next press gives 0.
    value = value >= 100 ? 0 : std::min(100, value + 10);
    Changed();
  } else {
    Change(+1);
  }
}

// Runs in two stages. Until a frame comes with no key down it only keeps track of the controller;
// after that, the first suitable key or button becomes the binding and the list returns.
void TSettingsScreen::UpdateCapture(const TInputSource& source) {
  // The key that chose the entry must be let go first: it is not the new key.
  bool anyDown = false;
  int first = 0;
  for (int key = 1; key < 256; ++key)
    if (source.IsKeyDown(key)) {
      anyDown = true;
      // A candidate must be newly pressed, not reserved, and have a name. If several arrive in one
      // frame, the lowest key code is taken.
      if (first == 0 && !WasDown_.test(static_cast<size_t>(key)) && !IsReservedKey(key) &&
          !KeyName(key).empty())
        first = key;
    }
  TJoystickState joystick;
  const uint32_t buttons = source.ReadJoystick(joystick) ? joystick.Buttons : 0;
  if (!CaptureArmed_) {
    CaptureArmed_ = !anyDown;
    // Remembered while waiting, so a controller button that opened the entry and is still held
    // does not count as the new one.
    ButtonsWereDown_ = buttons;
    return;
  }
  if (Mode_ == smKey) {
    if (first == 0) return;
    // The captured key replaces the whole list: an entry with three default keys has one key
    // afterwards.
    Settings_.Keys[kKeyBindingNames[Cursor_ - seFirstKey]] = {first};
  } else {
    // Escape gives up here because it can be no controller button. In key mode it is an ordinary
    // key and gets bound.
    if (source.IsKeyDown(VK_ESCAPE) && !WasDown_.test(VK_ESCAPE)) {
      Mode_ = smList;
      Message_.clear();
      return;
    }
    // Bits set now but not in the previous frame: 0101 now and 0001 before leave 0100, which the
    // loop below turns into button 2, the lowest new one.
    const uint32_t fresh = buttons & ~ButtonsWereDown_;
    ButtonsWereDown_ = buttons;
    if (fresh == 0) return;
    int button = 0;
    while (button < 31 && !(fresh & (1u << button))) ++button;
    Settings_.ControllerButtons[kControllerBindingNames[Cursor_ - seFirstButton]] = {button};
  }
  Mode_ = smList;
  Message_.clear();
  Changed();
}

// Fills the folder list and puts the cursor back on the first row. A folder that cannot be read
// gives an empty list, and the three fixed rows still let the user choose it or go up.
void TSettingsScreen::OpenFolder(const std::string& folder) {
  std::error_code ec;
  fs::path path = fs::absolute(folder, ec).lexically_normal();
  // Normalizing can leave a slash at the end: "/home/user/.." becomes "/home/", which has no file
  // name. Its parent path is "/home". The root has no file name either and must stay as it is.
  if (path.has_filename() == false && path != path.root_path()) path = path.parent_path();
  Folder_ = path.string();
  SubFolders_.clear();
  for (fs::directory_iterator it(Folder_, ec), end; !ec && it != end; it.increment(ec)) {
    const std::string name = it->path().filename().string();
    // Has its own error code, so an entry whose kind cannot be read is skipped without ending the
    // loop through ec.
    std::error_code kind;
    if (name.empty() || name[0] == '.' || !it->is_directory(kind)) continue;
    if (!Storable((fs::path(Folder_) / name).string())) continue;
    SubFolders_.push_back(name);
    // Bounds the work in huge folders. The cut is made in directory order, before sorting, so it
    // need not keep the first names of the alphabet.
    if (SubFolders_.size() >= 2000) break;
  }
  std::sort(SubFolders_.begin(), SubFolders_.end());
  FolderCursor_ = 0;
  FolderTop_ = 0;
  Message_ = "Choose the runtime package folder";
}

// Rows 0, 1 and 2 are "use this folder", "no package" and "..", and the subfolders follow, hence
// the 3 here and in Draw. Cancel goes back to the list and leaves the path setting unchanged.
void TSettingsScreen::UpdateFolder(bool up, bool down, bool decide, bool cancel) {
  const int count = 3 + static_cast<int>(SubFolders_.size());
  if (cancel) {
    Mode_ = smList;
    Message_.clear();
    return;
  }
  if (up) FolderCursor_ = FolderCursor_ == 0 ? count - 1 : FolderCursor_ - 1;
  if (down) FolderCursor_ = FolderCursor_ + 1 >= count ? 0 : FolderCursor_ + 1;
  if (FolderCursor_ < FolderTop_) FolderTop_ = FolderCursor_;
  if (FolderCursor_ >= FolderTop_ + VisibleRows) FolderTop_ = FolderCursor_ - VisibleRows + 1;
  if (!decide) return;
  if (FolderCursor_ == 0 || FolderCursor_ == 1) {
    // Row 0 takes the folder now open; row 1 stores an empty path, which ValueText shows as
    // "none".
    Settings_.RuntimePackagePath = FolderCursor_ == 0 ? Folder_ : std::string();
    Mode_ = smList;
    Message_.clear();
    Changed();
  } else if (FolderCursor_ == 2) {
    // At the root the parent path is the root again, so ".." just reads it anew.
    OpenFolder(fs::path(Folder_).parent_path().string());
  } else {
    OpenFolder((fs::path(Folder_) / SubFolders_[static_cast<size_t>(FolderCursor_ - 3)]).string());
  }
}

// Passes the settings on at once, long before Leave writes them. Clearing WriteFailed_ makes Leave
// try to write again after a new change instead of leaving unsaved.
void TSettingsScreen::Changed() {
  WriteFailed_ = false;
  if (OnChange) OnChange(Settings_);
}

// Only the differences from the settings the screen was opened with are written, so a value
// changed and changed back causes no write. With an empty Path_ the screen closes without saving.
void TSettingsScreen::Leave() {
  const std::vector<TSettingChange> changes = SettingChanges(Original_, Settings_);
  if (changes.empty() || Path_.empty() || WriteFailed_) {
    Done_ = true;
    return;
  }
  try {
    WriteSettingChanges(Path_, changes);
    Done_ = true;
  } catch (const EZanError& error) {
    // The changes stay for this run; the user is told, and the next Escape leaves.
    WriteFailed_ = true;
    Message_ = std::string(error.what()) + "; Escape leaves without saving";
  }
}

std::string TSettingsScreen::ValueText(int entry) const {
  switch (entry) {
  case seWindowScale:
    return std::to_string(Settings_.WindowScale) + "x";
  case seFullScreen:
    return Settings_.FullScreen ? "On" : "Off";
  case seScaling:
    return Settings_.SmoothScaling ? "Smooth" : "Integer";
  case seMusicVolume:
    return std::to_string(Settings_.MusicVolume) + "%";
  case seSoundVolume:
    return std::to_string(Settings_.SoundVolume) + "%";
  case seFastForward:
    return std::to_string(Settings_.FastForwardFactor) + "x";
  case seRuntimePackage:
    return Settings_.RuntimePackagePath.empty() ? "none"
                                                : TPlayerLook::Utf8Text(Settings_.RuntimePackagePath);
  case seCodePage: {
    if (GameFolderName.empty()) return "no game";
    const auto found = Settings_.GameEncodings.find(GameEncodingKey(GameFolderName));
    return std::to_string(found != Settings_.GameEncodings.end() ? found->second : GameCodePage);
  }
  default:
    break;
  }
  // What falls through the switch is a key or button entry, so a new kind of entry needs a case
  // above, or it would index the binding tables wrongly.
  std::string text = entry < seFirstButton ? KeyListText(KeysOf(entry - seFirstKey))
                                           : ControllerListText(ButtonsOf(entry - seFirstButton));
  return text.empty() ? "none" : text;
}

void TSettingsScreen::Draw(TPlayerLook& look, int frame) const {
  look.Begin();
  look.Box({0, 0, 320, 32});
  const TRect list{0, 32, 320, 32 + 16 * VisibleRows + 16};
  look.Box(list);
  look.Box({0, list.Bottom, 320, 240});
  // Switches every 20 frames: 0 for frames 0 to 19, 1 for frames 20 to 39.
  const int blink = (frame / 20) % 2;
  if (Mode_ == smFolder) {
    look.Text(8, 10, "Runtime package folder");
    for (int row = 0; row < VisibleRows; ++row) {
      const int index = FolderTop_ + row;
      // The last page may have fewer entries than rows.
      if (index >= 3 + static_cast<int>(SubFolders_.size())) break;
      const int y = list.Top + 8 + 16 * row;
      if (index == FolderCursor_) look.Cursor({8, y, 312, y + 16}, blink);
      const std::string text = index == 0   ? "[Use this folder]"
                               : index == 1 ? "[No runtime package]"
                               : index == 2
                                   ? ".."
                                   : TPlayerLook::Utf8Text(SubFolders_[static_cast<size_t>(index - 3)]) + "/";
      look.TextFitted(16, y + 2, text, 288, index < 3 ? ptcHint : ptcNormal);
    }
    look.TextFitted(8, list.Bottom + 10, TPlayerLook::Utf8Text(Folder_), 304, ptcHint);
    return;
  }
  look.Text(8, 10, "Settings");
  look.Text(320 - 8 - TPlayerLook::TextWidth("Esc: back"), 10, "Esc: back", ptcHint);
  for (int row = 0; row < VisibleRows; ++row) {
    const int entry = TopRow_ + row;
    if (entry >= seEntryCount) break;
    const int y = list.Top + 8 + 16 * row;
    if (entry == Cursor_) look.Cursor({8, y, 312, y + 16}, blink);
    // The last two branches index the label tables, so entries that are neither key nor button
    // must be named before them.
    const char* label = entry == seWindowScale      ? "Window scale"
                        : entry == seFullScreen     ? "Full screen"
                        : entry == seScaling        ? "Scaling"
                        : entry == seMusicVolume    ? "Music volume"
                        : entry == seSoundVolume    ? "Sound volume"
                        : entry == seFastForward    ? "Fast-forward"
                        : entry == seRuntimePackage ? "Runtime package"
                        : entry == seCodePage       ? "Game code page"
                        : entry < seFirstButton     ? kKeyLabels[entry - seFirstKey]
                                                    : kButtonLabels[entry - seFirstButton];
    look.Text(16, y + 2, label);
    const bool waiting = (Mode_ == smKey || Mode_ == smButton) && entry == Cursor_;
    const std::string value = waiting ? "..." : ValueText(entry);
    // Values are right-aligned to x = 304 and at most 196 wide, so a long path starts at 108 and
    // is fitted into that width rather than running over its label.
    const int width = std::min(TPlayerLook::TextWidth(value), 196);
    look.TextFitted(304 - width, y + 2, value, 196, ptcHint);
  }
  // The arrows show that the list goes on above or below the visible rows.
  if (TopRow_ > 0) look.UpArrow(152, list.Top);
  if (TopRow_ + VisibleRows < seEntryCount) look.DownArrow(152, list.Bottom - 8);
  if (!Message_.empty())
    look.TextFitted(8, list.Bottom + 10, TPlayerLook::Utf8Text(Message_), 304,
                    WriteFailed_ ? ptcWarning : ptcNormal);
  else
    look.TextFitted(8, list.Bottom + 10, "Left/Right: change  Enter: choose  Esc: back", 304, ptcHint);
}
