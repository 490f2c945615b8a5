// The window framework: geometry, the contents ring, composing, cursor movement, scrolling, the
// opening and closing animation, and the gold and help windows.
#include "ui/GameWindows.h"

#include "base/Errors.h"
#include "base/ZanMath.h"
#include "data/DataBaseObj.h"
#include "graphics/GR_System.h"
#include "media/MultiInput.h"
#include "media/VitrelDraw.h"
#include "world/KyrgPartyInfo.h"
#include "world/KyrgSystem.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace {

// Copies the source rectangle to (x, y) of the target, clipped against both sheets; with skipZero
// index 0 of the source leaves the target as it is.
void CopyArea(TVitrelSheet& target, int x, int y, const TVitrelSheet& source, TRect rect, bool skipZero) {
  if (rect.Left < 0) {
    x -= rect.Left;
    rect.Left = 0;
  }
  if (rect.Top < 0) {
    y -= rect.Top;
    rect.Top = 0;
  }
  if (x < 0) {
    rect.Left -= x;
    x = 0;
  }
  if (y < 0) {
    rect.Top -= y;
    y = 0;
  }
  rect.Right = std::min({rect.Right, source.Width(), rect.Left + target.Width() - x});
  rect.Bottom = std::min({rect.Bottom, source.Height(), rect.Top + target.Height() - y});
  if (rect.IsEmpty()) return;
  const int width = rect.Width();
  for (int row = 0; row < rect.Height(); ++row) {
    const uint8_t* from = source.ScanLine(rect.Top + row) + rect.Left;
    uint8_t* to = target.ScanLine(y + row) + x;
    if (!skipZero) {
      std::memcpy(to, from, static_cast<size_t>(width));
      continue;
    }
    for (int i = 0; i < width; ++i)
      if (from[i] != 0) to[i] = from[i];
  }
}

} // namespace

TKyrSystemGraphic& WindowGraphic() {
  TKyrSystemGraphic* graphic = SystemGraphicOf(KyrgSystem);
  if (graphic == nullptr) throw EInternalError("windows need the game-system state's system graphic");
  return *graphic;
}

// ---------------------------------------------------------------------------------------------------
// Geometry

TRect TKyrWindow::ItemRect(int item) const {
  const int row = item / Columns, column = item % Columns;
  const int left = column * ColumnWidth + MarginLeft - 4;
  const int top = (row - TopRow) * RowHeight + MarginTop;
  return TRect{left, top, left + ItemWidth + 8, top + ItemHeight};
}

TRect TKyrWindow::ContentRect(int item) const {
  const int row = item / Columns, column = item % Columns;
  const int left = column * ColumnWidth + MarginLeft - 4;
  const int top = (row % RingRows()) * RowHeight + MarginTop;
  return TRect{left, top, left + ItemWidth + 8, top + ItemHeight};
}

void TKyrWindow::DrawItem(int, int, int) {}

// ---------------------------------------------------------------------------------------------------
// Building

void TKyrWindow::Open(int x, int y, int width, int height, bool animate) {
  // A grid needs a column, and a box too small for a row still has a ring of one slot.
  Columns = std::max(Columns, 1);
  width = std::max(width, 0);
  height = std::max(height, 0);
  Left = x;
  Top = y;
  Width = width;
  Height = height;
  ColumnWidth = Width / Columns;
  RowHeight = 16;
  VisibleRows = std::max((Height - 16) / 16, 0);
  MarginLeft = 8;
  MarginTop = 8;
  ItemWidth = Width / Columns - 16;
  ItemHeight = 16;
  ItemCount = VisibleRows;
  Index = 0;
  TopRow = 0;
  ScrollOffset = 0;
  CursorVisible = false;
  Focused = false;
  BlinkCounter = 0;
  FrameCounter = 0;

  TKyrSystemGraphic& graphic = WindowGraphic();
  Composite.SetSize(width, height);
  Background.SetSize(width, height);
  Contents.SetSize(width, height + 16);
  Composite.Palette = graphic.Sheet.Palette;
  Composite.UpdateColors();
  graphic.DrawWindow(Composite, 0, 0, width, height);
  Background = Composite;
  Contents.Clear();
  Contents.Transparent = true;
  OpenState = animate ? 1 : 8;
  // Re-opened in the first closing frame: the closing is cancelled.
  if (CloseState == 1) CloseState = 0;
}

