// Tests of what arriving on a map does to the map unit's graphics: the chipset picture of the effective
// chipset, the sprites of the map's events, and transparency switched on in both.
#include "data/DataBaseObj.h"
#include "data/MapTree.h"
#include "data/MapUnit.h"
#include "env/GameEnvironment.h"
#include "graphics/MapGraphics.h"
#include "graphics/SheetFiles.h"
#include "world/KyrgMap.h"
#include "world/LoadedGameFixture.h"
#include "world/SaveData.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

class MapArrivalGraphics : public TLoadedGameFixture {
protected:
  void SetUp() override {
    TLoadedGameFixture::SetUp();
    TKyrDataBase& db = Game.DataBase();
    db.ChipSet->Get(1).FileName = "Field";
    db.ChipSet->Get(2).FileName = "Cave";
    Game.AddMap(1, 20, 15);
    Game.AddEvent(1, 3, 3, "Hero");
    Game.AddEvent(1, 4, 3, "Slime");
    Game.SetStart(1, 4, 5);
    Picture(1, "ChipSet/Field.bmp", 480, 256);
    Picture(2, "ChipSet/Cave.bmp", 480, 256);
    Picture(3, "CharSet/Hero.bmp", 288, 256);
    Picture(4, "CharSet/Slime.bmp", 288, 256);
    LoadGame();
  }
  // A picture filled with one index.
  void Picture(uint8_t index, const std::string& path, int width, int height) {
    TVitrelSheet sheet(width, height);
    sheet.FillRect(sheet.BoundsRect(), index);
    Dir.Write(path, BmpOf(sheet));
  }
};

TEST_F(MapArrivalGraphics, LoadsTheEffectiveChipSetAndTheEventSpritesWithTransparencyOn) {
  Save->NewGame();
  KyrgMap->EnterMap(true);
  TKyrMapGraphicSet* graphics = MapGraphicsOf(KyrMap);
  ASSERT_NE(nullptr, graphics);
  EXPECT_TRUE(graphics->ChipSet.Sheet.Transparent);
  EXPECT_TRUE(graphics->CharSet.Transparent);
  EXPECT_EQ("Field", graphics->ChipSet.FileName());
  EXPECT_EQ(1, graphics->ChipSet.Sheet.ScanLine(0)[0]);
  EXPECT_EQ((std::vector<std::string>{"Hero", "Slime"}), graphics->CharSet.Names());
  EXPECT_EQ(4, graphics->CharSet.Sheet(1).ScanLine(0)[0]);

  // A chipset the game changed stays in use when the map is entered again without a reset (a load).
  KyrgMap->ChipSetOverride = 2;
  KyrgMap->EnterMap(false);
  EXPECT_EQ(graphics, MapGraphicsOf(KyrMap));
  EXPECT_EQ("Cave", graphics->ChipSet.FileName());
  EXPECT_EQ(2, graphics->ChipSet.Sheet.ScanLine(0)[0]);
  EXPECT_EQ(&DataBase->ChipSet->CheckedGet(2), graphics->ChipSet.ChipSet());
  KyrgMap->EnterMap(true);
  EXPECT_EQ("Field", graphics->ChipSet.FileName());
}

} // namespace
