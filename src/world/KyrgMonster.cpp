// The battle troop's reset.
#include "world/KyrgMonster.h"

TKyrgMonster* KyrgMonster = nullptr;

void TKyrgMonsterItem::Clear() {
  TKyrgUnitItem::Clear();
  MonsterId = X = Y = 0;
  FlashRed = FlashGreen = FlashBlue = 0;
  FlashStrength = 0;
  FlashFrames = DamageBlink = 0;
}

void TKyrgMonster::Clear() {
  TCatalog::Clear();
  TroopId = AnimationId = AnimationTarget = AnimationFrame = 0;
  AnimationRunning = false;
}
