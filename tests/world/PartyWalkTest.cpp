// The party on small maps with keys held and pressed: walking and its step count, the action key
// (also across a counter, not through a wall), bumping and stepping onto events, Ctrl in test play,
// the menu request, terrain damage, random encounters with fixed draws and the troop filter, the
// camera, and boarding, sailing, flying and leaving the vehicles.
#include "world/MapFixture.h"

#include "base/Errors.h"
#include "data/BattleRecords.h"
#include "data/MapTree.h"
#include "data/MonsterRecords.h"
#include "media/MultiInput.h"
#include "support/GameBuilder.h"
#include "support/QueuedDraws.h"
#include "support/TestFieldHost.h"
#include "world/KyrgPartyInfo.h"
#include "world/KyrgPlayer.h"
#include "world/KyrgScreen.h"
#include "world/KyrgScripter.h"
#include "world/KyrgSystem.h"

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <string>

namespace {

// The draw the queued ones give way to: above every encounter chance.
constexpr int NoEncounter = 999;

// Keys the test holds down.
class TKeySource : public TInputSource {
public:
  // Stays null until the input object built around this source registers itself. Hold calls
  // through it without a check, so no key may be held before SetUp has made Input.
  void SetListener(TInputListener* listener) override { Listener = listener; }
  bool IsActive() const override { return true; }
  // A code outside the table reads as not pressed; Hold writes to the same table without this
  // check.
  bool IsKeyDown(int key) const override { return key >= 0 && key < VirtualKeyCount && Keys[size_t(key)]; }
  bool GetJoystickRange(TJoystickRange&) const override { return false; }
  bool ReadJoystick(TJoystickState&) const override { return false; }
  TInputListener* Listener = nullptr;
  std::array<bool, VirtualKeyCount> Keys{};
};

// Terrain IDs of the fixture: 1 the ground, 2 water that boats and ships sail and airships cannot
// land on.
constexpr int32_t kWaterTerrain = 2;
// The tile takes its terrain from entry 19 of the chip set, which SetUp turns into water. The
// plain ground beside it uses entry 18, the one the boarding test closes on one side.
constexpr uint16_t kWater = 5001;

class PartyWalk : public MapFixture {
protected:
  // Installs a party and an input of its own in the globals the walk reads. The base set-up has to
  // run first, because the party, the map and the chip set changed here come from it.
  void SetUp() override {
    MapFixture::SetUp();
    // The global and Walker must name the same object, or the tests would watch a party that the
    // field does not move.
    KyrgParty = SavedParty;
    Walker = KyrgParty;
    Walker->Clear();
    Walker->MapId = 1;
    Walker->X = 5;
    Walker->Y = 5;
    auto source = std::make_unique<TKeySource>();
    // Taken before the move: Input owns the source from the next line on, and this plain pointer
    // is good only as long as Input lives.
    Keys = source.get();
    Input = std::make_unique<TMultiInput>(std::move(source));
    SavedInput = MultiInput;
    MultiInput = Input.get();
    DataBase.Ground->Get(1);
    TKyrGroundItem& water = DataBase.Ground->Get(kWaterTerrain);
    water.BoatPassable = water.ShipPassable = 1;
    water.AirshipLandable = 0;
    Chip->Terrain[19] = kWaterTerrain;
    // Scene 0 is the field. The tests recognise the menu by a change to 1 and a battle by a change
    // to 2.
    KyrgSystem->SceneId = 0;
  }
  // The global input is put back before Input is destroyed, so it never points at a dead object.
  // Test play is also global and would otherwise leak from the Ctrl test into later ones.
  void TearDown() override {
    MultiInput = SavedInput;
    Input.reset();
    IsTestPlay = false;
    MapFixture::TearDown();
  }

  // Changes the key table first, because sampling the devices reads it. Only a press is also
  // reported as an event; a release shows up through the sample alone. The key must lie below
  // VirtualKeyCount.
  void Hold(int key, bool down = true) {
    Keys->Keys[size_t(key)] = down;
    if (down) Keys->Listener->KeyWentDown(key);
    Keys->Listener->SampleDevices();
  }
  // One frame of the field with the input polled first; a key pressed for this frame only.
  void Step(int pressKey = 0) {
    // The press comes before the poll so that this very frame sees it, and the release comes after
    // the frame so that the next one does not. Key 0 stands for no key.
    if (pressKey) Hold(pressKey);
    Input->Poll();
    Frame();
    if (pressKey) Hold(pressKey, false);
  }
  void Steps(int frames) {
    for (int i = 0; i < frames; ++i) Step();
  }

