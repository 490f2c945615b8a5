// The sound mixer's arithmetic: gains, balance, fades, resampling and the mix itself.
#include "media/platform/sdl/WaveMixer.h"

#include "base/ZanMath.h"

#include <algorithm>
#include <cmath>

// Mixes one piece of music, a fixed set of sound voices and an optional stream into interleaved
// stereo floats. StartMusic and PlaySound set up cursors that step through 16-bit samples at a
// tempo-dependent rate; Mix then clears the buffer, adds the music with its fade, the voices and
// the stream, and clamps the sum. Music and voices that end inside Mix are only marked as ended,
// and their sounds are released later by Reap or by the next start or stop. The cursors apply
// tempo but no sample rate, so sounds need to be at MixerRate already, which ResampleToMixerRate
// provides.
TPcmSound ResampleToMixerRate(TPcmSound sound, int rate) {
  const size_t count = sound.Frames();
  if (rate <= 0 || rate == MixerRate || count == 0) return sound;
  // Adding rate / 2 rounds to the nearest frame, and 64 bits keep the product from overflowing. At
  // half of MixerRate, 100 frames become 200 and step is 0.5.
  const size_t frames = static_cast<size_t>((static_cast<uint64_t>(count) * MixerRate + rate / 2) / rate);
  TPcmSound out;
  out.Samples.resize(2 * frames);
  const double step = static_cast<double>(rate) / MixerRate;
  for (size_t f = 0; f < frames; ++f) {
    const double position = f * step;
    const size_t i = std::min(static_cast<size_t>(position), count - 1);
    // At the end both indexes settle on the last frame, so its value is held instead of reading
    // past it.
    const size_t j = std::min(i + 1, count - 1);
    const double frac = position - static_cast<double>(i);
    for (int c = 0; c < 2; ++c) {
      const double a = sound.Samples[2 * i + c], b = sound.Samples[2 * j + c];
      out.Samples[2 * f + c] = static_cast<int16_t>(std::lround(a + (b - a) * frac));
    }
  }
  return out;
}

// Squaring makes the low settings quieter than a straight line would: volume 50 gives 0.25.
float VolumeGain(int volume) {
  const float v = static_cast<float>(Clamp(volume, 0, 100)) / 100.0f;
  return v * v;
}

TStereoGain BalanceGains(int balance) {
  const int b = Clamp(balance, 0, 100);
  return {std::min(1.0f, static_cast<float>(100 - b) / 50.0f), std::min(1.0f, static_cast<float>(b) / 50.0f)};
}

// The lower limit keeps the rate above zero, so a cursor always moves on.
int ClampTempo(int percent) { return Clamp(percent, 10, 1000); }

double TempoRate(int percent) { return static_cast<double>(ClampTempo(percent)) / 100.0; }

int64_t MillisecondsToFrames(int milliseconds) {
  if (milliseconds <= 0) return 0;
  return (static_cast<int64_t>(milliseconds) * MixerRate + 500) / 1000;
}

void TFadeEnvelope::Set(float gain) {
  From_ = To_ = gain;
  Length_ = Position_ = 0;
}

void TFadeEnvelope::Start(float from, float to, int64_t frames) {
  if (frames <= 0) {
    Set(to);
    return;
  }
  From_ = from;
  To_ = to;
  Length_ = frames;
  Position_ = 0;
}

// With a length of 0, as after Set, this returns before the division. A fade from 1 to 0 over 100
// frames gives 0.75 at frame 25.
float TFadeEnvelope::Gain() const {
  if (Position_ >= Length_) return To_;
  // Computed from the frame number rather than stepped, so long fades do not drift.
  return From_ +
         (To_ - From_) * static_cast<float>(static_cast<double>(Position_) / static_cast<double>(Length_));
}

void TFadeEnvelope::Advance(int64_t frames) {
  Position_ = std::min(Length_, Position_ + std::max<int64_t>(0, frames));
}

// A null or empty sound starts out finished, so Mix returns before it touches Sound_.
TPcmCursor::TPcmCursor(std::shared_ptr<const TPcmSound> sound, double rate, bool loop)
    : Sound_(std::move(sound)), Rate_(rate), Loop_(loop), Finished_(!Sound_ || Sound_->Frames() == 0) {}

