// The interpreter of battle events, with the troop pages already run; never saved.
#pragma once

#include "world/KyrgScripter.h"

#include <array>

class TKyrgBattleScripter : public TKyrgBaseScripter {
public:
  TKyrgBattleScripter() { Clear(); }
  // Also forgets which troop pages have run.
  void Clear() override;

  std::array<bool, 100> PageDone{}; // troop pages 1 to 100
};

extern TKyrgBattleScripter* KyrgBattleScripter;
