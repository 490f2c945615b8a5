// Tests of the window framework: geometry, opening and closing, the cursor and its wrap rules,
// smooth scrolling through the contents ring, arrows, immediate text, gold and help windows.
#include "ui/GameWindows.h"

#include "base/Cp932.h"
#include "base/Errors.h"
#include "data/DataBaseObj.h"
#include "data/SystemRecords.h"
#include "ui/WindowTestRig.h"
#include "world/KyrgPartyInfo.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

using namespace testgraphic;

namespace {

// Item i marks its slot with an 8x8 square of index 61 + i, so that the composite tells which item
// is shown where.
constexpr int MarkerBase = 61;

class TMarkerWindow : public TKyrWindow {
public:
  void DrawItem(int x, int y, int item) override {
    Contents.FillRect(Bounds(x, y + 2, 8, 8), static_cast<uint8_t>(MarkerBase + item));
    ++ItemsDrawn;
  }
  int ItemsDrawn = 0;
};

// The item shown in the composite at a row of the box (-1: none), read in the middle of its marker.
int ShownItem(const TKyrWindow& window, int y) {
  const int pixel = window.Composite.ScanLine(y)[window.MarginLeft + 2];
  return pixel >= MarkerBase && pixel < FrameBase ? pixel - MarkerBase : -1;
}
int ShownItemInRow(const TKyrWindow& window, int row) {
  return ShownItem(window, window.MarginTop + 16 * row + 6);
}

// Opens a 320 x 80 box at (0, top) on `items` items, with the cursor on `index` and the focus.
void OpenList(TKyrWindow& window, int items, int index, int top = 0) {
  window.Open(0, top, 320, 80, false);
  window.ItemCount = items;
  window.Refresh();
  window.SetIndex(index);
  window.SetFocused(true);
}

TEST_F(WindowRig, GeometryFollowsTheBoxSize) {
  struct TCase {
    int Width, Height, Columns, VisibleRows, ColumnWidth, ItemWidth;
  };
  for (const TCase& c :
       {TCase{320, 80, 1, 4, 320, 304}, TCase{320, 32, 1, 1, 320, 304}, TCase{320, 240, 1, 14, 320, 304},
        TCase{320, 208, 2, 12, 160, 144}, TCase{100, 8, 1, 0, 100, 84}, TCase{0, 0, 1, 0, 0, -16}}) {
    TKyrWindow window;
    window.Columns = c.Columns;
    window.Open(0, 0, c.Width, c.Height, false);
    EXPECT_EQ(c.VisibleRows, window.VisibleRows) << c.Width << "x" << c.Height;
    EXPECT_EQ(c.VisibleRows, window.ItemCount);
    EXPECT_EQ(c.ColumnWidth, window.ColumnWidth);
    EXPECT_EQ(c.ItemWidth, window.ItemWidth);
    EXPECT_EQ(c.Height + 16, window.Contents.Height());
    window.Refresh();
    window.Update();
  }
  TKyrWindow window;
  window.Columns = 2;
  window.Open(0, 32, 320, 80, false);
  window.ItemCount = 20;
  EXPECT_EQ((TRect{164, 24, 316, 40}), window.ItemRect(3));
  EXPECT_EQ((TRect{4, 8, 156, 24}), window.ItemRect(0));
  window.TopRow = 6;
  EXPECT_EQ((TRect{164, 8 - 16 * 5, 316, 24 - 16 * 5}), window.ItemRect(3));
  // The ring has VisibleRows + 1 = 5 slots: row 6 lies in slot 1.
  EXPECT_EQ((TRect{4, 24, 156, 40}), window.ContentRect(12));
  EXPECT_EQ((TRect{164, 8, 316, 24}), window.ContentRect(11));
}

TEST_F(WindowRig, OpenBuildsTheBoxAndResetsTheState) {
  TMarkerWindow window;
  window.Open(10, 20, 64, 48, true);
  EXPECT_EQ(1, window.OpenState);
  EXPECT_FALSE(window.IsOpen());
  EXPECT_TRUE(window.HasSheet());
  TVitrelSheet expected(64, 48);
  Graphic->DrawWindow(expected, 0, 0, 64, 48);
  for (int y = 0; y < 48; ++y)
    for (int x = 0; x < 64; ++x) {
      ASSERT_EQ(expected.ScanLine(y)[x], window.Composite.ScanLine(y)[x]);
      ASSERT_EQ(expected.ScanLine(y)[x], window.Background.ScanLine(y)[x]);
    }
  EXPECT_EQ(Graphic->Sheet.Palette[BackgroundIndex], window.Composite.Palette[BackgroundIndex]);
  EXPECT_EQ(Graphic->Sheet.Colors()[17], window.Composite.Colors()[17]);
  EXPECT_TRUE(window.Contents.Transparent);
  EXPECT_TRUE(window.Contents.IsBlank(window.Contents.BoundsRect()));

  window.ItemCount = 9;
  window.SetFocused(true);
  window.Index = 2;
  window.Open(0, 0, 64, 48, false);
  EXPECT_EQ(8, window.OpenState);
  EXPECT_TRUE(window.IsOpen());
  EXPECT_TRUE(window.IsOpaqueOpen());
  EXPECT_EQ(0, window.Index);
  EXPECT_EQ(window.VisibleRows, window.ItemCount);
  EXPECT_FALSE(window.CursorVisible);
  EXPECT_FALSE(window.Focused);
  window.Composite.Transparent = true;
  EXPECT_FALSE(window.IsOpaqueOpen());
}

TEST_F(WindowRig, RefreshDrawsTheVisibleItems) {
  TMarkerWindow window;
  window.Open(0, 0, 320, 80, false);
  window.ItemCount = 3;
  window.Refresh();
  EXPECT_EQ(3, window.ItemsDrawn);
  EXPECT_EQ(0, ShownItemInRow(window, 0));
  EXPECT_EQ(2, ShownItemInRow(window, 2));
  EXPECT_EQ(-1, ShownItemInRow(window, 3));
  window.ItemCount = 10;
  window.SetTopRow(3);
  EXPECT_EQ(3, ShownItemInRow(window, 0));
  EXPECT_EQ(6, ShownItemInRow(window, 3));
}

TEST_F(WindowRig, OneColumnWrapsOnlyWhenTheListFits) {
  struct TCase {
    int Items, Start;
    const char* Button;
    int Expected;
  };
  for (const TCase& c :
       {TCase{3, 2, "down", 0}, TCase{3, 0, "up", 2}, TCase{4, 3, "down", 0}, TCase{10, 9, "down", 9},
        TCase{10, 0, "up", 0}, TCase{10, 4, "down", 5}, TCase{1, 0, "down", 0}}) {
    TMarkerWindow window;
    OpenList(window, c.Items, c.Start);
    UseScript(std::string("1 ") + c.Button + "\n");
    Step(window);
    EXPECT_EQ(c.Expected, window.Index) << c.Items << " items from " << c.Start << " " << c.Button;
  }
}

TEST_F(WindowRig, TwoColumnsMoveWithoutWrapping) {
  struct TCase {
    int Items, Start;
    const char* Button;
    int Expected;
  };
  for (const TCase& c :
       {TCase{5, 4, "right", 4}, TCase{5, 4, "down", 4}, TCase{5, 3, "down", 3}, TCase{5, 1, "down", 3},
        TCase{5, 2, "down", 4}, TCase{5, 0, "left", 0}, TCase{5, 1, "up", 1}, TCase{5, 3, "up", 1},
        TCase{5, 0, "right", 1}, TCase{5, 3, "left", 2}, TCase{20, 7, "down", 9}}) {
    TMarkerWindow window;
    window.Columns = 2;
    OpenList(window, c.Items, c.Start);
    UseScript(std::string("1 ") + c.Button + "\n");
    Step(window);
    EXPECT_EQ(c.Expected, window.Index) << c.Items << " items from " << c.Start << " " << c.Button;
  }
}

TEST_F(WindowRig, MovingPlaysTheCursorSoundAndMovesTheCursor) {
  TKyrSound cursor;
  cursor.Name = "Tick";
  System->SetSystemSound(TKyrgSoundSlot::Cursor, cursor);
  TMarkerWindow window;
  window.Open(0, 0, 320, 80, false);
  window.ItemCount = 3;
  window.Refresh();
  window.SetFocused(true);
  Cadenza.ClearLog();
  UseScript("1 down\n3 down\n");
  Step(window, 4);
  EXPECT_EQ(2, window.Index);
  EXPECT_EQ(2, std::count_if(Cadenza.Log().begin(), Cadenza.Log().end(),
                             [](const std::string& line) { return line.rfind("PlaySoundEx Tick", 0) == 0; }));
  // The cursor is on item 2 only: its rectangle's corner shows the cursor, item 0's the box.
  const TRect on = window.ItemRect(2), off = window.ItemRect(0);
  EXPECT_EQ(CursorBase0, window.Composite.ScanLine(on.Top)[on.Left]);
  EXPECT_EQ(window.Background.ScanLine(off.Top)[off.Left], window.Composite.ScanLine(off.Top)[off.Left]);
  // An unfocused window does not move.
  window.SetFocused(false);
  window.SetCursorVisible(true);
  UseScript("1 down\n");
  Step(window);
  EXPECT_EQ(2, window.Index);
}

// SetIndex takes the cursor off the old item and leaves the new one bare: the cursor appears there
// with the next Update whose blink counter is a multiple of 10 (a title shown again keeps its cursor
// hidden while it fades in).
TEST_F(WindowRig, SetIndexShowsTheCursorOnlyAtTheNextBlink) {
  struct TCase {
    int StepsBefore;   // updates before SetIndex (the blink counter then equals it)
    int BareUpdates;   // updates after SetIndex that still show no cursor
    uint8_t Appearing; // the cursor block that then appears
  };
  for (const TCase& c : {TCase{3, 7, CursorBase1}, TCase{10, 0, CursorBase1}, TCase{0, 0, CursorBase0},
                         TCase{12, 8, CursorBase0}}) {
    TMarkerWindow window;
    window.Open(0, 0, 320, 80, false);
    window.ItemCount = 3;
    window.Refresh();
    window.SetFocused(true);
    Step(window, c.StepsBefore);
    const TRect from = window.ItemRect(0), to = window.ItemRect(2);
    const auto corner = [&](const TRect& r) { return window.Composite.ScanLine(r.Top)[r.Left]; };
    const uint8_t bare = window.Background.ScanLine(to.Top)[to.Left];
    window.SetIndex(2);
    EXPECT_EQ(2, window.Index);
    EXPECT_EQ(window.Background.ScanLine(from.Top)[from.Left], corner(from)) << c.StepsBefore;
    EXPECT_EQ(bare, corner(to)) << c.StepsBefore;
    for (int i = 0; i < c.BareUpdates; ++i) {
      Step(window);
      ASSERT_EQ(bare, corner(to)) << c.StepsBefore << " update " << i;
    }
    Step(window);
    EXPECT_EQ(c.Appearing, corner(to)) << c.StepsBefore;
    EXPECT_EQ(window.Background.ScanLine(from.Top)[from.Left], corner(from)) << c.StepsBefore;
  }
}

TEST_F(WindowRig, CursorBlinksEveryTenFramesWhileFocused) {
  TKyrWindow window;
  window.Open(0, 0, 320, 80, false);
  const TRect rect = window.ItemRect(0);
  const auto corner = [&] { return window.Composite.ScanLine(rect.Top)[rect.Left]; };
  window.SetFocused(true);
  EXPECT_EQ(CursorBase0, corner());
  Step(window, 10);
  EXPECT_EQ(CursorBase0, corner());
  Step(window);
  EXPECT_EQ(CursorBase1, corner());
  Step(window, 10);
  EXPECT_EQ(CursorBase0, corner());
  // Visible but not focused: always the second block.
  window.SetCursorVisible(true);
  window.SetFocused(false);
  window.SetCursorVisible(true);
  Step(window, 15);
  EXPECT_EQ(CursorBase1, corner());
  window.SetCursorVisible(false);
  EXPECT_EQ(window.Background.ScanLine(rect.Top)[rect.Left], corner());
}

TEST_F(WindowRig, DownOnTheLastVisibleRowScrollsInFourFrames) {
  TMarkerWindow window;
  OpenList(window, 10, 3);
  UseScript("1 down\n");
  Step(window);
  EXPECT_EQ(4, window.Index);
  EXPECT_EQ(1, window.TopRow);
  EXPECT_EQ(-16, window.ScrollOffset);
  for (int frame = 1; frame <= 4; ++frame) {
    window.Draw(Board);
    Step(window);
    EXPECT_EQ(frame < 4 ? -16 + 4 * frame : 0, window.ScrollOffset) << frame;
  }
  EXPECT_EQ(1, ShownItemInRow(window, 0));
  EXPECT_EQ(4, ShownItemInRow(window, 3));
  // The cursor sits on the new last row.
  const TRect rect = window.ItemRect(4);
  EXPECT_EQ(window.MarginTop + 48, rect.Top);
}

// During every frame of a long run of scrolls the composite shows exactly the items at the
// scrolled position, also when the ring wraps round (the first row of a scroll in slot 0).
TEST_F(WindowRig, ScrolledCompositeFollowsTheRingInBothDirections) {
  TMarkerWindow window;
  window.Open(0, 0, 320, 80, false);
  window.ItemCount = 30;
  window.Refresh();
  window.SetFocused(true);
  const auto check = [&](const char* phase) {
    window.Draw(Board);
    for (int y = window.MarginTop; y < window.MarginTop + 16 * window.VisibleRows; ++y) {
      const int position = window.TopRow * 16 + window.ScrollOffset + (y - window.MarginTop);
      const int item = position / 16, inRow = position % 16;
      const int expected = (inRow >= 2 && inRow < 10) ? item : -1;
      ASSERT_EQ(expected, ShownItem(window, y))
          << phase << " top row " << window.TopRow << " offset " << window.ScrollOffset << " y " << y;
    }
  };
  UseScript("1-400 down\n");
  for (int frame = 0; frame < 300 && window.Index < 29; ++frame) {
    Step(window);
    check("down");
  }
  EXPECT_EQ(29, window.Index);
  EXPECT_EQ(26, window.TopRow);
  UseScript("1-400 up\n");
  for (int frame = 0; frame < 300 && (window.Index > 0 || window.IsScrolling()); ++frame) {
    Step(window);
    check("up");
  }
  EXPECT_EQ(0, window.TopRow);
}

TEST_F(WindowRig, ArrowsShowWhileMoreItemsLieBeyondAndBlinkEveryTwentyFrames) {
  TMarkerWindow window;
  window.Open(0, 100, 320, 80, false);
  window.ItemCount = 6;
  window.Refresh();
  // The down arrow's first pixel comes from (40, 16) of the graphic: frame piece 1 of row 2.
  const auto downArrow = [&] {
    Board.Clear();
    window.Draw(Board);
    return BoardIndex(152, 172) == FrameBase + 1 + 4 * 2;
  };
  const auto upArrow = [&] {
    Board.Clear();
    window.Draw(Board);
    return BoardIndex(152, 100) == FrameBase + 1 + 4 * 1;
  };
  for (int frame = 0; frame < 80; ++frame) {
    EXPECT_EQ((frame / 20) % 2 == 0, downArrow()) << frame;
    EXPECT_FALSE(upArrow()) << frame;
    Step(window);
  }
  // Scrolled to the end: the up arrow instead.
  window.FrameCounter = 0;
  window.SetIndex(5);
  EXPECT_EQ(2, window.TopRow);
  EXPECT_FALSE(downArrow());
  EXPECT_TRUE(upArrow());
}

TEST_F(WindowRig, DownArrowGoesWhenTheLastRowComesIntoView) {
  TMarkerWindow window;
  OpenList(window, 5, 3, 100);
  Board.Clear();
  window.Draw(Board);
  EXPECT_EQ(FrameBase + 1 + 4 * 2, BoardIndex(152, 172));
  UseScript("1 down\n");
  Step(window, 5);
  EXPECT_EQ(1, window.TopRow);
  window.FrameCounter = 0;
  Board.Clear();
  window.Draw(Board);
  EXPECT_NE(FrameBase + 1 + 4 * 2, BoardIndex(152, 172));
  EXPECT_EQ(FrameBase + 1 + 4 * 1, BoardIndex(152, 100));
}

TEST_F(WindowRig, OpeningUnfoldsFromTheMiddleAndClosingFoldsBack) {
  TKyrWindow window;
  window.Open(0, 100, 320, 80, true);
  // Drawn height per opening state 1 to 8: 80 - 2 x Trunc(80 x f).
  const int heights[] = {0, 12, 24, 36, 46, 58, 70, 80};
  for (int state = 1; state <= 8; ++state) {
    EXPECT_EQ(state, window.OpenState);
    Board.Clear();
    window.Draw(Board);
    int top = -1, bottom = -1;
    for (int y = 0; y < 240; ++y)
      if (Board.ScanLine(y)[100] != 0) {
        if (top < 0) top = y;
        bottom = y + 1;
      }
    const int height = top < 0 ? 0 : bottom - top;
    EXPECT_EQ(heights[state - 1], height) << "state " << state;
    if (height > 0) {
      EXPECT_EQ(140, top + height / 2) << state;
    }
    window.Update();
  }
  EXPECT_TRUE(window.IsOpen());
  window.Close();
  EXPECT_EQ(1, window.CloseState);
  EXPECT_FALSE(window.IsOpen());
  for (int frame = 0; frame < 6; ++frame) window.Update();
  EXPECT_EQ(7, window.CloseState);
  EXPECT_TRUE(window.HasSheet());
  window.Update();
  EXPECT_FALSE(window.HasSheet());
  EXPECT_EQ(0, window.CloseState);
  Board.Clear();
  window.Draw(Board);
  EXPECT_EQ(0, Board.ScanLine(140)[100]);
}

TEST_F(WindowRig, ReopeningCancelsOnlyTheFirstClosingFrameAndKeepsTheWindow) {
  TKyrWindow window;
  window.Open(0, 0, 320, 80, false);
  window.Close();
  window.Open(0, 0, 320, 80, false);
  EXPECT_EQ(0, window.CloseState);
  EXPECT_TRUE(window.IsOpen());

  window.Close();
  window.Update();
  window.Update();
  window.Open(0, 0, 320, 80, false); // CloseState 3: the fold goes on, but the window stays
  EXPECT_EQ(3, window.CloseState);
  for (int frame = 0; frame < 5; ++frame) window.Update();
  EXPECT_EQ(0, window.CloseState);
  EXPECT_TRUE(window.HasSheet());
  EXPECT_TRUE(window.IsOpen());

  window.Release();
  EXPECT_FALSE(window.HasSheet());
  window.Close(); // nothing to close
  EXPECT_EQ(0, window.CloseState);
  window.Draw(Board);
}

TEST_F(WindowRig, ImmediateTextShowsAtOnceOnlyWhenNotScrolled) {
  TMarkerWindow window;
  window.Open(0, 0, 320, 80, false);
  window.ItemCount = 12;
  window.Refresh();
  const auto composite = [&] {
    std::vector<uint8_t> pixels;
    for (int y = 0; y < window.Composite.Height(); ++y)
      pixels.insert(pixels.end(), window.Composite.ScanLine(y), window.Composite.ScanLine(y) + window.Width);
    return pixels;
  };
  auto before = composite();
  window.DrawTextAt(100, 8, "Text", 0, false);
  EXPECT_EQ(before, composite());
  window.DrawTextAt(100, 24, "Text", 0, true);
  EXPECT_NE(before, composite());
  // The copied area holds exactly the contents' text pixels.
  for (int y = 26; y < 39; ++y)
    for (int x = 100; x < 125; ++x) {
      const uint8_t text = window.Contents.ScanLine(y)[x];
      EXPECT_EQ(text != 0 ? text : window.Background.ScanLine(y)[x], window.Composite.ScanLine(y)[x]);
    }

  window.SetTopRow(2);
  before = composite();
  window.DrawTextAt(100, 8, "Text", 0, true);
  EXPECT_EQ(before, composite());
}

TEST_F(WindowRig, WindowsNeedTheSystemGraphic) {
  KyrgSystem = nullptr;
  TKyrWindow window;
  EXPECT_THROW(window.Open(0, 0, 64, 32, false), EInternalError);
}

TEST_F(WindowRig, GoldWindowShowsGoldAndCurrencyOnceOpen) {
  TKyrVocabulary vocabulary;
  vocabulary.Currency = "G";
  KyrVocabulary = &vocabulary;
  TKyrgPartyInfo party;
  party.Gold = 1234;
  KyrgPartyInfo = &party;
  TKyrGoldWindow window;
  const auto columnsWithText = [&](int left, int right) {
    int lit = 0;
    for (int y = 10; y < 23; ++y)
      for (int x = left; x < right; ++x)
        lit += window.Composite.ScanLine(y)[x] != window.Background.ScanLine(y)[x];
    return lit;
  };
  window.OpenAndRefresh(0, 0, 96, 32, true);
  EXPECT_EQ(0, columnsWithText(0, 96)); // nothing while unfolding
  for (int frame = 0; frame < 7; ++frame) window.Update();
  EXPECT_TRUE(window.IsOpen());
  // "%6d" at 96 - 6 - 44 = 46: two spaces, then four digits; the currency at 96 - 6 - 8 = 82.
  EXPECT_EQ(0, columnsWithText(46, 58));
  EXPECT_GT(columnsWithText(58, 82), 0);
  EXPECT_GT(columnsWithText(82, 88), 0);
  // The currency is drawn in colour 1: its first pixels take the texture of colour 1.
  TVitrelSheet expected(96, 48);
  Graphic->DrawText(expected, 82, 8, "G", 1);
  for (int y = 10; y < 23; ++y)
    for (int x = 82; x < 88; ++x)
      if (expected.ScanLine(y)[x] != 0) {
        EXPECT_EQ(expected.ScanLine(y)[x], window.Composite.ScanLine(y)[x]);
      }
  party.Gold = 7;
  window.Refresh();
  EXPECT_EQ(0, columnsWithText(46, 76));
  EXPECT_GT(columnsWithText(76, 82), 0);
  KyrVocabulary = nullptr;
  KyrgPartyInfo = nullptr;
}

TEST_F(WindowRig, HelpWindowNarrowsSpacesAndReleasesItsText) {
  TKyrHelpWindow window;
  window.Open(0, 0, 320, 32, false);
  window.SetText("Heals 50 HP");
  EXPECT_EQ("Heals\x01"
            "50\x01"
            "HP",
            window.Text());
  // The text shows at (8, 8): "50" starts at 8 + 5 x 6 + 3.
  TVitrelSheet expected(320, 48);
  Graphic->DrawText(expected, 8, 8, window.Text(), 0);
  for (int y = 10; y < 23; ++y)
    for (int x = 8; x < 90; ++x)
      EXPECT_EQ(expected.ScanLine(y)[x] != 0 ? expected.ScanLine(y)[x] : window.Background.ScanLine(y)[x],
                window.Composite.ScanLine(y)[x])
          << x << "," << y;
  window.SetText("");
  EXPECT_EQ("", window.Text());
  EXPECT_EQ(window.Background.ScanLine(15)[20], window.Composite.ScanLine(15)[20]);
  window.SetText("x");
  window.Release();
  EXPECT_EQ("", window.Text());
  EXPECT_FALSE(window.HasSheet());
}

} // namespace

