// The sound mixer's arithmetic: gains, balance, fades, playback rate and the mix of music and
// overlapping sound effects into one stereo stream. No audio device is involved.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

// Everything is mixed at one rate, in interleaved stereo.
constexpr int MixerRate = 44100;

// A decoded sound: interleaved stereo 16-bit samples at MixerRate.
struct TPcmSound {
  std::vector<int16_t> Samples;
  size_t Frames() const { return Samples.size() / 2; }
};

// A sound recorded at another rate brought to MixerRate by linear interpolation; the length in
// time is kept (rounded to whole frames).
TPcmSound ResampleToMixerRate(TPcmSound sound, int rate);

// Volume 0..100 (clamped) to a linear gain; the square follows loudness better than a straight line.
float VolumeGain(int volume);

struct TStereoGain {
  float Left;
  float Right;
};
// Balance 0 (left) .. 50 (centre) .. 100 (right), clamped: the far side fades out while the near
// side stays at full gain, so the centre leaves the sound unchanged.
TStereoGain BalanceGains(int balance);

// Tempo in percent (clamped to 10..1000) to a playback rate: 200 plays twice as fast.
double TempoRate(int percent);
int ClampTempo(int percent);

// Milliseconds to output frames at MixerRate, rounded to the nearest frame; negative counts as 0.
int64_t MillisecondsToFrames(int milliseconds);

// A linear gain ramp counted in output frames.
class TFadeEnvelope {
public:
  // Holds the gain with no ramp.
  void Set(float gain);
  // Ramps from `from` to `to` over `frames` frames; the first frame has gain `from`, frame `frames`
  // and later have `to`. A ramp of 0 frames sets `to` at once.
  void Start(float from, float to, int64_t frames);
  // The gain of the frame about to be produced.
  float Gain() const;
  // Moves on by frames.
  void Advance(int64_t frames);
  bool Ramping() const { return Position_ < Length_; }
  int64_t Remaining() const { return Length_ - Position_; }
  float Target() const { return To_; }

private:
  float From_ = 1.0f;
  float To_ = 1.0f;
  int64_t Length_ = 0;
  int64_t Position_ = 0;
};

// Reads a sound at a playback rate, interpolating linearly between neighbouring samples.
class TPcmCursor {
public:
  TPcmCursor() = default;
  TPcmCursor(std::shared_ptr<const TPcmSound> sound, double rate, bool loop);
  // Adds up to `frames` frames, each scaled by the gains, to `out`; returns how many were produced
  // (fewer only when a sound that does not loop ends). Sets Wrapped once the end has been passed.
  int MixInto(float* out, int frames, TStereoGain gain);
  // The same with a per-frame gain from an envelope, which advances as frames are produced.
  int MixInto(float* out, int frames, TStereoGain gain, TFadeEnvelope& envelope);
  void SetRate(double rate) { Rate_ = rate; }
  bool Finished() const { return Finished_; }
  bool Wrapped() const { return Wrapped_; }
  const std::shared_ptr<const TPcmSound>& Sound() const { return Sound_; }
  void Clear() { *this = TPcmCursor(); }

private:
  template <typename GainAt> int Mix(float* out, int frames, GainAt gainAt);

  std::shared_ptr<const TPcmSound> Sound_;
  double Position_ = 0.0;
  double Rate_ = 1.0;
  bool Loop_ = false;
  bool Finished_ = true;
  bool Wrapped_ = false;
};

// Music that renders itself (the MIDI sequencer): it writes interleaved stereo frames and tells
// whether it went past its end and started again.
class IMusicSource {
public:
  virtual ~IMusicSource() = default;
  // Overwrites out[0 .. 2*frames); returns true when the music wrapped to its start in these frames.
  virtual bool Render(float* out, int frames) = 0;
};

// The mixer: one music channel (a decoded wave or a music source) and a fixed number of sound
// effect voices. The owner serialises access: Mix runs on the audio thread, everything else on the
// main thread, never at the same time. Mix never allocates and never lets go of a sound; sounds
// that ended are let go by Reap.
class TWaveMixer {
public:
  static constexpr int DefaultVoices = 32;
  // Music sources render through a scratch buffer of this many frames.
  static constexpr int ScratchFrames = 1024;

  explicit TWaveMixer(int voices = DefaultVoices);

  // Starting music replaces the current one, clears the looped flag and sets the fade gain to 1.
  void StartMusic(std::shared_ptr<const TPcmSound> wave);
  // The source is not owned and must stay alive until the music is stopped or replaced.
  void StartMusic(IMusicSource* source);
  void StopMusic();
  void FadeInMusic(int milliseconds);
  // Ramps from the present gain to silence and then stops; 0 or less stops at once.
  void FadeOutMusic(int milliseconds);
  void SetMusicVolume(int volume);
  // The listener's own volumes (0..100, clamped), over every music and every sound effect started
  // afterwards; the game's volumes work within them.
  void SetMasterVolumes(int music, int sound);
  // Only wave music is resampled; a music source handles its own tempo.
  void SetMusicTempo(int percent);
  void SetMusicBalance(int balance);
  bool MusicPlaying() const { return MusicKind_ != TMusicKind::None; }
  bool MusicFadingOut() const { return FadingOut_; }
  bool MusicLooped() const { return MusicLooped_; }
  bool MusicIsSource() const { return MusicKind_ == TMusicKind::Source; }
  IMusicSource* MusicSource() const { return Source_; }
  float MusicFadeGain() const { return Fade_.Gain(); }

  // Starts a sound effect; when every voice is busy the one started first gives way.
  void PlaySound(std::shared_ptr<const TPcmSound> sound, int volume, int tempo, int balance);
  void StopSounds();
  // Lets go of sounds that have ended (main thread).
  void Reap();
  int ActiveSounds() const;

  // A stream mixed over the music and the sounds at full gain (a movie's sound track); not owned,
  // it must stay alive until it is taken away again with nullptr.
  void SetStream(IMusicSource* stream) { Stream_ = stream; }
  IMusicSource* Stream() const { return Stream_; }

  // Overwrites out[0 .. 2*frames) with the mix, clamped to -1..1.
  void Mix(float* out, int frames);

private:
  enum class TMusicKind { None, Wave, Source };
  struct TVoice {
    TPcmCursor Cursor;
    TStereoGain Gain{1.0f, 1.0f};
    uint64_t Serial = 0;
    bool Active = false;
  };

  void MixMusic(float* out, int frames);
  void EndMusicInMix();
  TStereoGain MusicGain() const;

  TMusicKind MusicKind_ = TMusicKind::None;
  TPcmCursor MusicWave_;
  IMusicSource* Source_ = nullptr;
  TFadeEnvelope Fade_;
  bool FadingOut_ = false;
  bool MusicLooped_ = false;
  int MusicVolume_ = 100;
  float MasterMusic_ = 1.0f, MasterSound_ = 1.0f;
  int MusicTempo_ = 100;
  int MusicBalance_ = 50;
  std::vector<TVoice> Voices_;
  uint64_t NextSerial_ = 1;
  std::vector<float> Scratch_;
  IMusicSource* Stream_ = nullptr;
};
