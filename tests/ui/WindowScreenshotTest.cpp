// A screen of windows with Japanese text drawn with a system graphic of our own, written as a PNG
// screenshot (to the build folder, and to $ZAN_SCREENSHOT_DIR when set) and checked cell by cell.
#include "ui/GameWindows.h"

#include "base/Cp932.h"
#include "data/DataBaseObj.h"
#include "data/SystemRecords.h"
#include "media/PngWriter.h"
#include "media/VitrelPng.h"
#include "ui/WindowTestRig.h"
#include "world/KyrgPartyInfo.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

namespace {

// Converts a UTF-8 literal to the CP932 bytes that the drawing code steps through; value() demands
// that the conversion succeeded.
std::string Sjis(const char* utf8) { return Utf8ToCp932(utf8).value(); }

// A dark blue window skin with a grey bevelled frame, an outlined cursor and twenty text colours
// shaded from top to bottom.
void MakeSkin(TKyrSystemGraphic& graphic) {
  TVitrelSheet& s = graphic.Sheet;
  s.SetSize(160, 80);
  s.Clear();
  // Row y uses palette entry 1 + y, so the gradient fills entries 1 to 32, from (10, 20, 90) down
  // to (41, 82, 183), and leaves index 0 for blank pixels.
  for (int y = 0; y < 32; ++y) {
    s.SetPaletteEntry(1 + y, static_cast<uint8_t>(10 + y), static_cast<uint8_t>(20 + 2 * y),
                      static_cast<uint8_t>(90 + 3 * y));
    for (int x = 0; x < 32; ++x) s.ScanLine(y)[x] = static_cast<uint8_t>(1 + y);
  }
  s.SetPaletteEntry(40, 220, 220, 235);
  s.SetPaletteEntry(41, 140, 140, 170);
  s.SetPaletteEntry(42, 50, 50, 70);
  s.SetPaletteEntry(43, 255, 240, 160);
  s.SetPaletteEntry(44, 190, 170, 100);
  s.SetPaletteEntry(46, 16, 16, 40);
  s.SetPaletteEntry(47, 10, 10, 10);
  // Colours a 32x32 block by d, the distance to its nearest edge: rings[0] is the outermost line,
  // and pixels deeper than the last ring stay 0 from Clear.
  const auto border = [&](int x0, int y0, const std::vector<uint8_t>& rings) {
    for (int y = 0; y < 32; ++y)
      for (int x = 0; x < 32; ++x) {
        const int d = std::min({x, y, 31 - x, 31 - y});
        if (d < static_cast<int>(rings.size())) s.ScanLine(y0 + y)[x0 + x] = rings[d];
      }
  };
  border(32, 0, {42, 40, 41});
  border(64, 0, {43, 43});
  border(96, 0, {44, 44});
  // Each arrow row is two pixels wider than the one before: i = 0 covers columns 7 and 8, i = 6
  // covers 1 to 14, and i = 7 draws nothing. Both arrows lie within the hollow of the frame block
  // drawn above.
  for (int i = 0; i < 8; ++i)
    for (int j = 7 - i; j <= 8 + i && i < 7; ++j) {
      s.ScanLine(8 + i)[40 + j] = 40;  // up arrow
      s.ScanLine(23 - i)[40 + j] = 40; // down arrow
    }
  s.FillRect(Bounds(0, 32, 16, 16), 46);
  s.FillRect(Bounds(16, 32, 16, 16), 47);
  // The second ten colours repeat the first ten.
  const uint8_t bases[20][3] = {{255, 255, 255}, {255, 220, 90},  {255, 120, 120}, {150, 150, 150},
                                {120, 220, 255}, {140, 255, 140}, {255, 160, 255}, {255, 180, 80},
                                {200, 200, 255}, {255, 255, 180}, {255, 255, 255}, {255, 220, 90},
                                {255, 120, 120}, {150, 150, 150}, {120, 220, 255}, {140, 255, 140},
                                {255, 160, 255}, {255, 180, 80},  {200, 200, 255}, {255, 255, 180}};
  for (int n = 0; n < 20; ++n) {
    const int cx = 16 * (n % 10), cy = 48 + 16 * (n / 10);
    for (int band = 0; band < 8; ++band) {
      // Eight shades per colour take entries 64 to 223, clear of the skin's entries and within a
      // byte. Band 7 keeps 58 percent, so 255 becomes 147.
      const int index = 64 + n * 8 + band;
      const auto shade = [&](int c) { return static_cast<uint8_t>(c * (100 - band * 6) / 100); };
      s.SetPaletteEntry(index, shade(bases[n][0]), shade(bases[n][1]), shade(bases[n][2]));
    }
    // Rows 0 to 5 use band 0, then the bands advance to 7 at row 15: (15 - 4) * 8 / 12 = 7.
    for (int y = 0; y < 16; ++y)
      for (int x = 0; x < 16; ++x)
        s.ScanLine(cy + y)[cx + x] = static_cast<uint8_t>(64 + n * 8 + std::max(0, y - 4) * 8 / 12);
  }
  // Comes after the last palette entry so that it covers the whole palette.
  s.UpdateColors();
}

class TListWindow : public TKyrWindow {
public:
  std::vector<std::string> Names;
  // Names is indexed unchecked, so ItemCount must not exceed its size. Item 3 takes colour 3, the
  // grey one, to put a second colour in the list.
  void DrawItem(int x, int y, int item) override {
    DrawTextAt(x, y, Names[item], item == 3 ? 3 : 0);
    DrawTextAt(x + 108, y, ":" + std::to_string(10 + item), 0);
  }
};

TEST_F(WindowRig, ScreenOfJapaneseWindowsIsWrittenAsPng) {
  MakeSkin(*Graphic);
  TKyrVocabulary vocabulary;
  vocabulary.Currency = Sjis("ゴールド");
  // The gold window reads its currency and amount through these globals, so both are set before it
  // opens.
  KyrVocabulary = &vocabulary;
  TKyrgPartyInfo party;
  party.Gold = 12345;
  KyrgPartyInfo = &party;

  const uint32_t background = Graphic->BackgroundColor();
  Board.FillRect(Board.BoundsRect(), background >> 16, (background >> 8) & 0xFF, background & 0xFF);

  TKyrHelpWindow help;
  help.Open(0, 0, 320, 32, false);
  help.SetText(Sjis("ＨＰを５０回復する。 ｶｲﾌｸ $A$B$C"));
  TListWindow list;
  list.Columns = 2;
  list.Names = {Sjis("ポーション"), Sjis("エーテル"), Sjis("毒消し草"), Sjis("聖水"), Sjis("ﾃﾝﾄ"), "Elixir"};
  list.Open(0, 32, 320, 96, false);
  // Open resets ItemCount to the visible rows, here 5, which would drop the sixth name; it also
  // clears the focus. Count, Refresh and focus therefore follow it.
  list.ItemCount = static_cast<int>(list.Names.size());
  list.Refresh();
  list.SetFocused(true);
  TKyrGoldWindow gold;
  gold.OpenAndRefresh(184, 128, 136, 32, false);
  TKyrWindow message;
  message.Open(0, 160, 320, 80, false);
  const std::string line = Sjis("勇者アレックスは宝箱を開けた！ ｶﾀｶﾅ ABC 123");
  // The last argument copies the text into the composite at once, so no Refresh is needed before
  // Draw.
  message.DrawTextAt(8, 8, line, 0, true);
  message.DrawTextAt(8, 24, Sjis("「ポーション」を手に入れた。"), 1, true);
  message.DrawTextAt(8, 40, Sjis("$N$O$P 漢字、かな、ｶﾅ、ASCII．"), 4, true);
  help.Draw(Board);
  list.Draw(Board);
  gold.Draw(Board);
  message.Draw(Board);

  // Every character cell of the first message line holds lit text pixels: 12 per full-width
  // character, 6 per half-width one.
  TVitrelSheet alone(320, 48);
  // Drawn on an empty sheet, any nonzero pixel must belong to the text, not to the window skin.
  Graphic->DrawText(alone, 8, 8, line, 0);
  int x = 8;
  for (size_t p = 0; p < line.size();) {
    // Half-width katakana are single bytes in CP932 and count as narrow; only a lead byte takes
    // two bytes and 12 pixels.
    const bool wide = IsCp932LeadByte(static_cast<unsigned char>(line[p]));
    const int width = wide ? 12 : 6;
    int lit = 0;
    for (int y = 10; y < 22; ++y)
      for (int column = x; column < x + width; ++column) lit += alone.ScanLine(y)[column] != 0;
    // A space moves x on but has no pixels to find.
    if (line[p] != ' ') {
      EXPECT_GT(lit, 0) << "cell at " << x;
    }
    p += wide ? 2 : 1;
    x += width;
  }
  // The line has 15 full-width and 13 half-width characters, spaces included, so x ends at 8 + 180
  // + 78 = 266.
  EXPECT_EQ(8 + 15 * 12 + 13 * 6, x);

  const std::filesystem::path path = std::filesystem::path(ZAN_BINARY_DIR) / "sysgraphic-window.png";
  WritePng(Board, path);
  std::ifstream in(path, std::ios::binary);
  // The extra parentheses keep this from being parsed as a function declaration.
  const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  TVitrelPng png;
  png.LoadFromMemory(bytes.data(), bytes.size());
  EXPECT_EQ(320, png.Width());
  EXPECT_EQ(240, png.Height());
  if (const char* folder = std::getenv("ZAN_SCREENSHOT_DIR"))
    WritePng(Board, std::filesystem::path(folder) / "sysgraphic-window.png");

  // Both globals point at locals of this test and must be cleared before those go out of scope.
  KyrVocabulary = nullptr;
  KyrgPartyInfo = nullptr;
}

} // namespace
