// The tile map renderer: block origins, the autotile shape table, the flags and the drawing of a cell.
#include "graphics/ChipSetGraphic.h"

#include "base/Errors.h"
#include "base/ZanMath.h"
#include "data/ChipSetRecords.h"
#include "env/ResourceFile.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace {

// The picture is laid out in 8-pixel units; a plain tile is 2 by 2 of them.
constexpr int Unit = 8;
constexpr int TileUnits = 2;

constexpr int WaterBlocks = 3;
constexpr int AnimatedBase = 3, AnimatedBlocks = 3;
constexpr int TerrainBase = 6, TerrainBlocks = 12;
constexpr int PlainLowerBase = 18, PlainTiles = 144;

// The pieces drawn 1:1 are kept in board colours per key: the terrain tiles, each water tile in each
// frame, the animated tiles in each frame, the plain lower and the plain upper tiles.
constexpr int TerrainKeys = 0;
constexpr int WaterKeys = TerrainKeys + TerrainBlocks * 50;
constexpr int AnimatedKeys = WaterKeys + 3000 * 3;
constexpr int PlainLowerKeys = AnimatedKeys + AnimatedBlocks * 4;
constexpr int PlainUpperKeys = PlainLowerKeys + PlainTiles;
constexpr int PieceKeys = PlainUpperKeys + PlainTiles;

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
  // The pieces in board colours are put together again as they are drawn; transparency is told
  // apart per unit.
  const int unitsWide = Sheet.Width() / Unit, unitsHigh = Sheet.Height() / Unit;
  PieceSlots_.assign(PieceKeys, TPieceSlot{});
  Pieces_.clear();
  UnitOpaque_.assign(static_cast<size_t>(unitsWide) * unitsHigh, 0);
  for (int j = 0; j < unitsHigh; ++j)
    for (int i = 0; i < unitsWide; ++i)
      UnitOpaque_[static_cast<size_t>(j) * unitsWide + i] =
          Sheet.IsSolid(Bounds(i * Unit, j * Unit, Unit, Unit));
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

void TKyrChipSetGraphic::DrawPiece(TVitrelBoard& board, const TRect& dest, TChipUnit unit, int units) {
  board.StretchDraw(dest, Sheet, UnitRect(unit, units, units));
}

