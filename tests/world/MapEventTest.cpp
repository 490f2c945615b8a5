// Map events on small maps: the page shown over every condition kind, what a page change resets and
// keeps, the movement types with fixed random draws, the start request and the starts an event
// makes by itself (automatic, parallel, touch), and erasing.
#include "world/MapFixture.h"

#include "support/GameBuilder.h"
#include "support/QueuedDraws.h"
#include "world/KyrgPartyInfo.h"
#include "world/KyrgPlayer.h"
#include "world/KyrgScripter.h"
#include "world/KyrgSystem.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

// Define and PageOf write the map's fixed definitions, while State creates the running event from
// them and picks its page at that moment. Conditions and page values therefore have to be set
// before the first State call for an ID. Later changes of switches, variables or party show up
// after RefreshAll.
class MapEvents : public MapFixture {
protected:
  // The map unit's event with `pages` pages without conditions, each with a one-line script.
  TKyrEventItem& Define(int32_t id, int32_t x, int32_t y, int32_t pages = 1) {
    // Get creates the entry when the ID is not there yet, so the same helper works after a test
    // has cleared the list.
    TKyrEventItem& definition = Map.Events.Get(id);
    definition.X = x;
    definition.Y = y;
    // Pages are numbered from 1; page ID 0 is what an event reports when no page holds.
    for (int32_t p = 1; p <= pages; ++p) {
      TKyrEventPageItem& page = definition.Pages.Get(p);
      // Frequency 8 leaves no pause between moves, and layer 1 is the party's own level, where
      // events and party block each other. Tests of waiting or of lower layers change these
      // values.
      page.MoveSpeed = 4;
      page.MoveFrequency = 8;
      page.Layer = 1;
      // The graphic name carries the page number, so a test can see from the running event which
      // page was applied.
      page.GraphicName = "Page" + std::to_string(p);
      // The script must have a line, because an event with an empty script is not started.
      TGameBuilder::SetScript(page, {TKyrEventScriptLine{10110, 0, "Hello", {}}});
    }
    return definition;
  }
  // Returns the definition's page itself, so assignments through it change what State and
  // RefreshAll read.
  TKyrEventPageItem& PageOf(int32_t id, int32_t page) {
    return Map.Events.CheckedGet(id).Pages.CheckedGet(page);
  }
  // The event's state, created over the definition (its page chosen as it is made).
  TKyrgEventItem& State(int32_t id) { return KyrgMap->Events.Get(id); }

  // The party stands at (10, 10), away from the events at (3, 3) and three tiles below the events
  // at (10, 7), whose direction tests depend on that.
  void SetUp() override {
    MapFixture::SetUp();
    Party.X = 10;
    Party.Y = 10;
  }
};

// ---------------------------------------------------------------------------------------------------
// Pages

