// The places the party can teleport to, keyed by map number, and the escape point (ID 0).
#pragma once

#include "data/Catalog.h"

#include <cstdint>

class TKyrgTeleportItem : public TCatalogItem {
public:
  explicit TKyrgTeleportItem(int32_t id = 0) : TCatalogItem(id) { Clear(); }
  const TCatalogTable& Table() const override;

  int32_t TargetMap = 0;  // 1: a map, or an area of the map tree (its parent map is used)
  int32_t TargetX = 0;    // 2
  int32_t TargetY = 0;    // 3
  uint8_t SetsSwitch = 0; // 4: arriving turns the switch on
  int32_t SwitchId = 0;   // 5
};

// The list always holds the escape point; the IDs of the other items are the map numbers and never
// shift when one is removed.
class TKyrgTeleport : public TCatalogList<TKyrgTeleportItem> {
public:
  TKyrgTeleport() { Clear(); }
  // Only the escape point remains, unset (map 0).
  void Clear() override;
  void LoadFromStream(TCatalogReader& reader) override;

  TKyrgTeleportItem& EscapePoint() { return Get(0); }
  void SetEscapePoint(int32_t map, int32_t x, int32_t y, bool setsSwitch, int32_t switchId);
  void SetTeleport(int32_t map, int32_t x, int32_t y, bool setsSwitch, int32_t switchId);
  // Removes the destination of that map; the escape point stays.
  void RemoveTeleport(int32_t map);
  // The map a destination leads to: the parent map when the target is an area of the map tree.
  static int32_t EffectiveMap(const TKyrgTeleportItem& item);
  // The teleport or escape of the menu: off any vehicle at once, onto the destination facing down,
  // its switch turned on, every map event's page chosen again. The caller shows the map afresh.
  static void TeleportTo(const TKyrgTeleportItem& item);
};

extern TKyrgTeleport* KyrgTeleport;
