// A movie's sound track on its way into the game's mixer: a ring of samples filled on the main
// thread and drained by the mixer on the audio thread.
#pragma once

#include "media/Movie.h"
#include "media/platform/sdl/WaveMixer.h"

#include <cstdint>
#include <mutex>
#include <vector>

// The ring holds two seconds; the playback keeps what does not fit and offers it again. Every call
// takes the lock the mixer is run under, so the mixer never sees the ring half-changed.
class TMixerMovieSound final : public IVitrelMovieSound, public IMusicSource {
public:
  static constexpr size_t Capacity = size_t{MixerRate} * 2;

  TMixerMovieSound(std::mutex& mixerLock, TWaveMixer& mixer);
  ~TMixerMovieSound() override;
  TMixerMovieSound(const TMixerMovieSound&) = delete;
  TMixerMovieSound& operator=(const TMixerMovieSound&) = delete;

  void Begin() override;
  size_t Queue(const int16_t* samples, size_t frames) override;
  void SetPaused(bool paused) override;
  void End() override;
  // Runs inside the mixer (its lock held): the queued frames, silence when paused or run dry.
  bool Render(float* out, int frames) override;
  size_t Queued();

private:
  std::mutex& Lock_;
  TWaveMixer& Mixer_;
  std::vector<int16_t> Ring_;
  size_t Head_ = 0, Count_ = 0;
  bool Paused_ = false;
};
