// The decoded picture every image reader hands to the sheet loader, and the image errors.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "base/Errors.h"

// A picture that cannot be decoded or used ("Invalid PNG Image", "A bitmap is empty", ...).
class EInvalidGraphic : public EZanError {
public:
  explicit EInvalidGraphic(const std::string& message) : EZanError(message) {}
};

// The text raised when an image file ends before its data does.
inline constexpr const char* kStreamReadError = "Stream read error";

// No reader makes a picture whose pixel data would exceed this many bytes: a few header bytes can
// claim billions of pixels, and no game picture comes near this size.
inline constexpr size_t kMaxPictureBytes = size_t{1} << 27;

// One palette entry in the platform's order: red first, then a flags byte.
struct TPaletteEntry {
  uint8_t Red = 0, Green = 0, Blue = 0, Flags = 0;
  friend bool operator==(const TPaletteEntry&, const TPaletteEntry&) = default;
};

enum class TPixelFormat {
  Indexed8, // one palette index per pixel
  Bgr24,    // three bytes per pixel: blue, green, red
  Other,    // anything else a reader met (kept only to be refused; no pixels are stored)
};

// A plain picture: Width x Height pixels, rows from the top, each row Width x BytesPerPixel() bytes
// with no padding, plus a 256-entry palette (meaningful for Indexed8 only).
class TVitrelBitmap {
public:
  virtual ~TVitrelBitmap() = default;

  // Makes a zero-filled picture of the given format and size (Other keeps no pixels).
  void SetSize(TPixelFormat format, int width, int height);
  int Width() const { return Width_; }
  int Height() const { return Height_; }
  TPixelFormat Format() const { return Format_; }
  bool IsEmpty() const { return Width_ <= 0 || Height_ <= 0; }
  int BytesPerPixel() const;
  size_t RowBytes() const { return static_cast<size_t>(Width_) * BytesPerPixel(); }
  uint8_t* ScanLine(int y) { return Pixels_.data() + RowBytes() * y; }
  const uint8_t* ScanLine(int y) const { return Pixels_.data() + RowBytes() * y; }

  std::array<TPaletteEntry, 256> Palette{};

private:
  int Width_ = 0, Height_ = 0;
  TPixelFormat Format_ = TPixelFormat::Indexed8;
  std::vector<uint8_t> Pixels_;
};
