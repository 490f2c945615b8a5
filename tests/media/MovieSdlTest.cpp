// A movie in a real run under SDL's dummy drivers: real time, the SDL display and the sound back
// end's mixer, with the wave output off as the movie command leaves it.
#include "media/VitrelDraw.h"
#include "media/platform/sdl/FfmpegMovie.h"
#include "media/platform/sdl/SdlCadenza.h"
#include "media/platform/sdl/SdlDisplay.h"
#include "support/TestMovie.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>

namespace {

TEST(MovieSdl, PlaysInRealTimeWithItsSoundThroughTheMixerAndReturnsAtItsEnd) {
  setenv("SDL_VIDEODRIVER", "dummy", 1);
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  TSdlCadenza cadenza;
  cadenza.Create();
  cadenza.InitWave();
  cadenza.TermWave();
  auto draw = std::make_unique<TVitrelDraw>(std::make_unique<TSdlDisplay>());
  draw->SetFrameRate(60);
  draw->SetScreenMode(smWindow);
  draw->Start("Movie");
  const std::vector<uint8_t> bytes = MakeTestMovie(StandardTestMovie(3, 10, 22050));
  draw->SetMoviePlayer(
      [&](const std::string& path) { return OpenFfmpegMovie(bytes.data(), bytes.size(), path); },
      &cadenza.MovieSound());
  uint16_t middle = 0;
  draw->OnFrameWait = [&] { middle = draw->Board().ScanLine(30)[40]; };
  const auto start = std::chrono::steady_clock::now();
  draw->PlayMovie("intro.avi", 0, 0, 64, 48);
  const auto took = std::chrono::steady_clock::now() - start;
  // Three pictures at ten a second.
  EXPECT_GE(took, std::chrono::milliseconds(280));
  EXPECT_LT(took, std::chrono::seconds(5));
  EXPECT_EQ(middle, 0x001F); // the third picture, blue
  EXPECT_FALSE(draw->MoviePlaying());
  cadenza.Release();
}

} // namespace
