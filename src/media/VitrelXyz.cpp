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
  if (!IsXyzSignature(data, size)) throw EInvalidGraphic("Invalid XYZ Image");
  if (size < 8) throw EInvalidGraphic(kStreamReadError);
  const int width = data[4] | data[5] << 8;
  const int height = data[6] | data[7] << 8;
  const size_t pixelBytes = static_cast<size_t>(width) * static_cast<size_t>(height);
  if (pixelBytes > kMaxPictureBytes) throw EInvalidGraphic("Invalid XYZ Image");

  // The stream is inflated in steps so that a damaged one fails before the whole picture is
  // allocated; the outcome is that of one inflation with the finish flag into a zero-filled buffer
  // of the exact size: a stream that is damaged, cut off or longer than the picture fails, one that
  // ends early leaves the rest zero.
  const size_t needed = 768 + pixelBytes;
  std::vector<uint8_t> plain;
  z_stream z{};
  if (inflateInit(&z) != Z_OK) throw EInvalidGraphic("Zlib Error");
  const size_t inputBytes = size - 8;
  z.next_in = const_cast<Bytef*>(data + 8);
  z.avail_in = static_cast<uInt>(inputBytes > UINT_MAX ? UINT_MAX : inputBytes);
  int result = Z_OK;
  while (result == Z_OK) {
    const size_t done = plain.size() - z.avail_out;
    if (z.avail_out == 0) {
      if (plain.size() == needed) {
        // Full: the stream must end here without producing another byte.
        uint8_t extra;
        z.next_out = &extra;
        z.avail_out = 1;
        result = inflate(&z, Z_FINISH);
        if (result != Z_STREAM_END || z.avail_out == 0) result = Z_BUF_ERROR;
        z.avail_out = 0;
        break;
      }
      plain.resize(std::min(needed, std::max<size_t>(plain.size() * 2, 65536)));
      z.next_out = plain.data() + done;
      z.avail_out = static_cast<uInt>(plain.size() - done);
    }
    result = inflate(&z, Z_NO_FLUSH);
    if (result == Z_BUF_ERROR && z.avail_in == 0) break; // cut off
    if (result == Z_BUF_ERROR) result = Z_OK;
  }
  const size_t produced = plain.size() - z.avail_out;
  inflateEnd(&z);
  if (result != Z_STREAM_END) throw EInvalidGraphic("Zlib Error");
  plain.resize(produced);
  plain.resize(needed, 0);

  SetSize(TPixelFormat::Indexed8, width, height);
  Palette = {};
  for (int i = 0; i < 256; ++i)
    Palette[i] = TPaletteEntry{plain[i * 3], plain[i * 3 + 1], plain[i * 3 + 2], 0};
  for (int y = 0; y < height; ++y)
    std::memcpy(ScanLine(y), plain.data() + 768 + static_cast<size_t>(y) * width, static_cast<size_t>(width));
}
