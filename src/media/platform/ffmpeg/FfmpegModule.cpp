// The movie module's entry point: the decoder opened for the player, with no exception crossing.
#include "media/platform/ffmpeg/FfmpegDecoder.h"
#include "media/platform/modules/PlatformModules.h"

#include <cstdio>
#include <new>
#include <unistd.h>

namespace {
// Does nothing without a buffer; otherwise the text is cut to fit and always terminated, so a
// `size` of 8 keeps 7 characters.
void SetError(char* error, size_t size, const char* text) {
  if (error && size > 0) std::snprintf(error, size, "%s", text);
}
} // namespace

extern "C" __attribute__((visibility("default"))) IVitrelMovie*
ZanMovieModuleOpen(int version, int fd, uint64_t size, const uint8_t* data, const char* name, char* error,
                   size_t errorSize) {
  if (version != PlatformModuleVersion) {
    // The opener that would take the descriptor over is not reached on this path, so it is closed
    // here.
    if (fd >= 0) ::close(fd);
    SetError(error, errorSize, "the movie module belongs to another build of the player");
    return nullptr;
  }
  try {
    const std::string shown = name ? name : "";
    // A descriptor of 0 or more selects the file; a negative one selects the `size` bytes at
    // `data`.
    auto movie = fd >= 0 ? OpenFfmpegDecoder(fd, size, shown)
                         : OpenFfmpegDecoder(data, static_cast<size_t>(size), shown);
    // Ownership leaves the smart pointer here and passes to the caller.
    return movie.release();
  } catch (const EVitrelMovieError& failure) {
    SetError(error, errorSize, failure.Reason().c_str());
  } catch (const std::bad_alloc&) {
    SetError(error, errorSize, "out of memory");
  } catch (const std::exception& failure) {
    SetError(error, errorSize, failure.what());
  }
  return nullptr;
}
