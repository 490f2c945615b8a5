// MIDI music through FluidSynth, driven by our own sequencer.
#include "media/platform/sdl/FluidMusic.h"

#include <fluidsynth.h>

#include <filesystem>

// Create tries these in order, after the font the caller names.
const char* const DefaultSoundFonts[2] = {"/usr/share/sounds/sf2/TimGM6mb.sf2",
                                          "/usr/share/sounds/sf2/default-GM.sf2"};

// The synthesiser uses the settings it was created from, so it must be deleted before them. The
// null checks let Create return early with only part of this built.
struct TFluidSynth::TImpl {
  fluid_settings_t* Settings = nullptr;
  fluid_synth_t* Synth = nullptr;
  ~TImpl() {
    if (Synth) delete_fluid_synth(Synth);
    if (Settings) delete_fluid_settings(Settings);
  }
};

namespace {
// FluidSynth reports through a log that would print on stderr; its messages are only kept quiet
// here, since a SoundFont that fails to load is reported by the caller.
void QuietFluidLog() {
  for (int level : {FLUID_PANIC, FLUID_ERR, FLUID_WARN, FLUID_INFO, FLUID_DBG})
    fluid_set_log_function(level, nullptr, nullptr);
}
} // namespace

TFluidSynth::TFluidSynth(std::unique_ptr<TImpl> impl) : Impl_(std::move(impl)) {}
// Defined here because TImpl is complete only in this file, and unique_ptr needs the full type to
// delete it.
TFluidSynth::~TFluidSynth() = default;

std::unique_ptr<TFluidSynth> TFluidSynth::Create(const std::string& soundFont, std::string& error) {
  QuietFluidLog();
  std::vector<std::string> candidates;
  if (!soundFont.empty()) candidates.push_back(soundFont);
  for (const char* path : DefaultSoundFonts) candidates.emplace_back(path);

  auto impl = std::make_unique<TImpl>();
  impl->Settings = new_fluid_settings();
  if (!impl->Settings) {
    error = "cannot create the synthesiser's settings";
    return nullptr;
  }
  // The settings must be in place before new_fluid_synth, which reads them when it builds the
  // synthesiser. The rate has to equal the one TFluidMusic gives its sequencer, or the music would
  // run at the wrong speed.
  fluid_settings_setnum(impl->Settings, "synth.sample-rate", MixerRate);
  fluid_settings_setnum(impl->Settings, "synth.gain", 0.6);
  fluid_settings_setint(impl->Settings, "synth.cpu-cores", 1);
  // This turns off FluidSynth's own locking, so calls on one synthesiser must not overlap between
  // threads.
  fluid_settings_setint(impl->Settings, "synth.threadsafe-api", 0);
  impl->Synth = new_fluid_synth(impl->Settings);
  if (!impl->Synth) {
    error = "cannot create the synthesiser";
    return nullptr;
  }
  std::string tried;
  for (const std::string& path : candidates) {
    std::error_code ec;
    // The error_code form reports a missing or unreadable path as false instead of throwing, so
    // the next candidate gets its turn.
    if (!std::filesystem::is_regular_file(path, ec)) {
      tried += (tried.empty() ? "" : ", ") + path;
      continue;
    }
    // The last argument makes the channels choose their presets again from the font just loaded.
    if (fluid_synth_sfload(impl->Synth, path.c_str(), 1) != FLUID_FAILED) {
      // The constructor is private, so make_unique cannot reach it. impl is empty after the move,
      // which is harmless because the loop is left at once.
      auto synth = std::unique_ptr<TFluidSynth>(new TFluidSynth(std::move(impl)));
      synth->SoundFont_ = path;
      return synth;
    }
    tried += (tried.empty() ? "" : ", ") + path;
  }
  error = "no SoundFont could be loaded (tried " + tried + ")";
  return nullptr;
}

void TFluidSynth::Reset() {
  // Channel -1 means all channels. This cuts voices off without their release, unlike NotesOff.
  fluid_synth_all_sounds_off(Impl_->Synth, -1);
  fluid_synth_system_reset(Impl_->Synth);
}

void TFluidSynth::ChannelMessage(uint8_t status, uint8_t data1, uint8_t data2) {
  fluid_synth_t* s = Impl_->Synth;
  // The low four bits hold the channel and the high four the kind of message: 0x93 is a note-on
  // for channel 3.
  const int channel = status & 0x0F;
  switch (status & 0xF0) {
  case 0x80:
    fluid_synth_noteoff(s, channel, data1);
    break;
  case 0x90:
    fluid_synth_noteon(s, channel, data1, data2);
    break; // velocity 0 is a note-off
  case 0xA0:
    fluid_synth_key_pressure(s, channel, data1, data2);
    break;
  case 0xB0:
    fluid_synth_cc(s, channel, data1, data2);
    break;
  case 0xC0:
    fluid_synth_program_change(s, channel, data1);
    break;
  case 0xD0:
    fluid_synth_channel_pressure(s, channel, data1);
    break;
  case 0xE0:
    // The bend is a 14-bit value with the low seven bits first: data 0x00 and 0x40 give 64 << 7 =
    // 8192, the centre. Both bytes must be below 0x80, which ParseMidiFile ensures by masking
    // them.
    fluid_synth_pitch_bend(s, channel, data1 | (data2 << 7));
    break;
  default:
    break;
  }
}

void TFluidSynth::SystemExclusive(const uint8_t* data, size_t size) {
  // The message as stored ends in 0xF7, which the synthesiser does not want.
  if (size > 0 && data[size - 1] == 0xF7) --size;
  if (size > 0)
    fluid_synth_sysex(Impl_->Synth, reinterpret_cast<const char*>(data), static_cast<int>(size), nullptr,
                      nullptr, nullptr, 0);
}

// Notes are released and may fade out. The sequencer calls this when the music starts over, so
// that no note hangs across the loop.
void TFluidSynth::NotesOff() {
  for (int channel = 0; channel < 16; ++channel) fluid_synth_all_notes_off(Impl_->Synth, channel);
}

void TFluidSynth::Render(float* out, int frames) {
  // Both channels go to the same buffer, with offsets 0 and 1 and a step of 2, which interleaves
  // them: frame 3 lands in out[6] and out[7]. The buffer must hold 2 * frames floats, and its old
  // contents are overwritten.
  fluid_synth_write_float(Impl_->Synth, frames, out, 0, 2, out, 1, 2);
}

// Only a reference to the synthesiser is kept, so it must outlive the music.
TFluidMusic::TFluidMusic(std::shared_ptr<const TMidiSequence> sequence, TFluidSynth& synth)
    : Sequencer_(std::move(sequence), MixerRate), Synth_(synth) {}

// The sequencer sends the events that are due and calls back into Synth_ for the sound between
// them. True means the music wrapped to its start within this block.
bool TFluidMusic::Render(float* out, int frames) { return Sequencer_.Render(Synth_, out, frames); }
