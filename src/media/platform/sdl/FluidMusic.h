// MIDI music: the synthesiser of the MIDI module (loaded when MIDI is first wanted) with its General
// MIDI SoundFont, and the music source that drives it from a parsed MIDI file.
#pragma once

#include "media/platform/modules/PlatformModules.h"
#include "media/platform/sdl/FluidSequence.h"
#include "media/platform/sdl/WaveMixer.h"

#include <memory>
#include <string>

// The synthesiser, rendering at MixerRate. It is driven only by the sequencer: FluidSynth's own
// file player and audio driver are not used, so nothing of it runs on a thread of its own.
class TFluidSynth final : public IMidiSink {
public:
  // Loads the first SoundFont that opens: `soundFont` when not empty, then the defaults. Returns
  // nullptr, with the reason in `error`, when none does or the MIDI module cannot be loaded.
  // `moduleFile` is the module the loader is asked for.
  static std::unique_ptr<TFluidSynth> Create(const std::string& soundFont, std::string& error,
                                             const char* moduleFile = MidiModuleFile);
  TFluidSynth(const TFluidSynth&) = delete;
  TFluidSynth& operator=(const TFluidSynth&) = delete;

  const std::string& SoundFontPath() const { return SoundFont_; }
  // Silences every voice at once and puts programs and controllers back to their defaults.
  void Reset() { Synth_->Reset(); }

  void ChannelMessage(uint8_t status, uint8_t data1, uint8_t data2) override {
    Synth_->ChannelMessage(status, data1, data2);
  }
  void SystemExclusive(const uint8_t* data, size_t size) override { Synth_->SystemExclusive(data, size); }
  void NotesOff() override { Synth_->NotesOff(); }
  void Render(float* out, int frames) override { Synth_->Render(out, frames); }

private:
  explicit TFluidSynth(std::unique_ptr<IModuleMidiSynth> synth);

  std::unique_ptr<IModuleMidiSynth> Synth_;
  std::string SoundFont_;
};

// One piece of MIDI music playing on the synthesiser. Music made before the synthesiser is ready
// plays silence and stands at its first tick until it is attached, and then begins from its start.
class TFluidMusic final : public IMusicSource {
public:
  TFluidMusic(std::shared_ptr<const TMidiSequence> sequence, TFluidSynth& synth);
  explicit TFluidMusic(std::shared_ptr<const TMidiSequence> sequence);
  void Attach(TFluidSynth& synth) { Synth_ = &synth; }
  bool Attached() const { return Synth_ != nullptr; }
  bool Render(float* out, int frames) override;
  void SetTempoPercent(int percent) { Sequencer_.SetTempoPercent(percent); }
  int Tick() const { return Sequencer_.Tick(); }

private:
  TMidiSequencer Sequencer_;
  TFluidSynth* Synth_ = nullptr;
};
