// Tests of the character sprite cache: frame layout, opacity by translucency and bush mode, grayscale,
// transparency, loading once per name, the purge walk and the preparation of a map unit's sprites.
#include "graphics/CharSetGraphic.h"

#include "base/Errors.h"
#include "data/DataBaseObj.h"
#include "data/MapUnit.h"
#include "env/GameEnvironment.h"
#include "graphics/MapGraphics.h"
#include "graphics/SheetFiles.h"
#include "graphics/SystemGraphicFixture.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

namespace {

constexpr int BoardSize = 64;
// The sprite's bottom centre on the board: the frame covers (20, 16) to (44, 48).
constexpr int SpriteX = 32, SpriteY = 48;
constexpr int FrameLeft = SpriteX - 12, FrameTop = SpriteY - 32;

// Sheet pixel (x, y): a pattern that differs at every offset of a frame, with index 0 on a diagonal.
uint8_t SheetPixel(int x, int y) {
  return (x + y) % 11 == 0 ? 0 : static_cast<uint8_t>(1 + (x * 7 + y * 13) % 250);
}

TVitrelSheet MakeCharSheet() {
  TVitrelSheet sheet(TKyrCharSetGraphic::SheetWidth, TKyrCharSetGraphic::SheetHeight);
  testgraphic::FillPalette(sheet);
  for (int y = 0; y < sheet.Height(); ++y)
    for (int x = 0; x < sheet.Width(); ++x) sheet.ScanLine(y)[x] = SheetPixel(x, y);
  sheet.UpdateColors();
  return sheet;
}

// A board of many colours, so that blends at neighbouring opacities tell apart.
void FillBackground(TVitrelBoard& board) {
  for (int y = 0; y < board.Height(); ++y)
    for (int x = 0; x < board.Width(); ++x)
      board.ScanLine(y)[x] = static_cast<uint16_t>(x * 2131 + y * 977 + 5);
}

bool SameBoards(const TVitrelBoard& a, const TVitrelBoard& b) {
  for (int y = 0; y < a.Height(); ++y)
    for (int x = 0; x < a.Width(); ++x)
      if (a.ScanLine(y)[x] != b.ScanLine(y)[x]) return false;
  return true;
}

class CharSetTest : public ::testing::Test {
protected:
  void SetUp() override {
    GameFolder = Root.Path().string() + "/";
    RuntimePackagePath.clear();
    Picture = MakeCharSheet();
    Root.Write("CharSet/Hero.bmp", BmpOf(Picture));
  }
  void TearDown() override { ResetGameEnvironment(); }

  // Draws one frame of the hero sheet on a fresh background.
  TVitrelBoard Draw(int character, int direction, int pattern, int bush = 0) {
    TVitrelBoard board(BoardSize, BoardSize);
    FillBackground(board);
    Cache.Draw(board, SpriteX, SpriteY, Cache.Acquire("Hero"), character, direction, pattern, bush);
    return board;
  }
  // The same frame area drawn straight from a copy of the picture: the rows from `split` on at the
  // second opacity.
  TVitrelBoard Expected(int sourceX, int sourceY, int split, int fullOpacity, int halfOpacity,
                        bool transparent = true) const {
    TVitrelBoard board(BoardSize, BoardSize);
    FillBackground(board);
    TVitrelSheet sheet = Picture;
    sheet.Transparent = transparent;
    if (split > 0) {
      sheet.Opacity = fullOpacity;
      board.Draw(FrameLeft, FrameTop, sheet, Bounds(sourceX, sourceY, 24, split));
    }
    if (split < 32) {
      sheet.Opacity = halfOpacity;
      board.Draw(FrameLeft, FrameTop + split, sheet, Bounds(sourceX, sourceY + split, 24, 32 - split));
    }
    return board;
  }
  // Names "S0", "S1", ... written as small sheets and acquired in that order.
  void Fill(int count) {
    TVitrelSheet small(8, 8);
    small.FillRect(small.BoundsRect(), 3);
    for (int i = 0; i < count; ++i) {
      Root.Write("CharSet/S" + std::to_string(i) + ".bmp", BmpOf(small));
      ASSERT_EQ(i, Cache.Acquire("S" + std::to_string(i)));
    }
  }

