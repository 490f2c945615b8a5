// Ini files through inih, with letter-case-blind lookup.
#include "env/Settings.h"

#include "base/CodePage.h"
#include "base/Errors.h"
#include "base/FileSystem.h"
#include "env/KeyNames.h"

#include <algorithm>
#include <cstring>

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

const char* const kKeyBindingNames[10] = {"down",   "left",  "right", "up",          "decide",
                                          "cancel", "shift", "ctrl",  "fastforward", "screenshot"};
const char* const kControllerBindingNames[5] = {"decide", "cancel", "shift", "ctrl", "fastforward"};

namespace {

// What the reader hands inih: the text and the number of the line last read, so that every entry
// is known by its line.
struct TLineReader {
  std::string_view Text;
  size_t Position = 0;
  int Line = 0;
};

char* ReadLine(char* buffer, int size, void* stream) {
  auto* reader = static_cast<TLineReader*>(stream);
  if (reader->Position >= reader->Text.size() || size < 2) return nullptr;
  const size_t end = reader->Text.find('\n', reader->Position);
  const size_t stop = end == std::string_view::npos ? reader->Text.size() : end + 1;
  // A line longer than the buffer is cut; the rest of it is skipped, not read as another line.
  const size_t length = std::min(stop - reader->Position, static_cast<size_t>(size - 1));
  std::memcpy(buffer, reader->Text.data() + reader->Position, length);
  buffer[length] = '\0';
  reader->Position = stop;
  ++reader->Line;
  return buffer;
}

struct TEntry {
  std::string Section, Key, Value;
  int Line;
};

struct TParseState {
  TLineReader* Reader;
  std::vector<TEntry> Entries;
};

int Collect(void* user, const char* section, const char* name, const char* value) {
  auto* state = static_cast<TParseState*>(user);
  state->Entries.push_back({Lower(section), Lower(name), value, state->Reader->Line});
  return 1;
}

std::vector<std::string> SplitList(const std::string& value) {
  std::vector<std::string> items;
  std::string item;
  auto flush = [&] {
    const size_t first = item.find_first_not_of(" \t");
    const size_t last = item.find_last_not_of(" \t");
    items.push_back(first == std::string::npos ? std::string() : item.substr(first, last - first + 1));
    item.clear();
  };
  for (char c : value) {
    if (c == ',')
      flush();
    else
      item += c;
  }
  flush();
  return items;
}

std::optional<long> WholeNumber(const std::string& text) {
  if (text.empty()) return std::nullopt;
  char* end = nullptr;
  errno = 0;
  const long value = std::strtol(text.c_str(), &end, 10);
  if (errno != 0 || *end != '\0') return std::nullopt;
  return value;
}

} // namespace

TUserSettings TUserSettings::Load(const std::string& path, bool named) {
  std::vector<uint8_t> bytes;
  try {
    bytes = ReadWholeFile(path, IniFileLimit);
  } catch (const EZanError&) {
    TUserSettings defaults;
    std::string problem = RegularFileProblem(path, IniFileLimit);
    if (problem.empty()) problem = "it cannot be read";
    if (named || problem != "it does not exist")
      defaults.Warnings.push_back("the settings file " + path + " is not read (" + problem +
                                  "); the defaults are used");
    return defaults;
  }
  return Parse(std::string(bytes.begin(), bytes.end()), path);
}

