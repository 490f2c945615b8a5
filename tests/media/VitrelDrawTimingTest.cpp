// The display device's frame clock: the whole-second schedule, lag, resets and the inactive window.
#include "media/VitrelDraw.h"
#include "media/platform/headless/HeadlessDisplay.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// A headless display that stalls inside the next message pump, as a window being dragged does.
class TStallingDisplay : public THeadlessDisplay {
public:
  // Uses up the pending stall before looking for an event, so the lost time falls inside the wait
  // that pumps messages. Clearing StallMs first time round keeps later polls of the same pump from
  // stalling again.
  bool PollEvent(TVitrelDisplayEvent& event) override {
    if (StallMs > 0) {
      VirtualClock().Advance(StallMs);
      StallMs = 0;
    }
    return THeadlessDisplay::PollEvent(event);
  }
  // Milliseconds the next poll takes; 0 means no stall.
  uint32_t StallMs = 0;
};

class VitrelDrawTiming : public ::testing::Test {
protected:
  // The raw pointer is taken before the move, since the device then owns the back end. The clock
  // is set before the device exists, so its first reading already counts from clockStart. A second
  // call replaces the device and its display together.
  void Make(uint32_t clockStart = 0) {
    auto backend = std::make_unique<TStallingDisplay>();
    Display = backend.get();
    Display->VirtualClock().SetTime(clockStart);
    Draw = std::make_unique<TVitrelDraw>(std::move(backend));
    Draw->SetFrameRate(60);
    Draw->SetMaxLag(20);
    Draw->SetScreenMode(smWindow);
    Draw->Start("Timing");
  }
  void SetUp() override { Make(); }
  THeadlessClock& Clock() { return Display->VirtualClock(); }

  // Not owned: it points into Draw and dies with it.
  TStallingDisplay* Display = nullptr;
  std::unique_ptr<TVitrelDraw> Draw;
};

TEST(VitrelDrawProperties, DefaultsBeforeTheHostSetsThem) {
  TVitrelDraw draw(std::make_unique<THeadlessDisplay>());
  EXPECT_EQ(draw.FrameRate(), 20);
  EXPECT_DOUBLE_EQ(draw.Period(), 50.0);
  EXPECT_EQ(draw.MaxLag(), 4);
  EXPECT_EQ(draw.ScreenMode(), smFullScreen);
  EXPECT_TRUE(draw.LowResolution());
  EXPECT_TRUE(draw.UseMovie());
  EXPECT_FALSE(draw.ScreenZoom());
  EXPECT_EQ(draw.Board().Width(), 320);
  EXPECT_EQ(draw.Board().Height(), 240);
}

TEST(VitrelDrawProperties, FrameRateAndMaxLagRules) {
  struct TRateCase {
    int Set, Rate;
    double Period;
  };
  // Zero and negative rates fall back to the default of 20 frames, a 50 ms period; a rate of 1 is
  // still taken as given.
  const TRateCase rates[] = {
      {60, 60, 1000.0 / 60}, {0, 20, 50.0}, {-5, 20, 50.0}, {1, 1, 1000.0}, {30, 30, 1000.0 / 30}};
  for (const TRateCase& c : rates) {
    TVitrelDraw draw(std::make_unique<THeadlessDisplay>());
    draw.SetFrameRate(c.Set);
    EXPECT_EQ(draw.FrameRate(), c.Rate) << c.Set;
    EXPECT_DOUBLE_EQ(draw.Period(), c.Period) << c.Set;
  }
  struct TLagCase {
    int Set, Stored;
  };
  // Anything below 1 is stored as 1, so the limit never turns zero or negative.
  const TLagCase lags[] = {{20, 20}, {2, 2}, {1, 1}, {0, 1}, {-3, 1}};
  for (const TLagCase& c : lags) {
    TVitrelDraw draw(std::make_unique<THeadlessDisplay>());
    draw.SetMaxLag(c.Set);
    EXPECT_EQ(draw.MaxLag(), c.Stored) << c.Set;
  }
}

