// The two parts of the player that live in modules of their own, loaded on first use: the movie
// decoder (over FFmpeg) and the MIDI synthesiser (over FluidSynth). A run that plays no movie and no
// MIDI music never maps those libraries. This header is the whole contract between the player and
// the modules; both sides are built from one tree, so the objects passed are C++ objects.
#pragma once

#include "media/Movie.h"

#include <cstddef>
#include <cstdint>

// The modules' file names, looked for in the build tree's module folder or the installed one.
inline constexpr char MovieModuleFile[] = "libzanplayer-movie.so";
inline constexpr char MidiModuleFile[] = "libzanplayer-midi.so";
// The entry points each module exports, looked up by name.
inline constexpr char MovieModuleEntry[] = "ZanMovieModuleOpen";
inline constexpr char MidiModuleEntry[] = "ZanMidiModuleCreate";
// Raised whenever what is passed across changes: a module from another build is refused rather
// than called with objects of another layout.
inline constexpr int PlatformModuleVersion = 1;
// Room the caller gives for the text of a failure.
inline constexpr size_t ModuleErrorSize = 512;

// SoundFonts tried when the user's settings name none (or one that cannot be loaded).
inline constexpr const char* DefaultSoundFonts[2] = {"/usr/share/sounds/sf2/TimGM6mb.sf2",
                                                     "/usr/share/sounds/sf2/default-GM.sf2"};

// A General MIDI synthesiser rendering interleaved stereo floats.
class IModuleMidiSynth {
public:
  virtual ~IModuleMidiSynth() = default;
  // The SoundFont it plays with.
  virtual const char* SoundFontPath() const = 0;
  // Silences every voice at once and puts programs and controllers back to their defaults.
  virtual void Reset() = 0;
  virtual void ChannelMessage(uint8_t status, uint8_t data1, uint8_t data2) = 0;
  virtual void SystemExclusive(const uint8_t* data, size_t size) = 0;
  virtual void NotesOff() = 0;
  virtual void Render(float* out, int frames) = 0;
};

extern "C" {
// Opens a movie over a descriptor of a regular file of `size` bytes (taken over and closed by the
// module whatever happens), or, when `fd` is negative, over `size` bytes at `data`, which must
// outlive the movie. `name` is used in errors. Returns nullptr with the reason in `error` (the
// reason alone: the caller names the file). Nothing is thrown out of it; the movie's Read raises
// EVitrelMovieError as every movie does.
using TMovieModuleOpen = IVitrelMovie* (*)(int version, int fd, uint64_t size, const uint8_t* data,
                                           const char* name, char* error, size_t errorSize);
// Creates a synthesiser with the first SoundFont that loads: `soundFont` when not empty, then the
// defaults. Returns nullptr with the reason in `error`. Nothing is thrown out of it.
using TMidiModuleCreate = IModuleMidiSynth* (*)(int version, const char* soundFont, int sampleRate,
                                                char* error, size_t errorSize);
}
