// Tests of the system graphic on rendered sheets and boards: text walk, colour textures, shadow,
// right-edge rule, windows, cursor, timer, marks, arrows, vehicle shadow and loading.
#include "graphics/GR_System.h"

#include "base/Cp932.h"
#include "base/Errors.h"
#include "env/GameEnvironment.h"
#include "env/ResourceFile.h"
#include "graphics/ExFont.h"
#include "graphics/SheetFiles.h"
#include "graphics/SystemGraphicFixture.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace testgraphic;

namespace {

std::string Sjis(const char* utf8) {
  auto converted = Utf8ToCp932(utf8);
  EXPECT_TRUE(converted.has_value()) << utf8;
  return converted.value_or("");
}

class SystemGraphic : public ::testing::Test {
protected:
  void SetUp() override { MakeTestGraphic(Graphic); }

  // A blank target sheet carrying the graphic's palette.
  TVitrelSheet Target(int width = 96, int height = 32) {
    TVitrelSheet sheet(width, height);
    sheet.Palette = Graphic.Sheet.Palette;
    return sheet;
  }
  TVitrelSheet Render(const std::string& text, int x = 0, int color = 0, int width = 96) {
    TVitrelSheet sheet = Target(width);
    Graphic.DrawText(sheet, x, 0, text, color);
    return sheet;
  }
  static bool SamePixels(const TVitrelSheet& a, const TVitrelSheet& b) {
    if (a.Width() != b.Width() || a.Height() != b.Height()) return false;
    for (int y = 0; y < a.Height(); ++y)
      for (int x = 0; x < a.Width(); ++x)
        if (a.ScanLine(y)[x] != b.ScanLine(y)[x]) return false;
    return true;
  }
  static int CountNonZero(const TVitrelSheet& s) {
    int n = 0;
    for (int y = 0; y < s.Height(); ++y)
      for (int x = 0; x < s.Width(); ++x) n += s.ScanLine(y)[x] != 0;
    return n;
  }

