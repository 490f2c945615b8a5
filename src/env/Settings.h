// Configuration files: the game's ini files and the per-user settings file.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The values of one ini file, looked up by section and key without regard to letter case
// (as ini files are read where games are made).
class TIniFile {
public:
  // Reads the file; a missing or unreadable file, or anything but a regular file of at most
  // IniFileLimit bytes, gives an empty ini (every lookup its default).
  static TIniFile Load(const std::string& path);
  static TIniFile Parse(const std::string& text);
  std::optional<std::string> ReadString(const std::string& section, const std::string& key) const;
  std::string ReadString(const std::string& section, const std::string& key,
                         const std::string& fallback) const;
  // An integer value; a missing or non-numeric value gives the fallback.
  long ReadInteger(const std::string& section, const std::string& key, long fallback) const;
  // True when the value is a non-zero integer; a missing or non-numeric value gives the fallback.
  bool ReadBool(const std::string& section, const std::string& key, bool fallback) const;

private:
  std::map<std::string, std::string> Values_; // "section\nkey" in lower case
};

// The per-user settings file ($XDG_CONFIG_HOME/zanplayer/settings.ini). In section [zanplayer] or
// outside any section:
//   RuntimePackagePath  the runtime package folder
//   GamesPath           the folders the game browser lists the games of, separated by ':' (default
//                       ~/Games and $XDG_DATA_HOME/zanplayer/games)
//   SoundFont           a General MIDI SoundFont to use instead of the default one
//   GothicFont, MinchoFont, AsciiFont, KatakanaFont   12-pixel font files for the text
//   WindowScale         the window's starting size, 1 to 4 times the picture (default 2)
//   FullScreen          1: start full screen unless the command line asks for a window (default);
//                       0: start in a window
//   Scaling             "integer" (whole multiples, sharp pixels; default) or "smooth"
//   Renderer            "auto" (default), "software" (the picture scaled on the CPU into the
//                       window) or "accelerated" (the graphics renderer)
//   MusicVolume, SoundVolume   0 to 100 percent (default 100)
//   FastForwardFactor   game frames per shown frame while the fast-forward key is held, 2 to 16
//                       (default 4)
// In section [keys], the keyboard keys of a button, separated by commas (up, down, left, right,
// decide, cancel, shift, ctrl, fastforward, screenshot); in section [controller], the controller
// buttons of decide, cancel, shift, ctrl and fastforward. In section [encoding], a game folder's
// name (its last path component) and the code page that game's text is read in ("Game=1251"). A key the file
// does not know, or a value out of range, gives one warning naming the file and the line, and the default is
// used.
struct TUserSettings {
  std::string RuntimePackagePath;
  std::string GamesPath; // empty: the default folders
  std::string SoundFont;
  std::string GothicFont, MinchoFont, AsciiFont, KatakanaFont;
  int WindowScale = 2;
  bool FullScreen = true;
  bool SmoothScaling = false;
  // "auto", "software" or "accelerated", in lower case.
  std::string Renderer = "auto";
  int MusicVolume = 100, SoundVolume = 100;
  int FastForwardFactor = 4;
  // The bindings the file gives, by button name ("decide"); a button it leaves out keeps its
  // default keys. Keys are key numbers (KeyByName), controller buttons their numbers.
  std::map<std::string, std::vector<int>> Keys;
  std::map<std::string, std::vector<int>> ControllerButtons;
  // Code pages by game folder name, in lower case.
  std::map<std::string, int> GameEncodings;
  // One line per problem: "FILE:LINE: what is wrong; the default is used".
  std::vector<std::string> Warnings;

  // Reads the file. A file that cannot be read (a folder, a FIFO, one over IniFileLimit) gives the
  // defaults and a warning saying why; so does a missing one when `named` (the user asked for it),
  // else a missing file gives the defaults without a word.
  static TUserSettings Load(const std::string& path, bool named = false);
  static TUserSettings Parse(const std::string& text, const std::string& fileName);
};

// The buttons the [keys] and [controller] sections bind, in the order the input numbers them.
extern const char* const kKeyBindingNames[10];
extern const char* const kControllerBindingNames[5];

// $XDG_CONFIG_HOME/zanplayer/settings.ini, or ~/.config/zanplayer/settings.ini.
std::string DefaultSettingsPath();

// The key of a game folder's name in GameEncodings: the settings file's keys are read without
// regard to the case of ASCII letters.
std::string GameEncodingKey(std::string_view folderName);

// Whether a text can stand as a key of the settings file and be read back the same (a game folder's
// name in [encoding]): not empty, no line break, none of = ; # [ ], no space at either end.
bool IsSettingsKey(std::string_view text);

// One entry the settings screen changes: its section ("zanplayer", "keys", "controller" or "encoding"), its
// key as the file spells it ("WindowScale", "decide") and the new value's text.
struct TSettingChange {
  std::string Section, Key, Value;
};

// The changes that turn the settings `before` into `after`: one per entry whose value differs, in
// the order the settings screen lists them. Fonts and the SoundFont are not changed there.
std::vector<TSettingChange> SettingChanges(const TUserSettings& before, const TUserSettings& after);

// The settings file's text with the changes made. A key the text sets already (in its section; the
// main keys also outside any section) gets the new value on that line, the first one when it is set
// twice; any other key goes at the end of its section, which is added at the end of the text when
// missing. Comments, blank lines, unknown keys and everything else stay as they were, line endings
// included. Raises EZanError for a value a line cannot hold (a line break, or a ';' or '#' after a
// space, which would start a comment).
std::string ApplySettingChanges(const std::string& text, const std::vector<TSettingChange>& changes);

// Makes the changes in the settings file at `path`: a missing file (and its folder) is created; one
// that is there but cannot be read (a folder, a FIFO, one over IniFileLimit) is left alone. The new
// text replaces the file in one step, so a failure leaves the old file whole; a link at `path` is
// followed to the file it names, which is then replaced. Raises EZanError naming the file and why.
void WriteSettingChanges(const std::string& path, const std::vector<TSettingChange>& changes);

// The text of a binding as the settings file writes it ("Space, Return, Z"; "A, 5").
std::string KeyListText(const std::vector<int>& keys);
std::string ControllerListText(const std::vector<int>& buttons);
