// The player binary against damaged files, hostile names and careless command lines: every message
// names its file and says what to do, no byte of a data file reaches the terminal raw, and the
// file-size limit fails a save like a full disk instead of ending the game.
#include "data/DataBaseObj.h"
#include "data/SaveData.h"
#include "host/GameRun.h"
#include "support/ChunkWriter.h"
#include "support/SaveFiles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <functional>
#include <poll.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

using TBytes = std::vector<uint8_t>;

TBytes ReadBytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return TBytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Control bytes other than the line ends between messages: what must never reach a terminal.
std::string RawControls(const std::string& text) {
  std::string found;
  for (unsigned char c : text)
    if ((c < 0x20 && c != '\n') || c == 0x7F) found += "\\x" + std::to_string(c) + " ";
  return found;
}

// Lines on stderr other than the warnings about the fixture's sounds, which it names but never
// writes (they only warn, once each).
size_t Lines(const std::string& text) {
  const std::string silent = "zanplayer: warning: File not found: Sound/";
  size_t lines = 0;
  for (size_t start = 0; start < text.size();) {
    const size_t end = text.find('\n', start);
    if (text.compare(start, silent.size(), silent) != 0) ++lines;
    start = end == std::string::npos ? text.size() : end + 1;
  }
  return lines;
}

// A one-map game in test play: New Game at frame 70 enters map 1 with the chipset "World", and the
// database asks for the window graphic "Frame" and the title picture "Cover".
class HostileInput : public TGameRun {
protected:
  void SetUp() override {
    TKyrDataBase& db = Game.DataBase();
    db.System->DecisionSound.Name = "Decide";
    db.System->BuzzerSound.Name = "Buzz";
    // Media that load cleanly, so that only the damaged file of a case fails.
    Game.WithPlainMedia().AddMap(1);
    Config = Dir.Write("settings.ini", "").string();
  }

  void WriteGame() { Game.Write(Folder()); }
  std::vector<std::string> Headless(std::vector<std::string> more) const {
    std::vector<std::string> args{"--headless", "--game", Folder().string(), "--config", Config};
    args.insert(args.end(), more.begin(), more.end());
    return args;
  }
  TPlayerResult NewGame(uint64_t frames, const std::string& input = "70 decide\n") {
    return RunPlayer(Headless(
        {"--frames", std::to_string(frames), "--input", Dir.Write("input.txt", input).string(), "TestPlay"}));
  }

  std::string Config;
};

// A save file whose header reads (so the slot shows) but whose game does not: the next section is
// longer than the file.
TBytes SaveWithBrokenGame() {
  TChunkWriter file;
  file.Raw(HeaderOnlySave(45000.5, "Old"));
  file.VarInt(101).VarInt(5000).Raw({1, 2, 3});
  return file.Bytes;
}

// Each damaged file of a game fails with the decoder's own words and the file as the lookup found it.
TEST_F(HostileInput, EveryDamagedFileIsNamedInItsMessage) {
  const TBytes pngSignature{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  TBytes badHeader = pngSignature;
  // A header giving a width no PNG may have.
  badHeader.insert(badHeader.end(),
                   {0, 0, 0, 13, 'I', 'H', 'D', 'R', 0x80, 0, 0, 1, 0, 0, 0, 1, 8, 3, 0, 0, 0, 0, 0, 0, 0});
  struct TCase {
    std::string File;
    std::function<TBytes(const TBytes& good)> Damage; // from the good file's bytes
    std::string Message;
    std::string Input = "70 decide\n";
    int ExitStatus = 1;
  };
  const auto cut = [](size_t keep) {
    return [keep](const TBytes& good) {
      return TBytes(good.begin(), good.begin() + std::min(keep, good.size()));
    };
  };
  const auto bytes = [](TBytes replacement) { return [replacement](const TBytes&) { return replacement; }; };
  const std::vector<TCase> cases = {
      {"ZAN_RT.kdb", cut(40), "Stream read error (ZAN_RT.kdb)"},
      {"ZAN_RT.kmt", cut(30), "Stream read error (ZAN_RT.kmt)"},
      {"Map0001.kmu", cut(20), "Stream read error (Map0001.kmu)"},
      // The window graphic at start-up, the title picture, the chipset of the map entered.
      {"System/Frame.png", bytes({0x89, 'P', 'N', 'G', '\r', '\n', 0x1A}),
       "Stream read error (System/Frame.png)"},
      {"Title/Cover.xyz", bytes({'X', 'Y', 'Z', '1', 1, 0, 1, 0, 0xde, 0xad, 0xbe, 0xef}),
       "Zlib Error (Title/Cover.xyz)"},
      {"ChipSet/World.png", bytes(badHeader), "Invalid PNG Image (ChipSet/World.png)"},
      // A save that shows in the list but whose game does not load ends nothing: one line names it.
      {"Save01.ksd", bytes(SaveWithBrokenGame()),
       "the game in slot 1 (Save01.ksd) could not be loaded: Stream read error (Save01.ksd)",
       "70 down\n80 decide\n110 decide\n", 0},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.File);
    std::filesystem::remove_all(Folder());
    WriteGame();
    const std::filesystem::path file = Folder() / c.File;
    const TBytes good = std::filesystem::exists(file) ? ReadBytes(file) : TBytes{};
    // A picture of the case's kind shadows nothing: the good one of another extension goes.
    const std::filesystem::path bmp = std::filesystem::path(file).replace_extension(".bmp");
    if (file.extension() != ".bmp") std::filesystem::remove(bmp);
    TGameBuilder::WriteBytes(file, c.Damage(good));
    auto r = NewGame(300, c.Input);
    EXPECT_EQ(r.ExitStatus, c.ExitStatus) << r.Stderr;
    EXPECT_NE(r.Stderr.find(c.Message), std::string::npos) << r.Stderr;
    if (c.ExitStatus != 0) {
      EXPECT_NE(r.State["error"].get<std::string>().find(c.Message), std::string::npos);
    }
    EXPECT_EQ(Lines(r.Stderr), 1u) << r.Stderr;
  }
}