  TKyrSystemGraphic Graphic;
};

// Every lit pixel of the glyph board must show the texture at the colour's origin.
TEST_F(SystemGraphic, ColoursTakeTheirTextureFromTheirCell) {
  struct TCase {
    int Color, TextureX, TextureY;
  };
  for (const TCase& c :
       {TCase{0, 2, 52}, TCase{13, 50, 68}, TCase{23, 50, 52}, TCase{3, 50, 52}, TCase{19, 146, 68}}) {
    TVitrelSheet sheet = Render("$A", 4, c.Color);
    int lit = 0;
    for (int i = 0; i < 12; ++i)
      for (int j = 0; j < 12; ++j) {
        if (Graphic.GlyphBoard().ScanLine(i)[j] == 0) continue;
        ++lit;
        ASSERT_EQ(TextTexture(c.TextureX + j, c.TextureY + i), sheet.ScanLine(2 + i)[4 + j])
            << "colour " << c.Color << " pixel " << j << "," << i;
      }
    EXPECT_GT(lit, 20) << c.Color;
  }
  EXPECT_TRUE(SamePixels(Render("$A", 4, 23), Render("$A", 4, 3)));
  EXPECT_FALSE(SamePixels(Render("$A", 4, 13), Render("$A", 4, 3)));
}

TEST_F(SystemGraphic, DollarLetterDrawsTheBuiltInGlyph) {
  Render("$A");
  const TVitrelSheet& glyphs = Graphic.GlyphSheet();
  ASSERT_EQ(156, glyphs.Width());
  ASSERT_EQ(48, glyphs.Height());
  for (int i = 0; i < 12; ++i)
    for (int j = 0; j < 12; ++j)
      EXPECT_EQ(glyphs.ScanLine(i)[j] != 0, Graphic.GlyphBoard().ScanLine(i)[j] != 0) << j << "," << i;
  // "$z" is the last glyph of the last row.
  Render("$z");
  for (int i = 0; i < 12; ++i)
    for (int j = 0; j < 12; ++j)
      EXPECT_EQ(glyphs.ScanLine(36 + i)[144 + j] != 0, Graphic.GlyphBoard().ScanLine(i)[j] != 0)
          << j << "," << i;
}

// Texts that must draw exactly like the given pieces drawn one by one at their pen positions.
TEST_F(SystemGraphic, TextWalkAdvancesByItsCharacters) {
  struct TPiece {
    std::string Text;
    int X;
  };
  struct TCase {
    std::string Text;
    std::vector<TPiece> Pieces;
  };
  const std::vector<TCase> cases = {
      {"$Ab", {{"$A", 0}, {"b", 12}}}, // a built-in glyph is two bytes wide
      {"$$b", {{"$", 0}, {"b", 6}}},   // "$$" is one "$"
      {"b$", {{"b", 0}, {"$", 6}}},    // a final "$" comes from the font
      {"$1", {{"$", 0}, {"1", 6}}},    // "$" before a non-letter stays itself
      {"\x01"
       "b\x01\x01"
       "c",
       {{"b", 3}, {"c", 15}}}, // the 3-pixel space
      {"b\x82", {{"b", 0}}},   // a lead byte at the end is a space
      {"\x82 b", {{"b", 12}}}, // so is a lead byte without a trail byte
      {"\xF0\x40"
       "b",
       {{"\xF0\x40", 0}, {"b", 12}}}, // a character no font has is its box, and advances
      {Sjis("漢b"), {{Sjis("漢"), 0}, {"b", 12}}},
  };
  for (const TCase& c : cases) {
    TVitrelSheet expected = Target();
    for (const TPiece& piece : c.Pieces) Graphic.DrawText(expected, 10 + piece.X, 0, piece.Text, 0);
    TVitrelSheet actual = Target();
    Graphic.DrawText(actual, 10, 0, c.Text, 0);
    EXPECT_TRUE(SamePixels(expected, actual)) << c.Text;
    EXPECT_GT(CountNonZero(actual), 0) << c.Text;
  }
  // The pieces themselves are not blank.
  for (const char* piece : {"$", "b", "1", "c"}) EXPECT_GT(CountNonZero(Render(piece)), 0) << piece;
}

TEST_F(SystemGraphic, RightEdgeKeepsOnlyTheFourPunctuationMarks) {
  const int width = 60; // w - 18 = 42 for a full-width character, w - 12 = 48 for a half-width one
  struct TCase {
    std::string Text;
    int X;
    bool Drawn;
  };
  const std::vector<TCase> cases = {
      {Sjis("漢"), 41, true}, {Sjis("漢"), 42, false}, {Sjis("。"), 42, true},  {Sjis("、"), 42, true},
      {Sjis("，"), 42, true}, {Sjis("．"), 42, true},  {Sjis("。"), 43, false}, {"b", 47, true},
      {"b", 48, false},       {"$A", 42, false},       {"$A", 41, true},
  };
  for (const TCase& c : cases)
    EXPECT_EQ(c.Drawn, CountNonZero(Render(c.Text, c.X, 0, width)) > 0) << c.Text << " at " << c.X;
}

TEST_F(SystemGraphic, ShadowFallsOneRightOneDownUnlessIndexZero) {
  TVitrelSheet sheet = Render("$A", 4);
  bool sawShadow = false;
  for (int i = 0; i < 12; ++i)
    for (int j = 0; j < 12; ++j) {
      const bool lit = Graphic.GlyphBoard().ScanLine(i)[j] != 0;
      const bool litBelowRight = i > 0 && j > 0 && Graphic.GlyphBoard().ScanLine(i - 1)[j - 1] != 0;
      const uint8_t pixel = sheet.ScanLine(2 + i)[4 + j];
      if (lit) continue;
      EXPECT_EQ(litBelowRight ? ShadowIndex : 0, pixel) << j << "," << i;
      sawShadow |= pixel == ShadowIndex;
    }
  EXPECT_TRUE(sawShadow);

  MakeTestGraphic(Graphic, false);
  EXPECT_EQ(0, Graphic.ShadowColor());
  TVitrelSheet plain = Render("$A", 4);
  for (int y = 0; y < plain.Height(); ++y)
    for (int x = 0; x < plain.Width(); ++x) {
      const bool lit =
          y >= 2 && y < 14 && x >= 4 && x < 16 && Graphic.GlyphBoard().ScanLine(y - 2)[x - 4] != 0;
      EXPECT_EQ(lit, plain.ScanLine(y)[x] != 0) << x << "," << y;
    }
}

TEST_F(SystemGraphic, TextIsClippedAtEverySide) {
  TVitrelSheet small = Target(20, 8);
  Graphic.DrawText(small, -5, -6, Sjis("漢字") + "$A", 7);
  Graphic.DrawText(small, 3, 4, "Wide text that runs far beyond", 7);
  EXPECT_GT(CountNonZero(small), 0);
}

TEST_F(SystemGraphic, BackgroundColourIsThePaletteEntryOfItsPixel) {
  EXPECT_EQ(0x123456u, Graphic.BackgroundColor());
}

TEST_F(SystemGraphic, WindowGetsWallpaperThenFramePieces) {
  TVitrelSheet sheet = Target(40, 24);
  Graphic.DrawWindow(sheet, 0, 0, 40, 24);
  const auto piece = [](int column, int row) { return static_cast<uint8_t>(FrameBase + column + 4 * row); };
  // Corners.
  EXPECT_EQ(piece(0, 0), sheet.ScanLine(0)[0]);
  EXPECT_EQ(piece(3, 0), sheet.ScanLine(0)[39]);
  EXPECT_EQ(piece(0, 3), sheet.ScanLine(23)[0]);
  EXPECT_EQ(piece(3, 3), sheet.ScanLine(23)[39]);
  // Top edge: odd pieces from offset 16, even ones from 8; the bottom edge likewise.
  EXPECT_EQ(piece(2, 0), sheet.ScanLine(0)[8]);
  EXPECT_EQ(piece(1, 0), sheet.ScanLine(0)[16]);
  EXPECT_EQ(piece(2, 0), sheet.ScanLine(0)[24]);
  EXPECT_EQ(piece(2, 3), sheet.ScanLine(20)[8]);
  // Left and right edges.
  EXPECT_EQ(piece(0, 2), sheet.ScanLine(8)[0]);
  EXPECT_EQ(piece(3, 2), sheet.ScanLine(8)[39]);
  // Index 0 of a frame piece shows the stretched wallpaper (pixel (3, 3) of the corner).
  EXPECT_EQ(Wallpaper(3 * 32 / 40, 3 * 32 / 24), sheet.ScanLine(3)[3]);
  // The inside is stretched wallpaper.
  for (int y = 8; y < 16; ++y)
    for (int x = 8; x < 32; ++x) EXPECT_EQ(Wallpaper(x * 32 / 40, y * 32 / 24), sheet.ScanLine(y)[x]);

  Graphic.TileWallpaper = true;
  TVitrelSheet tiled = Target(80, 48);
  Graphic.DrawWindow(tiled, 0, 0, 80, 48);
  for (int y = 8; y < 40; y += 5)
    for (int x = 8; x < 72; x += 3)
      EXPECT_EQ(Wallpaper(x % 32, y % 32), tiled.ScanLine(y)[x]) << x << "," << y;
}

// A window reaching past the target's sides shows there what it shows drawn whole, pixel for pixel,
// and leaves the rest of the target alone, stretched or tiled.
TEST_F(SystemGraphic, AWindowPastTheTargetsSidesIsClippedToIt) {
  struct TPlace {
    int X, Y;
  };
  const TPlace places[] = {{-13, 5}, {30, -9}, {50, 20}, {-20, -20}, {-70, 0}, {64, 0}, {0, 40}, {5, 3}};
  for (bool tiled : {false, true}) {
    Graphic.TileWallpaper = tiled;
    TVitrelSheet whole = Target(70, 45);
    Graphic.DrawWindow(whole, 0, 0, 70, 45);
    for (const TPlace& place : places) {
      SCOPED_TRACE(std::to_string(place.X) + "," + std::to_string(place.Y) + (tiled ? " tiled" : ""));
      TVitrelSheet target = Target(64, 40);
      Graphic.DrawWindow(target, place.X, place.Y, 70, 45);
      int wrong = 0;
      for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 64; ++x) {
          const int wx = x - place.X, wy = y - place.Y;
          const bool inside = wx >= 0 && wx < 70 && wy >= 0 && wy < 45;
          if (target.ScanLine(y)[x] != (inside ? whole.ScanLine(wy)[wx] : 0)) ++wrong;
        }
      EXPECT_EQ(wrong, 0);
    }
  }
}