TEST_F(MapEvents, EachConditionKindDecidesWhetherItsPageShows) {
  // Hero 2 has to be in the database before EnsureItems makes the running entries; the equipment
  // and hero rows both use it.
  DataBase.Player->Get(2);
  KyrgPlayer->EnsureItems();
  // Condition sets up page 2 with a single flag, so the other fields of the condition play no
  // part. Fulfil then changes the game state just enough to make that one condition hold.
  struct TCase {
    const char* Name;
    std::function<void(TKyrEventCondition&)> Condition;
    std::function<void()> Fulfil;
  };
  const TCase cases[] = {
      {"switch A", [](TKyrEventCondition& c) { c.Flags = c.SwitchA, c.SwitchAId = 4; },
       [] { KyrgSystem->SetSwitch(4, true); }},
      {"switch B", [](TKyrEventCondition& c) { c.Flags = c.SwitchB, c.SwitchBId = 7; },
       [] { KyrgSystem->SetSwitch(7, true); }},
      // Signed: -3 is at or above -5, -6 is not.
      {"variable",
       [](TKyrEventCondition& c) { c.Flags = c.Variable, c.VariableId = 2, c.VariableValue = -5; },
       [] { KyrgSystem->SetVariable(2, -3); }},
      {"item held", [](TKyrEventCondition& c) { c.Flags = c.Item, c.ItemId = 6; },
       [] { KyrgPartyInfo->AddItems(6, 1); }},
      {"item equipped", [](TKyrEventCondition& c) { c.Flags = c.Item, c.ItemId = 9; },
       [] { KyrgPlayer->CheckedGet(2).SetEquipmentRaw(0, 9); }},
      {"hero", [](TKyrEventCondition& c) { c.Flags = c.Hero, c.HeroId = 2; },
       [] { KyrgPartyInfo->AddMember(2); }},
      // Ten seconds left is more than the limit of five; five seconds and 59 frames is not.
      {"timer", [](TKyrEventCondition& c) { c.Flags = c.Timer, c.TimerSeconds = 5; },
       [] { KyrgPartyInfo->TimerFrames = 5 * 60 + 59; }},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    // The reset takes away what the row before fulfilled. The party and the chipset of the fixture
    // are set after it, so that the reset cannot undo them.
    Save->ResetGameState();
    KyrgParty = &Party;
    KyrgMap->ChipSet = Chip;
    // Starting values that leave the variable and timer rows unfulfilled: -6 is below the -5 asked
    // for, and 600 frames are ten seconds, above the limit of five.
    KyrgSystem->SetVariable(2, -6);
    KyrgPartyInfo->TimerFrames = 10 * 60;
    // Equipment counts for a hero who is in the party, so hero 2 joins beforehand in this row
    // alone. Joining in every row would fulfil the hero condition before its first check.
    if (std::string(c.Name) == "item equipped") KyrgPartyInfo->AddMember(2);
    Map.Events.Clear();
    Define(1, 3, 3, 2);
    // The condition is written before State is called, since the event picks its first page as it
    // is made.
    c.Condition(PageOf(1, 2).Condition);
    TKyrgEventItem& event = State(1);
    EXPECT_EQ(event.PageId(), 1) << "the page without conditions holds meanwhile";
    c.Fulfil();
    KyrgMap->Events.RefreshAll();
    EXPECT_EQ(event.PageId(), 2);
    EXPECT_EQ(event.GraphicName, "Page2");
  }
}

TEST_F(MapEvents, TheHighestHoldingPageShowsAndASwitchChangeTakesEffectAtTheRefresh) {
  Define(1, 3, 3, 3);
  // Page 2 can never hold here. When page 3 drops out, the choice has to pass over it down to page
  // 1 and not simply take the next lower page.
  PageOf(1, 2).Condition.Flags = TKyrEventCondition::SwitchA;
  PageOf(1, 2).Condition.SwitchAId = 99; // never on
  PageOf(1, 3).Condition.Flags = TKyrEventCondition::SwitchA;
  PageOf(1, 3).Condition.SwitchAId = 1;
  PageOf(1, 3).Direction = drLeft;
  PageOf(1, 1).Direction = drUp;
  // Switched on before the event exists, so page 3 is chosen at its creation without any refresh.
  KyrgSystem->SetSwitch(1, true);
  TKyrgEventItem& event = State(1);
  EXPECT_EQ(event.PageId(), 3);
  EXPECT_EQ(event.Facing, drLeft);

  KyrgSystem->SetSwitch(1, false);
  EXPECT_EQ(event.PageId(), 3) << "nothing changes before the refresh";
  KyrgMap->Events.RefreshAll();
  // The two pages have different directions, so this change of page also turns the event, sprite
  // included.
  EXPECT_EQ(event.PageId(), 1);
  EXPECT_EQ(event.Direction, drUp);
  EXPECT_EQ(event.Facing, drUp);
}

TEST_F(MapEvents, APageChangeKeepingDirectionAndPatternDoesNotTurnTheEvent) {
  // Define gives both pages the same direction and pattern. The new page therefore has no look of
  // its own to apply, and the event keeps the way it was turned.
  Define(1, 3, 3, 2);
  PageOf(1, 2).Condition.Flags = TKyrEventCondition::SwitchA;
  PageOf(1, 2).Condition.SwitchAId = 1;
  TKyrgEventItem& event = State(1);
  event.Direction = event.Facing = drRight; // turned by the player
  // Both flags are set by hand to stand for a start that is under way when the page changes.
  event.Started = event.ScriptRunning = 1;
  KyrgSystem->SetSwitch(1, true);
  KyrgMap->Events.RefreshAll();
  ASSERT_EQ(event.PageId(), 2);
  EXPECT_EQ(event.Facing, drRight);
  EXPECT_FALSE(event.Started) << "a new page drops the start request";
  EXPECT_FALSE(event.ScriptRunning);

  // Refreshing onto the page already shown resets nothing.
  event.Started = 1;
  KyrgMap->Events.RefreshAll();
  EXPECT_TRUE(event.Started);
}

