// The mosaic's row builders against the sampling rule written out one pixel at a time.
#include <gtest/gtest.h>

#include <random>

#include "base/ZanMath.h"
#include "scenes/KyrScene.h"

namespace {

TEST(MosaicKernels, EveryBlockSizeAndOffsetMatchesThePlainRule) {
  std::mt19937 random(21);
  // The full screen and a small odd board whose right and bottom edges clamp differently.
  for (const TPoint size : {TPoint{320, 240}, TPoint{37, 23}}) {
    TVitrelBoard from(size.X, size.Y);
    for (int y = 0; y < size.Y; ++y)
      for (int x = 0; x < size.X; ++x) from.ScanLine(y)[x] = static_cast<uint16_t>(random());
    for (int a = 1; a <= 41; ++a)
      for (int offset : {0, 1, a / 2, a - 1, a + a / 2, 2 * a - 1, 60, 333}) {
        TVitrelBoard board(size.X, size.Y);
        MosaicBoard(board, from, a, offset);
        for (int y = 0; y < size.Y; ++y)
          for (int x = 0; x < size.X; ++x) {
            const int sx = Clamp(a * ((offset + x) / a) - a / 2, 0, size.X - 1);
            const int sy = Clamp(a * ((offset + y) / a) - a / 2, 0, size.Y - 1);
            if (board.ScanLine(y)[x] != from.ScanLine(sy)[sx]) {
              FAIL() << "size " << a << " offset " << offset << " board " << size.X << "x" << size.Y
                     << ": pixel (" << x << ", " << y << ") differs";
            }
          }
      }
  }
}

} // namespace
