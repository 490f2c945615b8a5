// The handlers of the battle command with its case lines, and of the commands of battle events.
#pragma once

#include "interpreter/KyrCommandTable.h"

void CmdStartBattle(TKyrgBaseScripter&, TKyrgScriptData&, const TKyrEventScriptLine&);
// VictoryCase (0), EscapeCase (1), DefeatCase (2).
void CmdVictoryCase(TKyrgBaseScripter&, TKyrgScriptData&, const TKyrEventScriptLine&);
void CmdEscapeCase(TKyrgBaseScripter&, TKyrgScriptData&, const TKyrEventScriptLine&);
void CmdDefeatCase(TKyrgBaseScripter&, TKyrgScriptData&, const TKyrEventScriptLine&);
void CmdChangeMonsterHp(TKyrgBaseScripter&, TKyrgScriptData&, const TKyrEventScriptLine&);
void CmdChangeMonsterMp(TKyrgBaseScripter&, TKyrgScriptData&, const TKyrEventScriptLine&);
void CmdChangeMonsterCondition(TKyrgBaseScripter&, TKyrgScriptData&, const TKyrEventScriptLine&);
void CmdRevealMonster(TKyrgBaseScripter&, TKyrgScriptData&, const TKyrEventScriptLine&);
void CmdSetBackdrop(TKyrgBaseScripter&, TKyrgScriptData&, const TKyrEventScriptLine&);
void CmdPlayBattleAnimation(TKyrgBaseScripter&, TKyrgScriptData&, const TKyrEventScriptLine&);
void CmdBattleBranch(TKyrgBaseScripter&, TKyrgScriptData&, const TKyrEventScriptLine&);
void CmdAbortBattle(TKyrgBaseScripter&, TKyrgScriptData&, const TKyrEventScriptLine&);
// The else of the battle conditional: the case of a false condition (1).
void CmdBattleElseCase(TKyrgBaseScripter&, TKyrgScriptData&, const TKyrEventScriptLine&);
