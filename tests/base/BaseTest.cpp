// Shared helpers: rounding, clamping, code-page-932 text and letter-case-blind file lookup.
#include "base/Cp932.h"
#include "base/Errors.h"
#include "base/FileSystem.h"
#include "base/Random.h"
#include "base/ZanMath.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <functional>
#include <sys/stat.h>

TEST(ZanMath, RoundsHalvesToEven) {
  struct Case {
    double value;
    int64_t rounded;
  };
  for (Case c : {Case{0.5, 0}, {1.5, 2}, {2.5, 2}, {-0.5, 0}, {-1.5, -2}, {2.4999, 2}, {2.5001, 3}})
    EXPECT_EQ(RoundHalfEven(c.value), c.rounded) << c.value;
  EXPECT_EQ(Trunc(-2.7), -2);
  EXPECT_EQ(Trunc(2.7), 2);
}

TEST(ZanMath, ClampsToRange) {
  EXPECT_EQ(Clamp(-5, 0, 10), 0);
  EXPECT_EQ(Clamp(15, 0, 10), 10);
  EXPECT_EQ(Clamp(7, 0, 10), 7);
}

TEST(Random, SameSeedSameSequenceAndInRange) {
  SeedRandom(42);
  std::vector<int> first;
  for (int i = 0; i < 100; ++i) first.push_back(Random(7));
  SeedRandom(42);
  for (int i = 0; i < 100; ++i) {
    int r = Random(7);
    EXPECT_EQ(r, first[i]);
    EXPECT_GE(r, 0);
    EXPECT_LT(r, 7);
  }
  EXPECT_EQ(Random(0), 0);
  EXPECT_EQ(Random(-3), 0);
}

TEST(Cp932, ConvertsBothWaysAndRefusesBadBytes) {
  // "あA" in code page 932 and UTF-8; half-width katakana "ｱ" is one byte 0xB1.
  const std::string cp932 = "\x82\xA0"
                            "A"
                            "\xB1";
  auto utf8 = Cp932ToUtf8(cp932);
  ASSERT_TRUE(utf8);
  EXPECT_EQ(*utf8, "\xE3\x81\x82"
                   "A"
                   "\xEF\xBD\xB1");
  EXPECT_EQ(Utf8ToCp932(*utf8), cp932);
  EXPECT_FALSE(Cp932ToUtf8("\x82")); // a lone lead byte
  EXPECT_EQ(Cp932ToUtf8Lossy("A\x82"), "A\xEF\xBF\xBD");
  EXPECT_TRUE(IsCp932LeadByte(0x82));
  EXPECT_FALSE(IsCp932LeadByte(0xB1));
}

TEST(FileSystem, FindsNamesWithoutRegardToLetterCase) {
  TTempDir dir;
  dir.Write("Map0001.KMU", "x");
  auto found = FindPathNoCase(dir.Path(), "map0001.kmu");
  ASSERT_TRUE(found);
  EXPECT_EQ(found->filename(), "Map0001.KMU");
  EXPECT_FALSE(FindPathNoCase(dir.Path(), "map0002.kmu"));
  EXPECT_THROW(ReadWholeFile(dir.Path() / "missing.bin"), EZanError);
  EXPECT_EQ(ReadWholeFile(*found).size(), 1u);
}

namespace {
std::string ReadError(const std::function<void()>& read) {
  try {
    read();
  } catch (const EZanError& e) {
    return e.what();
  }
  return "";
}
} // namespace

// Only a regular file is read, and only up to its kind's limit: a FIFO must not block, a device must
// not be read endlessly, and a huge file must be refused before memory is taken for it.
TEST(FileSystem, WholeFileReadsTakeOnlyRegularFilesWithinTheLimit) {
  TTempDir dir;
  const auto file = dir.Write("data.bin", "abcd");
  const auto path = [&](const char* name) { return dir.Path() / name; };
  std::filesystem::create_symlink(file, path("link.bin"));
  std::filesystem::create_directory(path("folder"));
  ASSERT_EQ(::mkfifo(path("fifo").c_str(), 0600), 0);
  std::filesystem::create_symlink("/dev/zero", path("zero"));
  const auto sparse = dir.Write("huge.kdb", "");
  std::filesystem::resize_file(sparse, DataBaseFileLimit + 1); // takes no disk space
  struct Case {
    std::filesystem::path Path;
    uint64_t Limit;
    std::string Error; // "" for a read of the four bytes
  };
  for (const Case& c : {
           Case{file, DefaultFileLimit, ""},
           Case{path("link.bin"), 4, ""},
           Case{file, 3, "File too large: " + file.string()},
           Case{path("missing"), DefaultFileLimit, "File not found: " + path("missing").string()},
           Case{path("data.bin/x"), DefaultFileLimit, "File not found: " + path("data.bin/x").string()},
           Case{path("folder"), DefaultFileLimit, "Not a regular file: " + path("folder").string()},
           Case{path("fifo"), DefaultFileLimit, "Not a regular file: " + path("fifo").string()},
           Case{path("zero"), DefaultFileLimit, "Not a regular file: " + path("zero").string()},
           Case{sparse, DataBaseFileLimit, "File too large: " + sparse.string()},
       }) {
    SCOPED_TRACE(c.Path.string());
    std::vector<uint8_t> bytes;
    EXPECT_EQ(ReadError([&] { bytes = ReadWholeFile(c.Path, c.Limit); }), c.Error);
    if (c.Error.empty()) {
      EXPECT_EQ(bytes, std::vector<uint8_t>({'a', 'b', 'c', 'd'}));
    }
  }
  // The start of a file: at most the bytes asked for, under the same rules.
  EXPECT_EQ(ReadFileStart(file, 2), std::vector<uint8_t>({'a', 'b'}));
  EXPECT_EQ(ReadFileStart(file, 10).size(), 4u);
  EXPECT_EQ(ReadError([&] { ReadFileStart(path("fifo"), 4); }),
            "Not a regular file: " + path("fifo").string());
  EXPECT_EQ(ReadError([&] { ReadFileStart(path("zero"), 4); }),
            "Not a regular file: " + path("zero").string());
}
