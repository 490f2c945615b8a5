// The main form of the player: start-up, the singletons it owns and the main loop.
#include "host/GameMain.h"

int RunZanPlayer(int, char**) { return 0; }
