// The small helpers the scenes and their windows share: the game state and display device a running
// scene needs, this frame's buttons, printf-style text, the window text colours and the background.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <string>

class TKyrVocabulary;
class TKyrgPartyInfo;
class TKyrgPlayerItem;
class TKyrgSystem;
class TVitrelBoard;
enum class TKyrgSoundSlot : int;
class TVitrelDraw;
struct TRect;

// The system graphic's text colours the scenes' windows draw in.
constexpr int NormalTextColor = 0, LabelTextColor = 1, HigherTextColor = 2, DisabledTextColor = 3;

// The game state and the display device. A scene that runs without them is a fault of the program,
// not of the game, and fails loudly.
TKyrgSystem& SceneSystem();
TVitrelDraw& SceneDevice();
// The party's information: its members, gold, items and counters.
TKyrgPartyInfo& SceneParty();
// The number of party members, and the member at a position (none past the end); none without a
// party.
int PartySize();
TKyrgPlayerItem* PartyMember(int index);
// Plays a system sound through the game state.
void SceneSound(TKyrgSoundSlot slot);
// The database's words, for scenes that cannot run without a database.
const TKyrVocabulary& SceneVocabulary();
// One of the database's words; empty without a database.
const std::string& VocabularyText(std::string TKyrVocabulary::*text);

// The buttons newly pressed, held and repeated in this frame; none without an input device.
uint16_t Pressed();
uint16_t Held();
bool Pressed(uint16_t buttons);
bool Repeated(uint16_t buttons);

// The text printf writes for the format and values, however long.
template <typename... TValues> std::string Formatted(const char* format, TValues... values) {
  const int length = std::snprintf(nullptr, 0, format, values...);
  std::string text(static_cast<size_t>(std::max(length, 0)) + 1, '\0');
  std::snprintf(text.data(), text.size(), format, values...);
  text.resize(static_cast<size_t>(std::max(length, 0)));
  return text;
}

// Fills a rectangle of the board (all of it by default) with the system graphic's background colour,
// black without a system graphic.
void FillWithBackground(TVitrelBoard& board);
void FillWithBackground(TVitrelBoard& board, const TRect& rect);
