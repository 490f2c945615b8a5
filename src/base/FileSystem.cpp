// Letter-case-blind file lookup and whole-file reads.
#include "base/FileSystem.h"

#include "base/Errors.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <optional>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>
#include <utility>

namespace fs = std::filesystem;

bool EqualsNoCase(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    unsigned char x = a[i], y = b[i];
    if (x >= 'A' && x <= 'Z') x += 32;
    if (y >= 'A' && y <= 'Z') y += 32;
    if (x != y) return false;
  }
  return true;
}

std::optional<fs::path> FindPathNoCase(const fs::path& folder, const std::string& name) {
  std::error_code ec;
  fs::path exact = folder / name;
  if (fs::exists(exact, ec)) return exact;
  for (fs::directory_iterator it(folder.empty() ? fs::path(".") : folder, ec), end; !ec && it != end;
       it.increment(ec)) {
    if (EqualsNoCase(it->path().filename().string(), name)) return folder / it->path().filename();
  }
  return std::nullopt;
}

namespace {
// A file opened for reading that is known to be a regular file; closed when it goes out of scope.
class TRegularFile {
public:
  // It is opened without blocking, so a FIFO cannot stall the open, and checked to be a regular file
  // before anything is read, so a device such as /dev/zero is never read at all.
  explicit TRegularFile(const fs::path& path) : Path_(path) {
    Fd_ = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (Fd_ < 0) {
      if (errno == ENOENT || errno == ENOTDIR) throw EFileError("File not found: " + path.string());
      Fail();
    }
    struct stat info {};
    if (::fstat(Fd_, &info) != 0) Fail();
    if (!S_ISREG(info.st_mode)) {
      ::close(Fd_);
      throw EFileError("Not a regular file: " + path.string());
    }
    Size_ = info.st_size > 0 ? static_cast<uint64_t>(info.st_size) : 0;
    int flags = ::fcntl(Fd_, F_GETFL);
    if (flags < 0 || ::fcntl(Fd_, F_SETFL, flags & ~O_NONBLOCK) != 0) Fail();
  }
  ~TRegularFile() {
    if (Fd_ >= 0) ::close(Fd_);
  }
  // Hands the descriptor over to the caller.
  int Release() { return std::exchange(Fd_, -1); }
  TRegularFile(const TRegularFile&) = delete;
  TRegularFile& operator=(const TRegularFile&) = delete;

  // The size when it was opened.
  uint64_t Size() const { return Size_; }
  // Reads up to `count` bytes from the start; fewer when the file is shorter.
  std::vector<uint8_t> Read(size_t count) {
    std::vector<uint8_t> bytes(count);
    size_t done = 0;
    while (done < count) {
      ssize_t n = ::read(Fd_, bytes.data() + done, count - done);
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) Fail();
      if (n == 0) break;
      done += static_cast<size_t>(n);
    }
    bytes.resize(done);
    return bytes;
  }

private:
  // The system's reason is part of the message: "Permission denied" and "Input/output error" call
  // for different mends.
  [[noreturn]] void Fail() {
    const int reason = errno;
    if (Fd_ >= 0) ::close(Fd_);
    Fd_ = -1;
    throw EFileError("Cannot read file: " + Path_.string() + " (" + std::strerror(reason) + ")");
  }

  fs::path Path_;
  int Fd_ = -1;
  uint64_t Size_ = 0;
};
} // namespace

std::vector<uint8_t> ReadWholeFile(const fs::path& path, uint64_t limit) {
  TRegularFile file(path);
  if (file.Size() > limit) throw EFileError("File too large: " + path.string());
  // A file that grows while it is read is read only up to the size it had when opened.
  return file.Read(static_cast<size_t>(file.Size()));
}

std::string RegularFileProblem(const fs::path& path, uint64_t limit) {
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0)
    return errno == ENOENT || errno == ENOTDIR ? "it does not exist" : "it cannot be read";
  if (S_ISDIR(info.st_mode)) return "it is a folder";
  if (!S_ISREG(info.st_mode)) return "it is not a regular file";
  if (static_cast<uint64_t>(info.st_size) > limit) {
    const bool megabytes = limit >= (uint64_t{1} << 20) && limit % (uint64_t{1} << 20) == 0;
    return "it is larger than " +
           (megabytes ? std::to_string(limit >> 20) + " MB" : std::to_string(limit) + " bytes");
  }
  if (::access(path.c_str(), R_OK) != 0) return "it cannot be read";
  return {};
}

