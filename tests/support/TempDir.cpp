// A temporary folder for one test.
#include "support/TempDir.h"

#include <fstream>
#include <random>
#include <stdexcept>

namespace fs = std::filesystem;

TTempDir::TTempDir() : TTempDir(fs::temp_directory_path()) {}

TTempDir::TTempDir(const fs::path& parent) {
  std::random_device rd;
  for (int attempt = 0; attempt < 100; ++attempt) {
    fs::path candidate = parent / ("zan-test-" + std::to_string(rd()));
    // False means the name is already taken, so another is tried; other failures, such as a
    // missing parent, throw at once.
    if (fs::create_directory(candidate)) {
      Path_ = candidate;
      return;
    }
  }
  throw std::runtime_error("cannot create a temporary folder");
}

TTempDir::~TTempDir() {
  std::error_code ec;
  // A test may have taken away its own rights to the folder, which would block the removal. The
  // error code keeps both calls from throwing filesystem errors out of the destructor.
  fs::permissions(Path_, fs::perms::owner_all, fs::perm_options::add, ec);
  fs::remove_all(Path_, ec);
}

fs::path TTempDir::Write(const std::string& relative, const std::vector<uint8_t>& bytes) const {
  fs::path path = Path_ / relative;
  fs::create_directories(path.parent_path());
  // The stream closes as the function returns, so the caller finds the bytes already flushed.
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  return path;
}

fs::path TTempDir::Write(const std::string& relative, const std::string& text) const {
  return Write(relative, std::vector<uint8_t>(text.begin(), text.end()));
}
