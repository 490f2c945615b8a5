// Movie pictures: decoding one 320 by 240 picture of an uncompressed movie and scaling it into the
// board's whole area, as the player does once per picture; the rate is pictures per second.
#include "media/Movie.h"
#include "media/VitrelSheet.h"
#include "media/platform/sdl/FfmpegMovie.h"
#include "support/TestMovie.h"

#include <benchmark/benchmark.h>

#include <algorithm>

namespace {

void BM_MovieFrame(benchmark::State& state) {
  // Two seconds of pictures whose every pixel changes from one picture to the next.
  TTestMovieSpec spec;
  spec.Width = 320;
  spec.Height = 240;
  spec.FramesPerSecond = 30;
  spec.Frames = 60;
  spec.Pixel = [](int frame, int x, int y) {
    return TTestMovieColour{static_cast<uint8_t>(x + frame), static_cast<uint8_t>(y * 3 + frame),
                            static_cast<uint8_t>((x ^ y) + 7 * frame)};
  };
  const std::vector<uint8_t> bytes = MakeTestMovie(spec);
  TVitrelBoard board(320, 240);
  auto movie = OpenFfmpegMovie(bytes.data(), bytes.size(), "bench.avi");
  movie->SetPictureSize(320, 240);
  TVitrelMoviePicture picture;
  std::vector<int16_t> sound;
  for (auto _ : state) {
    IVitrelMovie::TRead read;
    while ((read = movie->Read(picture, sound)) != IVitrelMovie::TRead::Picture) {
      // At the end the movie is opened again (outside the timing).
      state.PauseTiming();
      movie = OpenFfmpegMovie(bytes.data(), bytes.size(), "bench.avi");
      movie->SetPictureSize(320, 240);
      state.ResumeTiming();
    }
    for (int y = 0; y < 240; ++y)
      std::copy_n(picture.Pixels.data() + static_cast<size_t>(y) * 320, 320, board.ScanLine(y));
    benchmark::DoNotOptimize(board.ScanLine(0));
  }
  state.counters["frames_per_second"] =
      benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_MovieFrame);

} // namespace
