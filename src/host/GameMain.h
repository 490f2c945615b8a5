// The main form of the player: start-up, the singletons it owns and the main loop.
#pragma once

// Runs the player with the process's command line; returns the exit status.
int RunZanPlayer(int argc, char** argv);
