// Colour table of sheets: saturation, tone, flashes and brightness, the change-only setters,
// hue rotation and the blend of translucent drawing.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <ostream>
#include <random>
#include <vector>

#include "media/VitrelSheet.h"

namespace {

// One row of the table: a palette colour, the two colour controls, the brightness and the 5-6-5
// result. Object and Screen list their values in the argument order of SetAll.
struct TColorCase {
  const char* Name;
  // Eight bits per channel; the table keeps the top 5, 6 and 5 bits, so 7, 3, 7 becomes black
  // while 8, 4, 8 gives 1, 1, 1.
  uint8_t R, G, B;
  int Object[8]; // red, green, blue, saturation, flash red, flash green, flash blue, flash level
  int Screen[8];
  // 100 leaves the colour alone, 0 gives black and 200 white. At 50 a full red of 31 falls to 31 x
  // 50 div 100 = 15; at 150 a red of 0 rises to the same 15.
  int Brightness;
  uint16_t Expected;
};

// A row prints as its name in failure messages.
void PrintTo(const TColorCase& c, std::ostream* out) { *out << c.Name; }

// Packs values already in channel units: red and blue 0 to 31, green 0 to 63. Nothing is masked,
// so a larger value would run into the next channel. Example: 9, 18, 9 gives 0x4A49.
uint16_t Rgb565(int r, int g, int b) { return static_cast<uint16_t>(r << 11 | g << 5 | b); }

class UpdateColorsTest : public ::testing::TestWithParam<TColorCase> {};

TEST_P(UpdateColorsTest, GivesTheExpectedColour) {
  const TColorCase& c = GetParam();
  TVitrelSheet sheet;
  sheet.SetPaletteEntry(7, c.R, c.G, c.B);
  const int* o = c.Object;
  const int* s = c.Screen;
  sheet.ObjectColor.SetAll(o[0], o[1], o[2], o[3], o[4], o[5], o[6], o[7], false);
  sheet.ScreenColor.SetAll(s[0], s[1], s[2], s[3], s[4], s[5], s[6], s[7], false);
  sheet.Brightness = c.Brightness;
  sheet.UpdateColors();
  EXPECT_EQ(sheet.Colors()[7], c.Expected) << std::hex << "got 0x" << sheet.Colors()[7];
}

#define PLAIN                                                                                                \
  { 100, 100, 100, 100, 0, 0, 0, 0 }
INSTANTIATE_TEST_SUITE_P(
    Table, UpdateColorsTest,
    ::testing::Values(
        TColorCase{"White", 255, 255, 255, PLAIN, PLAIN, 100, 0xFFFF},
        TColorCase{"LowBitsDropped", 8, 4, 8, PLAIN, PLAIN, 100, 0x0821},
        TColorCase{"SevenBelowAStep", 7, 3, 7, PLAIN, PLAIN, 100, 0x0000},
        // Gray = 3 x 31 div 10 = 9, and green gets twice the gray in its 6 bits.
        TColorCase{
            "SaturationZeroRed", 255, 0, 0, {100, 100, 100, 0, 0, 0, 0, 0}, PLAIN, 100, Rgb565(9, 18, 9)},
        // r 16, g 32, b 0, gray 14: r = (800 + 1000) div 100, g = (1600 + 2000) div 100, b below 0 -> 0.
        TColorCase{
            "Saturation150", 128, 128, 0, {100, 100, 100, 150, 0, 0, 0, 0}, PLAIN, 100, Rgb565(18, 36, 0)},
        TColorCase{"SaturationCombined",
                   255,
                   0,
                   0,
                   {100, 100, 100, 50, 0, 0, 0, 0},
                   {100, 100, 100, 50, 0, 0, 0, 0},
                   100,
                   Rgb565(9, 18, 9)},
        TColorCase{
            "ToneHalfRed", 255, 255, 255, {50, 100, 100, 100, 0, 0, 0, 0}, PLAIN, 100, Rgb565(15, 63, 31)},
        TColorCase{"ToneGreen150", 0, 0, 0, {100, 150, 100, 100, 0, 0, 0, 0}, PLAIN, 100, Rgb565(0, 31, 0)},
        // Two controls with red 150 combine to 200 (the clamp): full red whatever the colour.
        TColorCase{"RedClampedAt200",
                   0,
                   128,
                   0,
                   {150, 100, 100, 100, 0, 0, 0, 0},
                   {150, 100, 100, 100, 0, 0, 0, 0},
                   100,
                   Rgb565(31, 32, 0)},
        TColorCase{"RedBeyondClamp",
                   0,
                   128,
                   0,
                   {200, 100, 100, 100, 0, 0, 0, 0},
                   {200, 100, 100, 100, 0, 0, 0, 0},
                   100,
                   Rgb565(31, 32, 0)},
        TColorCase{"ToneBelowZeroClamped",
                   255,
                   255,
                   255,
                   {0, 100, 100, 100, 0, 0, 0, 0},
                   {50, 100, 100, 100, 0, 0, 0, 0},
                   100,
                   Rgb565(0, 63, 31)},
        TColorCase{"FlashLevel32",
                   255,
                   255,
                   255,
                   {100, 100, 100, 100, 10, 20, 30, 32},
                   PLAIN,
                   100,
                   Rgb565(10, 40, 30)},
        // The object's flash is mixed first, then the screen's: r = 31/2 = 15 then 15/2 = 7.
        TColorCase{"FlashOrder",
                   0,
                   0,
                   0,
                   {100, 100, 100, 100, 31, 0, 0, 16},
                   {100, 100, 100, 100, 0, 0, 31, 16},
                   100,
                   Rgb565(7, 0, 15)},
        TColorCase{"FlashLevelZeroIgnored", 0, 0, 0, {100, 100, 100, 100, 31, 31, 31, 0}, PLAIN, 100, 0},
        TColorCase{"BrightnessZero", 255, 255, 255, PLAIN, PLAIN, 0, 0x0000},
        TColorCase{"Brightness200", 0, 0, 0, PLAIN, PLAIN, 200, 0xFFFF},
        TColorCase{"Brightness50", 255, 255, 255, PLAIN, PLAIN, 50, Rgb565(15, 31, 15)},
        TColorCase{"Brightness150", 0, 0, 0, PLAIN, PLAIN, 150, Rgb565(15, 31, 15)},
        // Brightness comes last: it darkens a flash too.
        TColorCase{"BrightnessAfterFlash", 0, 0, 0, {100, 100, 100, 100, 31, 31, 31, 32}, PLAIN, 0, 0},
        // Values far outside their range never spill into a neighbouring channel.
        TColorCase{"WildFlashStaysInRange",
                   0,
                   0,
                   0,
                   {100, 100, 100, 100, 200, 0, 0, 32},
                   PLAIN,
                   100,
                   Rgb565(31, 0, 0)},
        // The extremes a file or script can give are taken at the ends of their ranges: percentages
        // 0 to 200, flash colours 0 to 31, flash levels 0 to 32, brightness 0 to 200.
        TColorCase{"ExtremeTonesAddUpToTheClamp",
                   0,
                   128,
                   255,
                   {2147483647, -2147483647 - 1, 2147483647, 100, 0, 0, 0, 0},
                   {2147483647, -2147483647 - 1, 100, 100, 0, 0, 0, 0},
                   100,
                   Rgb565(31, 0, 31)},
        TColorCase{"ExtremeSaturationIsGray",
                   255,
                   0,
                   0,
                   {100, 100, 100, -2147483647 - 1, 0, 0, 0, 0},
                   {100, 100, 100, -2147483647 - 1, 0, 0, 0, 0},
                   100,
                   Rgb565(9, 18, 9)},
        TColorCase{"ExtremeFlashIsFullFlashColour",
                   0,
                   0,
                   0,
                   {100, 100, 100, 100, 2147483647, -2147483647 - 1, 2147483647, 2147483647},
                   PLAIN,
                   100,
                   Rgb565(31, 0, 31)},
        TColorCase{"NegativeFlashLevelIsNoFlash",
                   0,
                   0,
                   0,
                   {100, 100, 100, 100, 31, 31, 31, -2147483647 - 1},
                   PLAIN,
                   100,
                   0},
        TColorCase{"ExtremeBrightnessIsWhite", 0, 0, 0, PLAIN, PLAIN, 2147483647, 0xFFFF},
        TColorCase{"ExtremeDarknessIsBlack", 255, 255, 255, PLAIN, PLAIN, -2147483647 - 1, 0}),
    [](const auto& info) { return std::string(info.param.Name); });
#undef PLAIN

// Entry 1 is white in the palette but its colour starts at 0, so a 0 in the table proves that no
// recompute has run yet.
TEST(ColorControlTest, SettersUpdateOnlyOnARealChange) {
  TVitrelSheet sheet;
  sheet.SetPaletteEntry(1, 255, 255, 255);
  // Equal values: nothing is stored or recomputed, so the table is still all zero.
  sheet.ObjectColor.SetTone(100, 100, 100, 100, true);
  sheet.ObjectColor.SetFlash(0, 0, 0, 0, true);
  sheet.ScreenColor.Reset(true);
  EXPECT_EQ(sheet.Colors()[1], 0);
  // A change without the update flag stores but does not recompute.
  sheet.ObjectColor.SetTone(50, 100, 100, 100, false);
  // The new tone is stored at once, while the table below still lags behind it.
  EXPECT_EQ(sheet.ObjectColor.Red, 50);
  EXPECT_EQ(sheet.Colors()[1], 0);
  sheet.ObjectColor.SetFlash(0, 0, 0, 0, true); // unchanged again: still nothing
  // An unchanged setter does not flush the stored red of 50 either, even with its update flag set.
  EXPECT_EQ(sheet.Colors()[1], 0);
  // Only the saturation differs, by one; a single changed value is enough to rebuild the table.
  sheet.ObjectColor.SetTone(50, 100, 100, 99, true);
  EXPECT_NE(sheet.Colors()[1], 0);
  // Reset goes back to the neutral values and, with the flag set, recomputes, so entry 1 becomes
  // full white.
  sheet.ObjectColor.Reset(true);
  EXPECT_EQ(sheet.Colors()[1], 0xFFFF);
  EXPECT_EQ(sheet.ObjectColor.Saturation, 100);
  EXPECT_EQ(sheet.ObjectColor.FlashLevel, 0);
}

// A control recomputes the sheet it belongs to, so a copied sheet needs controls that act on the
// copy.
TEST(ColorControlTest, CopiedSheetRecomputesWithItsOwnControls) {
  TVitrelSheet original;
  original.SetPaletteEntry(1, 255, 255, 255);
  original.ObjectColor.SetTone(0, 100, 100, 100, true);
  TVitrelSheet copy(original);
  EXPECT_EQ(copy.ObjectColor.Red, 0);
  // If this control still acted on the original, the copy would keep its red of 0 and the original
  // would turn white. Both tables are checked for that reason.
  copy.ObjectColor.SetTone(100, 100, 100, 100, true);
  EXPECT_EQ(copy.Colors()[1], 0xFFFF);
  EXPECT_EQ(original.Colors()[1], Rgb565(0, 63, 31));
}

// Entry 200 stands for the entries that turn; entry 0 gets the same colour and must come through
// unchanged.
TEST(RotateHueTest, TurnsEntriesOneTo255AndLeavesEntryZero) {
  struct TCase {
    int Degrees;
    TPaletteEntry In, Out;
  };
  // Angles wrap around the circle: -120 lands on blue just as 240 does, and 360 changes nothing.
  // Gray and black have no hue to turn, so they stay as they are.
  const TCase cases[] = {
      {120, {255, 0, 0, 0}, {0, 255, 0, 0}},         {240, {255, 0, 0, 0}, {0, 0, 255, 0}},
      {-120, {255, 0, 0, 0}, {0, 0, 255, 0}},        {360, {0, 255, 0, 0}, {0, 255, 0, 0}},
      {120, {128, 128, 128, 0}, {128, 128, 128, 0}}, // gray has no hue
      {60, {255, 0, 0, 0}, {255, 255, 0, 0}},        {180, {0, 0, 0, 0}, {0, 0, 0, 0}},
      {30, {255, 0, 0, 0}, {255, 128, 0, 0}}, // m = Round(0.5 x 255) = 128 (halves to even)
  };
  for (const TCase& c : cases) {
    TVitrelSheet sheet;
    sheet.Palette[0] = c.In;
    sheet.Palette[200] = c.In;
    sheet.RotateHue(c.Degrees);
    EXPECT_EQ(sheet.Palette[0], c.In) << c.Degrees;
    EXPECT_EQ(sheet.Palette[200].Red, c.Out.Red) << c.Degrees;
    EXPECT_EQ(sheet.Palette[200].Green, c.Out.Green) << c.Degrees;
    EXPECT_EQ(sheet.Palette[200].Blue, c.Out.Blue) << c.Degrees;
  }
}

// An angle of 0 leaves the palette alone, yet the colour table is filled without a call to
// UpdateColors: 200, 100, 50 becomes 25, 25, 6 in 5-6-5 units.
TEST(RotateHueTest, ZeroOnlyRebuildsTheColours) {
  TVitrelSheet sheet;
  sheet.SetPaletteEntry(5, 200, 100, 50);
  sheet.RotateHue(0);
  EXPECT_EQ(sheet.Palette[5], (TPaletteEntry{200, 100, 50, 0}));
  EXPECT_EQ(sheet.Colors()[5], Rgb565(200 >> 3, 100 >> 2, 50 >> 3));
}

// ---- Blending ----

// The rule written out per channel, as the reference for the fast paths.
uint16_t ReferenceBlend(uint16_t a, uint16_t d, int opacity) {
  // The weights add up to 257, not 256: opacity 255 gives 256 and 1, opacity 0 gives 1 and 256.
  // White over white therefore stays white, as 257 x 31 >> 8 is 31.
  const int w = opacity + 1, v = 257 - w;
  // Each channel is mixed alone and rounded down. The largest sum is 257 x 63 = 16191, so the
  // 16-bit mask loses nothing.
  auto mix = [&](int shift, int mask) {
    return (((w * ((a >> shift) & mask) + v * ((d >> shift) & mask)) & 0xFFFF) >> 8) << shift;
  };
  return static_cast<uint16_t>(mix(11, 31) | mix(5, 63) | mix(0, 31));
}

TEST(BlendTest, SinglePixelWeights) {
  struct TCase {
    int Opacity;
    uint16_t Sheet, Board, Expected;
  };
  // At opacity 128 the weights are 129 and 128, so white over black gives 129 x 31 >> 8 = 15 and
  // 129 x 63 >> 8 = 31. At 127 they are 128 and 129, and red and blue both end at 15.
  const TCase cases[] = {
      {255, 0xFFFF, 0x0000, 0xFFFF},
      {254, 0xFFFF, 0x0000, Rgb565(30, 62, 30)}, // weights 255 and 2 still blend
      {128, 0xFFFF, 0x0000, Rgb565(15, 31, 15)},
      {0, 0x0000, 0xFFFF, 0xFFFF}, // weight 1 for the sheet: the board stays
      {127, Rgb565(31, 0, 0), Rgb565(0, 0, 31), Rgb565(15, 0, 15)},
  };
  for (const TCase& c : cases) {
    TVitrelSheet sheet(1, 1);
    sheet.ScanLine(0)[0] = 1;
    // A palette entry whose 5-6-5 form is the wanted sheet colour.
    sheet.SetPaletteEntry(1, static_cast<uint8_t>((c.Sheet >> 11) << 3),
                          static_cast<uint8_t>(((c.Sheet >> 5) & 63) << 2),
                          static_cast<uint8_t>((c.Sheet & 31) << 3));
    // The shifts leave the low bits zero and the table drops those bits, so the wanted colour
    // comes back exactly: 31 becomes 248, then 31 again.
    sheet.UpdateColors();
    sheet.Opacity = c.Opacity;
    TVitrelBoard board(1, 1);
    board.ScanLine(0)[0] = c.Board;
    board.Draw(0, 0, sheet, sheet.BoundsRect());
    EXPECT_EQ(board.ScanLine(0)[0], c.Expected) << "opacity " << c.Opacity;
  }
}

// Rows long enough for the eight-wide path plus odd tails, in every mode, against the reference.
TEST(BlendTest, WideRowsMatchTheRuleInEveryMode) {
  // A fixed seed repeats the same number sequence, so a failure can be reproduced.
  std::mt19937 random(7);
  // 83 is ten groups of eight and a tail of three.
  const int width = 83, height = 5;
  TVitrelSheet sheet(width, height);
  for (int i = 0; i < 256; ++i)
    sheet.SetPaletteEntry(i, static_cast<uint8_t>(random()), static_cast<uint8_t>(random()),
                          static_cast<uint8_t>(random()));
  sheet.UpdateColors();
  // About a quarter of the pixels are forced to index 0, so the transparent mode meets gaps
  // scattered through each row.
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      sheet.ScanLine(y)[x] = static_cast<uint8_t>(random() % 4 == 0 ? 0 : random());
  // 255 takes the sheet's colour outright; the lower values blend, with 254, 1 and 0 at the ends
  // of that range.
  for (int opacity : {255, 254, 200, 1, 0})
    for (bool transparent : {false, true}) {
      // Three columns wider than the sheet: drawn at x 1, it leaves column 0 and columns 84 and 85
      // untouched, which shows up any write past either end of a row.
      TVitrelBoard board(width + 3, height);
      for (int y = 0; y < height; ++y)
        for (int x = 0; x < board.Width(); ++x) board.ScanLine(y)[x] = static_cast<uint16_t>(random());
      // Blending needs the pixel that was underneath, and Draw overwrites it, so the board is
      // copied first.
      TVitrelBoard before = board;
      sheet.Opacity = opacity;
      sheet.Transparent = transparent;
      board.Draw(1, 0, sheet, sheet.BoundsRect());
      for (int y = 0; y < height; ++y)
        for (int x = 0; x < board.Width(); ++x) {
          const uint16_t under = before.ScanLine(y)[x];
          // The pixel underneath is the default answer; it stands outside the sheet and where a
          // transparent sheet has index 0.
          uint16_t expected = under;
          if (x >= 1 && x <= width) {
            const uint8_t index = sheet.ScanLine(y)[x - 1];
            if (!(transparent && index == 0))
              expected = opacity >= 255 ? sheet.Colors()[index]
                                        : ReferenceBlend(sheet.Colors()[index], under, opacity);
          }
          ASSERT_EQ(board.ScanLine(y)[x], expected)
              << "opacity " << opacity << " transparent " << transparent << " at " << x << "," << y;
        }
    }
}

// Draw hands the board's brightness to the sheet and rebuilds the sheet's colours when it differs,
// so drawing changes the sheet that is passed in.
TEST(BlendTest, DrawingTakesTheBoardsBrightness) {
  TVitrelSheet sheet(2, 1);
  sheet.ScanLine(0)[0] = 1;
  sheet.SetPaletteEntry(1, 255, 255, 255);
  sheet.UpdateColors();
  TVitrelBoard board(2, 1);
  board.Brightness = 0;
  board.Draw(0, 0, sheet, sheet.BoundsRect());
  EXPECT_EQ(sheet.Brightness, 0);
  // The white pixel comes out black without another call to UpdateColors.
  EXPECT_EQ(board.ScanLine(0)[0], 0);
  // Going from 0 straight to 200 shows that the colours are rebuilt from the palette and not from
  // the darkened table.
  board.Brightness = 200;
  board.Draw(0, 0, sheet, sheet.BoundsRect());
  EXPECT_EQ(board.ScanLine(0)[0], 0xFFFF);
  EXPECT_EQ(board.ScanLine(0)[1], 0xFFFF); // index 0 is black, brightened to white
}

} // namespace

