// Single steps of the screen transitions on boards of known pixels, against positions worked out
// by hand from the transition rules.
#include "base/Random.h"
#include "scenes/BoardFixtures.h"
#include "scenes/KyrScene.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <random>
#include <tuple>

namespace {

using boards::H;
using boards::Noise;
using boards::Solid;
using boards::W;

// Runs chosen steps of TKyrTransition on small known boards and compares single pixels, or whole
// boards, with expected ones. Most cases go through Run, which starts a board as a copy of the old
// picture and applies a range of steps, and then through Check or SameBoard. Transitions that draw
// at random are pinned by calling SeedRandom just before the transition is built and repeating the
// same draws by hand. The later cases call the helpers under the transitions directly: cross-fade,
// mosaic, wave shift and clipped copies.
uint16_t At(const TVitrelBoard& board, int x, int y) { return board.ScanLine(y)[x]; }

// Fetches each row through ScanLine, so it does not assume that rows lie next to each other in
// memory, and stops at the first row that differs.
bool SameBoard(const TVitrelBoard& a, const TVitrelBoard& b) {
  for (int y = 0; y < H; ++y)
    if (!std::equal(a.ScanLine(y), a.ScanLine(y) + W, b.ScanLine(y))) return false;
  return true;
}

// Packs channels that are already in 5-6-5 range: red and blue 0 to 31, green 0 to 63. Nothing is
// masked, so a larger value would spill into the neighbouring channel.
uint16_t Rgb(int r, int g, int b) { return static_cast<uint16_t>((r << 11) | (g << 5) | b); }

// A board pixel and where it must come from: the old picture, the new one, or black.
enum TSource { From, To, Black };
// For Black the source position is ignored and the expected pixel is 0.
struct TProbe {
  int X, Y;
  TSource Source;
  int SourceX, SourceY;
};
// Both step bounds are inclusive. A range from 0 suits transitions that add to what earlier steps
// drew; a single step is enough where each step redraws the picture.
struct TStepCase {
  const char* Name;
  int Type;
  TTransitionDirection Direction;
  int FirstStep, LastStep; // steps run in order on a board that starts as the old picture
  std::vector<TProbe> Probes;
};

class TransitionSteps : public ::testing::Test {
protected:
  TVitrelBoard Old = Noise(1), New = Noise(2);

  // Builds a new transition on each call, so any random draws it makes come from the generator's
  // state at that moment. The default centre is the middle of the screen.
  TVitrelBoard Run(const TStepCase& c, TPoint centre = {160, 120}) {
    TKyrTransition transition(c.Direction, c.Type, Old, New, centre);
    TVitrelBoard board(W, H);
    CopyBoard(board, 0, 0, Old);
    for (int i = c.FirstStep; i <= c.LastStep; ++i) transition.Step(board, i);
    return board;
  }
  void Check(const TStepCase& c, const TVitrelBoard& board) {
    for (const TProbe& p : c.Probes) {
      uint16_t expected = p.Source == Black ? 0 : At(p.Source == From ? Old : New, p.SourceX, p.SourceY);
      EXPECT_EQ(At(board, p.X, p.Y), expected) << c.Name << " at (" << p.X << ", " << p.Y << ")";
    }
  }
};

} // namespace

