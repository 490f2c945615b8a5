// The movie decoder over FFmpeg's libraries: AVI and MPEG files (and the other containers movies of
// such games come in) decoded into scaled 5-6-5 pictures and stereo sound at the mixer's rate.
#pragma once

#include "media/Movie.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

// Opens a movie file: a regular file of at most MovieFileLimit bytes. FFmpeg reads only through
// this file: names inside a movie never open other files or network streams. Raises
// EVitrelMovieError naming the file and the reason.
std::unique_ptr<IVitrelMovie> OpenFfmpegMovie(const std::string& path);
// The same over bytes in memory, which must outlive the movie; `name` is used in errors.
std::unique_ptr<IVitrelMovie> OpenFfmpegMovie(const uint8_t* data, size_t size, const std::string& name);
