// The movie decoder over FFmpeg's libraries: AVI and MPEG files (and the other containers movies of
// such games come in) decoded into scaled 5-6-5 pictures and stereo sound at the mixer's rate.
#pragma once

#include "media/Movie.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

// Opens a movie over a descriptor of a regular file of `size` bytes, which it takes over (closed
// when the movie goes, or at once when opening fails). FFmpeg reads only through it: names inside a
// movie never open other files or network streams. Raises EVitrelMovieError naming `name` and the
// reason.
std::unique_ptr<IVitrelMovie> OpenFfmpegDecoder(int fd, uint64_t size, const std::string& name);
// The same over bytes in memory, which must outlive the movie.
std::unique_ptr<IVitrelMovie> OpenFfmpegDecoder(const uint8_t* data, size_t size, const std::string& name);
