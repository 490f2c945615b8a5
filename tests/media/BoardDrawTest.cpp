// Drawing onto the board: clipping, stretching, zoom rounding, rotation, waves, fills and copies.
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "media/VitrelSheet.h"

namespace {

// A sheet whose colour for index i is simply i (palette entries chosen to give that 5-6-5 value),
// so board pixels name the index drawn there.
TVitrelSheet IndexSheet(int width, int height, unsigned seed = 1) {
  TVitrelSheet sheet(width, height);
  for (int i = 0; i < 256; ++i)
    sheet.SetPaletteEntry(i, 0, static_cast<uint8_t>((i >> 5) << 2), static_cast<uint8_t>((i & 31) << 3));
  sheet.UpdateColors();
  std::mt19937 random(seed);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) sheet.ScanLine(y)[x] = static_cast<uint8_t>(1 + random() % 255);
  return sheet;
}

// The board as rows of numbers (0 = untouched), for readable failure messages.
std::string Dump(const TVitrelBoard& board) {
  std::string out;
  for (int y = 0; y < board.Height(); ++y) {
    for (int x = 0; x < board.Width(); ++x) out += std::to_string(board.ScanLine(y)[x]) + " ";
    out += "\n";
  }
  return out;
}

bool SameBoards(const TVitrelBoard& a, const TVitrelBoard& b) {
  if (a.Width() != b.Width() || a.Height() != b.Height()) return false;
  for (int y = 0; y < a.Height(); ++y)
    for (int x = 0; x < a.Width(); ++x)
      if (a.ScanLine(y)[x] != b.ScanLine(y)[x]) return false;
  return true;
}

TEST(BoardDrawTest, ClipsAtEveryEdge) {
  struct TCase {
    int X, Y;
    TRect Source;
  };
  const TCase cases[] = {
      {-2, -1, {0, 0, 4, 3}},         {6, 5, {0, 0, 4, 3}},
      {-3, 6, {1, 0, 4, 3}},          {2, 2, {-2, -1, 6, 5}},
      {100, 0, {0, 0, 4, 3}},         {-100, -100, {0, 0, 4, 3}},
      {0, 0, {4, 3, 8, 8}},           {3, 3, {2, 1, 2, 3}},
      {-2147483647, 0, {0, 0, 4, 3}}, {0, 0, {-2147483647, 0, 2147483647, 3}},
  };
  const TVitrelSheet sheetTemplate = IndexSheet(4, 3);
  for (const TCase& c : cases) {
    TVitrelSheet sheet = sheetTemplate;
    TVitrelBoard board(8, 7);
    board.Draw(c.X, c.Y, sheet, c.Source);
    // Board pixel (bx, by) shows sheet pixel (bx - X + Source.Left, by - Y + Source.Top) when that
    // lies in both the source rectangle and the sheet.
    for (int by = 0; by < 7; ++by)
      for (int bx = 0; bx < 8; ++bx) {
        const int64_t sx = int64_t{bx} - c.X + c.Source.Left, sy = int64_t{by} - c.Y + c.Source.Top;
        const bool inside = sx >= std::max(c.Source.Left, 0) && sx < std::min(c.Source.Right, 4) &&
                            sy >= std::max(c.Source.Top, 0) && sy < std::min(c.Source.Bottom, 3);
        const uint16_t expected = inside ? sheet.ScanLine(static_cast<int>(sy))[sx] : 0;
        ASSERT_EQ(board.ScanLine(by)[bx], expected)
            << "case " << c.X << "," << c.Y << " at " << bx << "," << by;
      }
  }
}

TEST(BoardDrawTest, TransparentSheetSkipsIndexZero) {
  TVitrelSheet sheet = IndexSheet(9, 1);
  sheet.ScanLine(0)[0] = 0;
  sheet.ScanLine(0)[5] = 0;
  sheet.Transparent = true;
  TVitrelBoard board(9, 1);
  for (int x = 0; x < 9; ++x) board.ScanLine(0)[x] = 999;
  board.Draw(0, 0, sheet, sheet.BoundsRect());
  for (int x = 0; x < 9; ++x)
    EXPECT_EQ(board.ScanLine(0)[x], x == 0 || x == 5 ? 999 : sheet.ScanLine(0)[x]) << x;
}

