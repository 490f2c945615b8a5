// The name input scene: the character table, the name view, the grid's cursor and the scene.
#include "scenes/NameScene.h"

#include "base/Cp932.h"
#include "base/Errors.h"
#include "env/ResourceFile.h"
#include "graphics/GR_System.h"
#include "media/MultiInput.h"
#include "media/VitrelDraw.h"
#include "world/KyrgPlayer.h"
#include "world/KyrgSystem.h"

#include <algorithm>
#include <array>

TKyrNameScene* KyrNameScene = nullptr;

namespace {

constexpr uint8_t FieldSceneId = 0;
constexpr int TextColor = 0;

// Cell numbers beyond this name no cell of any face file.
constexpr int32_t MaxFaceIndex = 0xFFFFFF;

TVitrelDraw& Device() {
  if (!VitrelDraw) throw EInternalError("the name input ran without a display device");
  return *VitrelDraw;
}

TKyrgSystem& System() {
  if (!KyrgSystem) throw EInternalError("the name input ran without the game state");
  return *KyrgSystem;
}

using TPage =
    std::array<std::array<std::optional<std::string>, TKyrNameCharacters::Columns>, TKyrNameCharacters::Rows>;

std::string Padded(char c) { return std::string{c, ' '}; }

// Fills a page from a row-major list of byte characters: 0 is a blank cell.
void FillRows(TPage& page, int firstRow, const std::string& bytes) {
  for (size_t i = 0; i < bytes.size(); ++i) {
    const int row = firstRow + static_cast<int>(i) / TKyrNameCharacters::Columns;
    const int column = static_cast<int>(i) % TKyrNameCharacters::Columns;
    page[static_cast<size_t>(row)][static_cast<size_t>(column)] =
        bytes[i] ? Padded(bytes[i]) : std::string("  ");
  }
}

// The capital or small letters of the Cyrillic page: 32 letters in order with the "yo" after the
// sixth.
std::string CyrillicLetters(unsigned char first, unsigned char yo) {
  std::string letters;
  for (int i = 0; i < 32; ++i) {
    letters += static_cast<char>(first + i);
    if (i == 5) letters += static_cast<char>(yo);
  }
  return letters;
}

std::array<TPage, 2> BuildTable() {
  std::array<TPage, 2> table{};
  const std::string blank4(4, '\0'), blank5(5, '\0');
  FillRows(table[0], 0,
           "ABCDEFGHIJKLMNOPQRSTUVWXYZ" + blank4 + "abcdefghijklmnopqrstuvwxyz" + blank4 + "1234567890" +
               blank5 + ".!*=-" + ",$;@&?");
  table[0][0][0] = std::string("A\xA0");
  table[0][8][6] = std::string("<\xD0\xF3\xF1\xF1>");
  const std::string capitals = CyrillicLetters(0xC0, 0xA8), small = CyrillicLetters(0xE0, 0xB8);
  FillRows(table[1], 0, capitals + std::string(7, '\0'));
  FillRows(table[1], 4, small + std::string(2, '\0') + ".!*=-" + blank5 + "?");
  table[1][8][6] = std::string("<Engl>");
  for (TPage& page : table) {
    page[8][7].reset();
    page[8][9].reset();
    page[8][8] = std::string("<Done>");
  }
  return table;
}

bool IsNone(int page, int column, int row) {
  return !TKyrNameCharacters::Cell(page, column, row).has_value();
}

} // namespace

const std::optional<std::string>& TKyrNameCharacters::Cell(int page, int column, int row) {
  static const std::array<TPage, 2> table = BuildTable();
  static const std::optional<std::string> none;
  if (page < 0 || page >= Pages || column < 0 || column >= Columns || row < 0 || row >= Rows) return none;
  return table[static_cast<size_t>(page)][static_cast<size_t>(row)][static_cast<size_t>(column)];
}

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
    DrawTextAt(48 + 16 * i, 8, cell, TextColor, true);
  }
}