void TKyrWindow::OpenAndRefresh(int x, int y, int width, int height, bool animate) {
  Open(x, y, width, height, animate);
  Refresh();
}

void TKyrWindow::Refresh() {
  if (!HasSheet()) return;
  CopyArea(Composite, 0, 0, Background, Background.BoundsRect(), false);
  Contents.FillRect(Contents.BoundsRect(), 0);
  const int first = TopRow * Columns;
  for (int item = first; item < first + VisibleRows * Columns; ++item) {
    if (item >= 0 && item < ItemCount) {
      const TRect rect = ContentRect(item);
      DrawItem(rect.Left + 4, rect.Top, item);
    }
    ComposeItem(item, false);
  }
  // While a scroll runs the view still shows part of the row scrolling out (down) or in (up): it
  // keeps its ring slot, which is the one slot the visible rows leave free.
  if (ScrollOffset < 0 && TopRow > 0) PrepareRow(TopRow - 1);
  if (ScrollOffset > 0) PrepareRow(TopRow + VisibleRows);
}

void TKyrWindow::ComposeItem(int item, bool withCursor) {
  if (!HasSheet()) return;
  const TRect rect = ItemRect(item);
  CopyArea(Composite, rect.Left, rect.Top, Background, rect, false);
  if (withCursor && CursorVisible)
    WindowGraphic().DrawCursor(Composite, rect, Focused ? (BlinkCounter / 10) % 2 : 1);
  CopyArea(Composite, rect.Left, rect.Top, Contents, ContentRect(item), true);
}

void TKyrWindow::Release() {
  CursorVisible = false;
  Focused = false;
  OpenState = 0;
  CloseState = 0;
  ScrollOffset = 0;
  Composite.FreeImage();
  Background.FreeImage();
  Contents.FreeImage();
}

void TKyrWindow::Close() {
  if (!HasSheet()) return;
  // A closing window no longer scrolls (its updates stop at the cursor step): a scroll still
  // running ends here, so the fold shows the rows Refresh puts in place.
  ScrollOffset = 0;
  Refresh();
  CursorVisible = false;
  Focused = false;
  OpenState = 0;
  CloseState = 1;
}

// ---------------------------------------------------------------------------------------------------
// Cursor and scrolling

void TKyrWindow::SetIndex(int item) {
  ComposeItem(Index, false);
  Index = std::max(std::min(item, ItemCount - 1), 0);
  const int row = Index / Columns;
  int top = TopRow;
  if (row < TopRow) {
    top = row;
  } else if (VisibleRows > 0 && row >= TopRow + VisibleRows) {
    top = row - VisibleRows + 1;
  }
  if (top != TopRow) {
    TopRow = top;
    Refresh();
  }
  // The cursor is not drawn here: it appears at its new place with the next Update whose blink
  // counter is a multiple of 10.
}

void TKyrWindow::SetTopRow(int row) {
  TopRow = row;
  Refresh();
}

void TKyrWindow::SetCursorVisible(bool visible) {
  CursorVisible = visible;
  if (!visible) Focused = false;
  BlinkCounter = 0;
  ComposeItem(Index, true);
}

void TKyrWindow::SetFocused(bool focused) {
  Focused = focused;
  if (focused) CursorVisible = true;
  BlinkCounter = 0;
  ComposeItem(Index, true);
}

