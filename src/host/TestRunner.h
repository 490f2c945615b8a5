// The test runner for game authors: input scripts that carry expectations, run headless, one line
// per expectation, a JUnit file on request.
#pragma once

#include "base/Errors.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

class TVitrelBoard;

// A malformed expectation; the message names the line.
class ETestScriptError : public EZanError {
public:
  using EZanError::EZanError;
};

// One expectation of a script: "N expect WHAT" or "N picture FILE".
struct TExpectation {
  int Line = 0;
  uint64_t Frame = 0;
  std::string Text;               // as written after the frame number
  std::vector<std::string> Words; // after "expect" (or "picture"), quoted text as one word
  bool Picture = false;
};

// The expectations of a script's text (the input lines are the input script's business). Raises
// ETestScriptError for an expectation it cannot read.
std::vector<TExpectation> ParseExpectations(std::string_view text);

// The outcome of one expectation: empty when it holds, else what was seen instead.
std::string CheckState(const TExpectation& expectation, const nlohmann::json& state);
// Compares the picture with the PNG file (a path relative to `folder` unless absolute); empty when
// they are the same, else how they differ. On a difference the picture is written beside the
// expected one as NAME-actual.png.
std::string CheckPicture(const TExpectation& expectation, const TVitrelBoard& board,
                         const std::string& folder);

// The result of one expectation in one script, and the JUnit file of a whole run.
struct TExpectationResult {
  std::string Script;
  TExpectation Expectation;
  std::string Failure; // empty: ok
};
std::string JUnitXml(const std::vector<std::string>& scripts, const std::vector<TExpectationResult>& results,
                     const std::vector<std::pair<std::string, std::string>>& scriptErrors);

// "zanplayer test SCRIPT... --game DIR [--junit FILE] [--seed N] [--config FILE] [--mode MODE]
// [--hide-title] [--troop N]": the exit status
// (0 all hold, 1 any failed or a script could not run, 2 a usage error).
int RunTests(int argc, char** argv);
