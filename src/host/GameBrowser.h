// The game browser: the games found in the user's game folders, and the screen that lists them when
// the player is started without a game.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class TMultiInput;
class TPlayerLook;

// One game of the browser's list.
struct TBrowserGame {
  std::string Folder;     // the game folder, ending in '/'
  std::string FolderName; // its own name as on disk
  std::string Title;      // "GameTitle" of its ini (code-page-932 bytes)
  std::string Problem;    // why it cannot start; empty when it can
};

// The folders the browser searches: those of the GamesPath setting, separated by ':' (a leading "~/"
// stands for the home folder), else ~/Games and $XDG_DATA_HOME/zanplayer/games (XDG_DATA_HOME
// defaulting to ~/.local/share). Each ends in '/'.
std::vector<std::string> GamesFolders(const std::string& gamesPath);

// Whether the folder holds no database of its own but at least one game one level below it.
bool HoldsGames(const std::string& folder);

// Why the game in `folder` cannot start, in the words the list shows: a missing runtime package
// (when the game does not carry all its media), or the error its database or map tree gives on
// loading. Empty when nothing stands in the way.
std::string GameProblem(const std::string& folder, const std::string& runtimePackage);

// The games one level below each folder (a sub-folder holding ZAN_RT.kdb in any letter case), folder
// by folder and by name within each; hidden sub-folders are skipped, a folder that cannot be listed
// gives none, and the list stops at MaxBrowserGames.
inline constexpr size_t MaxBrowserGames = 1000;
std::vector<TBrowserGame> FindGames(const std::vector<std::string>& folders,
                                    const std::string& runtimePackage, const std::string& executableBaseName);

// The browser screen: the list with a cursor, moved with the game's keys (up and down, a page with
// left and right); decide starts the game under the cursor.
class TGameBrowser {
public:
  TGameBrowser(std::vector<std::string> folders, std::string executableBaseName);

  // Lists the games afresh (after a game ended or the settings changed), keeping the cursor on the
  // same folder when it is still there.
  void Rescan(const std::string& runtimePackage);
  // One frame of input. Returns the index of the game chosen with decide, or -1. Choosing a game that
  // cannot start sounds nothing and starts nothing (the caller plays the buzzer).
  int Update(const TMultiInput& input);
  void Draw(TPlayerLook& look, int frame) const;

  // A game that was chosen could not start, or stopped with an error: the list says why.
  void SetProblem(size_t game, const std::string& problem);

  const std::vector<std::string>& Folders() const { return Folders_; }
  const std::vector<TBrowserGame>& Games() const { return Games_; }
  int Cursor() const { return Cursor_; }
  void SetCursor(int cursor);
  // Whether the last decide chose a game that cannot start (for the buzzer).
  bool Refused() const { return Refused_; }

  // The rows of games the screen shows at once.
  static constexpr int VisibleRows = 10;

private:
  std::vector<std::string> Folders_;
  std::string ExecutableBaseName_;
  std::vector<TBrowserGame> Games_;
  int Cursor_ = 0, TopRow_ = 0;
  bool Refused_ = false;
};
