// The small helpers the scenes and their windows share: the game state and display device a running
// scene needs, the background, and (from the window helpers) this frame's buttons, printf-style text
// and the window text colours.
#pragma once

#include "ui/WindowHelpers.h"

#include <cstdint>
#include <string>

class TKyrVocabulary;
class TKyrgPartyInfo;
class TKyrgPlayerItem;
class TKyrgSystem;
class TVitrelBoard;
enum class TKyrgSoundSlot : int;
class TVitrelDraw;
struct TRect;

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

// After a music fade began over a black screen: 48 frames while it fades, then the music stops and
// 16 silent frames follow; the frames are waited, not drawn.
void WaitOutMusicFade();

// Fills a rectangle of the board (all of it by default) with the system graphic's background colour,
// black without a system graphic.
void FillWithBackground(TVitrelBoard& board);
void FillWithBackground(TVitrelBoard& board, const TRect& rect);