TUserSettings TUserSettings::Parse(const std::string& text, const std::string& fileName) {
  TUserSettings settings;
  TLineReader reader{text};
  TParseState state{&reader, {}};
  ini_parse_stream(ReadLine, &reader, Collect, &state);

  auto warn = [&](const TEntry& entry, const std::string& what) {
    settings.Warnings.push_back(fileName + ":" + std::to_string(entry.Line) + ": " + what +
                                "; the default is used");
  };
  // Each key is taken once: a later line with the same key is a mistake worth saying.
  std::map<std::string, int> seen;
  for (const TEntry& entry : state.Entries) {
    const std::string where = entry.Section + "\n" + entry.Key;
    if (!seen.emplace(where, entry.Line).second) {
      settings.Warnings.push_back(fileName + ":" + std::to_string(entry.Line) + ": '" + entry.Key +
                                  "' is set again (line " + std::to_string(seen[where]) +
                                  " holds it); this line is ignored");
      continue;
    }
    if (entry.Section.empty() || entry.Section == "zanplayer") {
      auto number = [&](int low, int high, int& target, const char* name) {
        const auto value = WholeNumber(entry.Value);
        if (!value || *value < low || *value > high)
          warn(entry, std::string(name) + " must be a whole number from " + std::to_string(low) + " to " +
                          std::to_string(high) + ", not '" + entry.Value + "'");
        else
          target = static_cast<int>(*value);
      };
      const std::string& key = entry.Key;
      if (key == "runtimepackagepath") {
        settings.RuntimePackagePath = entry.Value;
      } else if (key == "soundfont") {
        settings.SoundFont = entry.Value;
      } else if (key == "gothicfont") {
        settings.GothicFont = entry.Value;
      } else if (key == "minchofont") {
        settings.MinchoFont = entry.Value;
      } else if (key == "asciifont") {
        settings.AsciiFont = entry.Value;
      } else if (key == "katakanafont") {
        settings.KatakanaFont = entry.Value;
      } else if (key == "windowscale") {
        number(1, 4, settings.WindowScale, "WindowScale");
      } else if (key == "fullscreen") {
        int value = settings.FullScreen ? 1 : 0;
        number(0, 1, value, "FullScreen");
        settings.FullScreen = value != 0;
      } else if (key == "scaling") {
        const std::string value = Lower(entry.Value);
        if (value == "integer" || value == "smooth")
          settings.SmoothScaling = value == "smooth";
        else
          warn(entry, "Scaling must be 'integer' or 'smooth', not '" + entry.Value + "'");
      } else if (key == "renderer") {
        const std::string value = Lower(entry.Value);
        if (value == "auto" || value == "software" || value == "accelerated")
          settings.Renderer = value;
        else
          warn(entry, "Renderer must be 'auto', 'software' or 'accelerated', not '" + entry.Value + "'");
      } else if (key == "musicvolume") {
        number(0, 100, settings.MusicVolume, "MusicVolume");
      } else if (key == "soundvolume") {
        number(0, 100, settings.SoundVolume, "SoundVolume");
      } else if (key == "fastforwardfactor") {
        number(2, 16, settings.FastForwardFactor, "FastForwardFactor");
      } else {
        warn(entry, "unknown key '" + entry.Key + "'");
      }
    } else if (entry.Section == "keys" || entry.Section == "controller") {
      const bool keys = entry.Section == "keys";
      const auto begin = keys ? std::begin(kKeyBindingNames) : std::begin(kControllerBindingNames);
      const auto end = keys ? std::end(kKeyBindingNames) : std::end(kControllerBindingNames);
      if (std::find(begin, end, entry.Key) == end) {
        warn(entry,
             "unknown " + std::string(keys ? "button" : "controller binding") + " '" + entry.Key + "'");
        continue;
      }
      std::vector<int> bound;
      std::string bad;
      for (const std::string& name : SplitList(entry.Value)) {
        const auto code = keys ? KeyByName(name) : ControllerButtonByName(name);
        if (!code) {
          bad = name;
          break;
        }
        if (std::find(bound.begin(), bound.end(), *code) == bound.end()) bound.push_back(*code);
      }
      if (!bad.empty() || (bound.empty() && !entry.Value.empty()))
        warn(entry, "unknown " + std::string(keys ? "key" : "controller button") + " '" + bad + "' for " +
                        entry.Key);
      else
        (keys ? settings.Keys : settings.ControllerButtons)[entry.Key] = bound;
    } else if (entry.Section == "encoding") {
      // A game folder's name and the code page its text is read in.
      if (const auto number = TCodePage::ParseName(entry.Value))
        settings.GameEncodings[entry.Key] = *number;
      else
        warn(entry, "unknown code page '" + entry.Value + "' for " + entry.Key);
    } else {
      warn(entry, "unknown section '" + entry.Section + "'");
    }
  }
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
