// The headless twin of the mixer's movie sound: it takes a movie's sound track and plays it away
// on the virtual clock, keeping count, so that headless runs and tests see what a movie sounded.
#pragma once

#include "media/Movie.h"

#include <cstdint>
#include <functional>
#include <vector>

class THeadlessMovieSound final : public IVitrelMovieSound {
public:
  // Holds as much as the mixer's ring does (two seconds).
  static constexpr size_t Capacity = size_t{MovieSoundRate} * 2;

  // `milliseconds` reads the virtual clock.
  explicit THeadlessMovieSound(std::function<uint32_t()> milliseconds) : Clock_(std::move(milliseconds)) {}

  void Begin() override;
  size_t Queue(const int16_t* samples, size_t frames) override;
  void SetPaused(bool paused) override;
  void End() override;

  // Frames taken since Begin, frames still waiting to be played, and whether it is paused.
  uint64_t FramesTaken() const { return Taken_; }
  size_t Queued();
  bool Paused() const { return Paused_; }
  // The largest absolute sample value taken since Begin (0 for silence).
  int Peak() const { return Peak_; }
  int Movies() const { return Movies_; }

private:
  void PlayAway();

  std::function<uint32_t()> Clock_;
  uint32_t Last_ = 0;
  double Queued_ = 0.0;
  uint64_t Taken_ = 0;
  bool Paused_ = false, Playing_ = false;
  int Peak_ = 0, Movies_ = 0;
};
