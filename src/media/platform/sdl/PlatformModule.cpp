// Loading the platform modules through the dynamic loader, from the folders beside the player.
#include "media/platform/sdl/PlatformModule.h"

#include <dlfcn.h>
#include <sys/stat.h>

namespace fs = std::filesystem;

std::vector<fs::path> PlatformModuleFolders(const fs::path& executable) {
  const fs::path folder = executable.parent_path();
  const fs::path buildTree = ZAN_BUILD_TREE;
  // A program of the build tree (the player at its top, the test and benchmark programs below it).
  const auto [treeEnd, _] = std::mismatch(buildTree.begin(), buildTree.end(), folder.begin(), folder.end());
  if (treeEnd == buildTree.end()) return {fs::path(ZAN_MODULE_BUILD_DIR)};
  return {(folder / ZAN_MODULES_FROM_BINDIR).lexically_normal()};
}

void* PlatformModuleEntry(const char* file, const char* entry, std::string& error) {
  std::error_code ec;
  const fs::path self = fs::read_symlink("/proc/self/exe", ec);
  std::string looked;
  fs::path module;
  for (const fs::path& folder : PlatformModuleFolders(ec ? fs::path() : self)) {
    // Only a regular file is handed to the loader.
    struct stat info {};
    const fs::path candidate = folder / file;
    if (::stat(candidate.c_str(), &info) == 0 && S_ISREG(info.st_mode)) {
      module = candidate;
      break;
    }
    looked += (looked.empty() ? "" : ", ") + folder.string();
  }
  if (module.empty()) {
    error =
        std::string(file) + " is not installed (looked in " + (looked.empty() ? "no folder" : looked) + ")";
    return nullptr;
  }
  // Local binding: the module's libraries serve the module alone, never the player's own symbols.
  // No unloading: FluidSynth's GLib and FFmpeg's codecs keep state that must outlive a dlclose.
  void* handle = ::dlopen(module.c_str(), RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE);
  if (!handle) {
    const char* reason = ::dlerror();
    error = std::string(file) + ": " + (reason ? reason : "cannot be loaded");
    return nullptr;
  }
  ::dlerror();
  void* symbol = ::dlsym(handle, entry);
  if (!symbol) {
    error = std::string(file) + " has no entry " + entry;
    ::dlclose(handle);
    return nullptr;
  }
  // The handle is dropped: the module stays mapped (RTLD_NODELETE) and the next call finds it again.
  ::dlclose(handle);
  return symbol;
}
