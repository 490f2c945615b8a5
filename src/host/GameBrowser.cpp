// The game browser's list and screen.
#include "host/GameBrowser.h"

#include "base/Errors.h"
#include "base/FileSystem.h"
#include "data/DataBaseObj.h"
#include "data/MapTree.h"
#include "host/PlayerLook.h"
#include "host/Startup.h"
#include "media/MultiInput.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>

namespace fs = std::filesystem;

namespace {
// An unset or empty HOME gives ".", so the default folders then become relative to the working
// directory, such as "./Games/".
std::string Home() {
  const char* home = std::getenv("HOME");
  return home && *home ? home : ".";
}

// An empty string becomes "/", the root, so callers must rule out an empty folder first, as
// GamesFolders does.
std::string WithDelimiter(std::string folder) {
  if (folder.empty() || folder.back() != '/') folder += '/';
  return folder;
}

bool IsGameFolder(const fs::path& folder) {
  return FindPathNoCase(folder, TKyrDataBase::FileName).has_value();
}
} // namespace

std::vector<std::string> GamesFolders(const std::string& gamesPath) {
  std::vector<std::string> folders;
  if (gamesPath.empty()) {
    const char* data = std::getenv("XDG_DATA_HOME");
    folders.push_back(WithDelimiter(Home() + "/Games"));
    folders.push_back(
        WithDelimiter((data && *data ? std::string(data) : Home() + "/.local/share") + "/zanplayer/games"));
    return folders;
  }
  size_t start = 0;
  // "<=" lets the piece after a trailing ':' be looked at too; like any empty piece it is dropped
  // below. For "a:b" the pieces start at 0 and 2, then start becomes 4 and the loop ends.
  while (start <= gamesPath.size()) {
    size_t end = gamesPath.find(':', start);
    if (end == std::string::npos) end = gamesPath.size();
    std::string folder = gamesPath.substr(start, end - start);
    // Only a bare "~" or a leading "~/" is replaced: "~/rpg" becomes Home() + "/rpg", while "~rpg"
    // stays as written.
    if (folder == "~" || folder.rfind("~/", 0) == 0) folder = Home() + folder.substr(1);
    if (!folder.empty()) {
      folder = WithDelimiter(AbsoluteFolder(folder));
      // Compared with the delimiter already on, so "/g" and "/g/" count as one folder. The first
      // mention keeps its place; a second would list its games twice.
      if (std::find(folders.begin(), folders.end(), folder) == folders.end()) folders.push_back(folder);
    }
    start = end + 1;
  }
  return folders;
}

bool HoldsGames(const std::string& folder) {
  std::error_code ec;
  if (!fs::is_directory(folder, ec) || IsGameFolder(folder)) return false;
  // The entry test shares ec with the loop, but increment sets it anew before the condition reads
  // it. An entry that cannot be examined is passed over, while a listing that fails ends the
  // search.
  for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec))
    if (it->is_directory(ec) && IsGameFolder(it->path())) return true;
  return false;
}

std::string GameProblem(const std::string& folder, const std::string& runtimePackage) {
  std::error_code ec;
  if (!ReadFullPackageFlag(folder)) {
    if (runtimePackage.empty()) return "RunTime Package not found: set its folder in the settings (F1)";
    if (!fs::is_directory(runtimePackage, ec))
      return "RunTime Package not found: " + runtimePackage + " is no folder";
  }
  // The data files are read the way the game's start reads them, into objects of their own; the
  // running program's database globals stay as they are.
  try {
    // Declared first so that it is destroyed last, after the database and the tree, also when
    // loading throws.
    TKyrDataBaseGlobalsGuard guard;
    TKyrDataBase database;
    database.LoadDataBase(folder);
    TKyrMapTree tree;
    tree.TemporaryFolder.clear();
    tree.Load(folder);
  } catch (const std::bad_alloc&) {
    // This handler has to precede the one for std::exception, its base class, which would
    // otherwise show the library's own wording.
    return "Out of memory";
  } catch (const std::exception& error) {
    return error.what();
  }
  return std::string();
}

