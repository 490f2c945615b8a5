// The movie decoder and the MIDI synthesiser are modules the player loads on first use: a run that
// shows no movie and plays no MIDI never maps FFmpeg or FluidSynth, a movie loads the decoder when it
// comes up, and a player whose modules are missing leaves movies out and MIDI music off with one line
// each while the game goes on.
#include "data/DataBaseObj.h"
#include "env/GameEnvironment.h"
#include "support/GameBuilder.h"
#include "support/PlayerProcess.h"
#include "support/TempDir.h"
#include "support/TestMovie.h"
#include "support/VirtualXServer.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

namespace fs = std::filesystem;

namespace {

TKyrEventScriptLine L(int32_t code, int32_t indent = 0, std::vector<int32_t> params = {},
                      std::string text = "") {
  return TKyrEventScriptLine{code, indent, std::move(text), std::move(params)};
}

// Shared objects of the libraries the modules stand in front of, as the dynamic loader names them.
const char* const kModuleLibraries[] = {"libavcodec",       "libavformat", "libswscale",
                                        "libfluidsynth",    "libgomp",     "libzanplayer-movie",
                                        "libzanplayer-midi"};

// Whether OpenGL could run on a graphics device here (else it can only be a software rasteriser).
bool HaveGraphicsDevice() {
  std::error_code ec;
  return (fs::exists("/dev/dri", ec) && !fs::is_empty("/dev/dri", ec)) || fs::exists("/dev/nvidiactl", ec);
}

// A game whose automatic common event plays the movie "intro" on the map, after New Game (frame 70).
class PlatformModulesRun : public testing::Test {
protected:
  void SetUp() override {
    TKyrDataBase& db = Game.DataBase();
    db.Vocabulary->TitleNewGame = "New Game";
    db.Player->Get(1).Name = "Alex";
    db.System->StartPartySize = 1;
    db.System->StartParty.SetU16(0, 1);
    TKyrMap& map = Game.AddMap(1);
    map.ChipSetId = 1;
    Game.SetStart(1, 4, 5);
    TKyrCommonEventItem& show = db.CommonEvent->Get(1);
    show.Trigger = TKyrCommonEventItem::TriggerAuto;
    TGameBuilder::SetScript(show, {
                                      L(11560, 0, {0, 96, 40, 128, 96}, "intro"),
                                      L(10110, 0, {}, "After the movie."),
                                      L(12210, 0),
                                      L(11410, 1, {10}),
                                      L(22210, 0),
                                  });
    Game.Write(Dir.Path() / "game");
    Dir.Write("game/Movie/intro.avi", MakeTestMovie(StandardTestMovie(6, 10, 22050)));
  }
  void TearDown() override { ResetGameEnvironment(); }

  std::vector<std::string> Arguments(uint64_t frames, bool headless = true,
                                     const std::string& settings = "") const {
    std::vector<std::string> args = {"--game",   (Dir.Path() / "game").string(),
                                     "--config", Dir.Write("settings.ini", settings).string(),
                                     "--frames", std::to_string(frames),
                                     "--input",  Dir.Write("input.txt", "70 decide\n").string()};
    if (headless) args.insert(args.begin(), "--headless");
    args.push_back("TestPlay");
    return args;
  }

  // The build's player linked into a folder of its own, where it finds no modules beside it.
  std::string PlayerWithoutModules() const {
    const fs::path player = Dir.Path() / "bin" / "zanplayer";
    fs::create_directories(player.parent_path());
    std::error_code ec;
    fs::create_hard_link(BuildExecutable("zanplayer"), player, ec);
    if (ec) fs::copy_file(BuildExecutable("zanplayer"), player);
    return player.string();
  }

  static size_t Lines(const std::string& text) {
    std::istringstream in(text);
    size_t n = 0;
    for (std::string line; std::getline(in, line);) n += !line.empty();
    return n;
  }

