// Tests of the font engine: Shift-JIS to JIS codes, the faces behind each kind of character,
// missing fonts, and a line of Japanese text drawn through the system graphic.
#include "graphics/FontEngine.h"

#include "base/Cp932.h"
#include "env/Settings.h"
#include "graphics/GR_System.h"
#include "graphics/SystemGraphicFixture.h"
#include "media/VitrelSheet.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

std::string Sjis(const char* utf8) { return Utf8ToCp932(utf8).value(); }

// The lit pixels of one character rendered alone, as rows of '#' and '.'.
std::string Picture(TFontEngine& engine, std::string_view character) {
  TVitrelBoard board(12, 12);
  engine.DrawChar(board, 0, 0, character);
  std::string picture;
  for (int y = 0; y < 12; ++y) {
    for (int x = 0; x < 12; ++x) picture += board.ScanLine(y)[x] != 0 ? '#' : '.';
    picture += '\n';
  }
  return picture;
}

int LitColumns(TFontEngine& engine, std::string_view character) {
  TVitrelBoard board(12, 12);
  engine.DrawChar(board, 0, 0, character);
  int right = -1;
  for (int y = 0; y < 12; ++y)
    for (int x = 0; x < 12; ++x)
      if (board.ScanLine(y)[x] != 0) right = std::max(right, x);
  return right + 1;
}

TEST(FontEngineTest, ShiftJisPairsBecomeJisCodes) {
  struct TCase {
    uint8_t Lead, Trail;
    uint16_t Jis;
  };
  for (const TCase& c : {
           TCase{0x81, 0x40, 0x2121}, // ideographic space: row 1 cell 1
           TCase{0x82, 0xA0, 0x2422}, // hiragana "a"
           TCase{0x88, 0x9F, 0x3021}, // the first kanji of level 1
           TCase{0x9F, 0x40, 0x5D21}, // trail bytes below 0x9F: the odd row
           TCase{0x9F, 0xFC, 0x5E7E}, // the last cell of the even row
           TCase{0xE0, 0x40, 0x5F21}, // the second lead range continues the rows
           TCase{0xEA, 0xA4, 0x7426}, // the last kanji of level 2
           TCase{0x82, 0x7F, 0},      // 0x7F is no trail byte
           TCase{0x82, 0x3F, 0},      // nor is anything below 0x40
           TCase{0x82, 0xFD, 0},      // or above 0xFC
           TCase{0xF0, 0x40, 0},      // the user-defined area has no JIS code
           TCase{0x41, 0x41, 0},      // not a lead byte
       })
    EXPECT_EQ(c.Jis, ShiftJisToJis(c.Lead, c.Trail)) << std::hex << int(c.Lead) << " " << int(c.Trail);
}

TEST(FontEngineTest, EachKindOfCharacterComesFromItsFace) {
  TFontEngine engine;
  TVitrelBoard board(12, 12);
  // Full width: kanji, hiragana, full-width katakana, symbols.
  for (const char* text : {"漢", "字", "あ", "カ", "Ａ", "熙"}) {
    board.Clear();
    EXPECT_TRUE(engine.DrawChar(board, 0, 0, Sjis(text))) << text;
    EXPECT_GT(LitColumns(engine, Sjis(text)), 6) << text;
  }
  // Half width: ASCII and half-width katakana stay within 6 columns.
  for (const char* text : {"A", "g", "~", "\\", "ｶ", "ﾀ", "ｰ"}) {
    const std::string sjis = Sjis(text);
    ASSERT_EQ(1u, sjis.size()) << text;
    board.Clear();
    EXPECT_TRUE(engine.DrawChar(board, 0, 0, sjis)) << text;
    EXPECT_LE(LitColumns(engine, sjis), 6) << text;
  }
  // Blank characters and control bytes draw nothing; characters no face has, and bytes that are no
  // character, draw the box of their cell.
  EXPECT_FALSE(engine.DrawChar(board, 0, 0, " "));
  EXPECT_FALSE(engine.DrawChar(board, 0, 0, "\x07"));
  EXPECT_FALSE(engine.DrawChar(board, 0, 0, "\xA0")); // the pad byte of the name grid
  EXPECT_TRUE(engine.DrawChar(board, 0, 0, "\xF0\x40"));
  EXPECT_EQ(LitColumns(engine, "\xF0\x40"), 11);
  EXPECT_TRUE(engine.DrawChar(board, 0, 0, "\x80"));
  EXPECT_EQ(LitColumns(engine, "\x80"), 5);
  // Code page 932 shows 0x5C as the yen sign, not the backslash of ASCII.
  EXPECT_NE(Picture(engine, "\\"), Picture(engine, "/"));
}

