// The scene-calling commands that hand the game to another scene or change what the map allows:
// the save screen, the menu and their permissions, game over and the return to the title.
#pragma once

#include "interpreter/KyrCommandTable.h"

TKyrCommandFunction CmdCallSaveScreen;
TKyrCommandFunction CmdAllowSaving;
TKyrCommandFunction CmdCallMenu;
TKyrCommandFunction CmdAllowMenu;
TKyrCommandFunction CmdGameOver;
TKyrCommandFunction CmdReturnToTitle;
