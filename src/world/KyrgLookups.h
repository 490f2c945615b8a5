// What the game state and the floors above it look up without requiring a database or a game state:
// the item and skill records by number, the database's words, and a system sound played.
#pragma once

#include <cstdint>

class TKyrItemItem;
class TKyrSkillItem;
class TKyrVocabulary;
enum class TKyrgSoundSlot : int;

// The record of that number; none without a database or for a number it lacks.
const TKyrItemItem* KyrgItemRecord(int32_t id);
const TKyrSkillItem* KyrgSkillRecord(int32_t id);
// The database's words; empty words without a database.
const TKyrVocabulary& KyrgWords();
// Plays a system sound through the game state; nothing without one.
void KyrgPlaySystemSound(TKyrgSoundSlot slot);
