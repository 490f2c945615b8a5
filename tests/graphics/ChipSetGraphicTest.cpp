// Tests of the tile renderer on a generated chipset picture: tile positions, animated tiles, every
// autotile shape of terrain and water, the water kinds, borders and animation, scaling, clipping,
// the blank and solid flags, translucency and loading the picture.
#include "graphics/ChipSetGraphic.h"

#include "base/Errors.h"
#include "data/ChipSetRecords.h"
#include "env/GameEnvironment.h"
#include "graphics/ChipSetFixture.h"
#include "graphics/SheetFiles.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <string>
#include <vector>

using namespace testchip;

namespace {

// The autotile shapes as the layout documents them: water corners, terrain corners.
struct TShapeRow {
  const char* Water;
  const char* Terrain;
};
const TShapeRow ShapeRows[50] = {
    {"0,8 1,8 0,9 1,9", "2,4 3,4 2,5 3,5"}, // 0
    {"0,6 1,8 0,9 1,9", "4,0 3,4 2,5 3,5"}, // 1
    {"0,8 1,6 0,9 1,9", "2,4 5,0 2,5 3,5"}, // 2
    {"0,6 1,6 0,9 1,9", "4,0 5,0 2,5 3,5"}, // 3
    {"0,8 1,8 0,9 1,7", "2,4 3,4 2,5 5,1"}, // 4
    {"0,6 1,8 0,9 1,7", "4,0 3,4 2,5 5,1"}, // 5
    {"0,8 1,6 0,9 1,7", "2,4 5,0 2,5 5,1"}, // 6
    {"0,6 1,6 0,9 1,7", "4,0 5,0 2,5 5,1"}, // 7
    {"0,8 1,8 0,7 1,9", "2,4 3,4 4,1 3,5"}, // 8
    {"0,6 1,8 0,7 1,9", "4,0 3,4 4,1 3,5"}, // 9
    {"0,8 1,6 0,7 1,9", "2,4 5,0 4,1 3,5"}, // 10
    {"0,6 1,6 0,7 1,9", "4,0 5,0 4,1 3,5"}, // 11
    {"0,8 1,8 0,7 1,7", "2,4 3,4 4,1 5,1"}, // 12
    {"0,6 1,8 0,7 1,7", "4,0 3,4 4,1 5,1"}, // 13
    {"0,8 1,6 0,7 1,7", "2,4 5,0 4,1 5,1"}, // 14
    {"0,6 1,6 0,7 1,7", "4,0 5,0 4,1 5,1"}, // 15
    {"0,2 1,8 0,3 1,9", "0,4 1,4 0,5 1,5"}, // 16
    {"0,2 1,6 0,3 1,9", "0,4 5,0 0,5 1,5"}, // 17
    {"0,2 1,8 0,3 1,7", "0,4 1,4 0,5 5,1"}, // 18
    {"0,2 1,6 0,3 1,7", "0,4 5,0 0,5 5,1"}, // 19
    {"0,4 1,4 0,9 1,9", "2,2 3,2 2,3 3,3"}, // 20
    {"0,4 1,4 0,9 1,7", "2,2 3,2 2,3 5,1"}, // 21
    {"0,4 1,4 0,7 1,9", "2,2 3,2 4,1 3,3"}, // 22
    {"0,4 1,4 0,7 1,7", "2,2 3,2 4,1 5,1"}, // 23
    {"0,8 1,2 0,9 1,3", "4,4 5,4 4,5 5,5"}, // 24
    {"0,8 1,2 0,7 1,3", "4,4 5,4 4,1 5,5"}, // 25
    {"0,6 1,2 0,9 1,3", "4,0 5,4 4,5 5,5"}, // 26
    {"0,6 1,2 0,7 1,3", "4,0 5,4 4,1 5,5"}, // 27
    {"0,8 1,8 0,5 1,5", "2,6 3,6 2,7 3,7"}, // 28
    {"0,6 1,8 0,5 1,5", "4,0 3,6 2,7 3,7"}, // 29
    {"0,8 1,6 0,5 1,5", "2,6 5,0 2,7 3,7"}, // 30
    {"0,6 1,6 0,5 1,5", "4,0 5,0 2,7 3,7"}, // 31
    {"0,2 1,2 0,3 1,3", "0,4 5,4 0,5 5,5"}, // 32
    {"0,4 1,4 0,5 1,5", "2,2 3,2 2,7 3,7"}, // 33
    {"0,0 1,4 0,3 1,9", "0,2 1,2 0,3 1,3"}, // 34
    {"0,0 1,4 0,3 1,7", "0,2 1,2 0,3 5,1"}, // 35
    {"0,4 1,0 0,9 1,3", "4,2 5,2 4,3 5,3"}, // 36
    {"0,4 1,0 0,7 1,3", "4,2 5,2 4,1 5,3"}, // 37
    {"0,8 1,2 0,5 1,1", "4,6 5,6 4,7 5,7"}, // 38
    {"0,6 1,2 0,5 1,1", "4,0 5,6 4,7 5,7"}, // 39
    {"0,2 1,8 0,1 1,5", "0,6 1,6 0,7 1,7"}, // 40
    {"0,2 1,6 0,1 1,5", "0,6 5,0 0,7 1,7"}, // 41
    {"0,0 1,0 0,3 1,3", "0,2 5,2 0,3 5,3"}, // 42
    {"0,0 1,4 0,1 1,5", "0,2 1,2 0,7 1,7"}, // 43
    {"0,2 1,2 0,1 1,1", "0,6 5,6 0,7 5,7"}, // 44
    {"0,4 1,0 0,5 1,1", "4,2 5,2 4,7 5,7"}, // 45
    {"0,0 1,0 0,1 1,1", "0,2 5,2 0,7 5,7"}, // 46
    {"0,8 1,8 0,9 1,9", "2,4 3,4 2,5 3,5"}, // 47
    {"0,8 1,8 0,9 1,9", "2,4 3,4 2,5 3,5"}, // 48
    {"0,0 1,0 0,1 1,1", "0,0 1,0 0,1 1,1"}, // 49
};

// A colour no test palette entry has.
constexpr uint16_t Sentinel = 0xFFFF;
// Cells are drawn here, inside a board with room around them.
constexpr int CellX = 16, CellY = 16;

class ChipSetTest : public ::testing::Test {
protected:
  void SetUp() override {
    GameFolder = Root.Path().string() + "/";
    RuntimePackagePath.clear();
    Picture = MakeChipSheet();
    Root.Write("ChipSet/Tiles.bmp", BmpOf(Picture));
    Record.FileName = "Tiles";
    Graphic.SetChipSet(&Record);
    ClearBoard();
  }
  void TearDown() override { ResetGameEnvironment(); }

