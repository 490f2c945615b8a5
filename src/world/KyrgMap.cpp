// The map state: its chunk table, the tile questions, the camera and the arrival on a map.
#include "world/KyrgMap.h"

#include "base/ZanMath.h"
#include "data/ChipSetRecords.h"
#include "data/DataBaseObj.h"
#include "data/MapTree.h"
#include "data/MapUnit.h"
#include "env/GameEnvironment.h"
#include "graphics/MapGraphics.h"
#include "world/KyrgPanorama.h"
#include "world/KyrgParty.h"
#include "world/KyrgPicture.h"
#include "world/KyrgScreen.h"

TKyrgMap* KyrgMap = nullptr;

// ---------------------------------------------------------------------------------------------------
// Map state

TKyrgMap::TKyrgMap() { Clear(); }

const TCatalogTable& TKyrgMap::Table() const {
  using T = TKyrgMap;
  static const TCatalogTable table("map_state",
                                   {
                                       FieldInt<&T::CameraX>(1, "camera_x", 0),
                                       FieldInt<&T::CameraY>(2, "camera_y", 0),
                                       FieldInt<&T::EncounterRateOverride>(3, "encounter_rate_override", -1),
                                       FieldInt<&T::ChipSetOverride>(5, "chipset_override", 0),
                                       FieldList<&T::Events>(11, "events"),
                                       FieldBytes<&T::LowerSubst>(21, "lower_subst"),
                                       FieldBytes<&T::UpperSubst>(22, "upper_subst"),
                                       FieldString<&T::PanoramaName>(32, "panorama_name", "", true),
                                       FieldFlag<&T::PanoramaLoopX>(33, "panorama_loop_x", 0),
                                       FieldFlag<&T::PanoramaLoopY>(34, "panorama_loop_y", 0),
                                       FieldFlag<&T::PanoramaAutoScrollX>(35, "panorama_auto_scroll_x", 0),
                                       FieldInt<&T::PanoramaSpeedX>(36, "panorama_speed_x", 0),
                                       FieldFlag<&T::PanoramaAutoScrollY>(37, "panorama_auto_scroll_y", 0),
                                       FieldInt<&T::PanoramaSpeedY>(38, "panorama_speed_y", 0),
                                   });
  return table;
}

void TKyrgMap::Clear() {
  TCatalogBaseItem::Clear();
  for (int i = 0; i < TileSubstCount; ++i) LowerSubst[i] = UpperSubst[i] = static_cast<uint8_t>(i);
  ChipSet = nullptr;
  ++TileRevision_;
}

void TKyrgMap::GetVarData(int32_t id, TCatalogVarData& data, bool reading) {
  // Passed over, the stored states are skipped by their length like an unknown chunk.
  if (id == 11 && reading && !ReadEventStates) return;
  TCatalogBaseItem::GetVarData(id, data, reading);
}

void TKyrgMap::AfterLoad() {
  ++TileRevision_;
  if (!ReadEventStates) {
    UnknownChunks.erase(11);
    RebuildEvents();
  }
  // The loaded events replace those the index and the page watch knew, even within a frame.
  Cells_.Rebuild(Events, Width(), Height());
  Events.ForgetPageWatch();
  // The map unit was loaded before this state and gave the tile renderer its own chipset; a chipset
  // the game changed to is read only now and must reach the renderer too.
  ChipSet = KyrChipSet ? KyrChipSet->Find(ChipSetId()) : nullptr;
  if (ChipSet && KyrMap && KyrMap->Graphics()) KyrMap->Graphics()->PrepareChipSet(*ChipSet);
}

int32_t TKyrgMap::Width() const { return KyrMap ? KyrMap->Width : 20; }
int32_t TKyrgMap::Height() const { return KyrMap ? KyrMap->Height : 15; }
bool TKyrgMap::LoopsX() const { return KyrMap && KyrMap->LoopsX(); }
bool TKyrgMap::LoopsY() const { return KyrMap && KyrMap->LoopsY(); }

int32_t TKyrgMap::ChipSetId() const {
  if (ChipSetOverride != 0) return ChipSetOverride;
  return KyrMap ? KyrMap->ChipSetId : 1;
}