TEST_F(MapEvents, APageAppliesItsLookLayerAndMovementValues) {
  // All values are written before State, which copies the page into the running event as it
  // creates it.
  TKyrEventPageItem& page = Define(1, 3, 3).Pages.CheckedGet(1);
  page.Translucent = 1;
  page.Layer = 2;
  page.NoOverlap = 1;
  page.AnimationType = 4; // fixed graphic: the page's pattern, the direction locked
  page.Pattern = 2;
  page.MoveSpeed = 5;
  page.MoveFrequency = 3;
  page.MoveType = emCustomRoute;
  page.GraphicIndex = 6;
  TKyrgEventItem& event = State(1);
  EXPECT_EQ(event.Translucency, 3);
  EXPECT_EQ(event.Layer, 2);
  EXPECT_TRUE(event.NoOverlap);
  EXPECT_EQ(event.Pattern, 2);
  EXPECT_TRUE(event.DirectionFixed);
  EXPECT_EQ(event.MoveSpeed, 5);
  EXPECT_EQ(event.MoveFrequency, 3);
  EXPECT_EQ(event.MaxStopCount, 64 / 2) << "a custom route waits half the pause";
  EXPECT_EQ(event.GraphicIndex, 6);
  EXPECT_EQ(event.X, 3);
  EXPECT_EQ(event.Y, 3);
}

TEST_F(MapEvents, AnEventWithoutAHoldingPageIsThroughInvisibleAndNoObstacle) {
  Define(1, 4, 3);
  // The only page needs switch 1, which is still off, so the event comes into being with page 0.
  PageOf(1, 1).Condition.Flags = TKyrEventCondition::SwitchA;
  PageOf(1, 1).Condition.SwitchAId = 1;
  TKyrgEventItem& event = State(1);
  EXPECT_EQ(event.PageId(), 0);
  EXPECT_EQ(event.Trigger(), etNoTrigger);
  EXPECT_TRUE(event.Through);
  event.Start();
  EXPECT_FALSE(event.Started);
  // The walker steps from (3, 3) to the event's tile at (4, 3). The same step is tried twice, once
  // without a page and once with one, so the difference comes from the page alone.
  TRouteWalker walker;
  walker.X = 3;
  walker.Y = 3;
  walker.Move(drRight);
  EXPECT_TRUE(walker.IsMoving());
  // An event with its page is in the way.
  KyrgSystem->SetSwitch(1, true);
  KyrgMap->Events.RefreshAll();
  EXPECT_FALSE(event.Through);
  // The first step has to be finished before the walker can be put back; IsMoving would otherwise
  // still be true from it and hide that the second step is refused.
  walker.Advance(256);
  walker.X = 3;
  walker.Move(drRight);
  EXPECT_FALSE(walker.IsMoving());
}

TEST_F(MapEvents, TheCustomRoutePositionSurvivesAPageChangeToTheSameRoute) {
  Define(1, 3, 3, 3);
  // Pages 1 and 2 hold separate routes with the same commands, so keeping the position depends on
  // comparing the contents.
  for (int32_t p : {1, 2}) {
    PageOf(1, p).MoveType = emCustomRoute;
    PageOf(1, p).Route = Route({1, 3, 1, 3});
  }
  PageOf(1, 3).Route = Route({0, 2});
  for (int32_t p : {2, 3}) {
    PageOf(1, p).Condition.Flags = TKyrEventCondition::SwitchA;
    // Page 2 waits for switch 2 and page 3 for switch 3. Switch 2 stays on later, and page 3 still
    // shows because the higher page wins.
    PageOf(1, p).Condition.SwitchAId = p;
  }
  TKyrgEventItem& event = State(1);
  // A position in the middle of the route. At 0 a kept index and a reset one would look alike.
  event.CustomRouteIndex = 2;
  KyrgSystem->SetSwitch(2, true);
  KyrgMap->Events.RefreshAll();
  ASSERT_EQ(event.PageId(), 2);
  EXPECT_EQ(event.CustomRouteIndex, 2);
  KyrgSystem->SetSwitch(3, true);
  KyrgMap->Events.RefreshAll();
  ASSERT_EQ(event.PageId(), 3);
  EXPECT_EQ(event.CustomRouteIndex, 0);
}

