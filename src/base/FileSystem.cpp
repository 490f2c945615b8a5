// Letter-case-blind file lookup and whole-file reads.
#include "base/FileSystem.h"

#include "base/Errors.h"

#include <fstream>
#include <system_error>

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

std::vector<uint8_t> ReadWholeFile(const fs::path& path) {
  std::error_code ec;
  if (!fs::is_regular_file(path, ec)) throw EZanError("File not found: " + path.string());
  std::ifstream in(path, std::ios::binary);
  if (!in) throw EZanError("Cannot read file: " + path.string());
  in.seekg(0, std::ios::end);
  std::streamoff size = in.tellg();
  in.seekg(0, std::ios::beg);
  std::vector<uint8_t> bytes(size > 0 ? static_cast<size_t>(size) : 0);
  if (size > 0 && !in.read(reinterpret_cast<char*>(bytes.data()), size))
    throw EZanError("Cannot read file: " + path.string());
  return bytes;
}