bool TKyrgMap::PanoramaEnabled() const {
  if (!PanoramaName.empty()) return true;
  return KyrMap && KyrMap->PanoramaEnabled;
}

const std::string& TKyrgMap::GetPanoramaName() const {
  if (!PanoramaName.empty() || !KyrMap) return PanoramaName;
  return KyrMap->PanoramaName;
}

int32_t TKyrgMap::EncounterRate() const {
  if (EncounterRateOverride != -1) return EncounterRateOverride;
  if (!KyrMapTree || !KyrgParty) return 0;
  const TKyrMapTreeItem* item = KyrMapTree->Find(KyrgParty->MapId);
  return item ? item->EncounterSteps : 0;
}

void TKyrgMap::ChangeChipSet(int32_t number) {
  if (!KyrChipSet) throw EZanError("Invalid ChipSet Name");
  const TKyrChipSetItem& chipSet = KyrChipSet->CheckedGet(number);
  ChipSetOverride = number;
  ChipSet = &chipSet;
  ++TileRevision_;
  if (KyrMap && KyrMap->Graphics()) KyrMap->Graphics()->PrepareChipSet(chipSet);
}

void TKyrgMap::SetPanoramaName(const std::string& name) {
  const std::string before = GetPanoramaName();
  PanoramaName = name;
  if (GetPanoramaName() != before && KyrgPanorama) KyrgPanorama->Load();
}

// The panorama settings: the override fields while an override name is set, else the map unit's.
bool TKyrgMap::PanoramaLoopsX() const {
  return !PanoramaName.empty() ? PanoramaLoopX != 0 : KyrMap && KyrMap->PanoramaLoopX;
}
bool TKyrgMap::PanoramaLoopsY() const {
  return !PanoramaName.empty() ? PanoramaLoopY != 0 : KyrMap && KyrMap->PanoramaLoopY;
}
bool TKyrgMap::PanoramaScrollsX() const {
  return !PanoramaName.empty() ? PanoramaAutoScrollX != 0 : KyrMap && KyrMap->PanoramaAutoScrollX;
}
bool TKyrgMap::PanoramaScrollsY() const {
  return !PanoramaName.empty() ? PanoramaAutoScrollY != 0 : KyrMap && KyrMap->PanoramaAutoScrollY;
}
int32_t TKyrgMap::PanoramaScrollSpeedX() const {
  return !PanoramaName.empty() ? PanoramaSpeedX : KyrMap ? KyrMap->PanoramaSpeedX : 0;
}
int32_t TKyrgMap::PanoramaScrollSpeedY() const {
  return !PanoramaName.empty() ? PanoramaSpeedY : KyrMap ? KyrMap->PanoramaSpeedY : 0;
}

// ---------------------------------------------------------------------------------------------------
// Tiles

namespace {
constexpr int32_t PlainLowerBase = 5000;

int32_t SubstitutedTile(int32_t tile, int32_t base, const std::array<uint8_t, TileSubstCount>& subst) {
  if (tile < base || tile >= base + TileSubstCount) return tile;
  // A substitution loaded from a damaged save may name a tile past the plain ones; it shows the last.
  return base + std::min<int32_t>(subst[static_cast<size_t>(tile - base)], TileSubstCount - 1);
}

// Lower tiles whose edge shapes count as open when their tile has bit 5: the shapes of an
// automatic tile that have an open edge toward the side asked about.
bool EdgeShapeOpen(int32_t lowerTile) {
  switch (lowerTile % 50) {
  case 20:
  case 21:
  case 22:
  case 23:
  case 33:
  case 34:
  case 35:
  case 36:
  case 37:
  case 42:
  case 43:
  case 45:
  case 46:
    return true;
  default:
    return false;
  }
}
} // namespace

int32_t TKyrgMap::LowerTile(int32_t x, int32_t y) const {
  if (!KyrMap) return -1;
  return SubstitutedTile(KyrMap->LowerTile(x, y), PlainLowerBase, LowerSubst);
}

int32_t TKyrgMap::UpperTile(int32_t x, int32_t y) const {
  if (!KyrMap) return -1;
  return SubstitutedTile(KyrMap->UpperTile(x, y), ChipSetUpperTileBase, UpperSubst);
}