// Within a second only the frame count moves and the base stands still. After wait 3 the clock is
// near 33 ms while three frames make 50 ms, hence a lag of -1.
TEST_F(VitrelDrawTiming, SixtyWaitsMoveTheScheduleByExactlyOneSecond) {
  Draw->ResetTiming();
  const uint32_t base = Draw->BaseTime();
  EXPECT_EQ(Draw->Lag(), 0);
  for (int i = 1; i < 60; ++i) {
    Draw->WaitFrame();
    ASSERT_EQ(Draw->BaseTime(), base) << i;
    ASSERT_EQ(Draw->FramesInSecond(), i);
    // Each wait returns at its slot, so the loop is then one period ahead.
    EXPECT_EQ(Draw->Lag(), -1) << i;
  }
  // The count returns to 0 and the base takes a whole 1000 ms, so the fraction in 16.67 ms cannot
  // build up into drift.
  Draw->WaitFrame();
  EXPECT_EQ(Draw->BaseTime(), base + 1000);
  EXPECT_EQ(Draw->FramesInSecond(), 0);
  // The 60th wait ends at the last slot of the second, about a second after the start.
  EXPECT_NEAR(static_cast<double>(Draw->Elapsed() - base), 1000.0 - 1000.0 / 60, 6.0);
}

TEST_F(VitrelDrawTiming, EveryRunOfSixtyWaitsLastsExactlyOneSecond) {
  Draw->ResetTiming();
  std::vector<uint32_t> ends;
  for (int i = 0; i < 200; ++i) {
    Draw->WaitFrame();
    (void)Draw->Lag(); // the host reads the lag every frame
    ends.push_back(Clock().Peek());
  }
  // The first end is left out: its slot is the reset itself, so that wait has no full period
  // behind it.
  for (size_t i = 1; i + 60 < ends.size(); ++i) {
    ASSERT_EQ(ends[i + 60] - ends[i], 1000u) << i;
    EXPECT_GE(ends[i] - ends[i - 1], 10u);
    EXPECT_LE(ends[i] - ends[i - 1], 20u);
  }
}

TEST_F(VitrelDrawTiming, ScheduleSurvivesTheClockWrappingAround) {
  // This start is 256 ms before the 32-bit clock wraps, so the wrap comes some sixteen frames into
  // the first second.
  Make(0xFFFFFF00u);
  Draw->ResetTiming();
  std::vector<uint32_t> ends;
  for (int i = 0; i < 150; ++i) {
    Draw->WaitFrame();
    // A difference taken wrongly across the wrap would show up here as a huge lag.
    ASSERT_LE(Draw->Lag(), 0) << i;
    ends.push_back(Clock().Peek());
  }
  for (size_t i = 1; i + 60 < ends.size(); ++i) ASSERT_EQ(ends[i + 60] - ends[i], 1000u) << i;
}

// A headless display whose clock counts the sleeps, to see how often a wait wakes up.
class TCountingDisplay : public THeadlessDisplay {
public:
  class TCountingClock : public IVitrelClock {
  public:
    // Keeps a reference to the display's own clock, so counting changes neither the time read nor
    // the time slept.
    explicit TCountingClock(THeadlessClock& clock) : Clock_(clock) {}
    uint32_t Milliseconds() override { return Clock_.Milliseconds(); }
    void Sleep(uint32_t milliseconds) override {
      ++Sleeps;
      Clock_.Sleep(milliseconds);
    }
    int Sleeps = 0;

  private:
    THeadlessClock& Clock_;
  };
  // The device sleeps through the counting clock, while the test reads the virtual clock beneath
  // it.
  IVitrelClock& Clock() override { return Counting; }
  // The base class is constructed before this member, so VirtualClock() can already be called
  // here.
  TCountingClock Counting{VirtualClock()};
};

