// The reader of the engine's own XYZ picture format: "XYZ1", width, height, then one zlib stream
// holding a 768-byte palette and one index byte per pixel.
#pragma once

#include <cstddef>
#include <cstdint>

#include "media/VitrelBitmap.h"

// An 8-bit paletted picture decoded from an XYZ file.
class TVitrelXyz : public TVitrelBitmap {
public:
  // Decodes the whole file. Raises EInvalidGraphic "Invalid XYZ Image" (bad signature or a size
  // too large to hold), "Zlib Error" (the stream is damaged, short or too long) or "Stream read error"
  // (the header is cut off).
  void LoadFromMemory(const uint8_t* data, size_t size);
};

// True when the bytes start with the XYZ signature.
bool IsXyzSignature(const uint8_t* data, size_t size);
