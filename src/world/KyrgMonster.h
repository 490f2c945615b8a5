// The troop of the current battle. It is created with the game state but never saved: the battle
// fills it when it starts.
#pragma once

#include "data/Catalog.h"
#include "world/KyrgUnit.h"

#include <cstdint>

// One monster of the troop (ID = 1-based troop position).
class TKyrgMonsterItem : public TKyrgUnitItem {
public:
  explicit TKyrgMonsterItem(int32_t id = 0) : TKyrgUnitItem(id) { Clear(); }
  void Clear() override;

  int32_t MonsterId = 0;
  int32_t X = 0; // centre of the graphic on the battle screen
  int32_t Y = 0;
  int32_t FlashRed = 0;
  int32_t FlashGreen = 0;
  int32_t FlashBlue = 0;
  double FlashStrength = 0;
  int32_t FlashFrames = 0;
  int32_t DamageBlink = 0;
};

class TKyrgMonster : public TCatalogList<TKyrgMonsterItem> {
public:
  void Clear() override;
  TKyrgMonsterItem& CheckedIndex(int32_t index) const { return CheckedAt(index, "Invalid Monster Chara"); }

  int32_t TroopId = 0;
  int32_t AnimationId = 0;
  int32_t AnimationTarget = 0; // troop position, -1 all monsters, -2 the screen
  int32_t AnimationFrame = 0;
  bool AnimationRunning = false;
};

extern TKyrgMonster* KyrgMonster;