  TTempDir Dir;
  TGameBuilder Game;
};

TEST_F(PlatformModulesRun, AHeadlessRunMapsNoMediaLibraryUntilAMovieComesUp) {
  // The dynamic loader lists every object it maps on stderr.
  const TPlayerResult title = RunPlayer(Arguments(60), true, {"LD_DEBUG=files"});
  ASSERT_EQ(title.ExitStatus, 0) << title.Stderr;
  ASSERT_NE(title.Stderr.find("libc.so"), std::string::npos) << "the loader's list is missing";
  for (const char* library : kModuleLibraries)
    EXPECT_EQ(title.Stderr.find(library), std::string::npos) << library << " mapped before any movie";

  // The movie loads the decoder and FFmpeg with it; the synthesiser is still not wanted.
  const TPlayerResult movie = RunPlayer(Arguments(300), true, {"LD_DEBUG=files"});
  ASSERT_EQ(movie.ExitStatus, 0) << movie.Stderr;
  EXPECT_EQ(movie.State["message"], nlohmann::json::parse(R"(["After the movie."])"));
  for (const char* library : {"libzanplayer-movie", "libavcodec", "libswscale"})
    EXPECT_NE(movie.Stderr.find(library), std::string::npos) << library << " not mapped for the movie";
  for (const char* library : {"libzanplayer-midi", "libfluidsynth"})
    EXPECT_EQ(movie.Stderr.find(library), std::string::npos) << library << " mapped in a headless run";
}

TEST_F(PlatformModulesRun, WithoutTheMovieModuleTheMovieIsLeftOutWithOneLine) {
  const TPlayerResult r = RunPlayerAt(PlayerWithoutModules(), Arguments(200));
  ASSERT_EQ(r.ExitStatus, 0) << r.Stderr;
  EXPECT_EQ(Lines(r.Stderr), 1u) << r.Stderr;
  EXPECT_NE(r.Stderr.find("movie \"intro\" skipped (Movie/intro.avi): movies cannot be played here (" +
                          std::string("libzanplayer-movie.so")),
            std::string::npos)
      << r.Stderr;
  EXPECT_EQ(r.State["message"], nlohmann::json::parse(R"(["After the movie."])"));
  EXPECT_TRUE(r.State["error"].is_null()) << r.State["error"];
}

TEST_F(PlatformModulesRun, WithoutTheMidiModuleAWindowedRunPlaysOnWithMidiOff) {
  const std::vector<std::string> environment = {"SDL_VIDEODRIVER=dummy", "SDL_AUDIODRIVER=dummy"};
  const TPlayerResult r = RunPlayerAt(PlayerWithoutModules(), Arguments(30, false), true, environment);
  ASSERT_EQ(r.ExitStatus, 0) << r.Stderr;
  EXPECT_NE(r.Stderr.find("zanplayer: warning: MIDI music is off: the synthesiser cannot be loaded "
                          "(libzanplayer-midi.so"),
            std::string::npos)
      << r.Stderr;
  EXPECT_TRUE(r.State["error"].is_null()) << r.State["error"];

  // The build's own player, with its modules, has the synthesiser (when a SoundFont is installed it
  // says nothing at all about MIDI).
  const TPlayerResult built = RunPlayer(Arguments(30, false), true, environment);
  ASSERT_EQ(built.ExitStatus, 0) << built.Stderr;
  EXPECT_EQ(built.Stderr.find("cannot be loaded"), std::string::npos) << built.Stderr;
}

TEST_F(PlatformModulesRun, AWindowDrawnInSoftwareMapsNoOpenGl) {
  if (!OnPath("Xvfb")) GTEST_SKIP() << "Xvfb is not installed";
  TVirtualXServer server(800, 600, 600);
  ASSERT_TRUE(server.Running());
  // Drawing in software is asked for, or chosen because OpenGL could only be a software rasteriser.
  std::vector<std::string> renderers = {"software"};
  if (!HaveGraphicsDevice()) renderers.push_back("auto");
  for (const std::string& renderer : renderers) {
    const TPlayerResult r =
        RunPlayer(Arguments(30, false, "[zanplayer]\nFullScreen=0\nRenderer=" + renderer + "\n"), true,
                  {"DISPLAY=" + server.Name(), "SDL_VIDEODRIVER", "SDL_AUDIODRIVER=dummy", "LD_DEBUG=files"});
    ASSERT_EQ(r.ExitStatus, 0) << renderer << r.Stderr.substr(0, 2000);
    ASSERT_NE(r.Stderr.find("libX11"), std::string::npos) << renderer << ": the loader's list is missing";
    for (const char* library : {"swrast_dri", "libLLVM", "libGLX_mesa"})
      EXPECT_EQ(r.Stderr.find(library), std::string::npos) << renderer << ": " << library << " mapped";
  }
}

} // namespace
