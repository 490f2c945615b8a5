// Sheet drawing kernels against a plain per-pixel loop: every mode, opacity, width and clipping.
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "media/VitrelSheet.h"

namespace {

// Index 0 turns up in slightly over a quarter of the pixels, since the low byte of the other draws
// can be 0 too.
TVitrelSheet RandomSheet(int width, int height, std::mt19937& random) {
  TVitrelSheet sheet(width, height);
  for (int i = 0; i < 256; ++i)
    sheet.SetPaletteEntry(i, static_cast<uint8_t>(random()), static_cast<uint8_t>(random()),
                          static_cast<uint8_t>(random()));
  // Must follow the palette entries: ReferencePixel reads Colors(), not the palette.
  sheet.UpdateColors();
  // Every index, with runs of 0 so that transparent stretches of all lengths occur.
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      sheet.ScanLine(y)[x] = random() % 4 == 0 ? 0 : static_cast<uint8_t>(random());
  return sheet;
}

// Random pixels underneath reveal both a stray write and a wrong blend, which a black board could
// hide.
TVitrelBoard RandomBoard(int width, int height, std::mt19937& random) {
  TVitrelBoard board(width, height);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) board.ScanLine(y)[x] = static_cast<uint16_t>(random());
  return board;
}

// The drawing rule written out one pixel at a time.
uint16_t ReferencePixel(const TVitrelSheet& sheet, uint8_t index, uint16_t under) {
  const uint16_t a = sheet.Colors()[index];
  // Needed above 255, where v would wrap below zero; at 255 itself the blend would give a as well.
  if (sheet.Opacity >= 255) return a;
  // The weights add up to 257. Opacity 128 gives w = 129 and v = 128, so 31 over 0 becomes 3999 >>
  // 8 = 15; opacity 0 leaves the board pixel as it was.
  const unsigned w = static_cast<unsigned>(std::max(sheet.Opacity, 0)) + 1, v = 257 - w;
  auto channel = [&](int shift, unsigned mask) {
    return ((((a >> shift) & mask) * w + ((under >> shift) & mask) * v) & 0xFFFF) >> 8;
  };
  return static_cast<uint16_t>(channel(11, 31) << 11 | channel(5, 63) << 5 | channel(0, 31));
}

// Clips by testing each pixel instead of trimming the rectangle first, so it shares no clipping
// arithmetic with the kernels.
void ReferenceDraw(TVitrelBoard& board, int x, int y, const TVitrelSheet& sheet, const TRect& source) {
  for (int sy = source.Top; sy < source.Bottom; ++sy)
    for (int sx = source.Left; sx < source.Right; ++sx) {
      const int dx = x + sx - source.Left, dy = y + sy - source.Top;
      // Both range tests must precede the ScanLine calls, because source may reach outside the
      // sheet and the target outside the board.
      if (sx < 0 || sy < 0 || sx >= sheet.Width() || sy >= sheet.Height()) continue;
      if (dx < 0 || dy < 0 || dx >= board.Width() || dy >= board.Height()) continue;
      const uint8_t index = sheet.ScanLine(sy)[sx];
      // Transparency goes by index, not colour: another index whose colour is black is still
      // drawn.
      if (sheet.Transparent && index == 0) continue;
      uint16_t& d = board.ScanLine(dy)[dx];
      d = ReferencePixel(sheet, index, d);
    }
}

// Expects boards of equal height. FAIL and ASSERT_EQ leave only this function, so callers test
// HasFailure() to stop after the first differing pixel.
void ExpectSameBoards(const TVitrelBoard& actual, const TVitrelBoard& expected, const std::string& what) {
  ASSERT_EQ(actual.Width(), expected.Width());
  for (int y = 0; y < actual.Height(); ++y)
    for (int x = 0; x < actual.Width(); ++x)
      if (actual.ScanLine(y)[x] != expected.ScanLine(y)[x]) {
        FAIL() << what << ": pixel (" << x << ", " << y << ") is " << actual.ScanLine(y)[x] << ", expected "
               << expected.ScanLine(y)[x];
      }
}

