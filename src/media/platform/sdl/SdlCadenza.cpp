// The SDL sound back end: device, silent fallback, decoding, the reserved sound cache and music.
#include "media/platform/sdl/SdlCadenza.h"

#include "base/FileSystem.h"
#include "base/TerminalText.h"
#include "env/ResourceFile.h"
#include "media/platform/sdl/SdlDesktop.h"

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <optional>

namespace {

std::optional<std::vector<uint8_t>> ReadFileQuietly(const std::string& path, uint64_t limit) {
  if (path.empty()) return std::nullopt;
  try {
    // A name the lookup did not find is taken from the game folder.
    return ReadWholeFile(GameFilePath(path), limit);
  } catch (const std::exception&) {
    return std::nullopt;
  }
}

// The array size of 5 counts the terminator, so a tag has four characters; fewer than four bytes
// never match.
bool StartsWith(const std::vector<uint8_t>& bytes, const char (&tag)[5]) {
  return bytes.size() >= 4 && std::memcmp(bytes.data(), tag, 4) == 0;
}

// Frames per device callback: about 23 ms at 44.1 kHz.
constexpr int DeviceFrames = 1024;

} // namespace

TSdlCadenza::TSdlCadenza() = default;

TSdlCadenza::~TSdlCadenza() { Release(); }

void TSdlCadenza::Warn(const std::string& message) {
  if (Warned_) return;
  Warned_ = true;
  std::fprintf(stderr, "zanplayer: warning: %s\n", TerminalText(message).c_str());
}

void TSdlCadenza::WarnRefused(const std::string& path, const std::string& reason) {
  if (Refused_.count(path) || Refused_.size() >= RefusalWarnings) return;
  Refused_.insert(path);
  // A path holds whatever bytes a data file named; it is shown as the lookup found it, and control
  // bytes must not reach the terminal.
  std::fprintf(stderr, "zanplayer: warning: %s: %s; it stays silent\n", TerminalText(ShownPath(path)).c_str(),
               TerminalText(reason).c_str());
}

std::shared_ptr<TPcmSound> TSdlCadenza::Decode(const std::string& path, const std::vector<uint8_t>& bytes) {
  TWaveDecoding decoded = DecodeWave(bytes);
  if (!decoded.Refusal.empty()) WarnRefused(path, decoded.Refusal);
  return std::move(decoded.Sound);
}

void TSdlCadenza::AudioCallback(void* self, uint8_t* stream, int length) {
  auto* me = static_cast<TSdlCadenza*>(self);
  const int frames = length / static_cast<int>(2 * sizeof(float));
  std::lock_guard<std::mutex> guard(me->Lock_);
  me->AdoptSynthLocked();
  me->Mixer_.Mix(reinterpret_cast<float*>(stream), frames);
}

void TSdlCadenza::EnsureOutput() {
  // InitMidi and InitWave both come here; whichever is second finds the device or the pump already
  // running.
  if (Device_ != 0 || Pump_.joinable()) return;
  if (!AudioInitialised_) {
    // Without a sound card only our one warning below is printed, not ALSA's own lines.
    SilenceAlsaErrors();
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) == 0) AudioInitialised_ = true;
  }
  if (AudioInitialised_) {
    SDL_AudioSpec want{};
    want.freq = MixerRate;
    want.format = AUDIO_F32SYS;
    want.channels = 2;
    want.samples = DeviceFrames;
    want.callback = &TSdlCadenza::AudioCallback;
    want.userdata = this;
    SDL_AudioSpec have{};
    // No format changes allowed: SDL converts to whatever the hardware takes.
    Device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (Device_ != 0) {
      // SDL opens a device paused; the callback starts running only after this.
      SDL_PauseAudioDevice(Device_, 0);
      return;
    }
  }
  Warn(std::string("no audio device (") + SDL_GetError() + "); running without sound");
  // CloseOutput leaves the flag set, so it is cleared before the thread starts, or a second pump
  // would end at once.
  PumpStop_ = false;
  Pump_ = std::thread(&TSdlCadenza::PumpSilently, this);
}

void TSdlCadenza::PumpSilently() {
  using Clock = std::chrono::steady_clock;
  std::vector<float> buffer(2 * DeviceFrames);
  auto last = Clock::now();
  int64_t mixed = 0;
  const auto start = last;
  std::unique_lock<std::mutex> pumpGuard(PumpLock_);
  while (!PumpStop_) {
    PumpWake_.wait_for(pumpGuard, std::chrono::milliseconds(10));
    if (PumpStop_) break;
    // Mix as many frames as real time has made due since the start, so no drift accumulates.
    const auto elapsed = std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() - start).count();
    int64_t due = elapsed * MixerRate / 1000000 - mixed;
    while (due > 0) {
      const int n = static_cast<int>(std::min<int64_t>(due, DeviceFrames));
      {
        std::lock_guard<std::mutex> guard(Lock_);
        AdoptSynthLocked();
        Mixer_.Mix(buffer.data(), n);
      }
      mixed += n;
      due -= n;
    }
  }
}

