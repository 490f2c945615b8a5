// Child processes for end-to-end tests: arguments passed without a shell, output captured in files.
#include "support/PlayerProcess.h"

#include "support/TempDir.h"

#include <fcntl.h>
#include <fstream>
#include <spawn.h>
#include <sstream>
#include <sys/wait.h>
#include <unistd.h>

// Runs a program to its end and hands back what it left behind. RunPlayer picks the build's
// executable and RunPlayerAt does the work: it assembles the command line and environment, has
// SpawnProcess start the child with its output sent to files in a temporary folder, waits, then
// reads those files into the result. Callers of SpawnProcess itself must wait for the child
// themselves.
extern char** environ;

namespace {
std::string ReadText(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}
} // namespace

std::string BuildExecutable(const std::string& name) { return std::string(ZAN_BINARY_DIR) + "/" + name; }

namespace {
// The test's own environment with the changes applied.
std::vector<std::string> ChildEnvironment(const std::vector<std::string>& changes) {
  std::vector<std::string> result;
  for (char** entry = environ; *entry != nullptr; ++entry) result.emplace_back(*entry);
  for (const std::string& change : changes) {
    // A change without "=" gives its whole text as the name, so it only removes. The "=" in the
    // comparison keeps longer names apart: "HOME" drops "HOME=/x" but leaves "HOMEPAGE=y".
    const std::string name = change.substr(0, change.find('='));
    std::erase_if(
        result, [&](const std::string& entry) { return entry.compare(0, name.size() + 1, name + "=") == 0; });
    if (change.find('=') != std::string::npos) result.push_back(change);
  }
  return result;
}
} // namespace

TPlayerResult RunPlayer(const std::vector<std::string>& arguments, bool withState,
                        const std::vector<std::string>& environment,
                        const std::vector<std::string>& launcher) {
  return RunPlayerAt(BuildExecutable("zanplayer"), arguments, withState, environment, launcher);
}

TPlayerResult RunPlayerAt(const std::string& executable, const std::vector<std::string>& arguments,
                          bool withState, const std::vector<std::string>& environment,
                          const std::vector<std::string>& launcher) {
  // Deleted on return, so the outputs must be read into the result before then.
  TTempDir dir;
  const std::string out = (dir.Path() / "stdout").string(), err = (dir.Path() / "stderr").string();
  const std::string state = (dir.Path() / "state.json").string();
  // The launcher goes first and so becomes the program started; the player is then one of its
  // arguments.
  std::vector<std::string> args = launcher;
  args.push_back(executable);
  args.insert(args.end(), arguments.begin(), arguments.end());
  if (withState) {
    args.push_back("--state-out");
    args.push_back(state);
  }
  TPlayerResult result;
  if (const pid_t pid = SpawnProcess(std::move(args), ChildEnvironment(environment), out, err)) {
    int status = 0;
    waitpid(pid, &status, 0);
    // A child ended by a signal reports 128 plus its number, as shells do: signal 9 gives 137. One
    // that never started leaves -1.
    result.ExitStatus = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  }
  result.Stdout = ReadText(out);
  result.Stderr = ReadText(err);
  if (withState && std::filesystem::exists(state)) {
    std::string text = ReadText(state);
    // With exceptions off, malformed text yields a discarded value instead of throwing.
    result.State = nlohmann::json::parse(text, nullptr, false);
  }
  return result;
}

pid_t SpawnProcess(std::vector<std::string> arguments, std::vector<std::string> variables,
                   const std::string& out, const std::string& err) {
  // These arrays point into the by-value strings, which must stay unchanged until the spawn call
  // returns.
  std::vector<char*> argv, envp;
  for (auto& a : arguments) argv.push_back(a.data());
  argv.push_back(nullptr);
  for (auto& v : variables) envp.push_back(v.data());
  envp.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  if (!out.empty())
    posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (!err.empty())
    posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  pid_t pid = 0;
  const bool spawned = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), envp.data()) == 0;
  posix_spawn_file_actions_destroy(&actions);
  return spawned ? pid : 0;
}
