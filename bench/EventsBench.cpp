// One frame of the map's characters on a 200 x 200 map with 500 randomly walking events, held in
// memory: every event decides, steps, tests passability against the others and animates. The time
// per iteration is the time per frame.
#include "base/Random.h"
#include "data/ChipSetRecords.h"
#include "data/DataBaseObj.h"
#include "data/MapUnit.h"
#include "env/GameEnvironment.h"
#include "support/GameBuilder.h"
#include "support/TestFieldHost.h"
#include "world/KyrgMap.h"
#include "world/KyrgParty.h"
#include "world/SaveData.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace {

void BM_EventsUpdate(benchmark::State& state) {
  ResetGameEnvironment();
  SeedRandom(11);
  auto dataBase = std::make_unique<TKyrDataBase>();
  TKyrChipSetItem& chipSet = dataBase->ChipSet->Get(1);
  auto map = std::make_unique<TKyrMap>();
  map->ID = 1;
  map->ChipSetId = 1;
  map->Resize(200, 200);
  for (int32_t y = 0; y < 200; ++y)
    for (int32_t x = 0; x < 200; ++x) map->LowerLayer.SetTile(x, y, 5000);
  for (int32_t i = 0; i < 500; ++i) {
    TKyrEventItem& event = map->Events.AddNew();
    event.X = (i * 37) % 200;
    event.Y = (i * 11) / 3 % 200;
    TKyrEventPageItem& page = event.Pages.Get(1);
    page.GraphicName = "People";
    page.Layer = 1;
    page.MoveType = 1; // random
    page.MoveSpeed = 4;
    page.MoveFrequency = 6;
    TGameBuilder::SetScript(page, {TKyrEventScriptLine{10110, 0, "Hello", {}}});
  }
  KyrMap = map.get();
  auto save = std::make_unique<TKyrgSaveData>();
  KyrgParty->MapId = 1;
  KyrgParty->X = 100;
  KyrgParty->Y = 100;
  KyrgMap->RebuildEvents();
  KyrgMap->ChipSet = &chipSet;
  KyrgMap->PlaceCameraOnParty();
  // The party asks the field whether a message shows: none does.
  const TTestFieldHost field;

  TKyrgMap& world = *KyrgMap;
  for (auto _ : state) {
    const TKyrgMap::TFrame frame(world);
    const int32_t count = world.CharacterCount();
    for (int32_t i = 0; i < count; ++i) world.CharacterAt(i)->UpdatedThisFrame = 0;
    for (int32_t i = 0; i < count; ++i) world.CharacterAt(i)->Update();
    benchmark::ClobberMemory();
  }
  state.counters["events"] = static_cast<double>(world.Events.Count());
  save.reset();
  KyrMap = nullptr;
  ResetGameEnvironment();
}
BENCHMARK(BM_EventsUpdate)->Unit(benchmark::kMicrosecond);

} // namespace
