// The handlers of the battle command with its case lines, and of the commands of battle events.
#pragma once

#include "interpreter/KyrCommandHandlers.h"
#include "interpreter/KyrCommandTable.h"

void CmdStartBattle(TKyrgBaseScripter&, TKyrgScriptData&, const TKyrEventScriptLine&);
// VictoryCase (0), EscapeCase (1), DefeatCase (2).
inline constexpr TKyrCommandHandler CmdVictoryCase = CmdCase<0>;
inline constexpr TKyrCommandHandler CmdEscapeCase = CmdCase<1>;
inline constexpr TKyrCommandHandler CmdDefeatCase = CmdCase<2>;
void CmdChangeMonsterHp(TKyrgBaseScripter&, TKyrgScriptData&, const TKyrEventScriptLine&);
void CmdChangeMonsterMp(TKyrgBaseScripter&, TKyrgScriptData&, const TKyrEventScriptLine&);
void CmdChangeMonsterCondition(TKyrgBaseScripter&, TKyrgScriptData&, const TKyrEventScriptLine&);
void CmdRevealMonster(TKyrgBaseScripter&, TKyrgScriptData&, const TKyrEventScriptLine&);
void CmdSetBackdrop(TKyrgBaseScripter&, TKyrgScriptData&, const TKyrEventScriptLine&);
void CmdPlayBattleAnimation(TKyrgBaseScripter&, TKyrgScriptData&, const TKyrEventScriptLine&);
void CmdBattleBranch(TKyrgBaseScripter&, TKyrgScriptData&, const TKyrEventScriptLine&);
void CmdAbortBattle(TKyrgBaseScripter&, TKyrgScriptData&, const TKyrEventScriptLine&);
// The else of the battle conditional: the case of a false condition (1).
inline constexpr TKyrCommandHandler CmdBattleElseCase = CmdCase<1>;