namespace {

// A box too low for a row (VisibleRows 0) has nothing to scroll to: a focused cursor there must
// not start scrolls on its own, frame after frame.
TEST_F(WindowRig, BoxWithoutVisibleRowsNeverScrollsByItself) {
  TMarkerWindow window;
  window.Open(0, 0, 320, 24, false);
  ASSERT_EQ(0, window.VisibleRows);
  window.ItemCount = 3;
  window.SetFocused(true);
  UseScript("");
  for (int frame = 0; frame < 30; ++frame) {
    Step(window);
    window.Draw(Board);
    ASSERT_EQ(0, window.TopRow) << frame;
    ASSERT_FALSE(window.IsScrolling()) << frame;
  }
  UseScript("1 down\n");
  Step(window);
  EXPECT_EQ(1, window.Index);
  EXPECT_EQ(0, window.TopRow);
}

} // namespace

namespace {

// Closed in the middle of a scroll, the window folds with its rows at their final places, not
// frozen one row short with the row that was scrolling out already cleared.
TEST_F(WindowRig, ClosingDuringAScrollFoldsTheFinalRows) {
  TMarkerWindow window;
  OpenList(window, 10, 3);
  UseScript("1 down\n");
  Step(window);
  ASSERT_TRUE(window.IsScrolling());
  window.Close();
  for (int frame = 0; frame < 6; ++frame) {
    window.Draw(Board);
    for (int row = 0; row < window.VisibleRows; ++row)
      ASSERT_EQ(window.TopRow + row, ShownItemInRow(window, row)) << "frame " << frame << " row " << row;
    window.Update();
  }
}

} // namespace