namespace {
// Sixteen board pixels at a time, in one wide vector, built for the wider vector units too where the
// processor has them (the choice is made once, when the program loads).
typedef uint16_t TLanes __attribute__((vector_size(32)));

#if defined(__x86_64__)
#define ZAN_WIDE_VECTORS __attribute__((target_clones("avx2", "default")))
#else
#define ZAN_WIDE_VECTORS
#endif

constexpr int Lanes = 16;
constexpr uint32_t AllLanes = 0xFFFF;

// Where a blended lane's mask bit is set, the lane takes the colour from `colors`.
[[gnu::always_inline]] inline void BlendLanes(TLanes& pixels, const uint16_t* colors, uint32_t bits) {
  constexpr TLanes LaneBits = {1, 2, 4, 8, 16, 32, 64, 128, 256, 512, 1024, 2048, 4096, 8192, 16384, 32768};
  TLanes color;
  std::memcpy(&color, colors, sizeof color);
  const TLanes spread = TLanes{} + static_cast<uint16_t>(bits);
  pixels ^= (pixels ^ color) & (TLanes)((spread & LaneBits) == LaneBits);
}

// Up to two pieces, the second over the first, onto `rows` whole cell rows of the board from a piece
// row on; a blended piece keeps the colour under its pixels whose mask bit is 0.
template <bool BlendFirst, bool HasSecond, bool BlendSecond>
inline void BlitRows(uint16_t* __restrict target, int stride, int rows, const uint16_t* __restrict a,
                     const uint16_t* __restrict aMasks, const uint16_t* __restrict b,
                     const uint16_t* __restrict bMasks) {
#pragma GCC unroll 16
  for (int row = 0; row < rows; ++row) {
    TLanes pixels;
    if constexpr (BlendFirst) {
      std::memcpy(&pixels, target, sizeof pixels);
      BlendLanes(pixels, a, aMasks[row]);
    } else {
      std::memcpy(&pixels, a, sizeof pixels);
    }
    if constexpr (HasSecond) {
      if constexpr (BlendSecond)
        BlendLanes(pixels, b, bMasks[row]);
      else
        std::memcpy(&pixels, b, sizeof pixels);
      b += Lanes;
    }
    std::memcpy(target, &pixels, sizeof pixels);
    target += stride;
    a += Lanes;
  }
}

ZAN_WIDE_VECTORS void BlitPieceRows(uint16_t* target, int stride, int rows, const uint16_t* a,
                                    const uint16_t* aMasks, bool blendA, const uint16_t* b,
                                    const uint16_t* bMasks, bool blendB) {
  if (b == nullptr) {
    if (blendA)
      BlitRows<true, false, false>(target, stride, rows, a, aMasks, nullptr, nullptr);
    else
      BlitRows<false, false, false>(target, stride, rows, a, aMasks, nullptr, nullptr);
  } else if (!blendB) {
    BlitRows<false, false, false>(target, stride, rows, b, bMasks, nullptr, nullptr); // covers all
  } else if (blendA) {
    BlitRows<true, true, true>(target, stride, rows, a, aMasks, b, bMasks);
  } else {
    BlitRows<false, true, true>(target, stride, rows, a, aMasks, b, bMasks);
  }
}

// A cell cut by the board's left or right edge, through a window of 16 board pixels inside the row
// whose lane j shows the cell's column j + shift: the pieces are read shifted by as much, and the
// lanes outside the cell keep the board's pixels. The pieces' masks and padding lie around their
// colours, so the shifted reads stay inside the piece; what they read there is masked off.
ZAN_WIDE_VECTORS void BlitShiftedRows(uint16_t* target, int stride, int rows, int shift, const uint16_t* a,
                                      const uint16_t* aMasks, bool blendA, const uint16_t* b,
                                      const uint16_t* bMasks, bool blendB) {
  const int down = std::max(shift, 0), up = std::max(-shift, 0);
  const uint32_t wholeRow = (AllLanes >> down << up) & AllLanes;
  // An unblended piece takes every lane of the cell: its mask word is taken as all ones.
  const uint32_t aAll = blendA ? 0 : AllLanes, bAll = blendB ? 0 : AllLanes;
  a += shift;
  if (b) b += shift;
#pragma GCC unroll 16
  for (int row = 0; row < rows; ++row) {
    TLanes pixels;
    std::memcpy(&pixels, target, sizeof pixels);
    BlendLanes(pixels, a, ((aMasks[row] | aAll) >> down << up) & wholeRow);
    if (b) {
      BlendLanes(pixels, b, ((bMasks[row] | bAll) >> down << up) & wholeRow);
      b += Lanes;
    }
    std::memcpy(target, &pixels, sizeof pixels);
    target += stride;
    a += Lanes;
  }
}
} // namespace

bool TKyrChipSetGraphic::PrepareFastDraw(TVitrelBoard& board) {
  // Drawn 1:1 at full opacity, the pieces come from their copies in board colours, with the board's
  // brightness taken over first as every sheet drawing does.
  if (Sheet.Opacity < 255 || Sheet.Width() != SheetWidth || Sheet.Height() != SheetHeight) return false;
  if (Sheet.Brightness != board.Brightness) {
    Sheet.Brightness = board.Brightness;
    Sheet.UpdateColors();
  }
  // Every change of the sheet's colours is a new version; the pieces are put together again lazily.
  DrawnVersion_ = Sheet.ColorVersion() + 1;
  return true;
}

const TKyrChipSetGraphic::TPiece& TKyrChipSetGraphic::Piece(int key, TChipUnit origin,
                                                            const TChipQuarters& q) {
  TPieceSlot& slot = PieceSlots_[static_cast<size_t>(key)];
  if (!slot.Piece) slot.Piece = &Pieces_.emplace_back();
  TPiece& piece = *slot.Piece;
  slot.Version = DrawnVersion_;
  // Put together from the four quarters once per colour version.
  bool opaque = true;
  std::fill_n(piece.Masks(), Lanes, uint16_t{0});
  const uint16_t* colors = Sheet.Colors().data();
  for (int i = 0; i < 4; ++i) {
    const TChipUnit u{origin.X + q[i].X, origin.Y + q[i].Y};
    opaque = opaque && UnitOpaque_[static_cast<size_t>(u.Y) * UnitsWide + u.X];
    for (int row = 0; row < Unit; ++row) {
      const uint8_t* from = Sheet.ScanLine(u.Y * Unit + row) + u.X * Unit;
      const int pieceRow = (i / 2) * Unit + row, column = (i % 2) * Unit;
      uint16_t* to = piece.Colors() + pieceRow * Lanes + column;
      uint16_t bits = 0;
      for (int k = 0; k < Unit; ++k) {
        to[k] = colors[from[k]];
        bits = static_cast<uint16_t>(bits | (from[k] != 0 ? 1u << (column + k) : 0u));
      }
      piece.Masks()[pieceRow] = static_cast<uint16_t>(piece.Masks()[pieceRow] | bits);
    }
  }
  piece.SetOpaque(opaque);
  return piece;
}

