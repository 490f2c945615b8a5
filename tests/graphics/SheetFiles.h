// Picture files made from sheets, for the tests that load graphics from a game folder.
#pragma once

#include "media/VitrelSheet.h"
#include "support/IndexedBmp.h"

#include <array>
#include <cstdint>
#include <vector>

// An uncompressed 8-bit BMP of the sheet (bottom-up rows, each padded to four bytes).
inline std::vector<uint8_t> BmpOf(const TVitrelSheet& sheet) {
  std::array<TBmpColour, 256> palette{};
  for (size_t i = 0; i < palette.size(); ++i)
    palette[i] = {sheet.Palette[i].Red, sheet.Palette[i].Green, sheet.Palette[i].Blue};
  return MakeIndexedBmp(sheet.Width(), sheet.Height(), palette,
                        [&](int x, int y) { return sheet.ScanLine(y)[x]; });
}
