// The PNG reader on files built here: palette and truecolour images, filters, image data split over
// chunks, every refused kind and every damaged or cut-off file.
#include <gtest/gtest.h>

#include <zlib.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "media/VitrelPng.h"
#include "media/VitrelSheet.h"
#include "support/TempDir.h"

namespace {

using TBytes = std::vector<uint8_t>;

void Put32(TBytes& out, uint32_t v) {
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<uint8_t>(v >> shift));
}

void Chunk(TBytes& out, const char* type, const TBytes& data) {
  Put32(out, static_cast<uint32_t>(data.size()));
  const size_t start = out.size();
  out.insert(out.end(), type, type + 4);
  out.insert(out.end(), data.begin(), data.end());
  Put32(out, static_cast<uint32_t>(crc32(0, out.data() + start, static_cast<uInt>(out.size() - start))));
}

// Level 0 stores the bytes as they are, so a cut at a known offset falls inside a known row.
TBytes Compress(const TBytes& plain, int level = 9) {
  uLongf size = compressBound(plain.size());
  TBytes out(size);
  EXPECT_EQ(compress2(out.data(), &size, plain.data(), plain.size(), level), Z_OK);
  out.resize(size);
  return out;
}

TBytes Header(uint32_t width, uint32_t height, int depth, int colorType, int interlace) {
  TBytes h;
  Put32(h, width);
  Put32(h, height);
  h.insert(h.end(), {static_cast<uint8_t>(depth), static_cast<uint8_t>(colorType), 0, 0,
                     static_cast<uint8_t>(interlace)});
  return h;
}

// A PNG file of the given filtered rows (each starting with its filter byte); the zlib data is cut
// into IDAT chunks at the given sizes (the rest in a last chunk).
struct TPngPlan {
  uint32_t Width = 0, Height = 0;
  int Depth = 8, ColorType = 3, Interlace = 0;
  TBytes Palette;
  TBytes Rows;
  std::vector<size_t> Splits;
};

const uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};

TBytes BuildPng(const TPngPlan& plan) {
  TBytes out(kSignature, kSignature + 8);
  Chunk(out, "IHDR", Header(plan.Width, plan.Height, plan.Depth, plan.ColorType, plan.Interlace));
  Chunk(out, "tEXt", TBytes{'a', 0, 'b'});
  if (!plan.Palette.empty()) Chunk(out, "PLTE", plan.Palette);
  const TBytes data = Compress(plan.Rows);
  size_t pos = 0;
  for (size_t split : plan.Splits) {
    const size_t end = std::min(data.size(), pos + split);
    Chunk(out, "IDAT", TBytes(data.begin() + pos, data.begin() + end));
    pos = end;
  }
  Chunk(out, "IDAT", TBytes(data.begin() + pos, data.end()));
  Chunk(out, "IEND", {});
  return out;
}

std::string ErrorOf(const TBytes& file) {
  try {
    TVitrelPng png;
    png.LoadFromMemory(file.data(), file.size());
  } catch (const EZanError& e) {
    return e.what();
  }
  return "";
}

// A 5 by 4 palette picture with one row per filter type after the first.
TPngPlan FilteredPalettePicture() {
  TPngPlan plan;
  plan.Width = 5;
  plan.Height = 4;
  for (int i = 0; i < 16; ++i) plan.Palette.insert(plan.Palette.end(), {static_cast<uint8_t>(i * 16), 1, 2});
  plan.Rows = {0, 1, 2, 3, 4, 5, //
               1, 1, 1, 1, 1, 1, // sub: 1 2 3 4 5
               2, 1, 1, 1, 1, 1, // up: 2 3 4 5 6
               3, 1, 1, 1, 1, 1};
  return plan;
}

