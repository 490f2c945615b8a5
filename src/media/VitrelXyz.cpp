// The reader of the engine's own XYZ picture format.
#include "media/VitrelXyz.h"

#include <zlib.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <vector>

bool IsXyzSignature(const uint8_t* data, size_t size) {
  return size >= 4 && std::memcmp(data, "XYZ1", 4) == 0;
}

void TVitrelXyz::LoadFromMemory(const uint8_t* data, size_t size) {
  // A file too short to hold the signature is cut off; four bytes that differ are no XYZ picture.
  if (size < 4) throw EInvalidGraphic(kStreamReadError);
  if (!IsXyzSignature(data, size)) throw EInvalidGraphic("Invalid XYZ Image");
  if (size < 8) throw EInvalidGraphic(kStreamReadError);
  const int width = data[4] | data[5] << 8;
  const int height = data[6] | data[7] << 8;
  const size_t pixelBytes = static_cast<size_t>(width) * static_cast<size_t>(height);
  if (pixelBytes > kMaxPictureBytes) throw EInvalidGraphic("Invalid XYZ Image");

  // One inflation with the finish flag into a zero-filled buffer of the exact size. Only a negative
  // result fails: a stream that is damaged, cut off or longer than the picture; one that ends early
  // leaves the rest zero, and one that asks for a preset dictionary (result 2) gives a picture of
  // zeros.
  std::vector<uint8_t> plain(768 + pixelBytes, 0);
  z_stream z{};
  if (inflateInit(&z) != Z_OK) throw EInvalidGraphic("Zlib Error");
  const size_t inputBytes = size - 8;
  z.next_in = const_cast<Bytef*>(data + 8);
  z.avail_in = static_cast<uInt>(inputBytes > UINT_MAX ? UINT_MAX : inputBytes);
  z.next_out = plain.data();
  z.avail_out = static_cast<uInt>(plain.size());
  const int result = inflate(&z, Z_FINISH);
  inflateEnd(&z);
  if (result < 0) throw EInvalidGraphic("Zlib Error");

  SetSize(TPixelFormat::Indexed8, width, height);
  Palette = {};
  for (int i = 0; i < 256; ++i)
    Palette[i] = TPaletteEntry{plain[i * 3], plain[i * 3 + 1], plain[i * 3 + 2], 0};
  // A picture without pixels has no rows to copy (and no storage to copy into).
  if (pixelBytes == 0) return;
  for (int y = 0; y < height; ++y)
    std::memcpy(ScanLine(y), plain.data() + 768 + static_cast<size_t>(y) * width, static_cast<size_t>(width));
}