TEST_F(MapEvents, TheListRaisesForAMissingEvent) {
  Define(1, 3, 3);
  State(1);
  EXPECT_THROW(KyrgMap->Events.CheckedGet(2), EZanError);
  // CheckedGet takes an ID counted from 1 and CheckedIndex a position counted from 0. With one
  // event in the list, position 0 is event 1 and position 1 is already past the end.
  EXPECT_THROW(KyrgMap->Events.CheckedIndex(1), EZanError);
  EXPECT_EQ(&KyrgMap->Events.CheckedIndex(0), &KyrgMap->Events.CheckedGet(1));
}

// ---------------------------------------------------------------------------------------------------
// Starts

TEST_F(MapEvents, AStartTurnsToThePartyUnlessTheScriptIsEmptyOrTheDirectionFixed) {
  // The event stands three tiles above the party. Its page faces down anyway, so the first check
  // alone proves little; moving the party above it shows that Start really turns the sprite.
  Define(1, 10, 7);
  PageOf(1, 1).Direction = drDown;
  TKyrgEventItem& event = State(1);
  event.Start();
  EXPECT_TRUE(event.Started);
  EXPECT_TRUE(event.ScriptRunning);
  EXPECT_EQ(event.Facing, drDown) << "the party below";
  Party.Y = 4;
  // The request is cleared so that the next call has to set it again.
  event.Started = 0;
  event.Start();
  EXPECT_EQ(event.Facing, drUp);
  EXPECT_EQ(event.Direction, drDown) << "only the sprite turns";

  Define(2, 10, 7);
  // The party is above the event by now, so a turn towards it would show as drUp.
  TGameBuilder::SetScript(PageOf(2, 1), {});
  TKyrgEventItem& empty = State(2);
  empty.Start();
  EXPECT_FALSE(empty.Started);
  EXPECT_EQ(empty.Facing, PageOf(2, 1).Direction) << "an empty script does not turn the event";

  Define(3, 10, 7);
  PageOf(3, 1).Trigger = etAutoStart;
  TKyrgEventItem& automatic = State(3);
  automatic.Start();
  EXPECT_TRUE(automatic.Started);
  EXPECT_EQ(automatic.Facing, PageOf(3, 1).Direction) << "an automatic start does not turn";
}

TEST_F(MapEvents, AnAutomaticEventRequestsItsStartWhenItStandsStill) {
  Define(1, 3, 3);
  PageOf(1, 1).Trigger = etAutoStart;
  TKyrgEventItem& event = State(1);
  // A leftover from an earlier start by the key. The automatic start has to clear it, or the
  // script would seem to have been started by the player.
  event.StartedByActionKey = 1;
  Frame();
  EXPECT_TRUE(event.Started);
  EXPECT_FALSE(event.StartedByActionKey);
}

