// What a platform brings to a run of the player (the web page's frame clock and its slices): the
// frame hook sees every frame of a run once, in order, and a window run keeps time on the clock the
// platform makes.
#include "host/GameMain.h"
#include "media/VitrelDrawBackend.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <numeric>
#include <string>
#include <vector>

namespace {
namespace fs = std::filesystem;

// A clock that moves only when slept on, counting the sleeps.
class TCountingClock final : public IVitrelClock {
public:
  explicit TCountingClock(int& sleeps) : Sleeps_(sleeps) {}
  uint32_t Milliseconds() override { return Now_; }
  void Sleep(uint32_t milliseconds) override {
    ++Sleeps_;
    Now_ += milliseconds;
  }

private:
  uint32_t Now_ = 5000;
  int& Sleeps_;
};

int RunWith(std::vector<std::string> args, const TPlatformHooks& hooks) {
  args.insert(args.begin(), "zanplayer");
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  return RunZanPlayer(static_cast<int>(args.size()), argv.data(), hooks);
}

const std::string kSampleGame = (fs::path(ZAN_BINARY_DIR) / "sample-game").string();

TEST(PlatformHooks, FrameHookSeesEveryFrameOfAHeadlessRunInOrder) {
  std::vector<uint64_t> frames;
  TPlatformHooks hooks;
  hooks.OnFrame = [&](uint64_t frame) { frames.push_back(frame); };
  bool clockMade = false;
  hooks.WindowClock = [&] {
    clockMade = true;
    return std::unique_ptr<IVitrelClock>();
  };
  ASSERT_EQ(RunWith({"--headless", "--frames", "45", "--game", kSampleGame}, hooks), 0);
  std::vector<uint64_t> expected(45);
  std::iota(expected.begin(), expected.end(), uint64_t{1});
  EXPECT_EQ(frames, expected);
  EXPECT_FALSE(clockMade) << "a headless run keeps its own time";
}

TEST(PlatformHooks, WindowRunKeepsTimeOnThePlatformsClock) {
  // A window on SDL's drawing-nowhere drivers, as the window tests have it.
  setenv("SDL_VIDEODRIVER", "dummy", 1);
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  int sleeps = 0, clocks = 0;
  uint64_t lastFrame = 0;
  TPlatformHooks hooks;
  hooks.WindowClock = [&] {
    ++clocks;
    return std::make_unique<TCountingClock>(sleeps);
  };
  hooks.OnFrame = [&](uint64_t frame) { lastFrame = frame; };
  ASSERT_EQ(RunWith({"--frames", "30", "--game", kSampleGame, "", "", "Window"}, hooks), 0);
  EXPECT_EQ(clocks, 1);
  EXPECT_EQ(lastFrame, 30u);
  // Each frame waits on the clock at least once.
  EXPECT_GE(sleeps, 30);
}
} // namespace