  void ClearBoard() {
    for (int y = 0; y < Board.Height(); ++y)
      for (int x = 0; x < Board.Width(); ++x) Board.ScanLine(y)[x] = Sentinel;
  }
  // Draws one 16 by 16 cell on a fresh board and reads its quarters back.
  TChipQuarters Draw(int tile, int32_t counter = 0) {
    ClearBoard();
    Graphic.DrawTile(Board, CellX, CellY, 16, tile, counter);
    return QuartersAt(Board, Graphic.Sheet, CellX, CellY);
  }
  // True when no pixel outside the cell changed.
  bool OnlyCellDrawn(int size = 16) const {
    for (int y = 0; y < Board.Height(); ++y)
      for (int x = 0; x < Board.Width(); ++x) {
        const bool inside = x >= CellX && x < CellX + size && y >= CellY && y < CellY + size;
        if (!inside && Board.ScanLine(y)[x] != Sentinel) return false;
      }
    return true;
  }
  bool NothingDrawn() const {
    for (int y = 0; y < Board.Height(); ++y)
      for (int x = 0; x < Board.Width(); ++x)
        if (Board.ScanLine(y)[x] != Sentinel) return false;
    return true;
  }
  // Writes a changed copy of the picture under a name and loads it.
  void LoadVariant(const std::string& name, const TVitrelSheet& sheet) {
    Root.Write("ChipSet/" + name + ".bmp", BmpOf(sheet));
    Graphic.LoadGraphic(name);
  }