void TSdlCadenza::CloseOutput() {
  // Neither may wait while holding Lock_: the audio thread may be waiting for it.
  if (Device_ != 0 && LeaveDeviceAtExit_) {
    // Once paused the device never calls back into this object again (the pause waits for a
    // callback under way), so it may outlive it; it plays silence until the process ends.
    SDL_PauseAudioDevice(Device_, 1);
    Device_ = 0;
    AudioInitialised_ = false;
  }
  if (Device_ != 0) {
    SDL_CloseAudioDevice(Device_);
    Device_ = 0;
  }
  if (Pump_.joinable()) {
    {
      std::lock_guard<std::mutex> guard(PumpLock_);
      PumpStop_ = true;
    }
    PumpWake_.notify_all();
    Pump_.join();
  }
  if (AudioInitialised_) {
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    AudioInitialised_ = false;
  }
}

std::unique_ptr<TFluidSynth> TSdlCadenza::MakeSynth(const std::string& soundFont) {
  std::string error;
  auto synth = SynthMaker_ ? SynthMaker_(soundFont, error) : TFluidSynth::Create(soundFont, error);
  if (!synth)
    std::fprintf(stderr, "zanplayer: warning: MIDI music is off: %s\n", TerminalText(error).c_str());
  return synth;
}

void TSdlCadenza::AdoptSynthLocked() {
  // Called with Lock_ held, also on the audio thread: it only moves a pointer and never waits for
  // the loader, which holds the slot's lock only to hand over.
  if (!Slot_) return;
  std::unique_lock<std::mutex> slotGuard(Slot_->Lock, std::try_to_lock);
  if (!slotGuard.owns_lock() || !Slot_->Done) return;
  Synth_ = std::move(Slot_->Synth);
  slotGuard.unlock();
  Slot_.reset();
  if (!Music_ || Music_->Attached()) return;
  if (Synth_)
    Music_->Attach(*Synth_);
  else if (Mixer_.MusicIsSource())
    // Music that waited for a synthesiser that will not come ends, as if it had never started;
    // the main thread lets it go.
    Mixer_.StopMusic();
}

void TSdlCadenza::WaitForMidi() {
  if (SynthLoader_.joinable()) SynthLoader_.join();
  std::lock_guard<std::mutex> guard(Lock_);
  AdoptSynthLocked();
  DropMidiMusicIfEnded();
}

void TSdlCadenza::SetSoundFontPath(const std::string& path) {
  if (path == SoundFontPath_) return;
  WaitForMidi();
  SoundFontPath_ = path;
  if (!Synth_) return;
  std::string error;
  auto synth = SynthMaker_ ? SynthMaker_(SoundFontPath_, error) : TFluidSynth::Create(SoundFontPath_, error);
  std::lock_guard<std::mutex> guard(Lock_);
  if (Mixer_.MusicIsSource()) Mixer_.StopMusic();
  Music_.reset();
  if (synth) Synth_ = std::move(synth);
}

int TSdlCadenza::Create() { return 1; }

int TSdlCadenza::InitMidi() {
  if (MidiInBackground_) {
    std::shared_ptr<TSynthSlot> slot;
    {
      std::lock_guard<std::mutex> guard(Lock_);
      AdoptSynthLocked();
      if (!Synth_ && !Slot_) slot = Slot_ = std::make_shared<TSynthSlot>();
    }
    if (slot) {
      // A loader that failed before has handed over: it is tried again, as a call without one would.
      if (SynthLoader_.joinable()) SynthLoader_.join();
      SynthLoader_ = std::thread([slot, maker = SynthMaker_, soundFont = SoundFontPath_] {
        std::string error;
        auto synth = maker ? maker(soundFont, error) : TFluidSynth::Create(soundFont, error);
        if (!synth)
          std::fprintf(stderr, "zanplayer: warning: MIDI music is off: %s\n", TerminalText(error).c_str());
        std::lock_guard<std::mutex> slotGuard(slot->Lock);
        // Nobody takes it over once the process is ending: it is left to the process's end.
        if (slot->Abandoned)
          (void)synth.release();
        else
          slot->Synth = std::move(synth);
        slot->Done = true;
      });
    }
  } else {
    WaitForMidi();
    if (!Synth_) {
      auto synth = MakeSynth(SoundFontPath_);
      if (!synth) return 0;
      std::lock_guard<std::mutex> guard(Lock_);
      Synth_ = std::move(synth);
    }
  }
  EnsureOutput();
  return 1;
}

