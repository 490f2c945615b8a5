// Fast-forward over the headless display: one frame in n is shown while the key is held, and the
// frame clock runs n times faster then.
#include "media/FastForwardDisplay.h"
#include "media/VitrelDraw.h"
#include "media/platform/headless/HeadlessDisplay.h"

#include <gtest/gtest.h>

namespace {

TEST(FastForwardDisplay, ShowsOneFrameInFactorWhileHeld) {
  auto inner = std::make_unique<THeadlessDisplay>();
  THeadlessDisplay* headless = inner.get();
  TFastForwardDisplay display(std::move(inner), 4);
  bool held = false;
  display.Held = [&] { return held; };
  TVitrelBoard board(320, 240);
  display.Open("Zan");
  display.SetWindowed(640, 480);
  auto frame = [&] {
    display.Show(board, TRect{0, 0, 640, 480});
    display.FrameWait();
  };
  for (int i = 0; i < 10; ++i) frame();
  EXPECT_EQ(display.Presented(), 10u);
  held = true;
  display.FrameWait();
  for (int i = 0; i < 40; ++i) frame();
  EXPECT_EQ(display.Presented(), 20u);
  EXPECT_EQ(headless->PresentCount(), 20);
  held = false;
  display.FrameWait();
  for (int i = 0; i < 5; ++i) frame();
  EXPECT_EQ(display.Presented(), 25u);
}

TEST(FastForwardDisplay, TheClockRunsFasterWhileHeldUnlessSuspended) {
  auto inner = std::make_unique<THeadlessDisplay>();
  THeadlessClock* clock = static_cast<THeadlessClock*>(&inner->Clock());
  TFastForwardDisplay display(std::move(inner), 4);
  bool held = false, suspended = false;
  display.Held = [&] { return held; };
  display.Suspended = [&] { return suspended; };
  IVitrelClock& scaled = display.Clock();
  const uint32_t start = scaled.Milliseconds();
  clock->Advance(100);
  // Every read of the headless clock moves it by 1 ms.
  EXPECT_EQ(scaled.Milliseconds() - start, 101u);
  held = true;
  display.FrameWait();
  const uint32_t fast = scaled.Milliseconds();
  clock->Advance(99);
  EXPECT_EQ(scaled.Milliseconds() - fast, 400u);
  suspended = true;
  const uint32_t paused = scaled.Milliseconds();
  clock->Advance(99);
  EXPECT_EQ(scaled.Milliseconds() - paused, 100u);
}

// The frame loop of the display device, paced by the sped-up clock: 60 waits take a quarter of a
// second of the inner clock.
TEST(FastForwardDisplay, TheDisplayDeviceWaitsAQuarterAsLong) {
  auto inner = std::make_unique<THeadlessDisplay>();
  THeadlessClock* clock = static_cast<THeadlessClock*>(&inner->Clock());
  auto wrapped = std::make_unique<TFastForwardDisplay>(std::move(inner), 4);
  TFastForwardDisplay* display = wrapped.get();
  display->Held = [] { return true; };
  TVitrelDraw draw(std::move(wrapped));
  draw.SetFrameRate(60);
  draw.SetScreenMode(smWindow);
  draw.Start("Zan");
  display->FrameWait();
  draw.ResetTiming();
  const uint32_t before = clock->Peek();
  for (int i = 0; i < 60; ++i) draw.WaitFrame();
  const uint32_t spent = clock->Peek() - before;
  EXPECT_GE(spent, 240u);
  EXPECT_LE(spent, 320u);
}

} // namespace
