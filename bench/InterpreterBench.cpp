// The interpreter's run loop: one parallel pass over a script of 10,000 switch and variable
// operations, reported as commands per second.
#include "data/DataBaseObj.h"
#include "data/EventRecords.h"
#include "env/GameEnvironment.h"
#include "interpreter/KyrInterpreter.h"
#include "world/KyrgScripter.h"
#include "world/KyrgSystem.h"
#include "world/SaveData.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace {

constexpr int32_t ScriptCommands = 10000;

TKyrEventScriptList SwitchAndVariableScript() {
  TKyrEventScriptList script;
  for (int32_t i = 0; i < ScriptCommands; ++i) {
    TKyrEventScriptLine line;
    if (i % 2 == 0) {
      line.Code = 10210; // switches 1 to 10 on
      line.Params = {0, 1 + i % 10, 1 + i % 10, 0};
    } else {
      line.Code = 10220; // variable 1..10 += 3
      line.Params = {0, 1 + i % 10, 1 + i % 10, 1, 0, 3, 0};
    }
    script.Add(std::move(line));
  }
  script.Add(TKyrEventScriptLine{});
  return script;
}

void BM_InterpreterLoop(benchmark::State& state) {
  ResetGameEnvironment();
  TKyrDataBase database;
  auto save = std::make_unique<TKyrgSaveData>();
  InstallInterpreter();
  TKyrgRegularScripter parallel;
  parallel.Start(0, SwitchAndVariableScript());
  int64_t commands = 0;
  for (auto _ : state) {
    // One pass runs the 10,000 lines (the loop's limit); the next begins with the end line.
    parallel.TopFrame().LineIndex = 0;
    RunParallel(parallel);
    benchmark::DoNotOptimize(parallel.TopFrame().LineIndex);
    commands += ScriptCommands;
  }
  // The loop measures the real commands: the switches are on and the variables have grown.
  if (!KyrgSystem->GetSwitch(9) || KyrgSystem->GetVariable(10) <= 0)
    state.SkipWithError("the switch and variable commands did nothing");
  state.counters["commands_per_second"] =
      benchmark::Counter(static_cast<double>(commands), benchmark::Counter::kIsRate);
  save.reset();
  ResetGameEnvironment();
}
BENCHMARK(BM_InterpreterLoop)->Unit(benchmark::kMicrosecond);

} // namespace
