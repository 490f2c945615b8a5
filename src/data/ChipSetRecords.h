// Chipset records of the database (terrain, passage flags and water animation of a tile set) and the
// mapping from the tile numbers of map layers to chipset indexes.
#pragma once

#include "data/Catalog.h"

#include <array>
#include <cstdint>
#include <string>

// Lower-layer tiles: three water tiles, three animated tiles, twelve autotile groups, 144 plain tiles.
constexpr int32_t ChipSetLowerCount = 162;
constexpr int32_t ChipSetUpperCount = 144;
// Tile numbers from this value on are upper-layer tiles.
constexpr int32_t ChipSetUpperTileBase = 10000;

// Passage flag bits of a chipset index.
enum TKyrPassage : uint8_t {
  psDown = 0x01,    // passable across the tile's bottom edge
  psLeft = 0x02,    // across its left edge
  psRight = 0x04,   // across its right edge
  psUp = 0x08,      // across its top edge
  psAbove = 0x10,   // upper layer: drawn above characters, the lower tile's flags apply
  psEdge = 0x20,    // lower layer: the autotile's edge shapes count as open
  psCounter = 0x40, // upper layer: a counter the party talks across
};

// The chipset index of a tile number. Numbers below 10000 give a lower-layer index (0 to 161 for the
// numbers a map can hold; 5162 to 9999 give indexes past the tables, which every lookup answers with 0);
// 10000 and above give an upper-layer index clamped to 0..143. Division truncates toward zero.
int32_t ChipIndexOfTile(int32_t tile);
// True for the tile numbers of the upper layer.
constexpr bool IsUpperTile(int32_t tile) { return tile >= ChipSetUpperTileBase; }

// One tile set: its picture and, per chipset index, a terrain ID and passage flags.
class TKyrChipSetItem : public TCatalogItem {
public:
  explicit TKyrChipSetItem(int32_t id = 0) : TCatalogItem(id) { Clear(); }

  std::string FileName;
  std::array<uint16_t, ChipSetLowerCount> Terrain{};
  std::array<uint8_t, ChipSetLowerCount> LowerFlags{};
  std::array<uint8_t, ChipSetUpperCount> UpperFlags{};
  // 0: water frames 1, 2, 3, 2 repeated; other values 1, 2, 3 repeated.
  int32_t WaterOrder = 0;
  // 0: one water frame every 24 ticks of the animation clock; other values every 12.
  int32_t WaterSpeed = 0;

  const TCatalogTable& Table() const override;
  // Upper index 0 (the empty upper tile) defaults to 31: passable and drawn above characters.
  void Clear() override;

  // Lookups by chipset index; 0 outside the tables.
  int32_t TerrainAt(int32_t index) const;
  uint8_t LowerFlagsAt(int32_t index) const;
  uint8_t UpperFlagsAt(int32_t index) const;
  // Lookups by tile number. The terrain and lower flags answer only lower-layer numbers, the upper
  // flags only upper-layer numbers; a number of the other layer, or one past the tables, gives 0.
  int32_t TerrainOfTile(int32_t tile) const;
  uint8_t LowerFlagsOfTile(int32_t tile) const;
  uint8_t UpperFlagsOfTile(int32_t tile) const;

  // Water animation: the frame (0, 1 or 2) shown at a step of the water cycle, and the ticks per step.
  int32_t WaterFrame(int32_t step) const;
  int32_t WaterTicksPerFrame() const { return WaterSpeed == 0 ? 24 : 12; }
};

// The chipsets of the database (section 20).
class TKyrChipSet : public TCatalogCheckedList<TKyrChipSetItem, "Invalid ChipSet Name"> {};