TEST_F(MapEvents, AParallelEventRunsItsOwnInterpreterAndAPageChangeStartsItOver) {
  Define(1, 3, 3, 2);
  PageOf(1, 1).Trigger = etParallel;
  PageOf(1, 2).Trigger = etParallel;
  PageOf(1, 2).Condition.Flags = TKyrEventCondition::SwitchA;
  PageOf(1, 2).Condition.SwitchAId = 1;
  TGameBuilder::SetScript(PageOf(1, 2), {TKyrEventScriptLine{10110, 0, "Second", {}}});
  TKyrgEventItem& event = State(1);
  // Creating the event does not start its script; the first frame does.
  EXPECT_FALSE(event.Parallel.IsRunning());
  Frame();
  ASSERT_TRUE(event.Parallel.IsRunning());
  EXPECT_EQ(event.Parallel.Frames.Top()->EventId, 1);
  EXPECT_EQ(event.Parallel.Frames.Top()->Script.Items(0)->Text, "Hello");
  EXPECT_FALSE(event.Started) << "a parallel event is never started";
  // Moved on by hand to stand for a script that has got past its first line. The 0 checked at the
  // end then shows a new start and not a continuation.
  event.Parallel.Frames.Top()->LineIndex = 1;
  KyrgSystem->SetSwitch(1, true);
  KyrgMap->Events.RefreshAll();
  EXPECT_FALSE(event.Parallel.IsRunning()) << "the interrupted script is dropped";
  // The refresh just drops the old script. The new page's script begins with the next frame.
  Frame();
  ASSERT_TRUE(event.Parallel.IsRunning());
  EXPECT_EQ(event.Parallel.Frames.Top()->LineIndex, 0);
  EXPECT_EQ(event.Parallel.Frames.Top()->Script.Items(0)->Text, "Second");
}

TEST_F(MapEvents, TouchEitherWayStartsWhenTheEventWalksIntoThePartyOrSharesItsTile) {
  // On the party's level, walking into the party starts the event.
  Define(1, 10, 9);
  PageOf(1, 1).Trigger = etAnyTouch;
  TKyrgEventItem& walker = State(1);
  // The event at (10, 9) moves down onto the party's tile. The step is blocked, but the contact
  // counts as the touch and sets the wait back to 0.
  walker.Move(drDown);
  EXPECT_FALSE(walker.IsMoving());
  EXPECT_TRUE(walker.Started);
  EXPECT_EQ(walker.StopCount, 0);

  // Below the party, the event starts while the standing party shares its tile.
  Define(2, 10, 10);
  PageOf(2, 1).Trigger = etAnyTouch;
  // On layer 0 the event can lie under the party, so nobody has to move: the frame update notices
  // the shared tile.
  PageOf(2, 1).Layer = 0;
  TKyrgEventItem& below = State(2);
  Frame();
  EXPECT_TRUE(below.Started);

  // Trigger 1 needs the party to do the touching.
  Define(3, 11, 9);
  PageOf(3, 1).Trigger = etPartyTouch;
  TKyrgEventItem& passive = State(3);
  passive.Direction = drDown;
  passive.Move(drLeft); // event 1 stands there
  // The party is placed right below the passive event, so the move that follows runs into it just
  // as event 1 did. The trigger is the difference that keeps this one from starting.
  Party.X = 11;
  Party.Y = 10;
  passive.Move(drDown);
  EXPECT_FALSE(passive.Started);
}

TEST_F(MapEvents, AnErasedEventNeitherMovesNorStartsNorDraws) {
  Define(1, 3, 3);
  PageOf(1, 1).Trigger = etAutoStart;
  TKyrgEventItem& event = State(1);
  // Active at 0 is what erasing leaves behind. The automatic trigger would otherwise start the
  // event in the very next frame.
  event.Active = 0;
  Frame();
  EXPECT_FALSE(event.Started);
  // Start refuses by itself too, so a direct call cannot wake an erased event either.
  event.Start();
  EXPECT_FALSE(event.Started);
  TRouteWalker walker;
  walker.X = 2;
  walker.Y = 3;
  walker.Move(drRight);
  EXPECT_TRUE(walker.IsMoving()) << "an erased event is no obstacle";
}

// ---------------------------------------------------------------------------------------------------
// Movement types

class EventMovement : public MapEvents {
protected:
  // An event of the movement type at (10, 7), standing and ready for its next move.
  TKyrgEventItem& Mover(uint8_t type, uint8_t direction = drDown) {
    // Type and direction go into the page before State creates the event from it. With both
    // counters at 0 afterwards, no pause is left to wait for.
    TKyrEventPageItem& page = Define(1, 10, 7).Pages.CheckedGet(1);
    page.MoveType = type;
    page.Direction = direction;
    TKyrgEventItem& event = State(1);
    event.StopCount = event.MaxStopCount = 0;
    return event;
  }
  void Decide(TKyrgEventItem& event) {
    // Brings the wait to its end without shortening a longer one. A test may set a higher
    // StopCount first, as the bouncing movement depends on how far the count has run beyond the
    // pause.
    event.StopCount = std::max(event.StopCount, event.MaxStopCount);
    event.DecideMove();
  }
};

