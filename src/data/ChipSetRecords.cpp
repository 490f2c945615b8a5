// Chipset records: chunk table, the writer's omission of untouched flag tables, tile-number lookups.
#include "data/ChipSetRecords.h"

#include <algorithm>

// Maps the tile numbers of map layers to chipset indexes and answers terrain, passage and
// water-frame questions from one record. A lookup by tile number first settles the layer, then
// converts the number and passes the index to the matching lookup by index, which does the range
// check. The chunk table ties the fields to their chunks, and three predicates decide at saving
// whether a flag table differs from the default given there, so a default and its predicate must
// change together.
int32_t ChipIndexOfTile(int32_t tile) {
  if (tile >= ChipSetUpperTileBase) return std::min(tile - ChipSetUpperTileBase, ChipSetUpperCount - 1);
  if (tile >= 5000) return tile - 5000 + 18;
  // Fifty numbers share one autotile group: 4599 gives 599 / 50 = 11, plus 6 is 17, the last index
  // before the plain tiles start at 18.
  if (tile >= 4000) return (tile - 4000) / 50 + 6;
  if (tile >= 3000) return (tile - 3000) / 50 + 3;
  return tile / 1000;
}

namespace {
// The editor leaves out the three flag tables while they hold their defaults; the reader always
// accepts them.
bool TerrainChanged(const TCatalogBaseItem& record) {
  const auto& t = static_cast<const TKyrChipSetItem&>(record).Terrain;
  return std::any_of(t.begin(), t.end(), [](uint16_t v) { return v != 1; });
}

bool LowerFlagsChanged(const TCatalogBaseItem& record) {
  const auto& f = static_cast<const TKyrChipSetItem&>(record).LowerFlags;
  return std::any_of(f.begin(), f.end(), [](uint8_t v) { return v != 15; });
}

// Index 0 of the upper table is not looked at: the chunk is left out while indexes 1 to 143 are 15,
// whatever index 0 holds.
bool UpperFlagsChanged(const TCatalogBaseItem& record) {
  const auto& f = static_cast<const TKyrChipSetItem&>(record).UpperFlags;
  return std::any_of(f.begin() + 1, f.end(), [](uint8_t v) { return v != 15; });
}
} // namespace

const TCatalogTable& TKyrChipSetItem::Table() const {
  using T = TKyrChipSetItem;
  static const TCatalogTable table(
      "chipset", {
                     FieldString<&T::Name>(1, "name", "", true),
                     FieldString<&T::FileName>(2, "file", "", true),
                     FieldBytes<&T::Terrain>(3, "terrain", 1).WriteWhen(TerrainChanged),
                     FieldBytes<&T::LowerFlags>(4, "lower_flags", 15).WriteWhen(LowerFlagsChanged),
                     FieldBytes<&T::UpperFlags>(5, "upper_flags", 15).WriteWhen(UpperFlagsChanged),
                     FieldInt<&T::WaterOrder>(11, "water_order", 0),
                     FieldInt<&T::WaterSpeed>(12, "water_speed", 0),
                 });
  return table;
}

void TKyrChipSetItem::Clear() {
  TCatalogItem::Clear();
  // Set after the base clear, because the table has one default, 15, for the whole array and entry
  // 0 needs another.
  UpperFlags[0] = 31;
}

int32_t TKyrChipSetItem::TerrainAt(int32_t index) const {
  return index >= 0 && index < ChipSetLowerCount ? Terrain[static_cast<size_t>(index)] : 0;
}

uint8_t TKyrChipSetItem::LowerFlagsAt(int32_t index) const {
  return index >= 0 && index < ChipSetLowerCount ? LowerFlags[static_cast<size_t>(index)] : 0;
}

uint8_t TKyrChipSetItem::UpperFlagsAt(int32_t index) const {
  return index >= 0 && index < ChipSetUpperCount ? UpperFlags[static_cast<size_t>(index)] : 0;
}

int32_t TKyrChipSetItem::TerrainOfTile(int32_t tile) const {
  // The layer test must come first: 10005 converts to upper index 5, which would also pass as a
  // lower index and return an unrelated terrain.
  return IsUpperTile(tile) ? 0 : TerrainAt(ChipIndexOfTile(tile));
}

uint8_t TKyrChipSetItem::LowerFlagsOfTile(int32_t tile) const {
  return IsUpperTile(tile) ? 0 : LowerFlagsAt(ChipIndexOfTile(tile));
}

uint8_t TKyrChipSetItem::UpperFlagsOfTile(int32_t tile) const {
  return IsUpperTile(tile) ? UpperFlagsAt(ChipIndexOfTile(tile)) : 0;
}

int32_t TKyrChipSetItem::WaterFrame(int32_t step) const {
  static constexpr int32_t PingPong[4] = {0, 1, 2, 1};
  // In C++ the remainder of a negative number is negative or zero, so without this a step of -1
  // would index before the array.
  if (step < 0) step = 0;
  // Step 7 gives PingPong[3] = 1 in the back-and-forth order and 7 % 3 = 1 in the plain cycle;
  // step 2 gives 2 in both, and step 3 gives 1 against 0.
  return WaterOrder == 0 ? PingPong[step % 4] : step % 3;
}
