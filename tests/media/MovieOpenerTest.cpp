// The movie opener of a run: a file the decoder refused is refused again at once, with the same
// reason, for as long as it is unchanged; a changed file, one that was missing and a playable one
// go to the decoder as before.
#include "media/platform/sdl/FfmpegMovie.h"
#include "support/TempDir.h"
#include "support/TestMovie.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>

namespace {

namespace fs = std::filesystem;

// The reason the opener gives for a path, or "" when the movie opened.
std::string Refusal(TFfmpegMovieOpener& opener, const fs::path& path) {
  try {
    return opener.Open(path.string()) ? "" : "(no movie)";
  } catch (const EVitrelMovieError& error) {
    return error.what();
  }
}

std::vector<uint8_t> DamagedMovie(size_t size) {
  std::vector<uint8_t> bytes = MakeTestMovie(StandardTestMovie(6, 10, 0));
  bytes.resize(size);
  return bytes;
}

TEST(MovieOpener, ARefusedFileIsRefusedAgainWithoutTheDecoderWhileItIsUnchanged) {
  TTempDir dir;
  TFfmpegMovieOpener opener;
  const fs::path damaged = dir.Write("Movie/intro.avi", DamagedMovie(40));
  const std::string first = Refusal(opener, damaged);
  ASSERT_NE(first, "");
  EXPECT_NE(first.find("intro.avi"), std::string::npos) << first;
  EXPECT_EQ(opener.DecoderOpens(), 1);
  for (int ask = 0; ask < 5; ++ask) EXPECT_EQ(Refusal(opener, damaged), first);
  EXPECT_EQ(opener.DecoderOpens(), 1);

  // Another refused file is remembered beside it.
  const fs::path other = dir.Write("Movie/outro.avi", DamagedMovie(60));
  EXPECT_NE(Refusal(opener, other), "");
  EXPECT_EQ(Refusal(opener, other), Refusal(opener, other));
  EXPECT_EQ(Refusal(opener, damaged), first);
  EXPECT_EQ(opener.DecoderOpens(), 2);

  // Rewritten with the same size but a later time, the file is tried again; so is one of another size.
  fs::last_write_time(damaged, fs::last_write_time(damaged) + std::chrono::seconds(5));
  EXPECT_EQ(Refusal(opener, damaged), first);
  EXPECT_EQ(opener.DecoderOpens(), 3);
  dir.Write("Movie/intro.avi", DamagedMovie(41));
  EXPECT_NE(Refusal(opener, damaged), "");
  EXPECT_EQ(opener.DecoderOpens(), 4);

  // Mended, it plays.
  dir.Write("Movie/intro.avi", MakeTestMovie(StandardTestMovie(6, 10, 0)));
  EXPECT_EQ(Refusal(opener, damaged), "");
  EXPECT_EQ(opener.DecoderOpens(), 5);
}

TEST(MovieOpener, AMissingFileNeverReachesTheDecoderAndPlaysOnceItIsThere) {
  TTempDir dir;
  TFfmpegMovieOpener opener;
  const fs::path path = dir.Path() / "Movie" / "later.avi";
  EXPECT_NE(Refusal(opener, path).find("File not found"), std::string::npos) << Refusal(opener, path);
  EXPECT_NE(Refusal(opener, ""), "");
  EXPECT_EQ(opener.DecoderOpens(), 0);
  dir.Write("Movie/later.avi", MakeTestMovie(StandardTestMovie(6, 10, 0)));
  EXPECT_EQ(Refusal(opener, path), "");
  EXPECT_EQ(Refusal(opener, path), "");
  EXPECT_EQ(opener.DecoderOpens(), 2);
}

TEST(MovieOpener, WithoutTheModuleEveryMovieIsRefusedAndNothingIsRemembered) {
  TTempDir dir;
  TFfmpegMovieOpener opener("libzanplayer-no-such-module.so");
  const fs::path path = dir.Write("Movie/intro.avi", MakeTestMovie(StandardTestMovie(6, 10, 0)));
  const std::string refusal = Refusal(opener, path);
  EXPECT_NE(refusal.find("movies cannot be played here"), std::string::npos) << refusal;
  EXPECT_EQ(Refusal(opener, path), refusal);
  EXPECT_EQ(opener.DecoderOpens(), 0);
}

} // namespace