TEST_F(SystemGraphic, NarrowWindowsKeepOnlyCornersOrOnlyWallpaper) {
  TVitrelSheet eight = Target(8, 8);
  Graphic.DrawWindow(eight, 0, 0, 8, 8);
  // All four corners land on the same square; the bottom-right one is drawn last.
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 8; ++x) {
      // Index 0 of the corners shows the wallpaper; every corner has it at (3, 3).
      const uint8_t expected =
          (x == 3 && y == 3) ? Wallpaper(x * 4, y * 4) : static_cast<uint8_t>(FrameBase + 15);
      EXPECT_EQ(expected, eight.ScanLine(y)[x]) << x << "," << y;
    }

  TVitrelSheet seven = Target(7, 7);
  Graphic.DrawWindow(seven, 0, 0, 7, 7);
  for (int y = 0; y < 7; ++y)
    for (int x = 0; x < 7; ++x) EXPECT_EQ(Wallpaper(x * 32 / 7, y * 32 / 7), seven.ScanLine(y)[x]);

  // 20 wide: one top edge piece at 8, whose right half the right corner covers.
  TVitrelSheet twenty = Target(20, 16);
  Graphic.DrawWindow(twenty, 0, 0, 20, 16);
  EXPECT_EQ(FrameBase + 2, twenty.ScanLine(0)[10]);
  EXPECT_EQ(FrameBase + 3, twenty.ScanLine(0)[12]);
}

