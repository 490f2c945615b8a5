// The runtime state of the map the party is on: camera, tile substitutions, the overrides of the map
// unit's settings, and the runtime states of the map's events.
#pragma once

#include "world/KyrgCharacter.h"
#include "world/KyrgEventCells.h"
#include "world/KyrgPageWatch.h"
#include "world/KyrgScripter.h"

#include <array>
#include <cstdint>
#include <string>

class TKyrChipSetItem;
class TKyrEventItem;
class TKyrEventPageItem;

// The tile next to a tile in a direction of movement (diagonals by one in both axes), wrapped on a
// looping map; the tile itself for a direction above 7.
TPoint NeighbourTile(int32_t x, int32_t y, int32_t direction);

// Event triggers of a page; an event without a page answers NoTrigger, which no rule matches.
enum TKyrgEventTrigger : uint8_t {
  etActionKey = 0,
  etPartyTouch = 1,
  etAnyTouch = 2,
  etAutoStart = 3,
  etParallel = 4,
  etNoTrigger = 5,
};

// Movement types of a page.
enum TKyrgEventMoveType : uint8_t {
  emFixed = 0,
  emRandom = 1,
  emUpDown = 2,
  emLeftRight = 3,
  emTowardParty = 4,
  emAwayFromParty = 5,
  emCustomRoute = 6,
};

// The runtime state of one event of the map unit (ID = the event's number there). It shows the
// highest page whose conditions hold, moves as that page says and holds the start request the
// foreground interpreter serves.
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
  // Not saved: the event's place in the map's cell index (kept by the index).
  mutable int32_t CellSlot = -1;

  bool IsMapEvent() const override { return true; }
  // A step; one that does not start is a touch when the party stands in front (trigger 2).
  void Move(int32_t direction) override;
  // The page's movement and the automatic and touch starts of a standing event.
  void DecideMove() override;
  // Nothing without a page or for a spinning page.
  void UpdateFacing() override;
  // Nothing without a page; a parallel page runs its interpreter first.
  void Update() override;
  void Draw(TVitrelBoard& board) override;

  // Looks the definition up in the map unit in memory; "Invalid Event Name" when it has none. The
  // page now holding is taken as the one the loaded state was saved with, so the saved look,
  // movement and parallel script carry on.
  void LinkDefinition();
  // Chooses the active page again: the highest whose conditions hold, applied when it changed.
  void RefreshPage();
  int32_t PageId() const;
  uint8_t Trigger() const { return Page ? Page->Trigger : uint8_t(etNoTrigger); }
  // The start request: nothing for an event without a page, one already started or a page without
  // script; an event started by touch or the action key turns to the party.
  void Start();
  // Whether all the start conditions of a page hold now.
  static bool PageConditionsHold(const TKyrEventPageItem& page);

protected:
  void PositionChanged() override;

private:
  const TKyrEventPageItem* FindPage() const;
  void ApplyPage(const TKyrEventPageItem& page);
  // The start by a touch of the event's own (trigger 2), with no action key.
  void StartByTouch();
};

// The runtime map events in the map unit's order.
class TKyrgEvent : public TCatalogList<TKyrgEventItem> {
public:
  TKyrgEventItem& CheckedGet(int32_t id) const { return CheckedFind(id, "Invalid Event Name"); }
  TKyrgEventItem& CheckedIndex(int32_t index) const { return CheckedAt(index, "Invalid Event Name"); }
  // The list index of the event with that ID, or -1.
  int32_t IndexOf(int32_t id) const;
  // The event at an index the caller keeps within 0..Count-1, for the loops every step and every
  // frame run over all events.
  TKyrgEventItem& At(int32_t index) const {
    return static_cast<TKyrgEventItem&>(*Items_[static_cast<size_t>(index)]);
  }
  // Chooses every event's page again, in list order.
  void RefreshAll();
  // Chooses again, in list order, the pages of the events whose conditions read something that
  // changed since; the same pages as RefreshAll. Within a field frame the page watch says which
  // those are; outside one every page is chosen again. Every switch and variable command asks, so
  // a frame in which nothing read has changed answers at once.
  void RefreshDirty() {
    if (WatchTrusted_ && Pageless_.empty() && Watch_.Quiet()) return;
    RefreshChanged();
  }
  // The marks of the changes the page watch follows.
  void SwitchChanged(int32_t id) { Watch_.SwitchChanged(id); }
  void VariableChanged(int32_t id) { Watch_.VariableChanged(id); }
  void ConditionsChanged() { Watch_.MarkEverything(); }
  // The events or their definitions were replaced: the watch is built again at the next frame.
  void ForgetPageWatch() { Watch_.Forget(); }

private:
  friend class TKyrgMap;
  void RefreshChanged();
  TKyrgPageWatch Watch_;
  // List indexes of the events without a holding page, as of their last refresh.
  std::vector<int32_t> Pageless_;
  bool WatchTrusted_ = false;
};

// An event of the list held across the lines of a run: looked up by ID once, and taken again only
// while the list still holds that very item, with that ID, at the index where it was found. A page
// change or an erase keeps the item; a new map, a load or a deletion replace or renumber items, and
// then the ID is looked up again, so a stale item is never read.
class TKyrgEventHandle {
public:
  const TKyrgEventItem* Get(const TKyrgEvent& events, int32_t id) {
    if (Index_ >= 0 && Index_ < events.Count()) {
      const TKyrgEventItem& held = events.At(Index_);
      if (&held == Item_ && held.ID == id) return &held;
    }
    Index_ = events.IndexOf(id);
    Item_ = Index_ >= 0 ? &events.At(Index_) : nullptr;
    return Item_;
  }

private:
  const TKyrgEventItem* Item_ = nullptr; // compared only, never read: the list's own pointer is
  int32_t Index_ = -1;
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