TEST(VitrelDrawWaking, AWaitSleepsToItsSlotInsteadOfPollingEveryMillisecond) {
  auto backend = std::make_unique<TCountingDisplay>();
  TCountingDisplay* display = backend.get();
  TVitrelDraw draw(std::move(backend));
  draw.SetFrameRate(60);
  draw.SetMaxLag(20);
  draw.SetScreenMode(smWindow);
  draw.Start("Waking");
  draw.ResetTiming();
  std::vector<uint32_t> ends;
  for (int i = 0; i < 180; ++i) {
    // Taken anew for each wait, so sleeps during start-up or earlier waits do not count.
    const int before = display->Counting.Sleeps;
    draw.WaitFrame();
    // The short pause every wait begins with, then one sleep to the slot.
    ASSERT_LE(display->Counting.Sleeps - before, 2) << i;
    ends.push_back(display->VirtualClock().Peek());
  }
  // The schedule is the one polling gives: every run of sixty waits lasts exactly one second.
  for (size_t i = 1; i + 60 < ends.size(); ++i) ASSERT_EQ(ends[i + 60] - ends[i], 1000u) << i;
}

TEST_F(VitrelDrawTiming, LagRoundsHalvesToEven) {
  Draw->SetFrameRate(100); // a period of exactly 10 ms
  struct TCase {
    int OffsetMs, Lag;
  };
  // Right after a reset the lag is the offset over 10 ms: 15 gives 1.5 and 25 gives 2.5, both
  // rounded to 2, while 35 gives 3.5 and rounds to 4.
  const TCase cases[] = {{0, 0},  {4, 0},  {5, 0},  {6, 1},    {15, 2},
                         {25, 2}, {35, 4}, {-5, 0}, {-15, -2}, {-26, -3}};
  for (const TCase& c : cases) {
    const uint32_t now = Clock().Peek();
    Draw->ResetTiming(); // reads the clock at `now`
    // A negative offset becomes a large unsigned number, and the wrapping addition then sets the
    // clock back: -5 ends at now - 5.
    Clock().SetTime(now + static_cast<uint32_t>(c.OffsetMs));
    EXPECT_EQ(Draw->Lag(), c.Lag) << c.OffsetMs;
  }
}

TEST_F(VitrelDrawTiming, LagBeyondMaxLagRestartsTheSchedule) {
  const double period = Draw->Period();
  struct TCase {
    int Periods;
    bool Restarts;
  };
  // The limit itself is still allowed. Twenty periods advance the clock 332 ms, a lag of 19.9 that
  // rounds to 20; twenty-five give 415 ms, which rounds to 25 and restarts.
  const TCase cases[] = {{15, false}, {20, false}, {25, true}, {100, true}};
  for (const TCase& c : cases) {
    Draw->ResetTiming();
    const uint32_t base = Draw->BaseTime();
    // The game fell behind: a long update without any frame wait.
    Clock().Advance(static_cast<uint32_t>(c.Periods * period) - 1);
    const uint32_t before = Draw->Elapsed();
    Draw->WaitFrame();
    if (c.Restarts) {
      EXPECT_GE(Draw->BaseTime(), before) << c.Periods;
      // The restart comes before this wait takes its slot, so the new schedule already has one
      // frame used.
      EXPECT_EQ(Draw->FramesInSecond(), 1) << c.Periods;
      EXPECT_LE(Draw->Lag(), 0) << c.Periods;
    } else {
      EXPECT_EQ(Draw->BaseTime(), base) << c.Periods;
      EXPECT_EQ(Draw->FramesInSecond(), 1) << c.Periods;
      // The old schedule is kept and the backlog stays for later waits to work off: after 15
      // periods one wait still leaves about 14.
      EXPECT_GT(Draw->Lag(), 10) << c.Periods;
    }
  }
}

