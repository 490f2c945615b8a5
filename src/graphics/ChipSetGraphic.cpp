// The tile map renderer: block origins, the autotile shape table, the flags and the drawing of a cell.
#include "graphics/ChipSetGraphic.h"

#include "base/Errors.h"
#include "base/ZanMath.h"
#include "data/ChipSetRecords.h"
#include "env/ResourceFile.h"

namespace {

// The picture is laid out in 8-pixel units; a plain tile is 2 by 2 of them.
constexpr int Unit = 8;
constexpr int TileUnits = 2;

constexpr int WaterBlocks = 3;
constexpr int AnimatedBase = 3, AnimatedBlocks = 3;
constexpr int TerrainBase = 6, TerrainBlocks = 12;
constexpr int PlainLowerBase = 18, PlainTiles = 144;

// Where the three animated tiles and the twelve terrain blocks start.
constexpr std::array<TChipUnit, AnimatedBlocks> AnimatedOrigins{{{6, 8}, {8, 8}, {10, 8}}};
constexpr std::array<TChipUnit, TerrainBlocks> TerrainOrigins{{{0, 16},
                                                               {6, 16},
                                                               {0, 24},
                                                               {6, 24},
                                                               {12, 0},
                                                               {18, 0},
                                                               {12, 8},
                                                               {18, 8},
                                                               {12, 16},
                                                               {18, 16},
                                                               {12, 24},
                                                               {18, 24}}};

// Lower tiles fill the 6-tile column at pixel x 192 and the upper half of the next one; upper tiles
// start 48 tiles further on, in the lower half of that column, and go on into the column at x 384.
constexpr TChipUnit PlainLowerOrigin(int k) { return {24 + (k / 96) * 12 + (k % 6) * 2, ((k % 96) / 6) * 2}; }
constexpr TChipUnit PlainUpperOrigin(int k) {
  const int m = k + 48;
  return {36 + (m / 96) * 12 + (k % 6) * 2, ((m % 96) / 6) * 2};
}

constexpr TRect UnitRect(TChipUnit origin, int widthUnits, int heightUnits) {
  return Bounds(origin.X * Unit, origin.Y * Unit, widthUnits * Unit, heightUnits * Unit);
}

// The quarters that replace a water shape's corners where its border flags are set.
constexpr TChipQuarters WaterBorder{{{0, 10}, {1, 10}, {0, 11}, {1, 11}}};
constexpr TChipQuarters DeepWaterBorder{{{0, 12}, {1, 12}, {0, 13}, {1, 13}}};

} // namespace