  TTempDir Root;
  TVitrelSheet Picture;
  TKyrChipSetItem Record{1};
  TKyrChipSetGraphic Graphic;
  TVitrelBoard Board{64, 64};
};

TEST_F(ChipSetTest, PlainTilesComeFromTheirColumns) {
  struct TCase {
    int Tile, PixelX, PixelY;
  };
  const TCase cases[] = {
      {5000, 192, 0},    {5005, 272, 0},    {5006, 192, 16},   {5095, 272, 240}, {5096, 288, 0},
      {5143, 368, 112},  {10000, 288, 128}, {10047, 368, 240}, {10048, 384, 0},  {10143, 464, 240},
      {10200, 464, 240}, {19999, 464, 240}, // upper numbers past the table are clamped to its end
  };
  for (const TCase& c : cases) {
    EXPECT_EQ(Draw(c.Tile), Whole(c.PixelX / 8, c.PixelY / 8)) << c.Tile;
    EXPECT_TRUE(OnlyCellDrawn()) << c.Tile;
  }
}

TEST_F(ChipSetTest, NumbersOutsideTheRangesDrawNothing) {
  for (int tile : {-1, -5000, 3150, 3999, 4600, 4999, 5144, 9999, 20000, 65535, INT_MAX}) {
    Draw(tile);
    EXPECT_TRUE(NothingDrawn()) << tile;
  }
}

// Every tile number stays inside its cell, also when the cell is cut by the board's edges and when
// it is drawn scaled or translucent.
TEST_F(ChipSetTest, EveryTileNumberStaysInsideItsCell) {
  Graphic.SetTransparent(true);
  for (int tile = 0; tile <= 20000; ++tile) {
    ClearBoard();
    Graphic.DrawTile(Board, CellX, CellY, 16, tile, tile * 7);
    ASSERT_TRUE(OnlyCellDrawn()) << tile;
    for (const auto& [x, y] : {std::pair{-9, -3}, std::pair{55, 60}, std::pair{-15, 63}})
      Graphic.DrawTile(Board, x, y, 16, tile, tile);
  }
  for (const auto& [level, size] : {std::pair{0, 32}, std::pair{3, 16}, std::pair{0, 7}})
    for (int tile : {0, 1050, 2049, 2999, 3100, 4046, 4599, 5143, 10143}) {
      Graphic.SetTranslucency(level);
      ClearBoard();
      Graphic.DrawTile(Board, CellX, CellY, size, tile, 30);
      ASSERT_TRUE(OnlyCellDrawn(size)) << tile << " level " << level << " size " << size;
      Graphic.DrawTile(Board, -5, 50, size, tile, 30);
    }
}

TEST_F(ChipSetTest, AnimatedTilesShowFourFramesOfSixTicks) {
  struct TCase {
    int Tile;
    int32_t Counter;
    int PixelX, PixelY;
  };
  const TCase cases[] = {
      {3050, 0, 64, 64},
      {3050, 5, 64, 64},
      {3050, 6, 64, 80},
      {3050, 12, 64, 96},
      {3050, 18, 64, 112},
      {3050, 23, 64, 112},
      {3050, 24, 64, 64},
      {3000, 6, 48, 80},
      {3049, 0, 48, 64},
      {3100, 18, 80, 112},
      {3149, 12, 80, 96},
      // The loop counter wraps as 32 bits: -1 is its last value, 4294967295.
      {3050, -1, 64, 96},
  };
  for (const TCase& c : cases)
    EXPECT_EQ(Draw(c.Tile, c.Counter), Whole(c.PixelX / 8, c.PixelY / 8)) << c.Tile << " at " << c.Counter;
}

TEST_F(ChipSetTest, EveryTerrainShapeFollowsTheShapeTable) {
  struct TTerrain {
    int Terrain, OriginX, OriginY;
  };
  for (const TTerrain t :
       {TTerrain{0, 0, 16}, TTerrain{1, 6, 16}, TTerrain{2, 0, 24}, TTerrain{3, 6, 24}, TTerrain{4, 12, 0},
        TTerrain{5, 18, 0}, TTerrain{6, 12, 8}, TTerrain{7, 18, 8}, TTerrain{8, 12, 16}, TTerrain{9, 18, 16},
        TTerrain{10, 12, 24}, TTerrain{11, 18, 24}})
    for (int shape = 0; shape < 50; ++shape) {
      const int tile = 4000 + 50 * t.Terrain + shape;
      ASSERT_EQ(Draw(tile, 77), Offset(ParseQuarters(ShapeRows[shape].Terrain), t.OriginX, t.OriginY))
          << tile;
      ASSERT_TRUE(OnlyCellDrawn()) << tile;
    }
  // Terrain 0, shape 46: the quarters (0,2) (5,2) (0,7) (5,7) of the block at pixel (0, 128).
  EXPECT_EQ(Draw(4046), (TChipQuarters{{{0, 18}, {5, 18}, {0, 23}, {5, 23}}}));
}

TEST_F(ChipSetTest, EveryWaterShapeOfTheFirstKindFollowsTheShapeTable) {
  for (int shape = 0; shape < 50; ++shape) {
    ASSERT_EQ(Draw(shape), ParseQuarters(ShapeRows[shape].Water)) << shape;
    ASSERT_TRUE(OnlyCellDrawn()) << shape;
  }
}

TEST_F(ChipSetTest, WaterKindsShiftThenTakeBorderCornersThenAnimate) {
  struct TCase {
    int Tile;
    int32_t Counter;
    const char* Quarters;
  };
  const TCase cases[] = {
      // Kind 1 moves the corners above unit row 8 six units right.
      {1000, 0, "0,8 1,8 0,9 1,9"},
      {1046, 0, "6,0 7,0 6,1 7,1"},
      {1001, 0, "6,6 1,8 0,9 1,9"},
      // A border corner replaces the shifted corner and is not shifted itself.
      {1050, 0, "0,10 1,8 0,9 1,9"},
      {1000 + 15 * 50 + 46, 0, "0,10 1,10 0,11 1,11"},
      // Kind 2 moves the corners from unit row 8 on six units down; its shape 49 and its borders use
      // the corners at row 12.
      {2000, 0, "0,14 1,14 0,15 1,15"},
      {2001, 0, "0,6 1,14 0,15 1,15"},
      {2046, 0, "0,0 1,0 0,1 1,1"},
      {2049, 0, "0,12 1,12 0,13 1,13"},
      {2000 + 8 * 50, 0, "0,14 1,14 0,15 1,13"},
      {2000 + 6 * 50 + 16, 0, "0,2 1,12 0,13 1,15"},
      // Kind 0 borders; the flags above the four corners change nothing.
      {0 + 15 * 50, 0, "0,10 1,10 0,11 1,11"},
      {0 + 9 * 50 + 20, 0, "0,10 1,4 0,9 1,11"},
      {0 + 16 * 50, 0, "0,8 1,8 0,9 1,9"},
      // Animation moves every corner, border corners too, by 16 pixels per frame.
      {1050, 24, "2,10 3,8 2,9 3,9"},
      {2049, 48, "4,12 5,12 4,13 5,13"},
      {1046, 72, "8,0 9,0 8,1 9,1"},
  };
  for (const TCase& c : cases)
    EXPECT_EQ(Draw(c.Tile, c.Counter), ParseQuarters(c.Quarters)) << c.Tile << " at " << c.Counter;
}

TEST_F(ChipSetTest, WaterAnimationOrdersAndSpeeds) {
  struct TCase {
    int32_t Order, Speed, Counter, Frame;
  };
  const TCase cases[] = {
      // Slow, back and forth: 0, 1, 2, 1 every 24 ticks.
      {0, 0, 0, 0},
      {0, 0, 23, 0},
      {0, 0, 24, 1},
      {0, 0, 48, 2},
      {0, 0, 72, 1},
      {0, 0, 96, 0},
      // Fast: every 12 ticks.
      {0, 1, 11, 0},
      {0, 1, 12, 1},
      {0, 1, 24, 2},
      {0, 1, 36, 1},
      {0, 1, 48, 0},
      // Round: 0, 1, 2 repeated.
      {1, 0, 48, 2},
      {1, 0, 72, 0},
      {1, 0, 96, 1},
      {1, 1, 24, 2},
      {1, 1, 36, 0},
      // After the counter wraps the frames run on without a negative one: 4294967295 div 24 = 178956970.
      {0, 0, -1, 2},
      {1, 0, -1, 1},
  };
  for (const TCase& c : cases) {
    Record.WaterOrder = c.Order;
    Record.WaterSpeed = c.Speed;
    EXPECT_EQ(Draw(0, c.Counter), Offset(ParseQuarters(ShapeRows[0].Water), 2 * c.Frame, 0))
        << "order " << c.Order << " speed " << c.Speed << " counter " << c.Counter;
  }
  // Without a record the water runs slow and back and forth.
  Graphic.SetChipSet(nullptr);
  Graphic.LoadGraphic("Tiles");
  EXPECT_EQ(Draw(0, 72), Offset(ParseQuarters(ShapeRows[0].Water), 2, 0));
}

TEST_F(ChipSetTest, LargerCellsScaleEveryQuarter) {
  struct TCase {
    int Tile;
    TChipQuarters Quarters;
  };
  const TCase cases[] = {
      {5000, Whole(24, 0)},                           // plain
      {0, Whole(0, 8)},                               // contiguous water, one piece
      {4046, {{{0, 18}, {5, 18}, {0, 23}, {5, 23}}}}, // four pieces
      {3050, Whole(8, 8)},                            // animated
  };
  for (const TCase& c : cases) {
    ClearBoard();
    Graphic.DrawTile(Board, CellX, CellY, 32, c.Tile, 0);
    EXPECT_EQ(QuartersAt(Board, Graphic.Sheet, CellX, CellY, 2), c.Quarters) << c.Tile;
    EXPECT_TRUE(OnlyCellDrawn(32)) << c.Tile;
  }
}

TEST_F(ChipSetTest, CellsAtTheBoardEdgeAreClipped) {
  ClearBoard();
  Graphic.DrawTile(Board, -8, -8, 16, 4046, 0);
  EXPECT_EQ(UnitAt(Board, Graphic.Sheet, 0, 0), (TChipUnit{5, 23}));
  EXPECT_EQ(Sentinel, Board.ScanLine(8)[0]);
  EXPECT_EQ(Sentinel, Board.ScanLine(0)[8]);
  ClearBoard();
  Graphic.DrawTile(Board, 56, 56, 16, 5000, 0);
  EXPECT_EQ(UnitAt(Board, Graphic.Sheet, 56, 56), (TChipUnit{24, 0}));
}

TEST_F(ChipSetTest, ColourChangesAndTheBoardBrightnessReachTheDrawnTiles) {
  const auto drawnIndexColor = [&](int tile, int px, int py) {
    ClearBoard();
    Graphic.DrawTile(Board, CellX, CellY, 16, tile, 0);
    return Board.ScanLine(CellY + py)[CellX + px];
  };
  const uint8_t plainIndex = Picture.ScanLine(3)[192 + 5];
  const uint8_t waterIndex = Picture.ScanLine(8 * 8 + 3)[5];
  EXPECT_EQ(Graphic.Sheet.Colors()[plainIndex], drawnIndexColor(5000, 5, 3));
  Graphic.Sheet.ScreenColor.SetTone(40, 150, 100, 30);
  EXPECT_EQ(Graphic.Sheet.Colors()[plainIndex], drawnIndexColor(5000, 5, 3));
  EXPECT_EQ(Graphic.Sheet.Colors()[waterIndex], drawnIndexColor(0, 5, 3));
  Graphic.Sheet.ObjectColor.SetFlash(31, 0, 0, 16);
  EXPECT_EQ(Graphic.Sheet.Colors()[plainIndex], drawnIndexColor(5000, 5, 3));
  const uint16_t flashed = Graphic.Sheet.Colors()[plainIndex];
  // The board's brightness is taken over as by every sheet drawing.
  Board.Brightness = 50;
  const uint16_t darker = drawnIndexColor(5000, 5, 3);
  EXPECT_EQ(50, Graphic.Sheet.Brightness);
  EXPECT_EQ(Graphic.Sheet.Colors()[plainIndex], darker);
  EXPECT_NE(flashed, darker);
  Board.Brightness = 100;
  EXPECT_EQ(flashed, drawnIndexColor(5000, 5, 3));
}

TEST_F(ChipSetTest, AnotherPictureReplacesTheAutotilesDrawnBefore) {
  EXPECT_EQ(Draw(4046), (TChipQuarters{{{0, 18}, {5, 18}, {0, 23}, {5, 23}}}));
  EXPECT_EQ(Draw(1050), ParseQuarters("0,10 1,8 0,9 1,9"));
  TVitrelSheet changed = Picture;
  changed.FillRect(Bounds(0, 18 * 8, 8, 8), 5); // terrain 0's quarter (0, 2)
  changed.FillRect(Bounds(0, 10 * 8, 8, 8), 6); // the water border corner
  LoadVariant("Changed", changed);
  Draw(4046);
  EXPECT_EQ(changed.Colors()[5], Board.ScanLine(CellY + 4)[CellX + 4]);
  EXPECT_EQ((TChipUnit{5, 18}), UnitAt(Board, Graphic.Sheet, CellX + 8, CellY));
  Draw(1050);
  EXPECT_EQ(changed.Colors()[6], Board.ScanLine(CellY + 4)[CellX + 4]);
  EXPECT_EQ((TChipUnit{1, 8}), UnitAt(Board, Graphic.Sheet, CellX + 8, CellY));
}

TEST_F(ChipSetTest, TransparentPixelsStayUnpaintedAlsoAtTheBoardEdge) {
  TVitrelSheet holes = Picture;
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 16; ++x)
      if ((x + y) % 3 == 0) holes.ScanLine(128 + y)[288 + x] = 0; // upper tile 10000
  LoadVariant("Holes", holes);
  Graphic.SetTransparent(true);
  for (const auto& [x, y] : {std::pair{CellX, CellY}, std::pair{-5, -3}, std::pair{53, 51}}) {
    ClearBoard();
    Graphic.DrawTile(Board, x, y, 16, 10000, 0);
    for (int j = 0; j < 16; ++j)
      for (int i = 0; i < 16; ++i) {
        if (x + i < 0 || y + j < 0 || x + i >= Board.Width() || y + j >= Board.Height()) continue;
        const uint8_t index = holes.ScanLine(128 + j)[288 + i];
        const uint16_t expected = index == 0 ? Sentinel : holes.Colors()[index];
        ASSERT_EQ(expected, Board.ScanLine(y + j)[x + i])
            << "cell at " << x << "," << y << " pixel " << i << "," << j;
      }
  }
}

