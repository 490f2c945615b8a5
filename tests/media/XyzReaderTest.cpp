// The XYZ reader and loading XYZ files as sheets (signature sniffing, origin, error flag).
#include <gtest/gtest.h>

#include <zlib.h>

#include <string>
#include <vector>

#include "media/VitrelSheet.h"
#include "media/VitrelXyz.h"
#include "support/TempDir.h"

namespace {

using TBytes = std::vector<uint8_t>;

// An XYZ file: signature, little-endian size, then the zlib stream of `plain` (palette and pixels).
TBytes BuildXyz(int width, int height, const TBytes& plain) {
  TBytes out = {'X',
                'Y',
                'Z',
                '1',
                static_cast<uint8_t>(width),
                static_cast<uint8_t>(width >> 8),
                static_cast<uint8_t>(height),
                static_cast<uint8_t>(height >> 8)};
  uLongf size = compressBound(plain.size());
  TBytes packed(size);
  EXPECT_EQ(compress2(packed.data(), &size, plain.data(), plain.size(), 9), Z_OK);
  out.insert(out.end(), packed.begin(), packed.begin() + static_cast<long>(size));
  return out;
}

// Palette entry i = (i, 255 - i, 7); pixels as given.
TBytes Plain(const TBytes& pixels) {
  TBytes plain;
  for (int i = 0; i < 256; ++i)
    plain.insert(plain.end(), {static_cast<uint8_t>(i), static_cast<uint8_t>(255 - i), 7});
  plain.insert(plain.end(), pixels.begin(), pixels.end());
  return plain;
}

std::string ErrorOf(const TBytes& file) {
  try {
    TVitrelXyz xyz;
    xyz.LoadFromMemory(file.data(), file.size());
  } catch (const EZanError& e) {
    return e.what();
  }
  return "";
}

TEST(XyzReaderTest, OneByOneImageIsItsLastByte) {
  const TBytes file = BuildXyz(1, 1, Plain({42}));
  TVitrelXyz xyz;
  xyz.LoadFromMemory(file.data(), file.size());
  EXPECT_EQ(xyz.Format(), TPixelFormat::Indexed8);
  EXPECT_EQ(xyz.Width(), 1);
  EXPECT_EQ(xyz.Height(), 1);
  EXPECT_EQ(xyz.ScanLine(0)[0], 42);
  EXPECT_EQ(xyz.Palette[3], (TPaletteEntry{3, 252, 7, 0}));
}

TEST(XyzReaderTest, RowsAreTopDownWithoutPadding) {
  const TBytes file = BuildXyz(3, 2, Plain({1, 2, 3, 4, 5, 6}));
  TVitrelXyz xyz;
  xyz.LoadFromMemory(file.data(), file.size());
  EXPECT_EQ((TBytes(xyz.ScanLine(0), xyz.ScanLine(0) + 3)), (TBytes{1, 2, 3}));
  EXPECT_EQ((TBytes(xyz.ScanLine(1), xyz.ScanLine(1) + 3)), (TBytes{4, 5, 6}));
}

TEST(XyzReaderTest, ShortStreamLeavesTheMissingPixelsZero) {
  const TBytes file = BuildXyz(2, 2, Plain({1, 2, 3}));
  TVitrelXyz xyz;
  xyz.LoadFromMemory(file.data(), file.size());
  EXPECT_EQ(xyz.ScanLine(1)[0], 3);
  EXPECT_EQ(xyz.ScanLine(1)[1], 0);
}

// The stream is inflated once with the finish flag and only a negative result fails: a stream that
// asks for a preset dictionary stops at once with result 2 and leaves a picture of zeros.
TEST(XyzReaderTest, PresetDictionaryStreamGivesAPictureOfZeros) {
  const TBytes plain = Plain({5, 6, 7, 8, 9, 10});
  z_stream z{};
  ASSERT_EQ(deflateInit(&z, 9), Z_OK);
  const uint8_t dictionary[] = {1, 2, 3, 4, 5, 6, 7, 8};
  ASSERT_EQ(deflateSetDictionary(&z, dictionary, sizeof dictionary), Z_OK);
  TBytes packed(deflateBound(&z, plain.size()));
  z.next_in = const_cast<Bytef*>(plain.data());
  z.avail_in = static_cast<uInt>(plain.size());
  z.next_out = packed.data();
  z.avail_out = static_cast<uInt>(packed.size());
  ASSERT_EQ(deflate(&z, Z_FINISH), Z_STREAM_END);
  packed.resize(z.total_out);
  deflateEnd(&z);
  TBytes file = {'X', 'Y', 'Z', '1', 3, 0, 2, 0};
  file.insert(file.end(), packed.begin(), packed.end());

  TVitrelXyz xyz;
  xyz.LoadFromMemory(file.data(), file.size());
  EXPECT_EQ(xyz.Width(), 3);
  EXPECT_EQ(xyz.Height(), 2);
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 3; ++x) EXPECT_EQ(xyz.ScanLine(y)[x], 0) << x << "," << y;
  for (const TPaletteEntry& entry : xyz.Palette) EXPECT_EQ(entry, TPaletteEntry{});
}

