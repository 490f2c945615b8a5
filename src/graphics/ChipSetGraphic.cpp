// The tile map renderer: block origins, the autotile shape table, the flags and the drawing of a cell.
#include "graphics/ChipSetGraphic.h"

#include "base/Errors.h"
#include "base/ZanMath.h"
#include "data/ChipSetRecords.h"
#include "env/ResourceFile.h"

#include <algorithm>
#include <cstring>

namespace {

// The picture is laid out in 8-pixel units; a plain tile is 2 by 2 of them.
constexpr int Unit = 8;
constexpr int TileUnits = 2;

constexpr int WaterBlocks = 3;
constexpr int AnimatedBase = 3, AnimatedBlocks = 3;
constexpr int TerrainBase = 6, TerrainBlocks = 12;
constexpr int PlainLowerBase = 18, PlainTiles = 144;

// Autotiles put together from their quarters are kept per terrain tile, and per water tile and frame.
constexpr int ComposedTerrainKeys = TerrainBlocks * 50;
constexpr int ComposedKeys = ComposedTerrainKeys + 3000 * 3;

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
  // The colour copy is made again at the next drawing; transparency is told apart per unit.
  const int unitsWide = Sheet.Width() / Unit, unitsHigh = Sheet.Height() / Unit;
  DrawnColors_.assign(static_cast<size_t>(Sheet.Width()) * Sheet.Height(), 0);
  DrawnVersion_ = 0;
  ComposedSlots_.assign(ComposedKeys, -1);
  Composed_.clear();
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
  const int pixels = units * Unit;
  if (FastDraw_ && dest.Width() == pixels && dest.Height() == pixels && unit.X >= 0 && unit.Y >= 0 &&
      unit.X + units <= Sheet.Width() / Unit && unit.Y + units <= Sheet.Height() / Unit)
    Blit(board, dest.Left, dest.Top, unit, units);
  else
    board.StretchDraw(dest, Sheet, UnitRect(unit, units, units));
}

namespace {
// Eight board pixels at a time.
typedef uint16_t TLanes __attribute__((vector_size(16)));
typedef uint8_t TIndexes __attribute__((vector_size(8)));

inline void CopyLanes(uint16_t* target, const uint16_t* colors) {
  TLanes lanes;
  std::memcpy(&lanes, colors, sizeof lanes);
  std::memcpy(target, &lanes, sizeof lanes);
}

// Copies a row of colours; the rows of whole pieces, 8 or 16 pixels, in vector steps.
inline void CopyRow(uint16_t* __restrict target, const uint16_t* __restrict colors, int count) {
  if (count == 16) {
    CopyLanes(target, colors);
    CopyLanes(target + 8, colors + 8);
  } else if (count == 8) {
    CopyLanes(target, colors);
  } else {
    std::memcpy(target, colors, sizeof(uint16_t) * static_cast<size_t>(count));
  }
}

// Eight pixels whose index is not 0 take their colours; the others keep the board's.
inline void CopyVisibleLanes(uint16_t* target, const uint16_t* colors, const uint8_t* indexes) {
  TIndexes index;
  TLanes color, board;
  std::memcpy(&index, indexes, sizeof index);
  std::memcpy(&color, colors, sizeof color);
  std::memcpy(&board, target, sizeof board);
  const TLanes shown = reinterpret_cast<TLanes>(__builtin_convertvector(index, TLanes) != 0);
  board = (color & shown) | (board & ~shown);
  std::memcpy(target, &board, sizeof board);
}

// The same for any row length.
inline void CopyVisible(uint16_t* __restrict target, const uint16_t* __restrict colors,
                        const uint8_t* __restrict indexes, int count) {
  int i = 0;
  for (; i + 8 <= count; i += 8) CopyVisibleLanes(target + i, colors + i, indexes + i);
  for (; i < count; ++i)
    if (indexes[i] != 0) target[i] = colors[i];
}

// A whole piece of `Units` by `Units` units, a band of eight rows at a time.
template <int Units>
void BlitWhole(uint16_t* __restrict target, int stride, const uint16_t* __restrict colors,
               const uint8_t* __restrict indexes, int sheetWidth, bool transparent, const bool* bandOpaque) {
  for (int band = 0; band < Units; ++band) {
    if (!transparent || bandOpaque[band]) {
      for (int row = 0; row < Unit; ++row) {
        CopyLanes(target, colors);
        if constexpr (Units == 2) CopyLanes(target + 8, colors + 8);
        target += stride;
        colors += sheetWidth;
      }
      indexes += static_cast<ptrdiff_t>(Unit) * sheetWidth;
    } else {
      for (int row = 0; row < Unit; ++row) {
        CopyVisibleLanes(target, colors, indexes);
        if constexpr (Units == 2) CopyVisibleLanes(target + 8, colors + 8, indexes + 8);
        target += stride;
        colors += sheetWidth;
        indexes += sheetWidth;
      }
    }
  }
}
// A whole 16 by 16 piece in rows of one wide vector, built for the wider vector units too where the
// processor has them (the choice is made once, when the program loads).
typedef uint16_t TWideLanes __attribute__((vector_size(32)));
typedef uint8_t TWideIndexes __attribute__((vector_size(16)));

#if defined(__x86_64__)
#define ZAN_WIDE_VECTORS __attribute__((target_clones("avx2", "default")))
#else
#define ZAN_WIDE_VECTORS
#endif

ZAN_WIDE_VECTORS void BlitTile(uint16_t* __restrict target, int stride, const uint16_t* __restrict colors,
                               const uint8_t* __restrict indexes, int sheetWidth, bool transparent,
                               const bool* bandOpaque) {
  for (int band = 0; band < 2; ++band) {
    const bool copy = !transparent || bandOpaque[band];
    for (int row = 0; row < Unit; ++row) {
      TWideLanes color;
      std::memcpy(&color, colors, sizeof color);
      if (!copy) {
        TWideIndexes index;
        TWideLanes board;
        std::memcpy(&index, indexes, sizeof index);
        std::memcpy(&board, target, sizeof board);
        const TWideLanes shown =
            reinterpret_cast<TWideLanes>(__builtin_convertvector(index, TWideLanes) != 0);
        color = (color & shown) | (board & ~shown);
      }
      std::memcpy(target, &color, sizeof color);
      target += stride;
      colors += sheetWidth;
      indexes += sheetWidth;
    }
  }
}
} // namespace