TEST(BoardDrawTest, StretchDrawSamplesNearestTruncating) {
  struct TCase {
    const char* Name;
    TRect Dest, Source;
    std::vector<int> Columns, Rows; // sampled sheet column and row per board column and row, -1 none
  };
  const TCase cases[] = {
      {"Double", {1, 1, 5, 5}, {0, 0, 2, 2}, {-1, 0, 0, 1, 1, -1}, {-1, 0, 0, 1, 1, -1}},
      {"ThreeToFive", {0, 0, 5, 1}, {0, 0, 3, 1}, {0, 0, 1, 1, 2, -1}, {0, -1, -1, -1, -1, -1}},
      {"Halve", {0, 0, 2, 1}, {0, 0, 4, 1}, {0, 2, -1, -1, -1, -1}, {0, -1, -1, -1, -1, -1}},
      {"ClippedLeftTop", {-1, -1, 3, 3}, {0, 0, 2, 2}, {0, 1, 1, -1, -1, -1}, {0, 1, 1, -1, -1, -1}},
      {"SourceOffset", {0, 0, 4, 2}, {2, 1, 4, 2}, {2, 2, 3, 3, -1, -1}, {1, 1, -1, -1, -1, -1}},
      // Source beyond the sheet (4 wide): destination columns sampling column 4 or more are left out.
      {"SourcePastSheet", {0, 0, 6, 1}, {2, 0, 5, 1}, {2, 2, 3, 3, -1, -1}, {0, -1, -1, -1, -1, -1}},
      {"EmptyDest", {3, 3, 3, 5}, {0, 0, 2, 2}, {-1, -1, -1, -1, -1, -1}, {-1, -1, -1, -1, -1, -1}},
      // Same size: a plain Draw at the destination's corner.
      {"SameSize", {2, 0, 4, 2}, {0, 0, 2, 2}, {-1, -1, 0, 1, -1, -1}, {0, 1, -1, -1, -1, -1}},
  };
  for (const TCase& c : cases) {
    TVitrelSheet sheet = IndexSheet(4, 3, 5);
    TVitrelBoard board(6, 6);
    board.StretchDraw(c.Dest, sheet, c.Source);
    for (int y = 0; y < 6; ++y)
      for (int x = 0; x < 6; ++x) {
        const bool drawn = c.Columns[x] >= 0 && c.Rows[y] >= 0;
        const uint16_t expected = drawn ? sheet.ScanLine(c.Rows[y])[c.Columns[x]] : 0;
        ASSERT_EQ(board.ScanLine(y)[x], expected) << c.Name << " at " << x << "," << y << "\n" << Dump(board);
      }
  }
}

TEST(BoardDrawTest, StretchDrawBlendsAndSkipsLikeDraw) {
  TVitrelSheet sheet = IndexSheet(2, 1);
  sheet.ScanLine(0)[0] = 0;
  sheet.ScanLine(0)[1] = 31; // blue 31
  sheet.Transparent = true;
  sheet.Opacity = 128;
  TVitrelBoard board(4, 1);
  for (int x = 0; x < 4; ++x) board.ScanLine(0)[x] = 0x8000; // red 16
  board.StretchDraw(TRect{0, 0, 4, 1}, sheet, sheet.BoundsRect());
  EXPECT_EQ(board.ScanLine(0)[0], 0x8000);
  EXPECT_EQ(board.ScanLine(0)[1], 0x8000);
  // red (128 x 16) >> 8 = 8, blue (129 x 31) >> 8 = 15.
  EXPECT_EQ(board.ScanLine(0)[2], (8 << 11) | 15);
  EXPECT_EQ(board.ScanLine(0)[3], (8 << 11) | 15);
}

