// The SDL display on a bare virtual X server (Xvfb, no window manager): full screen and back, with
// the picture read back from the X server and compared with the board scaled into the screen.
#include "media/VitrelDraw.h"
#include "media/platform/sdl/SdlDisplay.h"
#include "support/VirtualXServer.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

// Xlib last: its macros (None, Bool, Status) would break the headers above.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace {

// What the X libraries SDL loads keep after SDL has unloaded them is not ours to free: the leak
// checker leaves the allocations made while this lives out of its report.
class TForeignAllocations {
public:
#if defined(__SANITIZE_ADDRESS__)
  TForeignAllocations() { __lsan_disable(); }
  ~TForeignAllocations() { __lsan_enable(); }
#endif
};

constexpr int ScreenWidth = 800, ScreenHeight = 600;

// The board colour as the X server shows it (5-6-5 widened the way the renderer does to 8 bits).
uint32_t Rgb888(uint16_t c) {
  const uint32_t r = (c >> 11) & 31, g = (c >> 5) & 63, b = c & 31;
  return ((r << 3 | r >> 2) << 16) | ((g << 2 | g >> 4) << 8) | (b << 3 | b >> 2);
}

// Equal but for the last bits of a channel, which a renderer may widen from 5 or 6 bits its own way.
bool Near(uint32_t shown, uint32_t expected) {
  for (int shift : {0, 8, 16}) {
    const int a = static_cast<int>((shown >> shift) & 255), b = static_cast<int>((expected >> shift) & 255);
    if (std::abs(a - b) > 8) return false;
  }
  return true;
}

// The pixels of the X screen that the display's picture should cover, compared with the board
// scaled nearest-neighbour into `target`; the share of pixels that match.
double MatchingShare(const std::string& display, const TVitrelBoard& board, const TRect& target) {
  Display* x = XOpenDisplay(display.c_str());
  if (!x) return 0;
  XImage* image = XGetImage(x, DefaultRootWindow(x), 0, 0, ScreenWidth, ScreenHeight, AllPlanes, ZPixmap);
  double share = 0;
  if (image) {
    long matching = 0, total = 0;
    for (int y = 0; y < ScreenHeight; y += 3)
      for (int x0 = 0; x0 < ScreenWidth; x0 += 3) {
        uint32_t expected = 0; // outside the picture the screen is black
        if (x0 >= target.Left && x0 < target.Right && y >= target.Top && y < target.Bottom) {
          const int bx = (x0 - target.Left) * board.Width() / target.Width();
          const int by = (y - target.Top) * board.Height() / target.Height();
          expected = Rgb888(board.ScanLine(by)[bx]);
        }
        ++total;
        if (Near(static_cast<uint32_t>(XGetPixel(image, x0, y)), expected)) ++matching;
      }
    share = static_cast<double>(matching) / static_cast<double>(total);
    XDestroyImage(image);
  }
  XCloseDisplay(x);
  return share;
}

// Whether the X server shows a top-level window of that size: the server's own account, which
// changes only once it has carried out what SDL asked.
bool ShowsWindowOfSize(const std::string& display, int width, int height) {
  Display* x = XOpenDisplay(display.c_str());
  if (!x) return false;
  ::Window root = 0, parent = 0, *children = nullptr;
  unsigned int count = 0;
  bool found = false;
  if (XQueryTree(x, DefaultRootWindow(x), &root, &parent, &children, &count))
    for (unsigned int i = 0; i < count && !found; ++i) {
      XWindowAttributes attributes;
      found = XGetWindowAttributes(x, children[i], &attributes) && attributes.map_state == IsViewable &&
              attributes.width == width && attributes.height == height;
    }
  if (children) XFree(children);
  XCloseDisplay(x);
  return found;
}

// Presents and handles events until the X server and SDL have settled into what `done` checks, for
// at most four seconds; the checks after it then see the settled state (or fail on the unsettled).
template <class F> void SettleUntil(TVitrelDraw& draw, F done) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(4);
  for (int frames = 1; std::chrono::steady_clock::now() < end; ++frames) {
    draw.ProcessMessages();
    draw.Present();
    // A couple of frames more once it holds, for the picture presented after the change.
    if (frames >= 3 && done()) {
      for (int i = 0; i < 2; ++i) {
        draw.ProcessMessages();
        draw.Present();
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
      }
      return;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
}

TEST(BareXServer, FullScreenFillsTheScreenWithTheScaledBoardAndTheWindowComesBack) {
  if (!OnPath("Xvfb")) GTEST_SKIP() << "Xvfb is not installed (package xvfb)";
  TVirtualXServer server(ScreenWidth, ScreenHeight, 180);
  ASSERT_TRUE(server.Running()) << "Xvfb did not start";
  setenv("DISPLAY", server.Name().c_str(), 1);
  setenv("SDL_VIDEODRIVER", "x11", 1);
  [[maybe_unused]] const TForeignAllocations foreign;
  auto backend = std::make_unique<TSdlDisplay>();
  TVitrelDraw draw(std::move(backend));
  draw.SetFrameRate(60);
  draw.SetScreenZoom(true);
  draw.SetScreenMode(smWindow);
  draw.Start("Zan");
  // Four colour bands and a diagonal, so a picture shifted or zoomed the wrong way cannot match.
  for (int y = 0; y < draw.Board().Height(); ++y)
    for (int x = 0; x < draw.Board().Width(); ++x)
      draw.Board().ScanLine(y)[x] =
          x == y ? 0xFFFF : (x < 160 ? (y < 120 ? 0xF800 : 0x07E0) : (y < 120 ? 0x001F : 0xFFE0));
  SettleUntil(draw, [&] { return ShowsWindowOfSize(server.Name(), 640, 480); });

  draw.SetScreenMode(smFullScreen);
  SettleUntil(draw, [&] {
    return ShowsWindowOfSize(server.Name(), ScreenWidth, ScreenHeight) &&
           MatchingShare(server.Name(), draw.Board(), draw.OutputRect()) > 0.99;
  });
  // 800 by 600 holds the 640 by 480 output once: centred, with black around it.
  const TRect full = draw.OutputRect();
  EXPECT_EQ(full, (TRect{80, 60, 720, 540}));
  EXPECT_GT(MatchingShare(server.Name(), draw.Board(), full), 0.99);

  draw.SetScreenMode(smWindow);
  SettleUntil(draw, [&] { return ShowsWindowOfSize(server.Name(), 640, 480); });
  EXPECT_EQ(draw.DisplayRect(), (TRect{0, 0, 640, 480}));
  // The window is back at its own size: nothing of the picture lies outside a 640 by 480 area.
  Display* x = XOpenDisplay(server.Name().c_str());
  ASSERT_NE(x, nullptr);
  XImage* corner =
      XGetImage(x, DefaultRootWindow(x), ScreenWidth - 20, ScreenHeight - 20, 20, 20, AllPlanes, ZPixmap);
  ASSERT_NE(corner, nullptr);
  EXPECT_TRUE(Near(static_cast<uint32_t>(XGetPixel(corner, 19, 19)), 0))
      << "the bottom-right corner of the screen is not covered";
  XDestroyImage(corner);
  XCloseDisplay(x);
}

} // namespace
