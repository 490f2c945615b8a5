// Media lookup with cached, letter-case-blind folder listings, and the path utilities.
#include "env/ResourceFile.h"

#include "base/CodePage.h"
#include "base/Errors.h"
#include "base/FileSystem.h"
#include "env/GameEnvironment.h"

#include <cstdlib>
#include <filesystem>
#include <pwd.h>
#include <sstream>
#include <system_error>
#include <unistd.h>

namespace fs = std::filesystem;

TResourceFinder* ResourceFinder = nullptr;

namespace {

// Lower-cases ASCII letters of game text, leaving both bytes of a double-byte character alone:
// their second byte may look like a letter ("ア" is 0x83 0x41 in code page 932) and must not be
// folded.
std::string FoldCase(std::string_view text) {
  const TCodePage& page = GameCodePage();
  std::string folded(text);
  for (size_t i = 0; i < folded.size(); ++i) {
    unsigned char c = static_cast<unsigned char>(folded[i]);
    if (page.IsLeadByte(c)) {
      ++i;
      continue;
    }
    if (c >= 'A' && c <= 'Z') folded[i] = static_cast<char>(c + 32);
  }
  return folded;
}

// Splits a name at "\" and "/", but never at a second byte of a double-byte character ("ソ" is
// 0x83 0x5C in code page 932). Empty and "." components are dropped; a trailing delimiter leaves
// an empty last component so that such a name matches no file.
std::vector<std::string> SplitName(std::string_view name) {
  const TCodePage& page = GameCodePage();
  std::vector<std::string> parts;
  std::string current;
  for (size_t i = 0; i < name.size(); ++i) {
    unsigned char c = static_cast<unsigned char>(name[i]);
    if (page.IsLeadByte(c) && i + 1 < name.size()) {
      current += name[i];
      current += name[++i];
      continue;
    }
    if (c == '\\' || c == '/') {
      if (!current.empty() && current != ".") parts.push_back(current);
      current.clear();
      continue;
    }
    current += name[i];
  }
  if (current == ".") current.clear();
  parts.push_back(current);
  return parts;
}

bool StartsWithDelimiter(std::string_view name) {
  return !name.empty() && (name[0] == '\\' || name[0] == '/');
}

// "C:" and the like: a name that names a drive is absolute wherever it came from.
bool StartsWithDrive(std::string_view name) {
  return name.size() >= 2 && name[1] == ':' &&
         ((name[0] >= 'A' && name[0] <= 'Z') || (name[0] >= 'a' && name[0] <= 'z'));
}

std::string WithDelimiter(const std::string& folder) {
  return folder.empty() ? folder : AddPathDelimiter(folder);
}

} // namespace

bool IsSafeResourceName(std::string_view name) {
  if (name.find('\0') != std::string_view::npos) return false;
  if (StartsWithDelimiter(name) || StartsWithDrive(name)) return false;
  for (const std::string& part : SplitName(name))
    if (part == "..") return false;
  return true;
}

const TResourceFinder::TListing& TResourceFinder::Listing(const std::string& folderPath) {
  std::error_code ec;
  fs::path dir = folderPath.empty() ? fs::path(".") : fs::path(folderPath);
  fs::path absolute = fs::absolute(dir, ec);
  // The names a listing is kept under depend on the code page they are read in.
  std::string key = (ec ? dir : absolute).lexically_normal().string() + '\n' + GameCodePage().Name();
  auto found = Listings_.find(key);
  if (found != Listings_.end()) return found->second;

  TListing listing;
  for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
    std::error_code statusError;
    fs::file_status status = it->status(statusError);
    TEntry entry;
    entry.DiskName = it->path().filename().string();
    entry.IsFile = !statusError && fs::is_regular_file(status);
    entry.IsDirectory = !statusError && fs::is_directory(status);
    if (!entry.IsFile && !entry.IsDirectory) continue;
    // Unpacked archives usually leave UTF-8 names; other copies keep the raw bytes of the game's
    // code page. A name valid in both readings is listed under both.
    std::optional<std::string> converted = GameCodePage().FromUtf8(entry.DiskName);
    entry.GameName = entry.DiskName;
    listing.emplace(FoldCase(entry.GameName), entry);
    if (converted && *converted != entry.DiskName) {
      entry.GameName = *converted;
      listing.emplace(FoldCase(entry.GameName), entry);
    }
  }
  return Listings_.emplace(key, std::move(listing)).first->second;
}

