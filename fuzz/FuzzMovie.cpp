// Fuzz target: the movie opener (FFmpeg's probing limited to the movie containers) and a few
// seconds of decoding, scaling and resampling of whatever it accepts.
// Links: zan_platform_ffmpeg
#include "media/platform/ffmpeg/FfmpegDecoder.h"

#include <cstddef>
#include <cstdint>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  try {
    auto movie = OpenFfmpegDecoder(data, size, "fuzz.avi");
    movie->SetPictureSize(320, 240);
    TVitrelMoviePicture picture;
    std::vector<int16_t> sound;
    // About three seconds of a movie at 30 pictures a second, or the movie's end.
    for (int reads = 0; reads < 200; ++reads) {
      sound.clear();
      const auto read = movie->Read(picture, sound);
      if (read == IVitrelMovie::TRead::End || picture.Time > 3'000'000) break;
    }
  } catch (const EVitrelMovieError&) {
  }
  return 0;
}
