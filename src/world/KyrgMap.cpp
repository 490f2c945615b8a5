// The map state: chunk tables of the map and its event states, the camera and the arrival on a map.
#include "world/KyrgMap.h"

#include "base/ZanMath.h"
#include "data/DataBaseObj.h"
#include "data/MapUnit.h"
#include "env/GameEnvironment.h"
#include "graphics/MapGraphics.h"
#include "world/KyrgPanorama.h"
#include "world/KyrgParty.h"

TKyrgMap* KyrgMap = nullptr;

// ---------------------------------------------------------------------------------------------------
// Event states

TKyrgEventItem::TKyrgEventItem(int32_t id) : TKyrgCharacter(id) { Clear(); }

const TCatalogTable& TKyrgEventItem::Table() const {
  using T = TKyrgEventItem;
  static const TCatalogTable table("event_state", CharacterTable(),
                                   {
                                       FieldFlag<&T::Started>(101, "started", 0),
                                       FieldInt<&T::CustomRouteIndex>(102, "custom_route_index", 0),
                                       FieldFlag<&T::StartedByActionKey>(103, "started_by_action_key", 0),
                                       FieldRecord<&T::Parallel>(108, "parallel"),
                                   });
  return table;
}

void TKyrgEventItem::Clear() {
  TKyrgCharacter::Clear();
  Page = nullptr;
  Definition = KyrMap ? KyrMap->Events.Find(ID) : nullptr;
  if (Definition) {
    X = Definition->X;
    Y = Definition->Y;
    MapId = KyrMap->ID;
  }
  RefreshPage();
}

void TKyrgEventItem::LinkDefinition() {
  if (!KyrMap) throw EZanError("Invalid Event Name");
  Definition = &KyrMap->Events.CheckedGet(ID);
  Page = nullptr;
  RefreshPage();
}

int32_t TKyrgEventItem::PageId() const { return Page ? Page->ID : 0; }

void TKyrgEvent::RefreshAll() {
  for (int32_t i = 0; i < Count(); ++i) Items(i)->RefreshPage();
}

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
}

void TKyrgMap::GetVarData(int32_t id, TCatalogVarData& data, bool reading) {
  // Passed over, the stored states are skipped by their length like an unknown chunk.
  if (id == 11 && reading && !ReadEventStates) return;
  TCatalogBaseItem::GetVarData(id, data, reading);
}

void TKyrgMap::AfterLoad() {
  if (!ReadEventStates) {
    UnknownChunks.erase(11);
    RebuildEvents();
  }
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
  graphics.CharSet.Transparent = true;
  graphics.ChipSet.SetTransparent(true);
  // Seam: the party takes its graphic from the first member here, once that exists.
  KyrgParty->CameraOffsetX = DefaultCameraOffsetX;
  KyrgParty->CameraOffsetY = DefaultCameraOffsetY;
  PlaceCameraOnParty();
  if (KyrgPanorama) KyrgPanorama->Load();
  ChipSet = KyrChipSet ? KyrChipSet->Find(ChipSetId()) : nullptr;
  // A chipset changed by the game outlives the map load that gave the renderer the map's own.
  if (ChipSet) graphics.ChipSet.SetChipSet(ChipSet);
  RebuildEvents();
}

void TKyrgMap::RebuildEvents() {
  Events.Clear();
  if (!KyrMap) return;
  for (int32_t i = 0; i < KyrMap->Events.Count(); ++i) Events.Get(KyrMap->Events.Items(i)->ID);
}

void TKyrgMap::LinkEvents() {
  for (int32_t i = 0; i < Events.Count(); ++i) Events.Items(i)->LinkDefinition();
}
