// The battle's status, monster, message and command windows.
#include "ui/BattleWindows.h"

#include "data/DataBaseObj.h"
#include "ui/WindowHelpers.h"
#include "world/KyrgMonster.h"
#include "world/KyrgPartyInfo.h"
#include "world/KyrgPlayer.h"

#include <algorithm>
#include <utility>

namespace {

// Lays out the battle's bottom strip, where each window is opened 80 pixels high at row 160. Setup
// opens a window, and its Refresh then takes the row count from party, troop or command data
// before the base class calls back DrawItem for each visible row. The message window has no item
// rows and writes its stored lines over the finished background instead. Open resets count, index
// and focus, so these are set after it.
constexpr int WindowTop = 160, WindowHeight = 80;

} // namespace

// ---------------------------------------------------------------------------------------------------
// Status

void TKyrBattleStatusWindow::Setup(int x) {
  Open(x, WindowTop, 244, WindowHeight, false);
  Refresh();
}

void TKyrBattleStatusWindow::Refresh() {
  ItemCount = KyrgPartyInfo ? KyrgPartyInfo->MemberTotal() : 0;
  TKyrWindow::Refresh();
  // The base Refresh composes every row without the cursor, so a visible one is put back here.
  if (CursorVisible) ComposeItem(Index, true);
}

void TKyrBattleStatusWindow::DrawItem(int x, int y, int item) {
  const TKyrgPlayerItem* hero = KyrgPartyInfo ? KyrgPartyInfo->Member(item) : nullptr;
  // Leaves the row blank when there is no party or no member at this place.
  if (!hero) return;
  // The columns stand at fixed places from the window's left text margin.
  const int left = x - 8;
  DrawTextAt(left + 8, y, hero->GetName(), NormalTextColor);
  DrawTextAt(left + 90, y, hero->ConditionName(), hero->ConditionColour());
  DrawTextAt(left + 146, y, VocabularyText(&TKyrVocabulary::HpShort), LabelTextColor);
  // Three digits at 6 pixels each fill 158 to 176, where the slash of the maximum begins.
  DrawTextAt(left + 158, y, Formatted("%3d", hero->Hp), hero->HpColour());
  DrawTextAt(left + 176, y, Formatted("/%3d", hero->MaxHp()), NormalTextColor);
  DrawTextAt(left + 206, y, VocabularyText(&TKyrVocabulary::MpShort), LabelTextColor);
  DrawTextAt(left + 218, y, Formatted("%3d", hero->Mp), hero->MpColour());
}

// ---------------------------------------------------------------------------------------------------
// Monsters

void TKyrBattleMonsterWindow::Setup() {
  Open(0, WindowTop, 136, WindowHeight, false);
  Refresh();
  // Must follow Open, which clears focus; focusing also makes the cursor visible.
  SetFocused(true);
}

void TKyrBattleMonsterWindow::Refresh() {
  // Maps window rows to troop positions: with monsters 0 and 2 alive and 1 fallen it holds 0, 2,
  // so row 1 selects position 2.
  Positions_.clear();
  if (KyrgMonster)
    for (int32_t i = 0; i < KyrgMonster->Count(); ++i)
      if (const TKyrgMonsterItem* monster = KyrgMonster->Items(i); monster && monster->IsAlive())
        Positions_.push_back(i);
  ItemCount = static_cast<int>(Positions_.size());
  // Keeps the cursor on a listed name when the list shrinks: index 2 of three becomes 1 once two
  // remain, and 0 when none do.
  if (Index >= ItemCount) Index = ItemCount > 0 ? ItemCount - 1 : 0;
  TKyrWindow::Refresh();
  if (CursorVisible) ComposeItem(Index, true);
}

int32_t TKyrBattleMonsterWindow::SelectedPosition() const {
  return Index >= 0 && Index < static_cast<int>(Positions_.size()) ? Positions_[static_cast<size_t>(Index)]
                                                                   : -1;
}

void TKyrBattleMonsterWindow::DrawItem(int x, int y, int item) {
  if (item < 0 || item >= static_cast<int>(Positions_.size()) || !KyrgMonster) return;
  if (const TKyrgMonsterItem* monster = KyrgMonster->Items(Positions_[static_cast<size_t>(item)]))
    DrawTextAt(x, y, monster->GetName(), NormalTextColor);
}

// ---------------------------------------------------------------------------------------------------
// Message lines

void TKyrBattleMessageWindow::ClearLines() {
  for (std::string& line : Lines_) line.clear();
  Open(0, WindowTop, 320, WindowHeight, false);
  // Open set the count to its four visible rows; zero leaves the base class no items to draw or
  // move through.
  ItemCount = 0;
  Refresh();
}

void TKyrBattleMessageWindow::SetLine(int32_t line, const std::string& text) {
  if (line < 0 || line >= LineCount) return;
  Lines_[static_cast<size_t>(line)] = text;
  // Opens only when no sheet exists, so later lines keep the window as it stands.
  if (!HasSheet()) Open(0, WindowTop, 320, WindowHeight, false);
  ItemCount = 0;
  Refresh();
}

void TKyrBattleMessageWindow::ClearFrom(int32_t from) {
  for (int32_t i = std::max(from, 0); i < LineCount; ++i) Lines_[static_cast<size_t>(i)].clear();
  if (HasSheet()) Refresh();
}

// The base Refresh wipes the contents, so all filled lines are drawn again, straight onto the
// composite as well, since the rows were already composed.
void TKyrBattleMessageWindow::Refresh() {
  TKyrWindow::Refresh();
  for (int i = 0; i < LineCount; ++i)
    if (!Lines_[static_cast<size_t>(i)].empty())
      DrawTextAt(8, 8 + 16 * i, Lines_[static_cast<size_t>(i)], NormalTextColor, true);
}

void TKyrBattleMessageWindow::Release() {
  TKyrWindow::Release();
  // Stops old lines from reappearing when a later SetLine reopens the window.
  for (std::string& line : Lines_) line.clear();
}

// ---------------------------------------------------------------------------------------------------
// Commands

void TKyrBattleCommandWindow::Setup(int x, std::vector<TRow> rows) {
  // Stored before Refresh, which counts and draws from these rows.
  Rows_ = std::move(rows);
  Open(x, WindowTop, 76, WindowHeight, false);
  Refresh();
  SetFocused(true);
}

void TKyrBattleCommandWindow::Refresh() {
  ItemCount = static_cast<int>(Rows_.size());
  TKyrWindow::Refresh();
  if (CursorVisible) ComposeItem(Index, true);
}

void TKyrBattleCommandWindow::DrawItem(int x, int y, int item) {
  if (item < 0 || item >= static_cast<int>(Rows_.size())) return;
  const TRow& row = Rows_[static_cast<size_t>(item)];
  DrawTextAt(x, y, row.Text, row.Color);
}
