// The headless movie sound: queued frames drain at the mixer's rate by the virtual clock.
#include "media/platform/headless/HeadlessMovieSound.h"

#include <algorithm>
#include <cstdlib>

// Models the sound buffer as a fractional count of waiting frames, which this settles for the
// virtual time passed before the other calls use it. Last_ moves on even while paused, so paused
// time is not drained later, and the unsigned difference stays right when the clock wraps.
void THeadlessMovieSound::PlayAway() {
  const uint32_t now = Clock_();
  if (Playing_ && !Paused_)
    Queued_ = std::max(0.0, Queued_ - static_cast<uint32_t>(now - Last_) * (MovieSoundRate / 1000.0));
  Last_ = now;
}

void THeadlessMovieSound::Begin() {
  Last_ = Clock_();
  Queued_ = 0.0;
  Taken_ = 0;
  Peak_ = 0;
  Paused_ = false;
  Playing_ = true;
  ++Movies_;
}

size_t THeadlessMovieSound::Queue(const int16_t* samples, size_t frames) {
  PlayAway();
  // The fraction is dropped: with space for 10.5 frames, 10 are taken.
  const size_t room = static_cast<size_t>(std::max(0.0, static_cast<double>(Capacity) - Queued_));
  const size_t taken = std::min(frames, room);
  // A frame is two samples; widening to int lets -32768 count as 32768.
  for (size_t i = 0; i < 2 * taken; ++i) Peak_ = std::max(Peak_, std::abs(static_cast<int>(samples[i])));
  Queued_ += static_cast<double>(taken);
  Taken_ += taken;
  return taken;
}

void THeadlessMovieSound::SetPaused(bool paused) {
  PlayAway();
  Paused_ = paused;
}

void THeadlessMovieSound::End() {
  PlayAway();
  Playing_ = false;
  Queued_ = 0.0;
}

size_t THeadlessMovieSound::Queued() {
  PlayAway();
  return static_cast<size_t>(Queued_);
}
