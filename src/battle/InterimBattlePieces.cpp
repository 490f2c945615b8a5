// throwaway: replaced when the monster and action code is merged.
// Simple stand-ins for the troop's and the actions' functions the battle scene calls, so that the
// scene builds and runs before the real ones arrive. Nothing here is meant to match the rules.
#include "battle/KyrBattleActions.h"
#include "data/DataBaseObj.h"
#include "world/KyrgMonster.h"
#include "world/KyrgPartyInfo.h"
#include "world/KyrgPlayer.h"

#include <algorithm>

// Sets up a troop from its database record, counts down its visual effects and carries out a plain
// attack on one monster. SetUpTroop empties the group and then has SetMonster fill each slot;
// SetMonster must store the id first, because Record looks the monster up by it. PlayAnimation
// starts a frame counter that UpdateGroup advances, while UpdateEffects lowers the flash, blink
// and fade counters by one per call. Execute works on the same monsters and lowers the target's Hp
// directly.
void TKyrgMonsterItem::SetMonster(int32_t monsterId) {
  TKyrgUnitItem::Clear();
  MonsterId = monsterId;
  const TKyrMonsterItem& record = Record();
  Name = record.Name;
  Hp = record.MaxHp;
  Mp = record.MaxMp;
}

// Only the id changes: Name, Hp and Mp stay as SetMonster left them, while Record answers for the
// new monster.
void TKyrgMonsterItem::Transform(int32_t monsterId) { MonsterId = monsterId; }

void TKyrgMonsterItem::Flash(int32_t red, int32_t green, int32_t blue, double strength, int32_t frames) {
  FlashRed = red;
  FlashGreen = green;
  FlashBlue = blue;
  FlashStrength = strength;
  FlashFrames = frames;
}

const TKyrMonsterItem& TKyrgMonsterItem::Record() const {
  if (!KyrMonster) throw EZanError("Invalid Monster Chara");
  return KyrMonster->CheckedGet(MonsterId);
}

void TKyrgMonster::SetUpTroop(int32_t troopId) {
  Clear();
  if (!KyrMonGroup) throw EZanError("Invalid Monsters Group");
  const TKyrMonGroupItem& troop = KyrMonGroup->CheckedGet(troopId);
  TroopId = troopId;
  for (int32_t i = 0; i < troop.Members.Count(); ++i) {
    const TKyrMonGroupMonsterItem& member = *troop.Members.Items(i);
    // Members count from 0 but Get is asked from 1, so member 0 fills slot 1.
    TKyrgMonsterItem& monster = Get(i + 1);
    monster.SetMonster(member.MonsterId);
    monster.X = member.X;
    monster.Y = member.Y;
    monster.Present = member.Hidden ? 0 : 1;
  }
}

void TKyrgMonster::PlayAnimation(int32_t animationId, int32_t target) {
  AnimationId = animationId;
  AnimationTarget = target;
  AnimationFrame = 0;
  // An id of 0 or less stops whatever was running.
  AnimationRunning = animationId > 0;
}

int32_t TKyrgMonster::AliveCount() const {
  int32_t count = 0;
  for (int32_t i = 0; i < Count(); ++i) count += Items(i)->IsAlive() ? 1 : 0;
  return count;
}

int32_t TKyrgMonster::AverageAgility() const {
  if (Count() == 0) return 1;
  int32_t sum = 0;
  for (int32_t i = 0; i < Count(); ++i) {
    const TKyrgMonsterItem& monster = *Items(i);
    // A monster without a record adds 0 but still counts in the divisor: 30 and a missing one
    // average 15.
    sum +=
        KyrMonster && KyrMonster->Find(monster.MonsterId) ? KyrMonster->Find(monster.MonsterId)->Agility : 0;
  }
  return std::max(1, sum / Count());
}

void TKyrgMonster::ChooseActions() {
  for (int32_t i = 0; i < Count(); ++i) Items(i)->Action.Reset();
}

void TKyrgMonster::UpdateEffects() {
  for (int32_t i = 0; i < Count(); ++i) {
    TKyrgMonsterItem& monster = *Items(i);
    if (monster.FlashFrames > 0) --monster.FlashFrames;
    if (monster.DamageBlink > 0) --monster.DamageBlink;
    if (monster.DeathFade > 0) --monster.DeathFade;
    if (monster.Vanish > 0) --monster.Vanish;
  }
}

void TKyrgMonster::UpdateGroup() {
  if (!AnimationRunning) return;
  if (++AnimationFrame >= 20) AnimationRunning = false;
}

void TKyrgMonster::Draw(TVitrelBoard&) {}

// A hero's plain attack takes its damage from the target; nothing else happens.
void TKyrBattleActions::Execute(TKyrgUnitItem& unit) {
  if (unit.Action.Kind == TKyrgUnitActItem::akAuto) unit.ChooseAction();
  if (!unit.Action.IsPlainAttack() || unit.Action.Scope != TKyrgUnitActItem::asOneMonster || !KyrgMonster)
    return;
  TKyrgMonsterItem* target = KyrgMonster->Items(unit.Action.TargetIndex);
  if (!target || !target->IsAlive()) return;
  Stage_.ClearMessageWindow();
  Stage_.SetMessageLine(0, unit.GetName());
  Stage_.Pause(4, 4);
  // A hit takes at least 1 and Hp stops at 0: from 5 Hp, a damage of -3 leaves 4 and a damage of 8
  // leaves 0.
  target->Hp = std::max(0, target->Hp - std::max(1, unit.AttackDamage(*target)));
  MessageLine = 1;
  Stage_.Pause(4, 4);
}