TEST_F(ChipSetTest, ACellDrawnInOnePassEqualsItsTwoTilesDrawnInTurn) {
  // Holes in a terrain block, in water, in two upper tiles, and one blank upper tile.
  TVitrelSheet holes = Picture;
  for (int y = 0; y < 64; ++y)
    for (int x = 0; x < 48; ++x)
      if ((x * 7 + y * 3) % 5 == 0) holes.ScanLine(128 + y)[x] = 0; // terrain 0
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 16; ++x) {
      if ((x + y) % 3 == 0) holes.ScanLine(128 + y)[288 + x] = 0; // upper tile 10000
      if (x < 8) holes.ScanLine(128 + y)[304 + x] = 0;            // upper tile 10001, left half
      holes.ScanLine(128 + y)[320 + x] = 0;                       // upper tile 10002, blank
      if (y == 5) holes.ScanLine(64 + y)[x] = 0;                  // water, one row
    }
  LoadVariant("Holes", holes);
  struct TPair {
    int Lower, Upper;
  };
  const TPair pairs[] = {{4046, 10000}, {4000, 10001}, {1050, 10002}, {3050, 10000}, {-1, 10001},
                         {5000, -1},    {0, 10005},    {4020, 10002}, {-1, -1},      {20000, 10000}};
  const std::pair<int, int> places[] = {{CellX, CellY}, {-8, -5}, {57, 60}, {-20, 0}, {3, -11}, {60, 8}};
  TVitrelBoard expected(64, 64);
  for (const bool transparent : {true, false})
    for (const int level : {0, 2})
      for (const TPair& pair : pairs)
        for (const auto& [x, y] : places) {
          Graphic.SetTransparent(transparent);
          Graphic.SetTranslucency(level);
          ClearBoard();
          Graphic.DrawTile(Board, x, y, 16, pair.Lower, 30);
          Graphic.DrawTile(Board, x, y, 16, pair.Upper, 30);
          for (int j = 0; j < 64; ++j) std::copy_n(Board.ScanLine(j), 64, expected.ScanLine(j));
          ClearBoard();
          Graphic.DrawCell(Board, x, y, pair.Lower, pair.Upper, 30);
          for (int j = 0; j < 64; ++j)
            ASSERT_TRUE(std::equal(Board.ScanLine(j), Board.ScanLine(j) + 64, expected.ScanLine(j)))
                << pair.Lower << "/" << pair.Upper << " at " << x << "," << y << " row " << j
                << (transparent ? " transparent" : " opaque") << " level " << level;
        }
}

