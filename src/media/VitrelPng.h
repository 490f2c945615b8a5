// The PNG reader: the subset of PNG the player reads (8-bit palette and 8-bit truecolour images,
// not interlaced), decoded with our own chunk walker over zlib.
#pragma once

#include <cstddef>
#include <cstdint>

#include "media/VitrelBitmap.h"

// A picture decoded from a PNG file: Indexed8 for palette images (a short palette is padded with
// black), Bgr24 for truecolour images.
class TVitrelPng : public TVitrelBitmap {
public:
  // Decodes the whole file. Raises EInvalidGraphic "Invalid PNG Image" (bad signature, oversized
  // IHDR or PLTE, non-empty IEND, a chunk other than IDAT inside the image data, image data that
  // ends too early), "Unsupported PNG Image" (other colour types, bit depths, interlacing, or a size
  // too large to hold), "Zlib Error" (damaged image data) or "Stream read error" (the file is cut off).
  // Chunk checksums are not checked.
  void LoadFromMemory(const uint8_t* data, size_t size);
};

// True when the bytes start with 0x89 "PNG".
bool IsPngSignature(const uint8_t* data, size_t size);
