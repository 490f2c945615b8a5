// Sheet pixel operations: sizing, clearing, mirroring, area tests, fills and sheet-to-sheet copies.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "media/VitrelSheet.h"
#include "support/TempDir.h"

namespace {

// Fills a sheet from rows of indexes.
TVitrelSheet SheetOf(const std::vector<std::vector<int>>& rows) {
  // The first row sets the width, so rows must not be empty and no row may be longer than the
  // first.
  TVitrelSheet sheet(static_cast<int>(rows[0].size()), static_cast<int>(rows.size()));
  for (size_t y = 0; y < rows.size(); ++y)
    for (size_t x = 0; x < rows[y].size(); ++x)
      sheet.ScanLine(static_cast<int>(y))[x] = static_cast<uint8_t>(rows[y][x]);
  return sheet;
}

// Reads the pixels back as ints in the same shape SheetOf takes, so a test can compare whole
// pictures and a mismatch prints as numbers. Each row goes through ScanLine and stops at Width, so
// nothing here depends on how the rows lie in memory.
std::vector<std::vector<int>> RowsOf(const TVitrelSheet& sheet) {
  std::vector<std::vector<int>> rows(static_cast<size_t>(sheet.Height()));
  for (int y = 0; y < sheet.Height(); ++y)
    rows[y].assign(sheet.ScanLine(y), sheet.ScanLine(y) + sheet.Width());
  return rows;
}

TEST(SheetTest, StartsEmptyWithDefaults) {
  TVitrelSheet sheet;
  EXPECT_EQ(sheet.Width(), 0);
  EXPECT_EQ(sheet.Height(), 0);
  EXPECT_FALSE(sheet.Transparent);
  EXPECT_FALSE(sheet.AutoSize);
  EXPECT_EQ(sheet.Opacity, 255);
  EXPECT_EQ(sheet.Brightness, 100);
  EXPECT_EQ(sheet.ObjectColor.Red, 100);
  EXPECT_EQ(sheet.ScreenColor.FlashLevel, 0);
  EXPECT_EQ(sheet.BoundsRect(), (TRect{0, 0, 0, 0}));
  EXPECT_EQ(sheet.Colors()[255], 0);
}

TEST(SheetTest, SetSizeKeepsPixelsOnlyForTheSameSize) {
  TVitrelSheet sheet(3, 2);
  // The mark sits in the very last pixel. Both 3 by 2 and 2 by 3 hold six pixels, so the second
  // SetSize shows that a change of shape clears the sheet even when the pixel count stays the
  // same.
  sheet.ScanLine(1)[2] = 9;
  sheet.SetSize(3, 2);
  EXPECT_EQ(sheet.ScanLine(1)[2], 9);
  sheet.SetSize(2, 3);
  EXPECT_EQ(RowsOf(sheet), (std::vector<std::vector<int>>{{0, 0}, {0, 0}, {0, 0}}));
  EXPECT_EQ(sheet.BoundsRect(), (TRect{0, 0, 2, 3}));
  sheet.FreeImage();
  EXPECT_EQ(sheet.Width(), 0);
  EXPECT_EQ(sheet.Height(), 0);
}

TEST(SheetTest, ClearZeroesPixelsPaletteAndColoursButKeepsTheSize) {
  TVitrelSheet sheet = SheetOf({{1, 2}, {3, 4}});
  // Entry 4 is made white in the palette and carried into the colour table before clearing, so the
  // zeros checked below come from Clear and not from a fresh sheet.
  sheet.SetPaletteEntry(4, 255, 255, 255);
  sheet.UpdateColors();
  sheet.Clear();
  EXPECT_EQ(RowsOf(sheet), (std::vector<std::vector<int>>{{0, 0}, {0, 0}}));
  EXPECT_EQ(sheet.Palette[4], TPaletteEntry{});
  EXPECT_EQ(sheet.Colors()[4], 0);
}

TEST(SheetTest, MirrorReversesEveryRow) {
  // The odd width leaves a middle column, 2 and 5, that has to stay where it is.
  TVitrelSheet sheet = SheetOf({{1, 2, 3}, {4, 5, 6}});
  sheet.Mirror();
  EXPECT_EQ(RowsOf(sheet), (std::vector<std::vector<int>>{{3, 2, 1}, {6, 5, 4}}));
}

TEST(SheetTest, SameAreaComparesSizeAndPixels) {
  // Right and Bottom are exclusive. Columns 0-1 and 2-3 of row 0 both hold 1, 2 and match; taking
  // in row 1 compares 3, 4 with 3, 5 and fails on the last pixel.
  const TVitrelSheet sheet = SheetOf({{1, 2, 1, 2}, {3, 4, 3, 5}});
  EXPECT_TRUE(sheet.SameArea({0, 0, 2, 1}, {2, 0, 4, 1}));
  EXPECT_FALSE(sheet.SameArea({0, 0, 2, 2}, {2, 0, 4, 2}));
  // Two columns against one: different sizes are unequal whatever the pixels are. Two empty areas,
  // as in the next check, are equal.
  EXPECT_FALSE(sheet.SameArea({0, 0, 2, 1}, {2, 0, 3, 1}));
  EXPECT_TRUE(sheet.SameArea({0, 0, 0, 0}, {3, 1, 3, 1}));
  EXPECT_FALSE(sheet.SameArea({0, 0, 2, 1}, {3, 0, 5, 1})); // leaves the sheet
}

TEST(SheetTest, BlankAndSolidAreas) {
  // Blank means no pixel differs from zero, solid means no pixel is zero. The top left 2 by 2 is
  // blank, the right column 7, 8, 9 is solid, and the whole sheet is neither.
  const TVitrelSheet sheet = SheetOf({{0, 0, 7}, {0, 0, 8}, {5, 6, 9}});
  struct TCase {
    TRect Rect;
    bool Blank, Solid;
  };
  // An area with no pixels is both blank and solid, since nothing in it speaks against either; an
  // area wholly outside the sheet clips to that same case. {2, 2, 9, 9} clips to the single pixel
  // 9 and is therefore solid.
  const TCase cases[] = {
      {{0, 0, 2, 2}, true, false},   {{2, 0, 3, 3}, false, true},
      {{0, 0, 3, 3}, false, false},  {{1, 1, 1, 1}, true, true}, // empty
      {{-5, -5, 2, 2}, true, false},                             // clipped to the sheet
      {{2, 2, 9, 9}, false, true},   {{10, 10, 12, 12}, true, true},
  };
  for (const TCase& c : cases) {
    EXPECT_EQ(sheet.IsBlank(c.Rect), c.Blank) << c.Rect.Left << "," << c.Rect.Top;
    EXPECT_EQ(sheet.IsSolid(c.Rect), c.Solid) << c.Rect.Left << "," << c.Rect.Top;
  }
}

TEST(SheetTest, FillRectIsClipped) {
  TVitrelSheet sheet(3, 3);
  // Clipped to {0, 1, 2, 3}, which is columns 0-1 of rows 1-2.
  sheet.FillRect({-1, 1, 2, 10}, 4);
  EXPECT_EQ(RowsOf(sheet), (std::vector<std::vector<int>>{{0, 0, 0}, {4, 4, 0}, {4, 4, 0}}));
  sheet.FillRect({2, 2, 1, 1}, 9); // inverted: nothing
  EXPECT_EQ(sheet.ScanLine(0)[0], 0);
}

TEST(SheetTest, DrawCopiesIndexesClippedAndSkipsZeroWhenTransparent) {
  TVitrelSheet source = SheetOf({{1, 0, 2}, {0, 3, 0}});
  TVitrelSheet target = SheetOf({{9, 9, 9}, {9, 9, 9}});
  // At y = -1 the first source row falls above the target, so source row 1 lands on target row 0
  // from column 1 on. Its last zero is cut off at the right; its first zero is copied, because the
  // source is not transparent yet.
  target.Draw(1, -1, source, source.BoundsRect());
  EXPECT_EQ(RowsOf(target), (std::vector<std::vector<int>>{{9, 0, 3}, {9, 9, 9}}));
  source.Transparent = true;
  TVitrelSheet second = SheetOf({{9, 9, 9}, {9, 9, 9}});
  // Source column 0 falls off the left edge. What remains is 0, 2 over 3, 0, and both zeros leave
  // the 9 beneath them.
  second.Draw(-1, 0, source, TRect{0, 0, 3, 2});
  EXPECT_EQ(RowsOf(second), (std::vector<std::vector<int>>{{9, 2, 9}, {3, 9, 9}}));
}

TEST(SheetTest, DrawOntoItselfReadsTheOriginalPixels) {
  TVitrelSheet sheet = SheetOf({{1, 2, 3}, {4, 5, 6}, {7, 8, 9}});
  // Source and target overlap in the centre pixel. A plain copy from the top row down would put 1
  // over the 5 before reading it, and the bottom right corner would become 1 instead of 5.
  sheet.Draw(1, 1, sheet, TRect{0, 0, 2, 2});
  EXPECT_EQ(RowsOf(sheet), (std::vector<std::vector<int>>{{1, 2, 3}, {4, 1, 2}, {7, 4, 5}}));
  // The same overlap in the other direction: here a copy from the bottom row up would spoil the
  // centre before it is read.
  sheet.Draw(0, 0, sheet, TRect{1, 1, 3, 3});
  EXPECT_EQ(RowsOf(sheet), (std::vector<std::vector<int>>{{1, 2, 3}, {4, 5, 2}, {7, 4, 5}}));
}

TEST(SheetTest, LoadFromBitmapCopiesFromTheOrigin) {
  TVitrelBitmap bitmap;
  bitmap.SetSize(TPixelFormat::Indexed8, 4, 3);
  // Each value tells its place: 14 is row 1, column 3.
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 4; ++x) bitmap.ScanLine(y)[x] = static_cast<uint8_t>(10 * y + x + 1);
  bitmap.Palette[1] = TPaletteEntry{255, 255, 255, 0};