std::vector<TBrowserGame> FindGames(const std::vector<std::string>& folders,
                                    const std::string& runtimePackage,
                                    const std::string& executableBaseName) {
  std::vector<TBrowserGame> games;
  for (const std::string& folder : folders) {
    std::vector<fs::path> found;
    std::error_code ec;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
      const std::string name = it->path().filename().string();
      if (name.empty() || name[0] == '.') continue;
      std::error_code kind;
      if (it->is_directory(kind) && IsGameFolder(it->path())) found.push_back(it->path());
      // A folder of thousands of entries is looked through only so far.
      if (found.size() >= MaxBrowserGames) break;
    }
    // Directory order is unspecified, so sorting keeps the list steady between scans. Paths
    // compare by character code: "Zoo" comes before "apple".
    std::sort(found.begin(), found.end());
    for (const fs::path& path : found) {
      // The limit spans all folders: after 600 games from the first, the second adds at most 400.
      // It is tested before the title and data files are read, which is the slow part.
      if (games.size() >= MaxBrowserGames) return games;
      TBrowserGame game;
      game.Folder = WithDelimiter(path.string());
      game.FolderName = path.filename().string();
      game.Title = ReadGameTitle(game.Folder, executableBaseName);
      game.Problem = GameProblem(game.Folder, runtimePackage);
      games.push_back(std::move(game));
    }
  }
  return games;
}

TGameBrowser::TGameBrowser(std::vector<std::string> folders, std::string executableBaseName)
    : Folders_(std::move(folders)), ExecutableBaseName_(std::move(executableBaseName)) {}

// The cursor is remembered by folder because indices shift when games come or go; an index from an
// earlier Update may name another game afterwards. Texts given to SetProblem are lost, as each
// problem is worked out again.
void TGameBrowser::Rescan(const std::string& runtimePackage) {
  const std::string current = Cursor_ >= 0 && Cursor_ < static_cast<int>(Games_.size())
                                  ? Games_[static_cast<size_t>(Cursor_)].Folder
                                  : "";
  Games_ = FindGames(Folders_, runtimePackage, ExecutableBaseName_);
  int cursor = 0;
  for (size_t i = 0; i < Games_.size(); ++i)
    if (Games_[i].Folder == current) cursor = static_cast<int>(i);
  SetCursor(cursor);
}

// Every cursor move goes through here, which keeps the cursor within the visible rows. With 25
// games and TopRow_ 0, cursor 12 scrolls to TopRow_ 3, showing 3 to 12.
void TGameBrowser::SetCursor(int cursor) {
  const int count = static_cast<int>(Games_.size());
  // An empty list is handled apart because std::clamp needs its upper bound not below its lower,
  // and count - 1 would be -1.
  Cursor_ = count == 0 ? 0 : std::clamp(cursor, 0, count - 1);
  if (Cursor_ < TopRow_) TopRow_ = Cursor_;
  if (Cursor_ >= TopRow_ + VisibleRows) TopRow_ = Cursor_ - VisibleRows + 1;
  // Stops a shortened list from leaving blank rows at the end. The outer max matters for short
  // lists: with 4 games count - VisibleRows is -6, and TopRow_ must stay 0.
  TopRow_ = std::max(0, std::min(TopRow_, count - VisibleRows));
}

// A non-empty text also makes Update refuse the game until the next Rescan. An index outside the
// list is ignored.
void TGameBrowser::SetProblem(size_t game, const std::string& problem) {
  if (game < Games_.size()) Games_[game].Problem = problem;
}

