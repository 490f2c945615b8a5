// Movies for the player: the movie module opened on the first movie, over a file of the game or
// bytes in memory. When the module (or FFmpeg) is not installed every movie is refused as one that
// cannot be played, and the game goes on without it.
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
// The file name the loader is asked for; a test may name another to see a missing module.
std::unique_ptr<IVitrelMovie> OpenFfmpegMovie(const std::string& path, const char* moduleFile);