int TSdlCadenza::InitWave() {
  WaveOn_ = true;
  EnsureOutput();
  return 1;
}

void TSdlCadenza::Release() {
  if (LeaveDeviceAtExit_ && SynthLoader_.joinable()) {
    std::lock_guard<std::mutex> guard(Lock_);
    if (Slot_) {
      std::lock_guard<std::mutex> slotGuard(Slot_->Lock);
      Slot_->Abandoned = true;
      if (!Slot_->Done) {
        // The process ends soon: loading the SoundFont is not waited for.
        SynthLoader_.detach();
        Slot_.reset();
      }
    }
  }
  WaitForMidi();
  {
    std::lock_guard<std::mutex> guard(Lock_);
    StopMusicLocked();
    Mixer_.StopSounds();
  }
  CloseOutput();
  // The audio thread is gone: nothing else can touch the synthesiser now.
  Music_.reset();
  Synth_.reset();
  Reserved_.clear();
  Recent_.clear();
  WaveOn_ = false;
}

// The caller must hold Lock_, which cannot be taken twice by one thread. The mixer stops first
// because it was given a bare pointer to Music_, which the next step destroys.
void TSdlCadenza::StopMusicLocked() {
  Mixer_.StopMusic();
  Music_.reset();
  if (Synth_) Synth_->Reset();
}

void TSdlCadenza::PlayMusic(const std::string& path) {
  // Music is a wave or a MIDI file; which one shows only in its bytes.
  const auto bytes = ReadFileQuietly(path, WaveFileLimit);
  if (!bytes || (!StartsWith(*bytes, "RIFF") && bytes->size() > MidiFileLimit)) return;
  if (StartsWith(*bytes, "RIFF")) {
    if (!WaveOn_) return;
    auto wave = Decode(path, *bytes);
    if (!wave) return;
    std::lock_guard<std::mutex> guard(Lock_);
    StopMusicLocked();
    Mixer_.StartMusic(std::move(wave));
  } else if (StartsWith(*bytes, "MThd")) {
    {
      std::lock_guard<std::mutex> guard(Lock_);
      AdoptSynthLocked();
      if (!Synth_ && !Slot_) return;
    }
    std::string refusal;
    std::shared_ptr<const TMidiSequence> sequence = ParseMidiFile(bytes->data(), bytes->size(), &refusal);
    if (!sequence) {
      if (!refusal.empty()) WarnRefused(path, refusal);
      return;
    }
    auto music = std::make_unique<TFluidMusic>(std::move(sequence));
    music->SetTempoPercent(MusicTempo_);
    std::lock_guard<std::mutex> guard(Lock_);
    // The loader may have failed since the look above.
    AdoptSynthLocked();
    if (!Synth_ && !Slot_) return;
    if (Synth_) music->Attach(*Synth_);
    StopMusicLocked();
    Music_ = std::move(music);
    Mixer_.StartMusic(Music_.get());
  }
}

void TSdlCadenza::FadeInMusic(int milliseconds) {
  std::lock_guard<std::mutex> guard(Lock_);
  Mixer_.FadeInMusic(milliseconds);
}

void TSdlCadenza::SetMasterVolumes(int music, int sound) {
  std::lock_guard<std::mutex> guard(Lock_);
  Mixer_.SetMasterVolumes(music, sound);
}

void TSdlCadenza::SetMusicVolume(int volume) {
  std::lock_guard<std::mutex> guard(Lock_);
  Mixer_.SetMusicVolume(volume);
}

void TSdlCadenza::SetMusicSpeed(int percent) {
  // Kept as well as applied, so that MIDI music started later takes the same speed in PlayMusic.
  MusicTempo_ = ClampTempo(percent);
  std::lock_guard<std::mutex> guard(Lock_);
  Mixer_.SetMusicTempo(MusicTempo_);
  if (Music_) Music_->SetTempoPercent(MusicTempo_);
}

void TSdlCadenza::SetMusicPanpot(int balance) {
  std::lock_guard<std::mutex> guard(Lock_);
  Mixer_.SetMusicBalance(balance);
}

void TSdlCadenza::StopMusic() {
  std::lock_guard<std::mutex> guard(Lock_);
  StopMusicLocked();
}

void TSdlCadenza::FadeOutMusic(int milliseconds) {
  std::lock_guard<std::mutex> guard(Lock_);
  Mixer_.FadeOutMusic(milliseconds);
  DropMidiMusicIfEnded();
}

// The caller must hold Lock_. Only FadeOutMusic and GetMusicPlaying come here, so a faded-out
// piece keeps its object until one of them, or a stop, runs.
void TSdlCadenza::DropMidiMusicIfEnded() {
  // Music that a fade-out ended in the mix is let go here, on the main thread.
  if (!Mixer_.MusicPlaying() && Music_) StopMusicLocked();
  Mixer_.Reap();
}

