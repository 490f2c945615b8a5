// The mixer's arithmetic without an audio device: gains, balance, fades, rate and the mix.
#include "media/platform/sdl/WaveMixer.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

// A sound of `frames` frames holding one constant sample value on both channels.
std::shared_ptr<TPcmSound> Constant(size_t frames, int16_t value) {
  // Samples are interleaved, left then right, so a sound holds two values per frame.
  auto sound = std::make_shared<TPcmSound>();
  sound->Samples.assign(2 * frames, value);
  return sound;
}

// Left channel = frame number, right channel = minus the frame number: shows which frame went where.
std::shared_ptr<TPcmSound> Ramp(size_t frames) {
  auto sound = std::make_shared<TPcmSound>();
  for (size_t i = 0; i < frames; ++i) {
    sound->Samples.push_back(static_cast<int16_t>(i));
    // The negation is done in int and then narrowed. Frame numbers must stay within the 16-bit
    // range, which the 1000 frames used here do.
    sound->Samples.push_back(static_cast<int16_t>(-static_cast<int>(i)));
  }
  return sound;
}

std::vector<float> MixFrames(TWaveMixer& mixer, int frames) {
  // The buffer starts at a value no mix can produce, so a frame that Mix fails to write stands
  // out. Mix has to overwrite the buffer, even with silence.
  std::vector<float> out(2 * static_cast<size_t>(frames), 99.0f);
  mixer.Mix(out.data(), frames);
  return out;
}

float Left(const std::vector<float>& out, int frame) { return out[2 * static_cast<size_t>(frame)]; }
float Right(const std::vector<float>& out, int frame) { return out[2 * static_cast<size_t>(frame) + 1]; }

// Samples are divided by 32768 to reach the float range, so the value 16384 used for most
// constants comes out as 0.5.
constexpr float Half = 16384.0f / 32768.0f;

} // namespace

TEST(WaveMixerMath, VolumeBalanceTempoAndTime) {
  EXPECT_FLOAT_EQ(VolumeGain(0), 0.0f);
  // The gain is the square of the volume fraction: 0.5 * 0.5 = 0.25. Values outside 0 to 100 are
  // clamped first.
  EXPECT_FLOAT_EQ(VolumeGain(50), 0.25f);
  EXPECT_FLOAT_EQ(VolumeGain(100), 1.0f);
  EXPECT_FLOAT_EQ(VolumeGain(150), 1.0f);
  EXPECT_FLOAT_EQ(VolumeGain(-5), 0.0f);

  struct TCase {
    int Balance;
    float Left, Right;
  };
  // Both sides are at full gain in the middle, and moving away lowers just the opposite side in a
  // straight line. Balance 25 leaves the right at 25 / 50 = 0.5.
  for (const TCase& c :
       {TCase{0, 1.0f, 0.0f}, TCase{25, 1.0f, 0.5f}, TCase{50, 1.0f, 1.0f}, TCase{75, 0.5f, 1.0f},
        TCase{100, 0.0f, 1.0f}, TCase{-20, 1.0f, 0.0f}, TCase{300, 0.0f, 1.0f}}) {
    const TStereoGain g = BalanceGains(c.Balance);
    EXPECT_FLOAT_EQ(g.Left, c.Left) << "balance " << c.Balance;
    EXPECT_FLOAT_EQ(g.Right, c.Right) << "balance " << c.Balance;
  }

  EXPECT_DOUBLE_EQ(TempoRate(100), 1.0);
  EXPECT_DOUBLE_EQ(TempoRate(200), 2.0);
  // The rate is held between 0.1 and 10, so a tempo of zero or less still moves through the sound
  // and 5000 does not run at 50.
  EXPECT_DOUBLE_EQ(TempoRate(0), 0.1);
  EXPECT_DOUBLE_EQ(TempoRate(-100), 0.1);
  EXPECT_DOUBLE_EQ(TempoRate(5000), 10.0);

  EXPECT_EQ(MillisecondsToFrames(1000), 44100);
  EXPECT_EQ(MillisecondsToFrames(100), 4410);
  EXPECT_EQ(MillisecondsToFrames(0), 0);
  EXPECT_EQ(MillisecondsToFrames(-30), 0);
}

