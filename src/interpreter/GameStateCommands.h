// The game-state commands: switches, variables, the timer, gold, items, party membership, and the
// heroes' experience, levels, statistics, skills, equipment, hit and magic points, conditions, names
// and graphics.
#pragma once

#include "interpreter/KyrCommandTable.h"

// Declares the handlers that change the player's saved state. They share the table's handler
// signature, so each one can stand in a row of the command table, and StepScript calls it from
// there after looking up the line's code. By then the frame's LineIndex is already one past the
// line passed in, so a handler that needs its own position must subtract one. The rows of these
// handlers carry no gate, so StepScript runs them even while the message window is open. The
// foreground and battle loops still hold them back with window checks of their own.
void CmdSetSwitches(TKyrgBaseScripter&, TKyrgScriptData&, const TKyrEventScriptLine&);
void CmdSetVariables(TKyrgBaseScripter&, TKyrgScriptData&, const TKyrEventScriptLine&);
void CmdTimerControl(TKyrgBaseScripter&, TKyrgScriptData&, const TKyrEventScriptLine&);
void CmdChangeGold(TKyrgBaseScripter&, TKyrgScriptData&, const TKyrEventScriptLine&);
void CmdChangeItems(TKyrgBaseScripter&, TKyrgScriptData&, const TKyrEventScriptLine&);
void CmdChangeMembers(TKyrgBaseScripter&, TKyrgScriptData&, const TKyrEventScriptLine&);
void CmdChangeExperience(TKyrgBaseScripter&, TKyrgScriptData&, const TKyrEventScriptLine&);
void CmdChangeLevel(TKyrgBaseScripter&, TKyrgScriptData&, const TKyrEventScriptLine&);
void CmdChangeStat(TKyrgBaseScripter&, TKyrgScriptData&, const TKyrEventScriptLine&);
void CmdChangeSkills(TKyrgBaseScripter&, TKyrgScriptData&, const TKyrEventScriptLine&);
void CmdChangeEquipment(TKyrgBaseScripter&, TKyrgScriptData&, const TKyrEventScriptLine&);
void CmdChangeHp(TKyrgBaseScripter&, TKyrgScriptData&, const TKyrEventScriptLine&);
void CmdChangeMp(TKyrgBaseScripter&, TKyrgScriptData&, const TKyrEventScriptLine&);
void CmdChangeCondition(TKyrgBaseScripter&, TKyrgScriptData&, const TKyrEventScriptLine&);
void CmdRecoverAll(TKyrgBaseScripter&, TKyrgScriptData&, const TKyrEventScriptLine&);
void CmdInflictDamage(TKyrgBaseScripter&, TKyrgScriptData&, const TKyrEventScriptLine&);
void CmdSetHeroName(TKyrgBaseScripter&, TKyrgScriptData&, const TKyrEventScriptLine&);
void CmdSetHeroTitle(TKyrgBaseScripter&, TKyrgScriptData&, const TKyrEventScriptLine&);
void CmdSetHeroSprite(TKyrgBaseScripter&, TKyrgScriptData&, const TKyrEventScriptLine&);
void CmdSetHeroFace(TKyrgBaseScripter&, TKyrgScriptData&, const TKyrEventScriptLine&);
