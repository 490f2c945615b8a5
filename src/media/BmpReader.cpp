// The BMP reader: the file and info headers, the palette, plain rows and run-length encoded rows.
#include "media/BmpReader.h"

#include <climits>
#include <cstring>
#include <string>

namespace {

[[noreturn]] void Fail(const std::string& reason) { throw EInvalidGraphic("Invalid BMP Image: " + reason); }

uint32_t Little16(const uint8_t* p) { return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8; }

uint32_t Little32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[2]) << 16 |
         static_cast<uint32_t>(p[3]) << 24;
}

enum : uint32_t { kPlain = 0, kRle8 = 1, kRle4 = 2 };

struct THeader {
  int64_t Width = 0, Height = 0; // Height already made positive
  bool TopDown = false;
  uint32_t Bits = 0, Compression = kPlain, Colours = 0;
  size_t PaletteStart = 0, PaletteEntryBytes = 4, PixelStart = 0;
};

// The file header and either the short 12-byte info header or the 40-byte one (or a later, longer
// one that begins like it).
THeader ReadHeader(const uint8_t* data, size_t size) {
  if (size < 2) Fail("file too short");
  if (data[0] != 'B' || data[1] != 'M') Fail("not a BMP file");
  if (size < 18) Fail("file too short");
  const uint32_t infoSize = Little32(data + 14);
  THeader header;
  if (infoSize == 12) {
    if (size < 26) Fail("file too short");
    header.Width = Little16(data + 18);
    header.Height = Little16(data + 20);
    header.Bits = Little16(data + 24);
    header.PaletteEntryBytes = 3;
  } else if (infoSize >= 40 && infoSize <= 1024) {
    if (size < 14u + infoSize) Fail("file too short");
    header.Width = static_cast<int32_t>(Little32(data + 18));
    header.Height = static_cast<int32_t>(Little32(data + 22));
    header.Bits = Little16(data + 28);
    header.Compression = Little32(data + 30);
    header.Colours = Little32(data + 46);
  } else {
    Fail("unsupported header size");
  }
  // A few header bytes could ask for gigabytes: the declared size is checked before anything else
  // (a true-colour picture takes up to four bytes per pixel).
  const int64_t width = header.Width < 0 ? -header.Width : header.Width;
  const int64_t height = header.Height < 0 ? -header.Height : header.Height;
  if (width * height > static_cast<int64_t>(kMaxPictureBytes / 4)) Fail("image too large");
  if (header.Width <= 0 || height == 0) Fail("invalid size");
  if (height > INT_MAX) Fail("image too large");
  header.TopDown = header.Height < 0;
  header.Height = height;
  header.PaletteStart = 14 + infoSize;
  header.PixelStart = Little32(data + 10);
  return header;
}

bool IsIndexed(uint32_t bits) { return bits == 1 || bits == 2 || bits == 4 || bits == 8; }

void CheckLayout(const THeader& header) {
  const uint32_t bits = header.Bits;
  if (!IsIndexed(bits) && bits != 16 && bits != 24 && bits != 32)
    Fail(std::to_string(bits) + "-bit pictures are not supported");
}

// Indexed files with either run-length encoding are decoded by the encoding they name, whatever
// their pixel size (the 4-bit encoding packs two indices in a byte, the 8-bit one stores whole
// bytes); every other file is read as plain rows whatever else its header claims.
bool IsEncoded(const THeader& header) {
  return IsIndexed(header.Bits) && (header.Compression == kRle8 || header.Compression == kRle4);
}

// Bytes of one stored row: whole bytes of pixels, padded to four.
size_t StoredRowBytes(int64_t width, uint32_t bits) {
  return static_cast<size_t>((width * bits + 31) / 32 * 4);
}

// Palette index of pixel x of a packed row, the leftmost pixel in the highest bits.
uint8_t PackedIndex(const uint8_t* row, int x, uint32_t bits) {
  if (bits == 8) return row[x];
  const int perByte = 8 / static_cast<int>(bits);
  const int shift = 8 - static_cast<int>(bits) * (x % perByte + 1);
  return static_cast<uint8_t>((row[x / perByte] >> shift) & ((1 << bits) - 1));
}

