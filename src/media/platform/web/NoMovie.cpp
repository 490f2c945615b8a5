// Movies in the web build: no decoder is built in, so each movie is skipped as an unplayable one.
#include "media/platform/sdl/FfmpegMovie.h"

std::unique_ptr<IVitrelMovie> OpenFfmpegMovie(const std::string& path) {
  throw EVitrelMovieError(path, "movies are not played in the web build");
}

std::unique_ptr<IVitrelMovie> OpenFfmpegMovie(const uint8_t* data, size_t size, const std::string& name) {
  (void)data;
  (void)size;
  throw EVitrelMovieError(name, "movies are not played in the web build");
}
