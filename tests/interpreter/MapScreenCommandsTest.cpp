// The map, character, screen and audio commands run as script lines against the game state.
#include "InterpreterFixture.h"

#include "base/Errors.h"
#include "data/BattleRecords.h"
#include "data/ChipSetRecords.h"
#include "interpreter/MapScreenCommands.h"
#include "world/KyrgParty.h"
#include "world/KyrgScreen.h"
#include "world/KyrgTeleport.h"

#include <tuple>

namespace {

// Runs each command as a script line through the interpreter and then reads the party, the
// vehicles, the screen, the map, the system state or the recorded sound calls to see what it did.
// The party starts on map 1, the fixture's own map, at (3, 4), and several tests count on that
// place. Transfers go to a host that records them and moves the party itself, since no field scene
// runs here. For the same reason no frame passes by itself: a test that needs a scroll or a route
// finished sets that state by hand.
class MapScreenCommands : public InterpreterFixture {
protected:
  void SetUp() override {
    InterpreterFixture::SetUp();
    KyrgParty->TKyrgCharacter::MoveTo(1, 3, 4);
  }
  // Runs one line and gives the frames the interpreter waits after it.
  int32_t WaitAfter(TKyrEventScriptLine line) {
    // A wait left by an earlier line is cleared, so the number returned belongs to this line
    // alone.
    KyrgScripter->WaitFrames = 0;
    // The Body line keeps the script from ending right after the command; only one step is taken,
    // so it is not run.
    KyrgScripter->Start(0, Script({std::move(line), L(Body)}));
    StepScript(*KyrgScripter);
    return KyrgScripter->WaitFrames;
  }