namespace {
// Draws a square area of board colours (with the picture indexes beside them, index 0 left out while
// the sheet is transparent) at (x, y), clipped to the board.
void BlitArea(TVitrelBoard& board, int x, int y, const uint16_t* colors, const uint8_t* indexes,
              int sourceStride, int pixels, bool transparent, const bool* bandOpaque) {
  const int stride = board.Stride();
  if (x >= 0 && y >= 0 && x + pixels <= board.Width() && y + pixels <= board.Height()) {
    // The common case, a whole piece inside the board, with fixed row lengths.
    uint16_t* target = board.ScanLine(y) + x;
    if (pixels == 16)
      BlitTile(target, stride, colors, indexes, sourceStride, transparent, bandOpaque);
    else
      BlitWhole<1>(target, stride, colors, indexes, sourceStride, transparent, bandOpaque);
    return;
  }
  const int left = std::max(0, -x), right = std::min(pixels, board.Width() - x);
  const int top = std::max(0, -y), bottom = std::min(pixels, board.Height() - y);
  if (left >= right || top >= bottom) return;
  const int count = right - left;
  for (int row = top; row < bottom; ++row) {
    const size_t p = static_cast<size_t>(row) * sourceStride + left;
    uint16_t* line = board.ScanLine(y + row) + x + left;
    if (!transparent || bandOpaque[row / Unit])
      CopyRow(line, colors + p, count);
    else
      CopyVisible(line, colors + p, indexes + p, count);
  }
}
} // namespace

void TKyrChipSetGraphic::Blit(TVitrelBoard& board, int x, int y, TChipUnit unit, int units) {
  const int sheetWidth = Sheet.Width(), unitsWide = sheetWidth / Unit;
  const size_t unitIndex = static_cast<size_t>(unit.Y) * unitsWide + unit.X;
  // Whether each band of eight rows holds no index 0.
  const bool bandOpaque[2] = {UnitOpaque_[unitIndex] && (units == 1 || UnitOpaque_[unitIndex + 1]),
                              units == 2 && UnitOpaque_[unitIndex + unitsWide] &&
                                  UnitOpaque_[unitIndex + unitsWide + 1]};
  const size_t origin = static_cast<size_t>(unit.Y * Unit) * sheetWidth + unit.X * Unit;
  BlitArea(board, x, y, DrawnColors_.data() + origin, Sheet.ScanLine(0) + origin, sheetWidth, units * Unit,
           Sheet.Transparent, bandOpaque);
}

bool TKyrChipSetGraphic::DrawComposed(TVitrelBoard& board, int x, int y, int key) {
  if (!FastDraw_) return false;
  const int32_t slot = ComposedSlots_[static_cast<size_t>(key)];
  if (slot < 0) return false;
  const TComposedCell& cell = Composed_[static_cast<size_t>(slot)];
  if (cell.Version != DrawnVersion_) return false;
  BlitArea(board, x, y, cell.Colors.data(), cell.Indexes.data(), 16, 16, Sheet.Transparent, cell.BandOpaque);
  return true;
}