const TResourceFinder::TEntry* TResourceFinder::FindEntry(const std::string& folderPath,
                                                          const std::string& gameName, bool wantDirectory) {
  const TListing& listing = Listing(folderPath);
  const TEntry* best = nullptr;
  auto [first, last] = listing.equal_range(FoldCase(gameName));
  for (auto it = first; it != last; ++it) {
    const TEntry& entry = it->second;
    if (wantDirectory ? !entry.IsDirectory : !entry.IsFile) continue;
    if (entry.GameName == gameName) return &entry;
    // Among spellings that differ only in letter case, the same one every run.
    if (!best || entry.DiskName < best->DiskName) best = &entry;
  }
  return best;
}

std::string TResourceFinder::FindBelow(const std::string& base, std::string_view folder,
                                       const std::vector<std::string>& components,
                                       TExtensionList extensions) {
  std::string path = base;
  if (!folder.empty()) {
    const TEntry* dir = FindEntry(path, std::string(folder), true);
    if (!dir) return {};
    path += dir->DiskName + PathDelimiter;
  }
  for (size_t i = 0; i + 1 < components.size(); ++i) {
    const TEntry* dir = FindEntry(path, components[i], true);
    if (!dir) return {};
    path += dir->DiskName + PathDelimiter;
  }
  const std::string& stem = components.back();
  if (stem.empty()) return {};
  for (std::string_view extension : extensions) {
    const TEntry* file = FindEntry(path, stem + "." + std::string(extension), false);
    if (file) return path + file->DiskName;
  }
  return {};
}

std::string TResourceFinder::Find(std::string_view name, std::string_view folder, TExtensionList extensions) {
  if (name.empty()) return {};
  // A name that would leave its media folder names no file at all: handing it back bare would let
  // the loader open it relative to the current directory, or as the absolute path it is.
  if (!IsSafeResourceName(name)) return {};
  std::vector<std::string> components = SplitName(name);
  std::string found = FindBelow(WithDelimiter(GameFolder), folder, components, extensions);
  if (!found.empty()) return found;
  // Without a runtime package there is nothing more to probe: the folder the player was started
  // from is not the game's and may hold anything (a face named ".ssh/id_rsa").
  const std::string package = GetRuntimePackageFolder();
  if (!package.empty()) {
    found = FindBelow(package, folder, components, extensions);
    if (!found.empty()) return found;
  }
  // Found nowhere: the bare name goes to its loader, which opens it from the game folder
  // (GameFilePath) and fails in its own way; what was tried is kept for its message.
  std::string bare(name);
  if (Misses_.size() < MissLimit || Misses_.count(bare)) {
    std::string text = std::string(folder) + PathDelimiter + bare + " (";
    for (size_t i = 0; i < extensions.size(); ++i) text += (i ? ", ." : ".") + std::string(extensions[i]);
    text += package.empty() ? ") in the game" : ") in the game and the runtime package";
    Misses_[bare].Text = std::move(text);
  }
  return bare;
}

std::string TResourceFinder::MissingText(const std::string& name) const {
  auto found = Misses_.find(name);
  return found == Misses_.end() ? std::string() : found->second.Text;
}

bool TResourceFinder::FirstMissingWarning(const std::string& name) {
  auto found = Misses_.find(name);
  if (found == Misses_.end() || found->second.Warned) return false;
  found->second.Warned = true;
  return true;
}

bool TResourceFinder::FirstNotice(const std::string& text) {
  if (Notices_.size() >= MissLimit) return !Notices_.count(text);
  return Notices_.insert(text).second;
}

bool FirstResourceNotice(const std::string& text) {
  return !ResourceFinder || ResourceFinder->FirstNotice(text);
}

std::string MissingResourceText(const std::string& path) {
  return ResourceFinder ? ResourceFinder->MissingText(path) : std::string();
}

bool FirstMissingResourceWarning(const std::string& path) {
  return ResourceFinder && ResourceFinder->FirstMissingWarning(path);
}

std::string GameFilePath(const std::string& path) {
  if (path.empty() || path[0] == PathDelimiter || GameFolder.empty()) return path;
  return WithDelimiter(GameFolder) + path;
}

std::string ShownPath(const std::string& path) {
  for (const std::string& root : {WithDelimiter(GameFolder), GetRuntimePackageFolder()})
    if (!root.empty() && path.size() > root.size() && path.compare(0, root.size(), root) == 0)
      return path.substr(root.size());
  return path;
}

std::string FindResourceFile(std::string_view name, std::string_view folder, TExtensionList extensions) {
  if (ResourceFinder) return ResourceFinder->Find(name, folder, extensions);
  TResourceFinder uncached;
  return uncached.Find(name, folder, extensions);
}

std::string GetRuntimePackageFolder() { return WithDelimiter(RuntimePackagePath); }

