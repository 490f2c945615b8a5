// One frame of the weather at the strongest setting: the particles move and are drawn onto the
// 320 x 240 board, for rain and for snow (compare with BM_BoardCopy, a plain copy of the board).
#include "data/DataBaseObj.h"
#include "env/GameEnvironment.h"
#include "media/VitrelSheet.h"
#include "world/KyrgScreen.h"
#include "world/SaveData.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace {

void WeatherFrames(benchmark::State& state, int32_t kind) {
  ResetGameEnvironment();
  {
    TKyrDataBase database;
    auto save = std::make_unique<TKyrgSaveData>();
    TVitrelBoard board(320, 240);
    KyrgScreen->SetWeather(kind, 2);
    // The particles come to life over the first frames.
    for (int i = 0; i < 200; ++i) KyrgScreen->Update();
    for (auto _ : state) {
      KyrgScreen->Update();
      KyrgScreen->DrawWeather(board);
      benchmark::ClobberMemory();
    }
  }
  ResetGameEnvironment();
}

void BM_WeatherRain(benchmark::State& state) { WeatherFrames(state, 1); }
BENCHMARK(BM_WeatherRain);

void BM_WeatherSnow(benchmark::State& state) { WeatherFrames(state, 2); }
BENCHMARK(BM_WeatherSnow);

} // namespace
