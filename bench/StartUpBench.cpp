// Start-up: the build's player executed on the sample game, from exec to its first frame (headless,
// timed to its exit) or to the first picture of the title shown in its window (on an X server).
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#ifdef ZAN_BENCH_X11
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#endif

extern char** environ;

namespace {

// Starts the player with its output thrown away and `extraEnvironment` added; -1 when it could not.
pid_t SpawnPlayer(const std::vector<std::string>& arguments,
                  const std::vector<std::string>& extraEnvironment = {}) {
  std::vector<char*> argv;
  for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
  argv.push_back(nullptr);
  std::vector<char*> envp;
  for (const std::string& variable : extraEnvironment) envp.push_back(const_cast<char*>(variable.c_str()));
  for (char** variable = environ; *variable; ++variable) envp.push_back(*variable);
  envp.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  pid_t pid = -1;
  const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  return spawned == 0 ? pid : -1;
}

// Runs the player once; false when it could not be run or failed.
bool RunPlayerOnce(const std::vector<std::string>& arguments) {
  const pid_t pid = SpawnPlayer(arguments);
  if (pid < 0) return false;
  int status = 0;
  if (waitpid(pid, &status, 0) != pid) return false;
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

void BM_HeadlessStartUp(benchmark::State& state) {
  const std::string build = ZAN_BINARY_DIR;
  const std::vector<std::string> arguments = {
      build + "/zanplayer", "--headless", "--game",   build + "/sample-game",
      "--frames",           "1",          "--config", "/dev/null"};
  for (auto _ : state) {
    if (!RunPlayerOnce(arguments)) {
      state.SkipWithError("the player did not run to its first frame");
      break;
    }
  }
}
BENCHMARK(BM_HeadlessStartUp)->Unit(benchmark::kMillisecond)->UseRealTime();

#ifdef ZAN_BENCH_X11

// The X server the window benchmark shows its windows on: $DISPLAY when set, else an Xvfb of its
// own started for the benchmark program's run and ended with it.
class TBenchXServer {
public:
  TBenchXServer() {
    if (const char* display = std::getenv("DISPLAY"); display && *display) {
      Name_ = display;
      return;
    }
    int pipeEnds[2];
    if (pipe(pipeEnds) != 0) return;
    const std::string fd = std::to_string(pipeEnds[1]);
    const std::vector<std::string> arguments = {"/usr/bin/Xvfb", "-displayfd", fd,   "-screen", "0",
                                                "1280x1024x24",  "-nolisten",  "tcp"};
    std::vector<char*> argv;
    for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addclose(&actions, pipeEnds[0]);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    const bool started = posix_spawn(&Server_, argv[0], &actions, nullptr, argv.data(), environ) == 0;
    posix_spawn_file_actions_destroy(&actions);
    close(pipeEnds[1]);
    if (!started) {
      Server_ = -1;
      close(pipeEnds[0]);
      return;
    }
    // The server writes its display number once it accepts connections.
    std::string number;
    char c;
    while (read(pipeEnds[0], &c, 1) == 1 && c != '\n') number += c;
    close(pipeEnds[0]);
    if (!number.empty()) Name_ = ":" + number;
  }
  ~TBenchXServer() {
    if (Server_ > 0) {
      kill(Server_, SIGTERM);
      waitpid(Server_, nullptr, 0);
    }
  }
  TBenchXServer(const TBenchXServer&) = delete;
  TBenchXServer& operator=(const TBenchXServer&) = delete;
  const std::string& Name() const { return Name_; }

private:
  std::string Name_;
  pid_t Server_ = -1;
};

// The top-level window of process `pid`, 0 while there is none.
Window WindowOfProcess(Display* display, pid_t pid) {
  const Atom pidAtom = XInternAtom(display, "_NET_WM_PID", False);
  Window root = 0, parent = 0, *children = nullptr;
  unsigned count = 0;
  if (!XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count)) return 0;
  Window found = 0;
  for (unsigned i = 0; i < count && !found; ++i) {
    Atom type = 0;
    int format = 0;
    unsigned long items = 0, after = 0;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(display, children[i], pidAtom, 0, 1, False, XA_CARDINAL, &type, &format, &items,
                           &after, &data) == Success &&
        data) {
      if (format == 32 && items == 1 && static_cast<pid_t>(*reinterpret_cast<unsigned long*>(data)) == pid)
        found = children[i];
      XFree(data);
    }
  }
  if (children) XFree(children);
  return found;
}

// The window opens black: its first picture is there once a fair part of it is not.
bool PictureShown(Display* display, Window window) {
  XWindowAttributes attributes;
  if (!XGetWindowAttributes(display, window, &attributes) || attributes.map_state != IsViewable) return false;
  XImage* image = XGetImage(display, window, 0, 0, attributes.width, attributes.height, AllPlanes, ZPixmap);
  if (!image) return false;
  long lit = 0;
  for (int y = 0; y < attributes.height; y += 4)
    for (int x = 0; x < attributes.width; x += 4)
      if (XGetPixel(image, x, y) != 0) ++lit;
  XDestroyImage(image);
  const long sampled = static_cast<long>((attributes.width + 3) / 4) * ((attributes.height + 3) / 4);
  return lit * 100 >= sampled;
}

int IgnoreXErrors(Display*, XErrorEvent*) { return 0; }

void BM_WindowStartUp(benchmark::State& state) {
  static TBenchXServer server;
  if (server.Name().empty()) {
    state.SkipWithError("no X server: DISPLAY is unset and Xvfb did not start");
    return;
  }
  Display* display = XOpenDisplay(server.Name().c_str());
  if (!display) {
    state.SkipWithError("the X server did not accept a connection");
    return;
  }
  // A window may go between finding it and reading it.
  XSetErrorHandler(&IgnoreXErrors);
  const std::string build = ZAN_BINARY_DIR;
  // The run is ended by the benchmark once its picture is seen, or by its frame limit (a minute).
  const std::vector<std::string> arguments = {
      build + "/zanplayer", "--game", build + "/sample-game", "--frames", "3600", "--config", "/dev/null"};
  const std::vector<std::string> environment = {"DISPLAY=" + server.Name(), "SDL_VIDEODRIVER=x11",
                                                "SDL_AUDIODRIVER=dummy"};
  using Clock = std::chrono::steady_clock;
  for (auto _ : state) {
    const auto start = Clock::now();
    const pid_t pid = SpawnPlayer(arguments, environment);
    if (pid < 0) {
      state.SkipWithError("the player could not be started");
      break;
    }
    bool shown = false;
    while (!shown && Clock::now() - start < std::chrono::seconds(20)) {
      if (waitpid(pid, nullptr, WNOHANG) == pid) break;
      const Window window = WindowOfProcess(display, pid);
      shown = window && PictureShown(display, window);
      if (!shown) std::this_thread::sleep_for(std::chrono::microseconds(500));
    }
    const auto end = Clock::now();
    state.SetIterationTime(std::chrono::duration<double>(end - start).count());
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
    if (!shown) {
      state.SkipWithError("the player's window showed no picture");
      break;
    }
  }
  XCloseDisplay(display);
}
BENCHMARK(BM_WindowStartUp)->Unit(benchmark::kMillisecond)->UseManualTime();

#endif

} // namespace
