// The movie sound ring between the main thread and the mixer.
#include "media/platform/sdl/MovieSound.h"

#include <algorithm>

// Carries a movie's stereo samples from Queue to Render, which the mixer calls to drain them.
// Head_ marks the oldest waiting frame and Count_ the number waiting; both count frames, while
// Ring_ holds two samples for each. Begin empties the ring and attaches it to the mixer, and End
// detaches it. Render takes no lock itself and relies on its caller holding Lock_.
TMixerMovieSound::TMixerMovieSound(std::mutex& mixerLock, TWaveMixer& mixer)
    : Lock_(mixerLock), Mixer_(mixer), Ring_(2 * Capacity) {}

TMixerMovieSound::~TMixerMovieSound() { End(); }

void TMixerMovieSound::Begin() {
  std::lock_guard<std::mutex> guard(Lock_);
  Head_ = Count_ = 0;
  Paused_ = false;
  Mixer_.SetStream(this);
}

size_t TMixerMovieSound::Queue(const int16_t* samples, size_t frames) {
  std::lock_guard<std::mutex> guard(Lock_);
  const size_t taken = std::min(frames, Capacity - Count_);
  for (size_t i = 0; i < taken; ++i) {
    // With Head_ at Capacity - 1 and Count_ at 0, frame 0 fills the last slot and frame 1 wraps to
    // slot 0.
    const size_t at = (Head_ + Count_ + i) % Capacity;
    Ring_[2 * at] = samples[2 * i];
    Ring_[2 * at + 1] = samples[2 * i + 1];
  }
  Count_ += taken;
  return taken;
}

void TMixerMovieSound::SetPaused(bool paused) {
  std::lock_guard<std::mutex> guard(Lock_);
  Paused_ = paused;
}

void TMixerMovieSound::End() {
  std::lock_guard<std::mutex> guard(Lock_);
  if (Mixer_.Stream() == this) Mixer_.SetStream(nullptr);
  Head_ = Count_ = 0;
}

size_t TMixerMovieSound::Queued() {
  std::lock_guard<std::mutex> guard(Lock_);
  return Count_;
}

bool TMixerMovieSound::Render(float* out, int frames) {
  const size_t wanted = frames > 0 ? static_cast<size_t>(frames) : 0;
  const size_t given = Paused_ ? 0 : std::min(wanted, Count_);
  for (size_t i = 0; i < given; ++i) {
    const size_t at = (Head_ + i) % Capacity;
    out[2 * i] = Ring_[2 * at] / 32768.0f;
    out[2 * i + 1] = Ring_[2 * at + 1] / 32768.0f;
  }
  std::fill(out + 2 * given, out + 2 * wanted, 0.0f);
  Head_ = (Head_ + given) % Capacity;
  Count_ -= given;
  return false;
}
