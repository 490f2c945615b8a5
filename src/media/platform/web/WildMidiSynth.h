// The web build's MIDI synthesiser: WildMIDI with the freepats instruments, behind the interface
// of the desktop's synthesiser module.
#pragma once

#include "media/platform/modules/PlatformModules.h"

#include <cstddef>

// Creates a synthesiser as the MIDI module's entry point does (same arguments and failures); the
// SoundFont asked for is not used: the page carries one instrument set.
IModuleMidiSynth* CreateWebMidiSynth(int version, const char* soundFont, int sampleRate, char* error,
                                     size_t errorSize);