// Most expected positions follow from the distance moved per step. At step 10 a scroll has moved
// 60 rows or 80 columns, so scroll up shows old row 60 at the top and new row 0 at row 180. The
// growing rectangle spans 160 - 4 * 10 = 120 to 199 across and 120 - 3 * 10 = 90 to 149 down.
// Showing blinds uncover row 7 of each band of 8 at step 0 and row 6 at step 5, so after step 7
// row 14 is new and row 13 still old.
TEST_F(TransitionSteps, CopyingTransitionsPlaceEachPartWhereTheRulesSay) {
  // A zoom stretches a window of the picture over the screen. Showing at step 10, the window is 80
  // by 60 with its corner at (120, 83), so pixel (5, 9) reads 120 + 5 * 80 div 320 = 121 and 83 +
  // 9 * 60 div 240 = 85. Erasing at the same step, it is 240 by 180 with its corner at (40, 26).
  const TStepCase cases[] = {
      // Blinds: one row per band every 5 steps, opening from the band's bottom when showing.
      {"blinds show",
       ttBlinds,
       tdShow,
       0,
       7,
       {{3, 7, To, 3, 7},
        {3, 14, To, 3, 14},
        {3, 13, From, 3, 13},
        {3, 239, To, 3, 239},
        {3, 0, From, 3, 0}}},
      {"blinds erase",
       ttBlinds,
       tdErase,
       0,
       4,
       {{5, 16, To, 5, 16}, {5, 17, From, 5, 17}, {5, 232, To, 5, 232}}},
      {"horizontal stripes",
       ttHorizontalStripes,
       tdShow,
       0,
       1,
       {{0, 8, To, 0, 8},
        {0, 9, From, 0, 9},
        {0, 233, To, 0, 233},
        {0, 234, From, 0, 234},
        {0, 239, To, 0, 239}}},
      {"vertical stripes",
       ttVerticalStripes,
       tdErase,
       0,
       0,
       {{3, 50, To, 3, 50}, {4, 50, From, 4, 50}, {315, 50, From, 315, 50}, {316, 50, To, 316, 50}}},
      {"closing frame",
       ttClosingFrame,
       tdShow,
       0,
       1,
       {{100, 5, To, 100, 5},
        {100, 6, From, 100, 6},
        {7, 100, To, 7, 100},
        {8, 100, From, 8, 100},
        {315, 100, From, 315, 100},
        {316, 100, To, 316, 100},
        {100, 236, From, 100, 236},
        {100, 237, To, 100, 237}}},
      {"growing rectangle",
       ttGrowingRectangle,
       tdShow,
       10,
       10,
       {{120, 90, To, 120, 90},
        {199, 149, To, 199, 149},
        {119, 90, From, 119, 90},
        {200, 149, From, 200, 149}}},
      {"scroll up",
       ttScrollUp,
       tdShow,
       10,
       10,
       {{0, 0, From, 0, 60}, {7, 179, From, 7, 239}, {7, 180, To, 7, 0}}},
      {"scroll down",
       ttScrollDown,
       tdShow,
       10,
       10,
       {{0, 0, To, 0, 180}, {9, 59, To, 9, 239}, {9, 60, From, 9, 0}}},
      {"scroll left",
       ttScrollLeft,
       tdErase,
       10,
       10,
       {{0, 0, From, 80, 0}, {239, 5, From, 319, 5}, {240, 5, To, 0, 5}}},
      {"scroll right",
       ttScrollRight,
       tdShow,
       10,
       10,
       {{0, 3, To, 240, 3}, {79, 3, To, 319, 3}, {80, 3, From, 0, 3}}},
      {"vertical split show",
       ttVerticalSplit,
       tdShow,
       10,
       10,
       {{0, 0, To, 0, 90},
        {0, 29, To, 0, 119},
        {0, 30, From, 0, 30},
        {0, 209, From, 0, 209},
        {0, 210, To, 0, 120}}},
      {"vertical split erase",
       ttVerticalSplit,
       tdErase,
       10,
       10,
       {{0, 0, From, 0, 30},
        {0, 89, From, 0, 119},
        {0, 90, To, 0, 90},
        {0, 149, To, 0, 149},
        {0, 150, From, 0, 120}}},
      {"horizontal split show",
       ttHorizontalSplit,
       tdShow,
       10,
       10,
       {{0, 0, To, 120, 0},
        {39, 0, To, 159, 0},
        {40, 0, From, 40, 0},
        {279, 0, From, 279, 0},
        {280, 0, To, 160, 0}}},
      {"horizontal split erase",
       ttHorizontalSplit,
       tdErase,
       10,
       10,
       {{0, 0, From, 40, 0},
        {119, 0, From, 159, 0},
        {120, 0, To, 120, 0},
        {199, 0, To, 199, 0},
        {200, 0, From, 160, 0}}},
      {"quarter split show",
       ttQuarterSplit,
       tdShow,
       10,
       10,
       {{0, 0, To, 120, 90},
        {39, 29, To, 159, 119},
        {40, 30, From, 40, 30},
        {280, 0, To, 160, 90},
        {0, 210, To, 120, 120},
        {280, 210, To, 160, 120},
        {279, 209, From, 279, 209}}},
      {"quarter split erase",
       ttQuarterSplit,
       tdErase,
       10,
       10,
       {{0, 0, From, 40, 30},
        {200, 0, From, 160, 30},
        {0, 150, From, 40, 120},
        {200, 150, From, 160, 120},
        {120, 90, To, 120, 90}}},
      // Zoom outside the field: the view centres on (160, 120 - 8) and narrows by 8 by 6 a step.
      {"zoom show",
       ttZoom,
       tdShow,
       10,
       10,
       {{0, 0, To, 120, 83}, {5, 9, To, 121, 85}, {319, 239, To, 199, 142}}},
      {"zoom erase",
       ttZoom,
       tdErase,
       10,
       10,
       {{0, 0, From, 40, 26}, {4, 4, From, 43, 29}, {319, 239, From, 279, 205}}},
      {"zoom show first step draws nothing",
       ttZoom,
       tdShow,
       0,
       0,
       {{0, 0, From, 0, 0}, {319, 239, From, 319, 239}}},
      // Raster wave: amplitude 4 (show step 37) moves row 0 left by 8; amplitude 10 (erase step
      // 9) moves row 3 right by 19; amplitude 8 leaves row 0 in place and moves row 8 right by 16.
      {"wave show",
       ttRasterWave,
       tdShow,
       37,
       37,
       {{0, 0, To, 8, 0}, {311, 0, To, 319, 0}, {312, 0, Black, 0, 0}, {319, 0, Black, 0, 0}}},
      {"wave erase",
       ttRasterWave,
       tdErase,
       9,
       9,
       {{18, 3, Black, 0, 0}, {19, 3, From, 0, 3}, {319, 3, From, 300, 3}}},
      {"wave amplitude 8",
       ttRasterWave,
       tdErase,
       7,
       7,
       {{0, 0, From, 0, 0}, {15, 8, Black, 0, 0}, {16, 8, From, 0, 8}}},
      {"instant", ttInstant, tdErase, 0, 0, {{0, 0, To, 0, 0}, {319, 239, To, 319, 239}}},
  };
  for (const TStepCase& c : cases) Check(c, Run(c));
}

