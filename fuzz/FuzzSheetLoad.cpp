// Fuzz target: the whole sheet loader (signature sniffing, PNG, XYZ and BMP readers, copy from an
// origin) and a draw of the result; the first byte picks the origin and the size mode.
#include <cstddef>
#include <cstdint>

#include "media/VitrelSheet.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  const uint8_t mode = data[0];
  TVitrelSheet sheet(16, 16);
  sheet.AutoSize = (mode & 1) != 0;
  const TPoint origin{(mode >> 1 & 7) - 2, (mode >> 4 & 7) - 2};
  try {
    sheet.LoadFromMemory(data + 1, size - 1, origin, true);
  } catch (const EZanError&) {
  }
  TVitrelBoard board(32, 24);
  sheet.Transparent = (mode & 0x80) != 0;
  board.Draw(-3, -2, sheet, sheet.BoundsRect());
  return 0;
}
