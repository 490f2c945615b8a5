// Loading the platform modules through the dynamic loader.
#include "media/platform/sdl/PlatformModule.h"

#include <dlfcn.h>

void* PlatformModuleEntry(const char* file, const char* entry, std::string& error) {
  // Local binding: the module's libraries serve the module alone, never the player's own symbols.
  // No unloading: FluidSynth's GLib and FFmpeg's codecs keep state that must outlive a dlclose.
  void* module = ::dlopen(file, RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE);
  if (!module) {
    const char* reason = ::dlerror();
    error = reason ? reason : std::string(file) + " cannot be loaded";
    return nullptr;
  }
  ::dlerror();
  void* symbol = ::dlsym(module, entry);
  if (!symbol) {
    error = std::string(file) + " has no entry " + entry;
    ::dlclose(module);
    return nullptr;
  }
  // The handle is dropped: the module stays mapped (RTLD_NODELETE) and the next call finds it again.
  ::dlclose(module);
  return symbol;
}

bool PlatformModuleLoaded(const char* file) {
  void* module = ::dlopen(file, RTLD_LAZY | RTLD_NOLOAD);
  if (!module) return false;
  ::dlclose(module);
  return true;
}