void TKyrWindow::MoveCursor() {
  if (MultiInput == nullptr || ItemCount <= 0) return;
  const uint16_t repeated = MultiInput->Repeated();
  if (Columns == 1) {
    // A list that fits the box wraps around; a longer one stops at its ends.
    const bool wraps = ItemCount <= VisibleRows;
    if ((repeated & ibDown) != 0)
      Index = wraps ? (Index + 1) % ItemCount : std::min(Index + 1, ItemCount - 1);
    if ((repeated & ibUp) != 0) Index = wraps ? (Index + ItemCount - 1) % ItemCount : std::max(Index - 1, 0);
  } else {
    if ((repeated & ibDown) != 0 &&
        (Index < ItemCount - Columns || (TopRow + VisibleRows) * Columns < ItemCount))
      Index = std::min(Index + Columns, ItemCount - 1);
    if ((repeated & ibUp) != 0 && Index >= Columns) Index = std::max(Index - Columns, 0);
    if ((repeated & ibRight) != 0) Index = std::min(Index + 1, ItemCount - 1);
    if ((repeated & ibLeft) != 0) Index = std::max(Index - 1, 0);
  }
  Index = std::max(Index, 0);
  // A box too low for a single row shows no rows to scroll between.
  if (VisibleRows <= 0) return;
  const int row = Index / Columns;
  if (row < TopRow) {
    ScrollUp();
  } else if (row >= TopRow + VisibleRows) {
    ScrollDown();
  }
}

void TKyrWindow::PrepareRow(int row) {
  if (!HasSheet()) return;
  const int top = (row % RingRows()) * RowHeight + MarginTop;
  Contents.FillRect(TRect{0, top, Contents.Width(), top + RowHeight}, 0);
  for (int column = 0; column < Columns; ++column) {
    const int item = row * Columns + column;
    if (item >= 0 && item < ItemCount) {
      const TRect rect = ContentRect(item);
      DrawItem(rect.Left + 4, rect.Top, item);
    }
  }
}

void TKyrWindow::ScrollDown() {
  PrepareRow(TopRow + VisibleRows);
  TopRow += 1;
  ScrollOffset = -16;
}

void TKyrWindow::ScrollUp() {
  PrepareRow(TopRow - 1);
  TopRow -= 1;
  ScrollOffset = 16;
}

void TKyrWindow::ComposeScrolled() {
  if (!HasSheet()) return;
  CopyArea(Composite, 0, 0, Background, Background.BoundsRect(), false);
  // The view starts at the ring position of TopRow moved by the scroll, taken round the ring: a
  // scroll down onto a row in slot 0 starts in the ring's last slot, not above the ring.
  const int ring = RowHeight * RingRows();
  const int view = RowHeight * VisibleRows;
  const int start = (((TopRow * RowHeight + ScrollOffset) % ring) + ring) % ring;
  const int first = std::min(ring - start, view);
  CopyArea(Composite, 0, MarginTop, Contents, TRect{0, start + MarginTop, Width, start + MarginTop + first},
           true);
  if (view - first > 0)
    CopyArea(Composite, 0, first + MarginTop, Contents, TRect{0, MarginTop, Width, MarginTop + view - first},
             true);
}

// ---------------------------------------------------------------------------------------------------
// Frames

void TKyrWindow::Update() {
  FrameCounter += 1;
  if (CloseState >= 1 && CloseState <= 8) {
    CloseState += 1;
  } else if (OpenState >= 1 && OpenState <= 7) {
    OpenState += 1;
  }
  if (CloseState >= 8) {
    // Re-opened while closing: the window stays.
    if (OpenState == 0) Release();
    CloseState = 0;
  }
  if (!IsOpen() || !CursorVisible) return;
  if (ScrollOffset == 0) {
    if (Focused) {
      const int old = Index;
      MoveCursor();
      if (Index != old) {
        if (KyrgSystem != nullptr) KyrgSystem->PlaySystemSound(TKyrgSoundSlot::Cursor);
        ComposeItem(old, false);
        BlinkCounter = 0;
      }
    }
    if (BlinkCounter % 10 == 0) ComposeItem(Index, true);
    BlinkCounter += 1;
  } else {
    // 4 pixels a frame: a row of 16 takes 4 frames.
    ScrollOffset = ScrollOffset < 0 ? std::min(ScrollOffset + 4, 0) : std::max(ScrollOffset - 4, 0);
    if (ScrollOffset == 0) {
      ComposeScrolled();
      BlinkCounter = 0;
      ComposeItem(Index, true);
    }
  }
}

