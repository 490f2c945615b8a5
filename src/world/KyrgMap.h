// The runtime state of the map the party is on: camera, tile substitutions, the overrides of the map
// unit's settings, and the runtime states of the map's events.
#pragma once

#include "world/KyrgCharacter.h"
#include "world/KyrgScripter.h"

#include <array>
#include <cstdint>
#include <string>

class TKyrChipSetItem;
class TKyrEventItem;
class TKyrEventPageItem;

// The runtime state of one event of the map unit (ID = the event's number there).
class TKyrgEventItem : public TKyrgCharacter {
public:
  explicit TKyrgEventItem(int32_t id = 0);
  const TCatalogTable& Table() const override;
  // The character values, then the position of the map unit's event with this ID (when the map unit
  // in memory has one), the start fields and the parallel interpreter cleared, and the page chosen.
  void Clear() override;

  uint8_t Started = 0;            // 101: a start request is pending or being served
  int32_t CustomRouteIndex = 0;   // 102
  uint8_t StartedByActionKey = 0; // 103
  TKyrgRegularScripter Parallel;  // 108

  // Not saved: the map unit's event and the page now shown (none when no page holds).
  const TKyrEventItem* Definition = nullptr;
  const TKyrEventPageItem* Page = nullptr;

  // Looks the definition up in the map unit in memory; "Invalid Event Name" when it has none.
  void LinkDefinition();
  // Chooses the active page again. Page selection comes with the map event behaviour; until then
  // the state keeps the page it has (none after a reset).
  virtual void RefreshPage() {}
  int32_t PageId() const;
};

// The runtime map events in the map unit's order.
class TKyrgEvent : public TCatalogList<TKyrgEventItem> {
public:
  TKyrgEventItem& CheckedGet(int32_t id) const { return CheckedFind(id, "Invalid Event Name"); }
  TKyrgEventItem& CheckedIndex(int32_t index) const { return CheckedAt(index, "Invalid Event Name"); }
  void RefreshAll();
};

constexpr int32_t TileSubstCount = 144;

// The map state (`KyrgMap`), layered over the map unit `KyrMap`, which it never changes.
class TKyrgMap : public TCatalogBaseItem {
public:
  TKyrgMap();
  const TCatalogTable& Table() const override;
  // Camera and overrides at their defaults, identity substitutions, no events.
  void Clear() override;
  void GetVarData(int32_t id, TCatalogVarData& data, bool reading) override;

  int32_t CameraX = 0;                              // 1: sixteenths of a pixel, 256 per tile
  int32_t CameraY = 0;                              // 2
  int32_t EncounterRateOverride = -1;               // 3: -1 means the map tree's
  int32_t ChipSetOverride = 0;                      // 5: 0 means the map unit's
  TKyrgEvent Events;                                // 11
  std::array<uint8_t, TileSubstCount> LowerSubst{}; // 21: lower tile 5000 + i shows as 5000 + LowerSubst[i]
  std::array<uint8_t, TileSubstCount> UpperSubst{}; // 22
  std::string PanoramaName;        // 32: when set, all the panorama fields below override the map unit's
  uint8_t PanoramaLoopX = 0;       // 33
  uint8_t PanoramaLoopY = 0;       // 34
  uint8_t PanoramaAutoScrollX = 0; // 35
  int32_t PanoramaSpeedX = 0;      // 36
  uint8_t PanoramaAutoScrollY = 0; // 37
  int32_t PanoramaSpeedY = 0;      // 38
  const TKyrChipSetItem* ChipSet = nullptr; // not saved: the effective chipset record

  // While false, a load passes over the stored event states (chunk 11) and the events start fresh from
  // the map unit: the map file was saved again since the game was, so the states may not fit it.
  bool ReadEventStates = true;

  // Geometry of the map unit in memory (a 20 x 15 map without wrapping when there is none).
  int32_t Width() const;
  int32_t Height() const;
  bool LoopsX() const;
  bool LoopsY() const;
  int32_t ChipSetId() const;
  bool PanoramaEnabled() const;
  const std::string& GetPanoramaName() const;

  void SetCameraX(int32_t value);
  void SetCameraY(int32_t value);
  // The camera on the party at the party's camera offsets.
  void PlaceCameraOnParty();

  // The arrival of the party on its map (after a transfer, or with reset off after a load): the map
  // unit loaded, the camera placed, the chipset looked up and the events rebuilt. Raises "Invalid
  // Map" when the party is on map 0.
  void EnterMap(bool reset);
  // One fresh event state per event of the map unit, in its order.
  void RebuildEvents();
  // Links every event state to the map unit's event of the same ID and chooses its page again;
  // "Invalid Event Name" for a state whose event the map unit lacks.
  void LinkEvents();

protected:
  void AfterLoad() override;
};

extern TKyrgMap* KyrgMap;
