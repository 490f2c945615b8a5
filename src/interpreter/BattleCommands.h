// The handlers of the battle command with its case lines, and of the commands of battle events.
#pragma once

#include "interpreter/KyrCommandHandlers.h"
#include "interpreter/KyrCommandTable.h"

TKyrCommandFunction CmdStartBattle;
// VictoryCase (0), EscapeCase (1), DefeatCase (2).
inline constexpr TKyrCommandHandler CmdVictoryCase = CmdCase<0>;
inline constexpr TKyrCommandHandler CmdEscapeCase = CmdCase<1>;
inline constexpr TKyrCommandHandler CmdDefeatCase = CmdCase<2>;
TKyrCommandFunction CmdChangeMonsterHp;
TKyrCommandFunction CmdChangeMonsterMp;
TKyrCommandFunction CmdChangeMonsterCondition;
TKyrCommandFunction CmdRevealMonster;
TKyrCommandFunction CmdSetBackdrop;
TKyrCommandFunction CmdPlayBattleAnimation;
TKyrCommandFunction CmdBattleBranch;
TKyrCommandFunction CmdAbortBattle;
// The else of the battle conditional: the case of a false condition (1).
inline constexpr TKyrCommandHandler CmdBattleElseCase = CmdCase<1>;