TEST(WaveMixerMath, EnvelopeReachesItsGainOnTheRightFrame) {
  TFadeEnvelope envelope;
  EXPECT_FLOAT_EQ(envelope.Gain(), 1.0f);
  envelope.Start(0.0f, 1.0f, 100);
  EXPECT_FLOAT_EQ(envelope.Gain(), 0.0f);
  envelope.Advance(25);
  EXPECT_FLOAT_EQ(envelope.Gain(), 0.25f);
  // After 99 of 100 frames the ramp is still active at 0.99. The gain is reached on the hundredth
  // frame, and further advances hold it there.
  envelope.Advance(74);
  EXPECT_TRUE(envelope.Ramping());
  EXPECT_FLOAT_EQ(envelope.Gain(), 0.99f);
  envelope.Advance(1);
  EXPECT_FALSE(envelope.Ramping());
  EXPECT_FLOAT_EQ(envelope.Gain(), 1.0f);
  envelope.Advance(1000);
  EXPECT_FLOAT_EQ(envelope.Gain(), 1.0f);

  // A ramp of no frames jumps straight to its target, so the starting gain is never heard.
  envelope.Start(0.8f, 0.0f, 0);
  EXPECT_FALSE(envelope.Ramping());
  EXPECT_FLOAT_EQ(envelope.Gain(), 0.0f);
}

TEST(WaveMixerMusic, FadeInRisesLinearlyOverItsTime) {
  TWaveMixer mixer;
  mixer.StartMusic(Constant(44100, 16384));
  mixer.FadeInMusic(100); // 4410 frames
  const auto out = MixFrames(mixer, 6000);
  EXPECT_FLOAT_EQ(Left(out, 0), 0.0f);
  EXPECT_NEAR(Left(out, 2205), Half * 0.5f, 1e-5);
  EXPECT_NEAR(Right(out, 2205), Half * 0.5f, 1e-5);
  // Frame n has the gain n / 4410, so the last frame of the fade is just short of full volume and
  // frame 4410 is the first at the full level.
  EXPECT_NEAR(Left(out, 4409), Half * 4409.0f / 4410.0f, 1e-5);
  EXPECT_FLOAT_EQ(Left(out, 4410), Half);
  EXPECT_FLOAT_EQ(Left(out, 5999), Half);
}

TEST(WaveMixerMusic, FadeOutEndsTheMusicOnItsLastFrame) {
  TWaveMixer mixer;
  mixer.StartMusic(Constant(44100, 16384));
  MixFrames(mixer, 100);
  mixer.FadeOutMusic(100);
  EXPECT_TRUE(mixer.MusicPlaying());
  EXPECT_TRUE(mixer.MusicFadingOut());
  auto out = MixFrames(mixer, 3000);
  EXPECT_FLOAT_EQ(Left(out, 0), Half);
  EXPECT_NEAR(Left(out, 2205), Half * 0.5f, 1e-5);
  // Still sounding while the fade lasts, even when a mix ends just before its last frame.
  EXPECT_TRUE(mixer.MusicPlaying());
  // 3000 and 1410 frames make up the 4410 of the fade. The final frame still has a gain of 1 /
  // 4410, and the music counts as stopped right after it.
  out = MixFrames(mixer, 1410);
  EXPECT_GT(Left(out, 1409), 0.0f);
  EXPECT_FALSE(mixer.MusicPlaying()) << "the fade ended on its 4410th frame";
  out = MixFrames(mixer, 100);
  EXPECT_FLOAT_EQ(Left(out, 0), 0.0f);
  EXPECT_FLOAT_EQ(Left(out, 99), 0.0f);
}