// clang-format off
const std::array<TChipShape, 50> ChipShapes{{
    //  water: top-left, top-right, bottom-left, bottom-right   terrain: the same corners
    {{{{0, 8}, {1, 8}, {0, 9}, {1, 9}}}, {{{2, 4}, {3, 4}, {2, 5}, {3, 5}}}}, // 0
    {{{{0, 6}, {1, 8}, {0, 9}, {1, 9}}}, {{{4, 0}, {3, 4}, {2, 5}, {3, 5}}}}, // 1
    {{{{0, 8}, {1, 6}, {0, 9}, {1, 9}}}, {{{2, 4}, {5, 0}, {2, 5}, {3, 5}}}}, // 2
    {{{{0, 6}, {1, 6}, {0, 9}, {1, 9}}}, {{{4, 0}, {5, 0}, {2, 5}, {3, 5}}}}, // 3
    {{{{0, 8}, {1, 8}, {0, 9}, {1, 7}}}, {{{2, 4}, {3, 4}, {2, 5}, {5, 1}}}}, // 4
    {{{{0, 6}, {1, 8}, {0, 9}, {1, 7}}}, {{{4, 0}, {3, 4}, {2, 5}, {5, 1}}}}, // 5
    {{{{0, 8}, {1, 6}, {0, 9}, {1, 7}}}, {{{2, 4}, {5, 0}, {2, 5}, {5, 1}}}}, // 6
    {{{{0, 6}, {1, 6}, {0, 9}, {1, 7}}}, {{{4, 0}, {5, 0}, {2, 5}, {5, 1}}}}, // 7
    {{{{0, 8}, {1, 8}, {0, 7}, {1, 9}}}, {{{2, 4}, {3, 4}, {4, 1}, {3, 5}}}}, // 8
    {{{{0, 6}, {1, 8}, {0, 7}, {1, 9}}}, {{{4, 0}, {3, 4}, {4, 1}, {3, 5}}}}, // 9
    {{{{0, 8}, {1, 6}, {0, 7}, {1, 9}}}, {{{2, 4}, {5, 0}, {4, 1}, {3, 5}}}}, // 10
    {{{{0, 6}, {1, 6}, {0, 7}, {1, 9}}}, {{{4, 0}, {5, 0}, {4, 1}, {3, 5}}}}, // 11
    {{{{0, 8}, {1, 8}, {0, 7}, {1, 7}}}, {{{2, 4}, {3, 4}, {4, 1}, {5, 1}}}}, // 12
    {{{{0, 6}, {1, 8}, {0, 7}, {1, 7}}}, {{{4, 0}, {3, 4}, {4, 1}, {5, 1}}}}, // 13
    {{{{0, 8}, {1, 6}, {0, 7}, {1, 7}}}, {{{2, 4}, {5, 0}, {4, 1}, {5, 1}}}}, // 14
    {{{{0, 6}, {1, 6}, {0, 7}, {1, 7}}}, {{{4, 0}, {5, 0}, {4, 1}, {5, 1}}}}, // 15
    {{{{0, 2}, {1, 8}, {0, 3}, {1, 9}}}, {{{0, 4}, {1, 4}, {0, 5}, {1, 5}}}}, // 16
    {{{{0, 2}, {1, 6}, {0, 3}, {1, 9}}}, {{{0, 4}, {5, 0}, {0, 5}, {1, 5}}}}, // 17
    {{{{0, 2}, {1, 8}, {0, 3}, {1, 7}}}, {{{0, 4}, {1, 4}, {0, 5}, {5, 1}}}}, // 18
    {{{{0, 2}, {1, 6}, {0, 3}, {1, 7}}}, {{{0, 4}, {5, 0}, {0, 5}, {5, 1}}}}, // 19
    {{{{0, 4}, {1, 4}, {0, 9}, {1, 9}}}, {{{2, 2}, {3, 2}, {2, 3}, {3, 3}}}}, // 20
    {{{{0, 4}, {1, 4}, {0, 9}, {1, 7}}}, {{{2, 2}, {3, 2}, {2, 3}, {5, 1}}}}, // 21
    {{{{0, 4}, {1, 4}, {0, 7}, {1, 9}}}, {{{2, 2}, {3, 2}, {4, 1}, {3, 3}}}}, // 22
    {{{{0, 4}, {1, 4}, {0, 7}, {1, 7}}}, {{{2, 2}, {3, 2}, {4, 1}, {5, 1}}}}, // 23
    {{{{0, 8}, {1, 2}, {0, 9}, {1, 3}}}, {{{4, 4}, {5, 4}, {4, 5}, {5, 5}}}}, // 24
    {{{{0, 8}, {1, 2}, {0, 7}, {1, 3}}}, {{{4, 4}, {5, 4}, {4, 1}, {5, 5}}}}, // 25
    {{{{0, 6}, {1, 2}, {0, 9}, {1, 3}}}, {{{4, 0}, {5, 4}, {4, 5}, {5, 5}}}}, // 26
    {{{{0, 6}, {1, 2}, {0, 7}, {1, 3}}}, {{{4, 0}, {5, 4}, {4, 1}, {5, 5}}}}, // 27
    {{{{0, 8}, {1, 8}, {0, 5}, {1, 5}}}, {{{2, 6}, {3, 6}, {2, 7}, {3, 7}}}}, // 28
    {{{{0, 6}, {1, 8}, {0, 5}, {1, 5}}}, {{{4, 0}, {3, 6}, {2, 7}, {3, 7}}}}, // 29
    {{{{0, 8}, {1, 6}, {0, 5}, {1, 5}}}, {{{2, 6}, {5, 0}, {2, 7}, {3, 7}}}}, // 30
    {{{{0, 6}, {1, 6}, {0, 5}, {1, 5}}}, {{{4, 0}, {5, 0}, {2, 7}, {3, 7}}}}, // 31
    {{{{0, 2}, {1, 2}, {0, 3}, {1, 3}}}, {{{0, 4}, {5, 4}, {0, 5}, {5, 5}}}}, // 32
    {{{{0, 4}, {1, 4}, {0, 5}, {1, 5}}}, {{{2, 2}, {3, 2}, {2, 7}, {3, 7}}}}, // 33
    {{{{0, 0}, {1, 4}, {0, 3}, {1, 9}}}, {{{0, 2}, {1, 2}, {0, 3}, {1, 3}}}}, // 34
    {{{{0, 0}, {1, 4}, {0, 3}, {1, 7}}}, {{{0, 2}, {1, 2}, {0, 3}, {5, 1}}}}, // 35
    {{{{0, 4}, {1, 0}, {0, 9}, {1, 3}}}, {{{4, 2}, {5, 2}, {4, 3}, {5, 3}}}}, // 36
    {{{{0, 4}, {1, 0}, {0, 7}, {1, 3}}}, {{{4, 2}, {5, 2}, {4, 1}, {5, 3}}}}, // 37
    {{{{0, 8}, {1, 2}, {0, 5}, {1, 1}}}, {{{4, 6}, {5, 6}, {4, 7}, {5, 7}}}}, // 38
    {{{{0, 6}, {1, 2}, {0, 5}, {1, 1}}}, {{{4, 0}, {5, 6}, {4, 7}, {5, 7}}}}, // 39
    {{{{0, 2}, {1, 8}, {0, 1}, {1, 5}}}, {{{0, 6}, {1, 6}, {0, 7}, {1, 7}}}}, // 40
    {{{{0, 2}, {1, 6}, {0, 1}, {1, 5}}}, {{{0, 6}, {5, 0}, {0, 7}, {1, 7}}}}, // 41
    {{{{0, 0}, {1, 0}, {0, 3}, {1, 3}}}, {{{0, 2}, {5, 2}, {0, 3}, {5, 3}}}}, // 42
    {{{{0, 0}, {1, 4}, {0, 1}, {1, 5}}}, {{{0, 2}, {1, 2}, {0, 7}, {1, 7}}}}, // 43
    {{{{0, 2}, {1, 2}, {0, 1}, {1, 1}}}, {{{0, 6}, {5, 6}, {0, 7}, {5, 7}}}}, // 44
    {{{{0, 4}, {1, 0}, {0, 5}, {1, 1}}}, {{{4, 2}, {5, 2}, {4, 7}, {5, 7}}}}, // 45
    {{{{0, 0}, {1, 0}, {0, 1}, {1, 1}}}, {{{0, 2}, {5, 2}, {0, 7}, {5, 7}}}}, // 46
    {{{{0, 8}, {1, 8}, {0, 9}, {1, 9}}}, {{{2, 4}, {3, 4}, {2, 5}, {3, 5}}}}, // 47
    {{{{0, 8}, {1, 8}, {0, 9}, {1, 9}}}, {{{2, 4}, {3, 4}, {2, 5}, {3, 5}}}}, // 48
    {{{{0, 0}, {1, 0}, {0, 1}, {1, 1}}}, {{{0, 0}, {1, 0}, {0, 1}, {1, 1}}}}, // 49
}};
// clang-format on

