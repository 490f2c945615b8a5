// One frame of the field scene (Update, then Draw) on a 100 x 100 map with 200 walking events,
// autotiles, water and a panorama, reported as frames per second of one core and as a multiple of
// a plain copy of the 320 x 240 board (BM_BoardCopy).
#include "FieldGame.h"
#include "data/DataBaseObj.h"
#include "data/MapTree.h"
#include "data/MapUnit.h"
#include "env/GameEnvironment.h"
#include "media/VitrelDraw.h"
#include "media/platform/headless/HeadlessDisplay.h"
#include "scenes/FieldScene.h"
#include "world/KyrgMap.h"
#include "world/KyrgParty.h"
#include "world/KyrgSystem.h"
#include "world/SaveData.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <random>

namespace {

namespace fs = std::filesystem;

// Nanoseconds of one plain copy of the board, measured here so the ratio is of the same machine
// and moment.
double BoardCopyNanoseconds() {
  TVitrelBoard source(320, 240), target(320, 240);
  constexpr int copies = 2000;
  const auto start = std::chrono::steady_clock::now();
  for (int i = 0; i < copies; ++i) {
    std::memcpy(target.ScanLine(0), source.ScanLine(0), sizeof(uint16_t) * 320 * 240);
    benchmark::ClobberMemory();
  }
  const std::chrono::duration<double, std::nano> spent = std::chrono::steady_clock::now() - start;
  return spent.count() / copies;
}

// The game folder of the field map.
fs::path WriteGame() {
  const fs::path folder = fs::temp_directory_path() / ("zan-field-bench-" + std::to_string(::getpid()));
  fs::remove_all(folder);
  TGameBuilder game;
  AddFieldMap(game);
  game.Write(folder);
  TNoisePictures(folder).WriteFieldPictures();
  return folder;
}

void BM_FieldFrame(benchmark::State& state) {
  const double copyNanoseconds = BoardCopyNanoseconds();
  const fs::path folder = WriteGame();
  ResetGameEnvironment();
  GameFolder = folder.string() + "/";
  {
    TVitrelDraw device(std::make_unique<THeadlessDisplay>());
    device.SetFrameRate(60);
    device.SetMaxLag(20);
    device.Start("Field");
    VitrelDraw = &device;
    TKyrMapTree tree;
    tree.TemporaryFolder.clear();
    tree.Load(folder);
    KyrMapTree = &tree;
    TKyrMap mapUnit;
    KyrMap = &mapUnit;
    TKyrDataBase database;
    database.LoadDataBase(folder);
    auto saveData = std::make_unique<TKyrgSaveData>();
    TKyrFieldScene field;
    KyrFieldScene = &field;
    saveData->NewGame([&](int32_t mapId, int32_t x, int32_t y) { KyrgParty->MoveTo(mapId, x, y); });
    KyrgSystem->SceneId = 0;
    field.Initialised = true;
    // Every event walks at random, at speed 4 and the highest frequency.
    TKyrMoveRoute wander;
    wander.Commands.resize(1);
    wander.Commands[0].Code = 8;
    wander.Repeat = 1;
    wander.Skippable = 1;
    for (int32_t i = 0; i < KyrgMap->Events.Count(); ++i) {
      TKyrgEventItem& event = *KyrgMap->Events.Items(i);
      event.SetGraphic("People", i % 8);
      event.MoveSpeed = 4;
      event.StartForcedRoute(wander, 8);
    }
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
      // The events' own decision (which runs their forced route) comes with the map events; until
      // then the benchmark runs it for them.
      for (int32_t i = 0; i < KyrgMap->Events.Count(); ++i) {
        TKyrgEventItem& event = *KyrgMap->Events.Items(i);
        if (!event.IsMoving()) event.RunRoute(event.ForcedRoute, event.ForcedRouteIndex, true);
      }
      field.Update();
      field.Draw();
      ++KyrgSystem->FrameCount;
      benchmark::ClobberMemory();
    }
    const std::chrono::duration<double, std::nano> spent = std::chrono::steady_clock::now() - start;
    const double frameNanoseconds =
        spent.count() / static_cast<double>(std::max<int64_t>(state.iterations(), 1));
    state.counters["frames_per_second"] = 1e9 / frameNanoseconds;
    state.counters["x_board_copy"] = frameNanoseconds / copyNanoseconds;
    KyrFieldScene = nullptr;
    saveData.reset();
    KyrMap = nullptr;
    KyrMapTree = nullptr;
    VitrelDraw = nullptr;
  }
  ResetGameEnvironment();
  fs::remove_all(folder);
}
BENCHMARK(BM_FieldFrame)->Unit(benchmark::kMicrosecond);

} // namespace
