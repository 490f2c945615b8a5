// Closing the player's window ends its process promptly: the sample game runs in a window on a
// virtual X server with its title music playing, and each kind of close request (the window
// manager's close message, the quit a terminal's signal becomes, Alt+F4) must end it within 0.3 s.
#include "support/PlayerProcess.h"
#include "support/TempDir.h"
#include "support/VirtualXServer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

// Xlib last: its macros (None, Bool, Status) would break the headers above.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

extern char** environ;

namespace {

using TClock = std::chrono::steady_clock;

std::string Quoted(const std::string& text) {
  std::string out = "'";
  for (char c : text) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return out + "'";
}

// The player's top-level window on the display: the one whose _NET_WM_PID is the process.
::Window FindWindowOf(Display* x, pid_t pid) {
  const Atom pidAtom = XInternAtom(x, "_NET_WM_PID", False);
  ::Window root = 0, parent = 0, *children = nullptr;
  unsigned int count = 0;
  ::Window found = 0;
  if (!XQueryTree(x, DefaultRootWindow(x), &root, &parent, &children, &count)) return 0;
  for (unsigned int i = 0; i < count && !found; ++i) {
    Atom type = 0;
    int format = 0;
    unsigned long items = 0, after = 0;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(x, children[i], pidAtom, 0, 1, False, XA_CARDINAL, &type, &format, &items, &after,
                           &data) == Success &&
        data && items == 1 && static_cast<pid_t>(*reinterpret_cast<unsigned long*>(data)) == pid) {
      XWindowAttributes attributes;
      if (XGetWindowAttributes(x, children[i], &attributes) && attributes.map_state == IsViewable)
        found = children[i];
    }
    if (data) XFree(data);
  }
  if (children) XFree(children);
  return found;
}

// What a window manager sends when its close button is pressed.
void SendDeleteWindow(Display* x, ::Window window) {
  XEvent event{};
  event.xclient.type = ClientMessage;
  event.xclient.window = window;
  event.xclient.message_type = XInternAtom(x, "WM_PROTOCOLS", False);
  event.xclient.format = 32;
  event.xclient.data.l[0] = static_cast<long>(XInternAtom(x, "WM_DELETE_WINDOW", False));
  event.xclient.data.l[1] = CurrentTime;
  XSendEvent(x, window, False, NoEventMask, &event);
  XFlush(x);
}

// Whether the window shows the title's picture: most of its pixels coloured, where before the first
// frame it holds what lay under it (the server's black and white weave) and the first frames are
// black. The title music starts before the picture fades in.
bool ShowsThePicture(Display* x, ::Window window) {
  XWindowAttributes attributes;
  if (!XGetWindowAttributes(x, window, &attributes) || attributes.map_state != IsViewable) return false;
  // Read from the root over the window's place: the root can always be read, the window not while
  // it is being mapped.
  ::Window child = 0;
  int left = 0, top = 0;
  XTranslateCoordinates(x, window, DefaultRootWindow(x), 0, 0, &left, &top, &child);
  const int width = std::min(attributes.width, DisplayWidth(x, DefaultScreen(x)) - left);
  const int height = std::min(attributes.height, DisplayHeight(x, DefaultScreen(x)) - top);
  if (left < 0 || top < 0 || width <= 0 || height <= 0) return false;
  XImage* image = XGetImage(x, DefaultRootWindow(x), left, top, static_cast<unsigned>(width),
                            static_cast<unsigned>(height), AllPlanes, ZPixmap);
  if (!image) return false;
  long coloured = 0, total = 0;
  for (int y = 0; y < height; y += 8)
    for (int x0 = 0; x0 < width; x0 += 8) {
      const unsigned long pixel = XGetPixel(image, x0, y) & 0xFFFFFF;
      ++total;
      if (pixel != 0 && pixel != 0xFFFFFF) ++coloured;
    }
  XDestroyImage(image);
  return coloured * 2 > total;
}

struct TCloseRun {
  bool Started = false; // the window came up
  int ExitStatus = -1;  // -1: it did not end in time
  double Seconds = 0;   // from the close request to the process's end
  std::string Stderr;
};

class WindowClose : public testing::Test {
protected:
  static void SetUpTestSuite() {
    Built = new TTempDir;
    const std::string command = "bash " + Quoted(std::string(ZAN_SOURCE_DIR) + "/samples/build-sample.sh") +
                                " " + Quoted(ZAN_BINARY_DIR) + " " +
                                Quoted((Built->Path() / "game").string()) + " >/dev/null 2>&1";
    BuildStatus = std::system(command.c_str());
  }
  static void TearDownTestSuite() {
    delete Built;
    Built = nullptr;
  }