TKyrChipSetGraphic::TKyrChipSetGraphic() {
  for (int i = 0; i < WaterBlocks; ++i) Lower_[i].Origin = {0, 0};
  for (int i = 0; i < AnimatedBlocks; ++i) Lower_[AnimatedBase + i].Origin = AnimatedOrigins[i];
  for (int i = 0; i < TerrainBlocks; ++i) Lower_[TerrainBase + i].Origin = TerrainOrigins[i];
  for (int k = 0; k < PlainTiles; ++k) {
    Lower_[PlainLowerBase + k].Origin = PlainLowerOrigin(k);
    Upper_[k].Origin = PlainUpperOrigin(k);
  }
  ComputeFlags();
}

void TKyrChipSetGraphic::SetChipSet(const TKyrChipSetItem* chipSet) {
  ChipSet_ = chipSet;
  LoadGraphic(chipSet != nullptr ? chipSet->FileName : std::string());
}

void TKyrChipSetGraphic::LoadGraphic(const std::string& name) {
  if (name == FileName_) return;
  FileName_ = name;
  Sheet.Clear();
  try {
    // A name that would leave the "ChipSet" folder is never opened.
    if (!IsSafeResourceName(name)) throw EZanError("File not found: " + name);
    Sheet.LoadFromFile(FindResourceFile(name, ChipSetFolder, ImageExtensions), true);
  } catch (...) {
    // The cleared sheet gets its own flags, and the name is forgotten so that asking for it again
    // tries the file again instead of keeping the empty picture.
    FileName_.clear();
    ComputeFlags();
    throw;
  }
  ComputeFlags();
}

