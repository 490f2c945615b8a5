// The debug scene: its three windows, the walk through the hundreds of switches and variables, the
// switch toggle, the digit editor, and the return to the map or the battle.
#include "scenes/DebugScene.h"

#include "data/DataBaseObj.h"
#include "media/MultiInput.h"
#include "media/VitrelDraw.h"
#include "scenes/SceneHelpers.h"
#include "world/KyrgLookups.h"
#include "world/KyrgMap.h"
#include "world/KyrgMonster.h"
#include "world/KyrgSystem.h"

#include <algorithm>
#include <climits>
#include <cstdlib>

// Shows the game's switches and variables and lets them be changed while the game runs. Update
// builds the windows on its first call, updates all three and then hands the keys to the focused
// one. Focus goes from the list of ranges to the list of entries and, for a variable, on to the
// digit editor; cancel goes one step back, and from the ranges it leaves the scene. Both lists
// read the scene's Position through a pointer, so a new mode or group becomes visible only after a
// Refresh. Position survives Reset, which is how the next Build returns to the same place.
TKyrDebugScene* KyrDebugScene = nullptr;

namespace {

constexpr int Rows = 10;

// The hundreds of a total: 0 to (total - 1) div 100, which is 0 for no entries at all.
int LastHundred(int32_t total) { return (total - 1) / 100; }

} // namespace

// A missing table counts as empty. The windows and key handlers rely on this: with a total of 0 no
// entry number passes their range tests.
int32_t DebugSwitchTotal() { return KyrSwitch ? KyrSwitch->Count() : 0; }
int32_t DebugVariableTotal() { return KyrVariable ? KyrVariable->Count() : 0; }

// ---------------------------------------------------------------------------------------------------
// Windows

void TKyrDebugLeftWindow::Refresh() {
  TKyrWindow::Refresh();
  if (!HasSheet() || !Position) return;
  const char* format = Position->DebugMode == 0 ? "S\x01[\x01%.4d-%.4d\x01]" : "V\x01[\x01%.4d-%.4d\x01]";
  for (int i = 0; i < Rows; ++i) {
    // Only the hundred matters here, the units of the group being the cursor row: group 23 gives
    // hundred 2, so the rows run from 0201-0210 to 0291-0300.
    const int a = (Position->Group() / 10) * 100 + 10 * i;
    DrawTextAt(8, 16 * i + 8, Formatted(format, a + 1, a + 10), NormalTextColor, true);
  }
}

void TKyrDebugRightWindow::Refresh() {
  TKyrWindow::Refresh();
  if (!HasSheet() || !Position) return;
  const bool switches = Position->DebugMode == 0;
  const int32_t total = switches ? DebugSwitchTotal() : DebugVariableTotal();
  for (int i = 0; i < Rows; ++i) {
    // Here the whole group counts: group 23 lists the entries 231 to 240.
    const int32_t n = 10 * Position->Group() + i + 1;
    // Rows past the last entry stay blank, so 235 entries leave five rows in group 23. A missing
    // table has a total of 0, so this test also keeps the lookups below away from a null pointer.
    if (n > total) continue;
    const TCatalogItem* named = switches ? static_cast<const TCatalogItem*>(KyrSwitch->Find(n))
                                         : static_cast<const TCatalogItem*>(KyrVariable->Find(n));
    const int y = 16 * i + 8;
    DrawTextAt(8, y, Formatted("%.4d:", static_cast<int>(n)) + (named ? named->Name : std::string()),
               NormalTextColor, true);
    if (switches) {
      DrawTextAt(180, y, KyrgSystem && KyrgSystem->GetSwitch(n) ? "[ ON ]" : "[\x01OFF\x01]", NormalTextColor,
                 true);
    } else {
      const int value = KyrgSystem ? KyrgSystem->GetVariable(n) : 0;
      DrawTextAt(168, y, Formatted("%8d", value), NormalTextColor, true);
    }
  }
}

std::string TKyrDebugValueWindow::ValueText(int32_t value) {
  // Widened to 64 bits first, because the magnitude of INT32_MIN does not fit in 32.
  const int64_t magnitude = std::llabs(static_cast<int64_t>(value));
  return std::string(value < 0 ? "-" : "+") + Formatted("%.6lld", static_cast<long long>(magnitude));
}

// Edits the text form and reads it back, so one digit changes without touching its neighbours: 129
// at position 6 turned up gives 120, not 130. The sign stays in the text, so turning a digit up
// raises the magnitude: -5 becomes -6. A position outside the text returns the value unchanged.
int32_t TKyrDebugValueWindow::Adjust(int32_t value, int position, int direction) {
  // Negated in 64 bits and clamped, since -INT32_MIN would overflow. Zero stays zero and so keeps
  // its plus sign.
  if (position == 0) return static_cast<int32_t>(std::clamp<int64_t>(-int64_t(value), INT32_MIN, INT32_MAX));
  std::string text = ValueText(value);
  if (position < 0 || position >= static_cast<int>(text.size())) return value;
  const int digit = text[static_cast<size_t>(position)] - '0';
  // Adding 9 modulo 10 is a step down that never goes negative: 0 becomes 9.
  text[static_cast<size_t>(position)] = static_cast<char>('0' + (digit + (direction > 0 ? 1 : 9)) % 10);
  // The base is fixed at 10 so that the leading zeros are not read as octal.
  return static_cast<int32_t>(std::strtol(text.c_str(), nullptr, 10));
}

