// The interpreter's run loop: one parallel pass over a script of 10,000 switch and variable
// operations, with 0 to 1,000 events on the map whose pages hang on other switches and variables,
// reported as commands per second; and a loop of label jumps behind a long script.
#include "data/DataBaseObj.h"
#include "data/EventRecords.h"
#include "data/MapUnit.h"
#include "env/GameEnvironment.h"
#include "interpreter/KyrInterpreter.h"
#include "world/KyrgMap.h"
#include "world/KyrgParty.h"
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

// A map unit whose events each have a plain first page and a second page that holds on a switch or
// a variable of their own (numbers from 100 up, which the script above does not touch).
std::unique_ptr<TKyrMap> ConditionedEvents(int32_t count) {
  auto map = std::make_unique<TKyrMap>();
  map->ID = 1;
  map->Resize(100, 100);
  for (int32_t i = 0; i < count; ++i) {
    TKyrEventItem& event = map->Events.AddNew();
    event.X = i % 100;
    event.Y = i / 100;
    event.Pages.Get(1).GraphicName = "People";
    TKyrEventPageItem& page = event.Pages.Get(2);
    page.GraphicName = "People";
    if (i % 2 == 0) {
      page.Condition.Flags = TKyrEventCondition::SwitchA;
      page.Condition.SwitchAId = 100 + i % 500;
    } else {
      page.Condition.Flags = TKyrEventCondition::Variable;
      page.Condition.VariableId = 100 + i % 500;
      page.Condition.VariableValue = 1;
    }
  }
  return map;
}

void BM_InterpreterLoop(benchmark::State& state) {
  ResetGameEnvironment();
  TKyrDataBase database;
  auto map = ConditionedEvents(static_cast<int32_t>(state.range(0)));
  KyrMap = map.get();
  auto save = std::make_unique<TKyrgSaveData>();
  KyrgParty->MapId = 1;
  KyrgMap->RebuildEvents();
  InstallInterpreter();
  TKyrgRegularScripter parallel;
  parallel.Start(0, SwitchAndVariableScript());
  int64_t commands = 0;
  for (auto _ : state) {
    // One pass, as a parallel common event runs within a field frame, runs the 10,000 lines (the
    // loop's limit); the next begins with the end line.
    const TKyrgMap::TFrame frame(*KyrgMap);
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
  state.counters["events"] = static_cast<double>(KyrgMap->Events.Count());
  save.reset();
  KyrMap = nullptr;
  ResetGameEnvironment();
}
BENCHMARK(BM_InterpreterLoop)->Arg(0)->Arg(100)->Arg(1000)->Unit(benchmark::kMicrosecond);

// A label, a variable operation and a jump back to the label after `lines` lines of script: one pass
// runs the loop's limit of lines, half of them jumps.
void BM_LabelLoop(benchmark::State& state) {
  ResetGameEnvironment();
  TKyrDataBase database;
  auto save = std::make_unique<TKyrgSaveData>();
  InstallInterpreter();
  TKyrEventScriptList script;
  const auto lines = static_cast<int32_t>(state.range(0));
  for (int32_t i = 0; i < lines; ++i) script.Add(TKyrEventScriptLine{12410, 0, "filler", {}});
  script.Add(TKyrEventScriptLine{12110, 0, "", {1}});
  script.Add(TKyrEventScriptLine{10220, 0, "", {0, 1, 1, 1, 0, 1, 0}});
  script.Add(TKyrEventScriptLine{12120, 0, "", {1}});
  script.Add(TKyrEventScriptLine{});
  TKyrgRegularScripter parallel;
  parallel.Start(0, script);
  // The passes over the lines before the loop are not timed.
  while (parallel.TopFrame().LineIndex < lines) RunParallel(parallel);
  for (auto _ : state) {
    // Within a field frame, as a parallel event runs.
    const TKyrgMap::TFrame frame(*KyrgMap);
    RunParallel(parallel);
    benchmark::DoNotOptimize(parallel.TopFrame().LineIndex);
  }
  if (KyrgSystem->GetVariable(1) <= 0) state.SkipWithError("the loop did not run");
  save.reset();
  ResetGameEnvironment();
}
BENCHMARK(BM_LabelLoop)->Arg(0)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);

} // namespace