  // The transfers requested, and the last one performed by moving the party as the field does.
  class TTransferHost : public TTestInterpreterHost {
  public:
    void RequestTransfer(int32_t map, int32_t x, int32_t y) override {
      // The base host keeps its own record as well, so the call is passed on before the arguments
      // are stored.
      TTestInterpreterHost::RequestTransfer(map, x, y);
      Requests.push_back({map, x, y});
    }
    void PerformTransfer() override {
      TTestInterpreterHost::PerformTransfer();
      // Only the latest request counts. back() needs at least one entry, so a request must come
      // before a transfer is performed.
      const auto [map, x, y] = Requests.back();
      KyrgParty->TKyrgCharacter::MoveTo(map, x, y);
    }
    std::vector<std::tuple<int32_t, int32_t, int32_t>> Requests;
  };
  TTransferHost TransferHost;
  // These two refer into TransferHost and have to be declared after it, because members are built
  // in the order of their declaration.
  std::vector<std::tuple<int32_t, int32_t, int32_t>>& Requests = TransferHost.Requests;
  int& Performed = TransferHost.PerformedTransfers;
};

TEST_F(MapScreenCommands, TheForegroundTransfersAtOnceAndForgetsTheOldMapsEvents) {
  AddEvent(5, {});
  // On the same map the frames keep their event.
  KyrgScripter->Start(5, Script({L(KyrCmd::TransferParty, 0, {1, 7, 8}), L(Body)}));
  // A single step runs the transfer and leaves the frame on the stack, so its event can still be
  // read below.
  StepScript(*KyrgScripter);
  EXPECT_EQ(Performed, 1);
  EXPECT_EQ(KyrgParty->X, 7);
  EXPECT_EQ(KyrgScripter->TopFrame().EventId, 5);
  // To another map every frame of the interpreter lets go of its event.
  KyrgScripter->Start(5, Script({L(KyrCmd::CallEvent, 0, {0, 0}), L(Body)}));
  // The called script gets a second frame, also for event 5. The transfer runs in this upper
  // frame, yet the frame below must lose its event too, because event 5 belonged to the map being
  // left.
  PushCall(*KyrgScripter, Script({L(KyrCmd::TransferParty, 0, {2, 1, 2})}), 5);
  StepScript(*KyrgScripter);
  EXPECT_EQ(Performed, 2);
  EXPECT_EQ(KyrgParty->MapId, 2);
  // An ASSERT, because the next two lines read both frames by index.
  ASSERT_EQ(KyrgScripter->Frames.Count(), 2);
  EXPECT_EQ(KyrgScripter->Frames.Items(0)->EventId, 0);
  EXPECT_EQ(KyrgScripter->Frames.Items(1)->EventId, 0);
}

TEST_F(MapScreenCommands, AParallelInterpreterOnlyRequestsTheTransfer) {
  TKyrgRegularScripter parallel;
  // TransferToStoredPosition is given variable numbers, not a position: {1, 2, 3} reads map 3 and
  // cell (9, 10) from these variables.
  KyrgSystem->SetVariable(1, 3);
  KyrgSystem->SetVariable(2, 9);
  KyrgSystem->SetVariable(3, 10);
  parallel.Start(4, Script({L(KyrCmd::TransferToStoredPosition, 0, {1, 2, 3}), L(KyrCmd::Wait, 0, {5})}));
  StepScript(parallel);
  ASSERT_EQ(Requests.size(), 1u);
  EXPECT_EQ(Requests[0], std::make_tuple(3, 9, 10));
  EXPECT_EQ(Performed, 0);
  // The party has not moved yet, and the parallel frame keeps event 4, since the request alone
  // does not change the map.
  EXPECT_EQ(KyrgParty->MapId, 1);
  EXPECT_EQ(parallel.TopFrame().EventId, 4);
}

TEST_F(MapScreenCommands, StorePartyPositionWritesMapAndCell) {
  // The parameters are the variables to write: map 1 goes to variable 4, x 3 to variable 5 and y 4
  // to variable 6, the place set in SetUp.
  RunScript({L(KyrCmd::StorePartyPosition, 0, {4, 5, 6})});
  EXPECT_EQ(KyrgSystem->GetVariable(4), 1);
  EXPECT_EQ(KyrgSystem->GetVariable(5), 3);
  EXPECT_EQ(KyrgSystem->GetVariable(6), 4);
}

TEST_F(MapScreenCommands, DurationsAreTenthsTimesSixAndAWaitIsAFrameAtLeast) {
  struct Case {
    TKyrEventScriptLine Line;
    int32_t Frames;
  };
  // The last parameter of each line is the wait flag. A tint of 5 tenths waits 5 * 6 = 30 frames
  // with it and 0 without, and a duration of 0 with the flag still waits 1. 1000000 tenths fit as
  // 6000000 frames, while 2147483647 * 6 would overflow and is held at the largest int32_t. The
  // smallest value is written as a subtraction because 2147483648 does not fit an int.
  const std::vector<Case> cases{
      {L(KyrCmd::TintScreen, 0, {50, 60, 70, 80, 0, 1}), 1},
      {L(KyrCmd::TintScreen, 0, {50, 60, 70, 80, 5, 1}), 30},
      {L(KyrCmd::TintScreen, 0, {50, 60, 70, 80, 5, 0}), 0},
      {L(KyrCmd::FlashScreen, 0, {31, 0, 0, 31, 3, 1}), 18},
      {L(KyrCmd::FlashScreen, 0, {31, 0, 0, 31, 3, 0}), 0},
      {L(KyrCmd::ShakeScreen, 0, {5, 5, 10, 1}), 60},
      {L(KyrCmd::ShakeScreen, 0, {5, 5, 0, 1}), 1},
      {L(KyrCmd::FlashCharacter, 0, {10001, 31, 31, 31, 31, 2, 1}), 12},
      {L(KyrCmd::FlashCharacter, 0, {10001, 31, 31, 31, 31, 2, 0}), 0},
      // Durations too long for a frame counter last as long as one can; negative ones a frame.
      {L(KyrCmd::TintScreen, 0, {50, 60, 70, 80, 2147483647, 1}), 2147483647},
      {L(KyrCmd::FlashScreen, 0, {31, 0, 0, 31, 1000000, 1}), 6000000},
      {L(KyrCmd::ShakeScreen, 0, {5, 5, -2147483647 - 1, 1}), 1},
      {L(KyrCmd::FlashCharacter, 0, {10001, 31, 31, 31, 31, 2147483647, 1}), 2147483647},
  };
  for (const Case& c : cases) EXPECT_EQ(WaitAfter(c.Line), c.Frames) << c.Line.Code << " " << c.Line.Param(4);
}

TEST_F(MapScreenCommands, ScreenEffectsReachTheScreenState) {
  // A tint of no duration is there at once.
  RunScript({L(KyrCmd::TintScreen, 0, {50, 60, 70, 80, 0, 0})});
  EXPECT_EQ(KyrgScreen->CurrentTone(), (std::array<int, 4>{50, 60, 70, 80}));
  // The flag is off, so the script runs on while the tone still has 10 * 6 = 60 frames to go.
  RunScript({L(KyrCmd::TintScreen, 0, {100, 100, 100, 100, 10, 0})});
  EXPECT_EQ(KyrgScreen->ToneFrames, 60);
  // None of these waits, so one script can start all three: the flash gets 3 * 6 = 18 frames and
  // the shake 2 * 6 = 12.
  RunScript({L(KyrCmd::FlashScreen, 0, {31, 10, 0, 20, 3, 0}), L(KyrCmd::ShakeScreen, 0, {4, 6, 2, 0}),
             L(KyrCmd::SetWeather, 0, {2, 1})});
  EXPECT_EQ(KyrgScreen->FlashRed, 31);
  EXPECT_EQ(KyrgScreen->FlashGreen, 10);
  EXPECT_EQ(KyrgScreen->FlashFrames, 18);
  EXPECT_EQ(KyrgScreen->ShakeStrength, 4);
  EXPECT_EQ(KyrgScreen->ShakeSpeed, 6);
  EXPECT_EQ(KyrgScreen->ShakeFrames, 12);
  EXPECT_EQ(KyrgScreen->Weather, 2);
  EXPECT_EQ(KyrgScreen->WeatherStrength, 1);
  // 10001 names the party, so the flash lands on the party's own state and not on the screen's; 4
  // tenths give 24 frames.
  RunScript({L(KyrCmd::FlashCharacter, 0, {10001, 1, 2, 3, 20, 4, 0})});
  EXPECT_EQ(KyrgParty->FlashRed, 1);
  EXPECT_EQ(KyrgParty->FlashBlue, 3);
  EXPECT_EQ(KyrgParty->FlashFrames, 24);
}

TEST_F(MapScreenCommands, PlayAnimationWaitsTwiceItsFramesOnTheExecutingEvent) {
  TKyrAnimationItem& animation = DataBase.Animation->Get(1);
  animation.Frames.Clear();
  // Asking for a frame by number creates it, so the animation ends up with ten frames and a wait
  // of 20.
  for (int32_t f = 1; f <= 10; ++f) animation.Frames.Get(f);
  AddEvent(4, {});
  // 10005 names the event that runs the script. It was started for event 4, so the target is
  // recorded as 4.
  KyrgScripter->Start(4, Script({L(KyrCmd::PlayAnimation, 0, {1, 10005, 1, 0}), L(Body)}));
  StepScript(*KyrgScripter);
  EXPECT_EQ(KyrgScripter->WaitFrames, 20);
  EXPECT_EQ(KyrgScreen->AnimationPlaying, 1);
  EXPECT_EQ(KyrgScreen->AnimationTarget, 4);
  EXPECT_EQ(KyrgScreen->AnimationWholeScreen, 0);
  // Without the wait flag the third parameter is 0 and so is the wait; the fourth parameter asks
  // for the whole screen.
  EXPECT_EQ(WaitAfter(L(KyrCmd::PlayAnimation, 0, {1, 10001, 0, 1})), 0);
  EXPECT_EQ(KyrgScreen->AnimationWholeScreen, 1);
  // Animation 9 was never made in the database, and playing it throws instead of being skipped.
  EXPECT_THROW(RunScript({L(KyrCmd::PlayAnimation, 0, {9, 10001, 1, 0})}), EZanError);
}

TEST_F(MapScreenCommands, ScrollViewLocksScrollsAndReturnsWithItsWait) {
  // The first parameter picks the action: 0 locks the view, 1 lets it follow the party again, 2
  // scrolls and 3 returns.
  RunScript({L(KyrCmd::ScrollView, 0, {0})});
  EXPECT_EQ(KyrgParty->CameraFollows, 0);
  RunScript({L(KyrCmd::ScrollView, 0, {1})});
  EXPECT_EQ(KyrgParty->CameraFollows, 1);
  // Two cells right at speed 4 (32 sub-units a frame): the wait is what the scroll needs.
  const int32_t scrollWait = WaitAfter(L(KyrCmd::ScrollView, 0, {2, 1, 2, 4, 1}));
  // A cell is 256 sub-units, so two cells are 512, and 512 / 32 gives 16 frames.
  EXPECT_EQ(scrollWait, 16);
  EXPECT_EQ(scrollWait, KyrgParty->ScrollFrames());
  // This scroll does not wait but still moves the target two cells further, which the return below
  // counts on.
  EXPECT_EQ(WaitAfter(L(KyrCmd::ScrollView, 0, {2, 1, 2, 4, 0})), 0);
  // Two scrolls of two cells put the view four cells out; once it is there, returning at speed 3
  // (16 sub-units a frame) takes 64 frames, waited for with the flag only.
  KyrgParty->CameraOffsetX = KyrgParty->CameraTargetX;
  // This return only starts. No frame passes, so the view is still four cells out when the next
  // line asks again, and 4 * 256 / 16 gives the 64 frames.
  EXPECT_EQ(WaitAfter(L(KyrCmd::ScrollView, 0, {3, 0, 0, 4, 0})), 0);
  EXPECT_EQ(WaitAfter(L(KyrCmd::ScrollView, 0, {3, 0, 0, 3, 1})), 64);
}

TEST_F(MapScreenCommands, SetMoveRouteTakesTheLowBytesAndItsFlags) {
  TKyrgEventItem& event = AddEvent(3, {});
  // Event 3, frequency 5 and two flags come first; the rest are route codes, of which only the low
  // byte counts: 256 becomes 0, 3 stays 3 and 257 becomes 1.
  RunScript({L(KyrCmd::SetMoveRoute, 0, {3, 5, 1, 1, 256, 3, 257})});
  ASSERT_EQ(event.ForcedRouteActive, 1);
  std::vector<int32_t> codes;
  for (const TKyrMoveRouteItem& command : event.ForcedRoute.Commands) codes.push_back(command.Code);
  EXPECT_EQ(codes, (std::vector<int32_t>{0, 3, 1}));
  EXPECT_EQ(event.ForcedRoute.Repeat, 1);
  EXPECT_EQ(event.ForcedRoute.Skippable, 1);
  EXPECT_EQ(event.MoveFrequency, 5);
  // An empty route ends the forced route at once.
  RunScript({L(KyrCmd::SetMoveRoute, 0, {3, 5, 0, 0})});
  EXPECT_EQ(event.ForcedRouteActive, 0);
}

TEST_F(MapScreenCommands, AVehicleThePartyIsAboardHandsItsRouteToTheParty) {
  KyrgParty->SetVehicleKind(TKyrgVehicleKind::Ship);
  // The route for the ship, 10003, goes to the party because the party is aboard that vehicle. The
  // boat, 10002, is not the one in use and keeps its own route.
  KyrgParty->InVehicle = 1;
  RunScript({L(KyrCmd::SetMoveRoute, 0, {10003, 3, 0, 0, 2})});
  EXPECT_EQ(KyrgParty->ForcedRouteActive, 1);
  EXPECT_EQ(KyrgShip->ForcedRouteActive, 0);
  RunScript({L(KyrCmd::SetMoveRoute, 0, {10002, 3, 0, 0, 2})});
  EXPECT_EQ(KyrgBoat->ForcedRouteActive, 1);
}

TEST_F(MapScreenCommands, WaitForAllMovesHoldsUntilTheRoutesAreDoneAndCancelEndsThem) {
  TKyrgEventItem& event = AddEvent(3, {});
  KyrgScripter->Start(
      0, Script({L(KyrCmd::SetMoveRoute, 0, {3, 8, 0, 0, 2}), L(KyrCmd::WaitForAllMoves), L(Body)}));
  RunSteps(*KyrgScripter);
  EXPECT_EQ(KyrgScripter->WaitingForMoves, 1);
  // Stepping again changes nothing while the route runs. The line index already points at Body, so
  // it is WaitingForMoves that holds the script, not the wait line being repeated.
  EXPECT_FALSE(StepScript(*KyrgScripter));
  EXPECT_EQ(KyrgScripter->TopFrame().LineIndex, 2);
  // No map update runs in this test, so the route is marked as done by hand; the next step then
  // clears the wait and goes on.
  event.ForcedRouteDone = 1;
  EXPECT_TRUE(StepScript(*KyrgScripter));
  EXPECT_EQ(KyrgScripter->WaitingForMoves, 0);
  // Cancel: every character's forced route ends.
  RunScript({L(KyrCmd::SetMoveRoute, 0, {3, 8, 1, 0, 2}), L(KyrCmd::SetMoveRoute, 0, {10001, 8, 1, 0, 2}),
             L(KyrCmd::CancelAllMoves)});
  EXPECT_EQ(event.ForcedRouteActive, 0);
  EXPECT_EQ(KyrgParty->ForcedRouteActive, 0);
}

TEST_F(MapScreenCommands, EventsArePlacedSwappedAndFoundOnTheirCells) {
  TKyrgEventItem& a = AddEvent(2, {});
  TKyrgEventItem& b = AddEvent(6, {});
  KyrgSystem->SetVariable(1, 11);
  KyrgSystem->SetVariable(2, 12);
  // The script runs as event 6, so 10005 means b. The second parameter chooses between direct
  // cells and variables: 0 places a at (4, 5), while 1 reads variables 1 and 2 and places b at
  // (11, 12).
  RunScript({L(KyrCmd::PlaceEvent, 0, {2, 0, 4, 5}), L(KyrCmd::PlaceEvent, 0, {10005, 1, 1, 2})}, 6);
  EXPECT_EQ(std::make_pair(a.X, a.Y), std::make_pair(4, 5));
  EXPECT_EQ(std::make_pair(b.X, b.Y), std::make_pair(11, 12));
  RunScript({L(KyrCmd::SwapEvents, 0, {2, 10005})}, 6);
  EXPECT_EQ(std::make_pair(a.X, a.Y), std::make_pair(11, 12));
  EXPECT_EQ(std::make_pair(b.X, b.Y), std::make_pair(4, 5));
  // After the swap b stands on (4, 5) and a on (11, 12), so variable 7 gets 6 and variable 8 gets
  // 2. A cell without an event gives 0, which also clears an older value in the variable.
  RunScript({L(KyrCmd::GetEventIdAt, 0, {0, 4, 5, 7}), L(KyrCmd::GetEventIdAt, 0, {1, 1, 2, 8}),
             L(KyrCmd::GetEventIdAt, 0, {0, 0, 0, 9})});
  EXPECT_EQ(KyrgSystem->GetVariable(7), 6);
  EXPECT_EQ(KyrgSystem->GetVariable(8), 2);
  EXPECT_EQ(KyrgSystem->GetVariable(9), 0);
  // Several on one cell: the last in list order, erased or not.
  b.MoveTo(0, 11, 12);
  // Both events now share the cell. Event 6 comes after event 2 in the list and is found although
  // it is inactive.
  b.Active = 0;
  RunScript({L(KyrCmd::GetEventIdAt, 0, {0, 11, 12, 7})});
  EXPECT_EQ(KyrgSystem->GetVariable(7), 6);
}

TEST_F(MapScreenCommands, ThePartyAndTheVehiclesArePlacedAndSwappedOnThePartysMapLikeEvents) {
  // The party stands on map 1 at (3, 4); the boat and the airship start elsewhere.
  TKyrgEventItem& guard = AddEvent(2, {});
  // Maps 5 and 0 differ from the party's map 1, so the check of MapId below shows that placing
  // brings a vehicle over to the party's map.
  KyrgBoat->TKyrgCharacter::MoveTo(5, 1, 1);
  KyrgAirship->TKyrgCharacter::MoveTo(0, 0, 0);
  struct TCase {
    int32_t Code;
    TKyrgCharacter* Character;
    int32_t X, Y;
  } placed[] = {{10001, KyrgParty, 7, 8}, {10002, KyrgBoat, 9, 2}, {10004, KyrgAirship, 12, 6}};
  for (const TCase& test : placed) {
    RunScript({L(KyrCmd::PlaceEvent, 0, {test.Code, 0, test.X, test.Y})});
    EXPECT_EQ(std::make_tuple(test.Character->MapId, test.Character->X, test.Character->Y),
              std::make_tuple(1, test.X, test.Y))
        << test.Code;
  }
  EXPECT_EQ(Performed, 0) << "placing the party is no transfer";

  // The party changes places with an event, and the boat with the airship.
  guard.MoveTo(0, 2, 9);
  // The party goes from (7, 8), where the loop put it, to the guard's (2, 9) and the guard takes
  // its old cell. The boat at (9, 2) and the airship at (12, 6) change places in the same way.
  RunScript({L(KyrCmd::SwapEvents, 0, {10001, 2}), L(KyrCmd::SwapEvents, 0, {10002, 10004})});
  EXPECT_EQ(std::make_tuple(KyrgParty->MapId, KyrgParty->X, KyrgParty->Y), std::make_tuple(1, 2, 9));
  EXPECT_EQ(std::make_pair(guard.X, guard.Y), std::make_pair(7, 8));
  EXPECT_EQ(std::make_pair(KyrgBoat->X, KyrgBoat->Y), std::make_pair(12, 6));
  EXPECT_EQ(std::make_pair(KyrgAirship->X, KyrgAirship->Y), std::make_pair(9, 2));

  // The vehicle the party is aboard carries the party along, as a route for it would.
  KyrgParty->SetVehicleKind(TKyrgVehicleKind::Ship);
  KyrgParty->InVehicle = 1;
  // The ship is put on the party's cell first, as it would be with the party aboard, so that both
  // start together and must both end at (4, 4).
  KyrgShip->TKyrgCharacter::MoveTo(1, 2, 9);
  RunScript({L(KyrCmd::PlaceEvent, 0, {10003, 0, 4, 4})});
  EXPECT_EQ(std::make_pair(KyrgParty->X, KyrgParty->Y), std::make_pair(4, 4));
  EXPECT_EQ(std::make_pair(KyrgShip->X, KyrgShip->Y), std::make_pair(4, 4));

  // A code that names no character stops the game with the lookup's text.
  DataBase.Animation->Get(1).Name = "Burst";
  // Each line runs in a script of its own, because the first failure ends the script. SwapEvents
  // is tried with the bad code on either side.
  for (const TKyrEventScriptLine& line :
       {L(KyrCmd::PlaceEvent, 0, {9, 0, 1, 1}), L(KyrCmd::SwapEvents, 0, {10001, 9}),
        L(KyrCmd::SwapEvents, 0, {9, 2}), L(KyrCmd::PlayAnimation, 0, {1, 9, 0, 0})})
    EXPECT_EQ(Failure({line}), "Invalid Event Name") << line.Code;
}

TEST_F(MapScreenCommands, GetTerrainIdReadsTheTileSetsTableAndZeroOffTheMap) {
  TKyrChipSetItem chipSet;
  // With every entry set to 7, the result does not depend on which tile lies on the cell.
  chipSet.Terrain.fill(7);
  KyrgMap->ChipSet = &chipSet;
  // The map is 20 cells wide, so x 25 lies outside it and gives 0, while the direct cell (2, 3)
  // gives 7.
  KyrgSystem->SetVariable(1, 25);
  KyrgSystem->SetVariable(2, 3);
  RunScript({L(KyrCmd::GetTerrainId, 0, {0, 2, 3, 4}), L(KyrCmd::GetTerrainId, 0, {1, 1, 2, 5})});
  EXPECT_EQ(KyrgSystem->GetVariable(4), 7);
  EXPECT_EQ(KyrgSystem->GetVariable(5), 0);
  // The tile set is a local of this test. The map state must let go of it before the function
  // returns, or it would keep a pointer to a destroyed object.
  KyrgMap->ChipSet = nullptr;
}

TEST_F(MapScreenCommands, PlaceVehicleMovesTheVehicleOrThePartyAboardIt) {
  // The parameters are the vehicle, direct or by variable, then map, x and y. Vehicle 0 is the
  // boat, 1 the ship and 2 the airship.
  RunScript({L(KyrCmd::PlaceVehicle, 0, {2, 0, 1, 6, 7})});
  EXPECT_EQ(std::make_tuple(KyrgAirship->MapId, KyrgAirship->X, KyrgAirship->Y), std::make_tuple(1, 6, 7));
  KyrgParty->SetVehicleKind(TKyrgVehicleKind::Boat);
  KyrgParty->InVehicle = 1;
  KyrgSystem->SetVariable(1, 1);
  KyrgSystem->SetVariable(2, 9);
  KyrgSystem->SetVariable(3, 10);
  // The second parameter is 1, so 1, 2 and 3 are variable numbers and give map 1 and cell (9, 10).
  // The party is aboard the boat, and both must arrive there.
  RunScript({L(KyrCmd::PlaceVehicle, 0, {0, 1, 1, 2, 3})});
  EXPECT_EQ(std::make_pair(KyrgParty->X, KyrgParty->Y), std::make_pair(9, 10));
  EXPECT_EQ(std::make_pair(KyrgBoat->X, KyrgBoat->Y), std::make_pair(9, 10));
  // Any other vehicle number does nothing.
  RunScript({L(KyrCmd::PlaceVehicle, 0, {3, 0, 1, 0, 0}), L(KyrCmd::PlaceVehicle, 0, {-1, 0, 1, 0, 0}),
             L(KyrCmd::PlaceVehicle, 0, {2147483647, 0, 1, 0, 0}),
             L(KyrCmd::SetVehicleSprite, 0, {2147483647, 1}, "Nowhere")});
  EXPECT_EQ(std::make_pair(KyrgParty->X, KyrgParty->Y), std::make_pair(9, 10));
}

TEST_F(MapScreenCommands, PartyTransparencyZeroHidesTheParty) {
  // Hidden is the reverse of the parameter: 0 hides the party, and a value other than 0, here 2,
  // shows it.
  RunScript({L(KyrCmd::SetPartyTransparency, 0, {0})});
  EXPECT_EQ(KyrgParty->Hidden, 1);
  RunScript({L(KyrCmd::SetPartyTransparency, 0, {2})});
  EXPECT_EQ(KyrgParty->Hidden, 0);
}

TEST_F(MapScreenCommands, MusicCommandsReachTheSoundLibrary) {
  RunScript({L(KyrCmd::PlayMusic, 0, {1000, 80, 120, 30}, "Town")});
  EXPECT_EQ(KyrgSystem->CurrentMusic.Name, "Town");
  EXPECT_TRUE(Cadenza.MusicPlaying());
  EXPECT_EQ(Cadenza.MusicVolume(), 80);
  // Memorizing comes before the new music starts, so it keeps Town together with its fade-in of
  // 1000.
  RunScript({L(KyrCmd::MemorizeMusic), L(KyrCmd::PlayMusic, 0, {0, 100, 100, 50}, "Battle")});
  EXPECT_EQ(KyrgSystem->MemorizedMusic.Name, "Town");
  EXPECT_EQ(KyrgSystem->MemorizedMusic.FadeIn, 1000);
  Cadenza.ClearLog();
  RunScript({L(KyrCmd::FadeOutMusic, 0, {2000})});
  EXPECT_EQ(Cadenza.Log(), (std::vector<std::string>{"FadeOutMusic 2000"}));
  // The fade takes 2000 milliseconds of the recorder's own clock, and the music counts as playing
  // until the test has moved that clock on.
  Cadenza.AdvanceMilliseconds(2000);
  EXPECT_FALSE(Cadenza.MusicPlaying());
  Cadenza.ClearLog();
  RunScript({L(KyrCmd::PlayMemorizedMusic)});
  EXPECT_EQ(KyrgSystem->CurrentMusic.Name, "Town");
  // The fade-in of the memorized music is set to 0 when it is played, so Town comes back at full
  // volume 80 without the 1000 it first had.
  EXPECT_EQ(KyrgSystem->MemorizedMusic.FadeIn, 0);
  EXPECT_TRUE(Cadenza.MusicPlaying());
  EXPECT_EQ(Cadenza.MusicVolume(), 80);
  ASSERT_FALSE(Cadenza.Log().empty());
  // rfind with position 0 can only match at the start, so this tests the beginning of the entry
  // without fixing the rest of it.
  EXPECT_EQ(Cadenza.Log()[0].rfind("PlayMusic", 0), 0u) << Cadenza.Log()[0];
  EXPECT_NE(std::find(Cadenza.Log().begin(), Cadenza.Log().end(), "FadeInMusic 0"), Cadenza.Log().end());
}

TEST_F(MapScreenCommands, PlaySoundPlaysOrStopsOnOff) {
  Cadenza.ClearLog();
  RunScript({L(KyrCmd::PlaySound, 0, {90, 110, 40}, "Bell")});
  ASSERT_EQ(Cadenza.Log().size(), 1u);
  EXPECT_EQ(Cadenza.Log()[0].rfind("PlaySoundEx", 0), 0u);
  // The space in front makes sure that 90 is a whole number in the log entry and not the end of a
  // longer one.
  EXPECT_NE(Cadenza.Log()[0].find(" 90 110 40"), std::string::npos) << Cadenza.Log()[0];
  Cadenza.ClearLog();
  // The name (OFF) turns the command into a stop, and its volume and other numbers are not used.
  RunScript({L(KyrCmd::PlaySound, 0, {90, 110, 40}, "(OFF)")});
  EXPECT_EQ(Cadenza.Log(), (std::vector<std::string>{"StopSound"}));
}

TEST_F(MapScreenCommands, SystemSlotsTakeTheirOverridesAndIgnoreOthers) {
  // Slot 0 is the battle music and 6 the game over music. 7, -1 and 2147483647 name no slot the
  // command can set and must leave the others alone.
  RunScript({L(KyrCmd::SetSystemMusic, 0, {0, 0, 90, 100, 50}, "Fight"),
             L(KyrCmd::SetSystemMusic, 0, {6, 0, 90, 100, 50}, "End"),
             L(KyrCmd::SetSystemMusic, 0, {7, 0, 90, 100, 50}, "Nowhere"),
             L(KyrCmd::SetSystemMusic, 0, {-1, 0, 90, 100, 50}, "Nowhere"),
             L(KyrCmd::SetSystemMusic, 0, {2147483647, 0, 90, 100, 50}, "Nowhere")});
  EXPECT_EQ(KyrgSystem->SystemMusic(msBattle).Name, "Fight");
  EXPECT_EQ(KyrgSystem->SystemMusic(msGameOver).Name, "End");
  EXPECT_NE(KyrgSystem->SystemMusic(msTitle).Name, "Nowhere");
  // 11 is the item sound and the last slot; 12 is ignored and must not spill over into it.
  RunScript({L(KyrCmd::SetSystemSound, 0, {11, 70, 100, 50}, "Chime"),
             L(KyrCmd::SetSystemSound, 0, {12, 70, 100, 50}, "X")});
  EXPECT_EQ(KyrgSystem->SystemSound(TKyrgSoundSlot::Item).Name, "Chime");
  EXPECT_EQ(KyrgSystem->SystemSound(TKyrgSoundSlot::Item).Volume, 70);
  // Slot 1 is the transition that shows the map. Slot 6 is ignored, so the 7 stays.
  RunScript({L(KyrCmd::SetTransition, 0, {1, 7}), L(KyrCmd::SetTransition, 0, {6, 3})});
  EXPECT_EQ(KyrgSystem->Transition(TKyrgTransitionSlot::MapShow), 7);
}

TEST_F(MapScreenCommands, TeleportAndEscapePointsWithTheirPermissions) {
  RunScript({L(KyrCmd::SetTeleportPoint, 0, {0, 1, 4, 5, 1, 9}),
             L(KyrCmd::SetEscapePoint, 0, {1, 2, 3, 1, 8}), L(KyrCmd::AllowTeleport, 0, {0}),
             L(KyrCmd::AllowEscape, 0, {0}), L(KyrCmd::SetEncounterSteps, 0, {40})});
  // The escape point is counted along with the teleport points, so one of each makes 2.
  ASSERT_EQ(KyrgTeleport->Count(), 2);
  EXPECT_EQ(KyrgTeleport->EscapePoint().TargetMap, 1);
  EXPECT_EQ(KyrgSystem->TeleportAllowed, 0);
  EXPECT_EQ(KyrgSystem->EscapeAllowed, 0);
  EXPECT_EQ(KyrgMap->EncounterRate(), 40);
  // A first parameter of 1 removes the teleport point of the map that follows. The escape point
  // leads to map 1 as well but stays, which leaves a count of 1. AllowEscape stores 1 for the 5 it
  // is given.
  RunScript({L(KyrCmd::SetTeleportPoint, 0, {1, 1}), L(KyrCmd::AllowTeleport, 0, {1}),
             L(KyrCmd::AllowEscape, 0, {5})});
  EXPECT_EQ(KyrgTeleport->Count(), 1);
  EXPECT_EQ(KyrgSystem->TeleportAllowed, 1);
  EXPECT_EQ(KyrgSystem->EscapeAllowed, 1);
}

TEST_F(MapScreenCommands, VehicleSpriteOverridesTheGraphic) {
  // Vehicle 1 is the ship. Vehicle 3 does not exist, and its line must leave the ship's graphic as
  // it is.
  RunScript(
      {L(KyrCmd::SetVehicleSprite, 0, {1, 3}, "Boats"), L(KyrCmd::SetVehicleSprite, 0, {3, 2}, "None")});
  EXPECT_EQ(KyrgShip->GraphicOverride, "Boats");
  EXPECT_EQ(KyrgShip->GraphicName, "Boats");
  EXPECT_EQ(KyrgShip->GraphicIndex, 3);
}

} // namespace

