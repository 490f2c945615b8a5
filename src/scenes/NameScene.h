// The name input: a new name for one hero, picked character by character from a grid of two
// pages, shown in a row of six cells, and stored as the hero's name when the player confirms it.
#pragma once

#include "media/VitrelSheet.h"
#include "scenes/KyrScene.h"
#include "ui/GameWindows.h"

#include <cstdint>
#include <optional>
#include <string>

// The fixed character grid: 2 pages of 9 rows of 10 cells, in the game's code page. A cell holds
// two bytes (a single-byte character and its padding, or one double-byte character), a label
// beginning with "<", or nothing (none: the cursor never stands there). The second page is
// Cyrillic; a code page without Cyrillic letters has only the first page and no page switch.
class TKyrNameCharacters {
public:
  static constexpr int Pages = 2, Rows = 9, Columns = 10;
  static constexpr int SwitchColumn = 6, DoneColumn = 8, LabelRow = 8;
  static const std::optional<std::string>& Cell(int page, int column, int row);
  // The pages the game's code page can show: 2, or 1 without Cyrillic.
  static int PageCount();
};

// The name being built: six cells of two bytes, "__" where the name has none, a steady box under
// the next free cell. A cell holds one character: a double-byte one, or a single-byte one followed
// by its padding byte. The hero's own name carries no padding; the two forms meet only in
// CellsOfName and NameOfCells.
class TKyrNameViewWindow : public TKyrWindow {
public:
  static constexpr int Cells = 6, MaxLength = 2 * Cells;

  void Setup();
  void Refresh() override;
  // The name becomes the cells cut to at most six whole ones, and the box moves under the next free
  // one.
  void ShowName(const std::string& cells);
  // A hero's name in cells: a lead byte with a trail byte after it is one cell, every other byte a
  // cell of its own padded with a space; at most six cells.
  static std::string CellsOfName(const std::string& name);
  // The hero's name of the cells: each character without the padding of a single-byte cell.
  static std::string NameOfCells(const std::string& cells);

  // The cells, two bytes each.
  std::string Name;
};

// The grid of the current page with its cursor.
class TKyrNameInputWindow : public TKyrWindow {
public:
  void Setup();
  void Refresh() override;
  // The base update, then the cursor moves on the repeating directions, wrapping at every edge and
  // passing over cells that hold nothing.
  void Update() override;
  void SetPage(int page);
  void SetCursorCell(int column, int row);
  // Where a move from (column, row) lands; the same cell when there is no direction.
  static void Step(int page, int& column, int& row, uint16_t repeated);
  // The text left edge of a column: the right half of the grid stands 6 pixels further.
  static int CellX(int column) { return 24 * column + 8 + (column >= 5 ? 6 : 0); }

  int CursorColumn = 0, CursorRow = 0;
  int Page = 0;
};

// Scene 4 (`KyrNameScene`). The name-input command sets the three inputs and `SceneId` 4.
class TKyrNameScene : public TKyrScene {
public:
  static constexpr int FaceSize = 48;

  TKyrNameScene();

  void Reset() override;
  void Update() override;
  void Draw() override;

  TKyrWindow FaceWindow;
  TKyrNameViewWindow NameView;
  TKyrNameInputWindow Grid;
  TVitrelSheet FaceSheet;
  int32_t HeroId = 0;
  int32_t InitialPage = 0;
  bool ShowCurrentName = false;

  // What the decide and cancel buttons do at the grid's cursor.
  void Decide();
  void Cancel();

protected:
  void Build() override;
};

extern TKyrNameScene* KyrNameScene;
