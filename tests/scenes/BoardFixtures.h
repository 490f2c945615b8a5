// Full-screen boards of known pixels for the scene tests: random noise and a single colour.
#pragma once

#include "media/VitrelSheet.h"

#include <algorithm>
#include <cstdint>
#include <random>

namespace boards {

constexpr int W = 320, H = 240;

inline TVitrelBoard Noise(uint32_t seed) {
  TVitrelBoard board(W, H);
  std::mt19937 generator(seed);
  for (int y = 0; y < H; ++y)
    for (int x = 0; x < W; ++x) board.ScanLine(y)[x] = static_cast<uint16_t>(generator());
  return board;
}

inline TVitrelBoard Solid(uint16_t colour) {
  TVitrelBoard board(W, H);
  for (int y = 0; y < H; ++y) std::fill(board.ScanLine(y), board.ScanLine(y) + W, colour);
  return board;
}

} // namespace boards