void TKyrChipSetGraphic::ComputeFlags() {
  const bool waterSolid = Sheet.IsSolid(Bounds(0, 0, 96, 64)) && Sheet.IsSolid(Bounds(0, 64, 48, 64));
  for (int i = 0; i < WaterBlocks; ++i) Lower_[i] = {Lower_[i].Origin, false, waterSolid};
  for (int i = 0; i < AnimatedBlocks; ++i) {
    TChipBlock& block = Lower_[AnimatedBase + i];
    block.Blank = false;
    block.Solid = Sheet.IsSolid(Bounds(48 + 16 * i, 64, 16, 64));
  }
  for (int i = 0; i < TerrainBlocks; ++i) {
    TChipBlock& block = Lower_[TerrainBase + i];
    block.Blank = false;
    block.Solid = Sheet.IsSolid(UnitRect(block.Origin, 6, 8));
  }
  for (int k = 0; k < PlainTiles; ++k) {
    TChipBlock& lower = Lower_[PlainLowerBase + k];
    lower.Blank = Sheet.IsBlank(UnitRect(lower.Origin, TileUnits, TileUnits));
    lower.Solid = Sheet.IsSolid(UnitRect(lower.Origin, TileUnits, TileUnits));
    TChipBlock& upper = Upper_[k];
    upper.Blank = Sheet.IsBlank(UnitRect(upper.Origin, TileUnits, TileUnits));
    upper.Solid = false;
  }
}

bool TKyrChipSetGraphic::IsSolidTile(int tile) const {
  if (tile < 0 || tile >= ChipSetUpperTileBase) return false;
  const int32_t index = ChipIndexOfTile(tile);
  return index >= 0 && index < ChipSetLowerCount && Lower_[index].Solid;
}

void TKyrChipSetGraphic::SetTranslucency(int level) {
  Sheet.Opacity = Clamp(255 - 30 * static_cast<int64_t>(level), int64_t{0}, int64_t{255});
}

void TKyrChipSetGraphic::DrawPlain(TVitrelBoard& board, int x, int y, int size, const TChipBlock& block) {
  if (block.Blank && Sheet.Transparent) return;
  board.StretchDraw(Bounds(x, y, size, size), Sheet, UnitRect(block.Origin, TileUnits, TileUnits));
}

