// MIDI music through FluidSynth: the synthesiser with its General MIDI SoundFont, and the music
// source that drives it from a parsed MIDI file.
#pragma once

#include "media/platform/sdl/FluidSequence.h"
#include "media/platform/sdl/WaveMixer.h"

#include <memory>
#include <string>

// SoundFonts tried when the user's settings name none (or one that cannot be loaded).
extern const char* const DefaultSoundFonts[2];

// The synthesiser, rendering at MixerRate. It is driven only by the sequencer: FluidSynth's own
// file player and audio driver are not used, so nothing of it runs on a thread of its own.
class TFluidSynth final : public IMidiSink {
public:
  // Loads the first SoundFont that opens: `soundFont` when not empty, then the defaults. Returns
  // nullptr, with the reason in `error`, when none does.
  static std::unique_ptr<TFluidSynth> Create(const std::string& soundFont, std::string& error);
  ~TFluidSynth() override;
  TFluidSynth(const TFluidSynth&) = delete;
  TFluidSynth& operator=(const TFluidSynth&) = delete;

  const std::string& SoundFontPath() const { return SoundFont_; }
  // Silences every voice at once and puts programs and controllers back to their defaults.
  void Reset();

  void ChannelMessage(uint8_t status, uint8_t data1, uint8_t data2) override;
  void SystemExclusive(const uint8_t* data, size_t size) override;
  void NotesOff() override;
  void Render(float* out, int frames) override;

private:
  struct TImpl;
  explicit TFluidSynth(std::unique_ptr<TImpl> impl);

  std::unique_ptr<TImpl> Impl_;
  std::string SoundFont_;
};

// One piece of MIDI music playing on the synthesiser.
class TFluidMusic final : public IMusicSource {
public:
  TFluidMusic(std::shared_ptr<const TMidiSequence> sequence, TFluidSynth& synth);
  bool Render(float* out, int frames) override;
  void SetTempoPercent(int percent) { Sequencer_.SetTempoPercent(percent); }
  int Tick() const { return Sequencer_.Tick(); }

private:
  TMidiSequencer Sequencer_;
  TFluidSynth& Synth_;
};