TEST(BoardDrawTest, DrawZoomRoundsHalvesToEven) {
  struct TCase {
    double X, Y, HalfWidth, HalfHeight, Zoom;
    TRect Drawn;
  };
  const TCase cases[] = {
      // Round(10 - 4.5) = 6 and Round(10 + 4.5) = 14; Round(10 - 1.5) = 8 and Round(11.5) = 12.
      {10, 10, 3, 1, 1.5, {6, 8, 14, 12}},
      {11, 11, 3, 1, 1.5, {6, 10, 16, 12}}, // Round(6.5) = 6, Round(15.5) = 16, Round(9.5) = 10, Round(12.5)
                                            // = 12
      {10, 10, 3, 1, 2, {4, 8, 16, 12}},
      // Zoom 1: a Draw at (Round(x - hw), Round(y - hh)), 6 by 2.
      {10.5, 9.5, 0, 0, 1, {10, 10, 16, 12}},
      {11.5, 8.5, 0, 0, 1, {12, 8, 18, 10}},
      {10, 10, 3, 1, 0, {0, 0, 0, 0}},
  };
  for (const TCase& c : cases) {
    TVitrelSheet sheet = IndexSheet(6, 2);
    TVitrelBoard board(24, 16);
    board.DrawZoom(c.X, c.Y, sheet, sheet.BoundsRect(), c.HalfWidth, c.HalfHeight, c.Zoom);
    for (int y = 0; y < 16; ++y)
      for (int x = 0; x < 24; ++x) {
        const bool inside = x >= c.Drawn.Left && x < c.Drawn.Right && y >= c.Drawn.Top && y < c.Drawn.Bottom;
        ASSERT_EQ(board.ScanLine(y)[x] != 0, inside)
            << "zoom " << c.Zoom << " x " << c.X << " at " << x << "," << y << "\n"
            << Dump(board);
      }
  }
}

TEST(BoardDrawTest, RotateByZeroAtZoomOneEqualsDraw) {
  for (auto [x, y, hw, hh] : {std::tuple{20, 15, 5, 3}, std::tuple{2, 1, 5, 3}, std::tuple{37, 25, 4, 4}}) {
    TVitrelSheet sheet = IndexSheet(10, 7);
    TVitrelBoard rotated(40, 30), drawn(40, 30);
    rotated.DrawRotate(x, y, sheet, sheet.BoundsRect(), hw, hh, 0, 1.0);
    drawn.Draw(x - hw, y - hh, sheet, sheet.BoundsRect());
    EXPECT_TRUE(SameBoards(rotated, drawn)) << "at " << x << "," << y << "\n"
                                            << Dump(rotated) << "\n"
                                            << Dump(drawn);
  }
}

TEST(BoardDrawTest, RotateByAQuarterTurnsClockwise) {
  // Corners (11, 8), (11, 12), (9, 8), (9, 12): the box is columns 9-10, rows 8-11; column 9 samples
  // source row 2 (outside), so only column 10 is drawn: source row 1, with source x running down.
  TVitrelSheet sheet = IndexSheet(4, 2);
  TVitrelBoard board(16, 16);
  board.DrawRotate(10, 10, sheet, sheet.BoundsRect(), 2, 1, 64, 1.0);
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 16; ++x) {
      const uint16_t expected = x == 10 && y >= 8 && y < 12 ? sheet.ScanLine(1)[y - 8] : 0;
      ASSERT_EQ(board.ScanLine(y)[x], expected) << x << "," << y << "\n" << Dump(board);
    }
}

TEST(BoardDrawTest, RotateClipsAndRefusesNonPositiveZoom) {
  TVitrelSheet sheet = IndexSheet(8, 8);
  TVitrelBoard board(10, 10);
  for (double zoom : {0.0, -1.0}) {
    board.DrawRotate(5, 5, sheet, sheet.BoundsRect(), 4, 4, 17, zoom);
    EXPECT_TRUE(SameBoards(board, TVitrelBoard(10, 10)));
  }
  // Large zoom and angles beyond one turn around the corner: must stay inside the board and sheet.
  for (int angle : {-300, 3, 100, 511})
    for (double zoom : {0.25, 3.0, 1e-9, 1e9})
      board.DrawRotate(0, 9, sheet, TRect{-4, -4, 12, 12}, 8, 8, angle, zoom);
  // A source rectangle reaching outside the sheet samples only the sheet.
  TVitrelBoard wide(30, 30);
  wide.DrawRotate(15, 15, sheet, TRect{-4, -4, 12, 12}, 8, 8, 0, 1.0);
  TVitrelBoard reference(30, 30);
  reference.Draw(7, 7, sheet, TRect{-4, -4, 12, 12});
  EXPECT_TRUE(SameBoards(wide, reference)) << Dump(wide);
}