  TTempDir Root;
  TVitrelSheet Picture;
  TKyrCharSetGraphic Cache;
};

TEST_F(CharSetTest, FramesComeFromTheirCharacterDirectionAndPattern) {
  Cache.Transparent = true;
  struct TCase {
    int Character, Direction, Pattern, SourceX, SourceY;
  };
  const TCase cases[] = {
      {5, 2, 0, 72, 192}, {0, 0, 0, 0, 0},    {0, 0, 1, 24, 0},    {0, 0, 2, 48, 0},    {0, 0, 3, 24, 0},
      {3, 1, 2, 264, 32}, {4, 3, 1, 24, 224}, {7, 3, 2, 264, 224}, {6, 0, 3, 168, 128},
  };
  for (const TCase& c : cases)
    EXPECT_TRUE(
        SameBoards(Expected(c.SourceX, c.SourceY, 32, 255, 127), Draw(c.Character, c.Direction, c.Pattern)))
        << c.Character << "/" << c.Direction << "/" << c.Pattern;
  // Pattern 3 is the standing column again; the frames beside it are not.
  EXPECT_TRUE(SameBoards(Draw(5, 2, 1), Draw(5, 2, 3)));
  EXPECT_FALSE(SameBoards(Draw(5, 2, 0), Draw(5, 2, 3)));
  EXPECT_FALSE(SameBoards(Draw(5, 2, 2), Draw(5, 2, 3)));
}

TEST_F(CharSetTest, BushModesAndTranslucencySetTheOpacityOfTheirRows) {
  Cache.Transparent = true;
  // The board can tell the low opacities from their neighbours. (127 and 128 blend alike on 5- and
  // 6-bit channels, so the opacity the sheet was last drawn with is checked as well.)
  ASSERT_FALSE(SameBoards(Expected(72, 192, 21, 45, 22), Expected(72, 192, 21, 45, 23)));
  struct TCase {
    int Level, Bush, Split, Full, Half;
  };
  const TCase cases[] = {
      {0, 0, 32, 255, 127}, {0, 1, 21, 255, 127}, {0, 2, 16, 255, 127}, {0, 3, 0, 255, 127},
      {7, 0, 32, 45, 22},   {7, 1, 21, 45, 22},   {7, 2, 16, 45, 22},   {7, 3, 0, 45, 22},
      {1, 1, 21, 225, 112}, {3, 2, 16, 165, 82},  {9, 0, 32, 0, 0}, // past 8 nothing is left to remove
  };
  for (const TCase& c : cases) {
    Cache.TranslucencyLevel = c.Level;
    EXPECT_TRUE(SameBoards(Expected(72, 192, c.Split, c.Full, c.Half), Draw(5, 2, 0, c.Bush)))
        << "level " << c.Level << " bush " << c.Bush;
    EXPECT_EQ(c.Bush == 0 ? c.Full : c.Half, Cache.Sheet(0).Opacity)
        << "level " << c.Level << " bush " << c.Bush;
  }
  // Unknown bush modes draw nothing.
  Cache.TranslucencyLevel = 0;
  TVitrelBoard untouched(BoardSize, BoardSize);
  FillBackground(untouched);
  for (int bush : {-1, 4, 100}) EXPECT_TRUE(SameBoards(untouched, Draw(5, 2, 0, bush))) << bush;
  // Nor does an index the cache does not hold.
  TVitrelBoard board(BoardSize, BoardSize);
  FillBackground(board);
  for (int index : {-1, 1, 99}) Cache.Draw(board, SpriteX, SpriteY, index, 0, 0, 0, 0);
  EXPECT_TRUE(SameBoards(untouched, board));
  // Nor a frame outside the layout, which would show a piece of a neighbouring character.
  for (const auto& [character, direction, pattern] :
       {std::tuple{8, 0, 0}, std::tuple{-1, 0, 0}, std::tuple{0, 4, 0}, std::tuple{0, -1, 0},
        std::tuple{0, 0, 4}, std::tuple{0, 0, -1}})
    EXPECT_TRUE(SameBoards(untouched, Draw(character, direction, pattern)))
        << character << "/" << direction << "/" << pattern;
}

TEST_F(CharSetTest, TransparencyAndGrayscaleAreSetAtEveryDraw) {
  const int index = Cache.Acquire("Hero");
  TVitrelSheet& sheet = Cache.Sheet(index);
  // The cache's flag wins over the sheet's own, both ways.
  sheet.Transparent = true;
  EXPECT_TRUE(SameBoards(Expected(0, 0, 32, 255, 127, false), Draw(0, 0, 0)));
  Cache.Transparent = true;
  sheet.Transparent = false;
  EXPECT_TRUE(SameBoards(Expected(0, 0, 32, 255, 127, true), Draw(0, 0, 0)));

  Cache.Grayscale = true;
  const TVitrelBoard gray = Draw(1, 2, 0);
  EXPECT_EQ(0, sheet.ObjectColor.Saturation);
  EXPECT_EQ(100, sheet.ObjectColor.Red);
  int drawn = 0;
  for (int y = FrameTop; y < FrameTop + 32; ++y)
    for (int x = FrameLeft; x < FrameLeft + 24; ++x) {
      const int sx = 72 + x - FrameLeft, sy = 64 + y - FrameTop;
      if (SheetPixel(sx, sy) == 0) continue;
      const uint16_t c = gray.ScanLine(y)[x];
      const int r = c >> 11, g = (c >> 5) & 63, b = c & 31;
      ASSERT_EQ(r, b) << x << "," << y;
      ASSERT_EQ(r, g >> 1) << x << "," << y;
      ++drawn;
    }
  EXPECT_GT(drawn, 600);
  Cache.Grayscale = false;
  EXPECT_TRUE(SameBoards(Expected(72, 64, 32, 255, 127), Draw(1, 2, 0)));
  EXPECT_EQ(100, sheet.ObjectColor.Saturation);
}

TEST_F(CharSetTest, EachNameLoadsOnce) {
  EXPECT_EQ(-1, Cache.IndexOf("Hero"));
  const int index = Cache.Acquire("Hero");
  TVitrelSheet* sheet = &Cache.Sheet(index);
  EXPECT_EQ(288, sheet->Width());
  EXPECT_EQ(256, sheet->Height());
  EXPECT_EQ(SheetPixel(100, 200), sheet->ScanLine(200)[100]);
  // The file changes, or goes: the cached sheet stays as it was loaded.
  std::filesystem::remove(Root.Path() / "CharSet" / "Hero.bmp");
  EXPECT_EQ(index, Cache.Acquire("Hero"));
  EXPECT_EQ(sheet, &Cache.Sheet(index));
  EXPECT_EQ(SheetPixel(100, 200), sheet->ScanLine(200)[100]);
  EXPECT_EQ(1, Cache.Count());
  // The cache compares names exactly; the file lookup does not.
  Root.Write("CharSet/Hero.bmp", BmpOf(Picture));
  EXPECT_EQ(-1, Cache.IndexOf("hero"));
  EXPECT_EQ(1, Cache.Acquire("hero"));
  EXPECT_EQ(2, Cache.Count());
}

TEST_F(CharSetTest, ASheetThatFailsToLoadRaisesAndIsNotCached) {
  Root.Write("CharSet/Broken.bmp", std::string("BM broken"));
  Root.Write("Outside.bmp", BmpOf(Picture));
  for (const std::string name : {"Missing", "Broken", "../Outside"}) {
    EXPECT_THROW(Cache.Acquire(name), EZanError) << name;
    EXPECT_EQ(-1, Cache.IndexOf(name)) << name;
    EXPECT_EQ(0, Cache.Count()) << name;
  }
  EXPECT_THROW(Cache.Sheet(0), EInternalError);
}

TEST_F(CharSetTest, PurgeWalksFromTheFrontAndKeepsTheLastEntry) {
  struct TCase {
    const char* What;
    int Count;
    std::vector<int> Marked;
    std::vector<int> Kept;
  };
  auto range = [](int from, int to) {
    std::vector<int> v;
    for (int i = from; i < to; ++i) v.push_back(i);
    return v;
  };
  auto join = [](std::vector<int> a, const std::vector<int>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
  };
  const std::vector<TCase> cases = {
      {"25, the last marked", 25, {24}, range(6, 25)},
      {"19, none marked", 19, {}, range(0, 19)},
      {"20, none marked", 20, {}, range(1, 20)},
      {"25, none marked", 25, {}, range(6, 25)},
      {"22, the first two marked", 22, {0, 1}, join({0, 1}, range(5, 22))},
      {"24, one in the middle marked", 24, {3}, join({3}, range(6, 24))},
      {"21, all but one marked", 21, join(range(0, 10), range(11, 21)), join(range(0, 10), range(11, 21))},
      {"1, unmarked", 1, {}, {0}},
      {"30, all marked", 30, range(0, 30), range(0, 30)},
  };
  for (const TCase& c : cases) {
    Cache.Clear();
    Fill(c.Count);
    Cache.ClearMarks();
    for (int i : c.Marked) Cache.Acquire("S" + std::to_string(i));
    Cache.Purge();
    std::vector<std::string> expected;
    for (int i : c.Kept) expected.push_back("S" + std::to_string(i));
    EXPECT_EQ(expected, Cache.Names()) << c.What;
    // The sheets went with their names.
    for (int i = 0; i < Cache.Count(); ++i) EXPECT_EQ(3, Cache.Sheet(i).ScanLine(0)[0]) << c.What;
  }
}

TEST_F(CharSetTest, ClearEmptiesTheCacheAndResetsTheDrawingState) {
  Fill(3);
  Cache.Transparent = true;
  Cache.TranslucencyLevel = 4;
  Cache.Grayscale = true;
  EXPECT_TRUE(Cache.Marked(2));
  Cache.ClearMarks();
  EXPECT_FALSE(Cache.Marked(2));
  Cache.Clear();
  EXPECT_EQ(0, Cache.Count());
  EXPECT_EQ(-1, Cache.IndexOf("S0"));
  EXPECT_FALSE(Cache.Transparent);
  EXPECT_EQ(0, Cache.TranslucencyLevel);
  EXPECT_FALSE(Cache.Grayscale);
}

// The map unit's load prepares its own graphics: the chipset picture and every page graphic, and the
// purge runs also when a sheet fails to load.
TEST_F(CharSetTest, LoadingAMapUnitPreparesItsGraphics) {
  TKyrDataBaseGlobalsGuard guard;
  TKyrDataBase db;
  TVitrelSheet tiles(480, 256);
  tiles.FillRect(tiles.BoundsRect(), 7);
  Root.Write("ChipSet/Field.bmp", BmpOf(tiles));
  KyrChipSet->CheckedGet(1).FileName = "Field";
  Root.Write("CharSet/Slime.bmp", BmpOf(Picture));

  TKyrMap first;
  TKyrEventItem& a = first.Events.AddNew();
  a.Pages.Get(1).GraphicName = "Hero";
  a.Pages.Get(2).GraphicName = "";
  a.Pages.Get(3).GraphicName = "Slime";
  first.Events.AddNew().Pages.Get(1).GraphicName = "Hero";

  TKyrMap map;
  TKyrMapGraphicSet& graphics = EnsureMapGraphics(map);
  EXPECT_EQ(&graphics, &EnsureMapGraphics(map));
  EXPECT_EQ(&graphics, MapGraphicsOf(&map));
  map.LoadFileBytes(first.SaveFileBytes());
  EXPECT_EQ("Field", graphics.ChipSet.FileName());
  EXPECT_EQ(7, graphics.ChipSet.Sheet.ScanLine(100)[100]);
  EXPECT_EQ((std::vector<std::string>{"Hero", "Slime"}), graphics.CharSet.Names());

  // Twenty sheets of earlier maps, then a map whose second graphic cannot be loaded.
  TKyrCharSetGraphic& cache = graphics.CharSet;
  TVitrelSheet small(8, 8);
  for (int i = 0; i < 20; ++i) {
    Root.Write("CharSet/Old" + std::to_string(i) + ".bmp", BmpOf(small));
    cache.Acquire("Old" + std::to_string(i));
  }
  TKyrMap second;
  second.Events.AddNew().Pages.Get(1).GraphicName = "Slime";
  second.Events.AddNew().Pages.Get(1).GraphicName = "Missing";
  EXPECT_THROW(map.LoadFileBytes(second.SaveFileBytes()), EZanError);
  std::vector<std::string> kept{"Slime"};
  for (int i = 2; i < 20; ++i) kept.push_back("Old" + std::to_string(i));
  EXPECT_EQ(kept, cache.Names());
  EXPECT_TRUE(cache.Marked(0));
}

} // namespace