TEST(WaveMixerMusic, FadeOutInTheMiddleOfAMixStopsThere) {
  TWaveMixer mixer;
  mixer.StartMusic(Constant(44100, 16384));
  mixer.FadeOutMusic(10); // 441 frames
  const auto out = MixFrames(mixer, 1000);
  // The fade covers frames 0 to 440. The rest of the same mix is silent, although the sound itself
  // has far more frames left.
  EXPECT_GT(Left(out, 440), 0.0f);
  EXPECT_FLOAT_EQ(Left(out, 441), 0.0f);
  EXPECT_FLOAT_EQ(Left(out, 999), 0.0f);
  EXPECT_FALSE(mixer.MusicPlaying());
}

TEST(WaveMixerMusic, FadeOutOfZeroStopsAtOnceAndFadeOutStartsFromTheFadeInsGain) {
  TWaveMixer mixer;
  mixer.StartMusic(Constant(44100, 16384));
  mixer.FadeOutMusic(0);
  EXPECT_FALSE(mixer.MusicPlaying());

  mixer.StartMusic(Constant(44100, 16384));
  mixer.FadeInMusic(100);
  MixFrames(mixer, 2205); // halfway up
  // The fade out begins at the 0.5 the fade in had reached, which avoids a jump to full volume.
  // Halfway down, the gain is therefore 0.25.
  mixer.FadeOutMusic(100);
  const auto out = MixFrames(mixer, 4410);
  EXPECT_NEAR(Left(out, 0), Half * 0.5f, 1e-5);
  EXPECT_NEAR(Left(out, 2205), Half * 0.25f, 1e-5);
  EXPECT_FALSE(mixer.MusicPlaying());
}

TEST(WaveMixerMusic, VolumeAndBalanceApplyToMusic) {
  TWaveMixer mixer;
  mixer.StartMusic(Constant(1000, 16384));
  mixer.SetMusicVolume(50);
  mixer.SetMusicBalance(0);
  auto out = MixFrames(mixer, 10);
  EXPECT_FLOAT_EQ(Left(out, 5), Half * 0.25f);
  EXPECT_FLOAT_EQ(Right(out, 5), 0.0f);
  mixer.SetMusicBalance(100);
  mixer.SetMusicVolume(100);
  out = MixFrames(mixer, 10);
  EXPECT_FLOAT_EQ(Left(out, 5), 0.0f);
  EXPECT_FLOAT_EQ(Right(out, 5), Half);
  // The settings belong to the channel: the next music keeps them.
  mixer.StartMusic(Constant(1000, 16384));
  out = MixFrames(mixer, 10);
  EXPECT_FLOAT_EQ(Left(out, 5), 0.0f);
}

TEST(WaveMixerMusic, WaveMusicLoopsAndReportsItOncePlayedThrough) {
  TWaveMixer mixer;
  mixer.StartMusic(Ramp(1000));
  // Frames 0 to 998 have been played, one short of the end, so the flag must still be clear. The
  // ramp then shows the order 999, 0, 1 across the join.
  auto out = MixFrames(mixer, 999);
  EXPECT_FALSE(mixer.MusicLooped());
  out = MixFrames(mixer, 3);
  EXPECT_FLOAT_EQ(Left(out, 0), 999.0f / 32768.0f);
  EXPECT_FLOAT_EQ(Left(out, 1), 0.0f) << "frame 1000 is the first frame again";
  EXPECT_FLOAT_EQ(Left(out, 2), 1.0f / 32768.0f);
  EXPECT_TRUE(mixer.MusicLooped());
  EXPECT_TRUE(mixer.MusicPlaying());
  // Starting music again clears the flag.
  mixer.StartMusic(Ramp(1000));
  EXPECT_FALSE(mixer.MusicLooped());
}

