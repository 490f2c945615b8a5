// Benchmarks of the headless input script: one frame's lookup of every button, and parsing, for
// scripts from a thousand to several hundred thousand lines (a long recorded run).
#include "media/platform/headless/InputScript.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <random>
#include <string>

namespace {

// A script of the given number of lines, as a long recorded run writes it: short presses and holds
// of random buttons, spread over about two frames a line, in ascending order.
std::string RecordedScript(int64_t lines) {
  std::mt19937 random(7);
  std::string text;
  uint64_t frame = 1;
  for (int64_t i = 0; i < lines; ++i) {
    frame += random() % 4;
    const auto button = static_cast<TScriptButton>(random() % static_cast<unsigned>(TScriptButton::Count));
    text += std::to_string(frame);
    if (random() % 4 == 0) text.append("-").append(std::to_string(frame + random() % 20));
    text += ' ';
    text += TInputScript::ButtonName(button);
    text += '\n';
  }
  return text;
}

// One frame of a headless run asks for every button; the frames walk through the whole script.
void BM_InputScriptFrameLookup(benchmark::State& state) {
  const TInputScript script = TInputScript::Parse(RecordedScript(state.range(0)));
  const uint64_t last = script.LastFrame() + 1;
  uint64_t frame = 1;
  for (auto _ : state) {
    int down = 0;
    for (int b = 0; b < static_cast<int>(TScriptButton::Count); ++b)
      down += script.IsDown(static_cast<TScriptButton>(b), frame);
    benchmark::DoNotOptimize(down);
    frame = frame % last + 1;
  }
  state.SetItemsProcessed(state.iterations());
  state.SetLabel("frames");
}
BENCHMARK(BM_InputScriptFrameLookup)->RangeMultiplier(20)->Range(1000, 400000);

void BM_InputScriptParse(benchmark::State& state) {
  const std::string text = RecordedScript(state.range(0));
  for (auto _ : state) benchmark::DoNotOptimize(TInputScript::Parse(text));
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_InputScriptParse)->Arg(1000)->Arg(380000)->Unit(benchmark::kMillisecond);

} // namespace