bool IsRiffFile(const std::string& path) {
  std::vector<uint8_t> head;
  try {
    head = ReadFileStart(GameFilePath(path), 4);
  } catch (const EZanError&) {
    return false;
  }
  return head.size() == 4 && std::string_view(reinterpret_cast<const char*>(head.data()), 4) == "RIFF";
}

std::string AddPathDelimiter(const std::string& path) {
  if (!path.empty() && path.back() == PathDelimiter) return path;
  return path + PathDelimiter;
}

std::string GetTempFolder() {
  std::error_code ec;
  fs::path temp = fs::temp_directory_path(ec);
  if (ec || temp.empty()) return AddPathDelimiter("/tmp");
  return AddPathDelimiter(temp.string());
}

namespace {

// The value of a user folder (XDG_DOCUMENTS_DIR=) in a user-dirs.dirs file: a quoted "$HOME/..." or
// absolute path with shell backslash escapes; the last assignment wins, as when the shell reads it.
std::string ReadUserDirEntry(const fs::path& file, const std::string& home, std::string_view key) {
  std::vector<uint8_t> bytes;
  try {
    bytes = ReadWholeFile(file, IniFileLimit);
  } catch (const EZanError&) {
    return std::string();
  }
  std::istringstream in(std::string(bytes.begin(), bytes.end()));
  std::string line, result;
  while (std::getline(in, line)) {
    size_t start = line.find_first_not_of(" \t");
    if (start == std::string::npos || line[start] == '#') continue;
    if (line.compare(start, key.size(), key) != 0) continue;
    std::string raw = line.substr(start + key.size());
    std::string value;
    bool quoted = !raw.empty() && raw[0] == '"';
    for (size_t i = quoted ? 1 : 0; i < raw.size(); ++i) {
      char c = raw[i];
      if (c == '\\' && i + 1 < raw.size()) {
        value += raw[++i];
        continue;
      }
      if (quoted && c == '"') break;
      if (!quoted && (c == ' ' || c == '\t' || c == '#')) break;
      value += c;
    }
    for (std::string_view prefix : {std::string_view("${HOME}"), std::string_view("$HOME")}) {
      if (value.compare(0, prefix.size(), prefix) == 0 &&
          (value.size() == prefix.size() || value[prefix.size()] == '/')) {
        value = home + value.substr(prefix.size());
        break;
      }
    }
    // Only absolute paths are meaningful; anything else is ignored like a missing entry.
    result = (!value.empty() && value[0] == '/') ? value : std::string();
  }
  return result;
}

bool IsDirectory(const std::string& path) {
  std::error_code ec;
  return !path.empty() && fs::is_directory(path, ec);
}

} // namespace

namespace {
std::string UserFolderFrom(const std::string& home, const std::string& configHome, std::string_view key,
                           const std::string& usual) {
  std::string config = configHome.empty() ? (home.empty() ? std::string() : home + "/.config") : configHome;
  if (!config.empty()) {
    std::string entry = ReadUserDirEntry(fs::path(config) / "user-dirs.dirs", home, key);
    if (IsDirectory(entry)) return AddPathDelimiter(entry);
  }
  if (!home.empty() && IsDirectory(home + "/" + usual)) return AddPathDelimiter(home + "/" + usual);
  if (!home.empty()) return AddPathDelimiter(home);
  return GetTempFolder();
}

// The home folder and the XDG configuration folder (empty when unset or relative).
void UserHomes(std::string& home, std::string& configHome) {
  if (const char* env = std::getenv("HOME"); env && *env) home = env;
  if (home.empty()) {
    std::vector<char> buffer(16384);
    passwd record{};
    passwd* result = nullptr;
    if (getpwuid_r(getuid(), &record, buffer.data(), buffer.size(), &result) == 0 && result && result->pw_dir)
      home = result->pw_dir;
  }
  // A relative XDG_CONFIG_HOME is invalid and ignored.
  if (const char* env = std::getenv("XDG_CONFIG_HOME"); env && env[0] == '/') configHome = env;
}
} // namespace

std::string GetDocumentsFolderFrom(const std::string& home, const std::string& configHome) {
  return UserFolderFrom(home, configHome, "XDG_DOCUMENTS_DIR=", "Documents");
}

std::string GetPicturesFolderFrom(const std::string& home, const std::string& configHome) {
  return UserFolderFrom(home, configHome, "XDG_PICTURES_DIR=", "Pictures");
}

std::string GetDocumentsFolder() {
  std::string home, configHome;
  UserHomes(home, configHome);
  return GetDocumentsFolderFrom(home, configHome);
}

std::string GetPicturesFolder() {
  std::string home, configHome;
  UserHomes(home, configHome);
  return GetPicturesFolderFrom(home, configHome);
}
