// Start-up: the build's player executed headless on the sample game for one frame, from exec to its
// exit, as a script or a test harness starts it; the time is wall-clock per run.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

extern char** environ;

namespace {

// Runs the player once with its output thrown away; false when it could not be run or failed.
bool RunPlayerOnce(const std::vector<std::string>& arguments) {
  std::vector<char*> argv;
  for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  pid_t pid = -1;
  const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) return false;
  int status = 0;
  if (waitpid(pid, &status, 0) != pid) return false;
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

void BM_HeadlessStartUp(benchmark::State& state) {
  const std::string build = ZAN_BINARY_DIR;
  const std::vector<std::string> arguments = {
      build + "/zanplayer", "--headless", "--game",   build + "/sample-game",
      "--frames",           "1",          "--config", "/dev/null"};
  for (auto _ : state) {
    if (!RunPlayerOnce(arguments)) {
      state.SkipWithError("the player did not run to its first frame");
      break;
    }
  }
}
BENCHMARK(BM_HeadlessStartUp)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
