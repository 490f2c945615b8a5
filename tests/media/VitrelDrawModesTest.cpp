// The display device's screen modes and geometry, function keys, idle handler and error policy.
#include "media/VitrelDraw.h"
#include "media/platform/headless/HeadlessDisplay.h"

#include <gtest/gtest.h>

#include <new>

namespace {

// Remembers whether full screen had been left when each message box was shown.
class TWitnessDisplay : public THeadlessDisplay {
public:
  // The state is noted before the call goes on to the base class, so it is the state at the moment
  // the box appears.
  void ShowMessageBox(const std::string& title, const std::string& text) override {
    FullScreenAtMessage.push_back(FullScreen());
    THeadlessDisplay::ShowMessageBox(title, text);
  }
  std::vector<bool> FullScreenAtMessage;
};

// A TVitrelDraw on a headless display, set up but not started: each test calls Start itself, so it
// can first change what the display offers. Draw takes over the display, and Display is only a
// borrowed pointer to it, to be used no longer than Draw lives.
struct TRig {
  explicit TRig(TScreenMode mode, bool zoom = true) {
    auto backend = std::make_unique<TWitnessDisplay>();
    // The raw pointer has to be taken before the move below empties backend.
    Display = backend.get();
    Draw = std::make_unique<TVitrelDraw>(std::move(backend));
    Draw->SetFrameRate(60);
    Draw->SetMaxLag(20);
    Draw->SetScreenZoom(zoom);
    Draw->SetScreenMode(mode);
  }
  // Runs one idle entry whose game loop delivers the queued events in one frame wait.
  void KeyInsideMain(int key, bool alt = false) {
    // The key is queued from inside OnMain because function keys are ignored outside the game
    // loop. WaitFrame then delivers it, and its effect is in place when AppIdle returns.
    Draw->OnMain = [this, key, alt] {
      Display->QueueKeyDown(key, alt);
      Draw->WaitFrame();
    };
    Draw->AppIdle();
    // Dropped again so that a later AppIdle does not queue the same key a second time.
    Draw->OnMain = nullptr;
  }
  TWitnessDisplay* Display;
  std::unique_ptr<TVitrelDraw> Draw;
};

TEST(VitrelDrawGeometry, FitRectUsesWholeMultiplesKeepsTheAspectAndCentres) {
  struct TCase {
    int Width, Height;
    TRect Expected;
  };
  // From 320 by 240 up, the largest whole multiple that fits is centred, with margins rounded
  // down: 959 by 720 misses three times by one pixel, so it gets 640 by 480 at left (959 - 640) /
  // 2 = 159. Smaller areas shrink the picture in proportion: 300 wide gives 225 high, at top 7.
  // Neither side shrinks below one pixel, as 1 by 1 shows, and an area without a positive size
  // gives an empty rectangle.
  const TCase cases[] = {
      {320, 240, {0, 0, 320, 240}},
      {640, 480, {0, 0, 640, 480}},
      {800, 600, {80, 60, 720, 540}},
      {1920, 1080, {320, 60, 1600, 1020}},
      {321, 241, {0, 0, 320, 240}},
      {959, 720, {159, 120, 799, 600}},
      {960, 720, {0, 0, 960, 720}},
      {2000, 240, {840, 0, 1160, 240}},
      {300, 240, {0, 7, 300, 232}},
      {100, 300, {0, 112, 100, 187}},
      {320, 100, {93, 0, 226, 100}},
      {0, 0, {}},
      {-5, 100, {}},
      {1, 1, {0, 0, 1, 1}},
  };
  for (const TCase& c : cases)
    EXPECT_EQ(FitRect(320, 240, c.Width, c.Height), c.Expected) << c.Width << "x" << c.Height;
}

TEST(VitrelDrawGeometry, WindowDisplayRectFollowsTheZoom) {
  for (bool zoom : {true, false}) {
    TRig rig(smWindow, zoom);
    rig.Draw->Start("Geometry");
    // Zoom doubles the 320 by 240 board, and the client area is exactly the display rectangle,
    // with no margins.
    const TRect expected = zoom ? TRect{0, 0, 640, 480} : TRect{0, 0, 320, 240};
    EXPECT_EQ(rig.Draw->DisplayRect(), expected);
    EXPECT_EQ(rig.Display->ClientSize(), (TPoint{expected.Right, expected.Bottom}));
    EXPECT_FALSE(rig.Display->FullScreen());
    // F5 sizes the window the other way.
    rig.KeyInsideMain(VitrelKeyF5);
    EXPECT_EQ(rig.Draw->ScreenZoom(), !zoom);
    const TRect other = zoom ? TRect{0, 0, 320, 240} : TRect{0, 0, 640, 480};
    EXPECT_EQ(rig.Draw->DisplayRect(), other);
    EXPECT_EQ(rig.Display->ClientSize(), (TPoint{other.Right, other.Bottom}));
  }
}

TEST(VitrelDrawGeometry, ASizedWindowFitsTheBoard) {
  TRig rig(smWindow);
  rig.Draw->Start("Geometry");
  rig.Display->ResizeWindow(1000, 800);
  rig.Draw->ProcessMessages();
  // Three times the board is 960 by 720, which leaves margins of 20 and 40.
  EXPECT_EQ(rig.Draw->DisplayRect(), (TRect{20, 40, 980, 760}));
  rig.Draw->Present();
  EXPECT_EQ(rig.Display->LastTarget(), (TRect{20, 40, 980, 760}));
  // Smaller than the board itself, so the whole-multiple rule gives way to shrinking: 200 wide
  // makes 150 high, with 25 above and below.
  rig.Display->ResizeWindow(200, 200);
  rig.Draw->ProcessMessages();
  EXPECT_EQ(rig.Draw->DisplayRect(), (TRect{0, 25, 200, 175}));
}

// The user's settings: a window of three or four times the picture, and smooth scaling that fills a
// resized window as far as the picture's shape allows instead of keeping whole multiples.
TEST(VitrelDrawGeometry, AWindowSizeFromTheSettingsAndSmoothScaling) {
  TRig rig(smWindow);
  rig.Draw->Start("Geometry");
  rig.Draw->SizeWindow(960, 720);
  EXPECT_EQ(rig.Display->ClientSize(), (TPoint{960, 720}));
  EXPECT_EQ(rig.Draw->DisplayRect(), (TRect{0, 0, 960, 720}));
  rig.Display->ResizeWindow(1000, 800);
  rig.Draw->ProcessMessages();
  EXPECT_EQ(rig.Draw->DisplayRect(), (TRect{20, 40, 980, 760}));
  // Takes effect at once, without a resize or ProcessMessages. The full width of 1000 gives a
  // height of 750, and (800 - 750) / 2 = 25 is the top margin.
  rig.Draw->SetSmoothScaling(true);
  EXPECT_EQ(rig.Draw->DisplayRect(), (TRect{0, 25, 1000, 775}));
  rig.Display->ResizeWindow(700, 700);
  rig.Draw->ProcessMessages();
  // 700 wide gives 525 high; the odd remainder of 175 is halved to 87, which puts the bottom at
  // 612.
  EXPECT_EQ(rig.Draw->DisplayRect(), (TRect{0, 87, 700, 612}));
}

// Keys posted to the device (a script's function keys) are handled like the window's own.
TEST(VitrelDrawKeys, PostedKeysActLikeTheWindowsOwn) {
  TRig rig(smWindow);
  rig.Draw->Start("Keys");
  rig.Draw->OnMain = [&] {
    // Posted inside OnMain for the same reason as in KeyInsideMain; the frame wait handles it and
    // turns the rig's initial zoom off.
    rig.Draw->PostKeyDown(VitrelKeyF5);
    rig.Draw->WaitFrame();
  };
  rig.Draw->AppIdle();
  EXPECT_FALSE(rig.Draw->ScreenZoom());
}

TEST(VitrelDrawGeometry, FullScreenModesAndTheirFallback) {
  struct TCase {
    bool LowResolution, LowAvailable, Zoom;
    TPoint Mode;
    TRect Display;
    bool LowAfter;
  };
  // At 320 by 240 the board fills the mode, so zoom makes no difference. At 640 by 480 zoom fills
  // the mode, and without it the board sits at (160, 120) in its own size. When the low mode is
  // refused, the device falls back to 640 by 480 and its LowResolution setting turns false.
  const TCase cases[] = {
      {true, true, true, {320, 240}, {0, 0, 320, 240}, true},
      {true, true, false, {320, 240}, {0, 0, 320, 240}, true},
      {true, false, true, {640, 480}, {0, 0, 640, 480}, false},
      {true, false, false, {640, 480}, {160, 120, 480, 360}, false},
      {false, true, true, {640, 480}, {0, 0, 640, 480}, false},
      {false, true, false, {640, 480}, {160, 120, 480, 360}, false},
  };
  for (const TCase& c : cases) {
    TRig rig(smFullScreen, c.Zoom);
    // The setting and the modes on offer must be in place before Start, which is what enters full
    // screen.
    rig.Draw->SetLowResolution(c.LowResolution);
    rig.Display->SetLowResolutionModeAvailable(c.LowAvailable);
    rig.Draw->Start("Geometry");
    EXPECT_TRUE(rig.Display->FullScreen());
    EXPECT_EQ(rig.Display->FullScreenMode(), c.Mode);
    EXPECT_EQ(rig.Draw->DisplayRect(), c.Display);
    EXPECT_EQ(rig.Draw->LowResolution(), c.LowAfter);
    // 60 Hz is asked for first, then the default rate.
    ASSERT_FALSE(rig.Display->ModeRequests().empty());
    EXPECT_EQ(rig.Display->ModeRequests().front().RefreshRate, 60);
    // The low mode is tried at both rates before the size changes, so the 640 wide request is the
    // third at the earliest.
    if (!c.LowAvailable) {
      ASSERT_GE(rig.Display->ModeRequests().size(), 3u);
      EXPECT_EQ(rig.Display->ModeRequests()[1].RefreshRate, 0);
      EXPECT_EQ(rig.Display->ModeRequests()[2].Width, 640);
    }
  }
}

TEST(VitrelDrawGeometry, NoFullScreenModeAtAllIsADisplayError) {
  TRig rig(smFullScreen);
  // With the larger mode refused as well, the fallback has nothing left, and Start throws instead
  // of carrying on in a window.
  rig.Display->SetLowResolutionModeAvailable(false);
  rig.Display->SetHighResolutionModeAvailable(false);
  EXPECT_THROW(rig.Draw->Start("Geometry"), EVitrelDisplayError);
}

TEST(VitrelDrawGeometry, FullScreenIsScaledOntoTheRealScreen) {
  TRig rig(smFullScreen, false);
  rig.Draw->SetLowResolution(false);
  rig.Display->SetScreenSize(1920, 1080);
  rig.Draw->Start("Geometry");
  // The 640 by 480 output doubles to 1280 by 960 centred; the board sits in its middle.
  EXPECT_EQ(rig.Draw->OutputRect(), (TRect{640, 300, 1280, 780}));
  rig.Draw->Board().ScanLine(10)[20] = 0xF800;
  rig.Draw->Present();
  EXPECT_EQ(rig.Display->LastTarget(), (TRect{640, 300, 1280, 780}));
  // The display receives the board in its own 320 by 240 pixels and does the scaling itself, so
  // the marked pixel is found at 10 * 320 + 20.
  ASSERT_EQ(rig.Display->LastPicture().size(), 320u * 240u);
  EXPECT_EQ(rig.Display->LastPicture()[10 * 320 + 20], 0xF800);
  // Zooming in full screen takes the whole output; it restarts the schedule.
  rig.Draw->SetScreenZoom(true);
  EXPECT_EQ(rig.Draw->DisplayRect(), (TRect{0, 0, 640, 480}));
  EXPECT_EQ(rig.Draw->OutputRect(), (TRect{320, 60, 1600, 1020}));
  EXPECT_EQ(rig.Draw->FramesInSecond(), 0);
}

TEST(VitrelDrawGeometry, PresentDependsOnModeAndDepth) {
  TRig window(smWindow);
  window.Draw->Present();
  EXPECT_EQ(window.Display->PresentCount(), 0); // nothing to show before Start
  window.Draw->Start("Geometry");
  window.Draw->Present();
  EXPECT_EQ(window.Display->PresentCount(), 1);
  EXPECT_EQ(window.Display->LastTarget(), (TRect{0, 0, 640, 480}));
  // Below 16 bits the window draws nothing but its notice when painted.
  window.Display->SetColorDepth(8);
  window.Draw->Present();
  EXPECT_EQ(window.Display->PresentCount(), 1);
  window.Display->QueueEvent(TVitrelDisplayEvent{TVitrelDisplayEvent::Paint});
  window.Draw->ProcessMessages();
  ASSERT_EQ(window.Display->Notices().size(), 1u);
  EXPECT_EQ(window.Display->Notices()[0], "Press F4 key to change to full screen.");
  // With enough depth again, a paint event shows the picture instead of the notice, and the count
  // goes from 1 to 2.
  window.Display->SetColorDepth(16);
  window.Display->QueueEvent(TVitrelDisplayEvent{TVitrelDisplayEvent::Paint});
  window.Draw->ProcessMessages();
  EXPECT_EQ(window.Display->PresentCount(), 2);

  TRig full(smFullScreen);
  full.Draw->Start("Geometry");
  full.Display->QueueEvent(TVitrelDisplayEvent{TVitrelDisplayEvent::Paint});
  full.Draw->ProcessMessages(); // no painting in full screen
  EXPECT_EQ(full.Display->PresentCount(), 0);
  // Leaving full screen shows the last picture three times first.
  full.Draw->SetScreenMode(smWindow);
  // The paint event above added nothing to the count, so all three come from the mode switch.
  EXPECT_EQ(full.Display->PresentCount(), 3);
  EXPECT_FALSE(full.Display->FullScreen());
  EXPECT_EQ(full.Draw->DisplayRect(), (TRect{0, 0, 640, 480}));
}

TEST(VitrelDrawGeometry, TheMouseStaysOverTheSameBoardPixelAcrossAModeSwitch) {
  TRig rig(smWindow);
  rig.Display->SetScreenSize(1280, 960);
  rig.Draw->Start("Geometry");
  rig.Display->SetMousePosition(TPoint{100, 50}); // board pixel (50, 25) in the zoomed window
  rig.Draw->SetScreenMode(smFullScreen);
  // The board covers the whole 1280 by 960 screen at four times its size, so pixel (50, 25) lies
  // at (200, 100). The way back divides by four and doubles again.
  EXPECT_EQ(rig.Display->MousePosition(), (TPoint{200, 100})); // four times on the screen
  rig.Draw->SetScreenMode(smWindow);
  EXPECT_EQ(rig.Display->MousePosition(), (TPoint{100, 50}));
}

TEST(VitrelDrawGeometry, CursorHiddenOnlyWhileActiveAndScreenSaverOff) {
  TRig rig(smWindow);
  rig.Draw->Start("Geometry");
  EXPECT_FALSE(rig.Display->CursorVisible());
  EXPECT_FALSE(rig.Display->ScreenSaverEnabled());
  // Gaining or losing the focus reaches the cursor through ProcessMessages, so each change is
  // followed by that call.
  rig.Display->SetActive(false);
  rig.Draw->ProcessMessages();
  EXPECT_TRUE(rig.Display->CursorVisible());
  rig.Display->SetActive(true);
  rig.Draw->ProcessMessages();
  EXPECT_FALSE(rig.Display->CursorVisible());
}

TEST(VitrelDrawKeys, FunctionKeysActOnlyInsideTheGameLoop) {
  struct TCase {
    int Key;
    bool Alt;
    bool TogglesMode, TogglesZoom;
  };
  // Enter needs Alt to switch modes, while F5 changes the zoom with or without it. Alt+F4 is not
  // listed because it closes the window, which ClosingTheWindowEndsRunSilently covers.
  const TCase cases[] = {
      {VitrelKeyF4, false, true, false},     {VitrelKeyEnter, true, true, false},
      {VitrelKeyEnter, false, false, false}, {VitrelKeyF5, false, false, true},
      {VitrelKeyF5, true, false, true},      {0x41, false, false, false},
  };
  for (const TCase& c : cases) {
    TRig rig(smWindow);
    int modeChanges = 0;
    rig.Draw->OnModeChange = [&] { ++modeChanges; };
    rig.Draw->Start("Keys");
    // Whatever Start reported through OnModeChange is dropped, so the count below belongs to the
    // key alone.
    modeChanges = 0;
    // Outside OnMain the keys are ignored.
    rig.Display->QueueKeyDown(c.Key, c.Alt);
    rig.Draw->ProcessMessages();
    EXPECT_EQ(rig.Draw->ScreenMode(), smWindow) << c.Key;
    EXPECT_TRUE(rig.Draw->ScreenZoom()) << c.Key;
    // The same key again, this time delivered while OnMain runs.
    rig.KeyInsideMain(c.Key, c.Alt);
    EXPECT_EQ(rig.Draw->ScreenMode(), c.TogglesMode ? smFullScreen : smWindow) << c.Key;
    EXPECT_EQ(rig.Display->FullScreen(), c.TogglesMode) << c.Key;
    EXPECT_EQ(modeChanges, c.TogglesMode ? 1 : 0) << c.Key;
    EXPECT_EQ(rig.Draw->ScreenZoom(), !c.TogglesZoom) << c.Key;
    EXPECT_FALSE(rig.Draw->Terminated()) << c.Key;
  }
}

TEST(VitrelDrawKeys, F12RestartsTheGameLoopOnTheNextIdleCall) {
  TRig rig(smWindow);
  rig.Draw->Start("Keys");
  rig.Display->QueueKeyDown(VitrelKeyF12);
  EXPECT_NO_THROW(rig.Draw->ProcessMessages()); // ignored outside the loop
  int entries = 0, framesAfterReset = 0;
  rig.Draw->OnMain = [&] {
    ++entries;
    if (entries == 1) {
      for (int i = 0; i < 5; ++i) rig.Draw->WaitFrame();
      rig.Display->QueueKeyDown(VitrelKeyF12);
      // F12 is handled in this wait, which throws out of OnMain, so the line after it does not
      // run.
      rig.Draw->WaitFrame();
      ++framesAfterReset; // never reached
    }
  };
  rig.Draw->AppIdle();
  EXPECT_EQ(entries, 1);
  EXPECT_EQ(framesAfterReset, 0);
  // The flag has to be cleared when a reset leaves the loop; otherwise the next AppIdle would be
  // taken for a nested call and would not enter OnMain again. A reset is no error either, so there
  // is no message and no termination.
  EXPECT_FALSE(rig.Draw->InsideMain());
  EXPECT_FALSE(rig.Draw->Terminated());
  EXPECT_TRUE(rig.Display->Messages().empty());
  rig.Draw->AppIdle();
  EXPECT_EQ(entries, 2);
}

TEST(VitrelDrawKeys, AppIdleIsNotReentered) {
  TRig rig(smWindow);
  rig.Draw->Start("Keys");
  int entries = 0;
  rig.Draw->OnMain = [&] {
    ++entries;
    EXPECT_TRUE(rig.Draw->InsideMain());
    // The nested call has to return without running OnMain; if it ran it, the two would call each
    // other without end.
    rig.Draw->AppIdle();
  };
  rig.Draw->AppIdle();
  EXPECT_EQ(entries, 1);
}

TEST(VitrelDrawKeys, ClosingTheWindowEndsRunSilently) {
  struct TCase {
    int Key;
    bool Alt;
  };
  // A close request, and the system's close key Alt+F4.
  const TCase cases[] = {{0, false}, {VitrelKeyF4, true}};
  // Key 0 stands for the close request and is not sent as a key.
  for (const TCase& c : cases) {
    TRig rig(smWindow);
    rig.Draw->Start("Keys");
    int frames = 0;
    rig.Draw->OnMain = [&] {
      // The loop has no exit of its own: only an exception from WaitFrame ends it. A count of
      // exactly 10 shows that the close took effect in the very wait that followed it.
      for (;;) {
        if (++frames == 10) {
          if (c.Key == 0)
            rig.Display->QueueClose();
          else
            rig.Display->QueueKeyDown(c.Key, c.Alt);
        }
        rig.Draw->WaitFrame();
      }
    };
    EXPECT_EQ(rig.Draw->Run(), 0);
    EXPECT_EQ(frames, 10);
    EXPECT_TRUE(rig.Draw->Terminated());
    // Alt+F4 must not also act as plain F4, which would have switched to full screen.
    EXPECT_EQ(rig.Draw->ScreenMode(), smWindow);
    EXPECT_TRUE(rig.Draw->ErrorMessage().empty());
    EXPECT_TRUE(rig.Display->Messages().empty());
  }
}

TEST(VitrelDrawKeys, CloseDuringAnyWaitRaisesTheSilentAbort) {
  TRig rig(smWindow);
  rig.Draw->Start("Keys");
  rig.Display->QueueClose();
  // One close request makes both calls throw: the first exception does not use it up, so a game
  // that catches it still cannot go on waiting.
  EXPECT_THROW(rig.Draw->WaitFrame(), EVitrelDrawAbort);
  EXPECT_THROW(rig.Draw->ProcessMessages(), EVitrelDrawAbort);
}

TEST(VitrelDrawErrors, AnErrorLeavesFullScreenShowsItsMessageAndEndsRun) {
  enum TKind { Game, OutOfMemory, Abort, Foreign };
  struct TCase {
    TKind Kind;
    const char* Message;
    int Status;
  };
  // An EZanError shows its own text, while running out of memory and foreign exceptions get fixed
  // ones. EAbort is a quiet end: status 0 and no message box.
  const TCase cases[] = {{Game, "Invalid Map", 1},
                         {OutOfMemory, "Out of memory", 1},
                         {Abort, "", 0},
                         {Foreign, "Unknown error", 1}};
  for (const TCase& c : cases) {
    TRig rig(smFullScreen);
    rig.Draw->Start("Zan Game");
    int entries = 0;
    rig.Draw->OnMain = [&] {
      ++entries;
      rig.Draw->WaitFrame();
      switch (c.Kind) {
      case Game:
        throw EZanError("Invalid Map");
      case OutOfMemory:
        throw std::bad_alloc();
      case Abort:
        throw EAbort();
      case Foreign:
        // An int is no std::exception, so only a catch-all handler can stop it.
        throw 42;
      }
    };
    EXPECT_EQ(rig.Draw->Run(), c.Status) << c.Message;
    // Unlike F12, an error ends Run instead of entering the game loop a second time.
    EXPECT_EQ(entries, 1) << c.Message;
    EXPECT_TRUE(rig.Draw->Terminated());
    EXPECT_EQ(rig.Draw->ScreenMode(), smWindow) << c.Message;
    EXPECT_EQ(rig.Draw->ErrorMessage(), c.Message);
    if (c.Status == 1) {
      ASSERT_EQ(rig.Display->Messages().size(), 1u);
      EXPECT_EQ(rig.Display->Messages()[0], c.Message);
      EXPECT_EQ(rig.Display->MessageTitles()[0], "Zan Game");
      // Exactly one box, and full screen had already been left when it came up.
      EXPECT_EQ(rig.Display->FullScreenAtMessage, std::vector<bool>{false});
    } else {
      EXPECT_TRUE(rig.Display->Messages().empty());
    }
  }
}

TEST(VitrelDrawErrors, AppExceptionPassesAResetThrough) {
  TRig rig(smWindow);
  rig.Draw->Start("Zan Game");
  // A reset handed to the error policy is thrown on to the caller, without a message box and
  // without ending the program.
  EXPECT_THROW(rig.Draw->AppException(EVitrelDrawReset()), EVitrelDrawReset);
  EXPECT_FALSE(rig.Draw->Terminated());
  EXPECT_TRUE(rig.Display->Messages().empty());
}

TEST(VitrelDrawErrors, TheMessageBoxLineOnStderrIsOneLine) {
  TRig rig(smWindow);
  rig.Draw->Start("Zan Game");
  ::testing::internal::CaptureStderr();
  rig.Draw->AppException(EZanError("first\nsecond"));
  // The capture has to be ended before the checks, so that it holds only what AppException
  // printed.
  const std::string printed = ::testing::internal::GetCapturedStderr();
  // The line break inside the message becomes a space on stderr, while ErrorMessage keeps the text
  // as it was thrown.
  EXPECT_EQ(printed, "zanplayer: first second\n");
  EXPECT_EQ(rig.Draw->ErrorMessage(), "first\nsecond");
}

TEST(VitrelDrawSingleton, ThePointerIsClearedWithItsObject) {
  {
    // The inner scope destroys the object before the check. The test sets the global pointer
    // itself, and the destructor resets it, so it is not left pointing at a dead object.
    TVitrelDraw draw(std::make_unique<THeadlessDisplay>());
    VitrelDraw = &draw;
  }
  EXPECT_EQ(VitrelDraw, nullptr);
}

} // namespace
