// The screenshot writer: the file it writes reads back through our PNG reader with widened channels.
#include <gtest/gtest.h>

#include "base/FileSystem.h"
#include "media/PngWriter.h"
#include "media/VitrelPng.h"
#include "media/VitrelSheet.h"
#include "support/TempDir.h"

namespace {

// Checks widening on values where a plain shift would differ, reading the file back with
// TVitrelPng instead of inspecting raw PNG bytes.
TEST(PngWriterTest, WritesRgbWithChannelsWidenedByBitReplication) {
  TTempDir dir;
  TVitrelBoard board(3, 2);
  board.ScanLine(0)[0] = 0xFFFF;
  board.ScanLine(0)[1] = 0x0821; // 1, 1, 1 -> 8, 4, 8
  // Replication copies a channel's top bits into its empty low bits: 16 becomes 16 << 3 | 16 >> 2
  // = 132, and green 32 becomes 32 << 2 | 32 >> 4 = 130.
  board.ScanLine(0)[2] = (16 << 11) | (32 << 5) | 16;
  board.ScanLine(1)[2] = 0xF800;
  const auto path = dir.Path() / "shot.png";
  WritePng(board, path);
  const std::vector<uint8_t> bytes = ReadWholeFile(path);
  TVitrelPng png;
  png.LoadFromMemory(bytes.data(), bytes.size());
  ASSERT_EQ(png.Format(), TPixelFormat::Bgr24);
  ASSERT_EQ(png.Width(), 3);
  ASSERT_EQ(png.Height(), 2);
  const uint8_t* top = png.ScanLine(0);
  EXPECT_EQ((std::vector<int>(top, top + 9)), (std::vector<int>{255, 255, 255, 8, 4, 8, 132, 130, 132}));
  // Bgr24 rows store blue first, so pure red 0xF800 reads 0, 0, 255. The two pixels left unset
  // read as black.
  const uint8_t* bottom = png.ScanLine(1);
  EXPECT_EQ((std::vector<int>(bottom, bottom + 9)), (std::vector<int>{0, 0, 0, 0, 0, 0, 0, 0, 255}));
}

TEST(PngWriterTest, FailuresRaiseAClearError) {
  TTempDir dir;
  TVitrelBoard board(2, 2);
  EXPECT_THROW(WritePng(board, dir.Path() / "no" / "such" / "folder" / "shot.png"), EZanError);
  EXPECT_THROW(WritePng(TVitrelBoard(), dir.Path() / "empty.png"), EZanError);
  EXPECT_FALSE(std::filesystem::exists(dir.Path() / "empty.png"));
}

} // namespace