TEST_F(TransitionSteps, ZoomFollowsTheGivenCentre) {
  // A party at (100, 60): vx = (2*100*30 + 1600) div 70 = 108, vy = (2*52*30 + 1200) div 70 = 61.
  TStepCase c{"zoom on the party", ttZoom, tdShow, 10, 10, {{0, 0, To, 68, 31}, {319, 239, To, 147, 90}}};
  // The window is 80 by 60 at this step, so its corner is 108 - 40 = 68 and 61 - 30 = 31, and its
  // last pixel is (147, 90).
  Check(c, Run(c, TPoint{100, 60}));
  // Far outside the screen the window is clamped to the picture.
  TStepCase edge{"zoom clamped", ttZoom, tdShow, 10, 10, {{0, 0, To, 0, 0}}};
  Check(edge, Run(edge, TPoint{-500, -500}));
}

TEST_F(TransitionSteps, BuildingTransitionsEndOnTheNewPicture) {
  // Walks the type constants as a number range, so it covers the building transitions only as long
  // as their values stay contiguous between these two.
  for (int type = ttRandomBlocks; type <= ttGrowingRectangle; ++type) {
    for (TTransitionDirection direction : {tdShow, tdErase}) {
      // All steps from 0 to 40 are needed, because each one adds only its own part to the board.
      TStepCase c{"", type, direction, 0, 40, {}};
      EXPECT_TRUE(SameBoard(Run(c), New)) << "type " << type << " direction " << direction;
    }
  }
  // The scrolls and splits end on it as well; the zoom in and the mosaic too.
  for (int type : {ttScrollUp, ttScrollDown, ttScrollLeft, ttScrollRight, ttZoom, ttMosaic, ttRasterWave}) {
    // Step 40 alone is enough here: these types redraw the whole board from the two pictures at
    // each step.
    TStepCase c{"", type, tdShow, 40, 40, {}};
    TVitrelBoard board = Run(c);
    if (type == ttRasterWave) {
      // Amplitude 1 still moves some rows by one pixel.
      EXPECT_EQ(At(board, 100, 0), At(New, 100, 0));
    } else {
      EXPECT_TRUE(SameBoard(board, New)) << "type " << type;
    }
  }
  for (int type : {ttVerticalSplit, ttHorizontalSplit, ttQuarterSplit}) {
    TStepCase c{"", type, tdShow, 40, 40, {}};
    EXPECT_TRUE(SameBoard(Run(c), New)) << "type " << type;
  }
}

