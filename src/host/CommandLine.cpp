// Command-line parsing with CLI11: positional arguments keep their positions whatever options stand
// between them.
#include "host/CommandLine.h"

#include <CLI/CLI.hpp>

#include <charconv>
#include <iostream>

namespace {
constexpr const char* kVersion = "zanplayer 0.1.0";

TScreenshotRequest ParseScreenshot(const std::string& text) {
  auto colon = text.find(':');
  TScreenshotRequest request;
  if (colon == std::string::npos || colon == 0 || colon + 1 == text.size())
    throw CLI::ValidationError("--screenshot", "expects N:FILE, got '" + text + "'");
  auto [end, ec] = std::from_chars(text.data(), text.data() + colon, request.Frame);
  if (ec != std::errc() || end != text.data() + colon || request.Frame == 0)
    throw CLI::ValidationError("--screenshot", "'" + text.substr(0, colon) + "' is not a frame number");
  request.Path = text.substr(colon + 1);
  return request;
}
} // namespace

TCommandLineResult ParseCommandLine(int argc, const char* const* argv) {
  TCommandLineResult result;
  TCommandLine& line = result.Line;
  CLI::App app{"Zan Player: plays role-playing games made with the editor.", "zanplayer"};
  app.set_version_flag("--version", kVersion);
  app.positionals_at_end(false);
  app.allow_windows_style_options(false);
  app.footer("The positional arguments are compared exactly, letter case included; arguments after\n"
             "the fourth are ignored.\n\n"
             "zanplayer test SCRIPT... --game DIR runs input scripts with expectations headless\n"
             "(zanplayer test --help tells more).");
  // Positions 1 to 4 are read; anything the editor or a script passes after them is ignored.
  constexpr const char* kPositionNames[] = {"MODE", "TITLE", "WINDOW", "TROOP"};
  constexpr const char* kPositionHelp[] = {"\"TestPlay\" for test play, \"BattleTest\" for a battle test",
                                           "\"HideTitle\" to hide the title picture and music",
                                           "\"Window\" to start in a window instead of full screen",
                                           "the troop number of a battle test"};
  for (size_t i = 0; i < line.Arguments.size(); ++i)
    app.add_option(kPositionNames[i], line.Arguments[i], kPositionHelp[i]);
  std::vector<std::string> ignored;
  app.add_option("ignored", ignored)->group("");
  auto* gameOption = app.add_option("--game", line.GameFolder, "the game folder");
  app.add_flag("--sample", line.Sample, "play the sample game that comes with the player")
      ->excludes(gameOption);
  std::string runtime;
  auto* runtimeOption =
      app.add_option("--runtime-package", runtime, "the runtime package folder for this run");
  app.add_option("--config", line.ConfigFile, "the per-user settings file");
  app.add_flag("--headless", line.Headless, "no window, no audio device, no frame pacing");
  uint64_t frames = 0;
  auto* framesOption =
      app.add_option("--frames", frames, "end the run at frame N")->check(CLI::PositiveNumber);
  auto* inputOption = app.add_option("--input", line.InputScript, "scripted input file");
  app.add_option("--record", line.Record, "write every button that reached the game to FILE (a replay)");
  app.add_option("--replay", line.Replay, "play a replay written by --record")->excludes(inputOption);
  app.add_option("--state-out", line.StateOut, "write the game state as JSON at exit");
  std::vector<std::string> screenshots;
  app.add_option("--screenshot", screenshots, "write the board as PNG at frame N (N:FILE, repeatable)")
      ->allow_extra_args(false)
      ->take_all();
  uint32_t seed = 0;
  auto* seedOption = app.add_option("--seed", seed, "seed of the random number generator");
  try {
    app.parse(argc, argv);
    for (const auto& text : screenshots) line.Screenshots.push_back(ParseScreenshot(text));
  } catch (const CLI::ParseError& e) {
    result.ExitStatus = app.exit(e, std::cout, std::cerr) == 0 ? 0 : 2;
    return result;
  }
  // A window plays the real keys; a script given to one would be left unread without a word.
  if (!line.InputScript.empty() && !line.Headless)
    std::cerr << "zanplayer: warning: --input is read in headless runs only (add --headless); a window "
                 "takes the real keys, and --replay plays a recording in one\n";
  if (*runtimeOption) line.RuntimePackage = runtime;
  if (*framesOption) line.Frames = frames;
  if (*seedOption) line.Seed = seed;
  return result;
}
