// A virtual X server (Xvfb) of a test's own, without a window manager, and a check for the tools the
// window tests need on the path.
#pragma once

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

// Whether a program of that name is on the path.
inline bool OnPath(const char* tool) {
  return std::system(("command -v " + std::string(tool) + " >/dev/null 2>&1").c_str()) == 0;
}

// An Xvfb with one screen of the given size, on the first free display number from `firstNumber`
// on (offset by the process number, so tests running side by side rarely meet); stopped at the end.
class TVirtualXServer {
public:
  TVirtualXServer(int width, int height, int firstNumber) {
    const std::string screen = std::to_string(width) + "x" + std::to_string(height) + "x24";
    for (int number = firstNumber + static_cast<int>(getpid() % 200); number < 1000; ++number) {
      const std::string socket = "/tmp/.X11-unix/X" + std::to_string(number);
      const std::string lock = "/tmp/.X" + std::to_string(number) + "-lock";
      if (std::filesystem::exists(socket) || std::filesystem::exists(lock)) continue;
      Name_ = ":" + std::to_string(number);
      Pid_ = fork();
      if (Pid_ == 0) {
        if (!std::freopen("/dev/null", "w", stderr)) _exit(126);
        execlp("Xvfb", "Xvfb", Name_.c_str(), "-screen", "0", screen.c_str(), "-nolisten", "tcp",
               static_cast<char*>(nullptr));
        _exit(127);
      }
      for (int i = 0; i < 100 && !std::filesystem::exists(socket); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
      if (std::filesystem::exists(socket)) return;
      Stop();
    }
  }
  ~TVirtualXServer() { Stop(); }
  TVirtualXServer(const TVirtualXServer&) = delete;
  TVirtualXServer& operator=(const TVirtualXServer&) = delete;
  bool Running() const { return Pid_ > 0; }
  const std::string& Name() const { return Name_; }

private:
  void Stop() {
    if (Pid_ <= 0) return;
    kill(Pid_, SIGTERM);
    waitpid(Pid_, nullptr, 0);
    Pid_ = -1;
  }
  std::string Name_;
  pid_t Pid_ = -1;
};
