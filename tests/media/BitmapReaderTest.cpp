// The BMP reader and BMP files as sheets: 1-, 4- and 8-bit, plain and run-length encoded;
// true colour refused; damaged files raise errors.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "media/BmpReader.h"
#include "media/VitrelSheet.h"

namespace {

using TBytes = std::vector<uint8_t>;

void Put16(TBytes& out, uint32_t v) {
  out.push_back(static_cast<uint8_t>(v));
  out.push_back(static_cast<uint8_t>(v >> 8));
}
void Put32(TBytes& out, uint32_t v) {
  Put16(out, v & 0xFFFF);
  Put16(out, v >> 16);
}

// A BMP file: file header, 40-byte info header, `colours` palette entries (blue, green, red, 0 with
// entry i = (red i, green 2i, blue 3i)), then the pixel data as given (bottom row first).
TBytes BuildBmp(int width, int height, int bits, int compression, int colours, const TBytes& data) {
  const uint32_t offset = 14 + 40 + 4 * colours;
  TBytes out = {'B', 'M'};
  Put32(out, offset + static_cast<uint32_t>(data.size()));
  Put32(out, 0);
  Put32(out, offset);
  Put32(out, 40);
  Put32(out, static_cast<uint32_t>(width));
  Put32(out, static_cast<uint32_t>(height));
  Put16(out, 1);
  Put16(out, static_cast<uint32_t>(bits));
  Put32(out, static_cast<uint32_t>(compression));
  Put32(out, static_cast<uint32_t>(data.size()));
  Put32(out, 2835);
  Put32(out, 2835);
  Put32(out, static_cast<uint32_t>(colours));
  Put32(out, 0);
  for (int i = 0; i < colours; ++i)
    out.insert(out.end(),
               {static_cast<uint8_t>(3 * i), static_cast<uint8_t>(2 * i), static_cast<uint8_t>(i), 0});
  out.insert(out.end(), data.begin(), data.end());
  return out;
}

std::vector<std::vector<int>> RowsOf(const TVitrelBitmap& bitmap) {
  std::vector<std::vector<int>> rows(static_cast<size_t>(bitmap.Height()));
  for (int y = 0; y < bitmap.Height(); ++y)
    rows[y].assign(bitmap.ScanLine(y), bitmap.ScanLine(y) + bitmap.Width());
  return rows;
}

TEST(BitmapReaderTest, IndexedFilesBecomeEightBitPictures) {
  struct TCase {
    const char* Name;
    TBytes File;
    std::vector<std::vector<int>> Rows; // top row first
  };
  const TCase cases[] = {
      // Rows are padded to four bytes and stored bottom-up.
      {"Bits8", BuildBmp(3, 2, 8, 0, 256, {4, 5, 6, 0, 1, 2, 3, 0}), {{1, 2, 3}, {4, 5, 6}}},
      {"Bits4", BuildBmp(3, 2, 4, 0, 16, {0xAB, 0xC0, 0, 0, 0x12, 0x30, 0, 0}), {{1, 2, 3}, {10, 11, 12}}},
      {"Bits1", BuildBmp(10, 1, 1, 0, 2, {0xA5, 0xC0, 0, 0}), {{1, 0, 1, 0, 0, 1, 0, 1, 1, 1}}},
      // Run-length: (3 x index 7), end of line; absolute run of 3 (1 2 3) padded to a word; end of bitmap.
      {"Rle8", BuildBmp(3, 2, 8, 1, 256, {3, 7, 0, 0, 0, 3, 1, 2, 3, 0, 0, 1}), {{1, 2, 3}, {7, 7, 7}}},
      // A top-down file (negative height).
      {"TopDown", BuildBmp(2, -2, 8, 0, 256, {1, 2, 0, 0, 3, 4, 0, 0}), {{1, 2}, {3, 4}}},
      {"Bits2", BuildBmp(5, 1, 2, 0, 4, {0x1B, 0x40, 0, 0}), {{0, 1, 2, 3, 1}}},
      // 4-bit runs alternate the two nibbles; an absolute run of 3 takes two bytes, no padding.
      {"Rle4", BuildBmp(3, 2, 4, 2, 16, {3, 0x45, 0, 0, 0, 3, 0x12, 0x30, 0, 1}), {{1, 2, 3}, {4, 5, 4}}},
      // A move (2, dx, dy) skips pixels and rows, which stay index 0.
      {"Rle8Move", BuildBmp(3, 2, 8, 1, 256, {0, 2, 1, 1, 2, 9, 0, 1}), {{0, 9, 9}, {0, 0, 0}}},
      // A run longer than the row and an absolute run past the edge lose what lies beyond it.
      {"Rle8PastTheEdge", BuildBmp(2, 2, 8, 1, 256, {5, 7, 0, 0, 0, 3, 1, 2, 3, 0, 0, 1}), {{1, 2}, {7, 7}}},
      // The encoding the header names decides, whatever the pixel size; an unknown one reads as plain.
      {"FourBitEncodingOfEightBitPixels", BuildBmp(3, 1, 8, 2, 256, {3, 0x12, 0, 1}), {{1, 2, 1}}},
      {"EightBitEncodingOfOneBitPixels", BuildBmp(3, 1, 1, 1, 2, {3, 1, 0, 1}), {{1, 1, 1}}},
      {"UnknownCompression", BuildBmp(2, 1, 8, 4, 256, {1, 2, 0, 0}), {{1, 2}}},
      // A palette count above what the pixels can address is cut to 256.
      {"TooManyColours", BuildBmp(2, 1, 8, 0, 300, {1, 2, 0, 0}), {{1, 2}}},
  };
  for (const TCase& c : cases) {
    TVitrelBitmap bitmap;
    ReadBmp(c.File.data(), c.File.size(), bitmap);
    ASSERT_EQ(bitmap.Format(), TPixelFormat::Indexed8) << c.Name;
    EXPECT_EQ(RowsOf(bitmap), c.Rows) << c.Name;
    EXPECT_EQ(bitmap.Palette[1], (TPaletteEntry{1, 2, 3, 0})) << c.Name;
  }
}

TEST(BitmapReaderTest, ShortPaletteIsPaddedWithBlack) {
  const TBytes file = BuildBmp(1, 1, 4, 0, 3, {0x20, 0, 0, 0});
  TVitrelBitmap bitmap;
  ReadBmp(file.data(), file.size(), bitmap);
  EXPECT_EQ(bitmap.Palette[2], (TPaletteEntry{2, 4, 6, 0}));
  for (int i = 3; i < 256; ++i) ASSERT_EQ(bitmap.Palette[i], TPaletteEntry{}) << i;
}

// The short 12-byte header of older files: 16-bit sizes and three-byte palette entries.
TEST(BitmapReaderTest, ShortHeaderFilesUseThreeBytePaletteEntries) {
  TBytes file = {'B', 'M'};
  Put32(file, 14 + 12 + 3 * 2 + 4);
  Put32(file, 0);
  Put32(file, 14 + 12 + 3 * 2);
  Put32(file, 12);
  Put16(file, 3);
  Put16(file, 1);
  Put16(file, 1);
  Put16(file, 1);
  file.insert(file.end(), {0, 0, 0, 30, 20, 10, 0xA0, 0, 0, 0});
  TVitrelBitmap bitmap;
  ReadBmp(file.data(), file.size(), bitmap);
  ASSERT_EQ(bitmap.Format(), TPixelFormat::Indexed8);
  EXPECT_EQ(RowsOf(bitmap), (std::vector<std::vector<int>>{{1, 0, 1}}));
  EXPECT_EQ(bitmap.Palette[1], (TPaletteEntry{10, 20, 30, 0}));
  EXPECT_EQ(bitmap.Palette[2], TPaletteEntry{});
}

TEST(BitmapSheetTest, EightAndFourBitFilesLoadAsSheetsTrueColourIsRefused) {
  TVitrelSheet sheet;
  sheet.AutoSize = true;
  sheet.LoadFromMemory(BuildBmp(3, 2, 4, 0, 16, {0xAB, 0xC0, 0, 0, 0x12, 0x30, 0, 0}), TPoint{}, true);
  EXPECT_EQ(sheet.Width(), 3);
  EXPECT_EQ(sheet.ScanLine(1)[2], 12);
  EXPECT_EQ(sheet.Colors()[1], (0 << 11) | (0 << 5) | 0); // (1, 2, 3) is below one 5-6-5 step
  EXPECT_EQ(sheet.Palette[15], (TPaletteEntry{15, 30, 45, 0}));

  sheet.LoadFromMemory(BuildBmp(3, 2, 8, 1, 256, {3, 7, 0, 0, 0, 3, 1, 2, 3, 0, 0, 1}), TPoint{}, true);
  EXPECT_EQ(sheet.ScanLine(1)[0], 7);

  const TBytes trueColour = BuildBmp(1, 1, 24, 0, 0, {1, 2, 3, 0});
  try {
    sheet.LoadFromMemory(trueColour, TPoint{}, true);
    FAIL() << "a 24-bit file became a sheet";
  } catch (const EZanError& e) {
    EXPECT_STREQ(e.what(), "An image format is illegal");
  }
}

TEST(BitmapReaderTest, DamagedFilesRaiseErrors) {
  const TBytes good = BuildBmp(3, 2, 8, 0, 256, {4, 5, 6, 0, 1, 2, 3, 0});
  std::vector<TBytes> cases;
  for (size_t length : {0, 1, 2, 13, 14, 30, 53, 54, 300})
    cases.emplace_back(good.begin(), good.begin() + static_cast<long>(length));
  cases.push_back(TBytes{'N', 'O', 'T', 'A', 'B', 'M', 'P'});
  TBytes badBits = good;
  badBits[28] = 7;
  cases.push_back(badBits);
  TBytes huge = BuildBmp(0x7FFFFFF, 0x7FFFFFF, 8, 0, 256, {});
  cases.push_back(huge);
  // No pixels at all, a negative width, a short palette a pixel reaches past, run-length data
  // without its end mark, a true-colour file without its rows, an unknown header size.
  cases.push_back(BuildBmp(0, 2, 8, 0, 256, {}));
  cases.push_back(BuildBmp(3, 0, 8, 0, 256, {}));
  cases.push_back(BuildBmp(-3, 2, 8, 0, 256, {4, 5, 6, 0, 1, 2, 3, 0}));
  cases.push_back(BuildBmp(2, 1, 8, 0, 4, {1, 9, 0, 0}));
  cases.push_back(BuildBmp(3, 1, 8, 1, 256, {3, 7, 0, 0}));
  cases.push_back(BuildBmp(2, 2, 24, 0, 0, {1, 2, 3, 4, 5, 6, 0, 0}));
  TBytes oddHeader = good;
  oddHeader[14] = 20;
  cases.push_back(oddHeader);
  for (size_t i = 0; i < cases.size(); ++i) {
    TVitrelBitmap bitmap;
    try {
      ReadBmp(cases[i].data(), cases[i].size(), bitmap);
      ADD_FAILURE() << "case " << i << " was accepted";
    } catch (const EZanError& e) {
      EXPECT_EQ(std::string(e.what()).rfind("Invalid BMP Image", 0), 0u) << e.what();
    }
  }
}

} // namespace
