// The key and controller button names of the settings file.
#include "env/KeyNames.h"

#include <array>
#include <charconv>

namespace {

// Translates between names and numbers for keys and controller buttons, in both directions. Keys
// with regular numbering are computed from their text, the rest are looked up in one table that
// both directions scan from the top, and buttons take their number from their place in a list.
// Names are compared without regard to ASCII letter case, and what matches nothing comes back as
// an empty optional or an empty string.
struct TNamedKey {
  std::string_view Name;
  int Key;
};

// Keys other than letters, digits and function keys; the first spelling of a key is its name.
constexpr std::array<TNamedKey, 21> kKeys = {{
    {"Backspace", 8}, {"Tab", 9},     {"Return", 13}, {"Enter", 13}, {"Shift", 16},  {"Ctrl", 17},
    {"Control", 17},  {"Escape", 27}, {"Esc", 27},    {"Space", 32}, {"PageUp", 33}, {"PageDown", 34},
    {"End", 35},      {"Home", 36},   {"Left", 37},   {"Up", 38},    {"Right", 39},  {"Down", 40},
    {"Insert", 45},   {"Delete", 46}, {"Del", 46},
}};

// A button's number is its index here, so reordering or inserting entries changes what existing
// settings mean.
constexpr std::array<std::string_view, 11> kControllerButtons = {
    "A", "B", "X", "Y", "Back", "Guide", "Start", "LeftStick", "RightStick", "LeftShoulder", "RightShoulder"};

char Upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c; }

bool SameName(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (Upper(a[i]) != Upper(b[i])) return false;
  return true;
}

// A whole decimal number within [low, high].
std::optional<int> Number(std::string_view text, int low, int high) {
  int value = 0;
  // The parse stops at the first non-digit, so the end check rejects "12x"; a value too large for
  // int is reported through ec.
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (text.empty() || ec != std::errc() || end != text.data() + text.size() || value < low || value > high)
    return std::nullopt;
  return value;
}

} // namespace

std::optional<int> KeyByName(std::string_view name) {
  if (name.size() == 1) {
    const char c = Upper(name[0]);
    if ((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) return c;
  }
  // A lone "F" has already returned as the letter; "F5" gives 111 + 5 = 116, while "F13" falls
  // through and matches nothing.
  if (name.size() >= 2 && Upper(name[0]) == 'F')
    if (auto n = Number(name.substr(1), 1, 12)) return 111 + *n; // F1 is 112
  if (name.size() == 3 && SameName(name.substr(0, 2), "KP"))
    if (auto n = Number(name.substr(2), 0, 9)) return 96 + *n;
  for (const TNamedKey& key : kKeys)
    if (SameName(name, key.Name)) return key.Key;
  return std::nullopt;
}

std::string KeyName(int key) {
  if ((key >= 'A' && key <= 'Z') || (key >= '0' && key <= '9')) return std::string(1, static_cast<char>(key));
  // Appended rather than prefixed: gcc 12 warns falsely about inserting before a number's text.
  if (key >= 112 && key <= 123) return std::string("F").append(std::to_string(key - 111));
  if (key >= 96 && key <= 105) return std::string("KP").append(std::to_string(key - 96));
  for (const TNamedKey& named : kKeys)
    if (named.Key == key) return std::string(named.Name);
  return std::string();
}

std::optional<int> ControllerButtonByName(std::string_view name) {
  for (size_t i = 0; i < kControllerButtons.size(); ++i)
    if (SameName(name, kControllerButtons[i])) return static_cast<int>(i);
  // A number is accepted for the named buttons too: "3" gives 3, which ControllerButtonName turns
  // into "Y".
  return Number(name, 0, 31);
}

std::string ControllerButtonName(int button) {
  if (button >= 0 && button < static_cast<int>(kControllerButtons.size()))
    return std::string(kControllerButtons[static_cast<size_t>(button)]);
  if (button >= 0 && button <= 31) return std::to_string(button);
  return std::string();
}