  TVitrelSheet fixed(2, 2);
  // The point is the bitmap position that lands on the sheet's top left. Without AutoSize the
  // sheet stays 2 by 2, so only the bitmap's last column, 14 and 24, fits in and the rest is zero.
  fixed.LoadFromBitmap(bitmap, TPoint{3, 1});
  EXPECT_EQ(RowsOf(fixed), (std::vector<std::vector<int>>{{14, 0}, {24, 0}}));
  // The load also brings the colour table up to date with the bitmap's palette: white becomes
  // 0xFFFF.
  EXPECT_EQ(fixed.Colors()[1], 0xFFFF);

  TVitrelSheet negative(2, 2);
  // A negative origin shifts the picture right by one and leaves column 0 zero.
  negative.LoadFromBitmap(bitmap, TPoint{-1, 0});
  EXPECT_EQ(RowsOf(negative), (std::vector<std::vector<int>>{{0, 1}, {0, 11}}));

  TVitrelSheet grown;
  // AutoSize takes the bitmap's own 4 by 3, so its last pixel, 10 * 2 + 3 + 1 = 24, arrives too.
  grown.AutoSize = true;
  grown.LoadFromBitmap(bitmap);
  EXPECT_EQ(grown.Width(), 4);
  EXPECT_EQ(grown.Height(), 3);
  EXPECT_EQ(grown.ScanLine(2)[3], 24);

