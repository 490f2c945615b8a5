// The teleport list: chunk table, the escape point and the destinations by map number.
#include "world/KyrgTeleport.h"

#include "data/MapTree.h"
#include "world/KyrgMap.h"
#include "world/KyrgParty.h"
#include "world/KyrgSystem.h"

// Keeps teleport destinations in a catalog whose item ID is the map number, with item 0 set aside
// as the escape point. Clear and LoadFromStream both end by asking for item 0, so it exists
// whatever was emptied or read. TeleportTo carries a stored item out: it moves the party, sets the
// item's switch and then refreshes the map's events.
TKyrgTeleport* KyrgTeleport = nullptr;

const TCatalogTable& TKyrgTeleportItem::Table() const {
  using T = TKyrgTeleportItem;
  static const TCatalogTable table("teleport", {
                                                   FieldInt<&T::TargetMap>(1, "map", 0),
                                                   FieldInt<&T::TargetX>(2, "x", 0),
                                                   FieldInt<&T::TargetY>(3, "y", 0),
                                                   FieldFlag<&T::SetsSwitch>(4, "sets_switch", 0),
                                                   FieldInt<&T::SwitchId>(5, "switch", 0),
                                               });
  return table;
}

void TKyrgTeleport::Clear() {
  TCatalog::Clear();
  Get(0);
}

void TKyrgTeleport::LoadFromStream(TCatalogReader& reader) {
  try {
    TCatalog::LoadFromStream(reader);
  } catch (...) {
    // A load that breaks off may leave the list without item 0, so it is put back before the error
    // goes on to the caller.
    Get(0);
    throw;
  }
  Get(0);
}

namespace {
void Store(TKyrgTeleportItem& item, int32_t map, int32_t x, int32_t y, bool setsSwitch, int32_t switchId) {
  item.TargetMap = map;
  item.TargetX = x;
  item.TargetY = y;
  item.SetsSwitch = setsSwitch ? 1 : 0;
  item.SwitchId = switchId;
}
} // namespace

void TKyrgTeleport::SetEscapePoint(int32_t map, int32_t x, int32_t y, bool setsSwitch, int32_t switchId) {
  Store(EscapePoint(), map, x, y, setsSwitch, switchId);
}

void TKyrgTeleport::SetTeleport(int32_t map, int32_t x, int32_t y, bool setsSwitch, int32_t switchId) {
  // Map 0 would be the escape point.
  if (map == 0) return;
  // One destination per map: setting a map again overwrites its former entry.
  Store(Get(map), map, x, y, setsSwitch, switchId);
}

void TKyrgTeleport::RemoveTeleport(int32_t map) {
  if (map == 0) return;
  // TCatalog::Delete renumbers the later items; here the IDs are keys and must stay.
  size_t i = LowerBound(map);
  // LowerBound gives the first ID not below the map, which may belong to a later one. With maps 3
  // and 8, removing 5 lands on 8 and must leave it alone.
  if (i < Items_.size() && Items_[i]->ID == map)
    Items_.erase(Items_.begin() + static_cast<std::ptrdiff_t>(i));
}

int32_t TKyrgTeleport::EffectiveMap(const TKyrgTeleportItem& item) {
  if (KyrMapTree)
    if (const TKyrMapTreeItem* entry = KyrMapTree->Find(item.TargetMap); entry && entry->EntryType == metArea)
      return entry->ParentId;
  return item.TargetMap;
}

void TKyrgTeleport::TeleportTo(const TKyrgTeleportItem& item) {
  if (!KyrgParty) return;
  // The vehicle is left before the move, while the party is still at the old place.
  KyrgParty->LeaveVehicle();
  KyrgParty->MoveTo(EffectiveMap(item), item.TargetX, item.TargetY);
  KyrgParty->Direction = drDown;
  KyrgParty->Facing = drDown;
  if (item.SetsSwitch && KyrgSystem) KyrgSystem->SetSwitch(item.SwitchId, true);
  // Comes last so that the events are refreshed with the party moved and the switch already on.
  if (KyrgMap) KyrgMap->Events.RefreshAll();
}
