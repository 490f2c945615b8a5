// Movies for the player: the movie module opened on the first movie, over a file of the game or
// bytes in memory. When the module (or FFmpeg) is not installed every movie is refused as one that
// cannot be played, and the game goes on without it.
#pragma once

#include "media/Movie.h"

#include <cstddef>
#include <cstdint>
#include <map>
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

// Opens movie files as OpenFfmpegMovie does, and remembers for as long as it lives (one run of the
// game) each file the decoder refused, by its path, size and modification time. The same file asked
// for again unchanged is refused at once with the same reason, without the decoder reading it again:
// a game may ask for such a movie on every frame. A file that was missing, or that has changed
// since, goes to the decoder as any other.
class TFfmpegMovieOpener {
public:
  explicit TFfmpegMovieOpener(const char* moduleFile = nullptr);
  std::unique_ptr<IVitrelMovie> Open(const std::string& path);
  // How often a file was handed to the decoder.
  int DecoderOpens() const { return DecoderOpens_; }

  // Refused files remembered at most; past that the memory starts again.
  static constexpr size_t RefusedLimit = 256;

private:
  struct TRefused {
    uint64_t Device = 0, Inode = 0, Size = 0;
    int64_t ModifiedSeconds = 0, ModifiedNanoseconds = 0;
    std::string Reason;
    bool SameFile(const TRefused& other) const {
      return Device == other.Device && Inode == other.Inode && Size == other.Size &&
             ModifiedSeconds == other.ModifiedSeconds && ModifiedNanoseconds == other.ModifiedNanoseconds;
    }
  };
  const char* ModuleFile_;
  std::map<std::string, TRefused> Refused_;
  int DecoderOpens_ = 0;
};
