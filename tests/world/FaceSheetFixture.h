// A face file for tests: an uncompressed 8-bit BMP of 4 x 4 face cells of 48 pixels.
#pragma once

#include <cstdint>
#include <vector>

// Every pixel of cell c is c + 1, except the rightmost column of each cell, which is 200 (to see
// mirroring).
inline std::vector<uint8_t> FaceSheetBmp() {
  using TBytes = std::vector<uint8_t>;
  const int width = 192, height = 192;
  const auto u16 = [](TBytes& b, uint32_t v) {
    b.push_back(v & 0xFF);
    b.push_back((v >> 8) & 0xFF);
  };
  const auto u32 = [&](TBytes& b, uint32_t v) {
    u16(b, v & 0xFFFF);
    u16(b, v >> 16);
  };
  TBytes b;
  const uint32_t offset = 14 + 40 + 256 * 4;
  b.push_back('B');
  b.push_back('M');
  u32(b, offset + width * height);
  u32(b, 0);
  u32(b, offset);
  u32(b, 40);
  u32(b, width);
  u32(b, height);
  u16(b, 1);
  u16(b, 8);
  u32(b, 0);
  u32(b, width * height);
  u32(b, 2835);
  u32(b, 2835);
  u32(b, 256);
  u32(b, 0);
  for (int i = 0; i < 256; ++i) {
    b.push_back(static_cast<uint8_t>(i)); // blue
    b.push_back(static_cast<uint8_t>(255 - i));
    b.push_back(static_cast<uint8_t>(i / 2));
    b.push_back(0);
  }
  for (int row = height - 1; row >= 0; --row) { // bottom-up
    for (int x = 0; x < width; ++x) {
      const int cell = (row / 48) * 4 + x / 48;
      b.push_back(x % 48 == 47 ? 200 : static_cast<uint8_t>(cell + 1));
    }
  }
  return b;
}
