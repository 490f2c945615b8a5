// The PNG reader: chunk walker, row-by-row inflation across IDAT chunks and the five row filters.
#include "media/VitrelPng.h"

#include <zlib.h>

#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

constexpr uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};

uint32_t ChunkType(const char (&name)[5]) {
  return static_cast<uint32_t>(name[0]) << 24 | static_cast<uint32_t>(name[1]) << 16 |
         static_cast<uint32_t>(name[2]) << 8 | static_cast<uint32_t>(name[3]);
}

uint32_t BigEndian32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) << 24 | static_cast<uint32_t>(p[1]) << 16 |
         static_cast<uint32_t>(p[2]) << 8 | p[3];
}

// Sequential reads over the file; running off its end is the stream read error.
class TByteReader {
public:
  TByteReader(const uint8_t* data, size_t size) : Data_(data), Size_(size) {}
  const uint8_t* Take(size_t count) {
    if (count > Size_ - Pos_) throw EInvalidGraphic(kStreamReadError);
    const uint8_t* p = Data_ + Pos_;
    Pos_ += count;
    return p;
  }
  uint32_t U32() { return BigEndian32(Take(4)); }

private:
  const uint8_t* Data_;
  size_t Size_, Pos_ = 0;
};

// Owns the inflater for the whole file.
class TInflater {
public:
  TInflater() {
    if (inflateInit(&Z) != Z_OK) throw EInvalidGraphic("Zlib Error");
  }
  ~TInflater() { inflateEnd(&Z); }
  TInflater(const TInflater&) = delete;
  TInflater& operator=(const TInflater&) = delete;
  z_stream Z{};
};

uint8_t Paeth(int a, int b, int c) {
  const int p = a + b - c;
  const int pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
  if (pa <= pb && pa <= pc) return static_cast<uint8_t>(a);
  if (pb <= pc) return static_cast<uint8_t>(b);
  return static_cast<uint8_t>(c);
}

// Undoes the filter of one row in place; row[0] is the filter byte, prior is the unfiltered row
// above (zeros above the first row). An unknown filter type leaves the row as it is.
void Unfilter(uint8_t* row, const uint8_t* prior, size_t length, size_t bpp) {
  uint8_t* x = row + 1;
  const uint8_t* b = prior + 1;
  switch (row[0]) {
  case 1:
    for (size_t i = bpp; i < length; ++i) x[i] = static_cast<uint8_t>(x[i] + x[i - bpp]);
    break;
  case 2:
    for (size_t i = 0; i < length; ++i) x[i] = static_cast<uint8_t>(x[i] + b[i]);
    break;
  case 3:
    for (size_t i = 0; i < length; ++i) {
      const int left = i >= bpp ? x[i - bpp] : 0;
      x[i] = static_cast<uint8_t>(x[i] + ((left + b[i]) >> 1));
    }
    break;
  case 4:
    for (size_t i = 0; i < length; ++i) {
      const int left = i >= bpp ? x[i - bpp] : 0;
      const int upLeft = i >= bpp ? b[i - bpp] : 0;
      x[i] = static_cast<uint8_t>(x[i] + Paeth(left, b[i], upLeft));
    }
    break;
  default:
    break;
  }
}

} // namespace

bool IsPngSignature(const uint8_t* data, size_t size) {
  return size >= 4 && std::memcmp(data, kSignature, 4) == 0;
}

