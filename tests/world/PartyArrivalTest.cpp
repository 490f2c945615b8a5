// The party's arrival on a map from a game folder: the music, permissions and battle background each
// map takes through the map tree, the music kept for after a vehicle, and a transfer within the map
// that only moves the camera. Also a saved game whose events carry on with their saved state.
#include "data/DataBaseObj.h"
#include "data/MapTree.h"
#include "data/MapUnit.h"
#include "env/GameEnvironment.h"
#include "graphics/SheetFiles.h"
#include "world/KyrgMap.h"
#include "world/KyrgParty.h"
#include "world/KyrgSystem.h"
#include "world/LoadedGameFixture.h"
#include "world/SaveData.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

class PartyArrival : public TLoadedGameFixture {
protected:
  void SetUp() override {
    TLoadedGameFixture::SetUp();
    TKyrDataBase& db = Game.DataBase();
    db.ChipSet->Get(1).FileName = "Field";
    // 1 Town (music, teleport allowed, escape forbidden) with the children 2 (inherits everything),
    // 3 (keeps the music, forbids teleport, a battle picture) and 4 (its own music, allows escape).
    for (int32_t id : {1, 2, 3, 4}) {
      TKyrMap& map = Game.AddMap(id, 30, 20, id == 1 ? 0 : 1);
      map.ChipSetId = 1;
    }
    TKyrMapTree& tree = Game.MapTree();
    TKyrMapTreeItem& town = tree.CheckedGet(1);
    town.MusicMode = mmPlay;
    town.Music.Name = "Town";
    town.TeleportMode = mpAllowed;
    town.EscapeMode = mpForbidden;
    town.SaveMode = mpAllowed;
    TKyrMapTreeItem& keep = tree.CheckedGet(3);
    keep.MusicMode = mmKeep;
    keep.TeleportMode = mpForbidden;
    keep.BackgroundMode = mbPicture;
    keep.BackgroundName = "Sky";
    TKyrMapTreeItem& cave = tree.CheckedGet(4);
    cave.MusicMode = mmPlay;
    cave.Music.Name = "Cave";
    cave.EscapeMode = mpAllowed;
    Game.AddEvent(1, 3, 3, "Guard", {TKyrEventScriptLine{10110, 0, "Hi", {}}});
    Game.SetStart(1, 4, 5);
    TVitrelSheet chips(480, 256);
    Dir.Write("ChipSet/Field.bmp", BmpOf(chips));
    TVitrelSheet guard(288, 256);
    Dir.Write("CharSet/Guard.bmp", BmpOf(guard));
    LoadGame();
    Save->NewGame();
  }
};

TEST_F(PartyArrival, EachMapTakesItsInheritedMusicPermissionsAndBattleBackground) {
  TKyrgSystem& system = *KyrgSystem;
  ASSERT_EQ(KyrgParty->MapId, 1);
  EXPECT_EQ(system.CurrentMusic.Name, "Town");
  EXPECT_TRUE(system.TeleportAllowed);
  EXPECT_FALSE(system.EscapeAllowed);
  EXPECT_TRUE(system.SaveAllowed);

  KyrgParty->MoveTo(4, 2, 2);
  EXPECT_EQ(system.CurrentMusic.Name, "Cave") << "its own music";
  EXPECT_TRUE(system.EscapeAllowed);
  EXPECT_TRUE(system.TeleportAllowed) << "from the parent";

  KyrgParty->MoveTo(3, 2, 2);
  EXPECT_EQ(system.CurrentMusic.Name, "Cave") << "kept";
  EXPECT_FALSE(system.TeleportAllowed);
  EXPECT_FALSE(system.EscapeAllowed) << "from the parent again";
  EXPECT_EQ(system.MapBattleBackground, "Sky");

  KyrgParty->MoveTo(2, 2, 2);
  EXPECT_EQ(system.CurrentMusic.Name, "Town") << "the parent's";
  EXPECT_TRUE(system.TeleportAllowed);
  EXPECT_TRUE(system.MapBattleBackground.empty());

  // Aboard a vehicle the map's music waits for the party to leave it.
  KyrgParty->InVehicle = 1;
  KyrgParty->SetVehicleKind(TKyrgVehicleKind::Boat);
  KyrgParty->MoveTo(4, 5, 5);
  EXPECT_EQ(system.CurrentMusic.Name, "Town");
  EXPECT_EQ(system.VehicleReturnMusic.Name, "Cave");
  EXPECT_EQ(KyrgBoat->MapId, 4) << "the vehicle comes along";
  EXPECT_EQ(KyrgBoat->X, 5);
}

TEST_F(PartyArrival, ATransferWithinTheMapKeepsTheMapStateAndMovesTheCamera) {
  KyrgMap->ReplaceTile(0, 1, 2);
  TKyrgEventItem& guard = KyrgMap->Events.CheckedGet(1);
  guard.X = 8;
  KyrgParty->EncounterSteps = 40;
  KyrgParty->MoveTo(1, 25, 10);
  EXPECT_EQ(&KyrgMap->Events.CheckedGet(1), &guard);
  EXPECT_EQ(guard.X, 8);
  EXPECT_EQ(KyrgMap->LowerSubst[1], 2);
  EXPECT_EQ(KyrgParty->EncounterSteps, 0);
  EXPECT_EQ(KyrgMap->CameraX, 30 * 256 - 5120) << "clamped at the right edge";
  EXPECT_EQ(KyrgMap->CameraY, 10 * 256 - 1792);

  KyrgParty->MoveTo(2, 1, 1);
  EXPECT_EQ(KyrgMap->Events.Count(), 0) << "another map starts afresh";
  EXPECT_EQ(KyrgMap->LowerSubst[1], 1);
}

TEST_F(PartyArrival, ALoadedGameKeepsEachEventsSavedState) {
  TKyrgEventItem& guard = KyrgMap->Events.CheckedGet(1);
  ASSERT_EQ(guard.PageId(), 1);
  guard.GraphicName = "Changed"; // a route changed the graphic
  guard.Direction = guard.Facing = drUp;
  guard.Started = 1;
  const std::vector<uint8_t> bytes = Save->SaveToBytes();
  Save->LoadFromBytes(bytes);
  TKyrgEventItem& loaded = KyrgMap->Events.CheckedGet(1);
  EXPECT_EQ(loaded.PageId(), 1);
  EXPECT_EQ(loaded.GraphicName, "Changed");
  EXPECT_EQ(loaded.Facing, drUp);
  EXPECT_TRUE(loaded.Started);
}

} // namespace
