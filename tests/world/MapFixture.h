// A small map in memory for character and map-state tests: a database with one chipset whose flags
// the test sets, a map unit of any size and wrapping, the game state over it, and a party that runs
// its forced route when it stands still instead of walking by the input.
#pragma once

#include "data/ChipSetRecords.h"
#include "data/DataBaseObj.h"
#include "data/MapUnit.h"
#include "env/GameEnvironment.h"
#include "world/KyrgCharacter.h"
#include "world/KyrgMap.h"
#include "world/KyrgParty.h"
#include "world/SaveData.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

// A character outside the map's character list that only runs its forced route.
class TRouteWalker : public TKyrgCharacter {
public:
  TRouteWalker() { Clear(); }
  void DecideMove() override { RunRoute(ForcedRoute, ForcedRouteIndex, true); }
};

// The party, running its forced route like a vehicle does.
class TRouteParty : public TKyrgParty {
public:
  void DecideMove() override { RunRoute(ForcedRoute, ForcedRouteIndex, true); }
};

// The plain lower tile every cell starts with (chipset index 18) and the empty upper tile.
constexpr uint16_t kGround = 5000, kEmptyUpper = 10000;

class MapFixture : public testing::Test {
protected:
  void SetUp() override {
    ResetGameEnvironment();
    KyrMap = &Map;
    Chip = &DataBase.ChipSet->Get(1);
    Save = std::make_unique<TKyrgSaveData>();
    SavedParty = KyrgParty;
    KyrgParty = &Party;
    MakeMap(20, 15);
  }
  void TearDown() override {
    KyrgParty = SavedParty;
    Save.reset();
    KyrMap = nullptr;
    ResetGameEnvironment();
  }

  // A fresh map unit of the size, all ground, with the party on it at (0, 0).
  void MakeMap(int32_t width, int32_t height, uint8_t wrapping = mwNone) {
    Map.Clear();
    Map.ID = 1;
    Map.ChipSetId = 1;
    Map.Resize(width, height);
    Map.Wrapping = wrapping;
    for (TKyrMapLayer* layer : {&Map.LowerLayer, &Map.UpperLayer}) {
      layer->WrapX = Map.LoopsX();
      layer->WrapY = Map.LoopsY();
    }
    for (int32_t y = 0; y < height; ++y)
      for (int32_t x = 0; x < width; ++x) Map.LowerLayer.SetTile(x, y, kGround);
    KyrgMap->Clear();
    KyrgMap->ChipSet = Chip;
    Party.Clear();
    Party.MapId = 1;
    Party.SavedFrequency = Party.MoveFrequency;
  }

  // A map event standing on a tile: the map unit's event with one page without conditions, and its
  // state showing that page.
  TKyrgEventItem& AddEvent(int32_t id, int32_t x, int32_t y, uint8_t layer = 1) {
    TKyrEventItem& definition = Map.Events.Get(id);
    definition.X = x;
    definition.Y = y;
    TKyrgEventItem& event = KyrgMap->Events.Get(id);
    event.MapId = 1;
    event.X = x;
    event.Y = y;
    event.Layer = layer;
    return event;
  }

  // One frame of the field: every character's mark cleared, then each updated in list order, the
  // free walkers last.
  void Frame(std::vector<TKyrgCharacter*> walkers = {}) {
    for (int32_t i = 0; i < KyrgMap->CharacterCount(); ++i) KyrgMap->CharacterAt(i)->UpdatedThisFrame = 0;
    for (TKyrgCharacter* c : walkers) c->UpdatedThisFrame = 0;
    for (int32_t i = 0; i < KyrgMap->CharacterCount(); ++i) KyrgMap->CharacterAt(i)->Update();
    for (TKyrgCharacter* c : walkers) c->Update();
  }

  static TKyrMoveRoute Route(std::vector<int32_t> codes, bool repeat = false, bool skip = false) {
    TKyrMoveRoute route;
    for (int32_t code : codes) {
      TKyrMoveRouteItem item;
      item.Code = code;
      route.Commands.push_back(item);
    }
    route.Repeat = repeat;
    route.Skippable = skip;
    return route;
  }

  // The lower flags of the ground tile and the upper flags of an upper tile.
  void SetGroundFlags(uint8_t flags) { Chip->LowerFlags[18] = flags; }

  TKyrDataBase DataBase;
  TKyrChipSetItem* Chip = nullptr;
  TKyrMap Map;
  std::unique_ptr<TKyrgSaveData> Save;
  TRouteParty Party;
  TKyrgParty* SavedParty = nullptr;
};
