// Save file framing, slot names and the crash-safe replacement of a file.
#include "data/SaveData.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

std::string SaveFileName(int32_t slot) {
  char name[32];
  std::snprintf(name, sizeof name, "Save%.2d.ksd", static_cast<int>(slot));
  return name;
}

void WriteSaveSignature(TCatalogWriter& out) { WriteVarString(out, SaveDataSignature); }

void WriteSaveSection(TCatalogWriter& out, int32_t id, const std::vector<uint8_t>& payload) {
  WriteVarInt(out, id);
  WriteVarInt(out, static_cast<int32_t>(payload.size()));
  out.Write(payload);
}

void ForEachSaveSection(const uint8_t* data, size_t size,
                        const std::function<bool(const TSaveSection&)>& handler) {
  TCatalogReader reader(data, size);
  if (ReadVarString(reader) != SaveDataSignature) throw EStreamReadError();
  while (!reader.AtEnd()) {
    TSaveSection section;
    section.Id = ReadVarInt(reader);
    int32_t length = ReadVarInt(reader);
    if (length < 0) throw EStreamReadError();
    reader.Require(static_cast<size_t>(length));
    section.Data = data + reader.Position();
    section.Size = static_cast<size_t>(length);
    reader.Seek(reader.Position() + section.Size);
    if (!handler(section)) return;
  }
}

void RenameReplacing(const fs::path& from, const fs::path& to) { fs::rename(from, to); }

fs::path TemporarySaveName(const fs::path& path) {
  fs::path temporary = path;
  temporary += ".tmp";
  return temporary;
}

namespace {
// The file a save is written to before it replaces the save. It is created afresh and exclusively,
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

  // A stale file or link of the name (from a crash during an earlier save) is removed first; unlink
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

// The permission bits of the file a save replaces, which the new one keeps; none for a first save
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
  if (!temporary.Open(SaveFileMode(path))) throw EZanError("Cannot create file: " + temporaryPath.string());
  if (!temporary.WriteAll(bytes) || !temporary.SyncAndClose())
    throw EZanError("Cannot write file: " + path.string());
  try {
    (rename ? rename : RenameReplacing)(temporaryPath, path);
  } catch (const fs::filesystem_error&) {
    throw EZanError("Cannot write file: " + path.string());
  }
  temporary.Keep();
  SyncFolder(path.parent_path());
}
