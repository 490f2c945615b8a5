// The battle's rules around the actions: what the troop gives when it is beaten, the order the units
// act in within a turn, and whether a page of the troop's battle events may start.
#pragma once

#include <cstdint>
#include <vector>

class TKyrBattleEventTrigger;
class TKyrgMonster;
class TKyrgPartyInfo;
class TKyrgUnitItem;

// What the battle gives for the present monsters of the troop: their experience and money summed,
// and the items they dropped (each drop drawn against its chance).
struct TKyrBattleRewards {
  int32_t Exp = 0;
  int32_t Gold = 0;
  std::vector<int32_t> Drops;
};

// The rewards of the troop's present monsters, each sum at most 999999, drawing each drop against
// its chance (a chance of c drops when Random(100) is at most c).
TKyrBattleRewards CollectBattleRewards(const TKyrgMonster& troop);

// The units in the order they act this turn: the party's members, then the present monsters; the
// units on automatic choose their action, every unit rolls its speed, and the fastest go first
// (equal speeds keep the party-then-troop order).
std::vector<TKyrgUnitItem*> BattleActionOrder(TKyrgPartyInfo& party, TKyrgMonster& troop);

// Whether a troop page may start now: some condition flagged, and every flagged one holding. A
// monster or hero condition on one that does not exist raises the game's error for it.
bool TroopPageConditionsHold(const TKyrBattleEventTrigger& trigger);
