// The battle's rules around the actions: the rewards, the action order and the troop pages'
// conditions.
#include "battle/KyrBattleTurn.h"

#include "base/Errors.h"
#include "base/Random.h"
#include "data/DataBaseObj.h"
#include "world/KyrgMonster.h"
#include "world/KyrgPartyInfo.h"
#include "world/KyrgPlayer.h"
#include "world/KyrgSystem.h"

#include <algorithm>

namespace {

// Held as int64_t so the sums below are formed in 64 bits and capped before they are narrowed:
// 999999 held plus a record of 2147483647 gives 999999, not an overflow.
constexpr int64_t RewardCap = 999999;

// A unit's hit points in percent of its maximum; a unit without hit points to have counts as 0.
int32_t HpPercent(const TKyrgUnitItem& unit) {
  // Multiplied by 100 before the division, in 64 bits, and cut downwards: 199 of 200 hit points is
  // 99 percent, and 1 of 300 is 0, so a unit still standing can meet a range that starts at 0.
  const int32_t max = unit.MaxHp();
  return max > 0 ? static_cast<int32_t>(static_cast<int64_t>(unit.Hp) * 100 / max) : 0;
}

// Both ends belong to the range, so low equal to high asks for one exact value.
bool Between(int32_t value, int32_t low, int32_t high) { return value >= low && value <= high; }

} // namespace

TKyrBattleRewards CollectBattleRewards(const TKyrgMonster& troop) {
  TKyrBattleRewards rewards;
  for (int32_t i = 0; i < troop.Count(); ++i) {
    const TKyrgMonsterItem& monster = *troop.Items(i);
    // Absent monsters are skipped before their record is read, so they give no reward and draw no
    // random number.
    if (!monster.Present) continue;
    const TKyrMonsterItem& record = monster.Record();
    // A negative value in the record counts as 0 and cannot take away what earlier monsters gave.
    rewards.Exp =
        static_cast<int32_t>(std::min<int64_t>(int64_t{rewards.Exp} + std::max(record.Exp, 0), RewardCap));
    rewards.Gold =
        static_cast<int32_t>(std::min<int64_t>(int64_t{rewards.Gold} + std::max(record.Gold, 0), RewardCap));
    // The item is tested first, so a monster without a drop takes no number from Random.
    if (record.DropItem > 0 && record.DropChance >= Random(100)) rewards.Drops.push_back(record.DropItem);
  }
  return rewards;
}

std::vector<TKyrgUnitItem*> BattleActionOrder(TKyrgPartyInfo& party, TKyrgMonster& troop) {
  std::vector<TKyrgUnitItem*> order;
  for (int32_t i = 0; i < party.MemberTotal(); ++i)
    if (TKyrgPlayerItem* hero = party.Member(i)) order.push_back(hero);
  for (int32_t i = 0; i < troop.Count(); ++i)
    if (TKyrgMonsterItem* monster = troop.Items(i); monster->Present) order.push_back(monster);
  for (TKyrgUnitItem* unit : order)
    if (unit->Action.Kind == TKyrgUnitActItem::akAuto) unit->ChooseAction();
  // A pass of its own after all automatic choices; the sort below needs every speed rolled
  // beforehand, since the comparison only reads Speed.
  for (TKyrgUnitItem* unit : order) unit->RollSpeed();
  std::stable_sort(order.begin(), order.end(),
                   [](const TKyrgUnitItem* a, const TKyrgUnitItem* b) { return a->Speed > b->Speed; });
  return order;
}

bool TroopPageConditionsHold(const TKyrBattleEventTrigger& trigger) {
  // Comes before the checks of the globals, so a page that cannot start never raises their errors.
  if (!trigger.CanStart()) return false;
  if (!KyrgSystem) throw EInternalError("the battle ran without the game state");
  if (!KyrgPartyInfo) throw EInternalError("the battle ran without the party information");
  const TKyrgSystem& system = *KyrgSystem;
  const TKyrgPartyInfo& party = *KyrgPartyInfo;
  if (trigger.Has(btSwitchA) && !system.GetSwitch(trigger.SwitchA)) return false;
  if (trigger.Has(btSwitchB) && !system.GetSwitch(trigger.SwitchB)) return false;
  // The variable condition holds from the value upwards: with 5 asked for, 5 and 6 pass and 4
  // fails.
  if (trigger.Has(btVariable) && system.GetVariable(trigger.VariableId) < trigger.VariableValue) return false;
  if (trigger.Has(btTurn) && !party.TurnConditionMet(trigger.TurnInterval, trigger.TurnFirst)) return false;
  if (trigger.Has(btExhaustion) &&
      !Between(party.PartyCondition(), trigger.ExhaustionLow, trigger.ExhaustionHigh))
    return false;
  if (trigger.Has(btMonsterHp)) {
    // The troop is required only by a page that flags this condition; the other pages run without
    // it.
    if (!KyrgMonster) throw EInternalError("the battle ran without the troop");
    if (!Between(HpPercent(KyrgMonster->CheckedIndex(trigger.MonsterIndex)), trigger.MonsterHpLow,
                 trigger.MonsterHpHigh))
      return false;
  }
  if (trigger.Has(btHeroHp)) {
    if (!KyrgPlayer) throw EZanError("Invalid Hero");
    if (!Between(HpPercent(KyrgPlayer->CheckedGet(trigger.HeroId)), trigger.HeroHpLow, trigger.HeroHpHigh))
      return false;
  }
  return true;
}