void TKyrChipSetGraphic::DrawAutoTile(TVitrelBoard& board, TChipUnit origin, const TChipQuarters& q, int x,
                                      int y, int size) {
  const int half = size / 2;
  const TChipUnit a = q[0];
  if (q[1] == TChipUnit{a.X + 1, a.Y} && q[2] == TChipUnit{a.X, a.Y + 1} &&
      q[3] == TChipUnit{a.X + 1, a.Y + 1}) {
    board.StretchDraw(Bounds(x, y, 2 * half, 2 * half), Sheet,
                      UnitRect({origin.X + a.X, origin.Y + a.Y}, TileUnits, TileUnits));
    return;
  }
  for (int i = 0; i < 4; ++i)
    board.StretchDraw(Bounds(x + (i % 2) * half, y + (i / 2) * half, half, half), Sheet,
                      UnitRect({origin.X + q[i].X, origin.Y + q[i].Y}, 1, 1));
}

void TKyrChipSetGraphic::DrawWater(TVitrelBoard& board, int x, int y, int size, int tile, uint32_t counter) {
  const int kind = tile / 1000;
  const int borders = (tile % 1000) / 50;
  const int shape = tile % 50;
  TChipQuarters q = ChipShapes[shape].Water;
  // The kind shift first, then the border corners (which the shift does not move), then animation.
  if (kind == 1) {
    for (TChipUnit& u : q)
      if (u.Y < 8) u.X += 6;
  } else if (kind == 2) {
    if (shape == 49)
      q = DeepWaterBorder;
    else
      for (TChipUnit& u : q)
        if (u.Y >= 8) u.Y += 6;
  }
  const TChipQuarters& border = kind == 2 ? DeepWaterBorder : WaterBorder;
  for (int i = 0; i < 4; ++i)
    if (borders & (1 << i)) q[i] = border[i];
  // Without a chipset record the water runs as a record's defaults do: slow, frames 0, 1, 2, 1.
  const uint32_t ticks = ChipSet_ != nullptr ? static_cast<uint32_t>(ChipSet_->WaterTicksPerFrame()) : 24;
  const int32_t step = static_cast<int32_t>((counter / ticks) % 12);
  const int frame = ChipSet_ != nullptr ? ChipSet_->WaterFrame(step) : (step % 4 == 3 ? 1 : step % 4);
  for (TChipUnit& u : q) u.X += 2 * frame;
  DrawAutoTile(board, {0, 0}, q, x, y, size);
}

void TKyrChipSetGraphic::DrawTile(TVitrelBoard& board, int x, int y, int size, int tile,
                                  int32_t frameCounter) {
  // The loop counter wraps as 32 bits; read unsigned, it never gives a negative frame.
  const uint32_t counter = static_cast<uint32_t>(frameCounter);
  if (tile < 0) return;
  if (tile < 3000) {
    DrawWater(board, x, y, size, tile, counter);
  } else if (tile < 4000) {
    const int t = (tile - 3000) / 50;
    if (t >= AnimatedBlocks) return;
    const TChipUnit origin = Lower_[AnimatedBase + t].Origin;
    const int frame = static_cast<int>((counter / 6) % 4);
    board.StretchDraw(Bounds(x, y, size, size), Sheet,
                      UnitRect({origin.X, origin.Y + TileUnits * frame}, TileUnits, TileUnits));
  } else if (tile < 5000) {
    const int terrain = (tile - 4000) / 50;
    if (terrain >= TerrainBlocks) return;
    DrawAutoTile(board, Lower_[TerrainBase + terrain].Origin, ChipShapes[tile % 50].Terrain, x, y, size);
  } else if (tile < ChipSetUpperTileBase) {
    const int k = tile - 5000;
    if (k >= PlainTiles) return;
    DrawPlain(board, x, y, size, Lower_[PlainLowerBase + k]);
  } else if (tile < 20000) {
    DrawPlain(board, x, y, size, Upper_[ChipIndexOfTile(tile)]);
  }
}
