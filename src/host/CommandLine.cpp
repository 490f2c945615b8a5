// Command-line parsing with CLI11: positional arguments keep their positions whatever options stand
// between them.
#include "host/CommandLine.h"

#include "base/CodePage.h"

#include <CLI/CLI.hpp>

#include "base/TerminalText.h"

#include <charconv>
#include <cstdint>
#include <iostream>
#include <optional>
#include <sstream>
#include <string_view>

namespace {
// Turns the program's arguments into a TCommandLine, or into an exit status when the run should
// end at once. CLI11 stores plain texts and flags straight into the result, while frame numbers,
// the seed and screenshot requests arrive as text and are converted after the parse, so that a bad
// value is answered with the accepted range. The converters throw CLI11's own validation error,
// which lets one handler deal with their failures, CLI11's failures and the help and version
// requests alike.
constexpr const char* kVersion = "zanplayer 0.1.0";

// A whole number in decimal digits only (no sign, no spaces) from `low` to `high`, or nothing.
template <class TNumber>
std::optional<TNumber> WholeNumber(std::string_view text, TNumber low, TNumber high) {
  TNumber value{};
  // The first character is checked because from_chars accepts a minus sign for signed types.
  if (text.empty() || text[0] < '0' || text[0] > '9') return std::nullopt;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  // Stopping early is a failure too, so "12x" is refused, as is a number too large for the type,
  // such as 4294967296 for 32 bits.
  if (ec != std::errc() || end != text.data() + text.size() || value < low || value > high)
    return std::nullopt;
  return value;
}

// What is said of a number out of its range: the range the way a person writes it, not the limits
// of a type.
std::string RangeText(uint64_t low, std::optional<uint64_t> high) {
  // The text begins with the verb so that a caller can put a subject in front; without an upper
  // limit only the lower one is named.
  return "must be a whole number from " + std::to_string(low) + (high ? " to " + std::to_string(*high) : "");
}

// Splits at the first colon only, so the path may contain more of them: "120:C:\a.png" is frame
// 120 and path "C:\a.png". Both sides must be non-empty.
TScreenshotRequest ParseScreenshot(const std::string& text) {
  auto colon = text.find(':');
  TScreenshotRequest request;
  if (colon == std::string::npos || colon == 0 || colon + 1 == text.size())
    throw CLI::ValidationError("--screenshot", "expects N:FILE, got '" + text + "'");
  const auto frame = WholeNumber<uint64_t>(std::string_view(text).substr(0, colon), 1, UINT64_MAX);
  if (!frame)
    throw CLI::ValidationError("--screenshot", "the frame N of N:FILE " + RangeText(1, std::nullopt) +
                                                   ", not '" + text.substr(0, colon) + "'");
  request.Frame = *frame;
  request.Path = text.substr(colon + 1);
  return request;
}

// CLI11's own messages repeat what was typed: each line is made safe for the terminal.
void PrintEscaped(std::ostream& out, const std::string& text) {
  // The text is cut at its newlines before escaping so that the line breaks themselves survive. A
  // last line without a newline gets one, and an empty text prints nothing.
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    out << TerminalText(std::string_view(text).substr(start, end - start)) << "\n";
    start = end + 1;
  }
}
} // namespace

// Throws CLI::ValidationError for anything but a plain decimal number, so a caller outside
// ParseCommandLine has to catch it.
uint32_t ParseSeedOption(const std::string& text) {
  const auto seed = WholeNumber<uint32_t>(text, 0, UINT32_MAX);
  if (!seed) throw CLI::ValidationError("--seed", RangeText(0, UINT32_MAX) + ", not '" + text + "'");
  return *seed;
}

// ExitStatus is assigned only when parsing stops early, so callers must look at it before using
// Line.
TCommandLineResult ParseCommandLine(int argc, const char* const* argv) {
  TCommandLineResult result;
  TCommandLine& line = result.Line;
  CLI::App app{"Zan Player: plays role-playing games made with the editor.", "zanplayer"};
  app.set_version_flag("--version", kVersion);
  app.positionals_at_end(false);
  // With this off, an argument that starts with a slash, such as an absolute path, is not taken
  // for an option on Windows.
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
  // CLI11 fills positionals in the order they are added. Both tables need an entry for each
  // element of line.Arguments.
  for (size_t i = 0; i < line.Arguments.size(); ++i)
    app.add_option(kPositionNames[i], line.Arguments[i], kPositionHelp[i]);
  // Added after the named positions, this list takes whatever is left over; the empty group name
  // keeps it out of the help text.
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
  // Read as text, not as a number, so that WholeNumber decides what is accepted and RangeText
  // words the refusal.
  std::string frames;
  auto* framesOption = app.add_option("--frames", frames, "end the run at frame N (from 1)");
  auto* inputOption = app.add_option("--input", line.InputScript, "scripted input file");
  app.add_option("--record", line.Record, "write every button that reached the game to FILE (a replay)");
  app.add_option("--replay", line.Replay, "play a replay written by --record")->excludes(inputOption);
  app.add_option("--state-out", line.StateOut, "write the game state as JSON at exit");
  std::vector<std::string> screenshots;
  // An option backed by a vector would otherwise go on taking the words after its value, which may
  // be positional arguments. Each use takes one value, and take_all keeps the values of repeated
  // uses.
  app.add_option("--screenshot", screenshots, "write the board as PNG at frame N (N:FILE, repeatable)")
      ->allow_extra_args(false)
      ->take_all();
  std::string encoding;
  auto* encodingOption =
      app.add_option("--encoding", encoding,
                     "the code page of the game's text (932, 1250, 1251, 1252, 949, 936, 950)")
          ->check([](const std::string& name) {
            // For CLI11 an empty string means the value passed; any other text is the error
            // message.
            return TCodePage::ParseName(name) ? std::string() : "unknown code page '" + name + "'";
          });
  std::string seed;
  auto* seedOption = app.add_option("--seed", seed, "seed of the random number generator (0 to 4294967295)");
  try {
    // The conversions below stand in the same try block, so their errors are reported just like
    // those of the parse.
    app.parse(argc, argv);
    for (const auto& text : screenshots) line.Screenshots.push_back(ParseScreenshot(text));
    if (*framesOption) {
      line.Frames = WholeNumber<uint64_t>(frames, 1, UINT64_MAX);
      if (!line.Frames)
        throw CLI::ValidationError("--frames", RangeText(1, std::nullopt) + ", not '" + frames + "'");
    }
    if (*seedOption) line.Seed = ParseSeedOption(seed);
  } catch (const CLI::ParseError& e) {
    std::ostringstream out, err;
    // CLI11 throws for --help and --version as well; exit returns 0 for those and writes their
    // text to out. Every real error becomes status 2, whatever code CLI11 gives it.
    result.ExitStatus = app.exit(e, out, err) == 0 ? 0 : 2;
    std::cout << out.str();
    PrintEscaped(std::cerr, err.str());
    return result;
  }
  // A window plays the real keys; a script given to one would be left unread without a word.
  if (!line.InputScript.empty() && !line.Headless)
    std::cerr << "zanplayer: warning: --input is read in headless runs only (add --headless); a window "
                 "takes the real keys, and --replay plays a recording in one\n";
  // Copied only when the option was given, so that an absent option leaves the field at its
  // default.
  if (*runtimeOption) line.RuntimePackage = runtime;
  if (*encodingOption) line.Encoding = TCodePage::ParseName(encoding);
  return result;
}