// A movie that cannot be played is named below its media folder, not by a path of this machine.
TEST_F(HostileInput, ASkippedMovieIsNamedAsTheLookupFoundIt) {
  // The movie is asked for once: a page that starts by itself turns on the switch of a quiet page.
  TKyrEventItem& show =
      Game.AddEvent(1, 2, 2, "", {L(11560, 0, {0, 0, 0, 320, 240}, "intro"), L(10210, 0, {0, 1, 1, 0})});
  show.Pages.CheckedGet(1).Trigger = 3;
  TKyrEventPageItem& done = show.Pages.Get(2);
  done.Condition.Flags = TKyrEventCondition::SwitchA;
  done.Condition.SwitchAId = 1;
  TGameBuilder::SetScript(done, {});
  WriteGame();
  Dir.Write("game/Movie/intro.avi", "RIFF but no movie at all");
  auto r = NewGame(200);
  EXPECT_EQ(r.ExitStatus, 0) << r.Stderr;
  EXPECT_NE(r.Stderr.find("movie \"intro\" skipped (Movie/intro.avi): "), std::string::npos) << r.Stderr;
  EXPECT_EQ(r.Stderr.find(Folder().string()), std::string::npos) << r.Stderr;
}

// Names and lines from files reach the terminal escaped: a picture name that would retitle the
// window and clear the screen, an input-script line and a settings line holding the same.
TEST_F(HostileInput, EscapeSequencesFromFilesAreShownEscaped) {
  const std::string attack = "\x1b]0;owned\a\x1b[2J";
  const std::string shown = "\\x1b]0;owned\\x07\\x1b[2J";
  TKyrCommonEventItem& show = Game.DataBase().CommonEvent->Get(1);
  show.Trigger = TKyrCommonEventItem::TriggerAuto;
  TGameBuilder::SetScript(show,
                          {L(11110, 0, {1, 0, 160, 120, 0, 100, 0, 0, 100, 100, 100, 100, 0, 0}, attack)});
  WriteGame();
  struct TCase {
    std::string Name;
    std::function<TPlayerResult()> Run;
    int ExitStatus;
    std::string Says;
  };
  const TCase cases[] = {
      {"picture name", [&] { return NewGame(200); }, 1,
       "File not found: Picture/" + shown + " (.bmp, .png, .xyz) in the game"},
      {"input script",
       [&] {
         return RunPlayer(
             Headless({"--frames", "10", "--input", Dir.Write("bad.txt", "5 " + attack + "\n").string()}));
       },
       2, "input script line 1: unknown button '" + shown + "'"},
      {"settings file",
       [&] {
         Dir.Write("evil.ini", "[zanplayer]\nWindowScale = " + attack + "\n");
         return RunPlayer({"--headless", "--game", Folder().string(), "--config",
                           (Dir.Path() / "evil.ini").string(), "--frames", "10"});
       },
       0, "WindowScale must be a whole number from 1 to 4, not '" + shown + "'"},
      {"command line",
       [&] {
         return RunPlayer(Headless({"--frames", attack}));
       },
       2, "not '" + shown + "'"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    auto r = c.Run();
    EXPECT_EQ(r.ExitStatus, c.ExitStatus) << r.Stderr;
    EXPECT_NE(r.Stderr.find(c.Says), std::string::npos) << r.Stderr;
    EXPECT_EQ(RawControls(r.Stderr), "") << r.Stderr;
  }
}

// The command line and start-up messages: ranges in words, settings and ini files that cannot be
// read said as such (the run goes on with defaults), and outputs that cannot be written fail the run.
TEST_F(HostileInput, CommandLineAndStartupMessagesSayWhatIsWrong) {
  WriteGame();
  const std::string settingsFolder = (Dir.Path() / "folder.ini").string();
  std::filesystem::create_directories(settingsFolder);
  const std::string fifo = (Dir.Path() / "fifo.ini").string();
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  const std::string big = Dir.Write("big.ini", "").string();
  std::filesystem::resize_file(big, (uint64_t{1} << 20) + 1);
  const std::string missing = (Dir.Path() / "missing.ini").string();
  const std::string nowhere = (Dir.Path() / "no-such-folder").string();
  struct TCase {
    std::vector<std::string> Arguments; // after --headless --game
    int ExitStatus;
    std::string Says;
    std::function<void()> Prepare = [] {};
  };
  const std::string game = Folder().string();
  const std::vector<TCase> cases = {
      {{"--frames", "0"}, 2, "--frames: must be a whole number from 1, not '0'"},
      {{"--frames", "-3"}, 2, "--frames: must be a whole number from 1, not '-3'"},
      {{"--frames", "1e3"}, 2, "--frames: must be a whole number from 1, not '1e3'"},
      {{"--frames", "99999999999999999999999"},
       2,
       "--frames: must be a whole number from 1, not '99999999999999999999999'"},
      {{"--seed", "-1"}, 2, "--seed: must be a whole number from 0 to 4294967295, not '-1'"},
      {{"--seed", "4294967296"}, 2, "--seed: must be a whole number from 0 to 4294967295, not '4294967296'"},
      {{"--screenshot", "0:shot.png"},
       2,
       "--screenshot: the frame N of N:FILE must be a whole number from 1, not '0'"},
      // A settings file named but not readable: a warning, then the game runs on its defaults.
      {{"--config", missing, "--frames", "30"},
       0,
       "warning: the settings file " + missing + " is not read (it does not exist); the defaults are used"},
      {{"--config", settingsFolder, "--frames", "30"}, 0, "(it is a folder); the defaults are used"},
      {{"--config", fifo, "--frames", "30"}, 0, "(it is not a regular file); the defaults are used"},
      {{"--config", big, "--frames", "30"}, 0, "(it is larger than 1 MB); the defaults are used"},
      // Outputs that cannot be written: said, and the run fails.
      {{"--config", Config, "--frames", "30", "--state-out", nowhere + "/state.json"},
       1,
       "cannot write the state file " + nowhere + "/state.json"},
      {{"--config", Config, "--frames", "30", "--record", nowhere + "/run.replay"},
       1,
       "the replay was not written"},
      // An oversized ini reads as empty: its flag is off, so the runtime package is asked for, and the
      // reason is said first.
      {{"--config", Config, "--frames", "30"},
       1,
       "warning: the game's ZAN_RT.ini is not read (it is larger than 1 MB); its settings take their "
       "defaults\n"
       "zanplayer: RunTime Package not found",
       [&] { std::filesystem::resize_file(Folder() / "ZAN_RT.ini", (uint64_t{1} << 20) + 1); }},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Says);
    c.Prepare();
    std::vector<std::string> args{"--headless", "--game", game};
    args.insert(args.end(), c.Arguments.begin(), c.Arguments.end());
    auto r = RunPlayer(args, false);
    EXPECT_EQ(r.ExitStatus, c.ExitStatus) << r.Stderr;
    EXPECT_NE(r.Stderr.find(c.Says), std::string::npos) << r.Stderr;
    EXPECT_EQ(r.Stderr.find("1797693"), std::string::npos) << r.Stderr;
  }
  // The test runner's seed says its range the same way.
  auto r = RunPlayer(
      {"test", Dir.Write("t.input", "10 expect scene 6\n").string(), "--game", game, "--seed", "-1"}, false);
  EXPECT_EQ(r.ExitStatus, 2) << r.Stderr;
  EXPECT_NE(r.Stderr.find("--seed: must be a whole number from 0 to 4294967295, not '-1'"), std::string::npos)
      << r.Stderr;
}

