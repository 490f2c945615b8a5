// Ini files through inih, with letter-case-blind lookup.
#include "env/Settings.h"

#include "base/CodePage.h"
#include "base/Errors.h"
#include "base/FileSystem.h"
#include "env/KeyNames.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <optional>

#include <cerrno>
#include <cstdlib>
#include <ini.h>
#include <vector>

namespace {
// Only the bytes A to Z change ('K', 75, becomes 'k', 107). Bytes above 127 pass through
// untouched, whatever the locale.
std::string Lower(std::string text) {
  for (char& c : text)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
  return text;
}

// A line break joins the two parts because neither can hold one when read from an ini line, so two
// different pairs cannot meet in one map key. "Keys" and "Up" give "keys\nup".
std::string Key(const std::string& section, const std::string& key) {
  return Lower(section) + "\n" + Lower(key);
}

// Called by inih for each entry; `user` is the map that Parse passes in. The strings are copied
// into the map, since inih's pointers are good only during the call.
int Store(void* user, const char* section, const char* name, const char* value) {
  auto* values = static_cast<std::map<std::string, std::string>*>(user);
  // The first occurrence of a key wins, as with the classic ini readers.
  values->emplace(Key(section, name), value);
  // inih takes zero as a failure on that line, so a repeated key also reports success.
  return 1;
}
} // namespace

// A file that cannot be read gives an empty object, so each later read returns its fallback. The
// caller cannot tell such a file from an empty one.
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
  // The result of inih is not looked at: a malformed line does not make the load fail. The text is
  // handed over as a C string, so it ends at the first zero byte.
  ini_parse_string(text.c_str(), Store, &ini.Values_);
  return ini;
}

// Tells an absent key (nullopt) from a key with nothing after its separator (an empty string).
std::optional<std::string> TIniFile::ReadString(const std::string& section, const std::string& key) const {
  auto it = Values_.find(Key(section, key));
  if (it == Values_.end()) return std::nullopt;
  return it->second;
}

// The fallback stands in for an absent key only; a key that is present but empty gives the empty
// string.
std::string TIniFile::ReadString(const std::string& section, const std::string& key,
                                 const std::string& fallback) const {
  return ReadString(section, key).value_or(fallback);
}

// An absent, empty, malformed or overflowing value gives the fallback. Base 0 lets the prefix
// choose the base: "0x10" reads as 16 and "010" as 8, unlike WholeNumber below.
long TIniFile::ReadInteger(const std::string& section, const std::string& key, long fallback) const {
  auto value = ReadString(section, key);
  if (!value || value->empty()) return fallback;
  char* end = nullptr;
  // strtol sets errno on overflow but does not clear it on success, so an old error would
  // otherwise turn a good number into the fallback.
  errno = 0;
  long result = std::strtol(value->c_str(), &end, 0);
  // The whole text must be used up: "12px" stops at 'p' and gives the fallback. Text without
  // digits leaves `end` at its start, which is not the terminator because empty values have
  // already returned.
  if (errno != 0 || *end != '\0') return fallback;
  return result;
}

// Numbers only: "2" is true and "0" is false, while words such as "yes" are not numbers and give
// the fallback.
bool TIniFile::ReadBool(const std::string& section, const std::string& key, bool fallback) const {
  return ReadInteger(section, key, fallback ? 1 : 0) != 0;
}

// Written in lower case because Parse compares them with keys that Collect has already folded.
// Their order is also the order in which SettingChanges lists changed bindings.
const char* const kKeyBindingNames[10] = {"down",   "left",  "right", "up",          "decide",
                                          "cancel", "shift", "ctrl",  "fastforward", "screenshot"};
const char* const kControllerBindingNames[5] = {"decide", "cancel", "shift", "ctrl", "fastforward"};

