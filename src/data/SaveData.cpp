// Save file framing, slot names and the crash-safe replacement of a file.
#include "data/SaveData.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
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
// Closes the descriptor and removes the temporary file unless the write got through.
class TTemporaryFile {
public:
  explicit TTemporaryFile(fs::path path) : Path_(std::move(path)) {}
  ~TTemporaryFile() {
    if (Fd_ >= 0) ::close(Fd_);
    if (!Kept_) {
      std::error_code ec;
      fs::remove(Path_, ec);
    }
  }
  TTemporaryFile(const TTemporaryFile&) = delete;
  TTemporaryFile& operator=(const TTemporaryFile&) = delete;

  bool Open() {
    Fd_ = ::open(Path_.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    return Fd_ >= 0;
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
  bool Kept_ = false;
};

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
  if (!temporary.Open()) throw EZanError("Cannot create file: " + path.string());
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
