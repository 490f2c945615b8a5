// The recording sound back end: a log of commands and the state a mixer would be in.
#include "media/platform/headless/RecordingCadenza.h"

#include "base/ZanMath.h"

#include <cstddef>

// Stands in for a mixer by logging each command as text and updating the state that command would
// leave behind. Commands take effect at once, except fades: these set an end time on a tick clock,
// and Advance finishes them when the host moves the clock past it. Record trims before it appends,
// so at 8192 lines the oldest 4096 go and the log never exceeds 8192.
void TRecordingCadenza::Record(std::string line) {
  // The older half goes at once, so trimming costs a constant per command on average.
  if (Log_.size() >= 2 * LogLimit)
    Log_.erase(Log_.begin(), Log_.begin() + static_cast<std::ptrdiff_t>(LogLimit));
  Log_.push_back(std::move(line));
}

int TRecordingCadenza::Create() {
  Record("Create");
  return 1;
}

int TRecordingCadenza::InitMidi() {
  Record("InitMidi");
  MidiOn_ = true;
  return 1;
}

int TRecordingCadenza::InitWave() {
  Record("InitWave");
  WaveOn_ = true;
  return 1;
}

void TRecordingCadenza::Release() {
  Record("Release");
  Playing_ = false;
  Fade_ = TCadenzaFade::None;
  Reserved_.clear();
  WaveOn_ = false;
  MidiOn_ = false;
}

// Clearing the fade matters when a fade-out is still running: otherwise its end would stop the
// music just started.
void TRecordingCadenza::PlayMusic(const std::string& path) {
  Record("PlayMusic " + path);
  MusicPath_ = path;
  Playing_ = true;
  Looping_ = false;
  Fade_ = TCadenzaFade::None;
  FadeLength_ = 0;
}

void TRecordingCadenza::FadeInMusic(int milliseconds) {
  Record("FadeInMusic " + std::to_string(milliseconds));
  if (!Playing_ || milliseconds <= 0) return;
  Fade_ = TCadenzaFade::In;
  FadeLength_ = milliseconds * TicksPerMillisecond;
  // The end is an absolute tick, and there is one fade at a time: a fade-in during a fade-out
  // replaces it, so the music is no longer stopped when the old time comes.
  FadeEnd_ = Now_ + FadeLength_;
}

void TRecordingCadenza::SetMusicVolume(int volume) {
  Record("SetMusicVolume " + std::to_string(volume));
  // The log keeps the value as asked and the state the clamped one: 150 is logged as 150 and
  // stored as 100.
  Volume_ = Clamp(volume, 0, 100);
}

void TRecordingCadenza::SetMusicSpeed(int percent) {
  Record("SetMusicSpeed " + std::to_string(percent));
  // The same range the mixer plays at.
  Speed_ = Clamp(percent, 10, 1000);
}

void TRecordingCadenza::SetMusicPanpot(int balance) {
  Record("SetMusicPanpot " + std::to_string(balance));
  Panpot_ = Clamp(balance, 0, 100);
}

void TRecordingCadenza::StopMusic() {
  Record("StopMusic");
  Playing_ = false;
  Fade_ = TCadenzaFade::None;
  FadeLength_ = 0;
}

void TRecordingCadenza::FadeOutMusic(int milliseconds) {
  Record("FadeOutMusic " + std::to_string(milliseconds));
  if (!Playing_) return;
  // No clock step is needed for a zero or negative length; the music stops within this call.
  if (milliseconds <= 0) {
    Playing_ = false;
    Fade_ = TCadenzaFade::None;
    FadeLength_ = 0;
    return;
  }
  Fade_ = TCadenzaFade::Out;
  FadeLength_ = milliseconds * TicksPerMillisecond;
  FadeEnd_ = Now_ + FadeLength_;
}

int TRecordingCadenza::GetMusicPlaying() { return Playing_ ? 1 : 0; }
// Looping_ survives StopMusic, so it counts only while music plays.
int TRecordingCadenza::GetMusicLooping() { return Playing_ && Looping_ ? 1 : 0; }

void TRecordingCadenza::PlaySoundEx(const std::string& path, int volume, int tempo, int balance) {
  Record("PlaySoundEx " + path + " " + std::to_string(volume) + " " + std::to_string(tempo) + " " +
         std::to_string(balance));
}

void TRecordingCadenza::StopSound() { Record("StopSound"); }

void TRecordingCadenza::ReserveSound(const std::string& path) {
  Record("ReserveSound " + path);
  Reserved_.insert(path);
}

void TRecordingCadenza::CancelSound(const std::string& path) {
  Record("CancelSound " + path);
  Reserved_.erase(path);
}

// Turning wave output off also forgets the reserved sounds, whereas TermMidi changes only its own
// flag.
void TRecordingCadenza::TermWave() {
  Record("TermWave");
  WaveOn_ = false;
  Reserved_.clear();
}

int TRecordingCadenza::GetMidiTick() { return Playing_ ? MidiTick_ : 0; }
int TRecordingCadenza::GetVersion() { return 1; }

void TRecordingCadenza::TermMidi() {
  Record("TermMidi");
  MidiOn_ = false;
}

int TRecordingCadenza::CheckValidMidi(const std::string&) { return 1; }
int TRecordingCadenza::CheckValidWave(const std::string&) { return 1; }

void TRecordingCadenza::PlaySound(const std::string& path) { Record("PlaySound " + path); }

void TRecordingCadenza::CacheSound(const std::string& path) {
  Record("CacheSound " + path);
  Reserved_.insert(path);
}

// Zero and negative steps are ignored, so the clock never runs backwards.
void TRecordingCadenza::AdvanceFrames(int frames) {
  if (frames > 0) Advance(frames * TicksPerFrame);
}

void TRecordingCadenza::AdvanceMilliseconds(int milliseconds) {
  if (milliseconds > 0) Advance(milliseconds * TicksPerMillisecond);
}

// A 100 ms fade lasts 6000 ticks and so ends on the sixth frame of 1000. Only a fade-out stops the
// music; a fade-in just ends.
void TRecordingCadenza::Advance(int64_t ticks) {
  Now_ += ticks;
  if (Fade_ != TCadenzaFade::None && Now_ >= FadeEnd_) {
    if (Fade_ == TCadenzaFade::Out) Playing_ = false;
    Fade_ = TCadenzaFade::None;
    FadeLength_ = 0;
  }
}

int TRecordingCadenza::FadeRemainingMilliseconds() const {
  if (Fade_ == TCadenzaFade::None) return 0;
  // Rounds up, so a running fade never reports 0: with 1000 ticks left, 1059 / 60 gives 17 ms.
  return static_cast<int>((FadeEnd_ - Now_ + TicksPerMillisecond - 1) / TicksPerMillisecond);
}
