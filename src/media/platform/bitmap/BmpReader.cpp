// The platform's BMP reader over SDL's loader; the only place pictures touch SDL.
#include "media/platform/bitmap/BmpReader.h"

#include <SDL.h>

#include <climits>
#include <memory>
#include <string>

namespace {

struct TSurfaceDeleter {
  void operator()(SDL_Surface* surface) const { SDL_FreeSurface(surface); }
};
using TSurfacePtr = std::unique_ptr<SDL_Surface, TSurfaceDeleter>;

[[noreturn]] void Fail(const std::string& reason) { throw EInvalidGraphic("Invalid BMP Image: " + reason); }

// Bits per pixel of the indexed layouts SDL may hand back (0 for anything else).
int IndexedBits(Uint32 format) {
  switch (format) {
  case SDL_PIXELFORMAT_INDEX1LSB:
  case SDL_PIXELFORMAT_INDEX1MSB:
    return 1;
  case SDL_PIXELFORMAT_INDEX4LSB:
  case SDL_PIXELFORMAT_INDEX4MSB:
    return 4;
  case SDL_PIXELFORMAT_INDEX8:
    return 8;
  default:
    return 0;
  }
}

// Palette index of pixel x of a packed row.
uint8_t PackedIndex(const uint8_t* row, int x, int bits, bool msbFirst) {
  if (bits == 8) return row[x];
  const int perByte = 8 / bits;
  const int slot = x % perByte;
  const int shift = msbFirst ? 8 - bits * (slot + 1) : bits * slot;
  return static_cast<uint8_t>((row[x / perByte] >> shift) & ((1 << bits) - 1));
}

int32_t Little32(const uint8_t* p) {
  return static_cast<int32_t>(static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
                              static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24);
}

// SDL allocates the whole surface before reading any pixel, so a few header bytes could ask for
// gigabytes: the declared size is checked first (SDL may hold up to 4 bytes per pixel).
void CheckDeclaredSize(const uint8_t* data, size_t size) {
  // Too short even for the signature (SDL would only say its memory parameter is invalid).
  if (size < 2) Fail("file too short");
  if (size < 18 || data[0] != 'B' || data[1] != 'M') return; // SDL reports these itself
  const uint32_t headerSize = static_cast<uint32_t>(Little32(data + 14));
  int64_t width, height;
  if (size < (headerSize == 12 ? 22u : 26u)) {
    Fail("file too short");
  } else if (headerSize == 12) {
    width = data[18] | data[19] << 8;
    height = data[20] | data[21] << 8;
  } else {
    width = Little32(data + 18);
    height = Little32(data + 22);
  }
  width = width < 0 ? -width : width;
  height = height < 0 ? -height : height;
  if (width * height > static_cast<int64_t>(kMaxPictureBytes / 4)) Fail("image too large");
}

} // namespace

void ReadBmp(const uint8_t* data, size_t size, TVitrelBitmap& bitmap) {
  if (size > static_cast<size_t>(INT_MAX)) Fail("file too large");
  CheckDeclaredSize(data, size);
  SDL_RWops* stream = SDL_RWFromConstMem(data, static_cast<int>(size));
  if (!stream) Fail(SDL_GetError());
  // SDL_LoadBMP_RW closes the stream itself (freesrc = 1), also on failure.
  TSurfacePtr surface(SDL_LoadBMP_RW(stream, 1));
  if (!surface) Fail(SDL_GetError());

  const int width = surface->w, height = surface->h;
  const Uint32 format = surface->format->format;
  const int bits = IndexedBits(format);
  if (bits == 0 || !surface->format->palette) {
    bitmap.SetSize(TPixelFormat::Other, width, height);
    return;
  }
  if (static_cast<size_t>(width) * static_cast<size_t>(height) > kMaxPictureBytes) Fail("image too large");
  bitmap.SetSize(TPixelFormat::Indexed8, width, height);
  bitmap.Palette = {};
  const SDL_Palette* palette = surface->format->palette;
  const int count = palette->ncolors < 256 ? palette->ncolors : 256;
  for (int i = 0; i < count; ++i)
    bitmap.Palette[i] = TPaletteEntry{palette->colors[i].r, palette->colors[i].g, palette->colors[i].b, 0};

  const bool msbFirst = format == SDL_PIXELFORMAT_INDEX1MSB || format == SDL_PIXELFORMAT_INDEX4MSB;
  if (SDL_MUSTLOCK(surface.get()) && SDL_LockSurface(surface.get()) != 0) Fail(SDL_GetError());
  const auto* pixels = static_cast<const uint8_t*>(surface->pixels);
  for (int y = 0; y < height; ++y) {
    const uint8_t* row = pixels + static_cast<ptrdiff_t>(y) * surface->pitch;
    uint8_t* out = bitmap.ScanLine(y);
    for (int x = 0; x < width; ++x) out[x] = PackedIndex(row, x, bits, msbFirst);
  }
  if (SDL_MUSTLOCK(surface.get())) SDL_UnlockSurface(surface.get());
}
