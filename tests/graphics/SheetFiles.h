// Picture files made from sheets, for the tests that load graphics from a game folder.
#pragma once

#include "media/VitrelSheet.h"

#include <cstdint>
#include <vector>

// An uncompressed 8-bit BMP of the sheet (bottom-up rows, each padded to four bytes).
inline std::vector<uint8_t> BmpOf(const TVitrelSheet& sheet) {
  std::vector<uint8_t> b;
  const auto u16 = [&](uint32_t v) {
    b.push_back(v & 0xFF);
    b.push_back((v >> 8) & 0xFF);
  };
  const auto u32 = [&](uint32_t v) {
    u16(v & 0xFFFF);
    u16(v >> 16);
  };
  const int w = sheet.Width(), h = sheet.Height();
  const int stride = (w + 3) / 4 * 4;
  const uint32_t offset = 14 + 40 + 1024;
  b.push_back('B');
  b.push_back('M');
  u32(offset + stride * h);
  u32(0);
  u32(offset);
  u32(40);
  u32(w);
  u32(h);
  u16(1);
  u16(8);
  u32(0);
  u32(stride * h);
  u32(2835);
  u32(2835);
  u32(256);
  u32(0);
  for (const TPaletteEntry& e : sheet.Palette) {
    b.push_back(e.Blue);
    b.push_back(e.Green);
    b.push_back(e.Red);
    b.push_back(0);
  }
  for (int y = h - 1; y >= 0; --y) {
    b.insert(b.end(), sheet.ScanLine(y), sheet.ScanLine(y) + w);
    b.insert(b.end(), static_cast<size_t>(stride - w), 0);
  }
  return b;
}
