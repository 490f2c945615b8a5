// One frame of the field scene (Update, then Draw) on a 200 x 200 map with 200 to 5,000 events
// (half on custom routes, a tenth running parallel scripts, the rest walking at random), autotiles,
// water and a panorama, reported as frames per second of one core, as a multiple of a plain copy of
// the 320 x 240 board (BM_BoardCopy) and per event.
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

// Every second event follows a custom route of random and forward steps with a turn; every tenth runs
// a parallel script of a few variable operations and a wait; the others walk at random.
void MixEventPages(TKyrMap& map) {
  for (int32_t i = 0; i < map.Events.Count(); ++i) {
    TKyrEventPageItem& page = *map.Events.Items(i)->Pages.Items(0);
    page.GraphicIndex = i % 8;
    page.MoveSpeed = 4;
    page.MoveFrequency = 8;
    if (i % 10 == 1) {
      page.Trigger = 4;
      TGameBuilder::SetScript(page, {TKyrEventScriptLine{10220, 0, "", {0, 1, 1, 1, 0, 1, 0}},
                                     TKyrEventScriptLine{10220, 0, "", {0, 2, 2, 2, 0, 3, 0}},
                                     TKyrEventScriptLine{11410, 0, "", {5}}});
    }
    if (i % 2 == 0) {
      page.MoveType = 6;
      page.Route.Repeat = 1;
      page.Route.Skippable = 1;
      page.Route.Commands.resize(3);
      page.Route.Commands[0].Code = 8;
      page.Route.Commands[1].Code = 11;
      page.Route.Commands[2].Code = 16;
    } else {
      page.MoveType = 1;
    }
  }
}

// The game folder of the field map.
fs::path WriteGame(int32_t events) {
  const fs::path folder = fs::temp_directory_path() / ("zan-field-bench-" + std::to_string(::getpid()));
  fs::remove_all(folder);
  TGameBuilder game;
  MixEventPages(AddFieldMap(game, events, 200));
  game.Write(folder);
  TNoisePictures(folder).WriteFieldPictures();
  return folder;
}

void BM_FieldFrame(benchmark::State& state) {
  const double copyNanoseconds = BoardCopyNanoseconds();
  const int32_t events = static_cast<int32_t>(state.range(0));
  const fs::path folder = WriteGame(events);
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
    const TFieldHosts hosts;
    saveData->NewGame([&](int32_t mapId, int32_t x, int32_t y) { KyrgParty->MoveTo(mapId, x, y); });
    KyrgSystem->SceneId = 0;
    field.Initialised = true;
    if (KyrgMap->Events.Count() != events) state.SkipWithError("the map's events did not all load");
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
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
    state.counters["ns_per_event"] = frameNanoseconds / events;
    KyrFieldScene = nullptr;
    saveData.reset();
    KyrMap = nullptr;
    KyrMapTree = nullptr;
    VitrelDraw = nullptr;
  }
  ResetGameEnvironment();
  fs::remove_all(folder);
}
BENCHMARK(BM_FieldFrame)->Arg(200)->Arg(1000)->Arg(2000)->Arg(5000)->Unit(benchmark::kMicrosecond);

} // namespace
