// The tile map renderer: the chipset picture of the map in use and the drawing of one map cell from
// it (plain, animated, terrain autotile and water tiles), with the per-block blank and solid flags.
#pragma once

#include "media/VitrelSheet.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

class TKyrChipSetItem;

// A position inside the chipset picture in 8-pixel units (pixel position = unit x 8).
struct TChipUnit {
  int X = 0, Y = 0;
  friend constexpr bool operator==(TChipUnit, TChipUnit) = default;
};

// The four 8 by 8 quarters of one autotile shape: top-left, top-right, bottom-left, bottom-right.
using TChipQuarters = std::array<TChipUnit, 4>;

// One shape of the autotile table: its water quarters (relative to the picture) and its terrain
// quarters (relative to the terrain block).
struct TChipShape {
  TChipQuarters Water;
  TChipQuarters Terrain;
};

// The 50 autotile shapes, indexed by tile number mod 50.
extern const std::array<TChipShape, 50> ChipShapes;

// One block of the picture: the origin of a lower-layer chipset index (or of a plain upper tile) and
// whether its pixels are all index 0 (blank) or none of them is (solid).
struct TChipBlock {
  TChipUnit Origin;
  bool Blank = false;
  bool Solid = false;
};

// The chipset graphic of the loaded map unit, which owns the one instance (through its map graphics).
// The picture is a 480 by 256 sheet whose pixels change only through LoadGraphic; the flags are
// computed once per loaded picture. Cells drawn 1:1 at full opacity come from a copy of the picture
// in board colours, made again whenever the sheet's colours change.
class TKyrChipSetGraphic {
public:
  static constexpr int SheetWidth = 480, SheetHeight = 256;

  TKyrChipSetGraphic();
  TKyrChipSetGraphic(const TKyrChipSetGraphic&) = delete;
  TKyrChipSetGraphic& operator=(const TKyrChipSetGraphic&) = delete;

  // Remembers the record (not owned; the database keeps it) and loads its picture; none means an
  // empty picture name.
  void SetChipSet(const TKyrChipSetItem* chipSet);
  const TKyrChipSetItem* ChipSet() const { return ChipSet_; }
  // Loads the picture of that name from "ChipSet", raising the picture loader's error; the name in
  // use already does nothing. An empty name leaves the sheet cleared.
  void LoadGraphic(const std::string& name);
  const std::string& FileName() const { return FileName_; }

  // Draws one map cell with its top-left corner at (x, y), size by size pixels (16 on the map).
  // frameCounter is the game's loop counter; numbers outside the tile ranges draw nothing.
  void DrawTile(TVitrelBoard& board, int x, int y, int size, int tile, int32_t frameCounter);
  // The solid flag of a lower-layer tile's block (0 to 9999); any other number gives false.
  bool IsSolidTile(int tile) const;
  void SetTransparent(bool transparent) { Sheet.Transparent = transparent; }
  // Opacity 255 - 30 x level (level 0 is opaque), for a character drawn as a tile.
  void SetTranslucency(int level);

  // The block of a lower-layer chipset index 0 to 161 (water, animated, terrain, plain lower tiles).
  const TChipBlock& LowerBlock(int index) const { return Lower_.at(static_cast<size_t>(index)); }
  // The block of a plain upper tile 0 to 143 (its Solid flag is not computed).
  const TChipBlock& UpperBlock(int index) const { return Upper_.at(static_cast<size_t>(index)); }

  TVitrelSheet Sheet{SheetWidth, SheetHeight};

private:
  void ComputeFlags();
  // Draws a square area of `units` 8-pixel units at `unit` into dest: straight from the colour cache
  // when it is drawn 1:1 at full opacity, else through the board's stretch drawing.
  void DrawPiece(TVitrelBoard& board, const TRect& dest, TChipUnit unit, int units);
  void Blit(TVitrelBoard& board, int x, int y, TChipUnit unit, int units);
  void DrawPlain(TVitrelBoard& board, int x, int y, int size, const TChipBlock& block);
  // key names the tile (and water frame) for the cache of autotiles put together from their quarters.
  void DrawAutoTile(TVitrelBoard& board, TChipUnit origin, const TChipQuarters& quarters, int x, int y,
                    int size, int key);
  // Draws the autotile of that key when it has been put together at the current colours.
  bool DrawComposed(TVitrelBoard& board, int x, int y, int key);
  void BlitComposed(TVitrelBoard& board, int x, int y, int key, TChipUnit origin,
                    const TChipQuarters& quarters);
  void DrawWater(TVitrelBoard& board, int x, int y, int size, int tile, uint32_t counter);

  const TKyrChipSetItem* ChipSet_ = nullptr;
  std::string FileName_;
  std::array<TChipBlock, 162> Lower_{};
  std::array<TChipBlock, 144> Upper_{};
  std::vector<uint16_t> DrawnColors_; // the board colour of every picture pixel
  uint64_t DrawnVersion_ = 0;         // the sheet's colour version DrawnColors_ was made at, plus 1
  std::vector<uint8_t> UnitOpaque_;   // per 8 by 8 unit: it holds no index 0
  bool FastDraw_ = false;             // set per cell: 1:1 pieces may come from DrawnColors_
  // An autotile of four separate quarters, put together in board colours and picture indexes.
  struct TComposedCell {
    uint64_t Version = 0; // DrawnVersion_ when it was put together
    std::array<uint16_t, 256> Colors{};
    std::array<uint8_t, 256> Indexes{};
    bool BandOpaque[2] = {false, false}; // the top and the bottom eight rows hold no index 0
  };
  std::vector<int32_t> ComposedSlots_; // per autotile key: its index in Composed_, or -1
  std::vector<TComposedCell> Composed_;
};