void TKyrgMap::ReplaceTile(int32_t layer, int32_t from, int32_t to) {
  if (layer != 0 && layer != 1) return;
  if (from < 0 || from >= TileSubstCount || to < 0 || to >= TileSubstCount) return;
  auto& subst = layer == 0 ? LowerSubst : UpperSubst;
  for (uint8_t& entry : subst)
    if (entry == from) entry = static_cast<uint8_t>(to);
}

bool TKyrgMap::IsInside(int32_t x, int32_t y) const {
  return (LoopsX() || (x >= 0 && x < Width())) && (LoopsY() || (y >= 0 && y < Height()));
}

namespace {
int32_t WrapAxis(int32_t value, int32_t size) {
  if (size <= 0) return value;
  int32_t v = value % size;
  return v < 0 ? v + size : v;
}
} // namespace

int32_t TKyrgMap::WrapX(int32_t x) const { return LoopsX() ? WrapAxis(x, Width()) : x; }
int32_t TKyrgMap::WrapY(int32_t y) const { return LoopsY() ? WrapAxis(y, Height()) : y; }

int32_t TKyrgMap::TerrainIdAt(int32_t x, int32_t y) const {
  if (!ChipSet || !IsInside(x, y)) return 0;
  const int32_t tile = LowerTile(x, y);
  return tile < 0 ? 0 : ChipSet->TerrainOfTile(tile);
}

int32_t TKyrgMap::EventIdAt(int32_t x, int32_t y) const {
  int32_t id = 0;
  ForEachEventAt(x, y, [&](const TKyrgEventItem& event) { id = event.ID; });
  return id;
}

const TKyrgEventCells& TKyrgMap::EventCells() const {
  // A list of another length is never trusted: its indexes would not be the list's.
  if (!CellsTrusted_ || !Cells_.Holds(Events.Count())) Cells_.Sync(Events, Width(), Height());
  return Cells_;
}

TKyrgMap::TFrame::TFrame(TKyrgMap& map)
    : Map_(map), WasTrusted_(map.CellsTrusted_), WatchWasTrusted_(map.Events.WatchTrusted_) {
  map.Cells_.Sync(map.Events, map.Width(), map.Height());
  map.CellsTrusted_ = true;
  // A watch built anew leaves every page due, so the first refresh chooses them all.
  if (!map.Events.Watch_.Fits(map.Events)) map.Events.Watch_.Build(map.Events);
  map.Events.WatchTrusted_ = true;
}

TKyrgMap::TFrame::~TFrame() {
  Map_.CellsTrusted_ = WasTrusted_;
  Map_.Events.WatchTrusted_ = WatchWasTrusted_;
}

int32_t TKyrgMap::TileOfTileEvent(const TKyrgEventItem& event, int32_t exceptId) {
  // An erased event is gone from the map: its tile no longer stands in anyone's way.
  if (!event.Active || event.Through || event.Layer != 0 || !event.GraphicName.empty() ||
      event.ID == exceptId)
    return 0;
  return ChipSetUpperTileBase + Clamp(event.GraphicIndex, 0, ChipSetUpperCount - 1);
}

int32_t TKyrgMap::TileEventAt(int32_t x, int32_t y, int32_t exceptId) const {
  int32_t found = 0;
  ForEachEventAt(x, y, [&](const TKyrgEventItem& event) {
    if (const int32_t tile = TileOfTileEvent(event, exceptId)) found = tile;
  });
  return found;
}

bool TKyrgMap::TilePassable(int32_t x, int32_t y, int32_t side, int32_t characterId) const {
  return TilePassableWith(x, y, side, TileEventAt(x, y, characterId));
}

bool TKyrgMap::TilePassableWith(int32_t x, int32_t y, int32_t side, int32_t tileEvent) const {
  if (!ChipSet) return true;
  const int32_t lower = LowerTile(x, y);
  int32_t upper = UpperTile(x, y);
  if (tileEvent && !(ChipSet->UpperFlagsOfTile(tileEvent) & psAbove)) upper = tileEvent;
  const uint8_t fl = lower < 0 ? 0 : ChipSet->LowerFlagsOfTile(lower);
  const uint8_t fu = upper < 0 ? 0 : ChipSet->UpperFlagsOfTile(upper);
  const uint8_t bits = side >= tsDown && side <= tsUp ? static_cast<uint8_t>(1u << side) : uint8_t(0x0F);
  // An upper tile closed on the side closes it; one not drawn above characters opens it; a star
  // tile (drawn above, passable from below) leaves the decision to the lower tile.
  if (!(fu & bits)) return false;
  if (!(fu & psAbove)) return true;
  if (fl & bits) return true;
  return (fl & psEdge) && lower >= 0 && EdgeShapeOpen(lower);
}