// Runs the player with a file-size limit (as `ulimit -f` sets one). Unless the arguments name a state
// file, the state goes to a pipe, which the limit does not cover, so that it shows how the game went on.
TPlayerResult RunWithFileSizeLimit(std::vector<std::string> arguments, rlim_t limit) {
  arguments.insert(arguments.begin(), BuildExecutable("zanplayer"));
  if (std::find(arguments.begin(), arguments.end(), "--state-out") == arguments.end()) {
    arguments.push_back("--state-out");
    arguments.push_back("/dev/stdout");
  }
  std::vector<char*> argv;
  for (auto& a : arguments) argv.push_back(a.data());
  argv.push_back(nullptr);
  int out[2], err[2];
  if (::pipe(out) != 0 || ::pipe(err) != 0) return {};
  const pid_t pid = ::fork();
  if (pid == 0) {
    const rlimit bound{limit, limit};
    ::setrlimit(RLIMIT_FSIZE, &bound);
    ::dup2(out[1], 1);
    ::dup2(err[1], 2);
    ::close(out[0]);
    ::close(err[0]);
    ::execve(argv[0], argv.data(), environ);
    ::_exit(127);
  }
  ::close(out[1]);
  ::close(err[1]);
  TPlayerResult result;
  pollfd fds[2] = {{out[0], POLLIN, 0}, {err[0], POLLIN, 0}};
  std::string* texts[2] = {&result.Stdout, &result.Stderr};
  int open = 2;
  while (open > 0 && ::poll(fds, 2, -1) >= 0) {
    for (int i = 0; i < 2; ++i) {
      if (fds[i].fd < 0 || !(fds[i].revents & (POLLIN | POLLHUP))) continue;
      char buffer[4096];
      const ssize_t n = ::read(fds[i].fd, buffer, sizeof buffer);
      if (n > 0) {
        texts[i]->append(buffer, static_cast<size_t>(n));
      } else if (n == 0 || errno != EINTR) {
        ::close(fds[i].fd);
        fds[i].fd = -1;
        --open;
      }
    }
  }
  int status = 0;
  ::waitpid(pid, &status, 0);
  result.ExitStatus = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  result.State = nlohmann::json::parse(result.Stdout, nullptr, false);
  return result;
}

