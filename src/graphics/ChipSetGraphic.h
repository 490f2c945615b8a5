// The tile map renderer: the chipset picture of the map in use and the drawing of one map cell from
// it (plain, animated, terrain autotile and water tiles), with the per-block blank and solid flags.
#pragma once

#include "media/VitrelSheet.h"

#include <array>
#include <cstdint>
#include <deque>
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
// computed once per loaded picture. Cells drawn 1:1 at full opacity come from copies of their 16 by 16
// pieces in board colours, each put together again when it is drawn after the sheet's colours changed.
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
  // A map cell's lower tile and the upper tile over it (either -1 for none), 16 by 16 at (x, y): the
  // pixels of two DrawTile calls, put together in one pass over the cell where it lies whole on the
  // board.
  void DrawCell(TVitrelBoard& board, int x, int y, int lower, int upper, int32_t frameCounter);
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
  static constexpr int UnitsWide = SheetWidth / 8;

  // A 16 by 16 piece drawn 1:1, in board colours: a mask word per row (bit i set where the picture
  // index at column i is not 0), then the rows of 16 colours, then a row's worth of padding. The
  // masks sit where a cell cut by the board's left or right edge reads its first row shifted, and the
  // padding where it reads past its last one: the lanes read outside the rows are always masked off.
  // Such a read ends one word before the last, which holds whether the piece is opaque, so that a
  // piece drawn is nine cache lines.
  struct alignas(64) TPiece {
    static constexpr int ColorsAt = 16, OpaqueAt = ColorsAt + 16 * 16 + 15;
    std::array<uint16_t, OpaqueAt + 1> Words{};
    uint16_t* Masks() { return Words.data(); }
    const uint16_t* Masks() const { return Words.data(); }
    uint16_t* Colors() { return Words.data() + ColorsAt; }
    const uint16_t* Colors() const { return Words.data() + ColorsAt; }
    // Holds no index 0.
    bool Opaque() const { return Words[OpaqueAt] != 0; }
    void SetOpaque(bool opaque) { Words[OpaqueAt] = opaque ? 1 : 0; }
  };
  static_assert(sizeof(TPiece) == 9 * 64);
  struct TPieceSlot {
    TPiece* Piece = nullptr; // in Pieces_
    uint64_t Version = 0;    // DrawnVersion_ when it was put together
  };

  void ComputeFlags();
  // Makes the colour cache current for the board; false when pieces may not come from it (the sheet
  // drawn translucent, or without a picture of the chipset's size).
  bool PrepareFastDraw(TVitrelBoard& board);
  // The piece a tile draws 1:1, put together at the current colours when it is not; none when the
  // tile draws nothing.
  const TPiece* ResolvePiece(int tile, uint32_t counter);
  // The piece of a key when it is current; none otherwise.
  const TPiece* CurrentPiece(int key) const;
  // The piece of a key from four quarters of the picture at a unit origin, or from the 2 by 2 units
  // there, put together at the current colours.
  const TPiece& Piece(int key, TChipUnit origin, const TChipQuarters& quarters);
  const TPiece& PlainPiece(int key, TChipUnit origin);
  // A piece, and another over it when given, onto the cell at (x, y), clipped to the board.
  void BlitPieces(TVitrelBoard& board, int x, int y, const TPiece& first, const TPiece* second);
  // The water animation frame (0 to 2) at a loop counter, and the quarters of a water tile in it.
  int WaterFrame(uint32_t counter) const;
  static TChipQuarters WaterQuarters(int tile, int frame);
  // Scaled or translucent drawing through the board's stretch drawing.
  void DrawPiece(TVitrelBoard& board, const TRect& dest, TChipUnit unit, int units);
  void DrawPlain(TVitrelBoard& board, int x, int y, int size, const TChipBlock& block);
  void DrawAutoTile(TVitrelBoard& board, TChipUnit origin, const TChipQuarters& quarters, int x, int y,
                    int size);

  const TKyrChipSetItem* ChipSet_ = nullptr;
  std::string FileName_;
  std::array<TChipBlock, 162> Lower_{};
  std::array<TChipBlock, 144> Upper_{};
  uint64_t DrawnVersion_ = 0;          // the sheet's colour version, plus 1
  std::vector<uint8_t> UnitOpaque_;    // per 8 by 8 unit: it holds no index 0
  std::vector<TPieceSlot> PieceSlots_; // per piece key
  std::deque<TPiece> Pieces_;
};
