// The battle interpreter's reset.
#include "world/KyrgBattleScripter.h"

TKyrgBattleScripter* KyrgBattleScripter = nullptr;

void TKyrgBattleScripter::Clear() {
  TKyrgBaseScripter::Clear();
  PageDone.fill(false);
}