TEST(BoardDrawTest, WaveShiftsRowsBySine) {
  // One marker per row at column 0 of a 4 by 32 sheet: with zoom 1 and period 32, row j moves right by
  // Trunc(10 x Sine[32 j 256 div 32 div 32]) = Trunc(10 x Sine[8 j]).
  TVitrelSheet sheet(4, 32);
  sheet.SetPaletteEntry(1, 255, 255, 255);
  sheet.UpdateColors();
  sheet.Transparent = true;
  for (int j = 0; j < 32; ++j) sheet.ScanLine(j)[0] = 1;
  TVitrelBoard board(64, 40);
  board.DrawWave(30, 20, sheet, sheet.BoundsRect(), 2, 16, 10, 32, 0, 1.0);
  for (int j = 0; j < 32; ++j) {
    const int shift = static_cast<int>(std::trunc(10 * Sine[(8 * j) & 255]));
    for (int x = 0; x < 64; ++x)
      ASSERT_EQ(board.ScanLine(4 + j)[x], x == 28 + shift ? 0xFFFF : 0) << "row " << j << " x " << x;
  }
  // The phase moves the wave: phase 64 starts at the crest.
  TVitrelBoard phased(64, 40);
  phased.DrawWave(30, 20, sheet, sheet.BoundsRect(), 2, 16, 10, 32, 64, 1.0);
  EXPECT_EQ(phased.ScanLine(4)[38], 0xFFFF);
  // Period 0 draws nothing.
  TVitrelBoard none(64, 40);
  none.DrawWave(30, 20, sheet, sheet.BoundsRect(), 2, 16, 10, 0, 0, 1.0);
  EXPECT_TRUE(SameBoards(none, TVitrelBoard(64, 40)));
}

// A drawing that puts no pixel on the board still hands the board's brightness to the sheet, so
// that its colours are those of the board whatever is drawn next.
TEST(BoardDrawTest, DrawingsThatDrawNothingStillTakeTheBoardsBrightness) {
  struct TCase {
    const char* Name;
    void (*Call)(TVitrelBoard&, TVitrelSheet&);
  };
  const TCase cases[] = {
      {"zoom 0", [](TVitrelBoard& b, TVitrelSheet& s) { b.DrawZoom(5, 5, s, s.BoundsRect(), 2, 2, 0); }},
      {"zoom -1", [](TVitrelBoard& b, TVitrelSheet& s) { b.DrawZoom(5, 5, s, s.BoundsRect(), 2, 2, -1); }},
      {"zoom -2.5",
       [](TVitrelBoard& b, TVitrelSheet& s) { b.DrawZoom(5, 5, s, s.BoundsRect(), 2, 2, -2.5); }},
      {"wave period 0",
       [](TVitrelBoard& b, TVitrelSheet& s) { b.DrawWave(5, 5, s, s.BoundsRect(), 2, 2, 3, 0, 0, 1.0); }},
      {"wave period 0 zoom 2",
       [](TVitrelBoard& b, TVitrelSheet& s) { b.DrawWave(5, 5, s, s.BoundsRect(), 2, 2, 3, 0, 7, 2.0); }},
      {"draw off the board", [](TVitrelBoard& b, TVitrelSheet& s) { b.Draw(100, 100, s, s.BoundsRect()); }},
  };
  for (const TCase& c : cases) {
    TVitrelSheet sheet = IndexSheet(4, 4);
    const uint16_t normal = sheet.Colors()[200];
    TVitrelBoard board(12, 12);
    board.Brightness = 0;
    c.Call(board, sheet);
    EXPECT_TRUE(SameBoards(board, TVitrelBoard(12, 12))) << c.Name;
    EXPECT_EQ(sheet.Brightness, 0) << c.Name;
    EXPECT_EQ(sheet.Colors()[200], 0) << c.Name << " (was " << normal << ")";
  }
}

