// How one unit's action is carried out in the action phase of a battle: the checks before it, the
// condition upkeep at the start of its turn, attacks, skills, items and the other actions, with their
// messages and pauses on the stage.
#pragma once

#include "battle/KyrBattleStage.h"

#include <cstdint>

class TKyrgUnitItem;

class TKyrBattleActions {
public:
  explicit TKyrBattleActions(IKyrBattleStage& stage) : Stage_(stage) {}

  // The next line of the battle message window a result is written to (0 to 3).
  int32_t MessageLine = 0;

  // The unit's turn: skipped when it can no longer act as chosen, else its upkeep and its action.
  void Execute(TKyrgUnitItem& unit);

private:
  IKyrBattleStage& Stage_;
};