const TKyrChipSetGraphic::TPiece& TKyrChipSetGraphic::PlainPiece(int key, TChipUnit origin) {
  static constexpr TChipQuarters Whole{{{0, 0}, {1, 0}, {0, 1}, {1, 1}}};
  return Piece(key, origin, Whole);
}

const TKyrChipSetGraphic::TPiece* TKyrChipSetGraphic::CurrentPiece(int key) const {
  const TPieceSlot& slot = PieceSlots_[static_cast<size_t>(key)];
  return slot.Version == DrawnVersion_ ? slot.Piece : nullptr;
}

int TKyrChipSetGraphic::WaterFrame(uint32_t counter) const {
  // Without a chipset record the water runs as a record's defaults do: slow, frames 0, 1, 2, 1.
  const uint32_t ticks = ChipSet_ != nullptr ? static_cast<uint32_t>(ChipSet_->WaterTicksPerFrame()) : 24;
  const int32_t step = static_cast<int32_t>((counter / ticks) % 12);
  return ChipSet_ != nullptr ? ChipSet_->WaterFrame(step) : (step % 4 == 3 ? 1 : step % 4);
}

TChipQuarters TKyrChipSetGraphic::WaterQuarters(int tile, int frame) {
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
  for (TChipUnit& u : q) u.X += 2 * frame;
  return q;
}

const TKyrChipSetGraphic::TPiece* TKyrChipSetGraphic::ResolvePiece(int tile, uint32_t counter) {
  if (tile < 0) return nullptr;
  if (tile < 3000) {
    const int frame = WaterFrame(counter);
    const int key = WaterKeys + tile * 3 + frame;
    const TPiece* piece = CurrentPiece(key);
    return piece ? piece : &Piece(key, {0, 0}, WaterQuarters(tile, frame));
  }
  if (tile < 4000) {
    const int t = (tile - 3000) / 50;
    if (t >= AnimatedBlocks) return nullptr;
    const int frame = static_cast<int>((counter / 6) % 4);
    const int key = AnimatedKeys + t * 4 + frame;
    const TPiece* piece = CurrentPiece(key);
    if (piece) return piece;
    const TChipUnit origin = Lower_[AnimatedBase + t].Origin;
    return &PlainPiece(key, {origin.X, origin.Y + TileUnits * frame});
  }
  if (tile < 5000) {
    const int terrain = (tile - 4000) / 50;
    if (terrain >= TerrainBlocks) return nullptr;
    const int key = TerrainKeys + tile - 4000;
    const TPiece* piece = CurrentPiece(key);
    return piece ? piece : &Piece(key, Lower_[TerrainBase + terrain].Origin, ChipShapes[tile % 50].Terrain);
  }
  if (tile >= 20000) return nullptr;
  const bool upper = tile >= ChipSetUpperTileBase;
  // Upper numbers past the last tile show the last one.
  const int k = upper ? std::min(tile - ChipSetUpperTileBase, ChipSetUpperCount - 1) : tile - 5000;
  if (k >= PlainTiles) return nullptr;
  const TChipBlock& block = upper ? Upper_[k] : Lower_[PlainLowerBase + k];
  if (block.Blank && Sheet.Transparent) return nullptr;
  const int key = (upper ? PlainUpperKeys : PlainLowerKeys) + k;
  const TPiece* piece = CurrentPiece(key);
  return piece ? piece : &PlainPiece(key, block.Origin);
}