TEST(BoardDrawTest, WaveWithoutAmplitudeEqualsDrawAndClipsRows) {
  TVitrelSheet sheet = IndexSheet(6, 8);
  TVitrelBoard waved(12, 10), drawn(12, 10);
  waved.DrawWave(5, 4, sheet, sheet.BoundsRect(), 3, 4, 0, 32, 0, 1.0);
  drawn.Draw(2, 0, sheet, sheet.BoundsRect());
  EXPECT_TRUE(SameBoards(waved, drawn)) << Dump(waved) << "\n" << Dump(drawn);
  // Zoom 2 doubles rows and columns; the top rows fall off the board.
  TVitrelBoard zoomed(20, 10);
  zoomed.DrawWave(8, 4, sheet, sheet.BoundsRect(), 3, 4, 0, 32, 0, 2.0);
  for (int y = 0; y < 10; ++y)
    for (int x = 0; x < 20; ++x) {
      const bool inside = x >= 2 && x < 14;
      const uint16_t expected = inside ? sheet.ScanLine((y + 4) / 2)[(x - 2) / 2] : 0;
      ASSERT_EQ(zoomed.ScanLine(y)[x], expected) << x << "," << y << "\n" << Dump(zoomed);
    }
}

TEST(BoardTest, FillRectAppliesBrightnessAndClips) {
  struct TCase {
    int Brightness;
    uint8_t R, G, B;
    uint16_t Expected;
  };
  const TCase cases[] = {
      {100, 255, 255, 255, 0xFFFF}, {100, 8, 4, 8, 0x0821},      {0, 255, 255, 255, 0},
      {200, 0, 0, 0, 0xFFFF},       {50, 255, 255, 255, 0x7BEF}, // 127 -> 15, 31, 15
      {150, 0, 0, 0, 0x7BEF},       {300, 0, 0, 0, 0xFFFF},
  };
  for (const TCase& c : cases) {
    TVitrelBoard board(4, 3);
    board.Brightness = c.Brightness;
    board.FillRect(TRect{-5, 1, 2, 9}, c.R, c.G, c.B);
    for (int y = 0; y < 3; ++y)
      for (int x = 0; x < 4; ++x)
        ASSERT_EQ(board.ScanLine(y)[x], y >= 1 && x < 2 ? c.Expected : 0)
            << c.Brightness << " " << x << "," << y;
  }
}

TEST(BoardTest, FillRectWritesExactlyTheRectOfAnyShape) {
  // Widths around the doubling copies' sizes, whole rows (one run over several rows), one pixel,
  // rects reaching past every edge, and empty ones.
  const TRect rects[] = {{0, 0, 37, 11},   {0, 3, 37, 9},    {5, 2, 6, 3},  {1, 1, 33, 10}, {3, 0, 20, 11},
                         {-9, -9, 99, 99}, {36, 10, 40, 20}, {4, 4, 4, 9},  {7, 5, 2, 8},   {-5, 2, 0, 6},
                         {0, 10, 37, 11},  {2, 0, 19, 1},    {0, 0, 37, -1}};
  for (const TRect& rect : rects) {
    TVitrelBoard board(37, 11);
    for (int y = 0; y < 11; ++y)
      for (int x = 0; x < 37; ++x) board.ScanLine(y)[x] = static_cast<uint16_t>(1000 + y * 37 + x);
    board.FillRect(rect, 255, 0, 0);
    for (int y = 0; y < 11; ++y)
      for (int x = 0; x < 37; ++x) {
        const bool inside = x >= rect.Left && x < rect.Right && y >= rect.Top && y < rect.Bottom;
        ASSERT_EQ(board.ScanLine(y)[x], inside ? 0xF800 : 1000 + y * 37 + x)
            << rect.Left << "," << rect.Top << "," << rect.Right << "," << rect.Bottom << " at " << x << ","
            << y;
      }
  }
}