namespace {
constexpr bool IsCp932TrailByte(unsigned char c) {
  return (c >= 0x40 && c <= 0x7E) || (c >= 0x80 && c <= 0xFC);
}

// A double-byte character starts at `at`: a lead byte, then a byte that may follow it.
bool DoubleByteAt(const std::string& text, size_t at) {
  return at + 1 < text.size() && IsCp932LeadByte(static_cast<unsigned char>(text[at])) &&
         IsCp932TrailByte(static_cast<unsigned char>(text[at + 1]));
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
        DrawTextAt(CellX(column), 16 * row + 8, *cell, TextColor, true);
  ComposeItem(0, true);
}

void TKyrNameInputWindow::SetPage(int page) {
  Page = std::clamp(page, 0, TKyrNameCharacters::Pages - 1);
  Refresh();
}

void TKyrNameInputWindow::SetCursorCell(int column, int row) {
  CursorColumn = column;
  CursorRow = row;
  ComposeItem(0, false);
  // The texts of the contents stay; only the box moves.
  MarginLeft = CellX(column);
  MarginTop = 16 * row + 8;
  const auto& cell = TKyrNameCharacters::Cell(Page, column, row);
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
  if (IsNone(page, column, row)) column = (column + columns - 1) % columns;
}

void TKyrNameInputWindow::Update() {
  TKyrWindow::Update();
  if (!MultiInput || !IsOpen()) return;
  int column = CursorColumn, row = CursorRow;
  Step(Page, column, row, MultiInput->Repeated());
  if (column == CursorColumn && row == CursorRow) return;
  if (KyrgSystem) KyrgSystem->PlaySystemSound(ssCursor);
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
  Initialised = false;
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
  TVitrelDraw& device = Device();
  device.Board().Clear();
  device.Present();
  Initialised = true;
  FaceWindow.Open(32, 8, 64, 64, false);
  NameView.Setup();
  Grid.Setup();
  Grid.SetPage(InitialPage);
  NameView.ShowName(ShowCurrentName ? TKyrNameViewWindow::CellsOfName(hero.GetName()) : std::string());
  FadeIn(20);
}

void TKyrNameScene::Decide() {
  TKyrgSystem& system = System();
  const int column = Grid.CursorColumn, row = Grid.CursorRow;
  if (row == TKyrNameCharacters::LabelRow && column == TKyrNameCharacters::DoneColumn) {
    system.PlaySystemSound(ssDecision);
    TKyrgPlayerItem& hero = KyrgPlayer->CheckedGet(HeroId);
    if (NameView.Name.empty()) {
      NameView.ShowName(TKyrNameViewWindow::CellsOfName(hero.GetName()));
      return;
    }
    // A name confirmed as it was shown stays whole: a name of more than six characters shows only
    // its first six, and confirming it must not cut it.
    if (NameView.Name != TKyrNameViewWindow::CellsOfName(hero.GetName()))
      hero.SetName(TKyrNameViewWindow::NameOfCells(NameView.Name));
    Leave();
    return;
  }
  if (row == TKyrNameCharacters::LabelRow && column == TKyrNameCharacters::SwitchColumn) {
    system.PlaySystemSound(ssDecision);
    Grid.SetPage(1 - Grid.Page);
    InitialPage = Grid.Page;
    return;
  }
  if (NameView.Name.size() > TKyrNameViewWindow::MaxLength - 2) {
    system.PlaySystemSound(ssBuzzer);
    return;
  }
  system.PlaySystemSound(ssDecision);
  const auto& cell = TKyrNameCharacters::Cell(Grid.Page, column, row);
  NameView.ShowName(NameView.Name + cell.value_or(std::string()));
  if (NameView.Name.size() == TKyrNameViewWindow::MaxLength)
    Grid.SetCursorCell(TKyrNameCharacters::DoneColumn, TKyrNameCharacters::LabelRow);
}

void TKyrNameScene::Cancel() {
  System().PlaySystemSound(ssCancel);
  // The last cell is the last character whole, whether it took one byte or two.
  if (NameView.Name.size() > 1) NameView.ShowName(NameView.Name.substr(0, NameView.Name.size() - 2));
}

void TKyrNameScene::Leave() {
  FadeOut(20);
  TVitrelDraw& device = Device();
  device.Board().Clear();
  device.Present();
  Reset();
  System().SceneId = FieldSceneId;
}

void TKyrNameScene::Update() {
  if (!Initialised) Build();
  FaceWindow.Update();
  NameView.Update();
  Grid.Update();
  const uint16_t pressed = MultiInput ? MultiInput->Pressed() : 0;
  if (pressed & ibDecide) {
    Decide();
    if (!Initialised) return;
  }
  if (pressed & ibCancel) Cancel();
}

void TKyrNameScene::Draw() {
  if (!Initialised) return;
  TVitrelBoard& board = Device().Board();
  const TKyrSystemGraphic* graphic = SystemGraphicOf(KyrgSystem);
  const uint32_t colour = graphic ? graphic->BackgroundColor() : 0;
  board.FillRect(TRect{0, 0, 320, 240}, static_cast<uint8_t>(colour >> 16), static_cast<uint8_t>(colour >> 8),
                 static_cast<uint8_t>(colour));
  FaceWindow.Draw(board);
  NameView.Draw(board);
  Grid.Draw(board);
  board.Draw(40, 16, FaceSheet, FaceSheet.BoundsRect());
}