int TGameBrowser::Update(const TMultiInput& input) {
  // Cleared on each call, so a refusal can be read only until the next Update.
  Refused_ = false;
  const int count = static_cast<int>(Games_.size());
  if (count == 0) return -1;
  // Single steps wrap round at the ends, page steps stop there: with 25 games, right from 18 asks
  // for 28 and lands on 24. Decide, tested last, takes the game the cursor has reached in this
  // same frame.
  if (input.IsRepeated(ibDown)) SetCursor(Cursor_ + 1 >= count ? 0 : Cursor_ + 1);
  if (input.IsRepeated(ibUp)) SetCursor(Cursor_ == 0 ? count - 1 : Cursor_ - 1);
  if (input.IsRepeated(ibRight)) SetCursor(Cursor_ + VisibleRows);
  if (input.IsRepeated(ibLeft)) SetCursor(Cursor_ - VisibleRows);
  if (!input.IsPressed(ibDecide)) return -1;
  if (!Games_[static_cast<size_t>(Cursor_)].Problem.empty()) {
    Refused_ = true;
    return -1;
  }
  return Cursor_;
}

void TGameBrowser::Draw(TPlayerLook& look, int frame) const {
  look.Begin();
  look.Box({0, 0, 320, 32});
  look.Text(8, 10, "Zan Player: choose a game");
  look.Text(320 - 8 - TPlayerLook::TextWidth("F1 Settings"), 10, "F1 Settings", ptcHint);
  // With 10 rows the list spans 32 to 208: 8 pixels of margin above and below rows of 16.
  const TRect list{0, 32, 320, 32 + 16 * VisibleRows + 16};
  look.Box(list);
  look.Box({0, list.Bottom, 320, 240});
  if (Games_.empty()) {
    look.Text(16, list.Top + 8, "No games found in:");
    int y = list.Top + 24;
    for (const std::string& folder : Folders_) {
      // Leaves room for nine folders, at y 56 to 184; further ones are not shown.
      if (y > list.Bottom - 24) break;
      look.TextFitted(24, y, TPlayerLook::Utf8Text(folder), 280, ptcMuted);
      y += 16;
    }
    look.TextFitted(8, list.Bottom + 10, "Put each game in a folder of its own there", 304, ptcHint);
    return;
  }
  for (int row = 0; row < VisibleRows; ++row) {
    const int index = TopRow_ + row;
    if (index >= static_cast<int>(Games_.size())) break;
    const TBrowserGame& game = Games_[static_cast<size_t>(index)];
    const int y = list.Top + 8 + 16 * row;
    // The last argument changes every 20 frames: 0 for frames 0 to 19, 1 for 20 to 39.
    if (index == Cursor_) look.Cursor({8, y, 312, y + 16}, (frame / 20) % 2);
    const int color = game.Problem.empty() ? ptcNormal : ptcMuted;
    // The title is passed on as the bytes read from the ini, while folder names and problems go
    // through Utf8Text first.
    look.TextFitted(16, y + 2, game.Title, 184, color);
    const std::string folder = TPlayerLook::Utf8Text(game.FolderName);
    // Right-aligns the name at 304: one 40 wide starts at 264, one of 96 or more at 208, clear of
    // the title's end at 200.
    const int width = std::min(TPlayerLook::TextWidth(folder), 96);
    look.TextFitted(312 - 8 - width, y + 2, folder, 96, ptcMuted);
  }
  if (TopRow_ > 0) look.UpArrow(152, list.Top);
  if (TopRow_ + VisibleRows < static_cast<int>(Games_.size())) look.DownArrow(152, list.Bottom - 8);
  // Needs a non-empty list, which the early return above ensures.
  const TBrowserGame& current = Games_[static_cast<size_t>(Cursor_)];
  if (current.Problem.empty())
    look.TextFitted(8, list.Bottom + 10, TPlayerLook::Utf8Text(current.Folder), 304, ptcHint);
  else
    look.TextFitted(8, list.Bottom + 10, TPlayerLook::Utf8Text(current.Problem), 304, ptcWarning);
}