int32_t TKyrgMap::CharacterCount() const {
  // Read at every step of the loops over the characters, so kept to a few comparisons.
  if (!KyrgParty) return Events.Count();
  const int32_t mapId = KyrgParty->MapId;
  const auto here = [mapId](const TKyrgShip* vehicle) { return vehicle && vehicle->MapId == mapId ? 1 : 0; };
  return Events.Count() + 1 + here(KyrgBoat) + here(KyrgShip) + here(KyrgAirship);
}

TKyrgCharacter* TKyrgMap::CharacterAt(int32_t index) const {
  if (index < 0) return nullptr;
  if (index < Events.Count()) return &Events.At(index);
  index -= Events.Count();
  if (!KyrgParty) return nullptr;
  if (index == 0) return KyrgParty;
  --index;
  for (TKyrgVehicleKind kind : VehicleKinds) {
    TKyrgShip* vehicle = KyrgVehicle(kind);
    if (!vehicle || vehicle->MapId != KyrgParty->MapId) continue;
    if (index == 0) return vehicle;
    --index;
  }
  return nullptr;
}

// ---------------------------------------------------------------------------------------------------
// Camera

namespace {
// The camera range of one axis: a looping axis wraps, a fixed one is clamped to the map's edges (on a
// map smaller than the view the upper bound is below 0 and the camera ends there).
int32_t CameraValue(int32_t value, int32_t tiles, int32_t viewUnits, bool loops) {
  int64_t size = int64_t(tiles) * 256;
  if (loops && size > 0) {
    int64_t v = (int64_t(value) % size + size) % size;
    return static_cast<int32_t>(v);
  }
  int64_t high = size - viewUnits;
  int64_t v = value;
  if (v > high) v = high;
  if (v < 0 && high >= 0) v = 0;
  if (high < 0) v = high;
  return static_cast<int32_t>(v);
}
} // namespace

void TKyrgMap::SetCameraX(int32_t value) { CameraX = CameraValue(value, Width(), 5120, LoopsX()); }
void TKyrgMap::SetCameraY(int32_t value) { CameraY = CameraValue(value, Height(), 3840, LoopsY()); }

// The pictures that move with the map and the screen effects' layer keep their place on the map:
// they move on screen against the camera.
namespace {
void ScrollEffects(int64_t movedX, int64_t movedY) {
  const int32_t dx = static_cast<int32_t>(Clamp<int64_t>(movedX, -INT32_MAX, INT32_MAX));
  const int32_t dy = static_cast<int32_t>(Clamp<int64_t>(movedY, -INT32_MAX, INT32_MAX));
  if (KyrgPicture) {
    if (dx > 0) KyrgPicture->ScrollLeft(dx);
    if (dx < 0) KyrgPicture->ScrollRight(-dx);
    if (dy > 0) KyrgPicture->ScrollUp(dy);
    if (dy < 0) KyrgPicture->ScrollDown(-dy);
  }
  if (KyrgScreen) {
    if (dx > 0) KyrgScreen->ScrollLayerLeft(dx);
    if (dx < 0) KyrgScreen->ScrollLayerRight(-dx);
    if (dy > 0) KyrgScreen->ScrollLayerUp(dy);
    if (dy < 0) KyrgScreen->ScrollLayerDown(-dy);
  }
}
} // namespace

bool TKyrgMap::ScrollDown(int32_t amount) {
  const int32_t before = CameraY;
  SetCameraY(static_cast<int32_t>(Clamp<int64_t>(int64_t(CameraY) + amount, INT32_MIN, INT32_MAX)));
  if (CameraY == before) return false;
  if (KyrgPanorama) KyrgPanorama->MapScrolled(drDown, amount);
  // What the camera really moved: an edge of the map may have stopped it short.
  const int64_t moved = LoopsY() ? int64_t(amount) : int64_t(CameraY) - before;
  ScrollEffects(0, moved);
  return true;
}