TEST(PngReaderTest, DecodesPaletteImageWithFiltersAndShortPalette) {
  TVitrelPng png;
  const TBytes file = BuildPng(FilteredPalettePicture());
  png.LoadFromMemory(file.data(), file.size());
  ASSERT_EQ(png.Format(), TPixelFormat::Indexed8);
  ASSERT_EQ(png.Width(), 5);
  ASSERT_EQ(png.Height(), 4);
  const std::vector<std::vector<int>> expected = {
      {1, 2, 3, 4, 5},
      {1, 2, 3, 4, 5},
      {2, 3, 4, 5, 6},
      // average: x + (left + up) div 2 with left 0 at the start: 1 + 1 = 2, 1 + (2 + 3) / 2 = 3, ...
      {2, 3, 4, 5, 6},
  };
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 5; ++x) EXPECT_EQ(png.ScanLine(y)[x], expected[y][x]) << x << "," << y;
  EXPECT_EQ(png.Palette[15], (TPaletteEntry{240, 1, 2, 0}));
  for (int i = 16; i < 256; ++i) ASSERT_EQ(png.Palette[i], TPaletteEntry{}) << i;
}

TEST(PngReaderTest, PaethAndSubOnTruecolourSwapRedAndBlue) {
  TPngPlan plan;
  plan.Width = 2;
  plan.Height = 2;
  plan.ColorType = 2;
  // Row 0 sub: (10,20,30) then +(1,2,3) = (11,22,33). Row 1 Paeth: with left 0, up-left 0 the
  // predictor is up; then each byte predicted from the closest of left, up, up-left.
  plan.Rows = {1, 10, 20, 30, 1, 2, 3, 4, 5, 5, 5, 0, 0, 0};
  TVitrelPng png;
  const TBytes file = BuildPng(plan);
  png.LoadFromMemory(file.data(), file.size());
  ASSERT_EQ(png.Format(), TPixelFormat::Bgr24);
  const uint8_t* r0 = png.ScanLine(0);
  EXPECT_EQ((std::vector<int>(r0, r0 + 6)), (std::vector<int>{30, 20, 10, 33, 22, 11}));
  // Row 1 pixel 0: up + 5 = (15, 25, 35). Pixel 1: a = left (15,25,35), b = up (11,22,33), c = up-left
  // (10,20,30); p = a + b - c = (16, 27, 38): closest is a, so the bytes equal the left pixel.
  const uint8_t* r1 = png.ScanLine(1);
  EXPECT_EQ((std::vector<int>(r1, r1 + 6)), (std::vector<int>{35, 25, 15, 35, 25, 15}));
}

TEST(PngReaderTest, ImageDataSplitAnywhereDecodesTheSame) {
  std::mt19937 random(3);
  TPngPlan plan;
  plan.Width = 37;
  plan.Height = 23;
  for (uint32_t y = 0; y < plan.Height; ++y) {
    plan.Rows.push_back(static_cast<uint8_t>(y % 5));
    for (uint32_t x = 0; x < plan.Width; ++x) plan.Rows.push_back(static_cast<uint8_t>(random() % 7));
  }
  TVitrelPng whole;
  const TBytes one = BuildPng(plan);
  whole.LoadFromMemory(one.data(), one.size());
  const std::vector<std::vector<size_t>> splits = {{1}, {0, 0, 3}, {5, 1, 1, 1, 2}, {17, 9}, {2, 0, 40}};
  for (const auto& split : splits) {
    plan.Splits = split;
    TVitrelPng parts;
    const TBytes file = BuildPng(plan);
    parts.LoadFromMemory(file.data(), file.size());
    for (int y = 0; y < whole.Height(); ++y)
      ASSERT_EQ(0, std::memcmp(whole.ScanLine(y), parts.ScanLine(y), whole.RowBytes())) << "row " << y;
  }
  // One byte per IDAT chunk.
  plan.Splits.assign(1000, 1);
  TVitrelPng bytes;
  const TBytes file = BuildPng(plan);
  bytes.LoadFromMemory(file.data(), file.size());
  for (int y = 0; y < whole.Height(); ++y)
    ASSERT_EQ(0, std::memcmp(whole.ScanLine(y), bytes.ScanLine(y), whole.RowBytes()));
}

