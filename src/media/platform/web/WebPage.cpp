// The web build's frame clock, headless slices and end of run, over the page's script.
#include "media/platform/web/WebPage.h"

#include <emscripten.h>

namespace {
// The share of an animation frame (about 16.7 ms at 60 Hz) a headless slice may take.
constexpr double SliceMilliseconds = 12.0;
// The longest a run in a window keeps control without handing it back: one frame.
constexpr double CatchUpMilliseconds = 16.0;
} // namespace

// From the page's script library (web/zanplayer-library.js).
extern "C" void zan_wait_animation_frame();
extern "C" void zan_run_finished(int status);

uint32_t TWebFrameClock::Milliseconds() {
  return static_cast<uint32_t>(static_cast<uint64_t>(emscripten_get_now()));
}

void TWebFrameClock::Sleep(uint32_t milliseconds) {
  if (milliseconds <= 1 && Slicer_.SinceYield() < CatchUpMilliseconds) return;
  // The frame schedule checks the time again after each wait: waking at the next animation frame
  // instead of after exactly the milliseconds asked keeps the pictures in step with the screen.
  Slicer_.Yield();
}

void THeadlessSlicer::FrameDone(uint64_t frame) {
  (void)frame;
  const double now = emscripten_get_now();
  if (SliceStart_ < 0) SliceStart_ = now;
  if (now - SliceStart_ >= SliceMilliseconds) Yield();
}

double THeadlessSlicer::SinceYield() const {
  return SliceStart_ < 0 ? 0.0 : emscripten_get_now() - SliceStart_;
}

void THeadlessSlicer::Yield() {
  zan_wait_animation_frame();
  SliceStart_ = emscripten_get_now();
}

void ReportWebRunFinished(int status) { zan_run_finished(status); }