void TKyrChipSetGraphic::BlitComposed(TVitrelBoard& board, int x, int y, int key, TChipUnit origin,
                                      const TChipQuarters& q) {
  int32_t& slot = ComposedSlots_[static_cast<size_t>(key)];
  if (slot < 0) {
    slot = static_cast<int32_t>(Composed_.size());
    Composed_.emplace_back();
  }
  TComposedCell& cell = Composed_[static_cast<size_t>(slot)];
  if (cell.Version != DrawnVersion_) {
    // Put together from the four quarters once per colour version.
    const int sheetWidth = Sheet.Width(), unitsWide = sheetWidth / Unit;
    cell.Version = DrawnVersion_;
    cell.BandOpaque[0] = cell.BandOpaque[1] = true;
    for (int i = 0; i < 4; ++i) {
      const TChipUnit u{origin.X + q[i].X, origin.Y + q[i].Y};
      cell.BandOpaque[i / 2] =
          cell.BandOpaque[i / 2] && UnitOpaque_[static_cast<size_t>(u.Y) * unitsWide + u.X];
      for (int row = 0; row < Unit; ++row) {
        const size_t from = static_cast<size_t>(u.Y * Unit + row) * sheetWidth + u.X * Unit;
        const size_t to = static_cast<size_t>((i / 2) * Unit + row) * 16 + (i % 2) * Unit;
        std::memcpy(cell.Colors.data() + to, DrawnColors_.data() + from, Unit * sizeof(uint16_t));
        std::memcpy(cell.Indexes.data() + to, Sheet.ScanLine(0) + from, Unit);
      }
    }
  }
  BlitArea(board, x, y, cell.Colors.data(), cell.Indexes.data(), 16, 16, Sheet.Transparent, cell.BandOpaque);
}

void TKyrChipSetGraphic::DrawPlain(TVitrelBoard& board, int x, int y, int size, const TChipBlock& block) {
  if (block.Blank && Sheet.Transparent) return;
  if (FastDraw_ && size == 16)
    Blit(board, x, y, block.Origin, TileUnits); // plain tiles lie inside the picture
  else
    board.StretchDraw(Bounds(x, y, size, size), Sheet, UnitRect(block.Origin, TileUnits, TileUnits));
}

void TKyrChipSetGraphic::DrawAutoTile(TVitrelBoard& board, TChipUnit origin, const TChipQuarters& q, int x,
                                      int y, int size, int key) {
  // Drawn 1:1, every shape is put together once and then drawn in one piece, which gives the same
  // pixels as drawing its quarters.
  if (FastDraw_ && size == 16) {
    BlitComposed(board, x, y, key, origin, q);
    return;
  }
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

void TKyrChipSetGraphic::DrawWater(TVitrelBoard& board, int x, int y, int size, int tile, uint32_t counter) {
  // Without a chipset record the water runs as a record's defaults do: slow, frames 0, 1, 2, 1.
  const uint32_t ticks = ChipSet_ != nullptr ? static_cast<uint32_t>(ChipSet_->WaterTicksPerFrame()) : 24;
  const int32_t step = static_cast<int32_t>((counter / ticks) % 12);
  const int frame = ChipSet_ != nullptr ? ChipSet_->WaterFrame(step) : (step % 4 == 3 ? 1 : step % 4);
  const int key = ComposedTerrainKeys + tile * 3 + frame;
  if (size == 16 && DrawComposed(board, x, y, key)) return;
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
  DrawAutoTile(board, {0, 0}, q, x, y, size, key);
}

void TKyrChipSetGraphic::DrawTile(TVitrelBoard& board, int x, int y, int size, int tile,
                                  int32_t frameCounter) {
  // The loop counter wraps as 32 bits; read unsigned, it never gives a negative frame.
  const uint32_t counter = static_cast<uint32_t>(frameCounter);
  if (tile < 0) return;
  // Drawn 1:1 at full opacity, the pieces come from the colour cache, with the board's brightness
  // taken over first as every sheet drawing does.
  FastDraw_ = Sheet.Opacity >= 255 && !DrawnColors_.empty();
  if (FastDraw_) {
    if (Sheet.Brightness != board.Brightness) {
      Sheet.Brightness = board.Brightness;
      Sheet.UpdateColors();
    }
    if (DrawnVersion_ != Sheet.ColorVersion() + 1) {
      const uint16_t* colors = Sheet.Colors().data();
      const uint8_t* indexes = Sheet.ScanLine(0);
      for (size_t i = 0; i < DrawnColors_.size(); ++i) DrawnColors_[i] = colors[indexes[i]];
      DrawnVersion_ = Sheet.ColorVersion() + 1;
    }
  }
  if (tile < 3000) {
    DrawWater(board, x, y, size, tile, counter);
  } else if (tile < 4000) {
    const int t = (tile - 3000) / 50;
    if (t >= AnimatedBlocks) return;
    const TChipUnit origin = Lower_[AnimatedBase + t].Origin;
    const int frame = static_cast<int>((counter / 6) % 4);
    DrawPiece(board, Bounds(x, y, size, size), {origin.X, origin.Y + TileUnits * frame}, TileUnits);
  } else if (tile < 5000) {
    const int terrain = (tile - 4000) / 50;
    if (terrain >= TerrainBlocks) return;
    if (size == 16 && DrawComposed(board, x, y, tile - 4000)) return;
    DrawAutoTile(board, Lower_[TerrainBase + terrain].Origin, ChipShapes[tile % 50].Terrain, x, y, size,
                 tile - 4000);
  } else if (tile < ChipSetUpperTileBase) {
    const int k = tile - 5000;
    if (k >= PlainTiles) return;
    DrawPlain(board, x, y, size, Lower_[PlainLowerBase + k]);
  } else if (tile < 20000) {
    DrawPlain(board, x, y, size, Upper_[ChipIndexOfTile(tile)]);
  }
}