TEST(PngReaderTest, RefusesUnsupportedKinds) {
  struct TCase {
    int Depth, ColorType, Interlace;
  };
  const TCase cases[] = {{8, 0, 0},  {8, 4, 0}, {8, 6, 0}, {4, 3, 0},
                         {16, 2, 0}, {1, 3, 0}, {8, 3, 1}, {8, 1, 0}};
  for (const TCase& c : cases) {
    TPngPlan plan = FilteredPalettePicture();
    plan.Depth = c.Depth;
    plan.ColorType = c.ColorType;
    plan.Interlace = c.Interlace;
    EXPECT_EQ(ErrorOf(BuildPng(plan)), "Unsupported PNG Image")
        << c.Depth << " " << c.ColorType << " " << c.Interlace;
  }
}

TEST(PngReaderTest, DamagedFilesRaiseTheirMessages) {
  const TBytes good = BuildPng(FilteredPalettePicture());
  ASSERT_EQ(ErrorOf(good), "");
  std::vector<std::pair<std::string, TBytes>> cases;
  {
    TBytes f = good;
    f[1] = 'Q';
    cases.push_back({"Invalid PNG Image", f});
  }
  {
    TBytes f = good;
    f[7] = 0; // only the first four bytes are sniffed; the reader checks all eight
    cases.push_back({"Invalid PNG Image", f});
  }
  {
    TBytes f(kSignature, kSignature + 8);
    TBytes big = Header(1, 1, 8, 3, 0);
    big.push_back(0);
    Chunk(f, "IHDR", big);
    cases.push_back({"Invalid PNG Image", f});
  }
  {
    TBytes f(kSignature, kSignature + 8);
    Chunk(f, "IHDR", Header(1, 1, 8, 3, 0));
    Chunk(f, "PLTE", TBytes(771, 1));
    cases.push_back({"Invalid PNG Image", f});
  }
  {
    TBytes f(kSignature, kSignature + 8);
    Chunk(f, "IHDR", Header(1, 1, 8, 3, 0));
    Chunk(f, "IDAT", Compress({0, 1}));
    Chunk(f, "IEND", {1});
    cases.push_back({"Invalid PNG Image", f});
  }
  {
    // The row runs out inside the first IDAT and the next chunk is not image data.
    TPngPlan plan = FilteredPalettePicture();
    TBytes data = Compress(plan.Rows, 0);
    TBytes f(kSignature, kSignature + 8);
    Chunk(f, "IHDR", Header(5, 4, 8, 3, 0));
    Chunk(f, "IDAT", TBytes(data.begin(), data.begin() + 10)); // zlib and block headers, 3 row bytes
    Chunk(f, "tEXt", TBytes{'x'});
    Chunk(f, "IDAT", TBytes(data.begin() + 10, data.end()));
    Chunk(f, "IEND", {});
    cases.push_back({"Invalid PNG Image", f});
  }
  {
    // Image data before the header.
    TBytes f(kSignature, kSignature + 8);
    Chunk(f, "IDAT", Compress({0, 1}));
    cases.push_back({"Invalid PNG Image", f});
  }
  {
    // The zlib stream ends before the last row is complete.
    TBytes f(kSignature, kSignature + 8);
    Chunk(f, "IHDR", Header(5, 4, 8, 3, 0));
    Chunk(f, "IDAT", Compress({0, 1, 2, 3, 4, 5, 0, 1}));
    Chunk(f, "IEND", {});
    cases.push_back({"Invalid PNG Image", f});
  }
  {
    TBytes f(kSignature, kSignature + 8);
    Chunk(f, "IHDR", Header(5, 4, 8, 3, 0));
    Chunk(f, "IDAT", TBytes{0x78, 0x9C, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF});
    Chunk(f, "IEND", {});
    cases.push_back({"Zlib Error", f});
  }
  {
    TBytes f(kSignature, kSignature + 8);
    Chunk(f, "IHDR", Header(0x80000000u, 1, 8, 3, 0));
    cases.push_back({"Invalid PNG Image", f});
  }
  {
    TBytes f(kSignature, kSignature + 8);
    Chunk(f, "IHDR", Header(100000, 100000, 8, 2, 0));
    cases.push_back({"Unsupported PNG Image", f});
  }
  {
    TBytes f(kSignature, kSignature + 8);
    Put32(f, 0xFFFFFFF0u); // a chunk length beyond any file
    f.insert(f.end(), {'t', 'E', 'X', 't'});
    cases.push_back({"Invalid PNG Image", f});
  }
  for (size_t i = 0; i < cases.size(); ++i)
    EXPECT_EQ(ErrorOf(cases[i].second), cases[i].first) << "case " << i;
}