// Adds to out rather than overwriting it, and returns fewer than frames only when a sound that
// does not loop ends. gainAt is called once per frame, in order, which lets the fade advance
// inside it.
template <typename GainAt> int TPcmCursor::Mix(float* out, int frames, GainAt gainAt) {
  if (Finished_) return 0;
  const size_t count = Sound_->Frames();
  const double length = static_cast<double>(count);
  const int16_t* samples = Sound_->Samples.data();
  constexpr float Scale = 1.0f / 32768.0f;
  int produced = 0;
  while (produced < frames) {
    const size_t i = static_cast<size_t>(Position_);
    const float frac = static_cast<float>(Position_ - static_cast<double>(i));
    // Past the last sample a looping sound interpolates toward its first one.
    const size_t j = i + 1 < count ? i + 1 : (Loop_ ? 0 : i);
    const float l0 = samples[2 * i], r0 = samples[2 * i + 1];
    const float left = (l0 + (samples[2 * j] - l0) * frac) * Scale;
    const float right = (r0 + (samples[2 * j + 1] - r0) * frac) * Scale;
    const TStereoGain g = gainAt();
    out[2 * produced] += left * g.Left;
    out[2 * produced + 1] += right * g.Right;
    ++produced;
    Position_ += Rate_;
    // The end counts as reached as soon as the last frame has been produced.
    if (Position_ >= length) {
      if (!Loop_) {
        Finished_ = true;
        break;
      }
      Wrapped_ = true;
      // The remainder handles a step longer than the sound: with length 4, position 3.5 and rate
      // 10, 13.5 wraps to 1.5.
      Position_ = std::fmod(Position_ - length, length);
    }
  }
  return produced;
}

int TPcmCursor::MixInto(float* out, int frames, TStereoGain gain) {
  return Mix(out, frames, [gain] { return gain; });
}

int TPcmCursor::MixInto(float* out, int frames, TStereoGain gain, TFadeEnvelope& envelope) {
  return Mix(out, frames, [gain, &envelope] {
    const float f = envelope.Gain();
    envelope.Advance(1);
    return TStereoGain{gain.Left * f, gain.Right * f};
  });
}

// At least one voice exists, so PlaySound always finds one to replace.
TWaveMixer::TWaveMixer(int voices)
    : Voices_(static_cast<size_t>(std::max(1, voices))), Scratch_(2 * ScratchFrames) {}

void TWaveMixer::StartMusic(std::shared_ptr<const TPcmSound> wave) {
  StopMusic();
  if (!wave || wave->Frames() == 0) return;
  MusicWave_ = TPcmCursor(std::move(wave), TempoRate(MusicTempo_), true);
  MusicKind_ = TMusicKind::Wave;
}

// The source is borrowed, not owned, and has to stay alive while it plays.
void TWaveMixer::StartMusic(IMusicSource* source) {
  StopMusic();
  if (!source) return;
  Source_ = source;
  MusicKind_ = TMusicKind::Source;
}

void TWaveMixer::StopMusic() {
  MusicKind_ = TMusicKind::None;
  MusicWave_.Clear();
  Source_ = nullptr;
  Fade_.Set(1.0f);
  FadingOut_ = false;
  MusicLooped_ = false;
}

// Reversing a fade-out starts from the gain it has reached, 0.5 if halfway, to avoid a jump;
// otherwise the fade starts from silence. FadingOut_ is cleared last because the start gain
// depends on it.
void TWaveMixer::FadeInMusic(int milliseconds) {
  if (!MusicPlaying()) return;
  Fade_.Start(FadingOut_ ? Fade_.Gain() : 0.0f, 1.0f, MillisecondsToFrames(milliseconds));
  FadingOut_ = false;
}

void TWaveMixer::FadeOutMusic(int milliseconds) {
  if (!MusicPlaying()) return;
  const int64_t frames = MillisecondsToFrames(milliseconds);
  if (frames == 0) {
    StopMusic();
    return;
  }
  Fade_.Start(Fade_.Gain(), 0.0f, frames);
  FadingOut_ = true;
}

void TWaveMixer::SetMusicVolume(int volume) { MusicVolume_ = Clamp(volume, 0, 100); }

void TWaveMixer::SetMusicTempo(int percent) {
  MusicTempo_ = ClampTempo(percent);
  MusicWave_.SetRate(TempoRate(MusicTempo_));
}

void TWaveMixer::SetMusicBalance(int balance) { MusicBalance_ = Clamp(balance, 0, 100); }

// Music reads its master gain during the mix, so a change is heard at once, while a voice keeps
// the gain computed when it started.
void TWaveMixer::SetMasterVolumes(int music, int sound) {
  MasterMusic_ = VolumeGain(music);
  MasterSound_ = VolumeGain(sound);
}

TStereoGain TWaveMixer::MusicGain() const {
  const float v = VolumeGain(MusicVolume_) * MasterMusic_;
  const TStereoGain b = BalanceGains(MusicBalance_);
  return {v * b.Left, v * b.Right};
}

