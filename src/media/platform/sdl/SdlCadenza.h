// The sound back end of a real run: one SDL audio device, MIDI music through FluidSynth, wave music
// and overlapping sound effects, all mixed on the device's callback.
#pragma once

#include "media/Cadenza.h"
#include "media/platform/sdl/FluidMusic.h"
#include "media/platform/sdl/MovieSound.h"
#include "media/platform/sdl/SdlCadenzaDecode.h"
#include "media/platform/sdl/WaveMixer.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <utility>
#include <vector>

// Music is told apart by content: "RIFF" is wave, "MThd" is MIDI, anything else is not music.
// A file that cannot be read stays silent without a word; one refused for what it would cost (a
// wave's absurd sample rate or length, a MIDI file's event count) is named in one warning line on
// stderr, the first time it is asked for, and then stays silent too.
//
// With no audio device the back end still runs: after one warning line on stderr a thread of its
// own mixes at the device's pace and throws the sound away, so music still plays through, loops and
// fades out in real time and every query answers as it would with sound.
//
// The MIDI synthesiser needs InitMidi (which may make it on a thread of its own, see
// SetMidiInBackground); wave music and sound effects need InitWave. TermWave stops
// wave music and sound effects and drops the reserved sounds; MIDI music keeps playing.
class TSdlCadenza final : public ICadenzaBackend {
public:
  TSdlCadenza();
  ~TSdlCadenza() override;
  TSdlCadenza(const TSdlCadenza&) = delete;
  TSdlCadenza& operator=(const TSdlCadenza&) = delete;

  // The SoundFont from the user's settings (empty: the General MIDI default). Takes effect at once
  // when the synthesiser is already running (stopping MIDI music), else at InitMidi.
  void SetSoundFontPath(const std::string& path);

  // The listener's music and sound volumes from the settings, 0..100.
  void SetMasterVolumes(int music, int sound);

  int Create() override;
  int InitMidi() override;
  int InitWave() override;
  void Release() override;
  void PlayMusic(const std::string& path) override;
  void FadeInMusic(int milliseconds) override;
  void SetMusicVolume(int volume) override;
  void SetMusicSpeed(int percent) override;
  void SetMusicPanpot(int balance) override;
  void StopMusic() override;
  void FadeOutMusic(int milliseconds) override;
  int GetMusicPlaying() override;
  int GetMusicLooping() override;
  void PlaySoundEx(const std::string& path, int volume, int tempo, int balance) override;
  void StopSound() override;
  void ReserveSound(const std::string& path) override;
  void CancelSound(const std::string& path) override;
  void TermWave() override;
  int GetMidiTick() override;
  int GetVersion() override;
  void TermMidi() override;
  int CheckValidMidi(const std::string& path) override;
  int CheckValidWave(const std::string& path) override;
  void PlaySound(const std::string& path) override;
  void CacheSound(const std::string& path) override;

  // Where a playing movie's sound goes: into this mixer, over the music and sounds. It plays also
  // while the wave output is off (TermWave), which is how movies are played.
  IVitrelMovieSound& MovieSound() { return MovieSound_; }

  // The process ends soon after the output is released: the audio device is then only made
  // silent and left to the process's end. Closing it waits for the device to play out what it has
  // buffered (a sound server's buffer can hold seconds), which would keep a closed window's process
  // alive. Off by default, so a back end made and dropped within one process frees its device.
  void SetLeaveDeviceAtExit(bool leave) { LeaveDeviceAtExit_ = leave; }

  // InitMidi makes the synthesiser on a thread of its own, so that loading the SoundFont does not
  // hold up the first pictures. MIDI music asked for before the synthesiser is ready counts as
  // playing and stands silent at its first tick; it begins from its start once the synthesiser is
  // there, or stops if it cannot be made (named in the same one warning line as without this).
  // Off by default: InitMidi then returns with the synthesiser made or failed.
  void SetMidiInBackground(bool background) { MidiInBackground_ = background; }
  // Waits until a synthesiser being made in the background is ready or has failed.
  void WaitForMidi();
  // What makes the synthesiser, for tests (by default the MIDI module's, with the given SoundFont).
  using TSynthMaker =
      std::function<std::unique_ptr<TFluidSynth>(const std::string& soundFont, std::string& error)>;
  void SetSynthMaker(TSynthMaker maker) { SynthMaker_ = std::move(maker); }

  // For tests and diagnostics.
  bool HasDevice() const { return Device_ != 0; }
  bool RunsSilently() const { return Pump_.joinable(); }
  std::string SoundFontInUse() const {
    std::lock_guard<std::mutex> guard(Lock_);
    return Synth_ ? Synth_->SoundFontPath() : std::string();
  }
  bool IsReserved(const std::string& path) const { return Reserved_.count(path) != 0; }
  int ActiveSounds();
  // The looping flag and tick of the music, as the mixer sees them (same as the exports).
  bool MusicIsMidi();

private:
  static void AudioCallback(void* self, uint8_t* stream, int length);
  void EnsureOutput();
  void CloseOutput();
  std::unique_ptr<TFluidSynth> MakeSynth(const std::string& soundFont);
  void AdoptSynthLocked();
  void PumpSilently();
  void StopMusicLocked();
  void DropMidiMusicIfEnded();
  std::shared_ptr<const TPcmSound> SoundFor(const std::string& path);
  std::shared_ptr<TPcmSound> Decode(const std::string& path, const std::vector<uint8_t>& bytes);
  void Warn(const std::string& message);
  void WarnRefused(const std::string& path, const std::string& reason);

  std::string SoundFontPath_;
  bool AudioInitialised_ = false;
  bool LeaveDeviceAtExit_ = false;
  uint32_t Device_ = 0;
  bool WaveOn_ = false;
  bool Warned_ = false;
  int MusicTempo_ = 100;
  bool MidiInBackground_ = false;
  TSynthMaker SynthMaker_;
  // The thread making the synthesiser. It hands its result over through a slot of its own, so that
  // a process that ends need not wait for it (it is then left to the process's end); otherwise it
  // is joined before anything else replaces or drops the synthesiser.
  struct TSynthSlot {
    std::mutex Lock;
    bool Done = false;
    bool Abandoned = false;
    std::unique_ptr<TFluidSynth> Synth;
  };
  std::thread SynthLoader_;

  // Shared with the audio thread and the synthesiser's loader: everything below is touched only
  // with Lock_ held.
  mutable std::mutex Lock_;
  TWaveMixer Mixer_;
  std::unique_ptr<TFluidSynth> Synth_;
  // Not null from the start of a load in the background until its result is taken over.
  std::shared_ptr<TSynthSlot> Slot_;
  std::unique_ptr<TFluidMusic> Music_;
  TMixerMovieSound MovieSound_{Lock_, Mixer_};

  // The silent pump when no device opened.
  std::thread Pump_;
  std::mutex PumpLock_;
  std::condition_variable PumpWake_;
  bool PumpStop_ = false;

  // Main thread only.
  std::map<std::string, std::shared_ptr<const TPcmSound>> Reserved_;
  // The last few sounds played that were not reserved, so that a sound repeated in a battle is not
  // read again each time.
  std::vector<std::pair<std::string, std::shared_ptr<const TPcmSound>>> Recent_;
  static constexpr size_t RecentSounds = 16;
  // The files already named in a refusal warning; past the limit no more are named.
  std::set<std::string> Refused_;
  static constexpr size_t RefusalWarnings = 64;
};
