// Whether a run with a window has a display to open it on, and the quieting of the ALSA library.
#pragma once

#include <string>

// SDL falls back to a video driver that draws nowhere when no display answers, and the game would
// then run unseen. Empty when a window can be shown (or SDL_VIDEODRIVER chose the driver), else
// one line saying why not.
std::string SdlDisplayProblem();

// The ALSA library prints lines of its own on stderr when no sound card answers; the sound back
// end reports a missing device once in its own words, so ALSA's printing is switched off. Does
// nothing where the library is not installed.
void SilenceAlsaErrors();