TEST_F(VitrelDrawTiming, AWaitOfMoreThanTwoPeriodsRestartsTheSchedule) {
  struct TCase {
    uint32_t StallMs;
    bool Restarts;
  };
  // Two periods are 33.3 ms. A stall of 28 ms overshoots the slot at 16.7 ms but keeps the
  // schedule; 40 ms is over the limit.
  const TCase cases[] = {{20, false}, {28, false}, {40, true}, {500, true}};
  for (const TCase& c : cases) {
    Draw->ResetTiming();
    Draw->WaitFrame();
    const uint32_t base = Draw->BaseTime();
    const uint32_t before = Draw->Elapsed();
    // Set after the first wait, so the stall hits the second one.
    Display->StallMs = c.StallMs;
    Draw->WaitFrame();
    if (c.Restarts) {
      // Unlike the restart for too much lag, this one leaves no slot used, and its base lies after
      // the stall.
      EXPECT_EQ(Draw->FramesInSecond(), 0) << c.StallMs;
      EXPECT_GE(Draw->BaseTime(), before + c.StallMs) << c.StallMs;
      EXPECT_LE(Draw->BaseTime(), Draw->Elapsed()) << c.StallMs;
    } else {
      EXPECT_EQ(Draw->FramesInSecond(), 2) << c.StallMs;
      EXPECT_EQ(Draw->BaseTime(), base) << c.StallMs;
    }
  }
}

TEST_F(VitrelDrawTiming, AnInactiveWindowHoldsTheGameAndStartsAFreshSchedule) {
  Draw->ResetTiming();
  // Ten used slots make the later count of 1 proof of a new schedule, not a continued one.
  for (int i = 0; i < 10; ++i) Draw->WaitFrame();
  Display->SetActive(false);
  int frameStarts = 0;
  Draw->OnFrameStart = [&] { ++frameStarts; };
  uint32_t reactivatedAt = 0;
  // The display is made active again from inside the held wait, as WaitFrame does not return
  // before that.
  Display->OnWaitMessage = [&] {
    EXPECT_EQ(frameStarts, 0); // the frame has not begun while inactive
    if (Display->WaitMessageCount() == 30) {
      reactivatedAt = Draw->Elapsed();
      Display->SetActive(true);
    }
  };
  Draw->WaitFrame();
  EXPECT_EQ(Display->WaitMessageCount(), 30);
  EXPECT_EQ(frameStarts, 1);
  // Fresh schedule: one slot used, counted from the reactivation, no catch-up backlog.
  EXPECT_EQ(Draw->FramesInSecond(), 1);
  EXPECT_GE(Draw->BaseTime(), reactivatedAt);
  EXPECT_LE(Draw->Lag(), 0);
  const uint32_t before = Clock().Peek();
  Draw->WaitFrame();
  // Close to a full 16.7 ms period must pass; a wait catching up on missed frames would return
  // almost at once.
  EXPECT_GE(Clock().Peek() - before, 12u);
}

TEST_F(VitrelDrawTiming, ALowColourDepthHoldsTheGameLikeAnInactiveWindow) {
  Display->SetColorDepth(8);
  // The third message restores 16 bits, which releases the wait; the window stays active
  // throughout.
  Display->OnWaitMessage = [&] {
    if (Display->WaitMessageCount() == 3) Display->SetColorDepth(16);
  };
  Draw->WaitFrame();
  EXPECT_EQ(Display->WaitMessageCount(), 3);
}

TEST_F(VitrelDrawTiming, FrameHooksBracketEveryWait) {
  std::vector<char> calls;
  Draw->OnFrameWait = [&] { calls.push_back('w'); };
  Draw->OnFrameStart = [&] { calls.push_back('s'); };
  Draw->WaitFrame();
  Draw->WaitFrame();
  // Comparing the whole sequence also catches a hook that runs twice or out of turn within a wait.
  EXPECT_EQ(calls, (std::vector<char>{'w', 's', 'w', 's'}));
}

} // namespace