TEST_F(SystemGraphic, CursorUsesTheBlinkFrameBlock) {
  for (int frame : {0, 1}) {
    const uint8_t base = frame == 0 ? CursorBase0 : CursorBase1;
    TVitrelSheet sheet = Target(64, 32);
    Graphic.DrawCursor(sheet, TRect{4, 4, 36, 28}, frame);
    const auto piece = [&](int column, int row) { return static_cast<uint8_t>(base + column + 4 * row); };
    EXPECT_EQ(piece(0, 0), sheet.ScanLine(4)[4]);
    EXPECT_EQ(piece(3, 0), sheet.ScanLine(4)[35]);
    EXPECT_EQ(piece(0, 3), sheet.ScanLine(27)[4]);
    EXPECT_EQ(piece(3, 3), sheet.ScanLine(27)[35]);
    EXPECT_EQ(piece(2, 0), sheet.ScanLine(4)[12]);  // top edge i = 1
    EXPECT_EQ(piece(1, 0), sheet.ScanLine(4)[20]);  // top edge i = 2
    EXPECT_EQ(piece(2, 2), sheet.ScanLine(12)[12]); // interior (1, 1)
    EXPECT_EQ(piece(1, 2), sheet.ScanLine(12)[20]); // interior (2, 1)
    EXPECT_EQ(piece(0, 2), sheet.ScanLine(12)[4]);  // left edge
    EXPECT_EQ(0, sheet.ScanLine(0)[0]);
  }
  TVitrelSheet narrow = Target(64, 32);
  Graphic.DrawCursor(narrow, TRect{0, 0, 7, 16}, 0);
  Graphic.DrawCursor(narrow, TRect{0, 0, 16, 7}, 0);
  EXPECT_EQ(0, CountNonZero(narrow));
}

class SystemGraphicBoard : public SystemGraphic {
protected:
  int IndexAt(int x, int y) const { return IndexOfColor(Graphic.Sheet, Board.ScanLine(y)[x]); }
  TVitrelBoard Board{64, 32};
};

TEST_F(SystemGraphicBoard, TimerShowsMinutesSecondsAndBlinkingColon) {
  struct TCase {
    int Frames;
    int Digits[4];
    bool Colon;
  };
  for (const TCase& c :
       {TCase{3599, {0, 0, 5, 9}, true}, TCase{3600, {0, 1, 0, 0}, false}, TCase{29, {0, 0, 0, 0}, false},
        TCase{30, {0, 0, 0, 0}, true}, TCase{359999, {9, 9, 5, 9}, true}}) {
    Board.Clear();
    Graphic.DrawTimer(Board, 2, 1, c.Frames);
    const int positions[4] = {0, 1, 3, 4};
    for (int k = 0; k < 4; ++k)
      EXPECT_EQ(DigitBase + c.Digits[k], IndexAt(2 + 8 * positions[k] + 4, 1 + 8))
          << c.Frames << " digit " << k;
    EXPECT_EQ(c.Colon ? Colon : 0, IndexAt(2 + 16 + 4, 9)) << c.Frames;
  }
  // Out-of-range counts stay on the digits.
  Board.Clear();
  Graphic.DrawTimer(Board, 2, 1, -5);
  EXPECT_EQ(DigitBase, IndexAt(6, 9));
}