TEST_F(TransitionSteps, TypesBeyondInstantChangeNothing) {
  // Covers values above the known types as well as a negative one; even after 41 steps the board
  // must still be the old picture.
  for (int type : {20, 21, 99, 255, -1}) {
    TStepCase c{"", type, tdShow, 0, 40, {}};
    EXPECT_TRUE(SameBoard(Run(c), Old)) << type;
  }
}

TEST_F(TransitionSteps, BlockOrdersAreShuffledPermutationsRunningTheRightWay) {
  SeedRandom(5);
  std::vector<int> all(4800);
  std::iota(all.begin(), all.end(), 0);
  // Averages the cell row of the first 120 entries, which are the cells the first step uncovers.
  // There are 80 cells in a row and 60 rows, so the integer division gives a row from 0 to 59, and
  // an even spread averages about 29.5.
  auto meanRow = [](const std::vector<int>& order) {
    double sum = 0;
    for (int p = 0; p < 120; ++p) sum += order[p] / 80;
    return sum / 120;
  };
  for (int type : {ttRandomBlocks, ttBlocksDownward, ttBlocksUpward}) {
    TKyrTransition t(tdShow, type, Old, New);
    // Sorted as a copy: equality with 0 to 4799 proves that no cell is missing or repeated, so
    // each one is uncovered exactly once.
    std::vector<int> sorted = t.BlockOrder();
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(sorted, all) << type;
    double row = meanRow(t.BlockOrder());
    if (type == ttRandomBlocks) {
      EXPECT_GT(row, 15) << "the first blocks are spread over the screen";
      EXPECT_LT(row, 45);
    } else if (type == ttBlocksDownward) {
      EXPECT_LT(row, 15) << "the first blocks are near the top";
      // The loose shuffle swaps positions 800 to 3999 with partners at p - 800 + 0..1599. The
      // highest partner is 3999 - 800 + 1599 = 4798, so position 4799 keeps its starting value,
      // which is 0 in the upward order.
      EXPECT_EQ(t.BlockOrder()[4799], 4799) << "the last position is never swapped";
    } else {
      EXPECT_GT(row, 45) << "the first blocks are near the bottom";
      EXPECT_EQ(t.BlockOrder()[4799], 0);
    }
  }
  // One draw per swap: 4800 for the random order, 3200 for the loose shuffles (replays rely on it).
  for (auto [type, draws] : {std::pair{ttRandomBlocks, 4800}, std::pair{ttBlocksUpward, 3200}}) {
    SeedRandom(9);
    TKyrTransition t(tdErase, type, Old, New);
    // The next draw shows how far the constructor moved the generator. Repeating the seed and the
    // same number of draws must lead to the same value; this relies on a draw advancing the
    // generator equally whatever its bound.
    int next = Random(1000000);
    SeedRandom(9);
    for (int k = 0; k < draws; ++k) Random(2);
    EXPECT_EQ(Random(1000000), next) << type;
  }
  // Step 40 of the blocks copies nothing.
  TStepCase last{"", ttRandomBlocks, tdShow, 40, 40, {}};
  // Steps 0 to 39 use up the order at 120 cells each, 40 * 120 = 4800, so nothing is left for step
  // 40.
  EXPECT_TRUE(SameBoard(Run(last), Old));
}

