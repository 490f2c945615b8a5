// The battle troop's reset.
#include "world/KyrgMonster.h"

#include "graphics/AnimationGraphic.h"
#include "media/VitrelSheet.h"

TKyrgMonster* KyrgMonster = nullptr;

TKyrgMonsterItem::TKyrgMonsterItem(int32_t id) : TKyrgUnitItem(id) { Clear(); }
TKyrgMonsterItem::~TKyrgMonsterItem() = default;

void TKyrgMonsterItem::Clear() {
  TKyrgUnitItem::Clear();
  MonsterId = X = Y = 0;
  Sheet.reset();
  FlashRed = FlashGreen = FlashBlue = 0;
  FlashStrength = 0;
  FlashFrames = DamageBlink = DeathFade = Vanish = 0;
}

TKyrgMonster::TKyrgMonster() = default;
TKyrgMonster::~TKyrgMonster() = default;

void TKyrgMonster::Clear() {
  TCatalog::Clear();
  TroopId = AnimationId = AnimationTarget = AnimationFrame = 0;
  AnimationRunning = false;
}
