// A movie's sound track in the game's mixer: queued samples come out over the mix at full gain,
// a pause holds them, a full ring takes no more, and the end takes the stream away.
#include "media/platform/sdl/MovieSound.h"

#include <gtest/gtest.h>

#include <mutex>
#include <vector>

namespace {

TEST(MixerMovieSound, QueuedSamplesComeOutOfTheMixOnlyWhileNotPaused) {
  std::mutex lock;
  TWaveMixer mixer;
  TMixerMovieSound sound(lock, mixer);
  sound.Begin();
  EXPECT_EQ(mixer.Stream(), &sound);
  std::vector<int16_t> samples(2 * 100);
  for (size_t i = 0; i < samples.size(); ++i) samples[i] = i % 2 ? -16384 : 16384;
  ASSERT_EQ(sound.Queue(samples.data(), 100), 100u);

  std::vector<float> out(2 * 150, 1.0f);
  sound.SetPaused(true);
  mixer.Mix(out.data(), 150);
  EXPECT_EQ(out[0], 0.0f);
  EXPECT_EQ(sound.Queued(), 100u);

  sound.SetPaused(false);
  mixer.Mix(out.data(), 150);
  EXPECT_FLOAT_EQ(out[0], 0.5f);
  EXPECT_FLOAT_EQ(out[2 * 99 + 1], -0.5f);
  // Run dry: silence, not a repeat.
  EXPECT_EQ(out[2 * 100], 0.0f);
  EXPECT_EQ(sound.Queued(), 0u);

  sound.End();
  EXPECT_EQ(mixer.Stream(), nullptr);
}

TEST(MixerMovieSound, AFullRingTakesOnlyWhatFits) {
  std::mutex lock;
  TWaveMixer mixer;
  TMixerMovieSound sound(lock, mixer);
  sound.Begin();
  std::vector<int16_t> samples(2 * (TMixerMovieSound::Capacity + 10), 1000);
  EXPECT_EQ(sound.Queue(samples.data(), TMixerMovieSound::Capacity + 10), TMixerMovieSound::Capacity);
  EXPECT_EQ(sound.Queue(samples.data(), 5), 0u);
  std::vector<float> out(2 * 8);
  mixer.Mix(out.data(), 8);
  EXPECT_EQ(sound.Queue(samples.data(), 5), 5u);
}

} // namespace
