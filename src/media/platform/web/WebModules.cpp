// The player's modules in the web build, which loads none: the MIDI synthesiser is built in
// (WildMIDI), and there is no movie decoder, so every movie is skipped as an unplayable one.
#include "media/platform/sdl/PlatformModule.h"

#include "media/platform/modules/PlatformModules.h"
#include "media/platform/web/WildMidiSynth.h"

#include <cstring>

void* PlatformModuleEntry(const char* file, const char* entry, std::string& error) {
  if (std::strcmp(file, MidiModuleFile) == 0 && std::strcmp(entry, MidiModuleEntry) == 0) {
    TMidiModuleCreate create = &CreateWebMidiSynth;
    return reinterpret_cast<void*>(create);
  }
  error = std::strcmp(file, MovieModuleFile) == 0 ? "movies are not played in the web build"
                                                  : std::string(file) + " is not part of the web build";
  return nullptr;
}
