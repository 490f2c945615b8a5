// Screenshots written by the player (8-bit RGB PNG files) read back as pixels, for tests that look
// at what the player showed.
#pragma once

#include "base/FileSystem.h"
#include "media/VitrelPng.h"

#include <cstdint>
#include <filesystem>
#include <ostream>
#include <vector>

struct TRgb {
  uint8_t R, G, B;
  bool operator==(const TRgb&) const = default;
};
inline std::ostream& operator<<(std::ostream& out, const TRgb& c) {
  return out << "(" << int(c.R) << "," << int(c.G) << "," << int(c.B) << ")";
}

struct TScreenshot {
  int Width = 0, Height = 0;
  std::vector<TRgb> Pixels;
  TRgb At(int x, int y) const { return Pixels.at(static_cast<size_t>(y * Width + x)); }
  // The pixels of the colour in the rows from `top` up to `bottom`.
  int Count(const TRgb& colour, int top = 0, int bottom = 240) const {
    return CountIn(colour, 0, top, Width, bottom);
  }
  // The pixels of the colour in a rectangle (right and bottom excluded).
  int CountIn(const TRgb& colour, int left, int top, int right, int bottom) const {
    int n = 0;
    for (int y = top; y < bottom; ++y)
      for (int x = left; x < right; ++x) n += At(x, y) == colour;
    return n;
  }
  // Whether a rectangle holds the same pixels in both pictures.
  bool SameArea(const TScreenshot& other, int left, int top, int right, int bottom) const {
    for (int y = top; y < bottom; ++y)
      for (int x = left; x < right; ++x)
        if (At(x, y) != other.At(x, y)) return false;
    return true;
  }
};

// The pixels of a PNG file image.
inline TScreenshot DecodeScreenshot(const std::vector<uint8_t>& bytes) {
  TScreenshot shot;
  TVitrelPng png;
  png.LoadFromMemory(bytes.data(), bytes.size());
  shot.Width = png.Width();
  shot.Height = png.Height();
  for (int y = 0; y < shot.Height; ++y) {
    const uint8_t* row = png.ScanLine(y);
    for (int x = 0; x < shot.Width; ++x) shot.Pixels.push_back({row[3 * x + 2], row[3 * x + 1], row[3 * x]});
  }
  return shot;
}

// An empty screenshot (no pixels) when the file is missing or empty.
inline TScreenshot ReadScreenshot(const std::filesystem::path& path) {
  std::error_code ec;
  if (!std::filesystem::is_regular_file(path, ec) || std::filesystem::file_size(path, ec) == 0) return {};
  return DecodeScreenshot(ReadWholeFile(path));
}