  // A map event with one page: trigger, layer and a one-line script.
  TKyrgEventItem& Event(int32_t id, int32_t x, int32_t y, uint8_t trigger, uint8_t layer = 1) {
    // The definition is filled in completely before the running event is fetched at the end, so
    // that the event finds its place and page ready. Layer 1 is the party's own level and blocks
    // it; layer 0 lies below and can be stepped on.
    TKyrEventItem& definition = Map.Events.Get(id);
    definition.X = x;
    definition.Y = y;
    TKyrEventPageItem& page = definition.Pages.Get(1);
    page.Trigger = trigger;
    page.Layer = layer;
    page.MoveSpeed = 3;
    page.MoveFrequency = 3;
    page.GraphicName = "Someone";
    TGameBuilder::SetScript(page, {TKyrEventScriptLine{10110, 0, "Hi", {}}});
    return KyrgMap->Events.Get(id);
  }

  // The database record has to exist before EnsureItems, and the item before CheckedGet. The bonus
  // of 200 lifts the maximum well above the few hit points the test gives, which leaves room for
  // healing.
  TKyrgPlayerItem& Hero(int32_t hp) {
    DataBase.Player->Get(1);
    KyrgPlayer->EnsureItems();
    TKyrgPlayerItem& hero = KyrgPlayer->CheckedGet(1);
    hero.MaxHpBonus = 200;
    hero.Hp = hp;
    KyrgPartyInfo->AddMember(1);
    return hero;
  }

