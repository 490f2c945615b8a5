// A system graphic drawn in code for the tests: every region of the 160 by 80 layout filled with
// its own indexes, and a palette whose 256 colours are all different on the board.
#pragma once

#include "graphics/GR_System.h"
#include "media/VitrelSheet.h"

#include <cstdint>

namespace testgraphic {

// Index values of the regions.
constexpr uint8_t FrameBase = 130;   // + piece number (column + 4 x row of the 8x8 pieces)
constexpr uint8_t CursorBase0 = 150; // blink frame 0
constexpr uint8_t CursorBase1 = 170; // blink frame 1
constexpr uint8_t MarkBase = 186;
constexpr uint8_t DigitBase = 220; // + digit
constexpr uint8_t Colon = 230;
constexpr uint8_t VehicleShadow0 = 231, VehicleShadow1 = 232;
constexpr uint8_t BackgroundIndex = 250;
constexpr uint8_t ShadowIndex = 251;

// The wallpaper index at (x, y) of its 32 by 32 block (never 0).
constexpr uint8_t Wallpaper(int x, int y) { return static_cast<uint8_t>(1 + (x * 5 + y * 3) % 60); }
// The text colour area's index at (x, y), 48 <= y < 80 (never 0, never the shadow).
constexpr uint8_t TextTexture(int x, int y) { return static_cast<uint8_t>(1 + (x * 3 + y * 7) % 200); }

// Palette entry i: red = i mod 32, green = 8 x (i div 32), blue = 7i mod 32 in 5-6-5 terms.
inline void FillPalette(TVitrelSheet& sheet) {
  for (int i = 0; i < 256; ++i)
    sheet.SetPaletteEntry(i, static_cast<uint8_t>((i & 31) << 3), static_cast<uint8_t>(((i >> 5) * 8) << 2),
                          static_cast<uint8_t>(((i * 7) & 31) << 3));
  sheet.SetPaletteEntry(BackgroundIndex, 0x12, 0x34, 0x56);
}

// Fills a 32 by 32 block of 8x8 pieces at (x0, 0) with base + piece number; the pixel (3, 3) of
// every piece is 0, to see that index 0 is transparent.
inline void FillPieces(TVitrelSheet& sheet, int x0, int y0, uint8_t base) {
  for (int y = 0; y < 32; ++y)
    for (int x = 0; x < 32; ++x) {
      const int piece = x / 8 + 4 * (y / 8);
      sheet.ScanLine(y0 + y)[x0 + x] = (x % 8 == 3 && y % 8 == 3) ? 0 : static_cast<uint8_t>(base + piece);
    }
}

inline void Fill(TVitrelSheet& sheet, int x0, int y0, int w, int h, uint8_t index) {
  sheet.FillRect(Bounds(x0, y0, w, h), index);
}

// Draws the whole test graphic into the system graphic's sheet.
inline void MakeTestGraphic(TKyrSystemGraphic& graphic, bool shadow = true) {
  TVitrelSheet& s = graphic.Sheet;
  s.SetSize(160, 80);
  s.Clear();
  FillPalette(s);
  for (int y = 0; y < 32; ++y)
    for (int x = 0; x < 32; ++x) s.ScanLine(y)[x] = Wallpaper(x, y);
  FillPieces(s, 32, 0, FrameBase);
  FillPieces(s, 64, 0, CursorBase0);
  FillPieces(s, 96, 0, CursorBase1);
  for (int y = 0; y < 32; ++y)
    for (int x = 0; x < 32; ++x)
      s.ScanLine(y)[128 + x] = static_cast<uint8_t>(MarkBase + x / 8 + 4 * (y / 8));
  Fill(s, 0, 32, 16, 16, BackgroundIndex);
  Fill(s, 16, 32, 16, 16, shadow ? ShadowIndex : 0);
  for (int d = 0; d < 10; ++d) Fill(s, 32 + 8 * d, 32, 8, 16, static_cast<uint8_t>(DigitBase + d));
  Fill(s, 112, 32, 8, 16, Colon);
  Fill(s, 128, 32, 16, 16, VehicleShadow0);
  Fill(s, 144, 32, 16, 16, VehicleShadow1);
  for (int y = 48; y < 80; ++y)
    for (int x = 0; x < 160; ++x) s.ScanLine(y)[x] = TextTexture(x, y);
  s.UpdateColors();
}

// The index a board colour came from (the test palette's colours are all different), or -1.
inline int IndexOfColor(const TVitrelSheet& sheet, uint16_t color) {
  for (int i = 0; i < 256; ++i)
    if (sheet.Colors()[i] == color) return i;
  return -1;
}

} // namespace testgraphic