TEST_F(EventMovement, RandomMovementTurnsByTheDrawAndPausesInTwoOfTen) {
  // Of ten draws, 0 and 1 turn one way, 2 and 3 the other, 4 turns right round, 5 to 7 go straight
  // on, and 8 and 9 stand still. The turns are relative to the present direction, which is down in
  // every row.
  struct TCase {
    int Draw;
    uint8_t Direction; // from down
    bool Steps;
  };
  const TCase cases[] = {{0, drRight, true}, {1, drRight, true}, {2, drLeft, true},
                         {3, drLeft, true},  {4, drUp, true},    {5, drDown, true},
                         {7, drDown, true},  {8, drDown, false}, {9, drDown, false}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Draw);
    // Definitions and running events are separate lists. Both are cleared so that State makes a
    // new event and does not return the one from the row before.
    Map.Events.Clear();
    KyrgMap->Events.Clear();
    TKyrgEventItem& event = Mover(emRandom);
    // Set to 10 so that both outcomes can be seen: a step replaces it with 0, and a pause leaves
    // StopCount at the second queued draw, 3, as a part of these 10.
    event.MaxStopCount = 10;
    TQueuedDraws draws({c.Draw, 3}, 0);
    Decide(event);
    EXPECT_EQ(event.Direction, c.Direction);
    EXPECT_EQ(event.IsMoving(), c.Steps);
    if (c.Steps)
      EXPECT_EQ(event.MaxStopCount, 0) << "the next pause from the frequency (8: none)";
    else
      EXPECT_EQ(event.StopCount, 3) << "the pause is a random part of the wait";
  }
}

TEST_F(EventMovement, UpAndDownBouncesBetweenObstaclesAfterWaiting) {
  // Starts sideways on purpose, to show that the movement type first brings the event onto its own
  // axis.
  TKyrgEventItem& event = Mover(emUpDown, drLeft);
  TQueuedDraws draws({}, 0);
  Decide(event);
  EXPECT_EQ(event.Direction, drDown) << "forced onto its axis";
  EXPECT_TRUE(event.IsMoving());
  event.Advance(256);
  event.Y = 14; // the bottom edge
  // Decide keeps the 5 because the pause is 0. That is past the pause but short of the 20 more
  // needed for a turn, so the blocked event goes on facing the edge.
  event.StopCount = 5;
  Decide(event);
  EXPECT_FALSE(event.IsMoving());
  EXPECT_EQ(event.Direction, drDown) << "it keeps trying without turning";
  event.StopCount = 20; // the pause (0) and 20 more
  // Called directly, since the count of 20 is already the exact limit at which the event gives up
  // and turns round.
  event.DecideMove();
  EXPECT_TRUE(event.IsMoving());
  EXPECT_EQ(event.Direction, drUp);

  Map.Events.Clear();
  KyrgMap->Events.Clear();
  TKyrgEventItem& sideways = Mover(emLeftRight, drUp);
  Decide(sideways);
  EXPECT_EQ(sideways.Direction, drRight);
}

TEST_F(EventMovement, TowardAndAwayFromThePartyFollowTheDraws) {
  struct TCase {
    uint8_t Type;
    int Draw;
    uint8_t Direction;
  };
  // The party is below the event; draw 0 faces at random (the next draw, 1: right), 1 keeps the
  // direction (left).
  const TCase cases[] = {{emTowardParty, 5, drDown},
                         {emAwayFromParty, 5, drUp},
                         {emTowardParty, 0, drRight},
                         {emTowardParty, 1, drLeft}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(testing::Message() << int(c.Type) << " draw " << c.Draw);
    Map.Events.Clear();
    KyrgMap->Events.Clear();
    // The event starts facing left so that the four outcomes differ: down towards the party, up
    // away from it, right by the random draw, and left when the direction is kept.
    TKyrgEventItem& event = Mover(c.Type, drLeft);
    TQueuedDraws draws({c.Draw, 1}, 0);
    Decide(event);
    EXPECT_EQ(event.Direction, c.Direction);
    EXPECT_TRUE(event.IsMoving());
  }
}