TEST(FontEngineTest, FontNameChoosesGothicOrMincho) {
  TFontEngine engine;
  // The two 12-pixel faces share their kanji; their kana differ.
  const std::string kanji = Sjis("あ");
  engine.SetFontName("Tengoth");
  const std::string gothic = Picture(engine, kanji);
  engine.SetFontName("Tenmin");
  const std::string mincho = Picture(engine, kanji);
  EXPECT_NE(gothic, mincho);
  // Half-width characters are the same in both.
  const std::string letterMincho = Picture(engine, "R");
  engine.SetFontName("Tengoth");
  EXPECT_EQ(letterMincho, Picture(engine, "R"));
  // Any other name is the gothic face.
  engine.SetFontName("Unknown Font");
  EXPECT_EQ(gothic, Picture(engine, kanji));
}

TEST(FontEngineTest, GlyphsSitInTheirCellAndAreClipped) {
  TFontEngine engine;
  TVitrelBoard board(20, 20);
  // A character drawn at (4, 6) is the one drawn at (0, 0) moved by (4, 6).
  const std::string alone = Picture(engine, Sjis("田"));
  engine.DrawChar(board, 4, 6, Sjis("田"));
  for (int y = 0; y < 12; ++y)
    for (int x = 0; x < 12; ++x)
      EXPECT_EQ(alone[y * 13 + x] == '#', board.ScanLine(6 + y)[4 + x] != 0) << x << "," << y;
  // Partly outside: no crash, only the visible part.
  TVitrelBoard tiny(5, 5);
  engine.DrawChar(tiny, -6, -6, Sjis("田"));
  engine.DrawChar(tiny, 3, 3, Sjis("田"));
}

TEST(FontEngineTest, MissingFontFilesDrawBoxesAndWarnOnce) {
  TFontFiles files{"/nonexistent/gothic.pcf", "/nonexistent/mincho.pcf", "/nonexistent/ascii.pcf", "",
                   "/nonexistent/half.pcf",   "/nonexistent/full.pcf"};
  TFontEngine engine(files);
  testing::internal::CaptureStderr();
  for (int i = 0; i < 3; ++i) {
    // Without any face every character is its cell's box, never nothing.
    EXPECT_EQ(Picture(engine, Sjis("漢")), Picture(engine, Sjis("字")));
    EXPECT_GT(LitColumns(engine, Sjis("漢")), 6);
    EXPECT_EQ(LitColumns(engine, "A"), 5);
    EXPECT_EQ(Picture(engine, "A"), Picture(engine, Sjis("ｶ")));
  }
  const std::string warnings = testing::internal::GetCapturedStderr();
  size_t lines = 0;
  for (char c : warnings) lines += c == '\n';
  EXPECT_EQ(5u, lines) << warnings; // gothic, full, ascii, half and the empty katakana path
  EXPECT_NE(std::string::npos, warnings.find("/nonexistent/gothic.pcf"));

  // Text through a system graphic without fonts still walks: five boxes in their cells.
  testing::internal::CaptureStderr();
  TKyrSystemGraphic graphic(files);
  testgraphic::MakeTestGraphic(graphic);
  TVitrelSheet sheet(96, 32);
  graphic.DrawText(sheet, 0, 0, Sjis("漢字ABC"), 0);
  testing::internal::GetCapturedStderr();
  for (int cell : {0, 12, 24, 30, 36})
    EXPECT_NE(0, sheet.ScanLine(2 + 1)[cell + (cell < 24 ? 1 : 0)]) << cell;
  for (int y = 0; y < 32; ++y)
    for (int x = 48; x < 96; ++x) EXPECT_EQ(0, sheet.ScanLine(y)[x]);
}