namespace {

// Adds nothing to its base; the class is there because TEST_F names the test suite after it, which
// keeps these tests in a group of their own with the same party position and hosts.
class MapSettingCommands : public MapScreenCommands {};

TEST_F(MapSettingCommands, HideAndRevealTakeTheSystemsTransitionForMinusOneAndCloseTheWindow) {
  const std::vector<std::pair<char, int32_t>>& calls = TransferHost.ScreenCalls;
  // Slot 0 is the transition for hiding and slot 1 the one for showing, so -1 becomes 7 for
  // HideScreen and 9 for RevealScreen. Other numbers are passed on unchanged, including 0, which
  // is a transition of its own and does not mean the default.
  RunScript({L(KyrCmd::SetTransition, 0, {0, 7}), L(KyrCmd::SetTransition, 0, {1, 9}),
             L(KyrCmd::HideScreen, 0, {-1}), L(KyrCmd::HideScreen, 0, {3}), L(KyrCmd::RevealScreen, 0, {-1}),
             L(KyrCmd::RevealScreen, 0, {0})});
  EXPECT_EQ(calls, (std::vector<std::pair<char, int32_t>>{{'h', 7}, {'h', 3}, {'r', 9}, {'r', 0}}));
  // A message window still on screen goes at once (the line itself waits while a page is open).
  RunScript({L(KyrCmd::ShowMessage, 0, {}, "Hello")});
  ASSERT_TRUE(Window->HasSheet());
  const TKyrEventScriptLine hide = L(KyrCmd::HideScreen, 0, {-1});
  KyrgScripter->Start(0, Script({hide})); // the command runs inside a frame of its own
  // Starting a script does not close the window by itself, so its closing below is the command's
  // work.
  ASSERT_TRUE(Window->HasSheet());
  // The handler is called directly, because a step of the interpreter would hold this line back
  // while the page is open.
  CmdHideScreen(*KyrgScripter, KyrgScripter->TopFrame(), hide);
  EXPECT_FALSE(Window->HasSheet());
}

TEST_F(MapSettingCommands, PanoramaTilesAndTileSetReachTheMapState) {
  // The parameters go in pairs: looping for x and y, then scrolling and its speed for x, then the
  // same for y. The y speed of -2 is given while y scrolling is off, and the panorama must still
  // not scroll that way.
  RunScript({L(KyrCmd::SetPanorama, 0, {1, 0, 1, 3, 0, -2}, "Sky")});
  EXPECT_EQ(KyrgMap->GetPanoramaName(), "Sky");
  EXPECT_TRUE(KyrgMap->PanoramaLoopsX());
  EXPECT_FALSE(KyrgMap->PanoramaLoopsY());
  EXPECT_TRUE(KyrgMap->PanoramaScrollsX());
  EXPECT_EQ(KyrgMap->PanoramaScrollSpeedX(), 3);
  EXPECT_FALSE(KyrgMap->PanoramaScrollsY());
  // Plain lower tiles from 5000 on: the command names them by their number among the plain tiles.
  Map.LowerLayer.SetTile(2, 2, 5003);
  // Layer 0 is the lower one. Plain tile 3 is stored as 5000 + 3, so replacing 3 by 4 shows 5004.
  RunScript({L(KyrCmd::ReplaceTile, 0, {0, 3, 4})});
  EXPECT_EQ(KyrgMap->LowerTile(2, 2), 5004);
  RunScript({L(KyrCmd::ReplaceTile, 0, {1, 4, 3})});
  EXPECT_EQ(KyrgMap->LowerTile(2, 2), 5004) << "the upper layer's substitutions are its own";
  // Tile set 2 has to exist before the command may choose it; number 40 was never made and throws.
  DataBase.ChipSet->Get(2);
  RunScript({L(KyrCmd::SetChipSet, 0, {2})});
  EXPECT_EQ(KyrgMap->ChipSetId(), 2);
  EXPECT_THROW(RunScript({L(KyrCmd::SetChipSet, 0, {40})}), EZanError);
}

} // namespace