void TKyrDebugValueWindow::OpenForValue(int32_t value) {
  // Six digits hold what the variable commands can store; a larger value from elsewhere is shown
  // and edited at the limit rather than overflowing the seven places.
  Value = std::clamp(value, -Limit, Limit);
  Columns = Positions;
  Open(120, 104, 94, 32, false);
  ItemCount = Positions;
  ItemWidth = 6;
  ColumnWidth = CharacterWidth;
  SetIndex(Positions - 1);
  SetFocused(true);
  Refresh();
}

void TKyrDebugValueWindow::Update() {
  TKyrWindow::Update();
  if (!HasSheet()) return;
  const bool down = Repeated(ibDown), up = Repeated(ibUp);
  // On the sign, up and down do the same thing, and the return keeps the digit steps below from
  // flipping it a second time.
  if (Index == 0) {
    if (down || up) {
      KyrgPlaySystemSound(TKyrgSoundSlot::Cursor);
      Value = Adjust(Value, 0, 1);
    }
    return;
  }
  if (down) {
    KyrgPlaySystemSound(TKyrgSoundSlot::Cursor);
    Value = Adjust(Value, Index, -1);
  }
  if (up) {
    KyrgPlaySystemSound(TKyrgSoundSlot::Cursor);
    Value = Adjust(Value, Index, 1);
  }
}

void TKyrDebugValueWindow::Draw(TVitrelBoard& board) {
  if (!HasSheet()) return;
  // The text is rebuilt every frame over the composed cursor.
  ComposeItem(Index, true);
  const std::string text = ValueText(Value);
  for (int i = 0; i < Positions && i < static_cast<int>(text.size()); ++i) {
    Contents.FillRect(ContentRect(Index), 0);
    DrawTextAt(MarginLeft + CharacterWidth * i, 8, text.substr(static_cast<size_t>(i), 1), NormalTextColor,
               true);
  }
  TKyrWindow::Draw(board);
}

// ---------------------------------------------------------------------------------------------------
// Scene

TKyrDebugScene::TKyrDebugScene() {
  LeftWindow.Position = &Position;
  RightWindow.Position = &Position;
}

TKyrDebugScene::~TKyrDebugScene() {
  // Only the registered scene clears the global, so destroying another instance leaves it valid.
  if (KyrDebugScene == this) KyrDebugScene = nullptr;
}

void TKyrDebugScene::Reset() {
  TKyrScene::Reset();
  LeftWindow.Release();
  RightWindow.Release();
}

void TKyrDebugScene::Build() {
  Initialised = true;
  LeftWindow.Open(0, 32, 96, 176, false);
  LeftWindow.ItemCount = Rows;
  // The units of the group are the cursor row, so the window and Position agree from the start.
  LeftWindow.SetIndex(Position.Group() % 10);
  LeftWindow.SetFocused(true);
  LeftWindow.Refresh();
  RightWindow.Open(96, 32, 224, 176, false);
  RightWindow.ItemCount = Rows;
  RightWindow.SetCursorVisible(false);
  RightWindow.SetIndex(Position.LastRightIndex);
  RightWindow.Refresh();
}

void TKyrDebugScene::Update() {
  if (!Initialised) Build();
  LeftWindow.Update();
  RightWindow.Update();
  ValueWindow.Update();
  // One handler at most runs in a frame. The decision press that moves the focus to the right
  // window is therefore not read again by UpdateRight in the same frame.
  if (LeftWindow.Focused)
    UpdateLeft();
  else if (RightWindow.Focused)
    UpdateRight();
  else if (ValueWindow.Focused)
    UpdateValue();
}

void TKyrDebugScene::RefreshBoth() {
  LeftWindow.Refresh();
  RightWindow.Refresh();
}

// With 250 switches the last hundred is 2. On row 3, switch group 13 steps to 23, and 23 steps
// over to variable group 3. The mode that is left keeps its own group.
void TKyrDebugScene::NextHundred() {
  const int row = LeftWindow.Index;
  if (Position.DebugMode == 0) {
    if (Position.SwitchGroup / 10 < LastHundred(DebugSwitchTotal())) {
      Position.SwitchGroup += 10;
    } else {
      Position.DebugMode = 1;
      Position.VariableGroup = row;
    }
  } else if (Position.VariableGroup / 10 < LastHundred(DebugVariableTotal())) {
    Position.VariableGroup += 10;
  } else {
    Position.DebugMode = 0;
    Position.SwitchGroup = row;
  }
}

