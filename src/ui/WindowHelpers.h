// The small helpers the windows and the scenes share: the system graphic's text colours, printf-style
// text, the database's words and this frame's buttons.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <string>

class TKyrVocabulary;

// The system graphic's text colours the windows draw in.
constexpr int NormalTextColor = 0, LabelTextColor = 1, HigherTextColor = 2, DisabledTextColor = 3;

// The text printf writes for the format and values, however long.
template <typename... TValues> std::string Formatted(const char* format, TValues... values) {
  const int length = std::snprintf(nullptr, 0, format, values...);
  std::string text(static_cast<size_t>(std::max(length, 0)) + 1, '\0');
  std::snprintf(text.data(), text.size(), format, values...);
  text.resize(static_cast<size_t>(std::max(length, 0)));
  return text;
}

// One of the database's words; empty without a database.
const std::string& VocabularyText(std::string TKyrVocabulary::*text);

// The buttons newly pressed, held and repeated in this frame; none without an input device.
uint16_t Pressed();
uint16_t Held();
bool Pressed(uint16_t buttons);
bool Repeated(uint16_t buttons);