namespace {

// A Refresh while a scroll runs (an item used while the list still moves) keeps the row that is
// scrolling out or in, so that every remaining frame of the scroll shows the right items.
TEST_F(WindowRig, RefreshDuringAScrollKeepsTheMovingRow) {
  for (const char* button : {"down", "up"}) {
    TMarkerWindow window;
    window.Open(0, 0, 320, 80, false);
    window.ItemCount = 10;
    window.Refresh();
    window.SetIndex(std::string(button) == "down" ? 3 : 4);
    if (std::string(button) == "up") window.SetTopRow(4);
    window.SetFocused(true);
    UseScript(std::string("1 ") + button + "\n");
    Step(window);
    ASSERT_TRUE(window.IsScrolling()) << button;
    window.Refresh();
    while (window.IsScrolling()) {
      window.Draw(Board);
      for (int y = window.MarginTop; y < window.MarginTop + 16 * window.VisibleRows; ++y) {
        const int position = window.TopRow * 16 + window.ScrollOffset + (y - window.MarginTop);
        const int inRow = position % 16;
        ASSERT_EQ((inRow >= 2 && inRow < 10) ? position / 16 : -1, ShownItem(window, y))
            << button << " offset " << window.ScrollOffset << " y " << y;
      }
      Step(window);
    }
  }
}

} // namespace

namespace {

// Rows above the first item (a top row below 0, say from a saved list position) hold no items:
// DrawItem is never asked for a negative item.
TEST_F(WindowRig, NegativeTopRowDrawsNoNegativeItems) {
  class TRecordingWindow : public TKyrWindow {
  public:
    void DrawItem(int, int, int item) override { Lowest = std::min(Lowest, item); }
    int Lowest = 1000;
  };
  TRecordingWindow window;
  window.Open(0, 0, 320, 80, false);
  window.ItemCount = 10;
  window.SetTopRow(-2);
  EXPECT_EQ(0, window.Lowest);
  window.ScrollUp();
  EXPECT_EQ(0, window.Lowest);
}

} // namespace