void TKyrWindow::Draw() {
  if (!HasSheet()) return;
  if (VitrelDraw == nullptr) throw EInternalError("no display device to draw on");
  Draw(VitrelDraw->Board());
}

void TKyrWindow::Draw(TVitrelBoard& board) {
  if (!HasSheet()) return;
  if (ScrollOffset != 0) ComposeScrolled();
  // The share of the height taken off at the top and at the bottom: the box unfolds from, and
  // folds into, its middle line over 7 frames.
  double squeeze = 0.5;
  if (CloseState == 8) {
    squeeze = 0.5;
  } else if (CloseState >= 1 && CloseState <= 7) {
    squeeze = CloseState / 7.0 / 2.0;
  } else if (OpenState >= 1) {
    squeeze = (1.0 - (OpenState - 1) / 7.0) / 2.0;
  }
  const int cut = static_cast<int>(Trunc(Height * squeeze));
  const TRect dest{Left, Top + cut, Left + Width, Top + Height - cut};
  if (!dest.IsEmpty()) board.StretchDraw(dest, Composite, Composite.BoundsRect());
  if ((FrameCounter / ArrowBlinkFrames) % 2 == 0) {
    const int arrowX = Left + Width / 2 - 8;
    if (TopRow > 0) WindowGraphic().DrawUpArrow(board, arrowX, Top);
    if ((TopRow + VisibleRows) * Columns < ItemCount)
      WindowGraphic().DrawDownArrow(board, arrowX, Top + Height - 8);
  }
}

void TKyrWindow::DrawTextAt(int x, int y, std::string_view text, int color, bool immediate) {
  if (!HasSheet()) return;
  WindowGraphic().DrawText(Contents, x, y, text, color);
  // Only an unscrolled window has its contents rows where the composite shows them.
  if (immediate && TopRow == 0) {
    const int width = 6 * static_cast<int>(text.size()) + 1;
    CopyArea(Composite, x, y + 2, Contents, Bounds(x, y + 2, width, 13), true);
  }
}

// ---------------------------------------------------------------------------------------------------
// Gold window

void TKyrGoldWindow::Refresh() {
  TKyrWindow::Refresh();
  if (!IsOpen()) return;
  const std::string currency = KyrVocabulary != nullptr ? KyrVocabulary->Currency : std::string();
  const int32_t gold = KyrgPartyInfo != nullptr ? KyrgPartyInfo->Gold : 0;
  char amount[16];
  std::snprintf(amount, sizeof amount, "%6d", static_cast<int>(gold));
  const int length = static_cast<int>(currency.size());
  DrawTextAt(Width - 6 * length - 44, 8, amount, 0, true);
  DrawTextAt(Width - 6 * length - 8, 8, currency, 1, true);
}

void TKyrGoldWindow::Update() {
  TKyrWindow::Update();
  const bool open = IsOpen();
  if (open != WasOpen_) {
    WasOpen_ = open;
    Refresh();
  }
}

// ---------------------------------------------------------------------------------------------------
// Help window

void TKyrHelpWindow::SetText(std::string_view text) {
  std::string narrow(text);
  std::replace(narrow.begin(), narrow.end(), ' ', '\x01');
  if (narrow == Text_) return;
  Text_ = std::move(narrow);
  Refresh();
}

void TKyrHelpWindow::Refresh() {
  TKyrWindow::Refresh();
  DrawTextAt(8, 8, Text_, 0, true);
}

void TKyrHelpWindow::Release() {
  TKyrWindow::Release();
  Text_.clear();
}
