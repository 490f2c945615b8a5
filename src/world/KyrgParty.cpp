// The party and vehicle chunk tables, their reset values and the transfer of the party.
#include "world/KyrgParty.h"

#include "base/Errors.h"
#include "data/DataBaseObj.h"
#include "data/MapTree.h"
#include "data/MapUnit.h"
#include "world/KyrgMap.h"
#include "world/KyrgPartyInfo.h"
#include "world/KyrgPlayer.h"
#include "world/KyrgSystem.h"

#include <iterator>
#include <string>
#include <utility>

TKyrgParty* KyrgParty = nullptr;
TKyrgShip* KyrgBoat = nullptr;
TKyrgShip* KyrgShip = nullptr;
TKyrgShip* KyrgAirship = nullptr;

namespace {
IKyrgFieldHost* InstalledFieldHost = nullptr;
} // namespace

// The host is borrowed, not owned: whoever installs it must withdraw it before destroying it.
// Nested installers put back the returned pointer in reverse order.
IKyrgFieldHost* InstallFieldHost(IKyrgFieldHost* host) { return std::exchange(InstalledFieldHost, host); }

IKyrgFieldHost& FieldHost(const char* call) {
  if (!InstalledFieldHost) throw EInternalError(std::string("no field host for ") + call);
  return *InstalledFieldHost;
}

TKyrgShip* KyrgVehicle(TKyrgVehicleKind kind) {
  switch (kind) {
  case TKyrgVehicleKind::Boat:
    return KyrgBoat;
  case TKyrgVehicleKind::Ship:
    return KyrgShip;
  case TKyrgVehicleKind::Airship:
    return KyrgAirship;
  // VehicleKind() casts the saved number unchecked, so a value such as 7 can arrive here as well
  // as OnFoot. Callers have to test the result for null.
  default:
    return nullptr;
  }
}

// Command numbers are one below the kinds: 0 gives Boat, whose kind is 1, and 2 gives Airship,
// kind 3. The range is tested in 64 bits before indexing, so negative or huge numbers give none
// rather than reading past the array.
std::optional<TKyrgVehicleKind> VehicleOfCommand(int64_t number) {
  if (number < 0 || number >= static_cast<int64_t>(std::size(VehicleKinds))) return std::nullopt;
  return VehicleKinds[number];
}

// ---------------------------------------------------------------------------------------------------
// Party

TKyrgParty::TKyrgParty() : TKyrgCharacter(0) { Clear(); }

// Built once, on the first call, on top of the character's own table. The defaults listed here
// equal the initial values of the members in the header; change both together.
const TCatalogTable& TKyrgParty::Table() const {
  using T = TKyrgParty;
  static const TCatalogTable table(
      "party", CharacterTable(),
      {
          FieldFlag<&T::Boarding>(101, "boarding", 0),
          FieldFlag<&T::InVehicle>(102, "in_vehicle", 0),
          FieldInt<&T::VehicleKindNumber>(103, "vehicle_kind", 0),
          FieldFlag<&T::Disembarking>(104, "disembarking", 0),
          FieldInt<&T::WalkSpeed>(105, "walk_speed", 4),
          FieldFlag<&T::MenuRequested>(108, "menu_requested", 0),
          FieldFlag<&T::CameraFollows>(111, "camera_follows", 1),
          FieldInt<&T::CameraOffsetX>(112, "camera_offset_x", DefaultCameraOffsetX),
          FieldInt<&T::CameraOffsetY>(113, "camera_offset_y", DefaultCameraOffsetY),
          FieldInt<&T::CameraTargetX>(114, "camera_target_x", DefaultCameraOffsetX),
          FieldInt<&T::CameraTargetY>(115, "camera_target_y", DefaultCameraOffsetY),
          FieldInt<&T::CameraSpeed>(121, "camera_speed", 16),
          FieldInt<&T::EncounterSteps>(124, "encounter_steps", 0),
          FieldFlag<&T::EncounterPending>(125, "encounter_pending", 0),
          FieldInt<&T::MapSaveCount>(131, "map_save_count", 0),
          FieldInt<&T::DataBaseSaveCount>(132, "database_save_count", 0),
      });
  return table;
}