  // The effective settings: the override when set, else the map unit's (or the map tree's).
  int32_t EncounterRate() const;
  void SetEncounterRate(int32_t value) { EncounterRateOverride = value; }
  // Stores the override, looks its record up ("Invalid ChipSet Name") and gives it to the tile renderer.
  void ChangeChipSet(int32_t number);
  // When the effective name changes, the panorama takes its picture again.
  void SetPanoramaName(const std::string& name);
  bool PanoramaLoopsX() const;
  bool PanoramaLoopsY() const;
  bool PanoramaScrollsX() const;
  bool PanoramaScrollsY() const;
  int32_t PanoramaScrollSpeedX() const;
  int32_t PanoramaScrollSpeedY() const;
  void SetPanoramaLoopX(bool value) { PanoramaLoopX = value; }
  void SetPanoramaLoopY(bool value) { PanoramaLoopY = value; }
  void SetPanoramaAutoScrollX(bool value) { PanoramaAutoScrollX = value; }
  void SetPanoramaAutoScrollY(bool value) { PanoramaAutoScrollY = value; }
  void SetPanoramaSpeedX(int32_t value) { PanoramaSpeedX = value; }
  void SetPanoramaSpeedY(int32_t value) { PanoramaSpeedY = value; }

  // Changes whenever the tiles shown may change other than through the substitutions: another map
  // unit loaded, the chipset changed, the state cleared or loaded. The map unit's layers change only
  // when a map is loaded.
  uint64_t TileRevision() const { return TileRevision_; }
  // The map unit's tiles with the substitutions applied (-1 outside a map that does not loop).
  int32_t LowerTile(int32_t x, int32_t y) const;
  int32_t UpperTile(int32_t x, int32_t y) const;
  // The change-tile command: on layer 0 (lower) or 1 (upper) every plain tile now shown as `from`
  // is shown as `to` (0 to 143).
  void ReplaceTile(int32_t layer, int32_t from, int32_t to);
  bool IsInside(int32_t x, int32_t y) const;
  // On a looping axis the value brought into the map by whole map sizes; otherwise unchanged.
  int32_t WrapX(int32_t x) const;
  int32_t WrapY(int32_t y) const;
  // The terrain of the lower tile shown on the cell through the tile set's table; 0 off the map.
  int32_t TerrainIdAt(int32_t x, int32_t y) const;
  // The last map event in list order standing on the tile; 0 if none.
  int32_t EventIdAt(int32_t x, int32_t y) const;
  // The map events by the cell they stand on. Within a field frame (see TFrame) it is kept in step
  // by every move; outside one it is first brought level with the list, which catches positions
  // written directly.
  const TKyrgEventCells& EventCells() const;
  // Calls `visit(event)` for each map event standing on the tile, in list order. The visit must not
  // move events (NextAt of EventCells allows that).
  template <class F> void ForEachEventAt(int32_t x, int32_t y, F&& visit) const {
    const TKyrgEventCells& cells = EventCells();
    for (int32_t i = cells.NextAt(x, y, -1); i >= 0; i = cells.NextAt(x, y, i)) visit(Events.At(i));
  }
  // A map event's position changed: its place in the cell index follows.
  void EventMoved(const TKyrgEventItem& event) { Cells_.Moved(event); }
  // Whether the cell index holds what a walk over the events finds (a check for the tests).
  bool EventCellsMatch() const { return Cells_.Matches(Events); }
  // One field frame: the cell index is brought level once at the start and then trusted, since every
  // position change of the frame goes through the character's moves.
  class TFrame {
  public:
    explicit TFrame(TKyrgMap& map);
    ~TFrame();
    TFrame(const TFrame&) = delete;
    TFrame& operator=(const TFrame&) = delete;

  private:
    TKyrgMap& Map_;
    bool WasTrusted_;
    bool WatchWasTrusted_;
  };
  // The upper tile number (10000 + n) shown by the last active, lower-layer, non-through tile event
  // on the tile other than `exceptId`; 0 if none.
  int32_t TileEventAt(int32_t x, int32_t y, int32_t exceptId) const;
  // May a character leave (or enter) the tile across the side (0 down, 1 left, 2 right, 3 up, 4 none)?
  bool TilePassable(int32_t x, int32_t y, int32_t side, int32_t characterId) const;
  // The same test with the tile event standing there already known (0 for none).
  bool TilePassableWith(int32_t x, int32_t y, int32_t side, int32_t tileEvent) const;
  // The upper tile number an event shows as a tile event (active, lower layer, no graphic, not
  // through, not the excepted one), else 0.
  static int32_t TileOfTileEvent(const TKyrgEventItem& event, int32_t exceptId);

  // Every character on the map: the map events in list order, the party, then the vehicles on the
  // party's map (boat, ship, airship).
  int32_t CharacterCount() const;
  TKyrgCharacter* CharacterAt(int32_t index) const;

  void SetCameraX(int32_t value);
  void SetCameraY(int32_t value);
  // The camera moved by an amount in sub-units; true when it changed, and then the panorama, the
  // pictures and the screen effects move with it.
  bool ScrollDown(int32_t amount);
  bool ScrollLeft(int32_t amount);
  bool ScrollRight(int32_t amount);
  bool ScrollUp(int32_t amount);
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
  // After a load: fresh events when the stored ones were passed over, and the effective chipset
  // looked up and handed to the tile renderer.
  void AfterLoad() override;

private:
  mutable TKyrgEventCells Cells_;
  bool CellsTrusted_ = false;
  uint64_t TileRevision_ = 0;
};

extern TKyrgMap* KyrgMap;
