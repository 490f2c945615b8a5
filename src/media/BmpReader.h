// The BMP reader: decodes a BMP file held in memory into a plain picture.
#pragma once

#include <cstddef>
#include <cstdint>

#include "media/VitrelBitmap.h"

// Decodes a BMP file. 1-, 2-, 4- and 8-bit files (plain or run-length encoded) become Indexed8 pictures
// with their palette (entries the file does not define are black); true-colour files come back as
// TPixelFormat::Other with their size and no pixels. A damaged file raises EInvalidGraphic
// "Invalid BMP Image: <reason>".
void ReadBmp(const uint8_t* data, size_t size, TVitrelBitmap& bitmap);