  TVitrelBitmap colour;
  colour.SetSize(TPixelFormat::Bgr24, 2, 2);
  try {
    grown.LoadFromBitmap(colour);
    FAIL() << "a truecolour picture became a sheet";
  } catch (const EZanError& e) {
    EXPECT_STREQ(e.what(), "An image format is illegal");
  }
}

// A file too short for the four signature bytes fails as the kind of picture its name asks for:
// a cut-off PNG or XYZ file, or a BMP file too short for its header.
TEST(SheetLoadTest, ShortFilesFailAsTheKindTheirNameAsks) {
  struct TCase {
    const char* Name;
    std::vector<uint8_t> Bytes;
    const char* Message;
  };
  const TCase cases[] = {
      {"empty.png", {}, "Stream read error"},
      {"EMPTY.PNG", {}, "Stream read error"},
      {"short.png", {0x89, 'P', 'N'}, "Stream read error"},
      {"empty.xyz", {}, "Stream read error"},
      {"short.xyz", {'X', 'Y', 'Z'}, "Stream read error"},
      {"empty.bmp", {}, "Invalid BMP Image: file too short"},
      {"one.bmp", {'B'}, "Invalid BMP Image: file too short"},
      {"noextension", {}, "Invalid BMP Image: file too short"},
  };
  TTempDir dir;
  for (const TCase& c : cases) {
    const auto path = dir.Write(c.Name, c.Bytes);
    TVitrelSheet sheet(2, 2);
    // A non-zero fill beforehand, so that a blank sheet afterwards proves the failed load cleared
    // it.
    sheet.FillRect(sheet.BoundsRect(), 5);
    try {
      // The second argument asks for errors to be raised.
      sheet.LoadFromFile(path, true);
      ADD_FAILURE() << c.Name << " was accepted";
    } catch (const EZanError& e) {
      // The decoder's own words, with the file they are about.
      EXPECT_EQ(e.what(), std::string(c.Message) + " (" + path.string() + ")") << c.Name;
    }
    EXPECT_TRUE(sheet.IsBlank(sheet.BoundsRect())) << c.Name;
    // Without raising errors the failure is swallowed and the sheet stays cleared.
    sheet.FillRect(sheet.BoundsRect(), 5);
    EXPECT_NO_THROW(sheet.LoadFromFile(path, false)) << c.Name;
    EXPECT_TRUE(sheet.IsBlank(sheet.BoundsRect())) << c.Name;
  }
  // From memory there is no name: an empty buffer goes to the BMP reader.
  TVitrelSheet sheet;
  try {
    // The message checked below carries no path in brackets, unlike the one from LoadFromFile.
    sheet.LoadFromMemory(nullptr, 0, TPoint{}, true);
    ADD_FAILURE() << "an empty buffer was accepted";
  } catch (const EZanError& e) {
    EXPECT_STREQ(e.what(), "Invalid BMP Image: file too short");
  }
}

} // namespace
