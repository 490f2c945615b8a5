// Ini files through inih, with letter-case-blind lookup.
#include "env/Settings.h"

#include "base/Errors.h"
#include "base/FileSystem.h"

#include <cerrno>
#include <cstdlib>
#include <ini.h>
#include <vector>

namespace {
std::string Lower(std::string text) {
  for (char& c : text)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
  return text;
}

std::string Key(const std::string& section, const std::string& key) {
  return Lower(section) + "\n" + Lower(key);
}

int Store(void* user, const char* section, const char* name, const char* value) {
  auto* values = static_cast<std::map<std::string, std::string>*>(user);
  // The first occurrence of a key wins, as with the classic ini readers.
  values->emplace(Key(section, name), value);
  return 1;
}
} // namespace

TIniFile TIniFile::Load(const std::string& path) {
  // Read through the one bounded reader of regular files: a FIFO, a device or a huge file under an
  // ini file's name reads as no file, never as a wait or an endless read.
  std::vector<uint8_t> bytes;
  try {
    bytes = ReadWholeFile(path, IniFileLimit);
  } catch (const EZanError&) {
    return TIniFile();
  }
  return Parse(std::string(bytes.begin(), bytes.end()));
}

TIniFile TIniFile::Parse(const std::string& text) {
  TIniFile ini;
  ini_parse_string(text.c_str(), Store, &ini.Values_);
  return ini;
}

std::optional<std::string> TIniFile::ReadString(const std::string& section, const std::string& key) const {
  auto it = Values_.find(Key(section, key));
  if (it == Values_.end()) return std::nullopt;
  return it->second;
}

std::string TIniFile::ReadString(const std::string& section, const std::string& key,
                                 const std::string& fallback) const {
  return ReadString(section, key).value_or(fallback);
}

long TIniFile::ReadInteger(const std::string& section, const std::string& key, long fallback) const {
  auto value = ReadString(section, key);
  if (!value || value->empty()) return fallback;
  char* end = nullptr;
  errno = 0;
  long result = std::strtol(value->c_str(), &end, 0);
  if (errno != 0 || *end != '\0') return fallback;
  return result;
}

bool TIniFile::ReadBool(const std::string& section, const std::string& key, bool fallback) const {
  return ReadInteger(section, key, fallback ? 1 : 0) != 0;
}

TUserSettings TUserSettings::Load(const std::string& path) {
  TIniFile ini = TIniFile::Load(path);
  auto read = [&](const char* key) {
    auto value = ini.ReadString("zanplayer", key);
    return value ? *value : ini.ReadString("", key, "");
  };
  TUserSettings settings;
  settings.RuntimePackagePath = read("RuntimePackagePath");
  settings.SoundFont = read("SoundFont");
  settings.GothicFont = read("GothicFont");
  settings.MinchoFont = read("MinchoFont");
  settings.AsciiFont = read("AsciiFont");
  settings.KatakanaFont = read("KatakanaFont");
  return settings;
}

std::string DefaultSettingsPath() {
  const char* xdg = std::getenv("XDG_CONFIG_HOME");
  std::string base;
  if (xdg && *xdg) {
    base = xdg;
  } else {
    const char* home = std::getenv("HOME");
    base = std::string(home && *home ? home : ".") + "/.config";
  }
  return base + "/zanplayer/settings.ini";
}
