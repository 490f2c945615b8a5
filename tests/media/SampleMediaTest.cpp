// The sample game's own media load with the player's decoders: every picture is a PNG of the size
// its folder asks for, every sound effect a wave file with sound in it, every tune a MIDI file.
#include "media/VitrelPng.h"
#include "media/platform/sdl/SdlCadenza.h"
#include "media/platform/sdl/WaveMixer.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

namespace {

const std::filesystem::path kGame = std::filesystem::path(ZAN_SOURCE_DIR) / "samples" / "game";

std::vector<uint8_t> ReadBytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::vector<std::filesystem::path> FilesIn(const std::string& folder) {
  std::vector<std::filesystem::path> files;
  for (const auto& entry : std::filesystem::directory_iterator(kGame / folder)) files.push_back(entry.path());
  return files;
}

TEST(SampleMedia, PicturesDecodeInTheSizesTheirFoldersNeed) {
  struct TSize {
    int Width, Height; // 0: any multiple of 48 (faces)
  };
  const std::map<std::string, TSize> sizes{
      {"ChipSet", {480, 256}},  {"CharSet", {288, 256}}, {"System", {160, 80}}, {"Title", {320, 240}},
      {"Panorama", {320, 240}}, {"FaceSet", {0, 0}},     {"Picture", {64, 64}}};
  int pictures = 0;
  for (const auto& [folder, size] : sizes) {
    for (const auto& path : FilesIn(folder)) {
      SCOPED_TRACE(path.string());
      const std::vector<uint8_t> bytes = ReadBytes(path);
      TVitrelPng png;
      ASSERT_NO_THROW(png.LoadFromMemory(bytes.data(), bytes.size()));
      if (size.Width == 0) {
        EXPECT_EQ(png.Width() % 48, 0);
        EXPECT_EQ(png.Height() % 48, 0);
      } else {
        EXPECT_EQ(png.Width(), size.Width);
        EXPECT_EQ(png.Height(), size.Height);
      }
      ++pictures;
    }
  }
  EXPECT_GE(pictures, 9);
}

TEST(SampleMedia, SoundsDecodeAndAreNotSilent) {
  for (const auto& path : FilesIn("Sound")) {
    SCOPED_TRACE(path.string());
    const auto sound = DecodeWaveFile(ReadBytes(path));
    ASSERT_NE(sound, nullptr);
    EXPECT_GT(sound->Frames(), 100u);
    int16_t loudest = 0;
    for (int16_t s : sound->Samples) loudest = std::max<int16_t>(loudest, s < 0 ? int16_t(-s) : s);
    EXPECT_GT(loudest, 3000) << "audible";
  }
}

TEST(SampleMedia, TunesAreMidiFilesWithOneTrack) {
  for (const auto& path : FilesIn("Music")) {
    SCOPED_TRACE(path.string());
    const std::vector<uint8_t> bytes = ReadBytes(path);
    ASSERT_GE(bytes.size(), 22u);
    EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + 4), "MThd");
    EXPECT_EQ(std::string(bytes.begin() + 14, bytes.begin() + 18), "MTrk");
    const size_t length =
        size_t(bytes[18]) << 24 | size_t(bytes[19]) << 16 | size_t(bytes[20]) << 8 | bytes[21];
    EXPECT_EQ(length, bytes.size() - 22) << "the track fills the file";
    // The track ends with its end-of-track event.
    EXPECT_EQ(std::vector<uint8_t>(bytes.end() - 3, bytes.end()), (std::vector<uint8_t>{0xFF, 0x2F, 0x00}));
  }
}

} // namespace