TEST(WaveMixerMusic, WaveMusicTempoResamples) {
  TWaveMixer mixer;
  // The tempo is set before any music starts, so it must be kept by the channel like volume and
  // balance.
  mixer.SetMusicTempo(200);
  mixer.StartMusic(Ramp(1000));
  auto out = MixFrames(mixer, 4);
  // At double tempo output frame 3 reads sound frame 6. The 4 and 496 frames mixed here cover 500
  // * 2 = 1000 frames of the sound.
  EXPECT_FLOAT_EQ(Left(out, 3), 6.0f / 32768.0f);
  MixFrames(mixer, 496); // 500 frames: the whole sound once
  EXPECT_TRUE(mixer.MusicLooped());
  mixer.SetMusicTempo(50);
  mixer.StartMusic(Ramp(1000));
  out = MixFrames(mixer, 4);
  EXPECT_FLOAT_EQ(Left(out, 1), 0.5f / 32768.0f) << "halfway between two samples";
  EXPECT_FLOAT_EQ(Left(out, 3), 1.5f / 32768.0f);
}

TEST(WaveMixerSounds, TempoChangesTheLength) {
  struct TCase {
    int Tempo;
    int Frames;
  };
  // A length that does not divide evenly rounds up. At tempo 300, output frame 333 reads position
  // 999, still inside the sound, so 334 frames are heard.
  for (const TCase& c : {TCase{100, 1000}, TCase{200, 500}, TCase{50, 2000}, TCase{300, 334}}) {
    TWaveMixer mixer;
    mixer.PlaySound(Constant(1000, 1000), 100, c.Tempo, 50);
    // The mix is longer than the slowest case, and the constant is never zero, so the first zero
    // on the left marks the end of the sound.
    const auto out = MixFrames(mixer, 3000);
    int sounding = 0;
    while (sounding < 3000 && Left(out, sounding) != 0.0f) ++sounding;
    EXPECT_EQ(sounding, c.Frames) << "tempo " << c.Tempo;
    EXPECT_EQ(mixer.ActiveSounds(), 0);
  }
}

TEST(WaveMixerSounds, VolumeAndBalanceOfASound) {
  TWaveMixer mixer;
  mixer.PlaySound(Constant(100, 16384), 50, 100, 25);
  const auto out = MixFrames(mixer, 10);
  EXPECT_FLOAT_EQ(Left(out, 0), Half * 0.25f);
  // The gains multiply: 0.5 for the sample, 0.25 for volume 50 and 0.5 for the right side at
  // balance 25 make 0.0625.
  EXPECT_FLOAT_EQ(Right(out, 0), Half * 0.25f * 0.5f);
}

TEST(WaveMixerSounds, OverlappingSoundsAddAndClip) {
  TWaveMixer mixer;
  mixer.PlaySound(Constant(100, 13107), 100, 100, 50); // 0.4
  mixer.PlaySound(Constant(200, 13107), 100, 100, 50);
  auto out = MixFrames(mixer, 10);
  EXPECT_NEAR(Left(out, 0), 0.8f, 1e-4);
  // The first two sounds have used 10 of their frames and still play, so this third one raises the
  // sum to 1.2, which is cut to 1.
  mixer.PlaySound(Constant(100, 13107), 100, 100, 50);
  out = MixFrames(mixer, 10);
  EXPECT_FLOAT_EQ(Left(out, 0), 1.0f) << "three sounds of 0.4 clip at full scale";
  // The positive sounds must go first, or they would cancel the negative ones and the lower limit
  // would not be reached.
  mixer.StopSounds();
  for (int i = 0; i < 3; ++i) mixer.PlaySound(Constant(100, -13107), 100, 100, 50);
  out = MixFrames(mixer, 10);
  EXPECT_FLOAT_EQ(Right(out, 0), -1.0f);
  mixer.StopSounds();
  EXPECT_EQ(mixer.ActiveSounds(), 0);
  out = MixFrames(mixer, 10);
  EXPECT_FLOAT_EQ(Left(out, 0), 0.0f);
}

