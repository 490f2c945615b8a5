// Movies through the movie module: the file opened here, under the player's file rules, and handed
// to the decoder the module holds.
#include "media/platform/sdl/FfmpegMovie.h"

#include "base/FileSystem.h"
#include "env/ResourceFile.h"
#include "media/platform/modules/PlatformModules.h"
#include "media/platform/sdl/PlatformModule.h"

#include <new>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

// A reason the module is missing reads like any other movie that cannot be played.
TMovieModuleOpen MovieModule(const char* moduleFile, const std::string& name) {
  std::string error;
  void* entry = PlatformModuleEntry(moduleFile, MovieModuleEntry, error);
  if (!entry) throw EVitrelMovieError(name, "movies cannot be played here (" + error + ")");
  return reinterpret_cast<TMovieModuleOpen>(entry);
}

// The module's movie, whose failures reach the player as the player's own movie errors whatever
// the module threw them as.
class TModuleMovie final : public IVitrelMovie {
public:
  TModuleMovie(std::unique_ptr<IVitrelMovie> movie, const std::string& name)
      : Movie_(std::move(movie)), Name_(name) {}
  const TVitrelMovieInfo& Info() const override { return Movie_->Info(); }
  void SetPictureSize(int width, int height) override { Movie_->SetPictureSize(width, height); }
  TRead Read(TVitrelMoviePicture& picture, std::vector<int16_t>& sound) override {
    try {
      return Movie_->Read(picture, sound);
    } catch (const EVitrelMovieError&) {
      throw;
    } catch (const std::bad_alloc&) {
      throw;
    } catch (const std::exception& failure) {
      throw EVitrelMovieError(Name_, failure.what());
    }
  }

private:
  std::unique_ptr<IVitrelMovie> Movie_;
  std::string Name_;
};

std::unique_ptr<IVitrelMovie> OpenThroughModule(TMovieModuleOpen open, int fd, uint64_t size,
                                                const uint8_t* data, const std::string& name) {
  char error[ModuleErrorSize] = {};
  IVitrelMovie* movie = open(PlatformModuleVersion, fd, size, data, name.c_str(), error, sizeof error);
  if (!movie) throw EVitrelMovieError(name, error[0] ? error : "it cannot be played");
  return std::make_unique<TModuleMovie>(std::unique_ptr<IVitrelMovie>(movie), name);
}

// The movie file opened for reading (a regular file within the size limit), its size in `size`;
// failures are movie errors naming it.
int OpenMovieFile(const std::string& path, uint64_t& size) {
  if (path.empty()) throw EVitrelMovieError("(no name)", "no movie file is named");
  try {
    return OpenRegularFile(GameFilePath(path), MovieFileLimit, size);
  } catch (const EZanError& error) {
    throw EVitrelMovieError(path, error.what());
  }
}

} // namespace

std::unique_ptr<IVitrelMovie> OpenFfmpegMovie(const std::string& path, const char* moduleFile) {
  uint64_t size = 0;
  const int fd = OpenMovieFile(path, size);
  TMovieModuleOpen open = nullptr;
  try {
    open = MovieModule(moduleFile, path);
  } catch (...) {
    ::close(fd);
    throw;
  }
  // From here the module owns the descriptor.
  return OpenThroughModule(open, fd, size, nullptr, path);
}

std::unique_ptr<IVitrelMovie> OpenFfmpegMovie(const std::string& path) {
  return OpenFfmpegMovie(path, MovieModuleFile);
}

std::unique_ptr<IVitrelMovie> OpenFfmpegMovie(const uint8_t* data, size_t size, const std::string& name) {
  return OpenThroughModule(MovieModule(MovieModuleFile, name), -1, size, data, name);
}

TFfmpegMovieOpener::TFfmpegMovieOpener(const char* moduleFile)
    : ModuleFile_(moduleFile ? moduleFile : MovieModuleFile) {}

std::unique_ptr<IVitrelMovie> TFfmpegMovieOpener::Open(const std::string& path) {
  uint64_t size = 0;
  const int fd = OpenMovieFile(path, size);
  // The file as it is now, told by the descriptor that would be read.
  TRefused now;
  struct stat status {};
  const bool known = ::fstat(fd, &status) == 0;
  if (known) {
    now.Device = static_cast<uint64_t>(status.st_dev);
    now.Inode = static_cast<uint64_t>(status.st_ino);
    now.Size = size;
    now.ModifiedSeconds = static_cast<int64_t>(status.st_mtim.tv_sec);
    now.ModifiedNanoseconds = static_cast<int64_t>(status.st_mtim.tv_nsec);
    const auto found = Refused_.find(path);
    if (found != Refused_.end() && found->second.SameFile(now)) {
      ::close(fd);
      throw EVitrelMovieError(path, found->second.Reason);
    }
  }
  TMovieModuleOpen open = nullptr;
  try {
    open = MovieModule(ModuleFile_, path);
  } catch (...) {
    ::close(fd);
    throw;
  }
  ++DecoderOpens_;
  try {
    // From here the module owns the descriptor.
    return OpenThroughModule(open, fd, size, nullptr, path);
  } catch (const EVitrelMovieError& error) {
    if (known) {
      if (Refused_.size() >= RefusedLimit) Refused_.clear();
      now.Reason = error.Reason();
      Refused_[path] = std::move(now);
    }
    throw;
  }
}
