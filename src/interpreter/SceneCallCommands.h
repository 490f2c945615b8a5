// The scene-calling commands that hand the game to another scene or change what the map allows:
// the save screen, the menu and their permissions, game over and the return to the title.
#pragma once

#include "interpreter/KyrCommandTable.h"

void CmdCallSaveScreen(TKyrgBaseScripter&, TKyrgScriptData&, const TKyrEventScriptLine&);
void CmdAllowSaving(TKyrgBaseScripter&, TKyrgScriptData&, const TKyrEventScriptLine&);
void CmdCallMenu(TKyrgBaseScripter&, TKyrgScriptData&, const TKyrEventScriptLine&);
void CmdAllowMenu(TKyrgBaseScripter&, TKyrgScriptData&, const TKyrEventScriptLine&);
void CmdGameOver(TKyrgBaseScripter&, TKyrgScriptData&, const TKyrEventScriptLine&);
void CmdReturnToTitle(TKyrgBaseScripter&, TKyrgScriptData&, const TKyrEventScriptLine&);
