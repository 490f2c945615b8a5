// Fast-forward: a faster frame clock and fewer pictures while the key is held.
#include "media/FastForwardDisplay.h"

#include <algorithm>
#include <chrono>
#include <thread>

TFastForwardDisplay::TFastForwardDisplay(std::unique_ptr<IVitrelDisplayBackend> inner, int factor)
    : Inner_(std::move(inner)), Factor_(std::max(2, factor)) {
  if (!Inner_) throw EInternalError("fast-forward needs a display back end to wrap");
}

void TFastForwardDisplay::FrameWait() {
  SinceShown_ = ShownThisFrame_ ? 0 : SinceShown_ + 1;
  ShownThisFrame_ = false;
  const bool fast = Held && Held();
  // Fast-forward starts by leaving frames out, and the first frame after it is shown at once.
  if (fast && !Fast_) SinceShown_ = 0;
  if (!fast) SinceShown_ = 0;
  Fast_ = fast;
}

void TFastForwardDisplay::Show(const TVitrelBoard& board, const TRect& target) {
  if (Fast_ && SinceShown_ + 1 < Factor_) return;
  Inner_->Show(board, target);
  ShownThisFrame_ = true;
  ++Presented_;
}

int TFastForwardDisplay::TScaledClock::Scale() const {
  if (!Owner_.Fast_ || (Owner_.Suspended && Owner_.Suspended())) return 1;
  return Owner_.Factor_;
}

uint32_t TFastForwardDisplay::TScaledClock::Milliseconds() {
  const uint32_t real = Owner_.Inner_->Clock().Milliseconds();
  if (!Started_) {
    Started_ = true;
    LastReal_ = Virtual_ = real;
    return Virtual_;
  }
  Virtual_ += (real - LastReal_) * static_cast<uint32_t>(Scale());
  LastReal_ = real;
  return Virtual_;
}

void TFastForwardDisplay::TScaledClock::Sleep(uint32_t milliseconds) {
  const uint32_t scale = static_cast<uint32_t>(Scale());
  IVitrelClock& inner = Owner_.Inner_->Clock();
  if (scale <= 1) {
    inner.Sleep(milliseconds);
  } else if (dynamic_cast<TSystemClock*>(&inner) != nullptr) {
    // The frame wait sleeps in steps of 1 ms; a real step of 1 ms would be several sped-up ones
    // and make the waits overshoot, so the step shrinks with the factor.
    std::this_thread::sleep_for(std::chrono::microseconds(1000 * milliseconds / scale));
  } else {
    inner.Sleep(std::max<uint32_t>(1, milliseconds / scale));
  }
}
