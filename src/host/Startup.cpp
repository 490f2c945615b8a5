// Start-up decisions made before the main form exists.
#include "host/Startup.h"

#include "base/FileSystem.h"
#include "env/GameEnvironment.h"
#include "env/Settings.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

// Settles start-up questions from the command line, the executable's path and the disk: which
// folder to play, whether it can be read, and what its ini files say. Folders chosen by
// ResolveGameFolder and FindSampleGame end in '/', while GameFolderProblem and FolderNameOf trim
// that slash before working on the path. Results are returned to the caller, except that
// ApplyPositionalArguments also sets the game's global flags. Ini files are loaded anew on each
// call, so nothing is cached between the functions.
const char* const kDefaultGameTitle = "Zan Player";

namespace {
std::string WithDelimiter(std::string folder) {
  // The empty test must come first: back() on an empty string is undefined.
  if (folder.empty() || folder.back() != '/') folder += '/';
  return folder;
}
} // namespace

std::string ResolveGameFolder(const std::string& gameOption, const std::string& currentDirectory,
                              const std::string& executablePath) {
  if (!gameOption.empty()) {
    std::error_code ec;
    fs::path absolute = fs::absolute(gameOption, ec);
    // Normalising works on the text alone, without following links: "/games/a/../quest" becomes
    // "/games/quest/". If no absolute path can be formed, the option is used as given.
    return WithDelimiter((ec ? fs::path(gameOption) : absolute).lexically_normal().string());
  }
  if (FindPathNoCase(currentDirectory, "ZAN_RT.kdb")) return WithDelimiter(currentDirectory);
  return WithDelimiter(fs::path(executablePath).parent_path().string());
}

std::string GameFolderProblem(const std::string& folder) {
  // With its slash left on, a plain file would fail stat with ENOTDIR and be reported as missing
  // instead of "is not a folder".
  std::string shown = folder;
  while (shown.size() > 1 && shown.back() == '/') shown.pop_back();
  auto unreadable = [&](int reason) { return shown + " cannot be read (" + std::strerror(reason) + ")"; };
  struct stat info {};
  if (::stat(shown.c_str(), &info) != 0)
    return errno == ENOENT || errno == ENOTDIR ? shown + " does not exist" : unreadable(errno);
  if (!S_ISDIR(info.st_mode)) return shown + " is not a folder";
  // Listing it needs the right to read it, opening the files in it the right to search it.
  DIR* listing = ::opendir(shown.c_str());
  if (!listing) return unreadable(errno);
  ::closedir(listing);
  // Looking up "." inside the folder needs the search right, so a folder with mode r-- passes
  // opendir but is caught here.
  if (::stat((shown + "/.").c_str(), &info) != 0) return unreadable(errno);
  return {};
}

TSampleGameLookup FindSampleGame(const std::string& executablePath) {
  const fs::path folder = fs::path(executablePath).parent_path();
  TSampleGameLookup lookup;
  for (const fs::path& candidate : {folder / ZAN_SAMPLE_GAME_FROM_BINDIR, folder / "sample-game"}) {
    const std::string path = WithDelimiter(candidate.lexically_normal().string());
    lookup.Searched.push_back(path);
    // The loop goes on after a hit so that Searched names both places; the empty test keeps the
    // first match.
    if (lookup.Folder.empty() && FindPathNoCase(path, "ZAN_RT.kdb")) lookup.Folder = path;
  }
  return lookup;
}

std::string FolderNameOf(const std::string& folder) {
  std::string trimmed = folder;
  while (trimmed.size() > 1 && trimmed.back() == '/') trimmed.pop_back();
  // For "/" the trimming stops at one character, and the name comes out empty.
  auto slash = trimmed.find_last_of('/');
  return slash == std::string::npos ? trimmed : trimmed.substr(slash + 1);
}

bool ApplyPositionalArguments(const std::array<std::string, 4>& arguments) {
  IsBattleTest = arguments[0] == "BattleTest";
  // Reads the flag set just above, so a battle test also counts as a test play and skips the logo.
  IsTestPlay = IsBattleTest || arguments[0] == "TestPlay";
  LogoPending = !IsTestPlay;
  ShowTitle = arguments[1] != "HideTitle";
  return arguments[2] == "Window";
}

std::string ReadGameTitle(const std::string& gameFolder, const std::string& executableBaseName) {
  std::optional<fs::path> ini = FindPathNoCase(gameFolder, executableBaseName + ".ini");
  // The fallback is by file, not by key: an executable-named ini without GameTitle gives the
  // built-in title.
  if (!ini) ini = FindPathNoCase(gameFolder, "ZAN_RT.ini");
  if (!ini) return kDefaultGameTitle;
  return TIniFile::Load(ini->string()).ReadString("ZAN_RT", "GameTitle", kDefaultGameTitle);
}

bool ReadFullPackageFlag(const std::string& gameFolder) {
  auto ini = FindPathNoCase(gameFolder, "ZAN_RT.ini");
  return ini && TIniFile::Load(ini->string()).ReadBool("ZAN_RT", "FullPackageFlag", false);
}

std::vector<std::string> GameIniWarnings(const std::string& gameFolder,
                                         const std::string& executableBaseName) {
  std::vector<std::string> warnings;
  std::vector<fs::path> files;
  // An executable called ZAN_RT yields the same path twice; the search in `files` keeps that to
  // one warning.
  for (const std::string& name : {std::string("ZAN_RT.ini"), executableBaseName + ".ini"})
    if (auto found = FindPathNoCase(gameFolder, name);
        found && std::find(files.begin(), files.end(), *found) == files.end())
      files.push_back(*found);
  for (const fs::path& file : files) {
    const std::string problem = RegularFileProblem(file, IniFileLimit);
    if (!problem.empty())
      warnings.push_back("the game's " + file.filename().string() + " is not read (" + problem +
                         "); its settings take their defaults");
  }
  return warnings;
}

std::string AbsoluteFolder(const std::string& folder) {
  if (folder.empty()) return folder;
  std::error_code ec;
  // Unlike ResolveGameFolder, this keeps ".." parts and adds no closing slash.
  const fs::path absolute = fs::absolute(folder, ec);
  return ec ? folder : absolute.string();
}

std::string ExecutableBaseName(const std::string& executablePath) {
  const std::string stem = fs::path(executablePath).stem().string();
  return stem.empty() ? "zanplayer" : stem;
}

// A folder that does not exist also counts as read-only, since access fails for it too.
bool IsFolderReadOnly(const std::string& folder) { return access(folder.c_str(), W_OK) != 0; }

std::string ExecutablePath() {
  std::error_code ec;
  fs::path self = fs::read_symlink("/proc/self/exe", ec);
  // An empty result makes ExecutableBaseName fall back to "zanplayer".
  return ec ? std::string() : self.string();
}