  // Starts the sample game in a window (test play: no logos, straight to the title and its music),
  // waits until the title's picture shows and a moment more, sends the close request and times the
  // process's end.
  TCloseRun Close(const TVirtualXServer& server,
                  const std::function<void(pid_t, Display*, ::Window)>& request) {
    TCloseRun run;
    TTempDir dir;
    std::filesystem::copy(Built->Path() / "game", dir.Path() / "game",
                          std::filesystem::copy_options::recursive);
    const std::string config = (dir.Path() / "settings.ini").string(), err = (dir.Path() / "stderr").string();
    std::ofstream(config) << "";
    std::vector<std::string> args{std::string(ZAN_BINARY_DIR) + "/zanplayer",
                                  "TestPlay",
                                  "",
                                  "Window",
                                  "--game",
                                  (dir.Path() / "game").string(),
                                  "--config",
                                  config};
    std::vector<std::string> variables;
    for (char** entry = environ; *entry; ++entry) {
      const std::string e = *entry;
      if (e.rfind("DISPLAY=", 0) && e.rfind("SDL_VIDEODRIVER=", 0) && e.rfind("SDL_AUDIODRIVER=", 0) &&
          e.rfind("WAYLAND_DISPLAY=", 0) && e.rfind("ASAN_OPTIONS=", 0))
        variables.push_back(e);
    }
    variables.push_back("DISPLAY=" + server.Name());
    variables.push_back("SDL_VIDEODRIVER=x11");
    // The music plays through SDL's mixing thread as on a sound card, into nothing.
    variables.push_back("SDL_AUDIODRIVER=dummy");
    // In a sanitizer build, what the X libraries keep after SDL has unloaded them at the end shows as
    // a leak that is not the player's; every other finding still ends the run.
    variables.push_back("ASAN_OPTIONS=detect_leaks=0:abort_on_error=1");
    const pid_t pid = SpawnProcess(args, variables, "", err);
    if (!pid) return run;
    Display* x = XOpenDisplay(server.Name().c_str());
    ::Window window = 0;
    int status = 0;
    bool ended = false;
    for (int i = 0; x && i < 300 && !window; ++i) {
      if (waitpid(pid, &status, WNOHANG) == pid) {
        ended = true;
        break;
      }
      window = FindWindowOf(x, pid);
      if (!window) std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    if (window) {
      run.Started = true;
      // The title scene with its music up, then a moment of playing.
      for (int i = 0; i < 500 && !ShowsThePicture(x, window); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
      std::this_thread::sleep_for(std::chrono::milliseconds(250));
      const TClock::time_point start = TClock::now();
      request(pid, x, window);
      while (TClock::now() - start < std::chrono::seconds(10)) {
        if (waitpid(pid, &status, WNOHANG) == pid) {
          ended = true;
          run.Seconds = std::chrono::duration<double>(TClock::now() - start).count();
          run.ExitStatus = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
          break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
      }
    }
    if (!ended) {
      kill(pid, SIGKILL);
      waitpid(pid, &status, 0);
    }
    if (x) XCloseDisplay(x);
    std::ifstream in(err);
    std::ostringstream text;
    text << in.rdbuf();
    run.Stderr = text.str();
    return run;
  }

  static TTempDir* Built;
  static int BuildStatus;
};

TTempDir* WindowClose::Built = nullptr;
int WindowClose::BuildStatus = -1;

// Each kind of close is tried up to three times and the fastest counts: a loaded machine may stall
// any one run, but a process that waits for something at its end is slow every time. The end is
// taken from waitpid in the player's own parent, so it is the player's end, not the moment some
// other process reaps it.
TEST_F(WindowClose, EveryCloseRequestEndsTheProcessWithinAThirdOfASecond) {
  if (!OnPath("Xvfb")) GTEST_SKIP() << "Xvfb is not installed";
  ASSERT_EQ(BuildStatus, 0) << "the sample game did not build";
  TVirtualXServer server(1024, 768, 400);
  ASSERT_TRUE(server.Running());
  struct TCase {
    std::string Name;
    std::function<void(pid_t, Display*, ::Window)> Request;
    bool Available;
  };
  const TCase cases[] = {
      {"the window manager's close", [](pid_t, Display* x, ::Window w) { SendDeleteWindow(x, w); }, true},
      {"a terminal's quit signal", [](pid_t pid, Display*, ::Window) { kill(pid, SIGTERM); }, true},
      {"Alt+F4",
       [&](pid_t, Display*, ::Window w) {
         const std::string command = "DISPLAY=" + server.Name() + " xdotool windowfocus --sync " +
                                     std::to_string(w) + " key alt+F4 >/dev/null 2>&1";
         (void)std::system(command.c_str());
       },
       OnPath("xdotool")},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    if (!c.Available) {
      std::cout << c.Name << ": not tried, xdotool is not installed\n";
      continue;
    }
    double best = 1e9;
    std::string last;
    for (int attempt = 0; attempt < 3 && best >= 0.3; ++attempt) {
      const TCloseRun run = Close(server, c.Request);
      ASSERT_TRUE(run.Started) << "the window did not come up: " << run.Stderr;
      ASSERT_EQ(run.ExitStatus, 0) << run.Stderr;
      best = std::min(best, run.Seconds);
      last = run.Stderr;
    }
    EXPECT_LT(best, 0.3) << "fastest end " << best << " s after the close request; " << last;
    std::cout << c.Name << ": the process ended " << best << " s after the close request\n";
  }
}

} // namespace