TEST_F(SystemGraphicBoard, MarksArrowsAndVehicleShadow) {
  Graphic.DrawMark(Board, 0, 0, 2, 3);
  EXPECT_EQ(MarkBase + 2 + 4 * 3, IndexAt(4, 4));
  Graphic.DrawUpArrow(Board, 16, 0);
  EXPECT_EQ(FrameBase + 1 + 4 * 1, IndexAt(16, 0));
  EXPECT_EQ(FrameBase + 2 + 4 * 1, IndexAt(31, 7));
  Graphic.DrawDownArrow(Board, 16, 8);
  EXPECT_EQ(FrameBase + 1 + 4 * 2, IndexAt(16, 8));
  // The arrow's index-0 pixel (3, 3) of its piece leaves the board untouched.
  EXPECT_EQ(0, IndexAt(16 + 3, 3));

  // Full strength: the second layer covers the first at opacity 64 over black.
  Board.FillRect(Board.BoundsRect(), 0, 0, 0);
  Graphic.DrawVehicleShadow(Board, 40, 8, 256);
  EXPECT_EQ(255, Graphic.Sheet.Opacity);
  const uint16_t pixel = Board.ScanLine(12)[44];
  EXPECT_NE(0, pixel);
  EXPECT_NE(Graphic.Sheet.Colors()[VehicleShadow1], pixel);
  Board.Clear();
  Graphic.DrawVehicleShadow(Board, 40, 8, 0);
  EXPECT_EQ(0, Board.ScanLine(12)[44]);
}

class SystemGraphicFile : public SystemGraphic {
protected:
  void SetUp() override {
    SystemGraphic::SetUp();
    GameFolder = Root.Path().string() + "/";
    RuntimePackagePath.clear();
  }
  void TearDown() override { ResetGameEnvironment(); }
  TTempDir Root;
};

TEST_F(SystemGraphicFile, LoadsFromTheSystemFolderAndRaisesForMissingFiles) {
  const TVitrelSheet drawn = Graphic.Sheet;
  Root.Write("System/Skin.bmp", BmpOf(drawn));
  TKyrSystemGraphic loaded;
  loaded.LoadGraphic("skin");
  EXPECT_TRUE(SamePixels(drawn, loaded.Sheet));
  EXPECT_EQ(0x123456u, loaded.BackgroundColor());

  // A smaller picture keeps the 160 by 80 sheet; what it lacks is index 0.
  TVitrelSheet tiny(20, 10);
  tiny.FillRect(tiny.BoundsRect(), 9);
  Root.Write("System/Tiny.bmp", BmpOf(tiny));
  loaded.LoadGraphic("Tiny");
  EXPECT_EQ(160, loaded.Sheet.Width());
  EXPECT_EQ(80, loaded.Sheet.Height());
  EXPECT_EQ(9, loaded.Sheet.ScanLine(9)[19]);
  EXPECT_EQ(0, loaded.Sheet.ScanLine(50)[100]);

  EXPECT_THROW(loaded.LoadGraphic("Nowhere"), EZanError);
  Root.Write("System/Broken.bmp", std::string("BM broken"));
  EXPECT_THROW(loaded.LoadGraphic("Broken"), EZanError);
  // A name that would leave the folder is never opened, even where such a file exists.
  Root.Write("Outside.bmp", BmpOf(drawn));
  EXPECT_THROW(loaded.LoadGraphic("../Outside"), EZanError);
  // An empty name is no graphic: the sheet is cleared.
  loaded.LoadGraphic("Skin");
  loaded.LoadGraphic("");
  EXPECT_EQ(0, CountNonZero(loaded.Sheet));
}