TEST(WaveMixerSounds, MusicAndSoundsMixTogether) {
  TWaveMixer mixer;
  mixer.StartMusic(Constant(1000, 8192));
  mixer.PlaySound(Constant(10, 8192), 100, 100, 50);
  const auto out = MixFrames(mixer, 20);
  EXPECT_FLOAT_EQ(Left(out, 5), 0.5f);
  // The sound ended after 10 frames, so the music is left alone at 0.25. While both played, the
  // sum was 0.5.
  EXPECT_FLOAT_EQ(Left(out, 15), 0.25f);
}

TEST(WaveMixerSounds, TheOldestSoundGivesWayWhenEveryVoiceIsBusy) {
  TWaveMixer mixer(2);
  mixer.PlaySound(Constant(100, 1000), 100, 100, 50);
  mixer.PlaySound(Constant(100, 2000), 100, 100, 50);
  mixer.PlaySound(Constant(100, 4000), 100, 100, 50);
  EXPECT_EQ(mixer.ActiveSounds(), 2);
  const auto out = MixFrames(mixer, 1);
  // The sum shows which voice went: 2000 + 4000 remain. Dropping the newest would leave 3000, and
  // having no limit would give 7000.
  EXPECT_FLOAT_EQ(Left(out, 0), 6000.0f / 32768.0f);
}

TEST(WaveMixerSounds, EndedSoundsAreLetGoOnlyByReap) {
  TWaveMixer mixer;
  auto sound = Constant(10, 1000);
  mixer.PlaySound(sound, 100, 100, 50);
  // One reference belongs to this test and the other to the mixer.
  EXPECT_EQ(sound.use_count(), 2);
  MixFrames(mixer, 20);
  EXPECT_EQ(mixer.ActiveSounds(), 0);
  EXPECT_EQ(sound.use_count(), 2) << "the mix itself never frees memory";
  // A finished sound no longer counts as active but keeps its memory until this call, so whoever
  // runs the mixer has to reap regularly.
  mixer.Reap();
  EXPECT_EQ(sound.use_count(), 1);
}

// Neither a null pointer nor a sound without frames takes up a voice, and empty music leaves
// nothing playing. The mix still writes silence.
TEST(WaveMixerSounds, EmptySoundsAreIgnored) {
  TWaveMixer mixer;
  mixer.PlaySound(nullptr, 100, 100, 50);
  mixer.PlaySound(std::make_shared<TPcmSound>(), 100, 100, 50);
  mixer.StartMusic(std::make_shared<TPcmSound>());
  EXPECT_EQ(mixer.ActiveSounds(), 0);
  EXPECT_FALSE(mixer.MusicPlaying());
  const auto out = MixFrames(mixer, 4);
  EXPECT_FLOAT_EQ(Left(out, 3), 0.0f);
}

namespace {
// Music that renders a constant and reports a wrap after a given number of frames.
class TConstantSource : public IMusicSource {
public:
  explicit TConstantSource(int wrapAt) : WrapAt_(wrapAt) {}
  // Fills both channels of the requested frames and returns true for just the call whose frames
  // cross the wrap point.
  bool Render(float* out, int frames) override {
    for (int i = 0; i < 2 * frames; ++i) out[i] = 0.5f;
    // With a wrap at 3000, a call that ends at 2500 returns false and the one that reaches 3000
    // returns true. Later calls begin past the point and return false again.
    const bool wrapped = Rendered_ < WrapAt_ && Rendered_ + frames >= WrapAt_;
    Rendered_ += frames;
    return wrapped;
  }
  // Public so that the test can see how many frames the mixer has asked for in total.
  int Rendered_ = 0;

private:
  int WrapAt_;
};
} // namespace