TEST(FontEngineTest, SettingsNameOtherFontFiles) {
  TUserSettings settings;
  EXPECT_EQ(TFontFiles::Default().Gothic, TFontFiles::FromSettings(settings).Gothic);
  settings.MinchoFont = "/fonts/other-mincho.pcf";
  settings.AsciiFont = "/fonts/other-ascii.pcf";
  const TFontFiles files = TFontFiles::FromSettings(settings);
  EXPECT_EQ("/fonts/other-mincho.pcf", files.Mincho);
  EXPECT_EQ("/fonts/other-ascii.pcf", files.Ascii);
  EXPECT_EQ(TFontFiles::Default().Gothic, files.Gothic);
  EXPECT_EQ(TFontFiles::Default().Katakana, files.Katakana);

  // A font file named in the settings is the one used: the mincho face as the gothic one.
  TUserSettings swapped;
  swapped.GothicFont = TFontFiles::Default().Mincho;
  TFontEngine engine(TFontFiles::FromSettings(swapped));
  TFontEngine mincho;
  mincho.SetFontName("Tenmin");
  EXPECT_EQ(Picture(mincho, Sjis("あ")), Picture(engine, Sjis("あ")));
  TFontEngine gothic;
  EXPECT_NE(Picture(gothic, Sjis("あ")), Picture(engine, Sjis("あ")));
}

// A line mixing kanji, kana, half-width katakana and ASCII: every character advances by its
// width and lights pixels in its own cell.
TEST(FontEngineTest, JapaneseLineAdvancesTwelveAndSixPixels) {
  TKyrSystemGraphic graphic;
  testgraphic::MakeTestGraphic(graphic, false);
  const std::vector<std::pair<const char*, int>> characters = {
      {"勇", 12}, {"者", 12}, {"は", 12}, {"ア", 12}, {"ｶ", 6},
      {"ﾀ", 6},   {"H", 6},   {"P", 6},   {"1", 6},   {"。", 12},
  };
  std::string line;
  for (const auto& [text, width] : characters) line += Sjis(text);
  TVitrelSheet sheet(200, 20);
  graphic.DrawText(sheet, 4, 0, line, 0);
  int x = 4;
  for (const auto& [text, width] : characters) {
    int lit = 0;
    for (int y = 2; y < 14; ++y)
      for (int column = x; column < x + width; ++column) lit += sheet.ScanLine(y)[column] != 0;
    EXPECT_GT(lit, 0) << text << " at " << x;
    // The same character drawn alone at its pen position gives the same pixels there.
    TVitrelSheet alone(200, 20);
    graphic.DrawText(alone, x, 0, Sjis(text), 0);
    for (int y = 0; y < 20; ++y)
      for (int column = x; column < x + width; ++column)
        ASSERT_EQ(alone.ScanLine(y)[column], sheet.ScanLine(y)[column]) << text << " " << column << "," << y;
    x += width;
  }
  EXPECT_EQ(4 + 4 * 12 + 5 * 6 + 12, x);
  // Nothing lies beyond the last cell.
  for (int y = 0; y < 20; ++y)
    for (int column = x; column < 200; ++column) EXPECT_EQ(0, sheet.ScanLine(y)[column]);
}

} // namespace

namespace {

// The vendor rows of code page 932 beyond the 94 JIS rows (lead bytes 0xFA to 0xFC: the IBM
// extensions such as the Roman numerals and kanji found in names) have no JIS code, but a face
// with a Unicode map draws them like any other character.
TEST(FontEngineTest, UnicodeFacesDrawTheVendorRowsBeyondJis) {
  const std::string unicodeFace = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
  if (!std::filesystem::exists(unicodeFace)) GTEST_SKIP() << "no Unicode face at " << unicodeFace;
  TFontFiles files = TFontFiles::Default();
  files.Gothic = unicodeFace;
  TFontEngine engine(files);
  // "Ⅰ" in the NEC row (0x87 0x54) and in the IBM rows (0xFA 0x4A) is the same character.
  const std::string nec = "\x87\x54", ibm = "\xFA\x4A";
  TVitrelBoard board(12, 12);
  ASSERT_TRUE(engine.DrawChar(board, 0, 0, nec));
  EXPECT_TRUE(engine.DrawChar(board, 0, 0, ibm));
  EXPECT_EQ(Picture(engine, nec), Picture(engine, ibm));
  // Pairs that are no character at all draw the full-width box.
  EXPECT_TRUE(engine.DrawChar(board, 0, 0, "\xFA\x7F"));
  EXPECT_EQ(Picture(engine, "\xFA\x7F"), Picture(engine, "\xFD\x40"));
  EXPECT_EQ(LitColumns(engine, "\xFD\x40"), 11);
  // The JIS faces have no place for them: the Unicode face behind them draws them.
  TFontEngine jis;
  EXPECT_TRUE(jis.DrawChar(board, 0, 0, ibm));
  EXPECT_NE(Picture(jis, ibm), Picture(jis, "\xFD\x40"));
}

} // namespace
