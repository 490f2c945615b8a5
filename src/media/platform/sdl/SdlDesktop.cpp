// The display check of a windowed run and the ALSA library's own error printing.
#include "media/platform/sdl/SdlDesktop.h"

#include <SDL.h>

#include <cstdlib>
#include <dlfcn.h>
#include <utility>

namespace {
bool IsSet(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr && *value != '\0';
}

// ALSA's error handler type: file, line, function, error number, then a printf format.
using TAlsaErrorHandler = void (*)(const char*, int, const char*, int, const char*, ...);
using TAlsaSetErrorHandler = int (*)(TAlsaErrorHandler);

extern "C" void IgnoreAlsaError(const char*, int, const char*, int, const char*, ...) {}
} // namespace

std::string SdlDisplayProblem() {
  // A video driver the user named is taken as wanted, the drawing-nowhere ones included.
  if (IsSet("SDL_VIDEODRIVER")) return {};
  constexpr const char* kWhatToDo =
      "start it in a desktop session, name a video driver in SDL_VIDEODRIVER, or use --headless";
  if (!IsSet("DISPLAY") && !IsSet("WAYLAND_DISPLAY"))
    return std::string("no display to open a window on (DISPLAY and WAYLAND_DISPLAY are not set): ") +
           kWhatToDo;
  // Only the drivers of the displays the environment names are tried, so that no other driver
  // prints its own complaints; SDL's own choice later picks the same one first.
  std::string failures;
  for (const auto& [variable, driver] :
       {std::pair{"DISPLAY", "x11"}, std::pair{"WAYLAND_DISPLAY", "wayland"}}) {
    if (!IsSet(variable)) continue;
    SDL_SetHint(SDL_HINT_VIDEODRIVER, driver);
    const bool opened = SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
    if (opened)
      SDL_QuitSubSystem(SDL_INIT_VIDEO);
    else
      failures += std::string(failures.empty() ? "" : ", ") + variable + "=" + std::getenv(variable);
    SDL_ResetHint(SDL_HINT_VIDEODRIVER);
    if (opened) return {};
  }
  return "cannot reach the display (" + failures + "): " + kWhatToDo;
}

void SilenceAlsaErrors() {
  // The library stays loaded for the rest of the process, so the handler outlives every audio
  // device SDL opens and closes through it.
  static const bool silenced = [] {
#if !defined(SDL_AUDIO_DRIVER_ALSA)
    // A build without ALSA (the browser's) has nothing to silence.
    return false;
#else
    void* alsa = dlopen("libasound.so.2", RTLD_NOW | RTLD_GLOBAL);
    if (alsa == nullptr) return false;
    auto set = reinterpret_cast<TAlsaSetErrorHandler>(dlsym(alsa, "snd_lib_error_set_handler"));
    return set != nullptr && set(&IgnoreAlsaError) == 0;
#endif
  }();
  (void)silenced;
}
