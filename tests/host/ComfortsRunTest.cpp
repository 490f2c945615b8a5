// The comforts of the player beyond the original: replays recorded from real SDL key events and
// played back headless, a replay refused for changed data files, fast-forward, the screenshot
// key, the settings' warnings, and the test runner with its JUnit file.
#include "data/DataBaseObj.h"
#include "env/GameEnvironment.h"
#include "host/GameMain.h"
#include "host/Replay.h"
#include "host/RunComforts.h"
#include "host/StateDump.h"
#include "support/PlayerProcess.h"
#include "support/SteppedClock.h"
#include "support/TempDir.h"
#include "support/TestGame.h"
#include "world/KyrgSystem.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>

namespace {

std::string ReadText(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// Posts a key event to SDL's queue, as the window system would.
void PostKey(Uint32 type, SDL_Scancode code) {
  SDL_Event event{};
  event.type = type;
  event.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
  event.key.keysym.scancode = code;
  event.key.keysym.sym = SDL_GetKeyFromScancode(code);
  SDL_PushEvent(&event);
}

// A game on one 20 x 15 map, started at (4, 5): an automatic event sets switch 5, variable 3
// to 42 and variable 4 to a random number, adds 150 gold and two of item 3, and says "Hello there".
class ComfortsRun : public testing::Test {
protected:
  void SetUp() override {
    Game.DataBase().Item->Get(3).Name = "Potion";
    // The hero is a red block, so the field's picture is not all of one colour.
    Game.WithHeroSprite({1, 1, 1, 1});
    Game.AddGroundMap(1);
    // An automatic event of the map that erases itself once it has spoken.
    TKyrEventPageItem& start = Game.AddEvent(1, 12, 10).Pages.CheckedGet(1);
    start.Trigger = 3;
    TGameBuilder::SetScript(start, {
                                       L(10210, 0, {0, 5, 5, 0}),
                                       L(10220, 0, {0, 3, 3, 0, 0, 42}),
                                       L(10220, 0, {0, 4, 4, 0, 3, 1, 999999}),
                                       L(10310, 0, {0, 0, 150}),
                                       L(10320, 0, {0, 0, 3, 0, 2}),
                                       L(10110, 0, {}, "Hello there"),
                                       L(12320, 0),
                                   });
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
  }
  void TearDown() override { ResetGameEnvironment(); }

  std::filesystem::path Folder() {
    if (!Written_) Game.Write(Dir.Path() / "game");
    Written_ = true;
    return Dir.Path() / "game";
  }
  std::string Config(const std::string& text = "") { return Dir.Write("settings.ini", text).string(); }

  // A run in a window under SDL's dummy drivers, in this process; `atFrame` runs at every frame
  // wait before the window's events are handled. Returns the state the run ended with. The window
  // keeps time on a clock that moves only when waited on, so its frames take no real time.
  nlohmann::json RunWindow(TCommandLine line, const std::function<void(TFormKyrGameMain&, uint64_t)>& atFrame,
                           const std::string& settings = "") {
    ResetGameEnvironment();
    GameFolder = Folder().string() + "/";
    line.Arguments = {"TestPlay", "", "Window", ""};
    TPlayerOptions options;
    options.Line = line;
    options.Settings = TUserSettings::Parse(settings, "settings.ini");
    options.WindowClock = [this] {
      auto clock = std::make_unique<TSteppedClock>();
      WindowClock = clock.get();
      return clock;
    };
    auto form = std::make_unique<TFormKyrGameMain>(options);
    form->Comforts().PicturesFolder = (Dir.Path() / "pictures").string();
    TFormKyrGameMain* self = form.get();
    form->OnFrame = [&, self](uint64_t frame) { atFrame(*self, frame); };
    Status = form->Run();
    nlohmann::json state = StateJson(form.get(), form->ErrorMessage());
    form.reset();
    ResetGameEnvironment();
    return state;
  }

  TTestGame Game;
  TTempDir Dir;
  int Status = -1;
  // The clock of the last window run while it runs (the display owns it).
  TSteppedClock* WindowClock = nullptr;

private:
  bool Written_ = false;
};

// Keys typed into the window: decide on the title and on the message, right held, down and left
// overlapping, F12 back to the title, a new game again, and walking right with L.
void TypeKeys(TFormKyrGameMain&, uint64_t frame) {
  static const std::map<uint64_t, std::pair<Uint32, SDL_Scancode>> keys = {
      {70, {SDL_KEYDOWN, SDL_SCANCODE_RETURN}}, {73, {SDL_KEYUP, SDL_SCANCODE_RETURN}},
      {210, {SDL_KEYDOWN, SDL_SCANCODE_Z}},     {211, {SDL_KEYUP, SDL_SCANCODE_Z}},
      {240, {SDL_KEYDOWN, SDL_SCANCODE_RIGHT}}, {285, {SDL_KEYUP, SDL_SCANCODE_RIGHT}},
      {300, {SDL_KEYDOWN, SDL_SCANCODE_DOWN}},  {320, {SDL_KEYDOWN, SDL_SCANCODE_LEFT}},
      {321, {SDL_KEYUP, SDL_SCANCODE_DOWN}},    {340, {SDL_KEYUP, SDL_SCANCODE_LEFT}},
      {360, {SDL_KEYDOWN, SDL_SCANCODE_F12}},   {364, {SDL_KEYUP, SDL_SCANCODE_F12}},
      {440, {SDL_KEYDOWN, SDL_SCANCODE_SPACE}}, {441, {SDL_KEYUP, SDL_SCANCODE_SPACE}},
      {700, {SDL_KEYDOWN, SDL_SCANCODE_Z}},     {701, {SDL_KEYUP, SDL_SCANCODE_Z}},
      {730, {SDL_KEYDOWN, SDL_SCANCODE_L}},     {770, {SDL_KEYUP, SDL_SCANCODE_L}},
  };
  auto it = keys.find(frame);
  if (it != keys.end()) PostKey(it->second.first, it->second.second);
}

TEST_F(ComfortsRun, AReplayRecordedFromKeyEventsReplaysHeadlessToTheSameState) {
  const std::string replay = (Dir.Path() / "walk.replay").string();
  TCommandLine line;
  line.Frames = 800;
  line.Record = replay;
  line.Screenshots = {{300, (Dir.Path() / "live300.png").string()},
                      {790, (Dir.Path() / "live790.png").string()}};
  nlohmann::json live = RunWindow(line, TypeKeys);
  ASSERT_EQ(Status, 0) << live.dump();
  // The keys reached the game: it started again after the reset, the message was dismissed and
  // the party walked.
  ASSERT_EQ(live["scene"], 0) << live.dump(1);
  ASSERT_TRUE(live["switches"][4].get<bool>());
  ASSERT_LT(live["frame_count"].get<int>(), 300) << live.dump(1);
  ASSERT_NE(live["x"], 4) << live.dump(1);

  const std::string text = ReadText(replay);
  EXPECT_EQ(text.rfind("# zanplayer replay\n# seed ", 0), 0u) << text;
  EXPECT_NE(text.find("# mode TestPlay\n"), std::string::npos) << text;
  EXPECT_NE(text.find("# file ZAN_RT.kdb "), std::string::npos) << text;
  EXPECT_NE(text.find("# file Map0001.kmu "), std::string::npos) << text;
  EXPECT_NE(text.find("# end 800\n"), std::string::npos) << text;
  EXPECT_NE(text.find(" right\n"), std::string::npos) << text;

  // Headless, without naming the mode, the seed or the frames: the replay brings them.
  auto replayed = RunPlayer({"--headless", "--game", Folder().string(), "--config", Config(), "--replay",
                             replay, "--screenshot", "300:" + (Dir.Path() / "replay300.png").string(),
                             "--screenshot", "790:" + (Dir.Path() / "replay790.png").string()});
  ASSERT_EQ(replayed.ExitStatus, 0) << replayed.Stderr;
  nlohmann::json a = live, b = replayed.State;
  a.erase("presented");
  b.erase("presented");
  EXPECT_EQ(a, b) << "live:\n" << a.dump(1) << "\nreplayed:\n" << b.dump(1) << "\n" << text;
  for (const char* frame : {"300", "790"}) {
    const std::string shot = ReadText(Dir.Path() / ("live" + std::string(frame) + ".png"));
    EXPECT_FALSE(shot.empty()) << frame << replayed.Stderr;
    EXPECT_TRUE(shot == ReadText(Dir.Path() / ("replay" + std::string(frame) + ".png"))) << frame;
  }

  // Played again in a window it ends the same way.
  TCommandLine again;
  again.Replay = replay;
  // PrepareReplay is the command line's part; here the form is given what it would have set.
  ResetGameEnvironment();
  GameFolder = Folder().string() + "/";
  PrepareReplay(again, GameFolder);
  nlohmann::json window = RunWindow(again, [](TFormKyrGameMain&, uint64_t) {});
  window.erase("presented");
  EXPECT_EQ(a, window) << window.dump(1);
}

TEST_F(ComfortsRun, AReplayIsRefusedForChangedDataFilesAndOtherArguments) {
  const std::string replay = (Dir.Path() / "short.replay").string();
  auto recorded =
      RunPlayer({"--headless", "--game", Folder().string(), "--config", Config(), "--frames", "120",
                 "--record", replay, "--input", Dir.Write("in.txt", "70 decide\n").string(), "TestPlay"});
  ASSERT_EQ(recorded.ExitStatus, 0) << recorded.Stderr;
  auto same =
      RunPlayer({"--headless", "--game", Folder().string(), "--config", Config(), "--replay", replay});
  EXPECT_EQ(same.ExitStatus, 0) << same.Stderr;
  EXPECT_EQ(same.State["frame"], 120);
  EXPECT_EQ(same.State["switches"], recorded.State["switches"]);
  EXPECT_EQ(same.State["variables"], recorded.State["variables"]);

  auto otherMode = RunPlayer(
      {"--headless", "--game", Folder().string(), "--config", Config(), "--replay", replay, "BattleTest"});
  EXPECT_EQ(otherMode.ExitStatus, 1);
  EXPECT_NE(
      otherMode.Stderr.find("recorded with the argument \"TestPlay\" in position 1, not \"BattleTest\""),
      std::string::npos)
      << otherMode.Stderr;

  Game.DataBase().Vocabulary->TitleNewGame = "Begin";
  Game.Write(Folder());
  auto changed =
      RunPlayer({"--headless", "--game", Folder().string(), "--config", Config(), "--replay", replay});
  EXPECT_EQ(changed.ExitStatus, 1);
  EXPECT_NE(changed.Stderr.find("was recorded with other data files: ZAN_RT.kdb has changed"),
            std::string::npos)
      << changed.Stderr;
  EXPECT_EQ(changed.State["error"].get<std::string>().find("ZAN_RT.kdb has changed") != std::string::npos,
            true);

  auto notReplay = RunPlayer({"--headless", "--game", Folder().string(), "--config", Config(), "--replay",
                              Dir.Write("plain.txt", "70 decide\n").string()});
  EXPECT_EQ(notReplay.ExitStatus, 1);
  EXPECT_NE(notReplay.Stderr.find("is no replay"), std::string::npos) << notReplay.Stderr;
}

TEST_F(ComfortsRun, FastForwardRunsFourGameFramesPerPresentedFrame) {
  struct TSample {
    int64_t Frame;
    uint64_t Presented;
  };
  struct TRatios {
    double Before, Held, After;
  };
  // One run in a window: Tab held from frame 100 to 350; game frames per shown picture before,
  // while and after.
  const auto measure = [this]() -> TRatios {
    std::map<uint64_t, TSample> samples;
    TCommandLine line;
    line.Frames = 400;
    RunWindow(line, [&](TFormKyrGameMain& form, uint64_t frame) {
      if (frame == 100) PostKey(SDL_KEYDOWN, SDL_SCANCODE_TAB);
      if (frame == 350) PostKey(SDL_KEYUP, SDL_SCANCODE_TAB);
      if (frame == 40 || frame == 90 || frame == 150 || frame == 330 || frame == 360 || frame == 390) {
        const nlohmann::json state = StateJson(&form, "");
        samples[frame] = {state["frame"].get<int64_t>(), state["presented"].get<uint64_t>()};
      }
    });
    EXPECT_EQ(Status, 0);
    EXPECT_EQ(samples.size(), 6u);
    auto ratio = [&](uint64_t from, uint64_t to) {
      const double frames = static_cast<double>(samples[to].Frame - samples[from].Frame);
      const double shown = static_cast<double>(samples[to].Presented - samples[from].Presented);
      return shown > 0 ? frames / shown : 1e9;
    };
    return {ratio(40, 90), ratio(150, 330), ratio(360, 390)};
  };
  // Every frame is shown before and after; while Tab is held one frame in four. A machine that
  // cannot keep up leaves some pictures out, as the frame schedule does at normal speed, but never
  // shows more than that: the lower bounds hold in every run, and a run disturbed by a busy machine
  // (pictures left out) is tried again, up to three runs.
  TRatios r{};
  for (int attempt = 0; attempt < 3; ++attempt) {
    r = measure();
    ASSERT_GE(r.Before, 0.9);
    ASSERT_GE(r.Held, 3.9);
    ASSERT_GE(r.After, 0.9);
    if (r.Before <= 1.5 && r.Held <= 5.0 && r.After <= 1.5) break;
  }
  EXPECT_LE(r.Before, 1.5);
  EXPECT_LE(r.Held, 5.0);
  EXPECT_LE(r.After, 1.5);
}

// A window run keeps its 60 frames a second on the clock the form was given, not on the system's.
TEST_F(ComfortsRun, AWindowRunKeepsItsFrameScheduleOnTheClockItWasGiven) {
  TCommandLine line;
  line.Frames = 200;
  std::map<uint64_t, uint32_t> timeAt;
  RunWindow(line, [&](TFormKyrGameMain&, uint64_t frame) {
    ASSERT_NE(WindowClock, nullptr);
    if (frame == 80 || frame == 200) timeAt[frame] = WindowClock->Peek();
  });
  ASSERT_EQ(Status, 0);
  ASSERT_EQ(timeAt.size(), 2u);
  // 120 frames are two seconds of the given clock, give or take a frame.
  EXPECT_NEAR(static_cast<double>(timeAt[200] - timeAt[80]), 2000.0, 17.0);
}

TEST_F(ComfortsRun, TheScreenshotKeyWritesThePictureIntoThePicturesFolder) {
  TCommandLine line;
  line.Frames = 60;
  testing::internal::CaptureStderr();
  RunWindow(line, [](TFormKyrGameMain&, uint64_t frame) {
    if (frame == 30) PostKey(SDL_KEYDOWN, SDL_SCANCODE_F11);
    if (frame == 31) PostKey(SDL_KEYUP, SDL_SCANCODE_F11);
    if (frame == 40) PostKey(SDL_KEYDOWN, SDL_SCANCODE_F11);
    if (frame == 41) PostKey(SDL_KEYUP, SDL_SCANCODE_F11);
  });
  const std::string err = testing::internal::GetCapturedStderr();
  std::vector<std::filesystem::path> files;
  for (const auto& entry : std::filesystem::directory_iterator(Dir.Path() / "pictures" / "zanplayer"))
    files.push_back(entry.path());
  ASSERT_EQ(files.size(), 2u) << err;
  for (const auto& file : files) {
    EXPECT_EQ(file.extension(), ".png");
    EXPECT_EQ(file.filename().string().rfind("Test Game 20", 0), 0u) << file; // the game's title
    EXPECT_NE(err.find("screenshot written to " + file.string()), std::string::npos) << err;
    EXPECT_EQ(ReadText(file).substr(1, 3), "PNG");
  }
}

// The settings' [keys] section rebinds decide to A: Return on the title does nothing, A starts the
// game, through the SDL input of a window run.
TEST_F(ComfortsRun, AReboundDecideKeyStartsTheGameAndTheOldOneNoLonger) {
  TCommandLine line;
  line.Frames = 280;
  std::map<uint64_t, int> sceneAt;
  RunWindow(
      line,
      [&](TFormKyrGameMain&, uint64_t frame) {
        if (frame == 70) PostKey(SDL_KEYDOWN, SDL_SCANCODE_RETURN);
        if (frame == 72) PostKey(SDL_KEYUP, SDL_SCANCODE_RETURN);
        if (frame == 160) PostKey(SDL_KEYDOWN, SDL_SCANCODE_A);
        if (frame == 162) PostKey(SDL_KEYUP, SDL_SCANCODE_A);
        if (frame == 159 || frame == 279) sceneAt[frame] = KyrgSystem->SceneId;
      },
      "[keys]\ndecide = A\n");
  ASSERT_EQ(Status, 0);
  EXPECT_EQ(sceneAt[159], 6); // still the title (Return would have reached the field by now)
  EXPECT_EQ(sceneAt[279], 0); // the field
}

TEST_F(ComfortsRun, ABadSettingsLineWarnsOnceNamingTheFileAndLine) {
  const std::string config = Config("[zanplayer]\nWindowScale = 9\nMusicVolume = 50\n");
  auto r = RunPlayer({"--headless", "--game", Folder().string(), "--config", config, "--frames", "5"});
  EXPECT_EQ(r.ExitStatus, 0);
  EXPECT_EQ(r.Stderr,
            "zanplayer: warning: " + config +
                ":2: WindowScale must be a whole number from 1 to 4, not '9'; the default is used\n");
}

// The runner with a small script of expectations that hold, and one that does not.
class TestRunner : public ComfortsRun {
protected:
  TPlayerResult Test(const std::vector<std::string>& scripts, const std::string& junit = "") {
    std::vector<std::string> args = {"test"};
    for (const auto& script : scripts) args.push_back(script);
    args.insert(args.end(), {"--game", Folder().string(), "--mode", "TestPlay"});
    if (!junit.empty()) args.insert(args.end(), {"--junit", junit});
    return RunPlayer(args, false);
  }
};

constexpr const char* kGoodScript = "# start a new game\n"
                                    "70 decide\n"
                                    "60 expect scene 6\n"
                                    "200 expect switch 5 on\n"
                                    "200 expect switch 6 off\n"
                                    "200 expect variable 3 = 42\n"
                                    "200 expect variable 4 >= 1\n"
                                    "200 expect gold >= 100\n"
                                    "200 expect item 3 = 2\n"
                                    "200 expect item 4 = 0\n"
                                    "200 expect message contains \"Hello\"\n"
                                    "200 expect map 1 x 4 y 5\n"
                                    "200 expect scene 0\n"
                                    "210 decide\n"
                                    "250 expect message none\n"
                                    "250 picture field.png\n";

TEST_F(TestRunner, ExpectationsThatHoldExitZeroWithAJUnitFileAReaderAccepts) {
  // The expected picture is the player's own screenshot of that frame.
  auto shot = RunPlayer({"--headless", "--game", Folder().string(), "--config", Config(), "--frames", "250",
                         "--seed", "1", "--input", Dir.Write("in.txt", "70 decide\n210 decide\n").string(),
                         "--screenshot", "250:" + (Dir.Path() / "field.png").string(), "TestPlay"});
  ASSERT_EQ(shot.ExitStatus, 0) << shot.Stderr;
  const std::string script = Dir.Write("good.txt", kGoodScript).string();
  const std::string junit = (Dir.Path() / "results.xml").string();
  auto r = Test({script}, junit);
  EXPECT_EQ(r.ExitStatus, 0) << r.Stdout << r.Stderr;
  EXPECT_NE(r.Stdout.find(script + ":4: frame 200: ok: expect switch 5 on\n"), std::string::npos) << r.Stdout;
  EXPECT_NE(r.Stdout.find(script + ":16: frame 250: ok: picture field.png\n"), std::string::npos) << r.Stdout;
  EXPECT_NE(r.Stdout.find("13 expectations, 0 failed\n"), std::string::npos) << r.Stdout;

  // A JUnit reader: python's ElementTree, with the structure such readers expect.
  const std::string check = Dir.Write("check.py", R"(import sys, xml.etree.ElementTree as ET
root = ET.parse(sys.argv[1]).getroot()
assert root.tag == 'testsuites', root.tag
suites = root.findall('testsuite')
assert len(suites) == 1
cases = suites[0].findall('testcase')
assert len(cases) == 13 and suites[0].get("tests") == "13" and suites[0].get('failures') == '0'
assert all(c.get('name') and c.get('classname') == 'good' for c in cases)
assert not list(root.iter('failure'))
print('ok')
)")
                                .string();
  const std::string command =
      "python3 " + check + " " + junit + " > " + (Dir.Path() / "py.out").string() + " 2>&1";
  EXPECT_EQ(std::system(command.c_str()), 0) << ReadText(Dir.Path() / "py.out") << ReadText(junit);
}

TEST_F(TestRunner, OneWrongExpectationExitsOneAndNamesWhatWasSeen) {
  const std::string good = Dir.Write("good.txt", "70 decide\n200 expect switch 5 on\n").string();
  const std::string bad =
      Dir.Write("bad.txt", "70 decide\n200 expect variable 3 = 41\n200 expect gold < 100\n"
                           "200 expect map 2\n200 expect message contains \"Goodbye\"\n"
                           "900 expect scene 0\n")
          .string();
  const std::string junit = (Dir.Path() / "results.xml").string();
  // The run of the bad script ends at its last expectation, so the one at frame 900 is reached.
  auto r = Test({good, bad}, junit);
  EXPECT_EQ(r.ExitStatus, 1) << r.Stdout;
  EXPECT_NE(r.Stdout.find(good + ":2: frame 200: ok: expect switch 5 on\n"), std::string::npos) << r.Stdout;
  EXPECT_NE(r.Stdout.find(bad + ":2: frame 200: FAILED: expect variable 3 = 41: variable 3 is 42\n"),
            std::string::npos)
      << r.Stdout;
  EXPECT_NE(r.Stdout.find(bad + ":3: frame 200: FAILED: expect gold < 100: gold is 150\n"), std::string::npos)
      << r.Stdout;
  EXPECT_NE(r.Stdout.find(bad + ":4: frame 200: FAILED: expect map 2: the party is on map 1 at x 4 y 5\n"),
            std::string::npos)
      << r.Stdout;
  EXPECT_NE(r.Stdout.find(bad +
                          ":5: frame 200: FAILED: expect message contains \"Goodbye\": the message window "
                          "shows [\"Hello there\"]\n"),
            std::string::npos)
      << r.Stdout;
  EXPECT_NE(r.Stdout.find(bad + ":6: frame 900: ok: expect scene 0\n"), std::string::npos) << r.Stdout;
  EXPECT_NE(r.Stdout.find("6 expectations, 4 failed\n"), std::string::npos) << r.Stdout;
  const std::string xml = ReadText(junit);
  EXPECT_NE(xml.find("<failure message=\"variable 3 is 42\">"), std::string::npos) << xml;
}

TEST_F(TestRunner, AMalformedExpectationOrAWrongPictureIsReported) {
  const std::string typo = Dir.Write("typo.txt", "70 decide\n200 expect swtich 5 on\n").string();
  auto r = Test({typo});
  EXPECT_EQ(r.ExitStatus, 1);
  EXPECT_NE(r.Stdout.find(typo + ": ERROR: test script line 2: unknown expectation 'swtich'"),
            std::string::npos)
      << r.Stdout;

  // A picture of another frame: the difference is counted and the frame written beside it.
  auto shot = RunPlayer({"--headless", "--game", Folder().string(), "--config", Config(), "--frames", "40",
                         "--screenshot", "40:" + (Dir.Path() / "title.png").string(), "TestPlay"});
  ASSERT_EQ(shot.ExitStatus, 0) << shot.Stderr;
  const std::string wrong = Dir.Write("wrong.txt", "70 decide\n200 picture title.png\n").string();
  r = Test({wrong});
  EXPECT_EQ(r.ExitStatus, 1);
  EXPECT_NE(r.Stdout.find(wrong + ":2: frame 200: FAILED: picture title.png: "), std::string::npos)
      << r.Stdout;
  EXPECT_NE(r.Stdout.find("pixels differ from "), std::string::npos) << r.Stdout;
  EXPECT_TRUE(std::filesystem::exists(Dir.Path() / "title-actual.png"));

  auto usage = Test({});
  EXPECT_EQ(usage.ExitStatus, 2);
}

} // namespace
