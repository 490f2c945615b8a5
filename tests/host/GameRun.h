// The fixture of the tests that play a small game headless: a temporary folder, the game written into
// it, and runs of the player on it, either as a child process (state file and screenshots read back)
// or as a main form in this process (its scenes replaced by the test's).
#pragma once

#include "env/GameEnvironment.h"
#include "host/GameMain.h"
#include "support/PlayerProcess.h"
#include "support/Screenshot.h"
#include "support/TempDir.h"
#include "support/TestGame.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

// Test actions to run in the frame given (or the first update after it), once each.
using TFrameHooks = std::map<uint64_t, std::function<void()>>;

inline void RunFrameHooks(const TFormKyrGameMain* form, TFrameHooks& hooks) {
  while (form && !hooks.empty() && form->FrameNumber() >= hooks.begin()->first) {
    auto hook = std::move(hooks.begin()->second);
    hooks.erase(hooks.begin());
    hook();
  }
}

// A scene of the form that runs the test's hooks at their frames before each of its updates.
template <class TScene> class THookedScene : public TScene {
public:
  TFrameHooks* Hooks = nullptr;
  const TFormKyrGameMain* Form = nullptr;
  void Update() override {
    if (Hooks) RunFrameHooks(Form, *Hooks);
    TScene::Update();
  }
};

// Where a headless run below `dir` writes its screenshot of `frame`.
inline std::filesystem::path ShotPath(const TTempDir& dir, uint64_t frame) {
  return dir.Path() / ("shot" + std::to_string(frame) + ".png");
}

// Plays `frames` frames of the game folder `game` in a headless player with the input script,
// taking a screenshot at each frame of `shots`; `mode` holds the positional arguments, `options`
// more options. The empty settings and the input script are written into `dir`.
inline TPlayerResult PlayHeadless(const TTempDir& dir, const std::filesystem::path& game, uint64_t frames,
                                  const std::string& input, const std::vector<uint64_t>& shots = {},
                                  const std::vector<std::string>& mode = {"TestPlay"},
                                  const std::vector<std::string>& options = {}) {
  std::vector<std::string> args = {"--headless",
                                   "--game",
                                   game.string(),
                                   "--config",
                                   dir.Write("settings.ini", "").string(),
                                   "--frames",
                                   std::to_string(frames),
                                   "--input",
                                   dir.Write("input.txt", input).string()};
  for (uint64_t frame : shots) {
    args.push_back("--screenshot");
    args.push_back(std::to_string(frame) + ":" + ShotPath(dir, frame).string());
  }
  args.insert(args.end(), options.begin(), options.end());
  args.insert(args.end(), mode.begin(), mode.end());
  return RunPlayer(args);
}

class TGameRun : public testing::Test {
protected:
  void TearDown() override { ResetGameEnvironment(); }

  std::filesystem::path Folder() const { return Dir.Path() / "game"; }
  std::filesystem::path Shot(uint64_t frame) const { return ShotPath(Dir, frame); }
  TScreenshot Screenshot(uint64_t frame) const { return ReadScreenshot(Shot(frame)); }

  // Writes the game, then plays it headless (see PlayHeadless) with the fixture's `Options`.
  TPlayerResult Play(uint64_t frames, const std::string& input, const std::vector<uint64_t>& shots = {},
                     const std::vector<std::string>& mode = {"TestPlay"}) {
    Game.Write(Folder());
    return PlayHeadless(Dir, Folder(), frames, input, shots, mode, Options);
  }

  // Writes the game and makes a headless main form of a test play in this process, with the input
  // script and a screenshot at each frame of `shots`. The test installs its scenes, then runs it.
  std::unique_ptr<TFormKyrGameMain> MakeForm(uint64_t frames, const std::string& input,
                                             const std::vector<uint64_t>& shots = {}) {
    Game.Write(Folder());
    ResetGameEnvironment();
    GameFolder = Folder().string() + "/";
    TPlayerOptions options;
    options.Line.Headless = true;
    options.Line.Frames = frames;
    options.Line.Arguments = {"TestPlay", "", "", ""};
    options.Line.InputScript = Dir.Write("input.txt", input).string();
    for (uint64_t frame : shots) options.Line.Screenshots.push_back({frame, Shot(frame).string()});
    return std::make_unique<TFormKyrGameMain>(options);
  }

  // Decide pressed every `step` frames from `first` to `last`.
  static std::string Presses(int first, int last, int step = 10) {
    std::string input;
    for (int frame = first; frame <= last; frame += step) input += std::to_string(frame) + " decide\n";
    return input;
  }

  std::vector<std::string> Options;
  TTempDir Dir;
  TTestGame Game;
};
