// The long soak: the sample game played headless for a million frames of seeded random input, with
// the resident memory at frame 100,000 compared to the memory after it.
//
// It runs once (about a minute) and needs the sample game built (scripts/soak.sh builds it). The
// counters report the resident set in KB at frame 100,000, at the end and at its highest after
// frame 100,000; the run fails when memory grew by more than 2 MB.
#include "env/GameEnvironment.h"
#include "host/GameMain.h"
#include "media/VitrelDraw.h"
#include "scenes/TitleScene.h"

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>

namespace {

namespace fs = std::filesystem;

constexpr uint64_t SoakFrames = 1000000;
constexpr uint64_t BaselineFrame = 100000;
constexpr int64_t AllowedGrowthKb = 2048;

// The resident set of this process, in KB.
int64_t ResidentKb() {
  std::ifstream statm("/proc/self/statm");
  int64_t size = 0, resident = 0;
  statm >> size >> resident;
  return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

// A player's hands at random: directions held for a while, decide pressed often, cancel (the menu)
// now and then, shift rarely and, every fifty thousand frames or so, F12 back to the title.
std::string RandomInput(uint64_t frames, uint32_t seed) {
  std::mt19937 random(seed);
  static const char* const Directions[] = {"up", "down", "left", "right"};
  std::string script = "# random input, seed " + std::to_string(seed) + "\n";
  for (uint64_t frame = 300; frame < frames;) {
    const unsigned roll = random() % 1000;
    std::string line;
    uint64_t length = 1;
    if (roll < 450) {
      length = 1 + random() % 40;
      line = Directions[random() % 4];
    } else if (roll < 850) {
      line = "decide";
    } else if (roll < 950) {
      line = "cancel";
    } else if (roll < 998) {
      line = "shift";
      length = 1 + random() % 10;
    } else {
      line = "f12";
    }
    script += std::to_string(frame);
    if (length > 1) script += "-" + std::to_string(frame + length - 1);
    script += " " + line + "\n";
    frame += length + 1 + random() % 12;
  }
  return script;
}

// Random keys choose Shutdown on the title sooner or later: here it starts the title again, as F12
// does, so that one process plays the whole run.
class TRestartingTitleHost : public IKyrTitleHost {
public:
  void ShutDown() override { throw EVitrelDrawReset(); }
};

void BM_HeadlessSoak(benchmark::State& state) {
  const char* configured = std::getenv("ZAN_SOAK_GAME");
  const fs::path game = configured ? fs::path(configured) : fs::path(ZAN_BINARY_DIR) / "sample-game";
  if (!fs::exists(game / "ZAN_RT.kdb")) {
    state.SkipWithError(
        ("no game at " + game.string() + " (bash samples/build-sample.sh build build/sample-game)").c_str());
    return;
  }
  // The run saves games: it plays a copy, so the sample folder stays as it was built.
  const fs::path scratch = fs::temp_directory_path() / ("zan-soak-" + std::to_string(getpid()));
  fs::remove_all(scratch);
  fs::create_directories(scratch);
  fs::copy(game, scratch / "game", fs::copy_options::recursive);
  const fs::path input = scratch / "input.txt";
  std::ofstream(input) << RandomInput(SoakFrames, 20240601);

  int64_t baseline = 0, highest = 0, last = 0;
  uint64_t reached = 0;
  std::string error;
  TRestartingTitleHost restarting;
  for (auto _ : state) {
    ResetGameEnvironment();
    GameFolder = (scratch / "game").string() + "/";
    TPlayerOptions options;
    options.Line.Headless = true;
    options.Line.Frames = SoakFrames;
    options.Line.Seed = 1;
    options.Line.InputScript = input.string();
    TFormKyrGameMain form(options);
    form.OnFrame = [&](uint64_t frame) {
      // Over the form's host, which the form installs with the game's scenes.
      InstallTitleHost(&restarting);
      if (frame % 1000 != 0) return;
      const int64_t now = ResidentKb();
      if (frame == BaselineFrame) baseline = now;
      if (frame >= BaselineFrame) highest = std::max(highest, now);
      if (frame % 100000 == 0)
        std::fprintf(stderr, "frame %7llu: %lld KB\n", static_cast<unsigned long long>(frame),
                     static_cast<long long>(now));
      last = now;
    };
    form.Run();
    reached = form.FrameNumber();
    error = form.ErrorMessage();
  }
  InstallTitleHost(nullptr);
  ResetGameEnvironment();
  fs::remove_all(scratch);

  state.counters["rss_at_100k_kb"] = static_cast<double>(baseline);
  state.counters["rss_at_end_kb"] = static_cast<double>(last);
  state.counters["rss_highest_kb"] = static_cast<double>(highest);
  state.counters["frames"] = static_cast<double>(reached);
  if (!error.empty())
    state.SkipWithError(("the game stopped: " + error).c_str());
  else if (reached < SoakFrames)
    state.SkipWithError(("the run ended at frame " + std::to_string(reached)).c_str());
  else if (highest - baseline > AllowedGrowthKb)
    state.SkipWithError(
        ("memory grew by " + std::to_string(highest - baseline) + " KB after frame 100000").c_str());
}
BENCHMARK(BM_HeadlessSoak)->Iterations(1)->Unit(benchmark::kSecond);

} // namespace