TEST_F(TransitionSteps, BlockOrdersFollowTheSwapRulesExactly) {
  // The rules written out once more: replays depend on the exact order, not only its shape.
  auto expected = [](int type) {
    std::vector<int> order(4800);
    for (int n = 0; n < 4800; ++n) order[n] = type == ttBlocksUpward ? 4799 - n : n;
    // The partner is drawn from all 4800 positions each time, not from a shrinking range. Another
    // shuffle would also give a permutation, but not this order.
    if (type == ttRandomBlocks)
      for (int p = 0; p < 4800; ++p) std::swap(order[p], order[Random(4800)]);
    else
      for (int p = 800; p < 4000; ++p) std::swap(order[p], order[p - 800 + Random(1600)]);
    return order;
  };
  for (int type : {ttRandomBlocks, ttBlocksDownward, ttBlocksUpward}) {
    SeedRandom(11);
    std::vector<int> wanted = expected(type);
    // Seeded again so that the constructor sees the same draws as the written-out rule.
    SeedRandom(11);
    TKyrTransition t(tdShow, type, Old, New);
    EXPECT_EQ(t.BlockOrder(), wanted) << type;
  }
}

TEST_F(TransitionSteps, MosaicDrawsOneOffsetPerStep) {
  // The block size is 41 - step when showing, so step 30 gives 11, and step + 1 when erasing, so
  // step 15 gives 16.
  for (auto [direction, step, size] : {std::tuple{tdShow, 30, 11}, std::tuple{tdErase, 15, 16}}) {
    SeedRandom(21);
    // The offset lies between size / 2 and size / 2 + size - 1: 5 to 15 for size 11, 8 to 23 for
    // size 16.
    int offset = Random(size) + size / 2;
    TVitrelBoard expected(W, H);
    // Showing pixelates the new picture and erasing the old one; the two are not mixed within a
    // step.
    MosaicBoard(expected, direction == tdShow ? New : Old, size, offset);
    SeedRandom(21);
    TStepCase c{"", ttMosaic, direction, step, step, {}};
    EXPECT_TRUE(SameBoard(Run(c), expected)) << step;
  }
}

TEST_F(TransitionSteps, BlockStepsUncoverWholeCellsInOrder) {
  SeedRandom(3);
  TKyrTransition t(tdShow, ttBlocksDownward, Old, New);
  TVitrelBoard board(W, H);
  CopyBoard(board, 0, 0, Old);
  t.Step(board, 0);
  int uncovered = 0;
  for (int p = 0; p < 4800; ++p) {
    int n = t.BlockOrder()[p];
    // Turns a cell number into its top left pixel, with 80 cells of 4 by 4 pixels in a row: cell
    // 81 is column 1, row 1, at (4, 4).
    int x = 4 * (n % 80), y = 4 * (n / 80);
    // Looks at two opposite corners, so a cell copied only in part does not count as uncovered and
    // a chance match in the noise is unlikely.
    bool isNew = At(board, x + 3, y + 3) == At(New, x + 3, y + 3) && At(board, x, y) == At(New, x, y);
    EXPECT_EQ(isNew, p < 120) << "position " << p;
    uncovered += isNew;
  }
  EXPECT_EQ(uncovered, 120);
}

