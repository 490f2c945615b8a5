// The interpreter of battle events, with the troop pages already run; never saved.
#pragma once

#include "world/KyrgScripter.h"

#include <array>

class TKyrgBattleScripter : public TKyrgBaseScripter {
public:
  TKyrgBattleScripter() { Clear(); }
  // Also forgets which troop pages have run.
  void Clear() override;
  // Also forgets the keys pressed so far, so a key that ended a battle event's message is not taken
  // by the battle's windows.
  void EndFrame() override;

  std::array<bool, 100> PageDone{}; // troop pages 1 to 100
};

extern TKyrgBattleScripter* KyrgBattleScripter;