// Reap frees ended voices first. If all are still busy, the one with the lowest Serial, which
// started earliest, is cut off and reused.
void TWaveMixer::PlaySound(std::shared_ptr<const TPcmSound> sound, int volume, int tempo, int balance) {
  Reap();
  if (!sound || sound->Frames() == 0) return;
  auto voice = std::find_if(Voices_.begin(), Voices_.end(), [](const TVoice& v) { return !v.Active; });
  if (voice == Voices_.end())
    voice = std::min_element(Voices_.begin(), Voices_.end(),
                             [](const TVoice& a, const TVoice& b) { return a.Serial < b.Serial; });
  const float v = VolumeGain(volume) * MasterSound_;
  const TStereoGain b = BalanceGains(balance);
  voice->Cursor = TPcmCursor(std::move(sound), TempoRate(tempo), false);
  voice->Gain = {v * b.Left, v * b.Right};
  voice->Serial = NextSerial_++;
  voice->Active = true;
}

void TWaveMixer::StopSounds() {
  for (TVoice& voice : Voices_) {
    voice.Cursor.Clear();
    voice.Active = false;
  }
}

void TWaveMixer::Reap() {
  for (TVoice& voice : Voices_)
    if (!voice.Active || voice.Cursor.Finished()) {
      voice.Cursor.Clear();
      voice.Active = false;
    }
  // Music that ended in the mix (a finished fade-out) still holds its sound until now.
  if (MusicKind_ == TMusicKind::None) {
    MusicWave_.Clear();
    Source_ = nullptr;
  }
}

int TWaveMixer::ActiveSounds() const {
  return static_cast<int>(std::count_if(Voices_.begin(), Voices_.end(),
                                        [](const TVoice& v) { return v.Active && !v.Cursor.Finished(); }));
}

// Resets what StopMusic resets, except that MusicWave_ and Source_ are left in place.
void TWaveMixer::EndMusicInMix() {
  // The sound itself is let go on the main thread (Reap).
  MusicKind_ = TMusicKind::None;
  FadingOut_ = false;
  MusicLooped_ = false;
  Fade_.Set(1.0f);
}

// With 1000 frames asked and 300 left in a fade-out, one chunk of 300 is mixed, the music ends,
// and the other 700 frames stay without music.
void TWaveMixer::MixMusic(float* out, int frames) {
  while (frames > 0 && MusicKind_ != TMusicKind::None) {
    // A fade-out ends on its exact frame: mix up to it, then stop.
    if (FadingOut_ && !Fade_.Ramping()) break;
    int chunk = frames;
    if (FadingOut_) chunk = static_cast<int>(std::min<int64_t>(chunk, Fade_.Remaining()));
    const TStereoGain gain = MusicGain();
    int produced = 0;
    if (MusicKind_ == TMusicKind::Wave) {
      produced = MusicWave_.MixInto(out, chunk, gain, Fade_);
      if (MusicWave_.Wrapped()) MusicLooped_ = true;
      if (produced < chunk) {
        EndMusicInMix();
        return;
      }
    } else {
      // Scratch_ holds ScratchFrames stereo frames, so longer chunks take several rounds. It is
      // not cleared in between, so Render has to fill every frame asked for.
      produced = std::min(chunk, ScratchFrames);
      if (Source_->Render(Scratch_.data(), produced)) MusicLooped_ = true;
      for (int k = 0; k < produced; ++k) {
        const float f = Fade_.Gain();
        Fade_.Advance(1);
        out[2 * k] += Scratch_[2 * k] * gain.Left * f;
        out[2 * k + 1] += Scratch_[2 * k + 1] * gain.Right * f;
      }
    }
    out += 2 * produced;
    frames -= produced;
  }
  if (FadingOut_ && !Fade_.Ramping()) EndMusicInMix();
}

void TWaveMixer::Mix(float* out, int frames) {
  if (frames <= 0) return;
  std::fill(out, out + 2 * static_cast<size_t>(frames), 0.0f);
  MixMusic(out, frames);
  for (TVoice& voice : Voices_) {
    if (!voice.Active) continue;
    voice.Cursor.MixInto(out, frames, voice.Gain);
    if (voice.Cursor.Finished()) voice.Active = false;
  }
  for (int done = 0; Stream_ && done < frames;) {
    const int n = std::min(frames - done, ScratchFrames);
    Stream_->Render(Scratch_.data(), n);
    float* at = out + 2 * static_cast<size_t>(done);
    for (size_t i = 0; i < 2 * static_cast<size_t>(n); ++i) at[i] += Scratch_[i];
    done += n;
  }
  // Clamped only after everything is added, as the sum can exceed the range: 0.8 and 0.7 make 1.5,
  // which becomes 1.0.
  for (size_t i = 0; i < 2 * static_cast<size_t>(frames); ++i) out[i] = Clamp(out[i], -1.0f, 1.0f);
}