TEST(WaveMixerMusic, ASourceIsRenderedInSlicesWithGainsAndFades) {
  TConstantSource source(3000);
  TWaveMixer mixer;
  mixer.SetMusicVolume(50);
  // The mixer gets a plain pointer to a local object. The source is declared before the mixer, so
  // it is destroyed after it.
  mixer.StartMusic(&source);
  EXPECT_TRUE(mixer.MusicIsSource());
  auto out = MixFrames(mixer, 2500); // more than one scratch buffer
  EXPECT_EQ(source.Rendered_, 2500);
  EXPECT_FLOAT_EQ(Left(out, 2499), 0.125f);
  EXPECT_FALSE(mixer.MusicLooped());
  MixFrames(mixer, 1000);
  // The total went from 2500 to 3500 and passed 3000 on the way, perhaps in an inner slice, so a
  // wrap in one slice must not be lost when the next reports none.
  EXPECT_TRUE(mixer.MusicLooped());
  mixer.FadeOutMusic(10);
  out = MixFrames(mixer, 1000);
  EXPECT_FLOAT_EQ(Left(out, 0), 0.125f);
  EXPECT_FLOAT_EQ(Left(out, 441), 0.0f);
  EXPECT_FALSE(mixer.MusicPlaying());
  // The end of the fade also clears the loop flag, which had been set before it.
  EXPECT_FALSE(mixer.MusicLooped());
  const int rendered = source.Rendered_;
  MixFrames(mixer, 100);
  EXPECT_EQ(source.Rendered_, rendered) << "stopped music is not rendered";
}

TEST(WaveMixerMath, ResamplingKeepsTheLengthInTime) {
  TPcmSound two;
  two.Samples = {0, 0, 100, -100};
  const TPcmSound doubled = ResampleToMixerRate(two, 22050);
  // Doubling the rate puts a midpoint between each pair of frames, here 50 between 0 and 100. Past
  // the last frame there is nothing to blend with, so its value is repeated.
  EXPECT_EQ(doubled.Samples, (std::vector<int16_t>{0, 0, 50, -50, 100, -100, 100, -100}));

  struct TCase {
    int Rate;
    size_t Frames, Expected;
  };
  // The length scales by 44100 / rate: 4800 frames at 48000 become 4410, and one frame at 8000
  // becomes 5.51, kept as 6. The mixer's own rate changes nothing.
  for (const TCase& c :
       {TCase{48000, 4800, 4410}, TCase{11025, 1103, 4412}, TCase{8000, 1, 6}, TCase{44100, 777, 777}}) {
    TPcmSound sound;
    sound.Samples.assign(2 * c.Frames, 1234);
    const TPcmSound out = ResampleToMixerRate(sound, c.Rate);
    EXPECT_EQ(out.Frames(), c.Expected) << c.Rate;
    // The last frame must hold the final value. Blending towards silence at the end would lower
    // it.
    EXPECT_EQ(out.Samples.back(), 1234) << c.Rate;
  }
  EXPECT_EQ(ResampleToMixerRate(TPcmSound{}, 22050).Frames(), 0u);
}

// The listener's volumes from the settings scale music and sounds apart; the game's volumes work
// within them.
TEST(WaveMixerMusic, TheListenersVolumesScaleMusicAndSoundsApart) {
  const struct { int Music, Sound; } cases[] = {{100, 100}, {50, 100}, {100, 0}, {0, 50}};
  for (const auto& c : cases) {
    // Two mixers get the same pair of volumes, one playing just music and the other just a sound,
    // so each master volume can be measured alone.
    TWaveMixer music, sound;
    music.SetMasterVolumes(c.Music, c.Sound);
    sound.SetMasterVolumes(c.Music, c.Sound);
    music.StartMusic(Constant(64, 16384));
    sound.PlaySound(Constant(64, 16384), 100, 100, 50);
    const float balance = BalanceGains(50).Left;
    // Master volumes follow the same squared curve as the game's volumes, so a setting of 50
    // leaves a quarter of the level and 0 silences that side alone.
    EXPECT_NEAR(Left(MixFrames(music, 8), 4), Half * VolumeGain(c.Music) * balance, 1e-5) << c.Music;
    EXPECT_NEAR(Left(MixFrames(sound, 8), 4), Half * VolumeGain(c.Sound) * balance, 1e-5) << c.Sound;
  }
}
