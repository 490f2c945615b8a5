// Sheets (8-bit paletted images with colour control) and the 16-bit 5-6-5 board they draw onto.
// Placeholder declaring the board interface the display device and scenes use; the full picture
// classes replace it.
#pragma once

#include <cstdint>
#include <vector>

// The 16-bit 5-6-5 drawing target; the display device owns the 320 by 240 one shown each frame.
class TVitrelBoard {
public:
  explicit TVitrelBoard(int width = 0, int height = 0) { SetSize(width, height); }
  void SetSize(int width, int height) {
    Width_ = width;
    Height_ = height;
    Pixels_.assign(static_cast<size_t>(width) * height, 0);
  }
  int Width() const { return Width_; }
  int Height() const { return Height_; }
  // Row stride in pixels.
  int Stride() const { return Width_; }
  uint16_t* ScanLine(int y) { return Pixels_.data() + static_cast<size_t>(y) * Width_; }
  const uint16_t* ScanLine(int y) const { return Pixels_.data() + static_cast<size_t>(y) * Width_; }
  void Clear() { Pixels_.assign(Pixels_.size(), 0); }
  int Brightness = 100;

private:
  int Width_ = 0, Height_ = 0;
  std::vector<uint16_t> Pixels_;
};
