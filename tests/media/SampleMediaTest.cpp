// The sample game's own media load with the player's decoders: every picture is a PNG of the size
// its folder asks for, every sound effect a wave file with sound in it, every tune a MIDI file, and
// the movie decodes into pictures that change as it plays.
#include "media/Movie.h"
#include "media/VitrelPng.h"
#include "media/platform/sdl/FfmpegMovie.h"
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
    int Width, Height; // 0: any multiple of 48 (faces); -1: any size up to the screen (monsters)
  };
  const std::map<std::string, TSize> sizes{
      {"ChipSet", {480, 256}},  {"CharSet", {288, 256}}, {"System", {160, 80}}, {"Title", {320, 240}},
      {"Panorama", {320, 240}}, {"FaceSet", {0, 0}},     {"Picture", {64, 64}}, {"Backdrop", {320, 160}},
      {"GameOver", {320, 240}}, {"Monster", {-1, -1}}};
  int pictures = 0;
  for (const auto& [folder, size] : sizes) {
    for (const auto& path : FilesIn(folder)) {
      SCOPED_TRACE(path.string());
      const std::vector<uint8_t> bytes = ReadBytes(path);
      TVitrelPng png;
      ASSERT_NO_THROW(png.LoadFromMemory(bytes.data(), bytes.size()));
      if (size.Width < 0) {
        EXPECT_GT(png.Width(), 0);
        EXPECT_LE(png.Width(), 320);
        EXPECT_LE(png.Height(), 160) << "a monster fits above the battle's windows";
      } else if (size.Width == 0) {
        EXPECT_EQ(png.Width() % 48, 0);
        EXPECT_EQ(png.Height() % 48, 0);
      } else {
        EXPECT_EQ(png.Width(), size.Width);
        EXPECT_EQ(png.Height(), size.Height);
      }
      ++pictures;
    }
  }
  EXPECT_GE(pictures, 14);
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

TEST(SampleMedia, MovieDecodesIntoChangingPictures) {
  const std::unique_ptr<IVitrelMovie> movie = OpenFfmpegMovie((kGame / "Movie" / "Moonrise.avi").string());
  ASSERT_NE(movie, nullptr);
  movie->SetPictureSize(160, 120);
  std::vector<TVitrelMoviePicture> pictures;
  for (int guard = 0; guard < 10000; ++guard) {
    TVitrelMoviePicture picture;
    std::vector<int16_t> sound;
    const auto read = movie->Read(picture, sound);
    if (read == IVitrelMovie::TRead::End) break;
    if (read == IVitrelMovie::TRead::Picture) pictures.push_back(std::move(picture));
  }
  ASSERT_EQ(pictures.size(), 30u) << "three seconds at ten pictures a second";
  EXPECT_EQ(pictures.back().Time - pictures.front().Time, 2900000)
      << "microseconds from the first to the last";
  for (const auto& p : pictures) {
    EXPECT_EQ(p.Width, 160);
    EXPECT_EQ(p.Height, 120);
  }
  // The moon rises: the first and the last picture differ in many pixels, and the bottom row (the
  // hill) is the same in both.
  int differ = 0;
  for (size_t i = 0; i < pictures.front().Pixels.size(); ++i)
    differ += pictures.front().Pixels[i] != pictures.back().Pixels[i];
  EXPECT_GT(differ, 1000);
  const size_t bottom = 119 * 160;
  EXPECT_TRUE(std::equal(pictures.front().Pixels.begin() + bottom, pictures.front().Pixels.end(),
                         pictures.back().Pixels.begin() + bottom));
}

} // namespace