void ReadPlainRows(const uint8_t* data, const THeader& header, TVitrelBitmap& bitmap) {
  const size_t stored = StoredRowBytes(header.Width, header.Bits);
  const int height = bitmap.Height(), width = bitmap.Width();
  for (int row = 0; row < height; ++row) {
    const uint8_t* in = data + header.PixelStart + stored * static_cast<size_t>(row);
    uint8_t* out = bitmap.ScanLine(header.TopDown ? row : height - 1 - row);
    for (int x = 0; x < width; ++x) {
      out[x] = PackedIndex(in, x, header.Bits);
      if (out[x] >= header.Colours) Fail("a pixel's colour lies outside the palette");
    }
  }
}

// Run-length encoded rows, stored bottom-up: (count, value) runs, and after a zero count an end of
// row (0), the end of the picture (1), a move (2, dx, dy) or a literal run of n pixels padded to
// whole 16-bit words. Pixels beyond the picture's edge are dropped; data that ends before the end
// of the picture is damaged.
void ReadRleRows(const uint8_t* data, size_t size, const THeader& header, TVitrelBitmap& bitmap) {
  const bool four = header.Compression == kRle4;
  const int64_t width = bitmap.Width(), height = bitmap.Height();
  int64_t x = 0, y = 0; // y counts rows from the bottom
  auto put = [&](uint8_t index) {
    if (x < width && y < height) bitmap.ScanLine(static_cast<int>(height - 1 - y))[x] = index;
    ++x;
  };
  size_t at = header.PixelStart;
  for (;;) {
    if (at + 2 > size) Fail("file too short");
    const uint8_t count = data[at], value = data[at + 1];
    at += 2;
    if (count > 0) {
      for (int i = 0; i < count; ++i)
        put(four ? static_cast<uint8_t>(i % 2 == 0 ? value >> 4 : value & 0x0F) : value);
    } else if (value == 0) {
      x = 0;
      ++y;
    } else if (value == 1) {
      break;
    } else if (value == 2) {
      if (at + 2 > size) Fail("file too short");
      x += data[at];
      y += data[at + 1];
      at += 2;
    } else {
      const size_t bytes = four ? (value + 1u) / 2 : value;
      if (at + bytes > size) Fail("file too short");
      for (int i = 0; i < value; ++i)
        put(four ? static_cast<uint8_t>(i % 2 == 0 ? data[at + i / 2] >> 4 : data[at + i / 2] & 0x0F)
                 : data[at + i]);
      at += (bytes + 1) / 2 * 2;
    }
  }
}

} // namespace

void ReadBmp(const uint8_t* data, size_t size, TVitrelBitmap& bitmap) {
  if (size > static_cast<size_t>(INT_MAX)) Fail("file too large");
  THeader header = ReadHeader(data, size);
  CheckLayout(header);
  const int width = static_cast<int>(header.Width), height = static_cast<int>(header.Height);
  const bool indexed = IsIndexed(header.Bits);
  if (indexed) {
    const uint32_t most = 1u << header.Bits;
    if (header.Colours == 0) header.Colours = most;
    // A larger count than the pixels can address is cut to what they can.
    if (header.Colours > most) header.Colours = most;
    if (header.PaletteStart + header.PaletteEntryBytes * header.Colours > size) Fail("file too short");
  }
  // An offset of zero means the pixels follow the palette.
  if (header.PixelStart == 0)
    header.PixelStart = header.PaletteStart + header.PaletteEntryBytes * header.Colours;
  if (header.PixelStart > size) Fail("file too short");
  const bool encoded = IsEncoded(header);
  // Plain rows must all be there, whatever their pixels become.
  if (!encoded &&
      StoredRowBytes(header.Width, header.Bits) * static_cast<size_t>(height) > size - header.PixelStart)
    Fail("file too short");

  if (!indexed) {
    bitmap.SetSize(TPixelFormat::Other, width, height);
    return;
  }
  bitmap.SetSize(TPixelFormat::Indexed8, width, height);
  bitmap.Palette = {};
  for (uint32_t i = 0; i < header.Colours; ++i) {
    const uint8_t* entry = data + header.PaletteStart + header.PaletteEntryBytes * i;
    bitmap.Palette[i] = TPaletteEntry{entry[2], entry[1], entry[0], 0};
  }
  if (encoded)
    ReadRleRows(data, size, header, bitmap);
  else
    ReadPlainRows(data, header, bitmap);
}
