// The name input scene: the character table, the name view, the grid's cursor and the scene.
#include "scenes/NameScene.h"

#include "base/CodePage.h"
#include "base/Errors.h"
#include "env/GameEnvironment.h"
#include "env/ResourceFile.h"
#include "media/MultiInput.h"
#include "media/VitrelDraw.h"
#include "scenes/SceneHelpers.h"
#include "world/KyrgPlayer.h"
#include "world/KyrgSystem.h"

#include <algorithm>
#include <array>
#include <mutex>
#include <vector>

// Lets the player spell a hero's name by picking cells from a two-page grid. The first update of
// the scene builds the windows from the hero's state; after that each update moves the grid cursor
// first and then acts on the decide or cancel press. The name under construction lives in the name
// view as two-byte cells, and it reaches the hero only through the done label. Leaving resets the
// scene, so the hero, first page and current-name option must be set again after a reset and
// before the next update.
TKyrNameScene* KyrNameScene = nullptr;

namespace {

// Cell numbers beyond this name no cell of any face file.
constexpr int32_t MaxFaceIndex = 0xFFFFFF;

using TPage =
    std::array<std::array<std::optional<std::string>, TKyrNameCharacters::Columns>, TKyrNameCharacters::Rows>;

// Two bytes per character keep typed text in step with the name view, which shows and deletes
// bytes in pairs.
std::string Padded(char c) { return std::string{c, ' '}; }

// Fills a page from a row-major list of byte characters: 0 is a blank cell.
void FillRows(TPage& page, int firstRow, const std::string& bytes) {
  // Blank cells hold two spaces, not an empty optional: the cursor can stand on them and choosing
  // one types a blank. Cells without a value are skipped by the cursor.
  for (size_t i = 0; i < bytes.size(); ++i) {
    const int row = firstRow + static_cast<int>(i) / TKyrNameCharacters::Columns;
    const int column = static_cast<int>(i) % TKyrNameCharacters::Columns;
    page[static_cast<size_t>(row)][static_cast<size_t>(column)] =
        bytes[i] ? Padded(bytes[i]) : std::string("  ");
  }
}

// The capital or small Cyrillic letters as code points: 32 letters in order with the "yo" after the
// sixth.
std::vector<char32_t> CyrillicLetters(char32_t first, char32_t yo) {
  std::vector<char32_t> letters;
  for (char32_t i = 0; i < 32; ++i) {
    letters.push_back(first + i);
    if (i == 5) letters.push_back(yo);
  }
  return letters;
}

// The cells of Cyrillic letters in a code page: a single-byte letter padded with a space, a
// double-byte one as it is. Nothing when the code page lacks one of them.
std::optional<std::vector<std::string>> CyrillicCells(const TCodePage& codePage, char32_t first,
                                                      char32_t yo) {
  std::vector<std::string> cells;
  for (char32_t letter : CyrillicLetters(first, yo)) {
    std::optional<std::string> bytes = codePage.Encode(letter);
    if (!bytes || bytes->empty() || bytes->size() > 2) return std::nullopt;
    cells.push_back(bytes->size() == 1 ? *bytes + ' ' : *bytes);
  }
  return cells;
}

void PlaceCells(TPage& page, int firstRow, const std::vector<std::string>& cells) {
  for (size_t i = 0; i < cells.size(); ++i)
    page[static_cast<size_t>(firstRow) + i / TKyrNameCharacters::Columns][i % TKyrNameCharacters::Columns] =
        cells[i];
}

struct TTable {
  std::array<TPage, 2> Pages{};
  int PageCount = 2;
};

TTable BuildTable(const TCodePage& codePage) {
  TTable table;
  std::array<TPage, 2>& pages = table.Pages;
  const std::string blank4(4, '\0'), blank5(5, '\0');
  FillRows(pages[0], 0,
           "ABCDEFGHIJKLMNOPQRSTUVWXYZ" + blank4 + "abcdefghijklmnopqrstuvwxyz" + blank4 + "1234567890" +
               blank5 + ".!*=-" + ",$;@&?");
  // The first letter's odd pad byte is kept where it does no harm: in the code pages of two-byte
  // characters other than 932 it would begin one.
  if (codePage.Number() == 932 || !codePage.IsDoubleByte()) pages[0][0][0] = std::string("A\xA0");
  const auto capitals = CyrillicCells(codePage, U'А', U'Ё');
  const auto small = CyrillicCells(codePage, U'а', U'ё');
  if (capitals && small) {
    FillRows(pages[1], 0, std::string(40, '\0'));
    PlaceCells(pages[1], 0, *capitals);
    FillRows(pages[1], 4, std::string(35, '\0') + ".!*=-" + blank5 + "?");
    PlaceCells(pages[1], 4, *small);
    // The page switch names the other alphabet; a label of two-byte letters takes their width.
    const std::string label = codePage.IsDoubleByte() ? "Рус" : "Русс";
    pages[0][8][6] = "<" + codePage.FromUtf8(label).value_or("") + ">";
    pages[1][8][6] = std::string("<Engl>");
  } else {
    // No Cyrillic: one page, and no switch to a second.
    table.PageCount = 1;
    pages[0][8][6].reset();
    for (auto& row : pages[1])
      for (auto& cell : row) cell.reset();
  }
  for (int p = 0; p < table.PageCount; ++p) {
    pages[static_cast<size_t>(p)][8][7].reset();
    pages[static_cast<size_t>(p)][8][9].reset();
    pages[static_cast<size_t>(p)][8][8] = std::string("<Done>");
  }
  return table;
}

// The table of the game's code page, built once for each code page.
const TTable& Table() {
  static std::array<std::once_flag, TCodePage::Supported.size()> once;
  static std::array<TTable, TCodePage::Supported.size()> tables;
  const TCodePage& codePage = GameCodePage();
  for (size_t i = 0; i < TCodePage::Supported.size(); ++i)
    if (TCodePage::Supported[i] == codePage.Number()) {
      std::call_once(once[i], [&] { tables[i] = BuildTable(codePage); });
      return tables[i];
    }
  throw EInternalError("the name input has no table for code page " + codePage.Name());
}

bool IsNone(int page, int column, int row) {
  return !TKyrNameCharacters::Cell(page, column, row).has_value();
}

} // namespace