bool TKyrgMap::ScrollUp(int32_t amount) {
  const int32_t before = CameraY;
  SetCameraY(static_cast<int32_t>(Clamp<int64_t>(int64_t(CameraY) - amount, INT32_MIN, INT32_MAX)));
  if (CameraY == before) return false;
  if (KyrgPanorama) KyrgPanorama->MapScrolled(drUp, amount);
  // What the camera really moved: an edge of the map may have stopped it short.
  const int64_t moved = LoopsY() ? -int64_t(amount) : int64_t(CameraY) - before;
  ScrollEffects(0, moved);
  return true;
}

bool TKyrgMap::ScrollRight(int32_t amount) {
  const int32_t before = CameraX;
  SetCameraX(static_cast<int32_t>(Clamp<int64_t>(int64_t(CameraX) + amount, INT32_MIN, INT32_MAX)));
  if (CameraX == before) return false;
  if (KyrgPanorama) KyrgPanorama->MapScrolled(drRight, amount);
  // What the camera really moved: an edge of the map may have stopped it short.
  const int64_t moved = LoopsX() ? int64_t(amount) : int64_t(CameraX) - before;
  ScrollEffects(moved, 0);
  return true;
}

bool TKyrgMap::ScrollLeft(int32_t amount) {
  const int32_t before = CameraX;
  SetCameraX(static_cast<int32_t>(Clamp<int64_t>(int64_t(CameraX) - amount, INT32_MIN, INT32_MAX)));
  if (CameraX == before) return false;
  if (KyrgPanorama) KyrgPanorama->MapScrolled(drLeft, amount);
  // What the camera really moved: an edge of the map may have stopped it short.
  const int64_t moved = LoopsX() ? -int64_t(amount) : int64_t(CameraX) - before;
  ScrollEffects(moved, 0);
  return true;
}

void TKyrgMap::PlaceCameraOnParty() {
  if (!KyrgParty) return;
  SetCameraX(static_cast<int32_t>(int64_t(KyrgParty->X) * 256 - KyrgParty->CameraOffsetX));
  SetCameraY(static_cast<int32_t>(int64_t(KyrgParty->Y) * 256 - KyrgParty->CameraOffsetY));
  if (KyrgPanorama) KyrgPanorama->Reposition();
}

void TKyrgMap::EnterMap(bool reset) {
  if (reset) Clear();
  if (!KyrgParty || KyrgParty->MapId == 0) throw EZanError("Invalid Map");
  if (!KyrMap) throw EInternalError("a map is entered before the map unit exists");
  TKyrMapGraphicSet& graphics = EnsureMapGraphics(*KyrMap);
  KyrMap->Load(GameFolder, KyrgParty->MapId);
  ++TileRevision_;
  graphics.CharSet.Transparent = true;
  graphics.ChipSet.SetTransparent(true);
  // An arrival shows the party's leader; a loaded game keeps the graphic it was saved with, since
  // the party members are read only after this (the start party would show otherwise).
  if (reset) KyrgParty->RefreshGraphic();
  KyrgParty->CameraOffsetX = DefaultCameraOffsetX;
  KyrgParty->CameraOffsetY = DefaultCameraOffsetY;
  PlaceCameraOnParty();
  if (KyrgPanorama) {
    KyrgPanorama->ResetScrolling();
    KyrgPanorama->Load();
  }
  ChipSet = KyrChipSet ? KyrChipSet->Find(ChipSetId()) : nullptr;
  // A chipset changed by the game outlives the map load that gave the renderer the map's own.
  if (ChipSet) graphics.ChipSet.SetChipSet(ChipSet);
  RebuildEvents();
}

void TKyrgMap::RebuildEvents() {
  Events.Clear();
  if (!KyrMap) return;
  for (int32_t i = 0; i < KyrMap->Events.Count(); ++i) Events.Get(KyrMap->Events.Items(i)->ID);
  Cells_.Rebuild(Events, Width(), Height());
  Events.ForgetPageWatch();
}

void TKyrgMap::LinkEvents() {
  for (int32_t i = 0; i < Events.Count(); ++i) Events.Items(i)->LinkDefinition();
  Events.ForgetPageWatch();
}
