// The settings screen the player draws over the browser or a game (F1): the window, the sound, the
// fast-forward factor, the key and controller bindings, the runtime package folder and the game's
// code page, written into
// the user's settings file when it is left.
#pragma once

#include "env/Settings.h"

#include <bitset>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class TInputSource;
class TMultiInput;
class TPlayerLook;

class TSettingsScreen {
public:
  // `settings` as the file gave them; `path` the file to write (empty: changes last for the run only).
  TSettingsScreen(TUserSettings settings, std::string path);

  // One frame. The buttons move the cursor and change values; the player's own keys (the arrows,
  // Return and Escape) do so too whatever is bound, so a binding can never lock the user out.
  // While a binding waits for its key, the next key (or controller button) pressed is taken.
  void Update(TMultiInput& input);
  void Draw(TPlayerLook& look, int frame) const;
  // Escape (or cancel) was pressed outside a sub-screen: the changes were written, or writing failed
  // and the next Escape leaves without them.
  bool Done() const { return Done_; }

  // The folder name of the game being played (empty in the browser) and the code page its text is
  // read in now: the code page entry chooses the game's own, kept in the settings by folder name.
  std::string GameFolderName;
  int GameCodePage = 932;

  // Called after every change, with the settings as they now stand.
  std::function<void(const TUserSettings&)> OnChange;

  const TUserSettings& Settings() const { return Settings_; }
  int Cursor() const { return Cursor_; }
  // The line at the bottom: a prompt, or what went wrong with writing the file.
  const std::string& Message() const { return Message_; }

  // The keys a binding has now: the file's, else the defaults.
  std::vector<int> KeysOf(int binding) const;
  std::vector<int> ButtonsOf(int binding) const;

  // The rows of the list; the key rows are kKeyBindingNames in order, the controller rows
  // kControllerBindingNames.
  enum TEntry : int {
    seWindowScale,
    seFullScreen,
    seScaling,
    seMusicVolume,
    seSoundVolume,
    seFastForward,
    seFirstKey,
    seFirstButton = seFirstKey + 10,
    seRuntimePackage = seFirstButton + 5,
    seCodePage,
    seEntryCount
  };
  static constexpr int VisibleRows = 10;

private:
  enum TMode { smList, smKey, smButton, smFolder };
  void Change(int step);
  void Activate();
  void Leave();
  void Changed();
  void UpdateCapture(const TInputSource& source);
  void UpdateFolder(bool up, bool down, bool decide, bool cancel);
  void OpenFolder(const std::string& folder);
  std::string ValueText(int entry) const;

  TUserSettings Original_, Settings_;
  std::string Path_;
  TMode Mode_ = smList;
  int Cursor_ = 0, TopRow_ = 0;
  bool Done_ = false, WriteFailed_ = false;
  std::string Message_;
  // Keys down in the previous frame, for the player's own keys and for the key a binding takes.
  std::bitset<256> WasDown_;
  uint32_t ButtonsWereDown_ = 0;
  bool CaptureArmed_ = false;
  // The folder chooser of the runtime package: the folder shown and its sub-folders.
  std::string Folder_;
  std::vector<std::string> SubFolders_;
  int FolderCursor_ = 0, FolderTop_ = 0;
};
