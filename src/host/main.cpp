// The player's entry point: everything else lives in the subsystem libraries.
#include "host/GameMain.h"

int main(int argc, char** argv) { return RunZanPlayer(argc, argv); }
