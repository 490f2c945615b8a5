// The process-wide start-up values.
#include "env/GameEnvironment.h"

// The start-up values are plain globals, and ResetGameEnvironment repeats their initial values by
// hand, so a changed default has to be changed in both places.
std::string GameFolder;
std::string GameFolderName;
bool IsBattleTest = false;
bool IsTestPlay = false;
bool LogoPending = true;
bool ShowTitle = true;
bool ExeReadOnly = false;
std::string RuntimePackagePath;

void ResetGameEnvironment() {
  GameFolder.clear();
  GameFolderName.clear();
  IsBattleTest = false;
  IsTestPlay = false;
  LogoPending = true;
  ShowTitle = true;
  ExeReadOnly = false;
  RuntimePackagePath.clear();
}