TEST(BoardKernels, EveryOpacityWithAndWithoutTransparencyMatchesThePlainLoop) {
  std::mt19937 random(5);
  TVitrelSheet sheet = RandomSheet(70, 3, random);
  // The board is larger than the sheet, so drawing at (3, 1) leaves a border on all four sides
  // where an overrun would show.
  const TVitrelBoard start = RandomBoard(80, 5, random);
  for (int transparent = 0; transparent < 2; ++transparent)
    for (int opacity = 0; opacity <= 255; ++opacity) {
      sheet.Transparent = transparent != 0;
      sheet.Opacity = opacity;
      TVitrelBoard actual = start, expected = start;
      actual.Draw(3, 1, sheet, sheet.BoundsRect());
      // Runs after Draw, which hands the board's brightness to the sheet, so both use the same
      // colours.
      ReferenceDraw(expected, 3, 1, sheet, sheet.BoundsRect());
      ExpectSameBoards(actual, expected,
                       "opacity " + std::to_string(opacity) + " transparent " + std::to_string(transparent));
      if (HasFailure()) return;
    }
}

// Widths around the block sizes of the kernels, each drawn at clipped and unclipped places.
TEST(BoardKernels, OddWidthsAndClippedPositionsMatchThePlainLoop) {
  std::mt19937 random(9);
  const TVitrelBoard start = RandomBoard(97, 41, random);
  for (int width : {1, 2, 7, 15, 16, 17, 31, 32, 33, 63, 64, 65, 96, 97, 130}) {
    TVitrelSheet sheet = RandomSheet(width, 9, random);
    for (const TPoint at :
         {TPoint{0, 0}, TPoint{5, 3}, TPoint{-3, -2}, TPoint{90, 38}, TPoint{-width + 1, 40}})
      for (int mode = 0; mode < 4; ++mode) {
        // Bit 0 of mode selects transparency and bit 1 blending; % 255 keeps the random opacity at
        // 254 or less, so it never falls into the opaque case.
        sheet.Transparent = (mode & 1) != 0;
        sheet.Opacity = (mode & 2) != 0 ? static_cast<int>(random() % 255) : 255;
        // Starts at column 1 to shift the source off the row start; 1 % width gives 0 for width 1,
        // which keeps that source from being empty.
        const TRect source{1 % width, 1, width, 9};
        TVitrelBoard actual = start, expected = start;
        actual.Draw(at.X, at.Y, sheet, source);
        ReferenceDraw(expected, at.X, at.Y, sheet, source);
        ExpectSameBoards(actual, expected,
                         "width " + std::to_string(width) + " at " + std::to_string(at.X) + "," +
                             std::to_string(at.Y) + " mode " + std::to_string(mode));
        if (HasFailure()) return;
      }
  }
}

TEST(BoardKernels, StretchDrawMatchesNearestNeighbourSampling) {
  std::mt19937 random(13);
  TVitrelSheet sheet = RandomSheet(37, 21, random);
  const TVitrelBoard start = RandomBoard(120, 90, random);
  // In turn: the whole board, cut off at left and top, shrunk to 18 by 12, and cut off at right
  // and bottom.
  for (const TRect dest :
       {TRect{0, 0, 120, 90}, TRect{-10, -7, 80, 50}, TRect{5, 5, 23, 17}, TRect{30, 20, 150, 100}})
    for (int mode = 0; mode < 4; ++mode) {
      sheet.Transparent = (mode & 1) != 0;
      sheet.Opacity = (mode & 2) != 0 ? 77 : 255;
      // Lies wholly inside the 37 by 21 sheet, so the loop below needs no sheet range test.
      const TRect source{2, 1, 35, 20};
      TVitrelBoard actual = start, expected = start;
      actual.StretchDraw(dest, sheet, source);
      for (int y = std::max(dest.Top, 0); y < std::min(dest.Bottom, 90); ++y)
        for (int x = std::max(dest.Left, 0); x < std::min(dest.Right, 120); ++x) {
          // Counts from the unclipped left edge, so clipping does not shift the samples: with Left
          // = -10 and width 90, x = 0 gives 10 * 33 / 90 + 2 = 5.
          const int sx = (x - dest.Left) * source.Width() / dest.Width() + source.Left;
          const int sy = (y - dest.Top) * source.Height() / dest.Height() + source.Top;
          const uint8_t index = sheet.ScanLine(sy)[sx];
          if (sheet.Transparent && index == 0) continue;
          uint16_t& d = expected.ScanLine(y)[x];
          d = ReferencePixel(sheet, index, d);
        }
      ExpectSameBoards(actual, expected, "stretch mode " + std::to_string(mode));
      if (HasFailure()) return;
    }
}

} // namespace