namespace {

// What the reader hands inih: the text and the number of the line last read, so that every entry
// is known by its line.
struct TLineReader {
  // A view, not a copy: the text must outlive the reader. Parse meets this by running inih to its
  // end while it still holds the text.
  std::string_view Text;
  size_t Position = 0;
  // Counts from 1 once the first line is read, because ReadLine raises it before inih handles that
  // line.
  int Line = 0;
};

// Stands in for fgets: it fills the buffer with one line including its line feed, ends it with a
// zero byte, and returns null at the end of the text. A buffer under two bytes has no room for a
// character and the terminator.
char* ReadLine(char* buffer, int size, void* stream) {
  auto* reader = static_cast<TLineReader*>(stream);
  if (reader->Position >= reader->Text.size() || size < 2) return nullptr;
  const size_t end = reader->Text.find('\n', reader->Position);
  // One past the line feed, or the end of the text for a last line without one. In "a=1\nb=2" the
  // first call has stop 4 and copies 4 bytes, the second has stop 7 and copies 3.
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

// Holds the same reader that inih pulls lines from, which is how Collect learns the line number of
// an entry. Entries stay in file order.
struct TParseState {
  TLineReader* Reader;
  std::vector<TEntry> Entries;
};

// Keeps repeated and unknown entries too, so that Parse can warn about them. Names are folded here
// once; the value keeps its letter case for paths and messages.
int Collect(void* user, const char* section, const char* name, const char* value) {
  auto* state = static_cast<TParseState*>(user);
  state->Entries.push_back({Lower(section), Lower(name), value, state->Reader->Line});
  return 1;
}

// Splits at commas and strips blanks around each item: "Up, W" gives "Up" and "W". The last flush
// runs even without a comma, so an empty value gives one empty item, not an empty list.
std::vector<std::string> SplitList(const std::string& value) {
  std::vector<std::string> items;
  std::string item;
  auto flush = [&] {
    const size_t first = item.find_first_not_of(" \t");
    const size_t last = item.find_last_not_of(" \t");
    // An item of blanks only has no first position, and substr from npos would throw, hence the
    // separate case.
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

// Always decimal, so "010" is 10 and "0x10" is refused at the 'x'. Failure is reported as nullopt
// rather than a fallback, so that the caller can word a warning.
std::optional<long> WholeNumber(const std::string& text) {
  if (text.empty()) return std::nullopt;
  char* end = nullptr;
  errno = 0;
  const long value = std::strtol(text.c_str(), &end, 10);
  if (errno != 0 || *end != '\0') return std::nullopt;
  return value;
}

} // namespace

// `named` decides only whether a file that does not exist is worth a warning; other problems are
// warned about either way. A failed read gives the defaults and does not throw.
TUserSettings TUserSettings::Load(const std::string& path, bool named) {
  std::vector<uint8_t> bytes;
  try {
    bytes = ReadWholeFile(path, IniFileLimit);
  } catch (const EZanError&) {
    TUserSettings defaults;
    std::string problem = RegularFileProblem(path, IniFileLimit);
    // The read has failed even if the later check finds nothing wrong, for instance when the file
    // changed in between, so the warning still needs a reason.
    if (problem.empty()) problem = "it cannot be read";
    // Compares with the exact wording of RegularFileProblem, as WriteSettingChanges does. If that
    // wording changes, both tests must follow.
    if (named || problem != "it does not exist")
      defaults.Warnings.push_back("the settings file " + path + " is not read (" + problem +
                                  "); the defaults are used");
    return defaults;
  }
  return Parse(std::string(bytes.begin(), bytes.end()), path);
}

// Starts from the defaults and lets each valid entry overwrite one setting. A bad entry adds a
// warning and leaves its setting alone, so one mistake does not cost the rest of the file.
TUserSettings TUserSettings::Parse(const std::string& text, const std::string& fileName) {
  TUserSettings settings;
  TLineReader reader{text};
  TParseState state{&reader, {}};
  // The reader goes in as the stream and, through the state, to Collect as well; both must be the
  // same object or the line numbers in the warnings would be wrong.
  ini_parse_stream(ReadLine, &reader, Collect, &state);

  auto warn = [&](const TEntry& entry, const std::string& what) {
    settings.Warnings.push_back(fileName + ":" + std::to_string(entry.Line) + ": " + what +
                                "; the default is used");
  };
  // Each key is taken once: a later line with the same key is a mistake worth saying.
  std::map<std::string, int> seen;
  for (const TEntry& entry : state.Entries) {
    const std::string where = entry.Section + "\n" + entry.Key;
    // emplace leaves an existing element alone, so `seen` keeps the number of the first line for
    // the message. The key is recorded before its value is checked: a good repeat does not replace
    // a bad first line.
    if (!seen.emplace(where, entry.Line).second) {
      settings.Warnings.push_back(fileName + ":" + std::to_string(entry.Line) + ": '" + entry.Key +
                                  "' is set again (line " + std::to_string(seen[where]) +
                                  " holds it); this line is ignored");
      continue;
    }
    // Keys above the first header have an empty section and count as the main section.
    if (entry.Section.empty() || entry.Section == "zanplayer") {
      // The range is tested on the long before the cast, so a huge number cannot wrap into range.
      // A refused value leaves the target as it was.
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
      } else if (key == "gamespath") {
        settings.GamesPath = entry.Value;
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
        // The setting is a bool but the helper writes an int. The copy starts from the current
        // value, so a refused entry such as "2" puts the same value back.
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
        // The folded word is what gets stored, so "Auto" and "auto" end up as the same setting.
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
      // Both sections share this code; the flag picks the table of names, the name lookup and the
      // map that is filled.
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
        // Two names that give the same code bind it once, at the place where it came first.
        if (std::find(bound.begin(), bound.end(), *code) == bound.end()) bound.push_back(*code);
      }
      // An unknown name rejects the whole entry, even if the names before it were good. An empty
      // value is stored rather than refused, so a button can be left without any key.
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
      // Comes once for each entry, so an unknown section with three keys gives three warnings and
      // an empty one gives none.
      warn(entry, "unknown section '" + entry.Section + "'");
    }
  }
  return settings;
}

// An empty variable counts as unset. Without XDG_CONFIG_HOME and HOME the path is relative,
// "./.config/zanplayer/settings.ini", and so depends on the current folder.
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

// Writes the comma list that SplitList takes apart again. Codes without a name are left out, and
// testing the text rather than the position avoids a leading comma when the first code is skipped.
std::string KeyListText(const std::vector<int>& keys) {
  std::string text;
  for (int key : keys) {
    const std::string name = KeyName(key);
    if (name.empty()) continue;
    if (!text.empty()) text += ", ";
    text += name;
  }
  return text;
}

std::string ControllerListText(const std::vector<int>& buttons) {
  std::string text;
  for (int button : buttons) {
    const std::string name = ControllerButtonName(button);
    if (name.empty()) continue;
    if (!text.empty()) text += ", ";
    text += name;
  }
  return text;
}

// Compares two states and gives only the differences, as text that Parse reads back, ready for
// ApplySettingChanges. A setting that is not compared here never reaches the file this way, which
// is so for Renderer and the fonts.
std::vector<TSettingChange> SettingChanges(const TUserSettings& before, const TUserSettings& after) {
  std::vector<TSettingChange> changes;
  // The key's spelling matters only when a new line is added; an existing line is matched without
  // regard to letter case and keeps its own.
  auto main = [&](bool differs, const char* key, const std::string& value) {
    if (differs) changes.push_back({"zanplayer", key, value});
  };
  main(before.WindowScale != after.WindowScale, "WindowScale", std::to_string(after.WindowScale));
  main(before.FullScreen != after.FullScreen, "FullScreen", after.FullScreen ? "1" : "0");
  main(before.SmoothScaling != after.SmoothScaling, "Scaling", after.SmoothScaling ? "smooth" : "integer");
  main(before.MusicVolume != after.MusicVolume, "MusicVolume", std::to_string(after.MusicVolume));
  main(before.SoundVolume != after.SoundVolume, "SoundVolume", std::to_string(after.SoundVolume));
  main(before.FastForwardFactor != after.FastForwardFactor, "FastForwardFactor",
       std::to_string(after.FastForwardFactor));
  main(before.RuntimePackagePath != after.RuntimePackagePath, "RuntimePackagePath", after.RuntimePackagePath);
  main(before.GamesPath != after.GamesPath, "GamesPath", after.GamesPath);
  // Bindings in the order the input numbers them; one the file leaves out differs from any given.
  auto bindings = [&](const char* section, const auto& names,
                      const std::map<std::string, std::vector<int>>& old,
                      const std::map<std::string, std::vector<int>>& now, auto text) {
    for (const char* name : names) {
      auto after = now.find(name);
      // A binding missing from the new state gives no change, so its line in the file stays. To
      // clear a binding, the new state must hold an empty list for it.
      if (after == now.end()) continue;
      auto was = old.find(name);
      if (was == old.end() || was->second != after->second)
        changes.push_back({section, name, text(after->second)});
    }
  };
  bindings("keys", kKeyBindingNames, before.Keys, after.Keys, KeyListText);
  bindings("controller", kControllerBindingNames, before.ControllerButtons, after.ControllerButtons,
           ControllerListText);
  // A game's code page, by the game folder's name.
  for (const auto& [folder, number] : after.GameEncodings) {
    const auto was = before.GameEncodings.find(folder);
    // A folder name that cannot stand as an ini key is passed over without a message, since its
    // line would be read back as something else.
    if (IsSettingsKey(folder) && (was == before.GameEncodings.end() || was->second != number))
      changes.push_back({"encoding", folder, std::to_string(number)});
  }
  return changes;
}

// Folds the folder name just as Collect folds keys, so that a lookup in GameEncodings matches.
std::string GameEncodingKey(std::string_view folderName) { return Lower(std::string(folderName)); }

// Blanks at the ends would be lost when the key is read back, and the listed characters would
// break up the line. "My Game" passes; "Game #2" and " Game" do not.
bool IsSettingsKey(std::string_view text) {
  if (text.empty() || text.front() == ' ' || text.back() == ' ' || text.front() == '\t' ||
      text.back() == '\t')
    return false;
  return text.find_first_of("=;#[]\r\n") == std::string_view::npos;
}

namespace {

std::string Trimmed(std::string_view text) {
  const size_t first = text.find_first_not_of(" \t");
  if (first == std::string_view::npos) return std::string();
  const size_t last = text.find_last_not_of(" \t");
  return std::string(text.substr(first, last - first + 1));
}

// One line of the text, without its ending, and the ending itself ("\n", "\r\n" or none).
struct TTextLine {
  // Joining both parts of each line gives the text back byte for byte, which is what leaves
  // untouched lines unchanged.
  std::string Body, Ending;
};

// "a\r\nb" gives "a" with "\r\n" and "b" with no ending. Empty text gives no lines, and a line
// feed at the end does not add an empty last line.
std::vector<TTextLine> SplitLines(const std::string& text) {
  std::vector<TTextLine> lines;
  size_t start = 0;
  while (start < text.size()) {
    const size_t end = text.find('\n', start);
    TTextLine line;
    if (end == std::string::npos) {
      line.Body = text.substr(start);
      start = text.size();
    } else {
      line.Body = text.substr(start, end - start);
      line.Ending = "\n";
      start = end + 1;
    }
    if (!line.Body.empty() && line.Body.back() == '\r') {
      line.Body.pop_back();
      line.Ending.insert(0, "\r");
    }
    lines.push_back(std::move(line));
  }
  return lines;
}

// The section a header line opens ("[Keys]" gives "keys"), or nothing for another line.
std::optional<std::string> SectionOf(const std::string& body) {
  const std::string trimmed = Trimmed(body);
  if (trimmed.empty() || trimmed[0] != '[') return std::nullopt;
  // A header without its closing bracket takes the rest of the line as its name. In "[Keys]" the
  // bracket is at 5, so 4 characters are taken from position 1.
  const size_t close = trimmed.find(']');
  return Lower(Trimmed(
      std::string_view(trimmed).substr(1, close == std::string::npos ? std::string::npos : close - 1)));
}

// The key a line sets (lower case) and where its separator stands; nothing for comments, blank lines
// and headers.
std::optional<std::pair<std::string, size_t>> KeyOf(const std::string& body) {
  const std::string trimmed = Trimmed(body);
  if (trimmed.empty() || trimmed[0] == ';' || trimmed[0] == '#' || trimmed[0] == '[') return std::nullopt;
  // Searched in the untrimmed line, because the caller cuts that same line at this position: "  Up
  // = W" gives "up" and 5.
  const size_t separator = body.find_first_of("=:");
  if (separator == std::string::npos) return std::nullopt;
  return std::pair{Lower(Trimmed(std::string_view(body).substr(0, separator))), separator};
}

// Follows the rule of Parse that lines above the first header belong to the main section.
bool SameSection(const std::string& lineSection, const std::string& wanted) {
  if (wanted == "zanplayer") return lineSection.empty() || lineSection == "zanplayer";
  return lineSection == wanted;
}

// Refuses values that would not come back whole: a line break would start a new line, blanks at
// the ends would be trimmed, and a comment sign after a blank would cut the value. "A;B" passes,
// "A ;B" throws.
void CheckStorable(const TSettingChange& change) {
  const std::string& value = change.Value;
  bool storable = value.find_first_of("\r\n") == std::string::npos && Trimmed(value) == value;
  for (size_t i = 1; storable && i < value.size(); ++i)
    if ((value[i] == ';' || value[i] == '#') && (value[i - 1] == ' ' || value[i - 1] == '\t'))
      storable = false;
  if (!storable)
    throw EZanError(change.Key + " cannot be stored in the settings file: its value '" + value +
                    "' holds a line break, a comment sign after a space, or spaces at an end");
}

} // namespace

// Edits the text line by line, so comments, order and unknown keys survive. Each change replaces
// the first line with its key, else goes to the end of its section, else opens a new section. One
// unstorable value throws before any line is edited.
std::string ApplySettingChanges(const std::string& text, const std::vector<TSettingChange>& changes) {
  for (const TSettingChange& change : changes) CheckStorable(change);
  std::vector<TTextLine> lines = SplitLines(text);
  // New lines take the ending the text uses.
  std::string ending = "\n";
  for (const TTextLine& line : lines)
    if (!line.Ending.empty()) {
      ending = line.Ending;
      break;
    }
  for (const TSettingChange& change : changes) {
    const std::string wanted = Lower(change.Section);
    const std::string key = Lower(change.Key);
    // Empty until the first header, which SameSection accepts for the main section.
    std::string section;
    bool replaced = false;
    // The last line of the wanted section that is not blank (insertion goes after it), or none.
    std::optional<size_t> sectionEnd;
    // Stops at the first match because the readers let the first occurrence of a key win; changing
    // a later one would have no effect.
    for (size_t i = 0; i < lines.size() && !replaced; ++i) {
      if (auto header = SectionOf(lines[i].Body)) {
        section = *header;
        // Marking the header itself gives a section without keys a place to insert. If the section
        // occurs twice, the later one receives the new line.
        if (section == wanted) sectionEnd = i;
        continue;
      }
      if (!SameSection(section, wanted)) continue;
      // Stricter than the test above: a line before any header can be replaced but does not mark a
      // place to insert, so a new main key then gets a [zanplayer] header of its own.
      if (section == wanted && !Trimmed(lines[i].Body).empty()) sectionEnd = i;
      auto found = KeyOf(lines[i].Body);
      if (!found || found->first != key) continue;
      // The key's own spelling and the separator stay; a comment after the value is kept.
      std::string rest = lines[i].Body.substr(found->second + 1);
      std::string comment;
      for (size_t c = 1; c < rest.size(); ++c)
        if ((rest[c] == ';' || rest[c] == '#') && (rest[c - 1] == ' ' || rest[c - 1] == '\t')) {
          // The blanks before the comment shrink to one: setting "MusicVolume=50   ; quiet" to 70
          // gives "MusicVolume=70 ; quiet".
          comment = " " + rest.substr(c);
          break;
        }
      // Keeps the line's own style: "A=1" becomes "A=2" and "A = 1" becomes "A = 2". With an empty
      // value the blank is dropped.
      const bool spaced = !rest.empty() && (rest[0] == ' ' || rest[0] == '\t');
      lines[i].Body = lines[i].Body.substr(0, found->second + 1) +
                      (spaced && !change.Value.empty() ? " " : "") + change.Value + comment;
      replaced = true;
    }
    if (replaced) continue;
    TTextLine added{change.Key + (change.Value.empty() ? " =" : " = " + change.Value), ending};
    // The new line goes above the blank lines that part this section from the next. The position
    // is found afresh for each change, so earlier insertions cannot make it stale.
    if (sectionEnd) {
      // The line before it may have had no ending (the file's last line).
      if (lines[*sectionEnd].Ending.empty()) lines[*sectionEnd].Ending = ending;
      lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(*sectionEnd + 1), added);
      continue;
    }
    // Without an ending on the old last line, the new header would be joined to it.
    if (!lines.empty() && lines.back().Ending.empty()) lines.back().Ending = ending;
    if (!lines.empty() && !Trimmed(lines.back().Body).empty()) lines.push_back({"", ending});
    // The next change scans the lines again and finds this header, so several new keys of one
    // section share it.
    lines.push_back({"[" + change.Section + "]", ending});
    lines.push_back(added);
  }
  std::string result;
  for (const TTextLine& line : lines) result += line.Body + line.Ending;
  return result;
}

// Reads the file anew and applies only the given changes, so lines edited elsewhere since the
// settings were loaded are kept. Throws EZanError when the file cannot be read or written.
void WriteSettingChanges(const std::string& path, const std::vector<TSettingChange>& changes) {
  namespace fs = std::filesystem;
  std::error_code ec;
  fs::path target = path;
  // A settings file kept elsewhere behind a link (a dotfiles folder) is written where it lies.
  if (fs::is_symlink(fs::symlink_status(target, ec))) {
    const fs::path resolved = fs::weakly_canonical(target, ec);
    // If the link cannot be resolved, the path stays as given.
    if (!ec) target = resolved;
  }
  std::string text;
  const std::string problem = RegularFileProblem(target, IniFileLimit);
  if (problem.empty()) {
    const std::vector<uint8_t> bytes = ReadWholeFile(target, IniFileLimit);
    // A file that does not exist skips this and starts from empty text. One with any other problem
    // is refused below rather than overwritten.
    text.assign(bytes.begin(), bytes.end());
  } else if (problem != "it does not exist") {
    throw EZanError("the settings file " + path + " is not written (" + problem + ")");
  }
  const std::string updated = ApplySettingChanges(text, changes);
  // The same limit holds for loading, so a larger file would be refused at the next start.
  if (updated.size() > IniFileLimit)
    throw EZanError("the settings file " + path + " is not written (it would be larger than 1 MB)");
  // A bare file name has no parent folder to create. The error code is not looked at here; a
  // folder that is still missing shows in the write below.
  if (target.has_parent_path()) fs::create_directories(target.parent_path(), ec);
  try {
    WriteFileReplacing(target, std::vector<uint8_t>(updated.begin(), updated.end()));
  } catch (const EZanError& error) {
    // Names the path the caller gave, not the resolved target of a link.
    throw EZanError("the settings file " + path + " is not written (" + error.what() + ")");
  }
}