TEST(PngReaderTest, ChecksumsAreNotChecked) {
  TBytes file = BuildPng(FilteredPalettePicture());
  file[8 + 4 + 4 + 13] ^= 0xFF; // the IHDR checksum
  EXPECT_EQ(ErrorOf(file), "");
}

TEST(PngReaderTest, EveryCutOffFileRaisesAnError) {
  const TBytes good = BuildPng(FilteredPalettePicture());
  for (size_t length = 0; length < good.size(); ++length) {
    const TBytes cut(good.begin(), good.begin() + length);
    const std::string error = ErrorOf(cut);
    EXPECT_FALSE(error.empty()) << "length " << length;
    if (length >= 8) {
      EXPECT_TRUE(error == "Stream read error" || error == "Invalid PNG Image") << error;
    } else {
      // Too short for the signature: the file is cut off.
      EXPECT_EQ(error, "Stream read error") << "length " << length;
    }
  }
}

TEST(PngReaderTest, MissingImageDataLeavesZerosAtARowBoundary) {
  // IEND right after the header: the rows not produced stay index 0.
  TBytes f(kSignature, kSignature + 8);
  Chunk(f, "IHDR", Header(3, 2, 8, 3, 0));
  Chunk(f, "PLTE", TBytes{1, 2, 3});
  Chunk(f, "IEND", {});
  TVitrelPng png;
  png.LoadFromMemory(f.data(), f.size());
  EXPECT_EQ(png.Width(), 3);
  EXPECT_EQ(png.ScanLine(1)[2], 0);
  EXPECT_EQ(png.Palette[0], (TPaletteEntry{1, 2, 3, 0}));
}

TEST(PngSheetTest, PaletteImageLoadsAsSheetAndTruecolourIsRefused) {
  TTempDir dir;
  TVitrelSheet sheet;
  sheet.AutoSize = true;
  // The extension is not trusted: the signature decides.
  sheet.LoadFromFile(dir.Write("picture.bmp", BuildPng(FilteredPalettePicture())), true);
  EXPECT_EQ(sheet.Width(), 5);
  EXPECT_EQ(sheet.ScanLine(3)[4], 6);
  EXPECT_EQ(sheet.Palette[2], (TPaletteEntry{32, 1, 2, 0}));
  EXPECT_EQ(sheet.Colors()[2], (32 >> 3) << 11);

  TPngPlan colour;
  colour.Width = 1;
  colour.Height = 1;
  colour.ColorType = 2;
  colour.Rows = {0, 1, 2, 3};
  const auto path = dir.Write("colour.png", BuildPng(colour));
  try {
    sheet.LoadFromFile(path, true);
    FAIL() << "truecolour accepted";
  } catch (const EZanError& e) {
    EXPECT_EQ(e.what(), "An image format is illegal (" + path.string() + ")");
  }
  // Without raising errors the sheet is left cleared (its size stays).
  sheet.LoadFromFile(dir.Write("picture2.png", BuildPng(FilteredPalettePicture())), true);
  sheet.LoadFromFile(path, false);
  EXPECT_TRUE(sheet.IsBlank(sheet.BoundsRect()));
  EXPECT_EQ(sheet.Palette[2], TPaletteEntry{});

  TPngPlan empty = FilteredPalettePicture();
  empty.Width = 0;
  empty.Rows = {0, 0, 0, 0};
  const auto emptyPath = dir.Write("empty.png", BuildPng(empty));
  try {
    sheet.LoadFromFile(emptyPath, true);
    FAIL() << "empty picture accepted";
  } catch (const EZanError& e) {
    EXPECT_EQ(e.what(), "A bitmap is empty (" + emptyPath.string() + ")");
  }
}

} // namespace