// A cell cut by the board's edge, at every offset on each side and over a board of different pixels,
// shows what the same cell shows where it lies whole on a larger board, and leaves the rest alone.
TEST_F(ChipSetTest, CellsCutByTheEdgeAtEveryOffsetShowTheirWholeCellsPixels) {
  TVitrelSheet holes = Picture;
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 16; ++x) {
      if ((x * 5 + y) % 4 == 0) holes.ScanLine(128 + y)[288 + x] = 0; // upper tile 10000
      if (x >= 11) holes.ScanLine(128 + y)[304 + x] = 0;              // upper tile 10001, right edge
      if ((x + 2 * y) % 7 == 0) holes.ScanLine(128 + y)[x] = 0;       // terrain 0
    }
  LoadVariant("EdgeHoles", holes);
  const auto backdrop = [](int x, int y) { return static_cast<uint16_t>(x * 131 + y * 977 + 5); };
  constexpr int Margin = 16;
  TVitrelBoard wide(Board.Width() + 2 * Margin, Board.Height() + 2 * Margin);
  struct TPair {
    int Lower, Upper;
  };
  const TPair pairs[] = {{4046, 10000}, {4000, 10001}, {5000, -1}, {-1, 10000}, {4010, 10005}, {1050, 10001}};
  std::vector<std::pair<int, int>> places;
  for (int d = 1; d < 16; ++d) {
    places.emplace_back(-d, 20);
    places.emplace_back(Board.Width() - 16 + d, 20);
    places.emplace_back(30, -d);
    places.emplace_back(30, Board.Height() - 16 + d);
  }
  places.insert(places.end(),
                {{-3, -13}, {Board.Width() - 2, Board.Height() - 7}, {-16, 5}, {5, Board.Height()}});
  for (const bool transparent : {true, false})
    for (const TPair& pair : pairs)
      for (const auto& [x, y] : places) {
        Graphic.SetTransparent(transparent);
        for (int j = 0; j < wide.Height(); ++j)
          for (int i = 0; i < wide.Width(); ++i) wide.ScanLine(j)[i] = backdrop(i - Margin, j - Margin);
        for (int j = 0; j < Board.Height(); ++j)
          for (int i = 0; i < Board.Width(); ++i) Board.ScanLine(j)[i] = backdrop(i, j);
        Graphic.DrawCell(wide, x + Margin, y + Margin, pair.Lower, pair.Upper, 30);
        Graphic.DrawCell(Board, x, y, pair.Lower, pair.Upper, 30);
        for (int j = 0; j < Board.Height(); ++j)
          for (int i = 0; i < Board.Width(); ++i)
            ASSERT_EQ(wide.ScanLine(j + Margin)[i + Margin], Board.ScanLine(j)[i])
                << pair.Lower << "/" << pair.Upper << " at " << x << "," << y << " pixel " << i << "," << j
                << (transparent ? " transparent" : " opaque");
      }
}

