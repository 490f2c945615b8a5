// A temporary folder for one test, removed with everything in it when the test ends.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

class TTempDir {
public:
  TTempDir();
  // A folder below the given one instead of the system's temporary folder.
  explicit TTempDir(const std::filesystem::path& parent);
  ~TTempDir();
  TTempDir(const TTempDir&) = delete;
  TTempDir& operator=(const TTempDir&) = delete;
  const std::filesystem::path& Path() const { return Path_; }
  // Writes a file below the folder (creating its parent folders) and returns its path.
  std::filesystem::path Write(const std::string& relative, const std::vector<uint8_t>& bytes) const;
  std::filesystem::path Write(const std::string& relative, const std::string& text) const;

private:
  std::filesystem::path Path_;
};
