// The panorama in the headless player: it shows through lower tiles with transparent parts and not
// through solid ones, and a looping one starts each map unscrolled.
#include "data/DataBaseObj.h"
#include "data/KyrCommandCodes.h"
#include "data/MapTree.h"
#include "env/GameEnvironment.h"
#include "graphics/ChipSetGraphic.h"
#include "host/GameRun.h"
#include "support/IndexedBmp.h"

#include <gtest/gtest.h>

namespace {

TEST(PanoramaRun, ThePanoramaShowsThroughTransparentLowerTilesOnly) {
  TTempDir dir;
  TTestGame game;
  game.DataBase().ChipSet->Get(1).FileName = "Tiles";
  TKyrMap& map = game.AddMap(1);
  map.ChipSetId = 1;
  map.PanoramaEnabled = 1;
  map.PanoramaName = "Sky";
  // The left half of the map is the plain tile of block 18, which is see-through; the right half
  // that of block 19, which is solid green.
  for (int32_t y = 0; y < map.Height; ++y)
    for (int32_t x = 0; x < map.Width; ++x) map.LowerLayer.SetTile(x, y, x < 10 ? 5000 : 5001);
  const TChipUnit solid = TKyrChipSetGraphic().LowerBlock(19).Origin;
  game.Files["ChipSet/Tiles.bmp"] = MakeIndexedBmp(480, 256, PrimaryPalette(), [=](int x, int y) {
    const bool inBlock = x / 8 >= solid.X && x / 8 < solid.X + 2 && y / 8 >= solid.Y && y / 8 < solid.Y + 2;
    return inBlock ? uint8_t(2) : uint8_t(0);
  });
  game.Files["Panorama/Sky.bmp"] =
      MakeIndexedBmp(64, 48, PrimaryPalette(), [](int, int) { return uint8_t(1); });
  const std::filesystem::path folder = dir.Path() / "game";
  game.Write(folder);
  auto r = PlayHeadless(dir, folder, 200, "70 decide\n", {195});
  ASSERT_EQ(r.ExitStatus, 0) << r.Stderr;
  ASSERT_EQ(r.State["scene"], 0);
  EXPECT_EQ(ReadScreenshot(ShotPath(dir, 195)).At(20, 200), (TRgb{255, 0, 0}));
  EXPECT_EQ(ReadScreenshot(ShotPath(dir, 195)).At(300, 200), (TRgb{0, 255, 0}));
}

// Two maps of see-through ground under one looping panorama, 64 pixels wide: red on its left half,
// green on its right. On map 1 it scrolls by itself, half a pixel a frame; on map 2 it stands still.
// An event on map 1 moves the party to map 2 after a second.
class PanoramaMaps : public testing::Test {
protected:
  static void BuildGame(TTestGame& game, int32_t startMap) {
    game.DataBase().ChipSet->Get(1).FileName = "Clear";
    for (int32_t id : {1, 2}) {
      TKyrMap& map = game.AddMap(id);
      map.ChipSetId = 1;
      map.PanoramaEnabled = 1;
      map.PanoramaName = "Halves";
      map.PanoramaLoopX = 1;
      map.PanoramaAutoScrollX = id == 1;
      map.PanoramaSpeedX = id == 1 ? -4 : 0;
      for (int32_t y = 0; y < map.Height; ++y)
        for (int32_t x = 0; x < map.Width; ++x) map.LowerLayer.SetTile(x, y, 5000);
    }
    TKyrEventPageItem& page =
        game.AddEvent(1, 0, 0, "", {{KyrCmd::Wait, 0, "", {10}}, {KyrCmd::TransferParty, 0, "", {2, 4, 5}}})
            .Pages.Get(1);
    page.Trigger = 3; // automatic start
    game.SetStart(startMap, 4, 5);
  }

  TScreenshot Run(int32_t startMap, int frame) {
    const std::string name = "start" + std::to_string(startMap);
    TTestGame game;
    BuildGame(game, startMap);
    game.Files["ChipSet/Clear.bmp"] =
        MakeIndexedBmp(480, 256, PrimaryPalette(), [](int, int) { return uint8_t(0); });
    game.Files["Panorama/Halves.bmp"] =
        MakeIndexedBmp(64, 48, PrimaryPalette(), [](int x, int) { return x < 32 ? uint8_t(1) : uint8_t(2); });
    const std::filesystem::path folder = Dir.Path() / name;
    game.Write(folder);
    auto r = PlayHeadless(Dir, folder, static_cast<uint64_t>(frame + 5), "70 decide\n",
                          {static_cast<uint64_t>(frame)});
    EXPECT_EQ(r.ExitStatus, 0) << r.Stderr;
    EXPECT_EQ(r.State["scene"], 0);
    EXPECT_EQ(r.State["map"], 2);
    return ReadScreenshot(ShotPath(Dir, static_cast<uint64_t>(frame)));
  }

  TTempDir Dir;
};

TEST_F(PanoramaMaps, ALoopingPanoramaStartsUnscrolledOnTheNextMap) {
  const TScreenshot arrived = Run(1, 420);
  const TScreenshot started = Run(2, 420);
  ASSERT_EQ(arrived.Width, 320);
  ASSERT_EQ(started.Width, 320);
  EXPECT_EQ(started.At(2, 100), (TRgb{255, 0, 0}));
  EXPECT_EQ(started.At(40, 100), (TRgb{0, 255, 0}));
  EXPECT_TRUE(arrived.SameArea(started, 0, 0, 320, 240)) << "the picture as on a game started there";
}

} // namespace