// A board narrower than a cell shows the part of the cell over it.
TEST_F(ChipSetTest, ABoardNarrowerThanACellShowsThePartOverIt) {
  Graphic.SetTransparent(true);
  TVitrelBoard narrow(10, 20), wide(48, 52);
  for (const int x : {-9, -3, 0, 2}) {
    for (int j = 0; j < 20; ++j) std::fill_n(narrow.ScanLine(j), 10, Sentinel);
    for (int j = 0; j < 52; ++j) std::fill_n(wide.ScanLine(j), 48, Sentinel);
    Graphic.DrawCell(narrow, x, 2, 4046, 10000, 0);
    Graphic.DrawCell(wide, x + 16, 18, 4046, 10000, 0);
    for (int j = 0; j < 20; ++j)
      for (int i = 0; i < 10; ++i) ASSERT_EQ(wide.ScanLine(j + 16)[i + 16], narrow.ScanLine(j)[i]) << x;
  }
}

TEST_F(ChipSetTest, PiecesDrawnBeforeAPaletteChangeTakeTheNewColours) {
  // Every kind of piece, drawn once at the old colours, then again after the palette changed; a
  // graphic that never drew before gives the pixels expected.
  const int tiles[] = {4046, 1050, 3050, 5000, 10000};
  for (const int tile : tiles) Draw(tile, 6);
  TKyrChipSetGraphic fresh;
  fresh.SetChipSet(&Record);
  for (TKyrChipSetGraphic* graphic : {&Graphic, &fresh}) {
    graphic->Sheet.SetPaletteEntry(UnitPixel(0, 0, 0, 0), 1, 2, 3);
    graphic->Sheet.SetPaletteEntry(UnitPixel(0, 9, 0, 1), 200, 2, 3);
    graphic->Sheet.UpdateColors();
  }
  TVitrelBoard expected(64, 64);
  for (const int tile : tiles) {
    Draw(tile, 6);
    fresh.DrawTile(expected, CellX, CellY, 16, tile, 6);
    for (int y = 0; y < 16; ++y)
      ASSERT_TRUE(std::equal(Board.ScanLine(CellY + y) + CellX, Board.ScanLine(CellY + y) + CellX + 16,
                             expected.ScanLine(CellY + y) + CellX))
          << tile << " row " << y;
  }
}