  TKyrgParty* Walker = nullptr;
  TKeySource* Keys = nullptr;
  std::unique_ptr<TMultiInput> Input;
  TMultiInput* SavedInput = nullptr;
  // Answers for the rest of the game: MessageShown is the reply to whether a message is open, and
  // Battles collects the requested battles without running them.
  TTestFieldHost Host;
};

// ---------------------------------------------------------------------------------------------------
// Walking and events

TEST_F(PartyWalk, WalksWhileADirectionIsHeldAndCountsEachStep) {
  Hold(VK_RIGHT);
  // The position jumps to the new tile in the first frame and the step is counted there; the
  // remaining frames only move the picture after it.
  Step();
  EXPECT_EQ(Walker->X, 6);
  EXPECT_TRUE(Walker->IsMoving());
  EXPECT_EQ(KyrgPartyInfo->StepCount, 1);
  Steps(7);
  EXPECT_FALSE(Walker->IsMoving()) << "speed 4: eight frames a step";
  Step();
  EXPECT_EQ(Walker->X, 7) << "the next step starts at once";
  Hold(VK_RIGHT, false);
  Steps(20);
  // The step to 7 had begun before the release, so it is finished and counted, but none follows
  // it.
  EXPECT_EQ(Walker->X, 7);
  EXPECT_EQ(KyrgPartyInfo->StepCount, 2);
}

TEST_F(PartyWalk, TheActionKeyStartsTheEventInFrontAlsoAcrossACounterButNotThroughAWall) {
  // The direction picks the tile that the action key examines, here (6, 5).
  Walker->Direction = Walker->Facing = drRight;
  TKyrgEventItem& near = Event(1, 6, 5, etActionKey);
  Step(VK_RETURN);
  EXPECT_TRUE(near.Started);
  EXPECT_TRUE(near.StartedByActionKey);
  EXPECT_EQ(near.Facing, drLeft) << "it turns to the party";

  // Two tiles ahead, with a counter between.
  Map.Events.Clear();
  // Definitions and running events are separate lists. Both are emptied so that ID 1 can be made
  // anew at another place.
  KyrgMap->Events.Clear();
  TKyrgEventItem& far = Event(1, 7, 5, etActionKey);
  Map.UpperLayer.SetTile(6, 5, 10001);
  Chip->UpperFlags[1] = psCounter;
  Step(VK_RETURN);
  EXPECT_TRUE(far.Started);

  // The same behind an ordinary wall.
  far.Started = far.ScriptRunning = 0;
  // Without the counter flag the key's reach ends at (6, 5), although the event still stands at
  // (7, 5).
  Chip->UpperFlags[1] = 0;
  Step(VK_RETURN);
  EXPECT_FALSE(far.Started);
}

TEST_F(PartyWalk, BumpingAndSteppingOntoEventsStartThemByTheirLayerAndTrigger) {
  // Walking into a same-level event of trigger 1.
  TKyrgEventItem& bumped = Event(1, 6, 5, etPartyTouch);
  Hold(VK_RIGHT);
  Step();
  EXPECT_EQ(Walker->X, 5);
  EXPECT_TRUE(bumped.Started);
  EXPECT_FALSE(bumped.StartedByActionKey);
  Hold(VK_RIGHT, false);

  // Below the party: trigger 1 starts when the step arrives, trigger 0 does not.
  Map.Events.Clear();
  KyrgMap->Events.Clear();
  // On layer 0 neither event blocks the way, so the party can walk over both.
  TKyrgEventItem& touched = Event(1, 5, 6, etPartyTouch, 0);
  TKyrgEventItem& talked = Event(2, 5, 7, etActionKey, 0);
  touched.GraphicName = talked.GraphicName = "Mat";
  Hold(VK_DOWN);
  Step();
  EXPECT_FALSE(touched.Started) << "not before the step ends";
  // One frame has passed, and seven more complete the eight of the step; only the arrival starts
  // the event.
  Steps(7);
  EXPECT_TRUE(touched.Started);
  // A started event holds the party still, so it has to be cleared before the walk can go on to
  // row 7.
  touched.Started = touched.ScriptRunning = 0;
  Steps(8);
  Hold(VK_DOWN, false);
  ASSERT_EQ(Walker->Y, 7);
  Steps(2);
  EXPECT_FALSE(talked.Started);
  Step(VK_RETURN);
  EXPECT_TRUE(talked.Started) << "the action key on its tile";
  EXPECT_TRUE(talked.StartedByActionKey);
}

TEST_F(PartyWalk, AStartedEventHoldsThePartyStill) {
  TKyrgEventItem& event = Event(1, 9, 9, etActionKey);
  // The event stands far from the party's path, so it is the flag alone and not a collision that
  // stops the walk.
  event.Started = 1;
  Hold(VK_RIGHT);
  Step();
  EXPECT_EQ(Walker->X, 5);
  event.Started = 0;
  Step();
  EXPECT_EQ(Walker->X, 6);
}

TEST_F(PartyWalk, CtrlWalksThroughEverythingOnlyInTestPlay) {
  // The trigger matters: a touch event would be started by the first bump and then hold the party,
  // and the Ctrl step below would fail for that reason.
  Event(1, 6, 5, etActionKey);
  Hold(VK_CONTROL);
  Hold(VK_RIGHT);
  Step();
  EXPECT_EQ(Walker->X, 5) << "in normal play Ctrl does nothing";
  IsTestPlay = true;
  Step();
  EXPECT_EQ(Walker->X, 6);
  EXPECT_FALSE(Walker->Through) << "through only for the step's test";
}

TEST_F(PartyWalk, TheCancelKeyAsksForTheMenuWhenAllowed) {
  Step(VK_ESCAPE);
  EXPECT_TRUE(Walker->MenuRequested);
  // The request and the scene change are two frames apart in the flow: one frame notes the key,
  // the next one opens the menu.
  Step();
  EXPECT_EQ(KyrgSystem->SceneId, 1);
  EXPECT_FALSE(Walker->MenuRequested);

  // The field has to be current again, and each refusal below is then tested with just one thing
  // in the way.
  KyrgSystem->SceneId = 0;
  KyrgSystem->MenuAllowed = 0;
  Step(VK_ESCAPE);
  EXPECT_FALSE(Walker->MenuRequested);
  KyrgSystem->MenuAllowed = 1;
  Host.MessageShown = true;
  Step(VK_ESCAPE);
  EXPECT_FALSE(Walker->MenuRequested) << "not while a message shows";
  Host.MessageShown = false;

  // A request made is dropped while the foreground interpreter runs.
  Walker->MenuRequested = 1;
  TKyrEventScriptList script;
  script.Add(TKyrEventScriptLine{});
  // One empty line is enough to keep the interpreter busy when the next frame looks at the
  // request.
  KyrgScripter->Start(0, script);
  Step();
  EXPECT_FALSE(Walker->MenuRequested);
  EXPECT_EQ(KyrgSystem->SceneId, 0);
  // The interpreter is shared through a global, so the script is stopped before the test ends.
  KyrgScripter->Clear();
}

TEST_F(PartyWalk, TerrainDamageNeverKillsAndHealingTerrainStopsAtTheMaximum) {
  TKyrgPlayerItem& hero = Hero(3);
  // Three hit points less 5 would be -2; the loss stops at 1 instead.
  DataBase.Ground->Get(1).Damage = 5;
  Hold(VK_RIGHT);
  Step();
  EXPECT_EQ(hero.Hp, 1);
  EXPECT_EQ(KyrgScreen->FlashRed, 31);
  EXPECT_EQ(KyrgScreen->FlashFrames, 6);
  // With the key held, steps begin in frames 1, 9 and 17. These eight frames therefore contain
  // exactly one new step and one more round of damage.
  Steps(8);
  EXPECT_EQ(hero.Hp, 1) << "a member with 1 hit point keeps it";

  // Negative damage heals. The 500 points exceed what is missing, so the result shows the limit at
  // the maximum.
  DataBase.Ground->Get(1).Damage = -500;
  Steps(8);
  EXPECT_EQ(hero.Hp, hero.MaxHp());
}

TEST_F(PartyWalk, TheCameraFollowsTheStep) {
  // A screen is 20 tiles wide, so on a map of 40 the camera can move either way from column 15
  // without meeting an edge.
  MakeMap(40, 30);
  Walker->X = 15;
  Walker->Y = 12;
  KyrgMap->PlaceCameraOnParty();
  const int32_t before = KyrgMap->CameraX;
  Hold(VK_RIGHT);
  Step();
  // A tile is 256 units, and a step of eight frames moves 256 / 8 = 32 units in each.
  EXPECT_EQ(KyrgMap->CameraX, before + 32);
  Steps(7);
  EXPECT_EQ(KyrgMap->CameraX, before + 256);
  EXPECT_EQ(int64_t(Walker->X) * 256 - KyrgMap->CameraX, Walker->CameraOffsetX);
}

TEST_F(PartyWalk, AViewScrollMovesTheCameraAtItsSpeedAndReturns) {
  MakeMap(40, 30);
  Walker->X = 15;
  Walker->Y = 12;
  KyrgMap->PlaceCameraOnParty();
  const int32_t before = KyrgMap->CameraX;
  Walker->ScrollView(1, 2, 4); // two tiles right at 32 a frame
  // The offset is the party's position minus the camera's, so moving the view right by 2 * 256 =
  // 512 makes it smaller.
  EXPECT_EQ(Walker->CameraTargetX, DefaultCameraOffsetX - 512);
  EXPECT_EQ(Walker->ScrollFrames(), 16);
  Steps(16);
  EXPECT_EQ(KyrgMap->CameraX, before + 512);
  EXPECT_EQ(Walker->ScrollFrames(), 0);
  Walker->ReturnView(6);
  // Speed 4 moves 32 units a frame and speed 6 moves 128, so the 512 units back take 4 frames.
  EXPECT_EQ(Walker->ScrollFrames(), 4);
  Steps(4);
  EXPECT_EQ(KyrgMap->CameraX, before);
  // At the map's edge the camera cannot follow and the offset stays.
  Walker->ScrollView(3, 20, 6);
  // Twenty tiles would need 5120 / 128 = 40 frames, but the camera meets the left edge sooner.
  // With the camera at 0 the offset is the party's whole distance, 15 * 256.
  Steps(20);
  EXPECT_EQ(KyrgMap->CameraX, 0);
  EXPECT_EQ(Walker->CameraOffsetX, 15 * 256);
}

// ---------------------------------------------------------------------------------------------------
// Encounters

class PartyEncounters : public PartyWalk {
protected:
  // Builds a map with two areas, of which only the first contains the party at (5, 5). Each list
  // has a troop of its own, so the candidates tell which lists were used.
  void SetUp() override {
    PartyWalk::SetUp();
    TKyrMapTreeItem& map = Tree.Get(1);
    map.EntryType = metMap;
    map.EncounterSteps = 25;
    for (int32_t troop : {1, 2}) map.Encounters.AddNew().MonGroupId = troop;
    TKyrMapTreeItem& area = Tree.Get(2);
    area.EntryType = metArea;
    area.ParentId = 1;
    // Right and bottom are exclusive: the area covers columns and rows 4 to 7.
    area.AreaRect = {4, 4, 8, 8};
    for (int32_t troop : {1, 3}) area.Encounters.AddNew().MonGroupId = troop;
    TKyrMapTreeItem& elsewhere = Tree.Get(3);
    elsewhere.EntryType = metArea;
    elsewhere.ParentId = 1;
    elsewhere.AreaRect = {10, 10, 12, 12};
    elsewhere.Encounters.AddNew().MonGroupId = 4;
    for (int32_t troop = 1; troop <= 4; ++troop) DataBase.MonGroup->Get(troop);
    DataBase.MonGroup->Get(2).SetTerrainAllowed(1, false);
    SavedTree = KyrMapTree;
    KyrMapTree = &Tree;
  }
  // The global must stop pointing at Tree before the fixture and its members go away.
  void TearDown() override {
    KyrMapTree = SavedTree;
    PartyWalk::TearDown();
  }
  TKyrMapTree Tree;
  TKyrMapTree* SavedTree = nullptr;
};

TEST_F(PartyEncounters, TheChanceFollowsTheStepsSinceTheLastBattle) {
  // Rate 25 on 100 % terrain: 2 % for the first steps (20 of 1000 draws), 6 % after 50 steps.
  struct TCase {
    int32_t StepsBefore;
    int Draw;
    bool Meets;
  };
  // Each step adds 100 to the count, so 4900 becomes 5000, the fiftieth step, within the check
  // itself. A draw below ten times the percentage meets: 19 but not 20 at 2 %, 59 but not 60 at 6
  // %.
  const TCase cases[] = {{0, 19, true}, {0, 20, false}, {300, 19, true}, {4900, 59, true}, {4900, 60, false}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(testing::Message() << c.StepsBefore << " draw " << c.Draw);
    Walker->EncounterSteps = c.StepsBefore;
    Walker->EncounterPending = 0;
    TQueuedDraws draws({c.Draw}, NoEncounter);
    Walker->CheckEncounter();
    EXPECT_EQ(Walker->EncounterPending != 0, c.Meets);
    EXPECT_EQ(Walker->EncounterSteps, c.Meets ? 0 : c.StepsBefore + 100);
  }
  // No check at rate 0, while flying or with Ctrl in test play.
  KyrgMap->SetEncounterRate(0);
  Walker->EncounterSteps = 0;
  Walker->CheckEncounter();
  // At rate 0 the step is not even counted, or this would read 100.
  EXPECT_EQ(Walker->EncounterSteps, 0);
}

TEST_F(PartyEncounters, ABattleStartsAfterTheStepTheDrawsDecide) {
  // Walking steps 1 and 2 miss, step 3 meets a troop; the battle starts when the party stands again.
  TQueuedDraws draws({500, 500, 0, /* the troop */ 1, /* first strike */ 0}, NoEncounter);
  Hold(VK_DOWN);
  int frames = 0;
  // The limit ends the loop if no battle ever comes.
  while (KyrgSystem->SceneId == 0 && frames < 100) {
    Step();
    ++frames;
  }
  EXPECT_EQ(KyrgSystem->SceneId, 2);
  EXPECT_EQ(KyrgPartyInfo->StepCount, 3);
  // Three steps of eight frames, then the frame in which a fourth would begin; the battle takes
  // precedence although the key is still down.
  EXPECT_EQ(frames, 3 * 8 + 1);
  ASSERT_EQ(Host.Battles.size(), 1u);
  // At (5, 8) the area below is left behind: the map's troops 1 and 2, and 2 is not met on ground.
  EXPECT_EQ(Host.Battles[0].TroopId, 1);
  EXPECT_TRUE(Host.Battles[0].FirstStrike);
  EXPECT_TRUE(Host.Battles[0].EscapeAllowed);
  EXPECT_FALSE(Host.Battles[0].DefeatContinues);
  EXPECT_FALSE(Walker->EncounterPending);
}

TEST_F(PartyEncounters, TheTroopsComeFromTheMapAndTheAreasAroundTheParty) {
  // The map gives 1 and 2, the area around the party 1 and 3. Troop 1 stays in the list twice, and
  // 2 is dropped for its terrain.
  EXPECT_EQ(Walker->EncounterCandidates(), (std::vector<int32_t>{1, 1, 3})) << "troop 2 keeps off the ground";
  Walker->X = 10;
  Walker->Y = 11;
  EXPECT_EQ(Walker->EncounterCandidates(), (std::vector<int32_t>{1, 4}));
  Walker->X = 12; // right and bottom are outside an area
  EXPECT_EQ(Walker->EncounterCandidates(), (std::vector<int32_t>{1}));

  // No troop qualifies: no battle.
  for (int32_t troop : {1, 3, 4}) DataBase.MonGroup->Get(troop).SetTerrainAllowed(1, false);
  Walker->EncounterPending = 1;
  // The pending flag is cleared even though nobody can be met, so the request does not linger for
  // later frames.
  EXPECT_FALSE(Walker->StartRandomBattle());
  EXPECT_FALSE(Walker->EncounterPending);
  EXPECT_TRUE(Host.Battles.empty());
}

TEST_F(PartyEncounters, TheBackdropIsTheMapsOrElseTheTerrains) {
  DataBase.Ground->Get(1).Background = "Grass";
  // The first battle uses both draws, 0 for the troop and 5 for the first strike, which 5 does not
  // grant. The second battle gets 999 for each.
  TQueuedDraws draws({0, 5}, NoEncounter);
  Walker->StartRandomBattle();
  KyrgSystem->MapBattleBackground = "Castle";
  Walker->StartRandomBattle();
  ASSERT_EQ(Host.Battles.size(), 2u);
  EXPECT_EQ(Host.Battles[0].BackdropName, "Grass");
  EXPECT_FALSE(Host.Battles[0].FirstStrike);
  EXPECT_EQ(Host.Battles[1].BackdropName, "Castle");
}

// ---------------------------------------------------------------------------------------------------
// Vehicles

class PartyVehicles : public PartyWalk {
protected:
  void SetUp() override {
    PartyWalk::SetUp();
    // Water in columns 7 to 12 of row 5.
    for (int32_t x = 7; x <= 12; ++x) Map.LowerLayer.SetTile(x, 5, kWater);
    // No vehicle is on the party's map until a test parks one, so the action key cannot find one
    // by chance.
    for (TKyrgShip* vehicle : {KyrgBoat, KyrgShip, KyrgAirship}) vehicle->MapId = 0;
  }
  void Park(TKyrgShip& vehicle, int32_t x, int32_t y) {
    vehicle.MapId = 1;
    vehicle.X = x;
    vehicle.Y = y;
  }
};

TEST_F(PartyVehicles, TheBoatIsBoardedSailsOnlyOverWaterAndIsLeftOnTheShore) {
  DataBase.System->BoatMusic.Name = "Waves";
  TKyrMusic town;
  town.Name = "Town";
  KyrgSystem->PlayMusic(town);
  // Column 6 is the last ground before the water, with the boat directly ahead.
  Walker->X = 6;
  Park(*KyrgBoat, 7, 5);
  Walker->Direction = Walker->Facing = drRight;
  Step(VK_RETURN);
  EXPECT_TRUE(Walker->Boarding);
  EXPECT_EQ(KyrgSystem->CurrentMusic.Name, "Waves");
  EXPECT_EQ(KyrgSystem->VehicleReturnMusic.Name, "Town");
  // Boarding is a step onto the boat's tile: the position changes at once, while InVehicle waits
  // until the eight frames are over.
  EXPECT_EQ(Walker->X, 7);
  Steps(8);
  EXPECT_FALSE(Walker->Boarding);
  EXPECT_TRUE(Walker->InVehicle);
  EXPECT_EQ(Walker->VehicleKind(), TKyrgVehicleKind::Boat);
  EXPECT_EQ(Walker->Facing, drLeft);

  Hold(VK_RIGHT);
  // Five steps lead from column 7 to 12, the last water, in 40 frames; the other 4 already push
  // against the shore.
  Steps(8 * 5 + 4);
  EXPECT_EQ(Walker->X, 12);
  EXPECT_EQ(KyrgBoat->X, 12) << "the boat carries the party";
  Steps(8);
  EXPECT_EQ(Walker->X, 12) << "no sailing onto land";
  Hold(VK_RIGHT, false);
  Hold(VK_UP);
  Step();
  EXPECT_EQ(Walker->Y, 5);
  Hold(VK_UP, false);

  // The attempt to sail up turned the party, so it has to face the shore again before it can get
  // off at column 13.
  Walker->Direction = drRight;
  Step(VK_RETURN);
  EXPECT_TRUE(Walker->Disembarking);
  EXPECT_FALSE(Walker->InVehicle);
  EXPECT_EQ(Walker->X, 13);
  EXPECT_EQ(Walker->VehicleKind(), TKyrgVehicleKind::OnFoot);
  // Leaving reverses boarding: InVehicle, the vehicle kind and the music change as the step ashore
  // begins, and only Disembarking lasts until it ends.
  EXPECT_EQ(KyrgSystem->CurrentMusic.Name, "Town");
  Steps(8);
  EXPECT_FALSE(Walker->Disembarking);
  EXPECT_EQ(KyrgBoat->X, 12);
  EXPECT_EQ(KyrgBoat->Direction, drLeft);
  EXPECT_EQ(Walker->MoveSpeed, 4);
}

TEST_F(PartyVehicles, NoBoardingWithoutAVehicleInFrontOrAcrossAClosedSide) {
  Walker->X = 6;
  Walker->Direction = drRight;
  EXPECT_FALSE(Walker->BoardOrLeave());
  // A vehicle on the diagonal tile does not count; it must be straight ahead at (7, 5).
  Park(*KyrgShip, 7, 6);
  EXPECT_FALSE(Walker->BoardOrLeave());
  Park(*KyrgShip, 7, 5);
  // Entry 18 belongs to the ground the party stands on. Its right side is left out, which closes
  // the way although the ship is in place.
  Chip->LowerFlags[18] = psUp | psDown | psLeft; // the ground cannot be left to the right
  EXPECT_FALSE(Walker->BoardOrLeave());
  Chip->LowerFlags[18] = 0x0F;
  EXPECT_TRUE(Walker->BoardOrLeave());
  EXPECT_EQ(Walker->VehicleKind(), TKyrgVehicleKind::Ship);
}

TEST_F(PartyVehicles, TheAirshipTakesOffFliesAndLandsOnlyWhereTheTerrainAllows) {
  // Unlike the boat, the airship is boarded from its own tile, and there is no step to wait for.
  Park(*KyrgAirship, 5, 5);
  Step(VK_RETURN);
  EXPECT_TRUE(Walker->InVehicle);
  EXPECT_TRUE(Walker->Flying);
  EXPECT_TRUE(KyrgAirship->Flying);
  EXPECT_EQ(KyrgAirship->TakeOff, 256);
  Hold(VK_RIGHT);
  // The take-off falls by 8 a frame: 256 - 31 * 8 = 8. The next frame reaches 0 and already begins
  // the first step.
  Steps(31);
  EXPECT_EQ(KyrgAirship->TakeOff, 8);
  EXPECT_EQ(Walker->X, 5) << "no flight before the take-off ends";
  Step();
  EXPECT_EQ(KyrgAirship->TakeOff, 0);
  EXPECT_EQ(Walker->X, 6) << "speed 5: a step every four frames";
  // The first step began in the frame before, so these twelve frames begin three more and bring
  // the party from 6 to 9. The four after the release finish the last one.
  Steps(4 * 3);
  Hold(VK_RIGHT, false);
  Steps(4);
  ASSERT_EQ(Walker->X, 9) << "over the water";

  // Landing on water: the airship rises again after 32 frames.
  Step(VK_RETURN);
  EXPECT_EQ(KyrgAirship->Landing, 256);
  // The landing also takes 256 / 8 = 32 frames, and the terrain is judged at its end: over water a
  // new take-off begins in place of the landing.
  Steps(32);
  EXPECT_TRUE(Walker->Flying);
  EXPECT_EQ(KyrgAirship->TakeOff, 256);
  Steps(32);

  // Back over the ground it lands.
  Walker->X = KyrgAirship->X = 5;
  Step(VK_RETURN);
  Steps(32);
  EXPECT_FALSE(Walker->Flying);
  EXPECT_FALSE(Walker->InVehicle);
  EXPECT_FALSE(KyrgAirship->Flying);
  EXPECT_EQ(Walker->Facing, drDown);
  EXPECT_EQ(Walker->MoveSpeed, 4);
  EXPECT_EQ(KyrgAirship->X, 5);
}

TEST_F(PartyVehicles, AboardTheGraphicChangesTheVehicleAndATeleportLeavesItAtOnce) {
  KyrgSystem->VehicleReturnMusic.Name = "Town";
  KyrgSystem->VehicleReturnMusic.FadeIn = 3000;
  Park(*KyrgAirship, 5, 5);
  KyrgAirship->Pattern = 3;
  Step();
  EXPECT_EQ(KyrgAirship->Pattern, 1) << "a parked airship rests";
  ASSERT_TRUE(Walker->BoardOrLeave());
  EXPECT_EQ(KyrgSystem->VehicleReturnMusic.Name, "") << "the music before the flight";
  // Boarding has just replaced the return music with the nameless music that was playing, so a
  // name is set again for LeaveVehicle to bring back.
  KyrgSystem->VehicleReturnMusic.Name = "Town";
  // While aboard, the new graphic goes to the vehicle and the party's own stays as it was.
  Walker->SetGraphic("Dragon", 2);
  EXPECT_EQ(KyrgAirship->GraphicName, "Dragon");
  EXPECT_EQ(KyrgAirship->GraphicOverride, "Dragon");
  EXPECT_NE(Walker->GraphicName, "Dragon");

  // The take-off still stands at its start here. Leaving this way drops it to 0 and ends the
  // flight without the 32 frames of a landing.
  Walker->LeaveVehicle();
  EXPECT_FALSE(Walker->InVehicle);
  EXPECT_FALSE(Walker->Flying);
  EXPECT_FALSE(KyrgAirship->Flying);
  EXPECT_EQ(KyrgAirship->TakeOff, 0);
  EXPECT_EQ(Walker->VehicleKind(), TKyrgVehicleKind::OnFoot);
  EXPECT_EQ(KyrgSystem->CurrentMusic.Name, "Town");
  EXPECT_EQ(KyrgSystem->CurrentMusic.FadeIn, 0) << "the music returns without a fade";
  Walker->SetGraphic("Hero", 0);
  EXPECT_EQ(Walker->GraphicName, "Hero");
}

TEST_F(PartyVehicles, AVehicleIsOnlySeenOnThePartysMapAndNeverBlocksIt) {
  Park(*KyrgBoat, 6, 5);
  EXPECT_TRUE(KyrgBoat->IsOnScreen());
  EXPECT_FALSE(KyrgBoat->CollidesWith(*Walker, false));
  // For the boat the terrain of the target tile decides, not that of the tile it leaves, which is
  // ground in both calls.
  EXPECT_TRUE(KyrgBoat->CanMove(TPoint{6, 5}, 7, 5)) << "water ahead";
  EXPECT_FALSE(KyrgBoat->CanMove(TPoint{6, 5}, 6, 6)) << "ground ahead";
  KyrgBoat->MapId = 2;
  EXPECT_FALSE(KyrgBoat->IsOnScreen());
  // The airship flies over ground and water alike, but not where the terrain forbids it.
  EXPECT_TRUE(KyrgAirship->CanMove(TPoint{6, 5}, 6, 6));
  DataBase.Ground->Get(1).AirshipPassable = 0;
  EXPECT_FALSE(KyrgAirship->CanMove(TPoint{6, 5}, 6, 6));
}

TEST_F(PartyVehicles, NoEventIsTriggeredFromTheAirship) {
  // The event lies under the party and reacts to touch, so it would be the first to start if the
  // flight did not prevent it.
  TKyrgEventItem& event = Event(1, 5, 5, etAnyTouch, 0);
  event.Started = event.ScriptRunning = 0;
  Park(*KyrgAirship, 5, 5);
  Walker->BoardOrLeave();
  event.Started = event.ScriptRunning = 0;
  // Forty frames cover the whole take-off of 32 and some frames in the air after it.
  Steps(40);
  EXPECT_FALSE(event.Started);
}

} // namespace