void TKyrgParty::Clear() {
  TKyrgCharacter::Clear();
  // Set after the base reset, so that nothing done there can replace the walking speed.
  MoveSpeed = 4;
}

void TKyrgParty::ResetPattern() {
  Pattern = 1;
  AnimCount = 0;
}

void TKyrgParty::MoveTo(int32_t mapId, int32_t x, int32_t y) {
  // Remembered before the base call moves the party, because the choice below between placing the
  // camera and entering a map needs the map that was left.
  const int32_t oldMap = MapId;
  TKyrgCharacter::MoveTo(mapId, x, y);
  EncounterSteps = 0;
  MenuRequested = 0;
  // The vehicle takes the same tile, so both stay together after the transfer. A saved kind that
  // names no vehicle gives null and is passed over.
  if (InVehicle)
    if (TKyrgShip* vehicle = KyrgVehicle(VehicleKind())) vehicle->TKyrgCharacter::MoveTo(mapId, x, y);
  if (!KyrgMap) return;
  // With no map unit in memory, even a different map id takes the camera branch, and neither
  // EnterMap nor the inherited settings run.
  if (mapId == oldMap || !KyrMap) {
    KyrgMap->PlaceCameraOnParty();
  } else {
    ResetPattern();
    KyrgMap->EnterMap(true);
    // Looks everything up by MapId, so it must follow the base move that set the new map.
    ApplyInheritedSettings();
  }
  // Every transfer, also one within the map, shows the party's leader again (a route may have
  // changed the party's graphic).
  RefreshGraphic();
}

void TKyrgParty::ApplyInheritedSettings() {
  if (!KyrMapTree || !KyrgSystem) return;
  TKyrgSystem& system = *KyrgSystem;
  // Without a source, or with one whose mode is not mmPlay, the current music and the stored
  // return music stay untouched.
  if (const TKyrMapTreeItem* source = KyrMapTree->MusicSource(MapId); source && source->MusicMode == mmPlay) {
    if (InVehicle)
      system.VehicleReturnMusic.Assign(source->Music);
    else
      system.PlayMusic(source->Music);
  }
  // A permission nothing up to the root decides stays as it was.
  if (auto allowed = KyrMapTree->Permission(MapId, TKyrMapPermission::Teleport))
    system.TeleportAllowed = *allowed;
  // The optional tells "not decided" from "forbidden": an empty one skips the assignment, while
  // one holding false does switch escaping off.
  if (auto allowed = KyrMapTree->Permission(MapId, TKyrMapPermission::Escape))
    system.EscapeAllowed = *allowed;
  if (auto allowed = KyrMapTree->Permission(MapId, TKyrMapPermission::Save)) system.SaveAllowed = *allowed;
  // Unlike the permissions, the background is emptied first. Otherwise the picture of the map
  // before would remain when the new map's source is missing or has another mode.
  system.MapBattleBackground.clear();
  if (const TKyrMapTreeItem* source = KyrMapTree->BackgroundSource(MapId);
      source && source->BackgroundMode == mbPicture)
    system.MapBattleBackground = source->BackgroundName;
}

void TKyrgParty::RefreshGraphic() {
  const TKyrgPlayerItem* leader =
      KyrgPartyInfo && KyrgPartyInfo->MemberTotal() > 0 ? KyrgPartyInfo->Member(0) : nullptr;
  // With nobody in the party the sprite is blanked, so a departed leader's graphic does not
  // linger.
  if (!leader) {
    GraphicName.clear();
    GraphicIndex = 0;
    Translucency = 0;
    return;
  }
  // The base version is named on purpose: the party's own SetGraphic would hand the graphic to the
  // vehicle while aboard, but the leader's look belongs to the party itself.
  TKyrgCharacter::SetGraphic(leader->SpriteName(), leader->SpriteIndex());
  Translucency = leader->SpriteTranslucency();
}

void TKyrgParty::Draw(TVitrelBoard& board) {
  if (InVehicle || Hidden) return;
  TKyrgCharacter::Draw(board);
}