// A picture without pixels decodes to an empty bitmap (the sheet loader then refuses it).
TEST(XyzReaderTest, PicturesWithoutPixelsDecodeEmpty) {
  for (const auto& [width, height] : {std::pair{0, 5}, std::pair{5, 0}, std::pair{0, 0}}) {
    const TBytes file = BuildXyz(width, height, Plain({}));
    TVitrelXyz xyz;
    xyz.LoadFromMemory(file.data(), file.size());
    EXPECT_TRUE(xyz.IsEmpty()) << width << "x" << height;
    EXPECT_EQ(xyz.Palette[3], (TPaletteEntry{3, 252, 7, 0}));
  }
}

TEST(XyzReaderTest, BadFilesRaiseTheirMessages) {
  TBytes badSignature = BuildXyz(1, 1, Plain({1}));
  badSignature[3] = '2';
  TBytes garbage = BuildXyz(1, 1, Plain({1}));
  garbage.resize(8);
  garbage.insert(garbage.end(), {0x78, 0x9C, 0xFF, 0xFF});
  const std::vector<std::pair<std::string, TBytes>> cases = {
      {"Invalid XYZ Image", badSignature},
      {"Stream read error", TBytes{'X', 'Y'}}, // too short for the signature
      {"Stream read error", TBytes{}},
      {"Stream read error", TBytes{'X', 'Y', 'Z', '1', 1, 0}},
      {"Zlib Error", garbage},
      {"Zlib Error", BuildXyz(1, 1, Plain({1, 2}))},          // one byte too many
      {"Zlib Error", TBytes{'X', 'Y', 'Z', '1', 1, 0, 1, 0}}, // no stream at all
      {"Invalid XYZ Image", TBytes{'X', 'Y', 'Z', '1', 0xFF, 0xFF, 0xFF, 0xFF, 0x78, 0x9C}}, // 4 GB claimed
  };
  for (const auto& [message, file] : cases) EXPECT_EQ(ErrorOf(file), message) << message;
  // Every cut-off copy of a good file fails cleanly.
  const TBytes good = BuildXyz(4, 3, Plain(TBytes(12, 9)));
  for (size_t length = 0; length < good.size(); ++length)
    EXPECT_FALSE(ErrorOf(TBytes(good.begin(), good.begin() + static_cast<long>(length))).empty()) << length;
}

TEST(XyzSheetTest, LoadsBySignatureWithOriginAndAutoSize) {
  TTempDir dir;
  const auto path = dir.Write("Picture/logo.png", BuildXyz(3, 2, Plain({1, 2, 3, 4, 5, 6})));
  TVitrelSheet sheet;
  sheet.AutoSize = true;
  sheet.LoadFromFile(path, true);
  EXPECT_EQ(sheet.Width(), 3);
  EXPECT_EQ(sheet.Height(), 2);
  EXPECT_EQ(sheet.ScanLine(1)[2], 6);
  // 5-6-5 of (6, 249, 7).
  EXPECT_EQ(sheet.Colors()[6], (0 << 11) | (62 << 5) | 0);

  TVitrelSheet cell(2, 2);
  cell.LoadFromFile(path, TPoint{1, 1}, true);
  EXPECT_EQ(cell.ScanLine(0)[0], 5);
  EXPECT_EQ(cell.ScanLine(0)[1], 6);
  EXPECT_EQ(cell.ScanLine(1)[0], 0);

  // From memory, as pictures built into the program are loaded.
  const TBytes bytes = BuildXyz(1, 1, Plain({77}));
  TVitrelSheet built;
  built.AutoSize = true;
  built.LoadFromMemory(bytes, TPoint{}, true);
  EXPECT_EQ(built.ScanLine(0)[0], 77);
}

TEST(XyzSheetTest, FailuresRaiseOrLeaveTheSheetCleared) {
  TTempDir dir;
  TVitrelSheet sheet(2, 2);
  sheet.FillRect(sheet.BoundsRect(), 3);
  sheet.LoadFromFile(dir.Path() / "missing.xyz", false);
  EXPECT_TRUE(sheet.IsBlank(sheet.BoundsRect()));
  EXPECT_EQ(sheet.Width(), 2);
  EXPECT_THROW(sheet.LoadFromFile(dir.Path() / "missing.xyz", true), EZanError);

  TBytes broken = BuildXyz(1, 1, Plain({1}));
  broken[3] = '0';
  const auto path = dir.Write("broken.xyz", broken);
  // "XYZ0" is not the XYZ signature, so the BMP reader gets it and refuses it.
  EXPECT_THROW(sheet.LoadFromFile(path, true), EZanError);
  // An empty name loads nothing and raises nothing.
  sheet.FillRect(sheet.BoundsRect(), 3);
  sheet.LoadFromFile("", true);
  EXPECT_TRUE(sheet.IsBlank(sheet.BoundsRect()));

  const auto zeroPath = dir.Write("zero.xyz", BuildXyz(0, 5, Plain({})));
  try {
    sheet.LoadFromFile(zeroPath, true);
    FAIL() << "empty picture accepted";
  } catch (const EZanError& e) {
    EXPECT_EQ(e.what(), "A bitmap is empty (" + zeroPath.string() + ")");
  }
}

} // namespace
