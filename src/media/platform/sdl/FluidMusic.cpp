// MIDI music through the MIDI module's synthesiser, driven by our own sequencer.
#include "media/platform/sdl/FluidMusic.h"

#include "media/platform/sdl/PlatformModule.h"

#include <algorithm>

// Connects the MIDI module's synthesiser to the sequencer that plays a MIDI sequence.
// TFluidSynth::Create loads the module and wraps the synthesiser it returns, reporting failure
// through a null result and `error`; TFluidMusic then renders its sequence through it. Both run at
// MixerRate, so event timing and audio agree.
TFluidSynth::TFluidSynth(std::unique_ptr<IModuleMidiSynth> synth)
    : Synth_(std::move(synth)), SoundFont_(Synth_->SoundFontPath()) {}

std::unique_ptr<TFluidSynth> TFluidSynth::Create(const std::string& soundFont, std::string& error,
                                                 const char* moduleFile) {
  void* entry = PlatformModuleEntry(moduleFile, MidiModuleEntry, error);
  if (!entry) {
    error = "the synthesiser cannot be loaded (" + error + ")";
    return nullptr;
  }
  char reason[ModuleErrorSize] = {};
  IModuleMidiSynth* synth = reinterpret_cast<TMidiModuleCreate>(entry)(
      PlatformModuleVersion, soundFont.c_str(), MixerRate, reason, sizeof reason);
  if (!synth) {
    error = reason[0] ? reason : "the synthesiser cannot be started";
    return nullptr;
  }
  return std::unique_ptr<TFluidSynth>(new TFluidSynth(std::unique_ptr<IModuleMidiSynth>(synth)));
}

// Only the synthesiser's address is kept, so it must outlive this music.
TFluidMusic::TFluidMusic(std::shared_ptr<const TMidiSequence> sequence, TFluidSynth& synth)
    : Sequencer_(std::move(sequence), MixerRate), Synth_(&synth) {}

TFluidMusic::TFluidMusic(std::shared_ptr<const TMidiSequence> sequence)
    : Sequencer_(std::move(sequence), MixerRate) {}

bool TFluidMusic::Render(float* out, int frames) {
  // Music built without a synthesiser fills both channels, two floats per frame, with silence and
  // returns false.
  if (!Synth_) {
    std::fill(out, out + 2 * static_cast<size_t>(frames), 0.0f);
    return false;
  }
  return Sequencer_.Render(*Synth_, out, frames);
}