TEST_F(ChipSetTest, SolidFlagsFollowTheirAreas) {
  // The generated picture has no transparent pixel at all.
  for (int index = 0; index < ChipSetLowerCount; ++index)
    EXPECT_TRUE(Graphic.LowerBlock(index).Solid) << index;
  for (int k = 0; k < ChipSetUpperCount; ++k) EXPECT_FALSE(Graphic.UpperBlock(k).Blank) << k;

  struct TCase {
    const char* Name;
    int HoleX, HoleY;
    std::vector<int> Open, Solid;
  };
  const std::vector<TCase> cases = {
      {"WaterTop", 95, 63, {0, 1050, 2999}, {3000, 3100, 4000, 5000}},
      {"WaterBottom", 47, 127, {0, 1000, 2049}, {3000, 4000}},
      {"WaterBeside", 50, 65, {3000}, {0, 1000, 2000, 3050, 3100}},
      {"Animated", 64, 127, {3050, 3099}, {0, 3000, 3100}},
      {"Terrain5", 191, 63, {4250, 4299}, {4200, 4300, 5000}},
      {"Terrain0", 0, 128, {4000, 4049}, {0, 4050}},
      {"Plain", 207, 15, {5000}, {5001, 5006, 5096}},
      {"PlainUpperColumn", 300, 10, {5096}, {5000, 5097}},
  };
  for (const TCase& c : cases) {
    TVitrelSheet holey = Picture;
    holey.ScanLine(c.HoleY)[c.HoleX] = 0;
    LoadVariant(c.Name, holey);
    for (int tile : c.Open) EXPECT_FALSE(Graphic.IsSolidTile(tile)) << c.Name << " " << tile;
    for (int tile : c.Solid) EXPECT_TRUE(Graphic.IsSolidTile(tile)) << c.Name << " " << tile;
  }
  // Only lower-layer numbers of the tables have a solid block.
  for (int tile : {-1, 5144, 9999, 10000, 10005, 20000}) EXPECT_FALSE(Graphic.IsSolidTile(tile)) << tile;
}

TEST_F(ChipSetTest, BlankTilesAreSkippedWhileTheSheetIsTransparent) {
  TVitrelSheet blanks = Picture;
  blanks.FillRect(Bounds(288, 0, 16, 16), 0);   // lower tile 5096
  blanks.FillRect(Bounds(288, 128, 16, 16), 0); // upper tile 10000
  blanks.FillRect(Bounds(192, 0, 16, 15), 0);   // lower tile 5000 keeps one row
  LoadVariant("Blanks", blanks);
  EXPECT_TRUE(Graphic.LowerBlock(18 + 96).Blank);
  EXPECT_FALSE(Graphic.LowerBlock(18 + 96).Solid);
  EXPECT_TRUE(Graphic.UpperBlock(0).Blank);
  EXPECT_FALSE(Graphic.LowerBlock(18).Blank);
  EXPECT_FALSE(Graphic.LowerBlock(18).Solid);

  Graphic.SetTransparent(true);
  for (int level : {0, 3}) {
    Graphic.SetTranslucency(level);
    for (int tile : {5096, 10000}) {
      Draw(tile);
      EXPECT_TRUE(NothingDrawn()) << tile << " at level " << level;
    }
  }
  // A tile with something in it draws that, and leaves its transparent pixels alone.
  Graphic.SetTranslucency(0);
  Draw(5000);
  EXPECT_EQ(Sentinel, Board.ScanLine(CellY)[CellX]);
  EXPECT_EQ(Picture.Colors()[Picture.ScanLine(15)[192]], Board.ScanLine(CellY + 15)[CellX]);

  // An opaque sheet draws blank tiles as they are.
  Graphic.SetTransparent(false);
  Draw(5096);
  EXPECT_TRUE(OnlyCellDrawn());
  EXPECT_EQ(Graphic.Sheet.Colors()[0], Board.ScanLine(CellY + 3)[CellX + 3]);
}

