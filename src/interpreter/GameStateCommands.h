// The game-state commands: switches, variables, the timer, gold, items, party membership, and the
// heroes' experience, levels, statistics, skills, equipment, hit and magic points, conditions, names
// and graphics.
#pragma once

#include "interpreter/KyrCommandTable.h"

TKyrCommandFunction CmdSetSwitches;
TKyrCommandFunction CmdSetVariables;
TKyrCommandFunction CmdTimerControl;
TKyrCommandFunction CmdChangeGold;
TKyrCommandFunction CmdChangeItems;
TKyrCommandFunction CmdChangeMembers;
TKyrCommandFunction CmdChangeExperience;
TKyrCommandFunction CmdChangeLevel;
TKyrCommandFunction CmdChangeStat;
TKyrCommandFunction CmdChangeSkills;
TKyrCommandFunction CmdChangeEquipment;
TKyrCommandFunction CmdChangeHp;
TKyrCommandFunction CmdChangeMp;
TKyrCommandFunction CmdChangeCondition;
TKyrCommandFunction CmdRecoverAll;
TKyrCommandFunction CmdInflictDamage;
TKyrCommandFunction CmdSetHeroName;
TKyrCommandFunction CmdSetHeroTitle;
TKyrCommandFunction CmdSetHeroSprite;
TKyrCommandFunction CmdSetHeroFace;
