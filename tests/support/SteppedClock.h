// A frame clock for window runs in tests: time moves when the display sleeps, never on its own.
#pragma once

#include "media/VitrelDrawBackend.h"

#include <cstdint>

// A read costs no time, as on a machine infinitely fast, so the frame schedule sees each frame's
// work take nothing and never falls behind. A loop that only reads the clock still gets on: after
// many reads without a sleep the clock moves by a millisecond.
class TSteppedClock : public IVitrelClock {
public:
  uint32_t Milliseconds() override {
    if (++ReadsSinceSleep_ >= ReadsPerMillisecond) {
      ReadsSinceSleep_ = 0;
      ++Now_;
    }
    return Now_;
  }
  void Sleep(uint32_t milliseconds) override {
    ReadsSinceSleep_ = 0;
    Now_ += milliseconds;
  }
  // The time now, without counting as a read.
  uint32_t Peek() const { return Now_; }

private:
  static constexpr int ReadsPerMillisecond = 1000;
  uint32_t Now_ = 0;
  int ReadsSinceSleep_ = 0;
};
