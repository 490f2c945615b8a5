// A chipset picture drawn in code for the tests: every 8 by 8 unit of the 480 by 256 picture carries
// its own coordinates, so a drawn cell tells which units it came from.
#pragma once

#include "graphics/ChipSetGraphic.h"
#include "graphics/SystemGraphicFixture.h"
#include "media/VitrelSheet.h"

#include <cstdint>
#include <ostream>
#include <sstream>
#include <string>

inline std::ostream& operator<<(std::ostream& out, TChipUnit unit) {
  return out << "(" << unit.X << "," << unit.Y << ")";
}

namespace testchip {

constexpr int UnitsWide = 60, UnitsHigh = 32;

// Pixel (px, py) of unit (ux, uy): the top row holds ux + 1, the next uy + 101, the others a pattern
// of all four numbers. Never index 0.
constexpr uint8_t UnitPixel(int ux, int uy, int px, int py) {
  if (py == 0) return static_cast<uint8_t>(ux + 1);
  if (py == 1) return static_cast<uint8_t>(uy + 101);
  return static_cast<uint8_t>(140 + (px + 8 * (py - 2) + 3 * ux + 5 * uy) % 100);
}

// The whole picture, with the test palette (all 256 colours differ on the board).
inline TVitrelSheet MakeChipSheet() {
  TVitrelSheet sheet(TKyrChipSetGraphic::SheetWidth, TKyrChipSetGraphic::SheetHeight);
  testgraphic::FillPalette(sheet);
  for (int y = 0; y < sheet.Height(); ++y)
    for (int x = 0; x < sheet.Width(); ++x) sheet.ScanLine(y)[x] = UnitPixel(x / 8, y / 8, x % 8, y % 8);
  sheet.UpdateColors();
  return sheet;
}

// The unit whose 8 by 8 pixels (each drawn scale by scale) fill the board at (x, y), or (-1, -1)
// when the area shows no unit whole.
inline TChipUnit UnitAt(const TVitrelBoard& board, const TVitrelSheet& sheet, int x, int y, int scale = 1) {
  const TChipUnit none{-1, -1};
  if (x < 0 || y < 0 || x + 8 * scale > board.Width() || y + 8 * scale > board.Height()) return none;
  const TChipUnit unit{testgraphic::IndexOfColor(sheet, board.ScanLine(y)[x]) - 1,
                       testgraphic::IndexOfColor(sheet, board.ScanLine(y + scale)[x]) - 101};
  if (unit.X < 0 || unit.X >= UnitsWide || unit.Y < 0 || unit.Y >= UnitsHigh) return none;
  for (int j = 0; j < 8 * scale; ++j)
    for (int i = 0; i < 8 * scale; ++i)
      if (board.ScanLine(y + j)[x + i] != sheet.Colors()[UnitPixel(unit.X, unit.Y, i / scale, j / scale)])
        return none;
  return unit;
}

// The four units of a 16 by 16 cell (times scale) at (x, y).
inline TChipQuarters QuartersAt(const TVitrelBoard& board, const TVitrelSheet& sheet, int x, int y,
                                int scale = 1) {
  const int h = 8 * scale;
  return {UnitAt(board, sheet, x, y, scale), UnitAt(board, sheet, x + h, y, scale),
          UnitAt(board, sheet, x, y + h, scale), UnitAt(board, sheet, x + h, y + h, scale)};
}

// The quarters of a 16 by 16 area at unit (x, y): one contiguous piece.
constexpr TChipQuarters Whole(int x, int y) { return {{{x, y}, {x + 1, y}, {x, y + 1}, {x + 1, y + 1}}}; }

// Quarters written as "x,y x,y x,y x,y".
inline TChipQuarters ParseQuarters(const std::string& text) {
  TChipQuarters q{};
  std::istringstream in(text);
  char comma = 0;
  for (TChipUnit& u : q) in >> u.X >> comma >> u.Y;
  return q;
}

inline TChipQuarters Offset(TChipQuarters q, int dx, int dy) {
  for (TChipUnit& u : q) u = {u.X + dx, u.Y + dy};
  return q;
}

} // namespace testchip
