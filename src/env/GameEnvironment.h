// The process-wide start-up values: the game folder, the run mode from the command line, and the
// per-user settings (the runtime package folder and other paths).
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "base/CodePage.h"

struct TUserSettings;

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

// GameCodePageNumber and GameCodePage() (base/CodePage.h): the code page the game's text is read
// in, 932 until the game's is chosen (ChooseGameCodePage); reset with the other start-up values.

// Where the code page of a game came from, in the order the choice is made.
enum class TCodePageSource { CommandLine, GameIni, UserSettings, Detected, Default };

struct TCodePageChoice {
  int Number = 932;
  TCodePageSource Source = TCodePageSource::Default;
  // Problems met on the way ("ZAN_RT.ini: unknown code page 'x'"), each worth one warning.
  std::vector<std::string> Warnings;
};

// The code page of the game in `gameFolder`: the command line's when given, else the
// "[zanplayer] Encoding=" of the game's ZAN_RT.ini, else the settings' entry for the game folder's
// name, else the one the game's texts (asked for only then) clearly read in, else 932.
TCodePageChoice ChooseGameCodePage(std::optional<int> commandLine, const std::string& gameFolder,
                                   const TUserSettings& settings,
                                   const std::function<std::vector<std::string>()>& texts);
// The line said once on stderr when the code page was detected, or empty when nothing is said (the
// default page needs no word).
std::string CodePageNotice(const TCodePageChoice& choice);

// Puts every value back to its state before start-up (tests build several worlds in one process).
void ResetGameEnvironment();