TEST(BoardTest, DrawAtEachEqualsOneDrawAfterAnotherForSparseDenseAndOpaqueAreas) {
  struct TCase {
    const char* Name;
    int Width, Height;
    int Lit;          // every Lit-th pixel drawn, the others index 0
    bool Transparent; //
    int Opacity;
    TRect Source;
  };
  const TCase cases[] = {
      {"streak", 6, 24, 7, true, 128, {0, 0, 6, 24}},
      {"streak opaque", 6, 24, 7, true, 255, {0, 0, 6, 24}},
      {"flake", 2, 2, 1, true, 40, {0, 0, 2, 2}},
      {"too many dots", 20, 20, 2, true, 90, {0, 0, 20, 20}},
      {"dense", 12, 8, 1, true, 200, {0, 0, 12, 8}},
      {"opaque sheet", 6, 6, 3, false, 128, {0, 0, 6, 6}},
      {"area off the sheet", 8, 8, 3, true, 128, {-3, -2, 6, 12}},
  };
  // Places wholly on the board, over each edge, off it, two that overlap and two at the ends of the
  // coordinates.
  const std::vector<TPoint> places = {{3, 4},   {-4, 2}, {26, 15}, {10, -20},          {5, 17},
                                      {40, 40}, {4, 5},  {-30, 0}, {INT32_MAX - 1, 3}, {2, INT32_MIN}};
  for (const TCase& c : cases) {
    TVitrelSheet sheet = IndexSheet(c.Width, c.Height, 5);
    for (int y = 0; y < c.Height; ++y)
      for (int x = 0; x < c.Width; ++x)
        if ((y * c.Width + x) % c.Lit != 0) sheet.ScanLine(y)[x] = 0;
    sheet.Transparent = c.Transparent;
    sheet.Opacity = c.Opacity;
    TVitrelBoard one(30, 20), each(30, 20);
    for (TVitrelBoard* board : {&one, &each}) {
      board->Brightness = 80;
      for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 30; ++x)
          board->ScanLine(y)[x] = static_cast<uint16_t>(0x1234 + 977 * (y * 30 + x));
    }
    for (const TPoint& place : places) one.Draw(place.X, place.Y, sheet, c.Source);
    each.DrawAtEach(places, sheet, c.Source);
    EXPECT_TRUE(SameBoards(one, each)) << c.Name << "\n" << Dump(one) << "\n" << Dump(each);
    // The drawn pixels found once serve later drawings of other opacities and brightness: they hold
    // where to draw, never the colours.
    const TVitrelDots dots(sheet, c.Source);
    for (const int opacity : {c.Opacity, 255, 17}) {
      for (TVitrelBoard* board : {&one, &each}) board->Brightness = opacity == 17 ? 150 : 80;
      sheet.Opacity = opacity;
      for (const TPoint& place : places) one.Draw(place.X, place.Y, sheet, c.Source);
      each.DrawAtEach(places, sheet, dots);
      EXPECT_TRUE(SameBoards(one, each)) << c.Name << " opacity " << opacity;
    }
  }
}

TEST(BoardTest, DrawBoardCopiesClippedAndWithinItself) {
  TVitrelBoard source(4, 4);
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 4; ++x) source.ScanLine(y)[x] = static_cast<uint16_t>(1 + y * 4 + x);
  TVitrelBoard board(3, 3);
  board.DrawBoard(-1, 1, source, TRect{0, 0, 4, 4});
  EXPECT_EQ(board.ScanLine(0)[0], 0);
  EXPECT_EQ(board.ScanLine(1)[0], 2);
  EXPECT_EQ(board.ScanLine(2)[2], 8);
  // Overlapping copy down and right inside one board keeps the source intact while copying.
  source.DrawBoard(1, 1, source, TRect{0, 0, 3, 3});
  const uint16_t expected[4][4] = {{1, 2, 3, 4}, {5, 1, 2, 3}, {9, 5, 6, 7}, {13, 9, 10, 11}};
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 4; ++x) EXPECT_EQ(source.ScanLine(y)[x], expected[y][x]) << x << "," << y;
}

TEST(BoardTest, SetSizeClearsAndStrideIsTheWidth) {
  TVitrelBoard board(5, 2);
  board.ScanLine(1)[4] = 7;
  EXPECT_EQ(board.Stride(), 5);
  EXPECT_EQ(board.ScanLine(1) - board.ScanLine(0), 5);
  board.SetSize(5, 2);
  EXPECT_EQ(board.ScanLine(1)[4], 0);
  board.SetSize(-3, 4);
  EXPECT_EQ(board.Width(), 0);
  board.Draw(0, 0, *std::make_unique<TVitrelSheet>(2, 2), TRect{0, 0, 2, 2}); // nothing to draw on
}

TEST(TablesTest, SineAndCosineInTurns) {
  EXPECT_DOUBLE_EQ(Sine[0], 0);
  EXPECT_DOUBLE_EQ(Sine[64], 1);
  EXPECT_DOUBLE_EQ(Cosine[128], -1);
  EXPECT_NEAR(Sine[192], -1, 1e-15);
  EXPECT_NEAR(Cosine[32], std::sqrt(0.5), 1e-15);
}

} // namespace
