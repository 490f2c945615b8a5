// Benchmarks of the data loaders: a large generated database and a large map unit, with the memory
// each load holds at its peak compared with the file's size.
#include "data/DataBaseObj.h"
#include "data/MapUnit.h"
#include "support/GameBuilder.h"

#include <benchmark/benchmark.h>

#include <malloc.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <string>

namespace {

// A folder of generated files that lives as long as the benchmark program.
struct TBenchGame {
  std::filesystem::path Folder;
  uint64_t DataBaseBytes = 0, MapBytes = 0;

  TBenchGame() {
    Folder = std::filesystem::temp_directory_path() / ("zan-bench-" + std::to_string(std::random_device{}()));
    std::filesystem::create_directories(Folder);
    {
      TGameBuilder game;
      TGeneratedGameSize size;
      size.ItemsPerSection = 20;
      size.Items = size.Skills = size.Monsters = 5000;
      size.Troops = 1000;
      size.CommonEvents = 1300;
      size.CommonEventLines = 300;
      size.Maps = 0;
      GenerateGame(game, size);
      TKyrMap& map = game.AddMap(1, 500, 500);
      TRecordFiller filler(11);
      for (int32_t y = 0; y < 500; ++y)
        for (int32_t x = 0; x < 500; ++x) {
          map.LowerLayer.SetTile(x, y, static_cast<uint16_t>(5000 + filler.Next() % 144));
          map.UpperLayer.SetTile(x, y, static_cast<uint16_t>(10000 + filler.Next() % 144));
        }
      filler.ItemsPerList = 2;
      filler.FillList(map.Events, 2000);
      for (int32_t i = 0; i < map.Events.Count(); ++i) {
        map.Events.Items(i)->X = i % 500;
        map.Events.Items(i)->Y = i / 4;
      }
      game.SetStart(1, 0, 0);
      game.Write(Folder);
    }
    DataBaseBytes = std::filesystem::file_size(Folder / TKyrDataBase::FileName);
    MapBytes = std::filesystem::file_size(Folder / MapUnitFileName(1));
    malloc_trim(0);
  }
  ~TBenchGame() {
    std::error_code ec;
    std::filesystem::remove_all(Folder, ec);
  }
};

TBenchGame& Game() {
  static TBenchGame game;
  return game;
}

// Bytes of heap in use (exact), and the process's peak resident size since the last reset.
size_t HeapInUse() { return mallinfo2().uordblks; }

void ResetPeakResident() { std::ofstream("/proc/self/clear_refs") << "5"; }

size_t StatusKb(const char* key) {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line))
    if (line.rfind(key, 0) == 0) return std::stoul(line.substr(std::strlen(key)));
  return 0;
}

// Measures one load from a clean heap: the heap it leaves in use and the peak resident growth.
template <class Load> void MeasureMemory(benchmark::State& state, uint64_t fileBytes, Load load) {
  malloc_trim(0);
  size_t heapBefore = HeapInUse();
  ResetPeakResident();
  size_t residentBefore = StatusKb("VmRSS:") * 1024;
  size_t heapHeld = 0;
  {
    auto loaded = load();
    heapHeld = HeapInUse() - heapBefore;
  }
  size_t peak = StatusKb("VmHWM:") * 1024 - residentBefore;
  state.counters["file_MB"] = double(fileBytes) / 1e6;
  state.counters["held_MB"] = double(heapHeld) / 1e6;
  state.counters["peak_MB"] = double(peak) / 1e6;
  state.counters["peak_per_file"] = double(peak) / double(fileBytes);
}

void BM_LoadDataBase(benchmark::State& state) {
  TBenchGame& game = Game();
  TDataBaseGlobalsGuard guard;
  MeasureMemory(state, game.DataBaseBytes, [&] {
    auto db = std::make_unique<TKyrDataBase>();
    db->LoadDataBase(game.Folder);
    return db;
  });
  for (auto _ : state) {
    TKyrDataBase db;
    db.LoadDataBase(game.Folder);
    benchmark::DoNotOptimize(db.Item->Count());
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(game.DataBaseBytes));
}
BENCHMARK(BM_LoadDataBase)->Unit(benchmark::kMillisecond);

void BM_LoadMapUnit(benchmark::State& state) {
  TBenchGame& game = Game();
  TDataBaseGlobalsGuard guard;
  TKyrDataBase db; // the chipsets the map is checked against
  MeasureMemory(state, game.MapBytes, [&] {
    auto map = std::make_unique<TKyrMap>();
    map->Load(game.Folder, 1);
    return map;
  });
  for (auto _ : state) {
    TKyrMap map;
    map.Load(game.Folder, 1);
    benchmark::DoNotOptimize(map.Events.Count());
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(game.MapBytes));
}
BENCHMARK(BM_LoadMapUnit)->Unit(benchmark::kMillisecond);

} // namespace