TEST(CrossFade, WeightsAndChannelsFollowTheFormula) {
  struct Case {
    int step, weight;
  };
  // The weights fit 256 - 256 * step div 40. At step 39 that is 256 - 249 = 7; dividing after the
  // subtraction would give 6.
  for (Case c : {Case{0, 256}, {1, 250}, {5, 224}, {20, 128}, {39, 7}, {40, 0}})
    EXPECT_EQ(CrossFadeWeight(c.step), c.weight) << c.step;

  struct Pixel {
    uint16_t from, to;
    int step;
    uint16_t expected;
  };
  // The old picture is weighted by w and the new one by 257 - w, so the weights add up to 257 and
  // a full channel still reaches its maximum after the division. At step 20 the red value is (128
  // * 10 + 129 * 20) div 256 = 15.
  const Pixel pixels[] = {
      {0xFFFF, 0x0000, 5, Rgb(27, 55, 27)}, // 224 * 31 div 256 = 27, 224 * 63 div 256 = 55
      {0x0000, 0xFFFF, 0, 0x0000},          // a weight of 1 on the new picture is not enough
      {0x0000, 0xFFFF, 40, 0xFFFF},         // 257 * 31 div 256 = 31
      {0xFFFF, 0x0000, 40, 0x0000},
      {Rgb(10, 20, 30), Rgb(20, 40, 0), 20, Rgb(15, 30, 15)},
      {Rgb(31, 0, 0), Rgb(0, 63, 0), 39, Rgb(0, 61, 0)}, // 7 * 31 div 256 = 0, 250 * 63 div 256 = 61.5
  };
  for (const Pixel& p : pixels) {
    TVitrelBoard from = Solid(p.from), to = Solid(p.to), board(W, H);
    CrossFadeBoards(board, from, to, CrossFadeWeight(p.step));
    EXPECT_EQ(At(board, 0, 0), p.expected)
        << std::hex << p.from << " " << p.to << " step " << std::dec << p.step;
    EXPECT_EQ(At(board, 319, 239), p.expected);
  }
}

TEST(CrossFade, EveryWeightMatchesThePlainFormulaOnEveryPixel) {
  TVitrelBoard from = Noise(8), to = Noise(9), board(W, H);
  // Goes up in sevens to 252 and then one by one, so that the range ends exactly on 256.
  for (int weight = 0; weight <= 256; weight += (weight < 250 ? 7 : 1)) {
    CrossFadeBoards(board, from, to, weight);
    // Counts the differences and checks once per weight, so a broken formula gives one failure and
    // not one for each pixel.
    int wrong = 0;
    for (int y = 0; y < H; ++y) {
      for (int x = 0; x < W; ++x) {
        int a = At(from, x, y), b = At(to, x, y);
        // Cannot overflow a channel: the largest results are 257 * 31 div 256 = 31 and 257 * 63
        // div 256 = 63, which matters because Rgb does not mask.
        auto mix = [&](int shift, int mask) {
          return (weight * ((a >> shift) & mask) + (257 - weight) * ((b >> shift) & mask)) / 256;
        };
        wrong += At(board, x, y) != Rgb(mix(11, 31), mix(5, 63), mix(0, 31));
      }
    }
    EXPECT_EQ(wrong, 0) << "weight " << weight;
  }
}

TEST(Mosaic, BlockSizeOneReproducesThePicture) {
  TVitrelBoard source = Noise(4), board(W, H);
  MosaicBoard(board, source, 1, 0);
  EXPECT_TRUE(SameBoard(board, source));
  // The transition's own first erase step and last show step use block size 1.
  TVitrelBoard other = Noise(5);
  // With block size 1 the offset is Random(1) + 0 = 0, so the picture comes out unchanged whatever
  // the seed.
  TKyrTransition erase(tdErase, ttMosaic, source, other);
  TVitrelBoard erased(W, H);
  erase.Step(erased, 0);
  EXPECT_TRUE(SameBoard(erased, source));
  // The pictures are swapped here because showing draws the new one, and the expected result is
  // again source.
  TKyrTransition show(tdShow, ttMosaic, other, source);
  TVitrelBoard shown(W, H);
  show.Step(shown, 40);
  EXPECT_TRUE(SameBoard(shown, source));
}

