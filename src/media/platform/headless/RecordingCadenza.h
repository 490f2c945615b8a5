// A sound back end that plays nothing and keeps what would be playing, for headless runs and tests.
#pragma once

#include "media/Cadenza.h"

#include <cstdint>
#include <set>
#include <string>
#include <vector>

enum class TCadenzaFade { None, In, Out };

// Records the commands as text lines ("PlayMusic Music/Town.mid", "SetMusicVolume 80",
// "PlaySoundEx Sound/Cursor.wav 100 100 50") and keeps the state a real mixer would have.
//
// Time runs on a clock that the host advances once per frame (AdvanceFrames); fades end when their
// time has passed on that clock, so a fade-out stops the music only after its milliseconds. With a
// clock that is never advanced, a fade-out keeps the music playing. Volume and balance are clamped
// to 0..100 and tempo to 10..1000 percent, the ranges the mixer plays at. Queries (GetMusicPlaying and the
// like) are not logged. Files are never opened: any path counts as playable music.
class TRecordingCadenza : public ICadenzaBackend {
public:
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

  // The clock: one frame is 1/60 s.
  void AdvanceFrames(int frames);
  void AdvanceMilliseconds(int milliseconds);

  // The commands received lately, oldest first: all of them until LogLimit have come, then at
  // least the last LogLimit (at most twice as many), so a run of any length holds the log bounded.
  static constexpr size_t LogLimit = 4096;
  const std::vector<std::string>& Log() const { return Log_; }
  void ClearLog() { Log_.clear(); }

  // The last music started (kept after it stops), and whether it still sounds.
  const std::string& MusicPath() const { return MusicPath_; }
  bool MusicPlaying() const { return Playing_; }
  int MusicVolume() const { return Volume_; }
  int MusicSpeed() const { return Speed_; }
  int MusicPanpot() const { return Panpot_; }
  TCadenzaFade MusicFade() const { return Fade_; }
  // The length of the running fade and how much of it is left, in milliseconds (0 with no fade).
  int FadeMilliseconds() const { return FadeLength_ / TicksPerMillisecond; }
  int FadeRemainingMilliseconds() const;
  // The looping flag is set only by tests or the host; starting music clears it.
  bool MusicLooping() const { return Looping_; }
  void SetMusicLooping(bool looping) { Looping_ = looping; }
  void SetMidiTick(int tick) { MidiTick_ = tick; }

  const std::set<std::string>& ReservedSounds() const { return Reserved_; }
  bool WaveOutputOn() const { return WaveOn_; }
  bool MidiOutputOn() const { return MidiOn_; }

private:
  // The clock counts 1/60 ms, so that both frames and milliseconds are whole numbers of ticks.
  static constexpr int64_t TicksPerMillisecond = 60;
  static constexpr int64_t TicksPerFrame = 1000;

  void Record(std::string line);
  void Advance(int64_t ticks);

  std::vector<std::string> Log_;
  int64_t Now_ = 0;
  std::string MusicPath_;
  bool Playing_ = false;
  bool Looping_ = false;
  int Volume_ = 100;
  int Speed_ = 100;
  int Panpot_ = 50;
  TCadenzaFade Fade_ = TCadenzaFade::None;
  int64_t FadeEnd_ = 0;
  int64_t FadeLength_ = 0;
  int MidiTick_ = 0;
  std::set<std::string> Reserved_;
  bool WaveOn_ = false;
  bool MidiOn_ = false;
};