TEST_F(SystemGraphicFile, ApplyTakesGraphicWallpaperModeAndFont) {
  Root.Write("System/Skin.bmp", BmpOf(Graphic.Sheet));
  TKyrSystemGraphic graphic;
  EXPECT_EQ(std::string(InitialGlyphFontName), graphic.GlyphFontName());
  TKyrgSystemGraphicChoice choice;
  choice.Name = "Skin";
  choice.Path = FindResourceFile("Skin", SystemFolder, ImageExtensions);
  choice.WallpaperMode = 1;
  choice.FontSelect = 1;
  graphic.Apply(choice);
  EXPECT_TRUE(graphic.TileWallpaper);
  EXPECT_EQ("Tenmin", graphic.GlyphFontName());
  EXPECT_EQ(0x123456u, graphic.BackgroundColor());
  choice.WallpaperMode = 0;
  choice.FontSelect = 0;
  graphic.Apply(choice);
  EXPECT_FALSE(graphic.TileWallpaper);
  EXPECT_EQ("Tengoth", graphic.GlyphFontName());
  choice.Name = "../Skin";
  choice.Path = Root.Path().string() + "/System/Skin.bmp";
  EXPECT_THROW(graphic.Apply(choice), EZanError);
}

} // namespace

namespace {

// Hostile text (any bytes, any place, any colour) never writes outside the target sheet, and what it
// writes inside is exactly the same part of the text drawn on a sheet large enough for all of it.
TEST_F(SystemGraphic, ArbitraryBytesAtAnyPlaceStayInsideTheSheet) {
  uint32_t seed = 12345;
  const auto next = [&] {
    seed = seed * 1103515245u + 12345u;
    return (seed >> 8) & 0xFFFF;
  };
  int inked = 0;
  for (int round = 0; round < 400; ++round) {
    std::string text(next() % 40, '\0');
    for (char& c : text) c = static_cast<char>(next() & 0xFF);
    if (round % 3 == 0) text += '$';
    TVitrelSheet sheet = Target(8 + static_cast<int>(next() % 60), 1 + static_cast<int>(next() % 30));
    const int x = static_cast<int>(next() % 120) - 60, y = static_cast<int>(next() % 60) - 30;
    const int colour = static_cast<int>(next() % 200) - 100;
    Graphic.DrawText(sheet, x, y, text, colour);
    // The same text on a sheet with a wide margin above, below and to the left (the right edge stays
    // where it was, as it decides which characters are left out): that part is the small sheet.
    constexpr int Margin = 512;
    TVitrelSheet wide = Target(sheet.Width() + Margin, sheet.Height() + 2 * Margin);
    Graphic.DrawText(wide, x + Margin, y + Margin, text, colour);
    for (int row = 0; row < sheet.Height(); ++row)
      ASSERT_TRUE(std::equal(sheet.ScanLine(row), sheet.ScanLine(row) + sheet.Width(),
                             wide.ScanLine(row + Margin) + Margin))
          << "round " << round << ", row " << row;
    inked += CountNonZero(sheet) > 0;
  }
  // Most places overlap the sheet, so the comparison saw drawn pixels, not only blank ones.
  EXPECT_GT(inked, 100);
}

} // namespace

namespace {

// The built-in picture holds 52 different glyphs, none of them blank, at the letters' places.
TEST(ExFontTest, FiftyTwoDistinctGlyphsInFourRowsOfThirteen) {
  TVitrelSheet sheet;
  LoadExFont(sheet);
  ASSERT_EQ(156, sheet.Width());
  ASSERT_EQ(48, sheet.Height());
  std::vector<std::string> glyphs;
  const std::string letters = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
  for (size_t n = 0; n < letters.size(); ++n) {
    int x = -1, y = -1;
    ASSERT_TRUE(ExFontGlyphOrigin(letters[n], x, y));
    EXPECT_EQ(static_cast<int>(n % 13) * 12, x) << letters[n];
    EXPECT_EQ(static_cast<int>(n / 13) * 12, y) << letters[n];
    std::string bits;
    for (int i = 0; i < 12; ++i)
      for (int j = 0; j < 12; ++j) bits += sheet.ScanLine(y + i)[x + j] != 0 ? '#' : '.';
    EXPECT_NE(std::string::npos, bits.find('#')) << letters[n];
    for (const std::string& other : glyphs) EXPECT_NE(other, bits) << letters[n];
    glyphs.push_back(bits);
  }
  int x = 0, y = 0;
  EXPECT_FALSE(ExFontGlyphOrigin('1', x, y));
  EXPECT_FALSE(ExFontGlyphOrigin('$', x, y));
}

} // namespace
