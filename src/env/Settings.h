// Configuration files: the game's ini files and the per-user settings file.
#pragma once

#include <map>
#include <optional>
#include <string>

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

// The per-user settings file ($XDG_CONFIG_HOME/zanplayer/settings.ini), all keys in section [zanplayer]
// or outside any section:
//   RuntimePackagePath  the runtime package folder
//   SoundFont           a General MIDI SoundFont to use instead of the default one
//   GothicFont, MinchoFont, AsciiFont, KatakanaFont   12-pixel font files for the text
struct TUserSettings {
  std::string RuntimePackagePath;
  std::string SoundFont;
  std::string GothicFont, MinchoFont, AsciiFont, KatakanaFont;
  // Reads the file; a missing file gives empty settings.
  static TUserSettings Load(const std::string& path);
};

// $XDG_CONFIG_HOME/zanplayer/settings.ini, or ~/.config/zanplayer/settings.ini.
std::string DefaultSettingsPath();
