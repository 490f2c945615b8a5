// Runs the zanplayer executable of the build as a child process, for end-to-end tests.
#pragma once

#include <nlohmann/json.hpp>

#include <string>
#include <vector>

struct TPlayerResult {
  int ExitStatus = -1;
  std::string Stdout, Stderr;
  nlohmann::json State; // the --state-out file when the run wrote one, else null
};

// Runs the player with these arguments (a --state-out file is added unless `withState` is false).
// `environment` changes the child's environment: "NAME=value" sets a variable, "NAME" removes it.
// `launcher` is a command the player is started through (found on PATH), such as setpriv with its
// options.
TPlayerResult RunPlayer(const std::vector<std::string>& arguments, bool withState = true,
                        const std::vector<std::string>& environment = {},
                        const std::vector<std::string>& launcher = {});
// The same for another copy of the player (an installed one).
TPlayerResult RunPlayerAt(const std::string& executable, const std::vector<std::string>& arguments,
                          bool withState = true, const std::vector<std::string>& environment = {},
                          const std::vector<std::string>& launcher = {});
// The path of an executable at the top of the build directory.
std::string BuildExecutable(const std::string& name);
