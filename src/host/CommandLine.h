// The player's command line: the four positional arguments the editor passes, and our options.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

struct TScreenshotRequest {
  uint64_t Frame = 0;
  std::string Path;
};

struct TCommandLine {
  // Positions 1 to 4: mode ("TestPlay", "BattleTest"), title ("HideTitle"), window ("Window"), troop.
  // A missing argument reads as an empty string.
  std::array<std::string, 4> Arguments;
  std::string GameFolder;                    // --game
  bool Sample = false;                       // --sample: the sample game that comes with the player
  std::optional<std::string> RuntimePackage; // --runtime-package
  std::string ConfigFile;                    // --config
  bool Headless = false;
  std::optional<uint64_t> Frames; // --frames
  std::string InputScript;        // --input
  std::string StateOut;           // --state-out
  std::vector<TScreenshotRequest> Screenshots;
  std::optional<uint32_t> Seed;
  std::optional<int> Encoding; // --encoding: the code page of the game's text
  std::string Record;          // --record: write every button that reached the game to this file
  std::string Replay;          // --replay: play a recording back (its buttons, seed and arguments)
};

// What parsing decided: run, or exit at once with a status (help, version, usage error), the text
// to print having been printed.
struct TCommandLineResult {
  TCommandLine Line;
  std::optional<int> ExitStatus;
};

TCommandLineResult ParseCommandLine(int argc, const char* const* argv);

// The seed of --seed: a whole number from 0 to 4294967295 in decimal digits. Anything else raises a
// usage error of the option that says the range in words ("--seed: must be a whole number from 0 to
// 4294967295, not '-1'").
uint32_t ParseSeedOption(const std::string& text);
