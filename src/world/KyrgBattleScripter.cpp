// The battle interpreter's reset.
#include "world/KyrgBattleScripter.h"

#include "media/MultiInput.h"

// Adds the page marks to the base interpreter's reset and an input flush to its frame end.
TKyrgBattleScripter* KyrgBattleScripter = nullptr;

void TKyrgBattleScripter::Clear() {
  TKyrgBaseScripter::Clear();
  PageDone.fill(false);
}

void TKyrgBattleScripter::EndFrame() {
  TKyrgBaseScripter::EndFrame();
  if (MultiInput) MultiInput->Flush();
}
