// The process-wide start-up values.
#include "env/GameEnvironment.h"

#include "base/CodePage.h"
#include "base/CodePageDetect.h"
#include "base/FileSystem.h"
#include "env/Settings.h"

#include <filesystem>

// Holds the globals that describe one run and picks the code page the game's text is read in.
// ChooseGameCodePage tries its sources from most to least explicit and returns at the first usable
// one; it only reports the choice and leaves GameCodePageNumber untouched. CodePageNotice turns
// such a choice into a line for the user, and ResetGameEnvironment restores the globals together
// with that number.
std::string GameFolder;
std::string GameFolderName;
bool IsBattleTest = false;
bool IsTestPlay = false;
bool LogoPending = true;
bool ShowTitle = true;
bool ExeReadOnly = false;
std::string RuntimePackagePath;

TCodePageChoice ChooseGameCodePage(std::optional<int> commandLine, const std::string& gameFolder,
                                   const TUserSettings& settings,
                                   const std::function<std::vector<std::string>()>& texts) {
  TCodePageChoice choice;
  if (commandLine) {
    choice.Number = *commandLine;
    choice.Source = TCodePageSource::CommandLine;
    return choice;
  }
  if (auto ini = FindPathNoCase(gameFolder, "ZAN_RT.ini")) {
    if (auto name = TIniFile::Load(ini->string()).ReadString("zanplayer", "Encoding")) {
      if (auto number = TCodePage::ParseName(*name)) {
        choice.Number = *number;
        choice.Source = TCodePageSource::GameIni;
        return choice;
      }
      // An unknown name only adds a warning; the search goes on with the user settings.
      choice.Warnings.push_back(ini->string() + ": unknown code page '" + *name + "' in Encoding=");
    }
  }
  std::filesystem::path folder(gameFolder);
  // With a trailing delimiter the path has no filename, so "/games/Foo/" takes its name from the
  // parent path, giving "Foo".
  std::string name = (folder.has_filename() ? folder : folder.parent_path()).filename().string();
  if (auto found = settings.GameEncodings.find(GameEncodingKey(name));
      found != settings.GameEncodings.end()) {
    choice.Number = found->second;
    choice.Source = TCodePageSource::UserSettings;
    return choice;
  }
  if (texts) {
    const TCodePageGuess guess = DetectCodePage(texts());
    if (guess.Detected) {
      choice.Number = guess.Number;
      choice.Source = TCodePageSource::Detected;
    }
  }
  return choice;
}

std::string CodePageNotice(const TCodePageChoice& choice) {
  if (choice.Source != TCodePageSource::Detected || choice.Number == TCodePage::Default) return {};
  return "zanplayer: game text read as code page " + std::to_string(choice.Number) +
         " (detected; set Encoding= in ZAN_RT.ini to choose)";
}

void ResetGameEnvironment() {
  // These values must match the initialisers above, or a second world in one process starts
  // differently from the first.
  GameFolder.clear();
  GameFolderName.clear();
  IsBattleTest = false;
  IsTestPlay = false;
  LogoPending = true;
  ShowTitle = true;
  ExeReadOnly = false;
  RuntimePackagePath.clear();
  GameCodePageNumber = TCodePage::Default;
}
