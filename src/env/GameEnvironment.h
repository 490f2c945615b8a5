// The process-wide start-up values: the game folder, the run mode from the command line, and the
// per-user settings (the runtime package folder and other paths).
#pragma once

#include <string>

// Folder of the game's data files, always ending in a path delimiter.
extern std::string GameFolder;
// The game folder's own name (its last path component).
extern std::string GameFolderName;
extern bool IsBattleTest;
extern bool IsTestPlay;
// Set in a normal run until the title scene has shown the logos once.
extern bool LogoPending;
extern bool ShowTitle;
// The game folder cannot be written: save files go to the documents folder instead.
extern bool ExeReadOnly;
// The runtime package folder of this run (empty when none is configured).
extern std::string RuntimePackagePath;

// Puts every value back to its state before start-up (tests build several worlds in one process).
void ResetGameEnvironment();