TEST(Mosaic, SamplesTheBlockCornerShiftedByTheOffset) {
  // Size 4, offset 3: column x samples Clamp(4 * ((3 + x) div 4) - 2, 0, 319).
  TVitrelBoard source = Noise(6), board(W, H);
  MosaicBoard(board, source, 4, 3);
  struct Probe {
    int x, y, sx, sy;
  };
  for (Probe p : {Probe{0, 0, 0, 0}, {1, 0, 2, 0}, {4, 4, 2, 2}, {5, 1, 6, 2}, {319, 239, 318, 238}})
    EXPECT_EQ(At(board, p.x, p.y), At(source, p.sx, p.sy)) << p.x << ", " << p.y;
  // Big blocks near the far edge are clamped to the last column and row.
  MosaicBoard(board, source, 41, 60);
  EXPECT_EQ(At(board, 319, 239), At(source, 319, 239));
  EXPECT_EQ(At(board, 0, 0), At(source, 21, 21));
  EXPECT_EQ(At(board, 100, 50), At(source, 103, 62));
}

TEST(RasterWave, RowShiftsFollowTheSineTable) {
  // A positive shift moves the row to the left. Fractions are cut towards zero on both sides, so
  // -19.6 becomes -19 and not -20.
  struct Case {
    int amplitude, y, shift;
  };
  // sin(pi/8) * 2 = 0.77; sin(pi) is a hair above 0; sin(3pi/2) = -1; sin(184pi/128) * 20 = -19.6;
  // sin(144pi/128) * 82 = -31.4.
  for (Case c : {Case{1, 0, 0}, {4, 0, 8}, {8, 0, 0}, {8, 8, -16}, {10, 3, -19}, {41, 0, -31}})
    EXPECT_EQ(WaveShift(c.amplitude, c.y), c.shift) << c.amplitude << " " << c.y;
}

TEST(BoardCopies, ClipAgainstBothBoards) {
  TVitrelBoard source = Noise(7), board = Solid(0x1234);
  // Clipping the target also moves the source start: 10 columns and 20 rows fall off the board, so
  // (0, 0) receives source pixel (15, 25). The right and bottom edges of the rectangle are
  // exclusive, so column 49 is the last one copied and lands at 34.
  CopyBoardRect(board, -10, -20, source, TRect{5, 5, 50, 50});
  EXPECT_EQ(At(board, 0, 0), At(source, 15, 25));
  EXPECT_EQ(At(board, 34, 24), At(source, 49, 49));
  EXPECT_EQ(At(board, 35, 0), 0x1234);
  EXPECT_EQ(At(board, 0, 25), 0x1234);
  // Here the source is clipped: its columns and rows -5 to -1 do not exist, so pixel (0, 0) lands
  // at (315, 235) and the gap before it keeps its colour.
  CopyBoardRect(board, 310, 230, source, TRect{-5, -5, 100, 100});
  EXPECT_EQ(At(board, 315, 235), At(source, 0, 0));
  EXPECT_EQ(At(board, 314, 235), 0x1234);
  // Entirely outside, or empty: nothing changes.
  TVitrelBoard before = Solid(0x1234), copy = Solid(0x1234);
  // In turn: a target beyond the right edge, a rectangle of zero width, and a source that starts
  // beyond column 319.
  CopyBoardRect(copy, 400, 0, source, TRect{0, 0, 10, 10});
  CopyBoardRect(copy, 0, 0, source, TRect{10, 10, 10, 20});
  CopyBoardRect(copy, 0, 0, source, TRect{330, 0, 400, 10});
  EXPECT_TRUE(SameBoard(copy, before));
}
