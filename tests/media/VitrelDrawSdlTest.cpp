// The SDL display back end under SDL's dummy video driver: it opens, presents and switches modes.
#include "media/VitrelDraw.h"
#include "media/platform/sdl/SdlDisplay.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

namespace {

class VitrelDrawSdl : public ::testing::Test {
protected:
  void SetUp() override { Make(TSdlRendering::Auto); }
  void Make(TSdlRendering rendering) {
    // Never open a real window or message box from a unit test.
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    Draw.reset();
    auto backend = std::make_unique<TSdlDisplay>(nullptr, rendering);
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

// A board where neighbouring pixels differ in every channel.
void PaintPattern(TVitrelBoard& board, int salt) {
  for (int y = 0; y < board.Height(); ++y)
    for (int x = 0; x < board.Width(); ++x)
      board.ScanLine(y)[x] = static_cast<uint16_t>((x * 2654435761u + y * 40503u + salt) >> 7);
}

// The colour of a board pixel as the window shows it: each channel widened to 8 bits.
SDL_Color Widened(uint16_t c) {
  const int r = c >> 11, g = (c >> 5) & 63, b = c & 31;
  return SDL_Color{static_cast<Uint8>((r << 3) | (r >> 2)), static_cast<Uint8>((g << 2) | (g >> 4)),
                   static_cast<Uint8>((b << 3) | (b >> 2)), 255};
}

SDL_Color SurfacePixel(SDL_Surface* surface, int x, int y) {
  const auto* row = static_cast<const uint8_t*>(surface->pixels) + static_cast<ptrdiff_t>(y) * surface->pitch;
  Uint32 pixel = 0;
  if (surface->format->BytesPerPixel == 4)
    pixel = reinterpret_cast<const Uint32*>(row)[x];
  else
    pixel = reinterpret_cast<const Uint16*>(row)[x];
  SDL_Color c{0, 0, 0, 255};
  SDL_GetRGB(pixel, surface->format, &c.r, &c.g, &c.b);
  return c;
}

TEST(SdlRendering, SettingsNames) {
  struct TCase {
    const char* Name;
    bool Known;
    TSdlRendering Rendering;
  };
  const TCase cases[] = {{"auto", true, TSdlRendering::Auto},
                         {"Software", true, TSdlRendering::Software},
                         {"ACCELERATED", true, TSdlRendering::Accelerated},
                         {"opengl", false, TSdlRendering::Auto},
                         {"", false, TSdlRendering::Auto}};
  for (const TCase& c : cases) {
    TSdlRendering rendering = TSdlRendering::Auto;
    EXPECT_EQ(SdlRenderingNamed(c.Name, rendering), c.Known) << c.Name;
    if (c.Known) {
      EXPECT_EQ(rendering, c.Rendering) << c.Name;
    }
  }
}

TEST_F(VitrelDrawSdl, AnUnchangedPictureIsNotSentAgain) {
  for (TSdlRendering rendering : {TSdlRendering::Software, TSdlRendering::Accelerated}) {
    Make(rendering);
    Draw->Start("Zan");
    PaintPattern(Draw->Board(), 1);
    Draw->Present();
    const int first = Display->PicturesSent();
    EXPECT_GE(first, 1);
    Draw->Present();
    Draw->Present();
    EXPECT_EQ(Display->PicturesSent(), first) << "the same picture";
    // A single pixel is enough to send the picture again.
    Draw->Board().ScanLine(239)[319] ^= 1;
    Draw->Present();
    EXPECT_EQ(Display->PicturesSent(), first + 1) << "one pixel changed";
    // The same picture in another place (F5), and after the window was uncovered.
    Draw->SetScreenZoom(false);
    Draw->Present();
    EXPECT_EQ(Display->PicturesSent(), first + 2) << "another place";
    SDL_Event exposed{};
    exposed.type = SDL_WINDOWEVENT;
    exposed.window.event = SDL_WINDOWEVENT_EXPOSED;
    exposed.window.windowID = SDL_GetWindowID(Display->Window());
    SDL_PushEvent(&exposed);
    Draw->ProcessMessages(); // the paint handler presents
    EXPECT_EQ(Display->PicturesSent(), first + 3) << "uncovered";
    Draw->Present();
    EXPECT_EQ(Display->PicturesSent(), first + 3);
  }
}

TEST_F(VitrelDrawSdl, SoftwareScalingShowsEveryBoardPixelInItsPlace) {
  Make(TSdlRendering::Auto);
  Draw->Start("Zan");
  // The dummy driver has no accelerated renderer: auto scales in software.
  ASSERT_TRUE(Display->ScalesInSoftware());
  struct TCase {
    int ClientWidth, ClientHeight;
    bool Smooth;
  };
  // Twice the board, a window with black bars around a whole multiple, and three times.
  const TCase cases[] = {{640, 480, false}, {700, 500, false}, {960, 720, false}, {640, 480, true}};
  int salt = 0;
  for (const TCase& c : cases) {
    Draw->SetSmoothScaling(c.Smooth);
    Draw->SizeWindow(c.ClientWidth, c.ClientHeight);
    // Filtering blends neighbours, so the smooth case shows one colour, which must come out exactly.
    PaintPattern(Draw->Board(), ++salt);
    if (c.Smooth)
      for (int y = 0; y < 240; ++y) std::fill_n(Draw->Board().ScanLine(y), 320, uint16_t{0xF81F});
    Draw->Present();
    SDL_Surface* surface = SDL_GetWindowSurface(Display->Window());
    ASSERT_NE(surface, nullptr);
    ASSERT_EQ(surface->w, c.ClientWidth);
    const TRect target = Draw->DisplayRect();
    const int scale = target.Width() / 320;
    ASSERT_GE(scale, 2);
    for (int y = 0; y < 240; y += 7)
      for (int x = 0; x < 320; x += 5) {
        const SDL_Color want = Widened(Draw->Board().ScanLine(y)[x]);
        // The middle of the output block of a board pixel holds its colour, filtered or not.
        const SDL_Color got = SurfacePixel(surface, target.Left + x * scale + scale / 2 - (c.Smooth ? 0 : 1),
                                           target.Top + y * scale + scale / 2 - (c.Smooth ? 0 : 1));
        ASSERT_EQ(got.r, want.r) << c.ClientWidth << " " << x << "," << y;
        ASSERT_EQ(got.g, want.g) << c.ClientWidth << " " << x << "," << y;
        ASSERT_EQ(got.b, want.b) << c.ClientWidth << " " << x << "," << y;
      }
    // Outside the picture the window is black.
    if (target.Left > 0) {
      const SDL_Color bar = SurfacePixel(surface, target.Left - 1, c.ClientHeight / 2);
      EXPECT_EQ(bar.r + bar.g + bar.b, 0) << c.ClientWidth;
    }
  }
}

} // namespace