int OpenRegularFile(const fs::path& path, uint64_t limit, uint64_t& size) {
  TRegularFile file(path);
  if (file.Size() > limit) throw EFileError("File too large: " + path.string());
  size = file.Size();
  return file.Release();
}

std::vector<uint8_t> ReadFileStart(const fs::path& path, size_t count) {
  TRegularFile file(path);
  return file.Read(static_cast<size_t>(std::min<uint64_t>(count, file.Size())));
}

void RenameReplacing(const fs::path& from, const fs::path& to) { fs::rename(from, to); }

fs::path TemporarySaveName(const fs::path& path) {
  fs::path temporary = path;
  temporary += ".tmp";
  return temporary;
}

namespace {
// The file written before it replaces the file at its final name. It is created afresh and exclusively,
// never through a link, and removed again unless the write got through; only a file this object
// created is ever removed.
class TTemporaryFile {
public:
  explicit TTemporaryFile(fs::path path) : Path_(std::move(path)) {}
  ~TTemporaryFile() {
    if (Fd_ >= 0) ::close(Fd_);
    if (Created_ && !Kept_) ::unlink(Path_.c_str());
  }
  TTemporaryFile(const TTemporaryFile&) = delete;
  TTemporaryFile& operator=(const TTemporaryFile&) = delete;

  // A stale file or link of the name (from a crash during an earlier write) is removed first; unlink
  // never follows a link and never removes a folder. Then the file is created exclusively, so nothing
  // placed at the name meanwhile is written through. A given mode is set whatever the umask.
  bool Open(std::optional<mode_t> mode) {
    if (::unlink(Path_.c_str()) != 0 && errno != ENOENT) return false;
    Fd_ = ::open(Path_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode.value_or(0644));
    if (Fd_ < 0) return false;
    Created_ = true;
    return !mode || ::fchmod(Fd_, *mode) == 0;
  }
  bool WriteAll(const std::vector<uint8_t>& bytes) {
    size_t done = 0;
    while (done < bytes.size()) {
      ssize_t n = ::write(Fd_, bytes.data() + done, bytes.size() - done);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) return false;
      done += static_cast<size_t>(n);
    }
    return true;
  }
  // The data must be on the disk before the rename makes it the save: otherwise a crash right after
  // could leave an empty file under the save's name.
  bool SyncAndClose() {
    bool ok = ::fsync(Fd_) == 0;
    ok = ::close(Fd_) == 0 && ok;
    Fd_ = -1;
    return ok;
  }
  void Keep() { Kept_ = true; }

private:
  fs::path Path_;
  int Fd_ = -1;
  bool Created_ = false;
  bool Kept_ = false;
};

// The permission bits of the file being replaced, which the new one keeps; none for a new file
// (it is made readable by all and writable by its owner, as far as the umask allows).
std::optional<mode_t> SaveFileMode(const fs::path& path) {
  struct stat info {};
  if (::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode)) return info.st_mode & 0777;
  return std::nullopt;
}

void SyncFolder(const fs::path& folder) {
  int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}
} // namespace

void WriteFileReplacing(const fs::path& path, const std::vector<uint8_t>& bytes,
                        const TRenameFunction& rename) {
  fs::path temporaryPath = TemporarySaveName(path);
  TTemporaryFile temporary(temporaryPath);
  if (!temporary.Open(SaveFileMode(path))) throw EFileError("Cannot create file: " + temporaryPath.string());
  if (!temporary.WriteAll(bytes) || !temporary.SyncAndClose())
    throw EFileError("Cannot write file: " + path.string());
  try {
    (rename ? rename : RenameReplacing)(temporaryPath, path);
  } catch (const fs::filesystem_error&) {
    throw EFileError("Cannot write file: " + path.string());
  }
  temporary.Keep();
  SyncFolder(path.parent_path());
}