void TVitrelPng::LoadFromMemory(const uint8_t* data, size_t size) {
  // A file too short to hold the signature is cut off; a full one that differs is no PNG.
  if (size < 8) throw EInvalidGraphic(kStreamReadError);
  if (std::memcmp(data, kSignature, 8) != 0) throw EInvalidGraphic("Invalid PNG Image");
  TByteReader in(data + 8, size - 8);
  TInflater inflater;
  z_stream& z = inflater.Z;
  SetSize(TPixelFormat::Indexed8, 0, 0);
  Palette = {};

  bool haveHeader = false, streamEnded = false;
  size_t bpp = 1, rowBytes = 1; // row bytes include the filter byte
  int rowsDone = 0;
  std::vector<uint8_t> row, prior;

  for (;;) {
    const uint32_t length = in.U32();
    const uint32_t type = in.U32();
    if (length > 0x7FFFFFFFu) throw EInvalidGraphic("Invalid PNG Image");
    const uint8_t* body = in.Take(length);

    if (type == ChunkType("IHDR")) {
      if (length > 13) throw EInvalidGraphic("Invalid PNG Image");
      uint8_t header[13] = {};
      std::memcpy(header, body, length);
      const uint32_t width = BigEndian32(header), height = BigEndian32(header + 4);
      const int depth = header[8], colorType = header[9], interlace = header[12];
      if ((colorType != 2 && colorType != 3) || depth != 8 || interlace != 0)
        throw EInvalidGraphic("Unsupported PNG Image");
      if (width > 0x7FFFFFFFu || height > 0x7FFFFFFFu) throw EInvalidGraphic("Invalid PNG Image");
      bpp = colorType == 2 ? 3 : 1;
      // The row buffers are allocated even when there are no rows, so the width is bounded alone too.
      if (static_cast<uint64_t>(width) * height * bpp > kMaxPictureBytes ||
          static_cast<uint64_t>(width) * bpp > kMaxPictureBytes)
        throw EInvalidGraphic("Unsupported PNG Image");
      SetSize(colorType == 2 ? TPixelFormat::Bgr24 : TPixelFormat::Indexed8, static_cast<int>(width),
              static_cast<int>(height));
      rowBytes = width * bpp + 1;
      row.assign(rowBytes, 0);
      prior.assign(rowBytes, 0);
      rowsDone = 0;
      streamEnded = false;
      inflateReset(&z);
      haveHeader = true;
    } else if (type == ChunkType("PLTE")) {
      if (length > 768) throw EInvalidGraphic("Invalid PNG Image");
      for (uint32_t i = 0; i < length / 3; ++i)
        Palette[i] = TPaletteEntry{body[i * 3], body[i * 3 + 1], body[i * 3 + 2], 0};
    } else if (type == ChunkType("IDAT")) {
      if (!haveHeader) throw EInvalidGraphic("Invalid PNG Image");
      z.next_in = const_cast<Bytef*>(body);
      z.avail_in = length;
      size_t filled = 0;
      while (rowsDone < Height()) {
        while (filled < rowBytes) {
          if (z.avail_in == 0) {
            // Input used up exactly at the start of a row: the next IDAT of the outer loop goes on.
            if (filled == 0) goto chunkDone;
            // Mid-row: the row continues in the next chunk, which must be image data too.
            in.Take(4);
            const uint32_t nextLength = in.U32();
            if (in.U32() != ChunkType("IDAT") || nextLength > 0x7FFFFFFFu)
              throw EInvalidGraphic("Invalid PNG Image");
            z.next_in = const_cast<Bytef*>(in.Take(nextLength));
            z.avail_in = nextLength;
            continue;
          }
          if (streamEnded) throw EInvalidGraphic("Invalid PNG Image");
          z.next_out = row.data() + filled;
          z.avail_out = static_cast<uInt>(rowBytes - filled);
          const int result = inflate(&z, Z_NO_FLUSH);
          filled = rowBytes - z.avail_out;
          if (result == Z_STREAM_END) {
            streamEnded = true;
            if (filled < rowBytes) throw EInvalidGraphic("Invalid PNG Image");
          } else if (result != Z_OK && result != Z_BUF_ERROR) {
            throw EInvalidGraphic("Zlib Error");
          }
        }
        Unfilter(row.data(), prior.data(), rowBytes - 1, bpp);
        uint8_t* out = ScanLine(rowsDone);
        if (rowBytes == 1) {
          // A picture without columns: only the filter byte, nothing to copy.
        } else if (bpp == 1) {
          std::memcpy(out, row.data() + 1, rowBytes - 1);
        } else {
          const uint8_t* src = row.data() + 1;
          for (size_t i = 0; i + 3 <= rowBytes - 1; i += 3) {
            out[i] = src[i + 2];
            out[i + 1] = src[i + 1];
            out[i + 2] = src[i];
          }
        }
        row.swap(prior);
        filled = 0;
        ++rowsDone;
      }
    chunkDone:;
    } else if (type == ChunkType("IEND")) {
      if (length != 0) throw EInvalidGraphic("Invalid PNG Image");
      in.Take(4);
      return;
    }
    in.Take(4); // the checksum, read and not checked
  }
}
