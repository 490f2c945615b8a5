// Uncompressed 8-bit paletted BMP files made in memory, for tests and benchmarks that need pictures
// of their own (chipsets, character sheets, panoramas).
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <vector>

struct TBmpColour {
  uint8_t R = 0, G = 0, B = 0;
};

// Index 1 red, 2 green, 3 blue, 4 white, the rest black: colours that survive the 5-6-5 board
// unchanged, so a screenshot tells which index was drawn.
inline std::array<TBmpColour, 256> PrimaryPalette() {
  std::array<TBmpColour, 256> palette{};
  palette[1] = {255, 0, 0};
  palette[2] = {0, 255, 0};
  palette[3] = {0, 0, 255};
  palette[4] = {255, 255, 255};
  return palette;
}

// A bottom-up 8-bit BMP of width x height whose pixel (x, y) is the palette index `pixel(x, y)`.
inline std::vector<uint8_t> MakeIndexedBmp(int width, int height, const std::array<TBmpColour, 256>& palette,
                                           const std::function<uint8_t(int, int)>& pixel) {
  const int stride = (width + 3) / 4 * 4;
  const uint32_t offset = 14 + 40 + 256 * 4, size = offset + static_cast<uint32_t>(stride * height);
  std::vector<uint8_t> b;
  auto u16 = [&](uint32_t v) {
    b.push_back(static_cast<uint8_t>(v));
    b.push_back(static_cast<uint8_t>(v >> 8));
  };
  auto u32 = [&](uint32_t v) {
    u16(v & 0xFFFF);
    u16(v >> 16);
  };
  b.push_back('B');
  b.push_back('M');
  u32(size);
  u32(0);
  u32(offset);
  u32(40);
  u32(static_cast<uint32_t>(width));
  u32(static_cast<uint32_t>(height));
  u16(1);
  u16(8);
  u32(0);
  u32(static_cast<uint32_t>(stride * height));
  u32(2835);
  u32(2835);
  u32(256);
  u32(0);
  for (const TBmpColour& c : palette) b.insert(b.end(), {c.B, c.G, c.R, 0});
  for (int y = height - 1; y >= 0; --y) {
    for (int x = 0; x < width; ++x) b.push_back(pixel(x, y));
    for (int x = width; x < stride; ++x) b.push_back(0);
  }
  return b;
}