TEST_F(EventMovement, CustomRouteAdvancesItsOwnIndexAndFixedNeverMoves) {
  TKyrgEventItem& event = Mover(emCustomRoute);
  PageOf(1, 1).Route = Route({1, 2}, true);
  // The first command moves the event from x 10 to 11, and the index goes on to 1. The forced
  // route stays inactive, so the page's route and a route imposed from outside keep separate
  // positions.
  Decide(event);
  EXPECT_EQ(event.X, 11);
  EXPECT_EQ(event.CustomRouteIndex, 1);
  EXPECT_FALSE(event.ForcedRouteActive);

  Map.Events.Clear();
  KyrgMap->Events.Clear();
  TKyrgEventItem& still = Mover(emFixed);
  // With frequency 8 there is no pause that could hold the event back, so a hundred frames without
  // a step are due to the movement type.
  for (int i = 0; i < 100; ++i) Frame();
  EXPECT_EQ(still.X, 10);
  EXPECT_EQ(still.Y, 7);
}

TEST_F(EventMovement, AnEventWaitsWhileItsScriptOrTheForegroundRuns) {
  TKyrgEventItem& event = Mover(emUpDown, drDown);
  event.ScriptRunning = 1;
  Decide(event);
  EXPECT_FALSE(event.IsMoving());
  event.ScriptRunning = 0;
  // Now the foreground interpreter is busy while the event's own script is not. That alone must
  // stop the movement.
  KyrgScripter->Start(0, PageOf(1, 1).Script);
  Decide(event);
  EXPECT_FALSE(event.IsMoving());
  // With this flag set, events go on moving while the foreground script runs, so the same decision
  // now leads to a step.
  KyrgSystem->MessageKeepEvents = 1;
  Decide(event);
  EXPECT_TRUE(event.IsMoving());
  // The interpreter is reached through a global pointer, so the script started here is dropped
  // before the test ends.
  KyrgScripter->Clear();
}

// An event held across the lines of a run is taken again only while the list still holds that very
// item under that ID: an erase keeps it, a deletion's renumbering and a rebuilt list are looked up.
TEST_F(MapEvents, AHeldEventIsTakenOnlyWhileTheListStillHoldsItUnderItsId) {
  for (int32_t id = 1; id <= 3; ++id) Define(id, id, 1);
  // Creates the running events from the three definitions; until then the handle has nothing to
  // find.
  KyrgMap->RebuildEvents();
  TKyrgEvent& events = KyrgMap->Events;
  TKyrgEventHandle handle;
  ASSERT_NE(events.Find(2), nullptr);
  EXPECT_EQ(handle.Get(events, 2), events.Find(2));
  // An erased event stays in the list under its ID, so the handle must still return it.
  events.Find(2)->Active = 0;
  EXPECT_EQ(handle.Get(events, 2), events.Find(2));
  // The pointer is taken before the deletion. Afterwards that same item answers to ID 2 and ID 3
  // is gone, so a handle that trusted its old pointer would return the wrong event.
  const TKyrgEventItem* third = events.Find(3);
  events.Delete(1);
  EXPECT_EQ(handle.Get(events, 2), third);
  EXPECT_EQ(handle.Get(events, 3), nullptr);
  // The rebuild makes new items for all three IDs, which is why the erased event 2 is active
  // again. The handle has to look up the new item.
  KyrgMap->RebuildEvents();
  EXPECT_EQ(handle.Get(events, 2), events.Find(2));
  EXPECT_EQ(events.Find(2)->Active, 1);
  events.Clear();
  EXPECT_EQ(handle.Get(events, 2), nullptr);
  // IDs with a gap between them: 9 is the second item in the list, and 7 is missing although it
  // lies between two that exist. The failed lookup must not keep the same handle from finding 5
  // next.
  events.Get(5);
  events.Get(9);
  EXPECT_EQ(handle.Get(events, 9), events.Find(9));
  EXPECT_EQ(handle.Get(events, 7), nullptr);
  EXPECT_EQ(handle.Get(events, 5), events.Find(5));
}

} // namespace