const std::optional<std::string>& TKyrNameCharacters::Cell(int page, int column, int row) {
  static const std::optional<std::string> none;
  const TTable& table = Table();
  if (page < 0 || page >= table.PageCount || column < 0 || column >= Columns || row < 0 || row >= Rows)
    return none;
  return table.Pages[static_cast<size_t>(page)][static_cast<size_t>(row)][static_cast<size_t>(column)];
}

int TKyrNameCharacters::PageCount() { return Table().PageCount; }

// ---------------------------------------------------------------------------------------------------
// Name view

void TKyrNameViewWindow::Setup() {
  Open(96, 40, 192, 32, false);
  SetCursorVisible(true);
  Focused = false;
  MarginLeft = 48;
  MarginTop = 8;
  ItemWidth = 12;
  ItemHeight = 16;
  ItemCount = 1;
  Name.clear();
}

void TKyrNameViewWindow::Refresh() {
  TKyrWindow::Refresh();
  ComposeItem(0, true);
  for (int i = 0; i < Cells; ++i) {
    const size_t at = static_cast<size_t>(2 * i);
    const std::string cell = Name.size() >= at + 2 ? Name.substr(at, 2) : std::string("__");
    DrawTextAt(48 + 16 * i, 8, cell, NormalTextColor, true);
  }
}

namespace {
// A double-byte character starts at `at`: a lead byte of the game's code page, then a byte that may
// follow it.
bool DoubleByteAt(const std::string& text, size_t at) {
  const TCodePage& page = GameCodePage();
  return at + 1 < text.size() && page.IsLeadByte(static_cast<unsigned char>(text[at])) &&
         page.IsTrailByte(static_cast<unsigned char>(text[at + 1]));
}
} // namespace

std::string TKyrNameViewWindow::CellsOfName(const std::string& name) {
  std::string cells;
  for (size_t i = 0; i < name.size() && cells.size() < MaxLength;) {
    if (DoubleByteAt(name, i)) {
      cells += name.substr(i, 2);
      i += 2;
    } else {
      // Bytes that make no double-byte character (the letters of the second page from 0xE0 up
      // among them) stay single-byte characters rather than being lost.
      cells += name[i];
      cells += ' ';
      i += 1;
    }
  }
  return cells;
}

