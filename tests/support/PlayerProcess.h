// Runs the zanplayer executable of the build as a child process, for end-to-end tests.
#pragma once

#include <nlohmann/json.hpp>

#include <sys/types.h>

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
// Starts `arguments` (the program first, looked for on PATH when it names no folder) with exactly
// `variables` as its environment, standard input from /dev/null and standard output and error into
// the files named (an empty name keeps the test's own). The child's process id, or 0 when it could
// not be started.
pid_t SpawnProcess(std::vector<std::string> arguments, std::vector<std::string> variables,
                   const std::string& out, const std::string& err);