// A counter whose source is not in memory keeps its former value. This has to run before the
// party's chunks are written for the save to carry the current numbers.
void TKyrgParty::StoreSaveCounters() {
  if (KyrMap) MapSaveCount = KyrMap->SaveCounter;
  if (KyrSystem) DataBaseSaveCount = KyrSystem->SaveCount;
}

// ---------------------------------------------------------------------------------------------------
// Vehicles

TKyrgShip::TKyrgShip(TKyrgVehicleKind kind) : TKyrgCharacter(VehicleNumber(kind)), ConstructedKind_(kind) {
  // ConstructedKind_ is already set by the initializer list, which Clear relies on for the start
  // position, the speed and the graphic.
  Clear();
}

const TCatalogTable& TKyrgShip::Table() const {
  using T = TKyrgShip;
  static const TCatalogTable table("vehicle", CharacterTable(),
                                   {
                                       FieldInt<&T::Kind>(101, "kind", 0),
                                       FieldInt<&T::TakeOff>(106, "take_off", 0),
                                       FieldInt<&T::Landing>(107, "landing", 0),
                                       FieldString<&T::GraphicOverride>(111, "graphic_override", "", true),
                                       FieldInt<&T::GraphicIndexOverride>(112, "graphic_index_override", 0),
                                   });
  return table;
}

void TKyrgShip::Clear() {
  TKyrgCharacter::Clear();
  // The table's default for the kind is 0, which is on foot, so the number is set again after the
  // base reset and before the start position is looked up by it.
  Kind = VehicleNumber(ConstructedKind_);
  // Without a map tree the vehicle keeps the place the base reset gave it.
  if (KyrMapTree) {
    TKyrStartPoint start = KyrMapTree->StartPosition.Vehicle(Kind);
    MapId = start.MapId;
    X = start.X;
    Y = start.Y;
  }
  MoveSpeed = IsAirship() ? 5 : 4;
  // Copies the frequency left by the base reset, so the saved one and the current one start out
  // equal.
  SavedFrequency = MoveFrequency;
  Direction = Facing = 3;
  ApplyGraphic();
}

void TKyrgShip::AfterLoad() {
  TKyrgCharacter::AfterLoad();
  // Whatever number the save held is overwritten: a boat that loads kind 3 goes back to 1. Lookups
  // by Kind and by ConstructedKind_ thus keep agreeing.
  Kind = VehicleNumber(ConstructedKind_);
}

namespace {
struct TVehicleGraphic {
  std::string Name;
  int32_t Index = 0;
};

TVehicleGraphic DataBaseVehicleGraphic(TKyrgVehicleKind kind) {
  // Before a database is loaded the answer is an empty name with index 0, so a vehicle can be
  // constructed at any time.
  if (!KyrSystem) return {};
  switch (kind) {
  case TKyrgVehicleKind::Boat:
    return {KyrSystem->BoatGraphic, KyrSystem->BoatIndex};
  case TKyrgVehicleKind::Ship:
    return {KyrSystem->ShipGraphic, KyrSystem->ShipIndex};
  case TKyrgVehicleKind::Airship:
    return {KyrSystem->AirshipGraphic, KyrSystem->AirshipIndex};
  default:
    return {};
  }
}
} // namespace

void TKyrgShip::ApplyGraphic() {
  // The name alone decides whether an override exists; an index stored beside an empty name is
  // ignored.
  if (!GraphicOverride.empty()) {
    GraphicName = GraphicOverride;
    GraphicIndex = GraphicIndexOverride;
    return;
  }
  TVehicleGraphic graphic = DataBaseVehicleGraphic(ConstructedKind_);
  GraphicName = graphic.Name;
  GraphicIndex = graphic.Index;
}

void TKyrgShip::SetVehicleGraphic(const std::string& name, int32_t index) {
  TVehicleGraphic graphic = DataBaseVehicleGraphic(ConstructedKind_);
  // Both name and index must match. If the database has index 2 of a sheet, choosing index 3 of
  // that sheet is stored as an override. Choosing index 2 again clears it, and ApplyGraphic then
  // reads the database's values.
  if (name == graphic.Name && index == graphic.Index) {
    GraphicOverride.clear();
    GraphicIndexOverride = 0;
  } else {
    GraphicOverride = name;
    GraphicIndexOverride = index;
  }
  ApplyGraphic();
}
