// Start-up decisions: which folder is the game, what the positional arguments mean, the game's
// title, and whether the runtime package is configured.
#pragma once

#include "host/CommandLine.h"

#include <string>
#include <vector>

// The game folder, ending in '/': --game when given, else the current directory when it holds the
// database ZAN_RT.kdb (any letter case), else the executable's folder.
std::string ResolveGameFolder(const std::string& gameOption, const std::string& currentDirectory,
                              const std::string& executablePath);

// Why the game folder cannot be played from, in words naming it ("/games/quest does not exist",
// "... is not a folder", "... cannot be read (Permission denied)"); empty for a folder that can be
// listed and searched. Whether it holds a game is not asked here.
std::string GameFolderProblem(const std::string& folder);

// Where --sample looks for the sample game that comes with the player, in order: the data folder of
// the executable's installation prefix (".../bin/zanplayer" plays ".../share/zanplayer/sample-game"),
// then the folder beside the executable, where a build tree keeps the built one. `Folder` is the first
// that holds the database (ending in '/'), empty when none does.
struct TSampleGameLookup {
  std::string Folder;
  std::vector<std::string> Searched;
};
TSampleGameLookup FindSampleGame(const std::string& executablePath);

// The last component of a folder path that ends in a delimiter ("/games/quest/" gives "quest").
std::string FolderNameOf(const std::string& folder);

// Sets IsBattleTest, IsTestPlay, LogoPending and ShowTitle from positions 1 and 2 (exact,
// case-sensitive comparisons) and tells whether position 3 asks for a window.
bool ApplyPositionalArguments(const std::array<std::string, 4>& arguments);

// "GameTitle" of section "ZAN_RT": from the ini file named like the executable when the game folder
// has one, else from ZAN_RT.ini (the file the editor writes next to its own player); the built-in
// title when neither has it.
std::string ReadGameTitle(const std::string& gameFolder, const std::string& executableBaseName);
extern const char* const kDefaultGameTitle;

// "FullPackageFlag" of ZAN_RT.ini in the game folder.
bool ReadFullPackageFlag(const std::string& gameFolder);

// One line for each of the game's ini files (ZAN_RT.ini, and the one named like the executable) that
// is there but cannot be read: too large, a folder, a FIFO. Such a file reads as empty, so its keys
// take their defaults; the lines say so.
std::vector<std::string> GameIniWarnings(const std::string& gameFolder,
                                         const std::string& executableBaseName);

// A folder given relative to where the player was started, made absolute (an empty one stays empty).
// Paths the media lookup builds from it are then opened the same wherever a loader opens them.
std::string AbsoluteFolder(const std::string& folder);

// The executable's base name without folder and extension ("zanplayer" when it is not known).
std::string ExecutableBaseName(const std::string& executablePath);

// True when the game folder cannot be written (save files then go to the documents folder).
bool IsFolderReadOnly(const std::string& folder);

// The path of the running executable.
std::string ExecutablePath();