std::string TKyrNameViewWindow::NameOfCells(const std::string& cells) {
  std::string name;
  for (size_t i = 0; i + 1 < cells.size(); i += 2)
    name += DoubleByteAt(cells, i) ? cells.substr(i, 2) : cells.substr(i, 1);
  return name;
}

void TKyrNameViewWindow::ShowName(const std::string& cells) {
  Name = cells.substr(0, std::min<size_t>(cells.size() / 2 * 2, MaxLength));
  MarginLeft = 48 + 16 * static_cast<int>(Name.size() / 2);
  Refresh();
}

// ---------------------------------------------------------------------------------------------------
// Grid

void TKyrNameInputWindow::Setup() {
  Open(32, 72, 256, 160, false);
  SetFocused(true);
  MarginLeft = 8;
  MarginTop = 8;
  ItemWidth = 12;
  ItemHeight = 16;
  ItemCount = 1;
  CursorColumn = CursorRow = 0;
  Page = 0;
}

void TKyrNameInputWindow::Refresh() {
  TKyrWindow::Refresh();
  for (int row = 0; row < TKyrNameCharacters::Rows; ++row)
    for (int column = 0; column < TKyrNameCharacters::Columns; ++column)
      if (const auto& cell = TKyrNameCharacters::Cell(Page, column, row))
        DrawTextAt(CellX(column), 16 * row + 8, *cell, NormalTextColor, true);
  ComposeItem(0, true);
}

void TKyrNameInputWindow::SetPage(int page) {
  Page = std::clamp(page, 0, TKyrNameCharacters::PageCount() - 1);
  Refresh();
}

void TKyrNameInputWindow::SetCursorCell(int column, int row) {
  CursorColumn = column;
  CursorRow = row;
  // The old box is composed away while the margins and width still describe it, so this must come
  // before they change.
  ComposeItem(0, false);
  // The texts of the contents stay; only the box moves.
  MarginLeft = CellX(column);
  MarginTop = 16 * row + 8;
  const auto& cell = TKyrNameCharacters::Cell(Page, column, row);
  // Only the labels begin with '<'; their six characters need a box three times as wide as a
  // two-byte cell.
  ItemWidth = cell && !cell->empty() && (*cell)[0] == '<' ? 36 : 12;
  Index = 0;
  BlinkCounter = 0;
  ComposeItem(0, true);
}

void TKyrNameInputWindow::Step(int page, int& column, int& row, uint16_t repeated) {
  constexpr int rows = TKyrNameCharacters::Rows, columns = TKyrNameCharacters::Columns;
  if (repeated & ibDown)
    row = (row + 1) % rows;
  else if (repeated & ibUp)
    row = (row + rows - 1) % rows;
  else if (repeated & ibRight)
    column = (column + 1) % columns;
  else if (repeated & ibLeft)
    column = (column + columns - 1) % columns;
  if (!IsNone(page, column, row)) return;
  if (repeated & ibRight && !(repeated & (ibDown | ibUp)))
    column = (column + 1) % columns;
  else if (repeated & ibLeft && !(repeated & (ibDown | ibUp)))
    column = (column + columns - 1) % columns;
  // Beyond one step to the left the cursor goes on in the way it moved: without the page switch the
  // last row has three cells of none side by side, and the cursor must never rest on one.
  const bool onward = repeated & ibRight && !(repeated & (ibDown | ibUp));
  for (int tries = 0; tries < columns && IsNone(page, column, row); ++tries)
    column = tries == 0 || !onward ? (column + columns - 1) % columns : (column + 1) % columns;
}

void TKyrNameInputWindow::Update() {
  TKyrWindow::Update();
  if (!MultiInput || !IsOpen()) return;
  int column = CursorColumn, row = CursorRow;
  Step(Page, column, row, MultiInput->Repeated());
  if (column == CursorColumn && row == CursorRow) return;
  if (KyrgSystem) KyrgSystem->PlaySystemSound(TKyrgSoundSlot::Cursor);
  SetCursorCell(column, row);
}

// ---------------------------------------------------------------------------------------------------
// Scene

TKyrNameScene::TKyrNameScene() {
  FaceSheet.SetSize(FaceSize, FaceSize);
  FaceSheet.Transparent = true;
}

