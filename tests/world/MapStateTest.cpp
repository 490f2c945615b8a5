// The map state: camera clamping and looping, tile substitution, the tile test with star tiles, the
// edge rule and tile events, the character list, scrolling, the effective settings and the arrival.
#include "world/MapFixture.h"

#include "data/MapTree.h"
#include "support/GameBuilder.h"
#include "support/IndexedBmp.h"
#include "support/TempDir.h"
#include "world/KyrgPartyInfo.h"
#include "world/KyrgPlayer.h"
#include "world/KyrgSystem.h"
#include "world/LoadedGameFixture.h"

#include <gtest/gtest.h>

namespace {

using MapState = MapFixture;

// Camera units are 256 to a tile and the view is 20 by 15 tiles, 5120 by 3840. On a fixed axis the
// camera stays between 0 and the map size minus the view; on a looping axis it is taken modulo the
// map size.
TEST_F(MapState, TheCameraIsClampedToTheMapOrLoops) {
  MakeMap(30, 20);
  // A party at column 29 sees the camera at the map's right end, not at 29 * 256 - 2304.
  KyrgMap->SetCameraX(29 * 256 - DefaultCameraOffsetX);
  EXPECT_EQ(KyrgMap->CameraX, 2560);
  KyrgMap->SetCameraX(-300);
  EXPECT_EQ(KyrgMap->CameraX, 0);
  KyrgMap->SetCameraY(100000);
  // The same clamp on the vertical axis: 5120 - 3840 = 1280.
  EXPECT_EQ(KyrgMap->CameraY, 20 * 256 - 3840);

  MakeMap(30, 20, mwHorizontal);
  // A looping map of 30 columns is 7680 wide, so -256 comes back as 7680 - 256 = 7424, and a value
  // past the right end loses one map width.
  KyrgMap->SetCameraX(-256);
  EXPECT_EQ(KyrgMap->CameraX, 7424);
  KyrgMap->SetCameraX(7680 + 512);
  EXPECT_EQ(KyrgMap->CameraX, 512);
  KyrgMap->SetCameraY(-256);
  EXPECT_EQ(KyrgMap->CameraY, 0) << "the vertical axis does not loop";

  // On a map narrower than the view the camera ends at the negative upper bound.
  MakeMap(10, 8);
  // The range here runs from 0 to 2560 - 5120 = -2560, so its bounds are crossed. The expected
  // result fixes their order: the upper bound is applied last and wins over 0.
  KyrgMap->SetCameraX(0);
  EXPECT_EQ(KyrgMap->CameraX, 2560 - 5120);
  KyrgMap->SetCameraY(500);
  EXPECT_EQ(KyrgMap->CameraY, 2048 - 3840);
}

// The result tells whether the position really changed, not whether the full distance was covered.
// A scroll that is cut short still counts as movement.
TEST_F(MapState, ScrollingReportsWhetherTheCameraMoved) {
  MakeMap(30, 20);
  EXPECT_TRUE(KyrgMap->ScrollRight(256));
  EXPECT_EQ(KyrgMap->CameraX, 256);
  EXPECT_FALSE(KyrgMap->ScrollUp(16)) << "already at the top";
  // Only 1280 of the 5000 units are available, which is enough for true; the next call starts at
  // the limit and gets false.
  EXPECT_TRUE(KyrgMap->ScrollDown(5000));
  EXPECT_EQ(KyrgMap->CameraY, 1280);
  EXPECT_FALSE(KyrgMap->ScrollDown(16));
  EXPECT_TRUE(KyrgMap->ScrollLeft(1000));
  EXPECT_EQ(KyrgMap->CameraX, 0);
}

TEST_F(MapState, WrappingAndInsideFollowTheLoopingAxes) {
  MakeMap(10, 8, mwVertical);
  // Any row is inside when the vertical axis loops, while columns must still lie in 0 to 9.
  EXPECT_TRUE(KyrgMap->IsInside(3, -20));
  EXPECT_FALSE(KyrgMap->IsInside(10, 3));
  // A bare C++ remainder would give -1 here, so negative rows need an extra turn: -1 + 8 = 7. Row
  // 17 loses two turns: 17 - 16 = 1.
  EXPECT_EQ(KyrgMap->WrapY(-1), 7);
  EXPECT_EQ(KyrgMap->WrapY(17), 1);
  EXPECT_EQ(KyrgMap->WrapX(-1), -1) << "unchanged on a fixed axis";
}

TEST_F(MapState, ChainedReplacementsSubstitutePlainTilesOnly) {
  Map.LowerLayer.SetTile(1, 1, 5005);
  Map.LowerLayer.SetTile(2, 1, 5007);
  Map.LowerLayer.SetTile(3, 1, 4000); // an automatic tile is never substituted
  Map.UpperLayer.SetTile(1, 1, 10005);
  KyrgMap->ReplaceTile(0, 5, 7);
  // The second call must also carry along what the first one turned into 7. Tile 5 therefore ends
  // at 9, as tile 7 does, and both cells read 5009.
  KyrgMap->ReplaceTile(0, 7, 9);
  EXPECT_EQ(KyrgMap->LowerTile(1, 1), 5009);
  EXPECT_EQ(KyrgMap->LowerTile(2, 1), 5009);
  EXPECT_EQ(KyrgMap->LowerTile(3, 1), 4000);
  EXPECT_EQ(KyrgMap->UpperTile(1, 1), 10005) << "the upper layer has its own table";
  KyrgMap->ReplaceTile(1, 5, 6);
  EXPECT_EQ(KyrgMap->UpperTile(1, 1), 10006);
  // Numbers outside the plain tiles are ignored.
  KyrgMap->ReplaceTile(0, 9, 144);
  // Both tile numbers are valid here, but 2 is neither the lower layer (0) nor the upper one (1).
  // Had either ignored call reached the lower table, cell (1, 1) would no longer read 5009.
  KyrgMap->ReplaceTile(2, 9, 1);
  EXPECT_EQ(KyrgMap->LowerTile(1, 1), 5009);
}

// The tile test of one cell: lower tile (with its flags) under an upper tile (with its flags).
struct TPassCase {
  uint8_t UpperFlags;
  uint8_t LowerFlags;
  uint16_t LowerTile;
  // The side of the cell being crossed, or tsNone to ask whether the cell has an open side at all.
  int32_t Side;
  bool Open;
  const char* What;
};

// A plain upper tile decides alone. A star tile must have the side open itself and then passes the
// question down, where either the lower tile's side flag or the edge rule can open it.
TEST_F(MapState, StarTilesDeferToTheLowerTileAndItsEdgeShapes) {
  constexpr uint8_t star = psAbove;
  const TPassCase cases[] = {
      {star | psLeft, psLeft, 5000, tsLeft, true, "star with left: the lower tile's left decides"},
      {star | psLeft, psDown, 5000, tsLeft, false, "star with left over a lower tile closed on the left"},
      {star | psLeft, psEdge, 4020, tsLeft, true, "the edge rule: shape 20 with bit 5"},
      {star | psLeft, psEdge, 4024, tsLeft, false, "the edge rule: shape 24 is not an open edge"},
      {star | psLeft, 0, 4020, tsLeft, false, "shape 20 without bit 5"},
      {star | psDown, psLeft, 5000, tsLeft, false, "star without left blocks whatever the lower tile"},
      {psLeft, 0, 5000, tsLeft, true, "a plain upper tile with left opens the side"},
      {psDown, 0x0F, 5000, tsLeft, false, "a plain upper tile without left closes it"},
      {star | psDown, 0, 5000, tsNone, false, "no direction: any lower side"},
      {star | psDown, psUp, 5000, tsNone, true, "no direction with a lower side"},
      {0, 0x0F, 5000, tsNone, false, "no direction: an upper tile with no side"},
  };
  for (const TPassCase& c : cases) {
    // Upper tile 10001 is chipset index 1, so this entry holds the flags of the tile placed on the
    // next line.
    Chip->UpperFlags[1] = c.UpperFlags;
    Map.UpperLayer.SetTile(2, 2, 10001);
    Map.LowerLayer.SetTile(2, 2, c.LowerTile);
    // Automatic and plain tiles map to different flag entries, so the index is worked out from the
    // tile instead of using the ground's 18.
    Chip->LowerFlags[static_cast<size_t>(ChipIndexOfTile(c.LowerTile))] = c.LowerFlags;
    EXPECT_EQ(KyrgMap->TilePassable(2, 2, c.Side, 0), c.Open) << c.What;
    // Undoes the case's lower flags, whichever entry they went to, so that they cannot affect a
    // later case.
    Chip->LowerFlags.fill(0x0F);
  }
}

TEST_F(MapState, ALowerTileEventCountsAsTheUpperTileUnlessItIsAStarTile) {
  Chip->UpperFlags[3] = psDown | psUp | psRight; // closed on the left
  Chip->UpperFlags[4] = psAbove | psDown;        // a star tile closed on the left
  TKyrgEventItem& wall = AddEvent(1, 4, 4, 0);
  wall.GraphicIndex = 3;
  // An event without a graphic name shows an upper chipset tile, numbered 10000 plus its graphic
  // index. The last argument is the ID of an event to leave out, and 0 leaves out none.
  EXPECT_EQ(KyrgMap->TileEventAt(4, 4, 0), 10003);
  EXPECT_FALSE(KyrgMap->TilePassable(4, 4, tsLeft, 0));
  EXPECT_TRUE(KyrgMap->TilePassable(4, 4, tsLeft, 1)) << "not against itself";
  EXPECT_TRUE(KyrgMap->TilePassable(4, 4, tsRight, 0));
  wall.GraphicIndex = 4;
  EXPECT_TRUE(KyrgMap->TilePassable(4, 4, tsLeft, 0)) << "a star tile does not replace the map's";
  // Only non-through lower-layer events showing a tile count; the last in list order wins.
  wall.GraphicIndex = 3;
  wall.Through = 1;
  EXPECT_EQ(KyrgMap->TileEventAt(4, 4, 0), 0);
  wall.Through = 0;
  wall.Active = 0;
  EXPECT_EQ(KyrgMap->TileEventAt(4, 4, 0), 0) << "an erased event shows nothing";
  EXPECT_TRUE(KyrgMap->TilePassable(4, 4, tsLeft, 0));
  wall.Active = 1;
  TKyrgEventItem& sprite = AddEvent(2, 4, 4, 0);
  // A graphic name makes this a character picture rather than a tile, so event 1 still supplies
  // the tile although event 2 comes later in the list.
  sprite.GraphicName = "People";
  EXPECT_EQ(KyrgMap->TileEventAt(4, 4, 0), 10003);
  TKyrgEventItem& later = AddEvent(3, 4, 4, 0);
  later.GraphicIndex = 7;
  EXPECT_EQ(KyrgMap->TileEventAt(4, 4, 0), 10007);
  // Three events share the cell and the last in list order is reported; an empty cell gives 0.
  EXPECT_EQ(KyrgMap->EventIdAt(4, 4), 3);
  EXPECT_EQ(KyrgMap->EventIdAt(5, 4), 0);
}

TEST_F(MapState, ABelowLayerTileEventBlocksLikeItsTile) {
  // The event shows a tile that cannot be left to the right: a same-level character beside it may
  // not step onto it from the left, and the event itself may not walk right into a character.
  Chip->UpperFlags[3] = psDown | psUp | psLeft;
  TKyrgEventItem& block = AddEvent(1, 6, 6, 0);
  block.GraphicIndex = 3;
  TRouteWalker walker;
  walker.X = 5;
  walker.Y = 6;
  walker.Move(drRight);
  EXPECT_TRUE(walker.IsMoving()) << "entered across its left side, which is open";
  // 256 units complete the step, so the walker stands on the event's cell before it tries to leave
  // it.
  walker.Advance(256);
  walker.Move(drRight);
  EXPECT_FALSE(walker.IsMoving()) << "the event's tile does not let the walker leave to the right";

  // The party is placed only now. Standing here earlier, it could have stopped the walker's second
  // step and hidden the effect of the tile flag.
  Party.X = 7;
  Party.Y = 6;
  block.Move(drRight);
  EXPECT_FALSE(block.IsMoving()) << "its tile flag blocks a same-level character";
}

TEST_F(MapState, TheCharacterListHoldsEventsThenThePartyThenPresentVehicles) {
  AddEvent(4, 1, 1);
  AddEvent(9, 2, 1);
  KyrgBoat->MapId = 1;
  KyrgShip->MapId = 2;
  KyrgAirship->MapId = 1;
  // Two events, the party, the boat and the airship make five. The assertion ends the test on a
  // wrong count, before the entries below are dereferenced.
  ASSERT_EQ(KyrgMap->CharacterCount(), 5);
  EXPECT_EQ(KyrgMap->CharacterAt(0)->ID, 4);
  EXPECT_EQ(KyrgMap->CharacterAt(1)->ID, 9);
  EXPECT_EQ(KyrgMap->CharacterAt(2), KyrgParty) << "CharacterAt(event count) is the party";
  EXPECT_EQ(KyrgMap->CharacterAt(3), KyrgBoat);
  EXPECT_EQ(KyrgMap->CharacterAt(4), KyrgAirship) << "the ship on another map is skipped";
  EXPECT_EQ(KyrgMap->CharacterAt(5), nullptr);
  EXPECT_EQ(KyrgMap->CharacterAt(-1), nullptr);
}

TEST_F(MapState, VehiclesAreNoEventsForTheOverlapRule) {
  // A boat shares ID 1 with event 1; an event with NoOverlap on another layer still lets it by.
  TKyrgEventItem& event = AddEvent(1, 3, 2, 0);
  event.NoOverlap = 1;
  // The terrain has to admit boats, so that the outcome of the step depends on the event alone.
  DataBase.Ground->Get(1).BoatPassable = 1;
  KyrgBoat->MapId = 1;
  KyrgBoat->X = 2;
  KyrgBoat->Y = 2;
  KyrgBoat->Layer = 1;
  KyrgBoat->Move(drRight);
  EXPECT_TRUE(KyrgBoat->IsMoving());
}

TEST_F(MapState, EffectiveSettingsTakeTheOverridesWhenSet) {
  Map.ChipSetId = 1;
  // Get creates the record, which gives the change below a chipset to find. ID 9 is never created,
  // so changing to it throws.
  DataBase.ChipSet->Get(2);
  EXPECT_EQ(KyrgMap->ChipSetId(), 1);
  KyrgMap->ChangeChipSet(2);
  EXPECT_EQ(KyrgMap->ChipSetId(), 2);
  EXPECT_EQ(KyrgMap->ChipSet, DataBase.ChipSet->Find(2));
  EXPECT_THROW(KyrgMap->ChangeChipSet(9), EZanError);

  Map.PanoramaEnabled = 0;
  // The map's own loop flag is set on purpose: once a panorama name is set, the flag must stop
  // counting.
  Map.PanoramaLoopX = 1;
  EXPECT_FALSE(KyrgMap->PanoramaEnabled());
  EXPECT_TRUE(KyrgMap->PanoramaLoopsX());
  KyrgMap->SetPanoramaName("Sky");
  EXPECT_TRUE(KyrgMap->PanoramaEnabled());
  EXPECT_EQ(KyrgMap->GetPanoramaName(), "Sky");
  EXPECT_FALSE(KyrgMap->PanoramaLoopsX()) << "all panorama settings come from the override";
  KyrgMap->SetPanoramaSpeedX(-3);
  EXPECT_EQ(KyrgMap->PanoramaScrollSpeedX(), -3);

  TKyrMapTree tree;
  tree.Get(1).EncounterSteps = 30;
  KyrMapTree = &tree;
  EXPECT_EQ(KyrgMap->EncounterRate(), 30);
  // Zero is a real override and must hide the tree's 30, so "not set" needs a different value,
  // which is -1.
  KyrgMap->SetEncounterRate(0);
  EXPECT_EQ(KyrgMap->EncounterRate(), 0);
  // The global points to a local tree that is destroyed when the test ends, so it must be cleared
  // first.
  KyrMapTree = nullptr;
}

// Arrivals through a written game folder.
class MapArrival : public TLoadedGameFixture {
protected:
  // Everything is put into the game builder and its folder before LoadGame at the end, which loads
  // the result. The start cell (29, 19) is the bottom right corner of map 1, so the camera clamp
  // shows on both axes.
  void SetUp() override {
    TLoadedGameFixture::SetUp();
    TKyrDataBase& db = Game.DataBase();
    db.Player->Get(1).CharSetName = "Hero";
    db.Player->Get(1).CharSetIndex = 5;
    db.System->StartPartySize = 1;
    db.System->StartParty.SetU16(0, 1);
    db.ChipSet->Get(1);
    db.ChipSet->Get(2);
    Game.AddMap(1, 30, 20).ChipSetId = 2;
    Game.AddMap(2, 40, 40);
    Game.AddEvent(1, 3, 4);
    Game.AddEvent(1, 8, 9);
    TKyrMapTreeItem& first = Game.MapTree().CheckedGet(1);
    first.MusicMode = mmPlay;
    first.Music.Name = "Town";
    first.SaveMode = mpForbidden;
    Game.SetStart(1, 29, 19);
    std::array<TBmpColour, 256> palette{};
    palette[1] = {255, 0, 0};
    // The leader's character set has to exist as a picture; a single colour is enough, because the
    // tests only look at its name and index.
    Dir.Write("CharSet/Hero.bmp", MakeIndexedBmp(288, 256, palette, [](int, int) { return uint8_t(1); }));
    LoadGame();
  }
};

TEST_F(MapArrival, ANewGameEntersTheStartMapWithItsSettings) {
  Save->NewGame();
  EXPECT_EQ(KyrMap->ID, 1);
  EXPECT_EQ(KyrgParty->X, 29);
  // The camera stops at the map's corner.
  EXPECT_EQ(KyrgMap->CameraX, 30 * 256 - 5120);
  EXPECT_EQ(KyrgMap->CameraY, 20 * 256 - 3840);
  EXPECT_EQ(KyrgMap->ChipSet, DataBase->ChipSet->Find(2));
  // The count is asserted because the next line reads the second event.
  ASSERT_EQ(KyrgMap->Events.Count(), 2);
  EXPECT_EQ(KyrgMap->Events.Items(1)->X, 8);
  EXPECT_EQ(KyrgSystem->CurrentMusic.Name, "Town");
  EXPECT_FALSE(KyrgSystem->SaveAllowed);
  // The party looks like its leader.
  EXPECT_EQ(KyrgParty->GraphicName, "Hero");
  EXPECT_EQ(KyrgParty->GraphicIndex, 5);
}

// Each piece of state is first changed to a value that differs from a fresh map's, so that keeping
// it and resetting it can be told apart.
TEST_F(MapArrival, AMoveToAnotherMapResetsTheMapStateAndOnTheSameMapOnlyTheCamera) {
  Save->NewGame();
  KyrgMap->ReplaceTile(0, 1, 2);
  KyrgMap->EncounterRateOverride = 4;
  KyrgParty->SetGraphic("Hero", 2);
  KyrgParty->MoveTo(1, 10, 10);
  EXPECT_EQ(KyrgMap->EncounterRateOverride, 4) << "same map: the state stays";
  // 2560 - 2304 = 256 lies within 0 to 2560, so no clamping takes place here.
  EXPECT_EQ(KyrgMap->CameraX, 10 * 256 - DefaultCameraOffsetX);
  EXPECT_EQ(KyrgParty->GraphicIndex, 5) << "the leader's graphic again";
  KyrgParty->MoveTo(2, 1, 1);
  EXPECT_EQ(KyrMap->ID, 2);
  EXPECT_EQ(KyrgMap->EncounterRateOverride, -1);
  // A fresh table maps each tile to itself; the replacement above had turned entry 1 into 2.
  EXPECT_EQ(KyrgMap->LowerSubst[1], 1);
  EXPECT_EQ(KyrgMap->Events.Count(), 0);
  // 256 - 2304 is negative, so the camera stops at the left edge.
  EXPECT_EQ(KyrgMap->CameraX, 0);
}

TEST_F(MapArrival, EnteringMapZeroIsAnInvalidMap) {
  KyrgParty->MapId = 0;
  // The error is caught by hand because its text is checked as well as its type.
  try {
    KyrgMap->EnterMap(true);
    FAIL() << "no error";
  } catch (const EZanError& error) {
    EXPECT_STREQ(error.what(), "Invalid Map");
  }
}

} // namespace