// The mirror of NextHundred: from switch group 3, with 250 variables, the step lands on variable
// group 2 * 10 + 3 = 23.
void TKyrDebugScene::PreviousHundred() {
  const int row = LeftWindow.Index;
  if (Position.DebugMode == 0) {
    if (Position.SwitchGroup / 10 <= 0) {
      Position.DebugMode = 1;
      Position.VariableGroup = LastHundred(DebugVariableTotal()) * 10 + row;
    } else {
      Position.SwitchGroup -= 10;
    }
  } else if (Position.VariableGroup / 10 <= 0) {
    Position.DebugMode = 0;
    Position.SwitchGroup = LastHundred(DebugSwitchTotal()) * 10 + row;
  } else {
    Position.VariableGroup -= 10;
  }
}

void TKyrDebugScene::UpdateLeft() {
  int& group = Position.Group();
  // The cursor may have moved in the window's Update. The group takes the new row before the keys
  // are read, because NextHundred and PreviousHundred add to the stored group in one branch and
  // use the window's row in the other.
  if (LeftWindow.Index != group % 10) {
    group = (group / 10) * 10 + LeftWindow.Index;
    RightWindow.Refresh();
  }
  if (Repeated(ibRight)) {
    KyrgPlaySystemSound(TKyrgSoundSlot::Cursor);
    NextHundred();
    RefreshBoth();
    LeftWindow.SetFocused(true);
  }
  if (Repeated(ibLeft)) {
    KyrgPlaySystemSound(TKyrgSoundSlot::Cursor);
    PreviousHundred();
    RefreshBoth();
    LeftWindow.SetFocused(true);
  }
  if (Pressed(ibDecide)) {
    KyrgPlaySystemSound(TKyrgSoundSlot::Decision);
    // The left cursor stays where it is, no longer blinking.
    LeftWindow.SetFocused(false);
    RightWindow.SetFocused(true);
  }
  if (Pressed(ibCancel)) {
    KyrgPlaySystemSound(TKyrgSoundSlot::Cancel);
    Leave();
  }
}

void TKyrDebugScene::UpdateRight() {
  TKyrgSystem& system = SceneSystem();
  if (Position.DebugMode == 0 && Pressed(ibDecide)) {
    // The same numbering as the rows drawn: group 23 with the cursor on row 4 is entry 235. Blank
    // rows give numbers above the total and are ignored.
    const int32_t n = 10 * Position.SwitchGroup + RightWindow.Index + 1;
    if (n <= DebugSwitchTotal()) {
      KyrgPlaySystemSound(TKyrgSoundSlot::Decision);
      system.SetSwitch(n, !system.GetSwitch(n));
      RightWindow.Refresh();
      RightWindow.SetFocused(true);
    }
  }
  if (Position.DebugMode == 1 && Pressed(ibDecide)) {
    const int32_t n = 10 * Position.VariableGroup + RightWindow.Index + 1;
    if (n <= DebugVariableTotal()) {
      KyrgPlaySystemSound(TKyrgSoundSlot::Decision);
      // The focus has to leave this window, since Update tests it before the value window and
      // would keep sending the keys here.
      RightWindow.SetFocused(false);
      ValueWindow.OpenForValue(system.GetVariable(n));
    }
  }
  if (Pressed(ibCancel)) {
    KyrgPlaySystemSound(TKyrgSoundSlot::Cancel);
    LeftWindow.SetFocused(true);
    RightWindow.SetCursorVisible(false);
  }
}

void TKyrDebugScene::UpdateValue() {
  if (Pressed(ibDecide)) {
    KyrgPlaySystemSound(TKyrgSoundSlot::Decision);
    ValueWindow.Release();
    SceneSystem().SetVariable(10 * Position.VariableGroup + RightWindow.Index + 1, ValueWindow.Value);
    RightWindow.Refresh();
    RightWindow.SetFocused(true);
  }
  if (Pressed(ibCancel)) {
    KyrgPlaySystemSound(TKyrgSoundSlot::Cancel);
    ValueWindow.Release();
    RightWindow.SetFocused(true);
  }
}

void TKyrDebugScene::Leave() {
  // Saved before Reset releases the window. The left cursor needs no saving, as UpdateLeft keeps
  // it in the group.
  Position.LastRightIndex = RightWindow.Index;
  Reset();
  // Monsters still present are taken as the sign of a running battle, to which the tool then
  // returns.
  SceneSystem().SceneId = KyrgMonster && KyrgMonster->Count() > 0 ? siBattle : siField;
  // The pages follow the switches and variables changed here.
  if (KyrgMap) KyrgMap->Events.RefreshAll();
}

void TKyrDebugScene::Draw() {
  if (!Initialised) return;
  TVitrelBoard& board = SceneDevice().Board();
  FillWithBackground(board);
  LeftWindow.Draw(board);
  RightWindow.Draw(board);
  ValueWindow.Draw(board);
}