int TSdlCadenza::GetMusicPlaying() {
  std::lock_guard<std::mutex> guard(Lock_);
  AdoptSynthLocked();
  DropMidiMusicIfEnded();
  return Mixer_.MusicPlaying() ? 1 : 0;
}

int TSdlCadenza::GetMusicLooping() {
  std::lock_guard<std::mutex> guard(Lock_);
  return Mixer_.MusicPlaying() && Mixer_.MusicLooped() ? 1 : 0;
}

std::shared_ptr<const TPcmSound> TSdlCadenza::SoundFor(const std::string& path) {
  if (auto it = Reserved_.find(path); it != Reserved_.end()) return it->second;
  auto recent =
      std::find_if(Recent_.begin(), Recent_.end(), [&](const auto& entry) { return entry.first == path; });
  if (recent != Recent_.end()) {
    std::rotate(Recent_.begin(), recent, recent + 1);
    return Recent_.front().second;
  }
  const auto bytes = ReadFileQuietly(path, WaveFileLimit);
  if (!bytes) return nullptr;
  std::shared_ptr<const TPcmSound> sound = Decode(path, *bytes);
  if (!sound) return nullptr;
  if (Recent_.size() >= RecentSounds) Recent_.pop_back();
  Recent_.insert(Recent_.begin(), {path, sound});
  return sound;
}

void TSdlCadenza::PlaySoundEx(const std::string& path, int volume, int tempo, int balance) {
  if (!WaveOn_) return;
  auto sound = SoundFor(path);
  if (!sound) return;
  std::lock_guard<std::mutex> guard(Lock_);
  Mixer_.PlaySound(std::move(sound), volume, tempo, balance);
}

void TSdlCadenza::StopSound() {
  std::lock_guard<std::mutex> guard(Lock_);
  Mixer_.StopSounds();
}

void TSdlCadenza::ReserveSound(const std::string& path) {
  if (!WaveOn_ || Reserved_.count(path)) return;
  const auto bytes = ReadFileQuietly(path, WaveFileLimit);
  if (!bytes) return;
  if (auto sound = Decode(path, *bytes)) Reserved_[path] = std::move(sound);
}

void TSdlCadenza::CancelSound(const std::string& path) { Reserved_.erase(path); }

void TSdlCadenza::TermWave() {
  {
    std::lock_guard<std::mutex> guard(Lock_);
    // MIDI music is the kind played from a source, so this stops wave music only. The output stays
    // open for whatever else the mixer plays.
    if (Mixer_.MusicPlaying() && !Mixer_.MusicIsSource()) Mixer_.StopMusic();
    Mixer_.StopSounds();
    Mixer_.Reap();
  }
  Reserved_.clear();
  Recent_.clear();
  WaveOn_ = false;
}

int TSdlCadenza::GetMidiTick() {
  std::lock_guard<std::mutex> guard(Lock_);
  // Wave music has no ticks and gives 0, as does silence.
  if (!Mixer_.MusicPlaying() || !Mixer_.MusicIsSource() || !Music_) return 0;
  return Music_->Tick();
}

int TSdlCadenza::GetVersion() { return 100; }

void TSdlCadenza::TermMidi() {
  WaitForMidi();
  std::unique_ptr<TFluidSynth> synth;
  {
    std::lock_guard<std::mutex> guard(Lock_);
    if (Mixer_.MusicIsSource()) Mixer_.StopMusic();
    Music_.reset();
    synth = std::move(Synth_);
  }
}

// Parses the whole file rather than its header alone, and needs no synthesiser, so it also answers
// before InitMidi.
int TSdlCadenza::CheckValidMidi(const std::string& path) {
  const auto bytes = ReadFileQuietly(path, MidiFileLimit);
  return bytes && ParseMidiFile(bytes->data(), bytes->size()) ? 1 : 0;
}

// Decodes the sound completely and drops it; nothing enters the caches, and WaveOn_ does not
// matter.
int TSdlCadenza::CheckValidWave(const std::string& path) {
  const auto bytes = ReadFileQuietly(path, WaveFileLimit);
  return bytes && DecodeWaveFile(*bytes) ? 1 : 0;
}

void TSdlCadenza::PlaySound(const std::string& path) { PlaySoundEx(path, 100, 100, 50); }

void TSdlCadenza::CacheSound(const std::string& path) { ReserveSound(path); }

int TSdlCadenza::ActiveSounds() {
  std::lock_guard<std::mutex> guard(Lock_);
  return Mixer_.ActiveSounds();
}

bool TSdlCadenza::MusicIsMidi() {
  std::lock_guard<std::mutex> guard(Lock_);
  return Mixer_.MusicPlaying() && Mixer_.MusicIsSource();
}
