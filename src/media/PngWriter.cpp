// Writes a board as an 8-bit RGB PNG file through libpng.
#include "media/PngWriter.h"

#include <png.h>

#include <csetjmp>
#include <cstdio>
#include <system_error>
#include <vector>

#include "base/Errors.h"
#include "media/VitrelSheet.h"

namespace {

// The board's pixels widened to 8-bit RGB, and the row pointers into them.
void BoardRows(const TVitrelBoard& board, std::vector<png_byte>& pixels, std::vector<png_bytep>& rows) {
  const int width = board.Width(), height = board.Height();
  // The cast comes first so that the product is computed in size_t rather than int. The row
  // pointers refer into this buffer, so it must keep its size while they are in use.
  pixels.assign(static_cast<size_t>(width) * height * 3, 0);
  rows.assign(static_cast<size_t>(height), nullptr);
  for (int y = 0; y < height; ++y) {
    const uint16_t* in = board.ScanLine(y);
    png_bytep out = pixels.data() + static_cast<size_t>(y) * width * 3;
    rows[y] = out;
    for (int x = 0; x < width; ++x) {
      const unsigned p = in[x], r = p >> 11, g = (p >> 5) & 63, b = p & 31;
      // The top bits are repeated in the low ones so that the full range is reached: red 31
      // becomes 248 | 7 = 255 and red 16 becomes 128 | 4 = 132, where a plain shift would end at
      // 248.
      out[x * 3] = static_cast<png_byte>(r << 3 | r >> 2);
      out[x * 3 + 1] = static_cast<png_byte>(g << 2 | g >> 4);
      out[x * 3 + 2] = static_cast<png_byte>(b << 3 | b >> 2);
    }
  }
}

void AppendBytes(png_structp png, png_bytep data, png_size_t length) {
  // The pointer is the vector that EncodeRows registered with png_set_write_fn.
  auto* out = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(png));
  out->insert(out->end(), data, data + length);
}

// Given in place of a null pointer, for which libpng would use its default flush and treat the
// vector as a FILE.
void FlushNothing(png_structp) {}

// libpng reports failures by longjmp; this function holds nothing that needs a destructor, so the
// jump back into it is safe. The bytes go to `write` with `io`; without a `write` function, libpng
// writes to `io` as a FILE*. Returns false on any failure.
bool WriteRows(void* io, png_rw_ptr write, png_flush_ptr flush, int width, int height, png_bytep* rows) {
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  if (!png) return false;
  png_infop info = png_create_info_struct(png);
  if (!info) {
    png_destroy_write_struct(&png, nullptr);
    return false;
  }
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return false;
  }
  png_set_write_fn(png, io, write, flush);
  png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8,
               PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  png_write_image(png, rows);
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return true;
}

} // namespace

std::vector<uint8_t> EncodePng(const TVitrelBoard& board) {
  if (board.Width() <= 0 || board.Height() <= 0) throw EZanError("Cannot encode PNG: the picture is empty");
  std::vector<png_byte> pixels;
  std::vector<png_bytep> rows;
  BoardRows(board, pixels, rows);
  std::vector<uint8_t> out;
  if (!WriteRows(&out, AppendBytes, FlushNothing, board.Width(), board.Height(), rows.data()))
    throw EZanError("Cannot encode PNG");
  return out;
}

void WritePng(const TVitrelBoard& board, const std::filesystem::path& path) {
  const std::string failure = "Cannot write PNG file: " + path.string();
  const int width = board.Width(), height = board.Height();
  if (width <= 0 || height <= 0) throw EZanError(failure + " (the picture is empty)");
  std::vector<png_byte> pixels;
  std::vector<png_bytep> rows;
  BoardRows(board, pixels, rows);
  FILE* file = std::fopen(path.c_str(), "wb");
  if (!file) throw EZanError(failure);
  const bool written = WriteRows(file, nullptr, nullptr, width, height, rows.data());
  const bool closed = std::fclose(file) == 0;
  if (!written || !closed) {
    std::error_code ignored;
    std::filesystem::remove(path, ignored);
    throw EZanError(failure);
  }
}