// ---------------------------------------------------------------------------------------------------
// The field host

TEST_F(PartyEncounters, WithoutAFieldHostTheWalksQuestionsAreInternalErrorsNamingTheCall) {
  // Each case pairs a host call with the shortest way to reach it. StartRandomBattle gets as far
  // as the host because the party at (5, 5) has troops to meet.
  struct TCase {
    const char* Call;
    std::function<void()> Run;
  };
  const TCase cases[] = {
      {"MessageWindowShown", [this] { Step(); }},
      {"StartBattle", [this] { Walker->StartRandomBattle(); }},
  };
  // Takes the fixture's host away for the rest of this scope.
  const THostInstallation<IKyrgFieldHost> none(InstallFieldHost, nullptr);
  for (const TCase& c : cases) {
    try {
      c.Run();
      // Reached only when the call returned without an error, which counts as a failure.
      ADD_FAILURE() << "no error for " << c.Call;
    } catch (const EInternalError& error) {
      EXPECT_EQ(std::string(error.what()), std::string("no field host for ") + c.Call);
    }
  }
}

TEST_F(PartyEncounters, TheInstalledFieldHostIsAskedEveryStandingFrame) {
  Step();
  EXPECT_GT(Host.MessageQuestions, 0);
  Walker->StartRandomBattle();
  EXPECT_EQ(Host.Battles.size(), 1u);
}