void TKyrNameScene::Reset() {
  TKyrScene::Reset();
  FaceWindow.Release();
  NameView.Release();
  Grid.Release();
  FaceSheet.Clear();
  HeroId = 0;
  InitialPage = 0;
  ShowCurrentName = false;
}

void TKyrNameScene::Build() {
  if (!KyrgPlayer) throw EInternalError("the name input ran without the heroes' states");
  const TKyrgPlayerItem& hero = KyrgPlayer->CheckedGet(HeroId);
  const std::string face = hero.FaceName();
  const int32_t index = hero.FaceIndex();
  if (!face.empty() && index >= 0 && index <= MaxFaceIndex) {
    const TPoint origin{FaceSize * (index % 4), FaceSize * (index / 4)};
    FaceSheet.LoadFromFile(FindResourceFile(face, FaceSetFolder, ImageExtensions), origin, true);
    FaceSheet.Transparent = true;
  }
  ShowBlack();
  Initialised = true;
  FaceWindow.Open(32, 8, 64, 64, false);
  NameView.Setup();
  Grid.Setup();
  Grid.SetPage(InitialPage);
  NameView.ShowName(ShowCurrentName ? TKyrNameViewWindow::CellsOfName(hero.GetName()) : std::string());
  FadeIn(20);
}

void TKyrNameScene::Decide() {
  TKyrgSystem& system = SceneSystem();
  const int column = Grid.CursorColumn, row = Grid.CursorRow;
  if (row == TKyrNameCharacters::LabelRow && column == TKyrNameCharacters::DoneColumn) {
    system.PlaySystemSound(TKyrgSoundSlot::Decision);
    TKyrgPlayerItem& hero = KyrgPlayer->CheckedGet(HeroId);
    if (NameView.Name.empty()) {
      NameView.ShowName(TKyrNameViewWindow::CellsOfName(hero.GetName()));
      return;
    }
    // A name confirmed as it was shown stays whole: a name of more than six characters shows only
    // its first six, and confirming it must not cut it.
    if (NameView.Name != TKyrNameViewWindow::CellsOfName(hero.GetName()))
      hero.SetName(TKyrNameViewWindow::NameOfCells(NameView.Name));
    LeaveTo(siField, 20);
    return;
  }
  if (row == TKyrNameCharacters::LabelRow && column == TKyrNameCharacters::SwitchColumn &&
      TKyrNameCharacters::PageCount() > 1) {
    system.PlaySystemSound(TKyrgSoundSlot::Decision);
    Grid.SetPage(1 - Grid.Page);
    InitialPage = Grid.Page;
    return;
  }
  if (NameView.Name.size() > TKyrNameViewWindow::MaxLength - 2) {
    system.PlaySystemSound(TKyrgSoundSlot::Buzzer);
    return;
  }
  system.PlaySystemSound(TKyrgSoundSlot::Decision);
  const auto& cell = TKyrNameCharacters::Cell(Grid.Page, column, row);
  NameView.ShowName(NameView.Name + cell.value_or(std::string()));
  if (NameView.Name.size() == TKyrNameViewWindow::MaxLength)
    Grid.SetCursorCell(TKyrNameCharacters::DoneColumn, TKyrNameCharacters::LabelRow);
}

void TKyrNameScene::Cancel() {
  SceneSystem().PlaySystemSound(TKyrgSoundSlot::Cancel);
  // The last cell is the last character whole, whether it took one byte or two.
  if (NameView.Name.size() > 1) NameView.ShowName(NameView.Name.substr(0, NameView.Name.size() - 2));
}

void TKyrNameScene::Update() {
  if (!Initialised) Build();
  FaceWindow.Update();
  NameView.Update();
  Grid.Update();
  const uint16_t pressed = Pressed();
  if (pressed & ibDecide) {
    Decide();
    if (!Initialised) return;
  }
  if (pressed & ibCancel) Cancel();
}

void TKyrNameScene::Draw() {
  if (!Initialised) return;
  TVitrelBoard& board = SceneDevice().Board();
  FillWithBackground(board, TRect{0, 0, ScreenWidth, ScreenHeight});
  FaceWindow.Draw(board);
  NameView.Draw(board);
  Grid.Draw(board);
  board.Draw(40, 16, FaceSheet, FaceSheet.BoundsRect());
}
