// The web build's ties to its page: a frame clock that waits on the browser's animation frames, the
// slices a headless run hands back to the browser, and the end of a run the page reports.
#pragma once

#include "media/VitrelDrawBackend.h"

#include <cstdint>
#include <memory>

// Hands control back to the browser: a headless run keeps no time, so after each frame it yields
// once its slice has taken its share of an animation frame, and the tab stays responsive however fast
// it runs. A run in a window yields on each wait of its clock, which starts a new slice.
class THeadlessSlicer {
public:
  void FrameDone(uint64_t frame);
  // Waits for the browser's next animation frame (or a moment, when the page is hidden).
  void Yield();
  // Milliseconds since control last came back from the browser (the run's start before the first).
  double SinceYield() const;

private:
  double SliceStart_ = -1;
};

// The frame clock of a run in the page: the browser's monotonic milliseconds; a sleep hands control
// back to the browser until its next animation frame, so the page never blocks. The frame wait's
// one-millisecond pauses return at once while the browser had control less than a frame ago: a run
// behind its schedule (a display slower than 60 Hz, a slow frame) then catches up as on the desktop
// instead of being held to one frame per animation frame.
class TWebFrameClock final : public IVitrelClock {
public:
  explicit TWebFrameClock(THeadlessSlicer& slicer) : Slicer_(slicer) {}
  uint32_t Milliseconds() override;
  void Sleep(uint32_t milliseconds) override;

private:
  THeadlessSlicer& Slicer_;
};

// Tells the page that the player has ended with the status: it then sends the state file and
// screenshot of a headless run where the page's address asked for them.
void ReportWebRunFinished(int status);