void TKyrChipSetGraphic::BlitPieces(TVitrelBoard& board, int x, int y, const TPiece& first,
                                    const TPiece* second) {
  const int left = std::max(0, -x), right = std::min(16, board.Width() - x);
  const int top = std::max(0, -y), bottom = std::min(16, board.Height() - y);
  if (left >= right || top >= bottom) return;
  const bool transparent = Sheet.Transparent;
  const uint16_t* a = first.Colors() + top * Lanes;
  const uint16_t* aMasks = first.Masks() + top;
  const uint16_t* b = second ? second->Colors() + top * Lanes : nullptr;
  const uint16_t* bMasks = second ? second->Masks() + top : nullptr;
  const bool blendA = transparent && !first.Opaque(), blendB = second && transparent && !second->Opaque();
  uint16_t* rowStart = board.ScanLine(y + top);
  if (left == 0 && right == 16) {
    // Whole rows (a cell at the top or bottom edge keeps only those inside).
    BlitPieceRows(rowStart + x, board.Stride(), bottom - top, a, aMasks, blendA, b, bMasks, blendB);
    return;
  }
  if (board.Width() >= 16) {
    // Cut by one side: the 16 board pixels at that edge of the row.
    const int window = left > 0 ? 0 : board.Width() - 16;
    BlitShiftedRows(rowStart + window, board.Stride(), bottom - top, window - x, a, aMasks, blendA, b, bMasks,
                    blendB);
    return;
  }
  // A board narrower than a cell, pixel by pixel.
  for (int row = 0; row < bottom - top; ++row) {
    uint16_t* to = rowStart + static_cast<size_t>(row) * static_cast<size_t>(board.Stride());
    for (int i = left; i < right; ++i) {
      uint16_t pixel = to[x + i];
      if (!blendA || (aMasks[row] >> i & 1u)) pixel = a[row * Lanes + i];
      if (b && (!blendB || (bMasks[row] >> i & 1u))) pixel = b[row * Lanes + i];
      to[x + i] = pixel;
    }
  }
}

void TKyrChipSetGraphic::DrawPlain(TVitrelBoard& board, int x, int y, int size, const TChipBlock& block) {
  if (block.Blank && Sheet.Transparent) return;
  DrawPiece(board, Bounds(x, y, size, size), block.Origin, TileUnits);
}

void TKyrChipSetGraphic::DrawAutoTile(TVitrelBoard& board, TChipUnit origin, const TChipQuarters& q, int x,
                                      int y, int size) {
  const int half = size / 2;
  const TChipUnit a = q[0];
  if (q[1] == TChipUnit{a.X + 1, a.Y} && q[2] == TChipUnit{a.X, a.Y + 1} &&
      q[3] == TChipUnit{a.X + 1, a.Y + 1}) {
    DrawPiece(board, Bounds(x, y, 2 * half, 2 * half), {origin.X + a.X, origin.Y + a.Y}, TileUnits);
    return;
  }
  for (int i = 0; i < 4; ++i)
    DrawPiece(board, Bounds(x + (i % 2) * half, y + (i / 2) * half, half, half),
              {origin.X + q[i].X, origin.Y + q[i].Y}, 1);
}

void TKyrChipSetGraphic::DrawTile(TVitrelBoard& board, int x, int y, int size, int tile,
                                  int32_t frameCounter) {
  // The loop counter wraps as 32 bits; read unsigned, it never gives a negative frame.
  const uint32_t counter = static_cast<uint32_t>(frameCounter);
  if (tile < 0) return;
  // Drawn 1:1, every piece (an autotile put together once from its quarters) is drawn in one go,
  // which gives the same pixels as drawing its quarters.
  if (PrepareFastDraw(board) && size == 16) {
    if (const TPiece* piece = ResolvePiece(tile, counter)) BlitPieces(board, x, y, *piece, nullptr);
    return;
  }
  if (tile < 3000) {
    DrawAutoTile(board, {0, 0}, WaterQuarters(tile, WaterFrame(counter)), x, y, size);
  } else if (tile < 4000) {
    const int t = (tile - 3000) / 50;
    if (t >= AnimatedBlocks) return;
    const TChipUnit origin = Lower_[AnimatedBase + t].Origin;
    const int frame = static_cast<int>((counter / 6) % 4);
    DrawPiece(board, Bounds(x, y, size, size), {origin.X, origin.Y + TileUnits * frame}, TileUnits);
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

void TKyrChipSetGraphic::DrawCell(TVitrelBoard& board, int x, int y, int lower, int upper,
                                  int32_t frameCounter) {
  if (!PrepareFastDraw(board)) {
    DrawTile(board, x, y, 16, lower, frameCounter);
    DrawTile(board, x, y, 16, upper, frameCounter);
    return;
  }
  // A cell wholly off the board (the view's margin) needs no pieces.
  if (x <= -16 || y <= -16 || x >= board.Width() || y >= board.Height()) return;
  const uint32_t counter = static_cast<uint32_t>(frameCounter);
  // The pieces live in a deque: putting the second together never moves the first.
  const TPiece* a = ResolvePiece(lower, counter);
  const TPiece* b = ResolvePiece(upper, counter);
  if (!a) std::swap(a, b);
  if (a) BlitPieces(board, x, y, *a, b);
}