namespace {

// The colour table worked out entry by entry, one step after another, for comparison with what a
// sheet keeps and reuses.
std::array<uint16_t, 256> ReferenceColors(const TVitrelSheet& sheet) {
  const auto clamp = [](int64_t v, int64_t lo, int64_t hi) {
    return static_cast<int>(std::clamp(v, lo, hi));
  };
  const TVitrelColorControl &o = sheet.ObjectColor, &s = sheet.ScreenColor;
  const int tr = clamp(int64_t(o.Red) + s.Red - 100, 0, 200),
            tg = clamp(int64_t(o.Green) + s.Green - 100, 0, 200),
            tb = clamp(int64_t(o.Blue) + s.Blue - 100, 0, 200),
            ts = clamp(int64_t(o.Saturation) + s.Saturation - 100, 0, 200),
            p = clamp(sheet.Brightness, 0, 200);
  const auto tone = [](int k, int m, int t) {
    return t > 100 ? k + (m - k) * (t - 100) / 100 : t < 100 ? k * t / 100 : k;
  };
  std::array<uint16_t, 256> colors{};
  for (int i = 0; i < 256; ++i) {
    int r = sheet.Palette[i].Red >> 3, g = sheet.Palette[i].Green >> 2, b = sheet.Palette[i].Blue >> 3;
    if (ts != 100) {
      const int gray = (3 * r + 3 * g + b) / 10;
      if (ts < 100) {
        r = ((100 - ts) * gray + ts * r) / 100;
        g = ((100 - ts) * 2 * gray + ts * g) / 100;
        b = ((100 - ts) * gray + ts * b) / 100;
      } else {
        r = std::clamp(((200 - ts) * r + (ts - 100) * (3 * r - 2 * gray)) / 100, 0, 31);
        g = std::clamp(((200 - ts) * g + (ts - 100) * (3 * g - 4 * gray)) / 100, 0, 63);
        b = std::clamp(((200 - ts) * b + (ts - 100) * (3 * b - 2 * gray)) / 100, 0, 31);
      }
    }
    r = tone(r, 31, tr), g = tone(g, 63, tg), b = tone(b, 31, tb);
    for (const TVitrelColorControl* c : {&o, &s}) {
      const int level = std::clamp(c->FlashLevel, 0, 32);
      if (level == 0) continue;
      r = (level * std::clamp(c->FlashRed, 0, 31) + (32 - level) * r) / 32;
      g = (level * 2 * std::clamp(c->FlashGreen, 0, 31) + (32 - level) * g) / 32;
      b = (level * std::clamp(c->FlashBlue, 0, 31) + (32 - level) * b) / 32;
    }
    if (p < 100) {
      r = r * p / 100, g = g * p / 100, b = b * p / 100;
    } else if (p > 100) {
      r += (p - 100) * (31 - r) / 100, g += (p - 100) * (63 - g) / 100, b += (p - 100) * (31 - b) / 100;
    }
    colors[static_cast<size_t>(i)] =
        static_cast<uint16_t>(std::clamp(r, 0, 31) << 11 | std::clamp(g, 0, 63) << 5 | std::clamp(b, 0, 31));
  }
  return colors;
}

struct TSettings {
  int Object[8], Screen[8], Brightness;
};

void Apply(TVitrelSheet& sheet, const TSettings& s, bool update) {
  const int *o = s.Object, *c = s.Screen;
  sheet.Brightness = s.Brightness;
  sheet.ObjectColor.SetAll(o[0], o[1], o[2], o[3], o[4], o[5], o[6], o[7], false);
  sheet.ScreenColor.SetAll(c[0], c[1], c[2], c[3], c[4], c[5], c[6], c[7], false);
  if (update) sheet.UpdateColors();
}

TSettings RandomSettings(std::mt19937& random) {
  // Mostly meaningful values, now and then one far out of range as a damaged save may hold.
  const auto pick = [&](int lo, int hi) {
    if (random() % 16 == 0) return static_cast<int>(random() % 2 ? 100000 + random() % 1000 : -100000);
    return lo + static_cast<int>(random() % static_cast<unsigned>(hi - lo + 1));
  };
  TSettings s{};
  for (int* control : {s.Object, s.Screen}) {
    for (int k = 0; k < 4; ++k) control[k] = pick(0, 200);
    for (int k = 4; k < 7; ++k) control[k] = pick(0, 31);
    control[7] = random() % 3 == 0 ? 0 : pick(0, 32);
  }
  s.Brightness = pick(0, 200);
  return s;
}

void RandomPalette(TVitrelSheet& sheet, std::mt19937& random) {
  for (int i = 0; i < 256; ++i)
    sheet.SetPaletteEntry(i, static_cast<uint8_t>(random()), static_cast<uint8_t>(random()),
                          static_cast<uint8_t>(random()));
}

// Many settings, each table compared with the one worked out step by step.
TEST(ColorTableTest, EveryTableEqualsTheStepByStepColours) {
  std::mt19937 random(11);
  TVitrelSheet sheet;
  RandomPalette(sheet, random);
  for (int round = 0; round < 400; ++round) {
    const TSettings s = RandomSettings(random);
    Apply(sheet, s, true);
    ASSERT_EQ(sheet.Colors(), ReferenceColors(sheet)) << "round " << round;
  }
}

// Settings that come back (characters of one sheet flashing differently, more of them than tables
// are kept), with palette changes, clearing, copying and brightness between them: the table always
// belongs to the settings and the palette of the moment, and every rebuild is a new colour version.
TEST(ColorTableTest, SettingsSeenBeforeGiveTheirTableForTheCurrentPalette) {
  std::mt19937 random(5);
  TVitrelSheet sheet;
  RandomPalette(sheet, random);
  std::vector<TSettings> cast;
  for (int k = 0; k < 6; ++k) cast.push_back(RandomSettings(random));
  for (int round = 0; round < 300; ++round) {
    const size_t who = round % 7 == 6 ? random() % cast.size() : static_cast<size_t>(round) % cast.size();
    const uint64_t version = sheet.ColorVersion();
    Apply(sheet, cast[who], true);
    EXPECT_GT(sheet.ColorVersion(), version);
    ASSERT_EQ(sheet.Colors(), ReferenceColors(sheet)) << "round " << round;
    switch (random() % 12) {
    case 0: // one entry of the palette changed in place
      sheet.Palette[random() % 256].Green ^= 0x40;
      break;
    case 1: // a new picture loaded: cleared, then a palette like the old one
      sheet.Clear();
      EXPECT_EQ(sheet.Colors()[5], 0);
      RandomPalette(sheet, random);
      break;
    case 2: { // a copy carries the colours and makes its own tables
      TVitrelSheet copy = sheet;
      EXPECT_EQ(copy.Colors(), sheet.Colors());
      Apply(copy, cast[(who + 1) % cast.size()], true);
      ASSERT_EQ(copy.Colors(), ReferenceColors(copy));
      sheet = copy;
      ASSERT_EQ(sheet.Colors(), ReferenceColors(sheet));
      break;
    }
    case 3: { // drawn on a board of another brightness
      TVitrelBoard board(1, 1);
      board.Brightness = static_cast<int>(random() % 201);
      board.Draw(0, 0, sheet, TRect{0, 0, 0, 0});
      ASSERT_EQ(sheet.Colors(), ReferenceColors(sheet));
      break;
    }
    default:
      break;
    }
  }
}

// The setters' rebuild follows each change, and the same settings asked again keep the table.
TEST(ColorTableTest, TheSettersRebuildForEveryChangeAndOnlyThen) {
  TVitrelSheet sheet;
  sheet.SetPaletteEntry(1, 200, 100, 50);
  sheet.UpdateColors();
  const uint16_t plain = sheet.Colors()[1];
  sheet.ObjectColor.SetFlash(31, 0, 0, 16);
  const uint16_t red = sheet.Colors()[1];
  EXPECT_NE(red, plain);
  sheet.ObjectColor.SetFlash(0, 0, 31, 16);
  EXPECT_NE(sheet.Colors()[1], red);
  EXPECT_EQ(sheet.Colors(), ReferenceColors(sheet));
  sheet.ObjectColor.SetFlash(31, 0, 0, 16);
  EXPECT_EQ(sheet.Colors()[1], red);
  // A flash of level 0 is no flash whatever its colour.
  sheet.ObjectColor.SetFlash(31, 31, 0, 0);
  EXPECT_EQ(sheet.Colors()[1], plain);
  sheet.ObjectColor.SetFlash(0, 31, 31, 0);
  EXPECT_EQ(sheet.Colors()[1], plain);
  // A palette written directly shows after the next rebuild, though the settings are the same.
  sheet.SetPaletteEntry(1, 0, 0, 0);
  sheet.UpdateColors();
  EXPECT_EQ(sheet.Colors()[1], 0);
}

} // namespace