// A save that reaches the file-size limit fails like one on a full disk: the buzzer, one line, the old
// save as it was, the game going on; a state file past the limit fails the run with a message.
TEST_F(HostileInput, TheFileSizeLimitFailsASaveWithoutEndingTheGame) {
  // An automatic event sets 300 variables (the save then holds more than the limit lets through),
  // opens the save screen and, once it is left, erases itself.
  Game.AddEvent(1, 0, 0, "", {L(10220, 0, {1, 1, 300, 0, 0, 12345}), L(11910, 0), L(12320, 0)})
      .Pages.Get(1)
      .Trigger = 3;
  WriteGame();
  TBytes old(4000);
  for (size_t i = 0; i < old.size(); ++i) old[i] = static_cast<uint8_t>(i * 7);
  TGameBuilder::WriteBytes(Folder() / "Save01.ksd", old);
  constexpr rlim_t kLimit = 1024; // ulimit -f 1
  // New Game in 70; the save screen opens by 180 and its list is up by 200; decide in 220 fails;
  // cancel in 260 goes back to the map.
  const std::string input = Dir.Write("input.txt", "70 decide\n220 decide\n260 cancel\n").string();
  auto r = RunWithFileSizeLimit(Headless({"--frames", "340", "--input", input, "TestPlay"}), kLimit);
  ASSERT_EQ(r.ExitStatus, 0) << r.Stderr;
  EXPECT_EQ(Lines(r.Stderr), 1u) << r.Stderr;
  EXPECT_NE(r.Stderr.find("the game was not saved as Save01.ksd"), std::string::npos) << r.Stderr;
  EXPECT_NE(r.Stderr.find("File too large"), std::string::npos) << r.Stderr;
  EXPECT_EQ(ReadBytes(Folder() / "Save01.ksd"), old);
  EXPECT_FALSE(std::filesystem::exists(Folder() / "Save01.ksd.tmp"));
  ASSERT_TRUE(r.State.is_object()) << r.Stdout;
  EXPECT_EQ(r.State["scene"], 0) << "back on the map";
  EXPECT_EQ(r.State["frame"], 340);
  EXPECT_EQ(r.State["counters"]["saves"], 0);
  const auto& sounds = r.State["sounds"];
  EXPECT_NE(std::find(sounds.begin(), sounds.end(), "Buzz"), sounds.end()) << sounds.dump();

  // The same run with its state (the 300 variables among it) written into a regular file past the
  // limit.
  const std::filesystem::path state = Dir.Path() / "state.json";
  r = RunWithFileSizeLimit(
      Headless({"--frames", "340", "--input", input, "--state-out", state.string(), "TestPlay"}), kLimit);
  EXPECT_EQ(r.ExitStatus, 1) << r.Stderr;
  EXPECT_NE(r.Stderr.find("cannot write the state file " + state.string()), std::string::npos) << r.Stderr;
}

} // namespace
