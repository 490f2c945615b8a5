// The window framework: the framed item list every window of the game builds on, with cursor,
// smooth scrolling, scroll arrows and the opening and closing animation; the gold and help windows.
#pragma once

#include "base/Geometry.h"
#include "media/VitrelSheet.h"

#include <cstdint>
#include <string>
#include <string_view>

class TKyrSystemGraphic;
class TVitrelBoard;

// The system graphic every window draws with: the one the game-system state keeps in step.
// Raises EInternalError when there is no game-system state or it has no system graphic.
TKyrSystemGraphic& WindowGraphic();

// A framed box with items in rows and columns. It keeps three sheets that share the system
// graphic's palette: Background (the pristine box), Contents (the item texts, a ring of
// VisibleRows + 1 rows so that one row can be prepared off screen while scrolling) and Composite
// (what is stretched onto the board each frame). Text and cursor touch the sheets only when
// something changes. Subclasses draw their items in DrawItem and extra content in Refresh.
class TKyrWindow {
public:
  TKyrWindow() = default;
  virtual ~TKyrWindow() = default;
  TKyrWindow(const TKyrWindow&) = delete;
  TKyrWindow& operator=(const TKyrWindow&) = delete;

  // The rectangle of item i in the composite (4 pixels left of its text, 8 wider).
  virtual TRect ItemRect(int item) const;
  // The rectangle of item i in the contents ring.
  virtual TRect ContentRect(int item) const;
  // Draws item i with its text's top-left corner at (x, y) of the contents; nothing here.
  virtual void DrawItem(int x, int y, int item);
  // Prepare the row below (above) the visible rows and start a 16-pixel scroll toward it.
  virtual void ScrollDown();
  virtual void ScrollUp();
  // Moves Index by the repeating direction buttons of the input.
  virtual void MoveCursor();
  // Builds the composite from the background and the scrolled band of the contents ring.
  virtual void ComposeScrolled();
  // Rebuilds the composite and the contents from the items.
  virtual void Refresh();
  // Frees the three sheets: the window then draws nothing.
  virtual void Release();
  // Starts the closing animation; the window releases itself when it ends.
  virtual void Close();
  // One frame: animation, cursor movement, scrolling and blinking.
  virtual void Update();
  // One frame onto the board (the display device's when none is given).
  virtual void Draw(TVitrelBoard& board);
  void Draw();
  // Text into the contents; when immediate and the window is not scrolled, also into the composite.
  virtual void DrawTextAt(int x, int y, std::string_view text, int color, bool immediate = false);

  // Builds the box at (x, y) of the given size; animated windows unfold over 7 frames. May be
  // called on an open window: it is rebuilt in place.
  void Open(int x, int y, int width, int height, bool animate);
  void OpenAndRefresh(int x, int y, int width, int height, bool animate);
  // Moves the cursor to item i (at most the last), scrolling so that it is visible.
  void SetIndex(int item);
  void SetTopRow(int row);
  void SetCursorVisible(bool visible);
  void SetFocused(bool focused);
  bool HasSheet() const { return Composite.Width() > 0; }
  bool IsOpen() const { return HasSheet() && CloseState == 0 && OpenState == 8; }
  bool IsOpaqueOpen() const { return IsOpen() && !Composite.Transparent; }
  bool IsScrolling() const { return ScrollOffset != 0; }
  // Composes item i: background, cursor when wanted and visible, then its contents.
  void ComposeItem(int item, bool withCursor);

  // Set before Open: the item grid's number of columns.
  int Columns = 1;
  TVitrelSheet Composite, Background, Contents;
  int Left = 0, Top = 0, Width = 0, Height = 0;
  int ColumnWidth = 0;
  int RowHeight = 16;
  int VisibleRows = 0;
  int MarginLeft = 8, MarginTop = 8;
  int ItemWidth = 0, ItemHeight = 16;
  int ItemCount = 0;
  int Index = 0;        // the cursor's item
  int TopRow = 0;       // the first visible row
  int ScrollOffset = 0; // pixels; non-zero while a scroll animates
  bool CursorVisible = false;
  bool Focused = false;
  int BlinkCounter = 0;
  int OpenState = 0;  // 0 closed, 1-7 opening, 8 open
  int CloseState = 0; // 0 not closing, 1-8 closing
  int FrameCounter = 0;

  static constexpr int ArrowBlinkFrames = 20;

protected:
  // The ring slot of a row in the contents.
  int RingRows() const { return VisibleRows + 1; }
  // Clears the ring slot of a row and draws its items into it.
  void PrepareRow(int row);
};

// The party's gold with the currency word, right-aligned.
class TKyrGoldWindow : public TKyrWindow {
public:
  void Refresh() override;
  // Also refreshes when the window has just become fully open or stopped being so.
  void Update() override;

private:
  bool WasOpen_ = false;
};

// One line of help text (a menu item's description).
class TKyrHelpWindow : public TKyrWindow {
public:
  // Stores the text with every half-width space turned into the 3-pixel space 0x01 and refreshes,
  // unless that is the text already shown.
  void SetText(std::string_view text);
  const std::string& Text() const { return Text_; }
  void Refresh() override;
  void Release() override;

private:
  std::string Text_;
};
