// Benchmarks of writing and reading a whole save image for a large game state: a 500 x 500 map with
// 2,000 event states, 5,000 variables and 5,000 switches.
#include "data/DataBaseObj.h"
#include "data/MapTree.h"
#include "data/MapUnit.h"
#include "env/GameEnvironment.h"
#include "world/KyrgMap.h"
#include "world/KyrgParty.h"
#include "world/KyrgSystem.h"
#include "world/SaveData.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <unistd.h>

namespace {

// The map unit written to a temporary game folder (a load reads it, as the player does), the database
// and map tree in memory, and a container filled with a large state.
struct TLargeGame {
  TKyrDataBase DataBase;
  TKyrMapTree Tree;
  TKyrMap Map;
  std::unique_ptr<TKyrgSaveData> Save;
  std::filesystem::path Folder =
      std::filesystem::temp_directory_path() / ("zan-savebench-" + std::to_string(::getpid()));

  TLargeGame() {
    ResetGameEnvironment();
    std::filesystem::create_directories(Folder);
    GameFolder = Folder.string() + "/";
    // The party's arrival reads the map's settings from the tree, so map 1 has its entry there.
    TKyrMapTreeItem& entry = Tree.Get(1);
    entry.Name = "Map1";
    entry.EntryType = metMap;
    entry.Depth = 1;
    Tree.TreeOrder.push_back(1);
    KyrMapTree = &Tree;
    KyrMap = &Map;
    Map.ID = 1;
    Map.Resize(500, 500);
    for (int32_t e = 1; e <= 2000; ++e) {
      TKyrEventItem& event = Map.Events.Get(e);
      event.X = e % 500;
      event.Y = e / 4;
    }
    Map.CountSaves = false;
    std::vector<uint8_t> file = Map.SaveFileBytes();
    std::ofstream(Folder / MapUnitFileName(1), std::ios::binary)
        .write(reinterpret_cast<const char*>(file.data()), static_cast<std::streamsize>(file.size()));
    Save = std::make_unique<TKyrgSaveData>();
    Save->Clock = [] { return 45000.0; };
    KyrgParty->MoveTo(1, 250, 250);
    KyrgMap->RebuildEvents();
    for (int32_t i = 0; i < KyrgMap->Events.Count(); ++i) {
      TKyrgEventItem& event = *KyrgMap->Events.Items(i);
      event.Direction = static_cast<uint8_t>(i % 4);
      event.GraphicName = "People" + std::to_string(i % 8);
      event.MoveRemaining = i % 256;
      event.StopCount = i;
    }
    for (int32_t v = 1; v <= 5000; ++v) {
      KyrgSystem->SetVariable(v, v * 37 - 1000);
      KyrgSystem->SetSwitch(v, v % 3 == 0);
    }
  }
  ~TLargeGame() {
    Save.reset();
    KyrMap = nullptr;
    KyrMapTree = nullptr;
    std::error_code ec;
    std::filesystem::remove_all(Folder, ec);
    ResetGameEnvironment();
  }
};

void BM_SaveGame(benchmark::State& state) {
  TLargeGame game;
  size_t bytes = 0;
  for (auto _ : state) {
    std::vector<uint8_t> image = game.Save->SaveToBytes();
    bytes = image.size();
    benchmark::DoNotOptimize(image.data());
  }
  state.counters["file_bytes"] = static_cast<double>(bytes);
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(bytes));
}
BENCHMARK(BM_SaveGame)->Unit(benchmark::kMillisecond);

// A whole load from the image: reset, the party's map unit read from its file, every section decoded
// and the 2,000 event states linked to their events.
void BM_LoadGame(benchmark::State& state) {
  TLargeGame game;
  std::vector<uint8_t> image = game.Save->SaveToBytes();
  for (auto _ : state) {
    game.Save->LoadFromBytes(image);
    benchmark::DoNotOptimize(KyrgSystem->GetVariable(5000));
  }
  state.counters["file_bytes"] = static_cast<double>(image.size());
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(image.size()));
}
BENCHMARK(BM_LoadGame)->Unit(benchmark::kMillisecond);

} // namespace