TEST_F(ChipSetTest, TranslucencyRemovesThirtyOpacityPerLevelAndBlends) {
  const std::pair<int, int> levels[] = {{0, 255}, {1, 225}, {7, 45}, {8, 15}, {9, 0}, {100, 0}, {-1, 255}};
  for (const auto& [level, opacity] : levels) {
    Graphic.SetTranslucency(level);
    EXPECT_EQ(opacity, Graphic.Sheet.Opacity) << level;
  }
  Graphic.SetTranslucency(7);
  ClearBoard();
  Graphic.DrawTile(Board, CellX, CellY, 16, 5000, 0);
  TVitrelBoard expected(Board.Width(), Board.Height());
  expected.DrawBoard(0, 0, Board, Board.BoundsRect());
  for (int y = 0; y < 64; ++y)
    for (int x = 0; x < 64; ++x) expected.ScanLine(y)[x] = Sentinel;
  TVitrelSheet reference = Picture;
  reference.Opacity = 45;
  expected.Draw(CellX, CellY, reference, Bounds(192, 0, 16, 16));
  for (int y = 0; y < 64; ++y)
    for (int x = 0; x < 64; ++x) ASSERT_EQ(expected.ScanLine(y)[x], Board.ScanLine(y)[x]) << x << "," << y;
  EXPECT_NE(Picture.Colors()[Picture.ScanLine(0)[192]], Board.ScanLine(CellY)[CellX]);
}

TEST_F(ChipSetTest, LoadsOncePerNameAndRecomputesFlags) {
  EXPECT_EQ("Tiles", Graphic.FileName());
  EXPECT_EQ(&Record, Graphic.ChipSet());
  // The name in use is not read again, even when the file changed.
  TVitrelSheet changed = Picture;
  changed.FillRect(Bounds(192, 0, 16, 16), 0);
  Root.Write("ChipSet/Tiles.bmp", BmpOf(changed));
  Graphic.LoadGraphic("Tiles");
  Graphic.SetChipSet(&Record);
  EXPECT_TRUE(Graphic.IsSolidTile(5000));
  EXPECT_EQ(Whole(24, 0), Draw(5000));

  // Another name loads, and the flags are those of the new picture.
  Root.Write("ChipSet/Other.bmp", BmpOf(changed));
  TKyrChipSetItem other(2);
  other.FileName = "other"; // file names match without regard to case
  Graphic.SetChipSet(&other);
  EXPECT_FALSE(Graphic.IsSolidTile(5000));
  EXPECT_TRUE(Graphic.LowerBlock(18).Blank);

  // A smaller picture keeps the full sheet; what it lacks is index 0.
  TVitrelSheet small(100, 50);
  testgraphic::FillPalette(small);
  small.FillRect(small.BoundsRect(), 9);
  LoadVariant("Small", small);
  EXPECT_EQ(480, Graphic.Sheet.Width());
  EXPECT_EQ(256, Graphic.Sheet.Height());
  EXPECT_EQ(9, Graphic.Sheet.ScanLine(49)[99]);
  EXPECT_EQ(0, Graphic.Sheet.ScanLine(0)[200]);
  EXPECT_TRUE(Graphic.LowerBlock(18).Blank);
  EXPECT_TRUE(Graphic.IsSolidTile(4000 + 50 * 0) == false);

  // No record: no picture.
  Graphic.SetChipSet(nullptr);
  EXPECT_EQ("", Graphic.FileName());
  EXPECT_EQ(nullptr, Graphic.ChipSet());
  EXPECT_EQ(0, Graphic.Sheet.ScanLine(49)[99]);
}

TEST_F(ChipSetTest, AFailedLoadRaisesLeavesAnEmptyPictureAndIsTriedAgain) {
  const std::vector<std::pair<std::string, std::string>> bad = {
      {"Missing", ""}, {"Broken", "BM broken"}, {"../Outside", ""}};
  Root.Write("Outside.bmp", BmpOf(Picture));
  Root.Write("ChipSet/Broken.bmp", std::string("BM broken"));
  for (const auto& [name, content] : bad) {
    Graphic.LoadGraphic("Tiles");
    ASSERT_TRUE(Graphic.IsSolidTile(5000));
    EXPECT_THROW(Graphic.LoadGraphic(name), EZanError) << name;
    // The flags are those of the cleared sheet, not of the picture before.
    EXPECT_FALSE(Graphic.IsSolidTile(5000)) << name;
    EXPECT_TRUE(Graphic.LowerBlock(18).Blank) << name;
    EXPECT_EQ(0, Graphic.Sheet.ScanLine(0)[192]) << name;
    // Asked again, the file is tried again.
    EXPECT_THROW(Graphic.LoadGraphic(name), EZanError) << name;
  }
  Root.Write("ChipSet/Missing.bmp", BmpOf(Picture));
  Graphic.LoadGraphic("Missing");
  EXPECT_TRUE(Graphic.IsSolidTile(5000));
}

} // namespace
