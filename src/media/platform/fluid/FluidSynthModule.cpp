// The MIDI module: a General MIDI synthesiser over FluidSynth with its SoundFont, and the module's
// entry point. FluidSynth's own file player and audio driver are not used: the player's sequencer
// drives it, so nothing of it runs on a thread of its own.
#include "media/platform/modules/PlatformModules.h"

#include <fluidsynth.h>

#include <cstdio>
#include <dlfcn.h>
#include <filesystem>
#include <memory>
#include <new>
#include <string>
#include <vector>

namespace {

// FluidSynth reports through a log that would print on stderr; its messages are only kept quiet
// here, since a SoundFont that fails to load is reported by the caller.
void QuietFluidLog() {
  for (int level : {FLUID_PANIC, FLUID_ERR, FLUID_WARN, FLUID_INFO, FLUID_DBG})
    fluid_set_log_function(level, nullptr, nullptr);
}

// FluidSynth may be built with OpenMP, whose team of one thread per core, spinning after each
// parallel part of loading a SoundFont, costs several times the CPU of the loading itself and
// slows the player's start on a busy machine. The player's synthesiser renders on one thread, and
// the loading keeps to it as well.
void KeepOpenMpToOneThread() {
  void* openMp = ::dlopen("libgomp.so.1", RTLD_LAZY | RTLD_NOLOAD);
  if (!openMp) return;
  using TSetThreads = void (*)(int);
  if (auto setThreads = reinterpret_cast<TSetThreads>(::dlsym(openMp, "omp_set_num_threads"))) setThreads(1);
  ::dlclose(openMp);
}

class TFluidSynth final : public IModuleMidiSynth {
public:
  TFluidSynth() = default;
  ~TFluidSynth() override {
    if (Synth) delete_fluid_synth(Synth);
    if (Settings) delete_fluid_settings(Settings);
  }
  TFluidSynth(const TFluidSynth&) = delete;
  TFluidSynth& operator=(const TFluidSynth&) = delete;

  // Loads the first SoundFont that opens; false, with the reason in `error`, when none does.
  bool Start(const std::string& soundFont, int sampleRate, std::string& error);
  const char* SoundFontPath() const override { return SoundFont.c_str(); }
  void Reset() override;
  void ChannelMessage(uint8_t status, uint8_t data1, uint8_t data2) override;
  void SystemExclusive(const uint8_t* data, size_t size) override;
  void NotesOff() override;
  void Render(float* out, int frames) override;

  fluid_settings_t* Settings = nullptr;
  fluid_synth_t* Synth = nullptr;
  std::string SoundFont;
};

bool TFluidSynth::Start(const std::string& soundFont, int sampleRate, std::string& error) {
  QuietFluidLog();
  std::vector<std::string> candidates;
  if (!soundFont.empty()) candidates.push_back(soundFont);
  for (const char* path : DefaultSoundFonts) candidates.emplace_back(path);

  KeepOpenMpToOneThread();
  Settings = new_fluid_settings();
  if (!Settings) {
    error = "cannot create the synthesiser's settings";
    return false;
  }
  fluid_settings_setnum(Settings, "synth.sample-rate", sampleRate);
  fluid_settings_setnum(Settings, "synth.gain", 0.6);
  fluid_settings_setint(Settings, "synth.cpu-cores", 1);
  fluid_settings_setint(Settings, "synth.threadsafe-api", 0);
  Synth = new_fluid_synth(Settings);
  if (!Synth) {
    error = "cannot create the synthesiser";
    return false;
  }
  std::string tried;
  for (const std::string& path : candidates) {
    std::error_code ec;
    if (std::filesystem::is_regular_file(path, ec) &&
        fluid_synth_sfload(Synth, path.c_str(), 1) != FLUID_FAILED) {
      SoundFont = path;
      return true;
    }
    tried += (tried.empty() ? "" : ", ") + path;
  }
  error = "no SoundFont could be loaded (tried " + tried + ")";
  return false;
}

void TFluidSynth::Reset() {
  fluid_synth_all_sounds_off(Synth, -1);
  fluid_synth_system_reset(Synth);
}

void TFluidSynth::ChannelMessage(uint8_t status, uint8_t data1, uint8_t data2) {
  fluid_synth_t* s = Synth;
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
    fluid_synth_sysex(Synth, reinterpret_cast<const char*>(data), static_cast<int>(size), nullptr, nullptr,
                      nullptr, 0);
}

void TFluidSynth::NotesOff() {
  for (int channel = 0; channel < 16; ++channel) fluid_synth_all_notes_off(Synth, channel);
}

void TFluidSynth::Render(float* out, int frames) {
  fluid_synth_write_float(Synth, frames, out, 0, 2, out, 1, 2);
}

} // namespace

extern "C" __attribute__((visibility("default"))) IModuleMidiSynth*
ZanMidiModuleCreate(int version, const char* soundFont, int sampleRate, char* error, size_t errorSize) {
  std::string reason;
  if (version != PlatformModuleVersion) {
    reason = "the MIDI module belongs to another build of the player";
  } else {
    try {
      auto synth = std::make_unique<TFluidSynth>();
      if (synth->Start(soundFont ? soundFont : "", sampleRate, reason)) return synth.release();
    } catch (const std::bad_alloc&) {
      reason = "out of memory";
    } catch (const std::exception& failure) {
      reason = failure.what();
    }
  }
  if (error && errorSize > 0) std::snprintf(error, errorSize, "%s", reason.c_str());
  return nullptr;
}
