// The SDL display back end under SDL's dummy video driver: it opens, presents and switches modes.
#include "media/VitrelDraw.h"
#include "media/platform/sdl/SdlDisplay.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

class VitrelDrawSdl : public ::testing::Test {
protected:
  void SetUp() override {
    // Never open a real window or message box from a unit test.
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    auto backend = std::make_unique<TSdlDisplay>();
    Display = backend.get();
    Draw = std::make_unique<TVitrelDraw>(std::move(backend));
    Draw->SetFrameRate(60);
    Draw->SetMaxLag(20);
    Draw->SetScreenZoom(true);
    Draw->SetScreenMode(smWindow);
  }
  TSdlDisplay* Display = nullptr;
  std::unique_ptr<TVitrelDraw> Draw;
};

TEST_F(VitrelDrawSdl, StartsPresentsAndSwitchesModes) {
  Draw->Start("Zan \x83\x51\x81\x5b\x83\x80"); // a code-page-932 title
  ASSERT_NE(Display->Window(), nullptr);
  EXPECT_EQ(Draw->DisplayRect(), (TRect{0, 0, 640, 480}));
  EXPECT_EQ(Display->OutputSize(), (TPoint{640, 480}));
  EXPECT_EQ(Draw->ColorDepth(), 16);
  for (int y = 0; y < 240; ++y)
    for (int x = 0; x < 320; ++x) Draw->Board().ScanLine(y)[x] = static_cast<uint16_t>(x * 7 + y);
  Draw->Present();
  EXPECT_NO_THROW(Draw->ProcessMessages());
  Draw->SetScreenZoom(false);
  EXPECT_EQ(Draw->DisplayRect(), (TRect{0, 0, 320, 240}));
  Draw->Present();
  Draw->SetScreenMode(smFullScreen);
  EXPECT_EQ(Draw->ScreenMode(), smFullScreen);
  EXPECT_FALSE(Draw->OutputRect().IsEmpty());
  Draw->Present();
  EXPECT_NO_THROW(Draw->ProcessMessages());
  Draw->SetScreenMode(smWindow);
  Draw->Present();
  EXPECT_NO_THROW(Draw->ProcessMessages());
}

TEST_F(VitrelDrawSdl, FramesAdvanceWhereNoWindowCanHaveTheFocus) {
  Draw->Start("Zan");
  EXPECT_TRUE(Display->IsActive());
  Draw->ResetTiming();
  const uint32_t base = Draw->BaseTime();
  // The third wait returns at the third slot of the schedule, two periods after its start.
  for (int i = 0; i < 3; ++i) Draw->WaitFrame();
  EXPECT_GE(Draw->Elapsed() - base, 33u);
}

TEST_F(VitrelDrawSdl, TheClockMovesAndSleeps) {
  IVitrelClock& clock = Display->Clock();
  const uint32_t before = clock.Milliseconds();
  clock.Sleep(5);
  EXPECT_GE(clock.Milliseconds() - before, 5u);
}

TEST_F(VitrelDrawSdl, WithoutADesktopTheMessageGoesToStderr) {
  Draw->Start("Zan");
  ::testing::internal::CaptureStderr();
  Draw->AppException(EZanError("Invalid Map"));
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "zanplayer: Invalid Map\n");
  EXPECT_TRUE(Draw->Terminated());
}

} // namespace
