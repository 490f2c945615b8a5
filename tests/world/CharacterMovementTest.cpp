// Map characters on small maps: step and jump timing by speed and frequency, blocked steps, layers
// and the overlap rule, looping maps, forced routes with repeat and skip, facing, animation and the
// flash.
#include "world/MapFixture.h"

#include "world/KyrgScripter.h"
#include "world/KyrgSystem.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

class CharacterMovement : public MapFixture {
protected:
  // Frames until the walker's column changes for the first and the second time, with a route of
  // two steps right at the speed and frequency.
  std::pair<int, int> StepStarts(int32_t speed, int32_t frequency) {
    TRouteWalker walker;
    walker.MapId = 1;
    walker.X = 0;
    walker.Y = 5;
    walker.MoveSpeed = speed;
    walker.StartForcedRoute(Route({1, 1}), frequency);
    std::vector<int> starts;
    int32_t column = walker.X;
    for (int frame = 1; frame <= 2000 && starts.size() < 2; ++frame) {
      Frame({&walker});
      if (walker.X != column) {
        starts.push_back(frame);
        column = walker.X;
      }
    }
    EXPECT_EQ(starts.size(), 2u);
    return starts.size() == 2 ? std::pair{starts[0], starts[1]} : std::pair{0, 0};
  }
};

TEST_F(CharacterMovement, AStepTakesTheFramesOfItsSpeed) {
  struct TCase {
    int32_t Speed;
    int Frames;
  };
  for (TCase c : {TCase{1, 64}, {2, 32}, {3, 16}, {4, 8}, {5, 4}, {6, 2}}) {
    // At the highest frequency the next step starts in the frame after the last one ends.
    auto [first, second] = StepStarts(c.Speed, 8);
    EXPECT_EQ(first, 1) << "speed " << c.Speed;
    EXPECT_EQ(second - first, c.Frames) << "speed " << c.Speed;
  }
}

TEST_F(CharacterMovement, TheFrequencyPausesBetweenSteps) {
  struct TCase {
    int32_t Frequency;
    int Pause;
  };
  for (TCase c : {TCase{1, 256}, {2, 128}, {3, 64}, {4, 32}, {5, 16}, {6, 8}, {7, 4}, {8, 0}}) {
    auto [first, second] = StepStarts(6, c.Frequency);
    // Two frames of step, then the standing frames counted up to the pause.
    EXPECT_EQ(second - first, 2 + c.Pause) << "frequency " << c.Frequency;
  }
}

TEST_F(CharacterMovement, ScreenPositionFollowsTheStepInSixteenths) {
  TRouteWalker walker;
  walker.X = 4;
  walker.Y = 3;
  walker.MoveSpeed = 4;
  EXPECT_EQ(walker.ScreenX(), 4 * 16 + 8);
  EXPECT_EQ(walker.ScreenY(), 3 * 16 + 16);
  walker.Move(drRight);
  ASSERT_TRUE(walker.IsMoving());
  EXPECT_EQ(walker.X, 5);
  // The destination is held at once; the sprite still shows the old tile.
  EXPECT_EQ(walker.ScreenX(), 4 * 16 + 8);
  walker.Advance(40); // 216 left: ceil(216 / 16) = 14 pixels behind
  EXPECT_EQ(walker.ScreenX(), 5 * 16 + 8 - 14);
  walker.Advance(216);
  walker.Move(drUp);
  walker.Advance(40); // upward: floor(216 / 16) = 13 pixels below the new row
  EXPECT_EQ(walker.ScreenY(), 2 * 16 + 16 + 13);
  // The camera moves the picture, not the character.
  KyrgMap->CameraX = 256;
  EXPECT_EQ(walker.ScreenX(), 5 * 16 - 16 + 8);
}

TEST_F(CharacterMovement, ABlockedStepTurnsWithoutMoving) {
  TRouteWalker walker;
  walker.X = 0;
  walker.Y = 0;
  walker.Move(drLeft); // the map's left edge
  EXPECT_FALSE(walker.IsMoving());
  EXPECT_EQ(walker.X, 0);
  EXPECT_EQ(walker.Direction, drLeft);
  EXPECT_EQ(walker.Facing, drLeft);

  // A tile that may not be entered from the left: its left side closed.
  Chip->LowerFlags[19] = psDown | psRight | psUp;
  Map.LowerLayer.SetTile(1, 0, 5001);
  walker.Move(drRight);
  EXPECT_FALSE(walker.IsMoving());
  EXPECT_EQ(walker.Facing, drRight);
  // Through ignores tiles and characters, but not the map's edge.
  walker.Through = 1;
  walker.Move(drRight);
  EXPECT_TRUE(walker.IsMoving());
  walker.Advance(256);
  walker.X = 19;
  walker.Move(drRight);
  EXPECT_FALSE(walker.IsMoving());
}

TEST_F(CharacterMovement, ADamagedSavedStateStaysWithinItsTables) {
  // Values a damaged save may hold: speed, frequency, position and counters out of every range.
  TRouteWalker walker;
  walker.MoveSpeed = 99;
  walker.MoveFrequency = -4;
  walker.X = 2147483647;
  walker.Y = 5;
  walker.StopCount = 2147483647;
  walker.Move(drRight);
  EXPECT_FALSE(walker.IsMoving());
  walker.UpdatedThisFrame = 0;
  walker.Update();
  EXPECT_EQ(walker.StopCount, 2147483647);
  walker.X = 3;
  walker.Move(drRight);
  walker.UpdatedThisFrame = 0;
  walker.Update();
  EXPECT_EQ(walker.MoveRemaining, 256 - 128) << "speed 99 walks as speed 6";
  walker.StartForcedRoute(Route({1}), 0);
  EXPECT_EQ(walker.MoveFrequency, 1);
  walker.ForcedRouteIndex = -5;
  walker.MoveRemaining = 0;
  walker.StopCount = walker.MaxStopCount = 0;
  walker.RunRoute(walker.ForcedRoute, walker.ForcedRouteIndex, true);
  EXPECT_TRUE(walker.IsMoving()) << "a negative index starts from the first command";
}

TEST_F(CharacterMovement, ADiagonalStepNeedsOneOfTheTwoCorners) {
  TRouteWalker walker;
  walker.X = 5;
  walker.Y = 5;
  AddEvent(1, 6, 5); // blocks the corner to the right
  walker.Move(drUpRight);
  EXPECT_TRUE(walker.IsMoving()) << "through the corner above";
  EXPECT_EQ(walker.X, 6);
  EXPECT_EQ(walker.Y, 4);
  walker.Advance(256);
  AddEvent(2, 7, 4);
  AddEvent(3, 6, 3);
  walker.Move(drUpRight);
  EXPECT_FALSE(walker.IsMoving()) << "both corners blocked";
  // The facing keeps the component it showed: facing up stays up for up-right.
  EXPECT_EQ(walker.Direction, drUpRight);
  EXPECT_EQ(walker.Facing, drUp);
}

TEST_F(CharacterMovement, LayersAndTheOverlapRuleDecideWhoSharesATile) {
  struct TCase {
    uint8_t MoverLayer, OtherLayer;
    bool MoverNoOverlap, OtherNoOverlap, OtherIsParty, OtherThrough;
    bool Blocked;
  };
  const TCase cases[] = {
      {1, 1, false, false, false, false, true},  // same level
      {0, 1, false, false, false, false, false}, // different layers share a tile
      {2, 0, false, false, false, false, false},
      {0, 1, true, false, false, false, true}, // unless either event has NoOverlap
      {0, 2, false, true, false, false, true},
      {0, 1, true, false, true, false, false},  // the party is no event: the layers decide
      {1, 1, false, false, false, true, false}, // a character passing through blocks nobody
      {1, 1, false, false, true, false, true},
  };
  for (const TCase& c : cases) {
    MakeMap(20, 15);
    TKyrgEventItem& mover = AddEvent(1, 3, 3, c.MoverLayer);
    mover.NoOverlap = c.MoverNoOverlap;
    TKyrgCharacter* other;
    if (c.OtherIsParty) {
      Party.X = 4;
      Party.Y = 3;
      other = &Party;
    } else {
      other = &AddEvent(2, 4, 3, c.OtherLayer);
      Party.X = 10;
    }
    other->Layer = c.OtherLayer;
    other->NoOverlap = c.OtherNoOverlap;
    other->Through = c.OtherThrough;
    mover.Move(drRight);
    EXPECT_EQ(!mover.IsMoving(), c.Blocked)
        << int(c.MoverLayer) << " onto " << int(c.OtherLayer) << (c.OtherIsParty ? " party" : " event");
  }
}

TEST_F(CharacterMovement, ACharacterLeavingThisFrameMakesRoom) {
  // The party stands right of the walker and is about to step away; the walker, updated later in
  // the frame, asks first and finds the party already gone.
  TRouteWalker walker;
  walker.X = 2;
  walker.Y = 5;
  walker.StartForcedRoute(Route({1}), 8);
  Party.X = 3;
  Party.Y = 5;
  Party.StartForcedRoute(Route({1}), 8);
  // The walker is updated first here, so it asks the party to move before testing the tile.
  walker.UpdatedThisFrame = 0;
  Party.UpdatedThisFrame = 0;
  walker.Update();
  EXPECT_EQ(Party.X, 4);
  EXPECT_EQ(walker.X, 3);
  EXPECT_TRUE(walker.IsMoving());

  // A party that does not move keeps the tile.
  TRouteWalker second;
  second.X = 3;
  second.Y = 6;
  Party.X = 3;
  Party.Y = 7;
  Party.MoveRemaining = 0;
  second.Move(drDown);
  EXPECT_FALSE(second.IsMoving());
}

TEST_F(CharacterMovement, LoopingMapsWrapStepsPositionsAndTurns) {
  MakeMap(10, 8, mwHorizontal);
  TRouteWalker walker;
  walker.X = 9;
  walker.Y = 3;
  walker.Move(drRight);
  ASSERT_TRUE(walker.IsMoving());
  EXPECT_EQ(walker.X, 0);
  // On the screen the step starts half off the left edge, one tile before column 0 (a map this
  // narrow shows it once more a map width to the right).
  EXPECT_EQ(walker.ScreenX(), -8);
  walker.Advance(256);
  EXPECT_EQ(walker.ScreenX(), 8);
  // The vertical axis does not loop.
  walker.Y = 0;
  walker.Move(drUp);
  EXPECT_FALSE(walker.IsMoving());
  // Toward a target across the seam: the nearer copy decides.
  walker.X = 1;
  walker.Y = 3;
  walker.TurnToward(8, 3);
  EXPECT_EQ(walker.Direction, drLeft);
  // Passability across the seam: the sides are those of the one-tile step.
  Chip->LowerFlags[19] = psDown | psLeft | psUp; // no right side: cannot be left to the right
  Map.LowerLayer.SetTile(9, 4, 5001);
  walker.X = 9;
  walker.Y = 4;
  walker.Move(drRight);
  EXPECT_FALSE(walker.IsMoving());
  walker.Move(drLeft);
  EXPECT_TRUE(walker.IsMoving());
}

TEST_F(CharacterMovement, TurnTowardPrefersTheVerticalAxisOnATie) {
  struct TCase {
    int32_t X, Y;
    uint8_t Direction;
  };
  TRouteWalker walker;
  for (TCase c : {TCase{8, 8, drDown},
                  {6, 6, drUp},
                  {8, 6, drUp},
                  {6, 8, drDown},
                  {9, 6, drRight},
                  {1, 8, drLeft},
                  {7, 9, drDown},
                  {7, 7, drDown}}) {
    walker.X = 7;
    walker.Y = 7;
    walker.TurnToward(c.X, c.Y);
    EXPECT_EQ(walker.Direction, c.Direction) << c.X << "," << c.Y;
  }
}

TEST_F(CharacterMovement, DiagonalsKeepTheFacingComponentShown) {
  struct TCase {
    uint8_t Direction, Facing, Expected;
  };
  TRouteWalker walker;
  for (TCase c : {TCase{drUpRight, drDown, drUp},
                  {drUpRight, drLeft, drRight},
                  {drUpRight, drUp, drUp},
                  {drDownRight, drUp, drDown},
                  {drDownRight, drLeft, drRight},
                  {drDownLeft, drRight, drLeft},
                  {drDownLeft, drUp, drDown},
                  {drUpLeft, drDown, drUp},
                  {drUpLeft, drRight, drLeft},
                  {drUpLeft, drLeft, drLeft}}) {
    walker.Direction = c.Direction;
    walker.Facing = c.Facing;
    walker.UpdateFacing();
    EXPECT_EQ(walker.Facing, c.Expected) << int(c.Direction) << "/" << int(c.Facing);
  }
  walker.DirectionFixed = 1;
  walker.Direction = drLeft;
  walker.UpdateFacing();
  EXPECT_EQ(walker.Facing, drLeft) << "unchanged while fixed";
}

TEST_F(CharacterMovement, AJumpAtSpeedOneTakes32FramesAndPeaksAfter16) {
  TRouteWalker walker;
  walker.X = 3;
  walker.Y = 3;
  walker.MoveSpeed = 1;
  ASSERT_TRUE(walker.Jump(5, 3));
  EXPECT_EQ(walker.X, 5);
  EXPECT_EQ(walker.Direction, drRight);
  EXPECT_EQ(walker.JumpHeight(), 0);
  int frames = 0, highest = 0;
  while (walker.IsMoving() && frames < 100) {
    Frame({&walker});
    ++frames;
    highest = std::max(highest, walker.JumpHeight());
    if (frames == 8) {
      EXPECT_EQ(walker.ScreenX(), (64 * 5 + 192 * 3) / 16 + 8) << "a quarter of the way";
    }
    if (frames == 16) {
      EXPECT_EQ(walker.JumpHeight(), 16) << "the top, halfway";
    }
  }
  EXPECT_EQ(frames, 32);
  EXPECT_EQ(highest, 16);
  EXPECT_FALSE(walker.Jumping);
  EXPECT_EQ(walker.Pattern, 1) << "a jump shows the middle pattern";

  // A blocked landing changes nothing but the direction; a jump on the spot is always allowed.
  AddEvent(1, 7, 3);
  EXPECT_FALSE(walker.Jump(7, 3));
  EXPECT_EQ(walker.X, 5);
  EXPECT_FALSE(walker.IsMoving());
  EXPECT_TRUE(walker.Jump(5, 3));
  EXPECT_TRUE(walker.Jumping);
}

TEST_F(CharacterMovement, RouteJumpsLandWhereTheirStepsLead) {
  TRouteWalker walker;
  walker.X = 3;
  walker.Y = 3;
  // Jump: two right, one down, a turn that only turns, end of jump.
  walker.StartForcedRoute(Route({24, 1, 1, 2, 16, 25}), 8);
  Frame({&walker});
  EXPECT_TRUE(walker.Jumping);
  EXPECT_EQ(walker.X, 5);
  EXPECT_EQ(walker.Y, 4);

  // A jump route without its end does not jump.
  TRouteWalker other;
  other.X = 3;
  other.Y = 8;
  other.StartForcedRoute(Route({24, 1, 1}), 8);
  Frame({&other});
  EXPECT_FALSE(other.Jumping);
  EXPECT_EQ(other.X, 3);
}

TEST_F(CharacterMovement, ABlockedLastMoveWaitsWithoutSkipAndEndsTheRouteWithIt) {
  AddEvent(1, 5, 5);
  for (bool skip : {false, true}) {
    TRouteWalker walker;
    walker.X = 3;
    walker.Y = 5;
    walker.MoveFrequency = 3;
    walker.SavedFrequency = 3;
    walker.StartForcedRoute(Route({1, 1}, false, skip), 8);
    for (int i = 0; i < 40; ++i) Frame({&walker});
    EXPECT_EQ(walker.X, 4) << "skip " << skip;
    if (!skip) {
      EXPECT_TRUE(walker.ForcedRouteActive) << "still trying the second step";
      EXPECT_EQ(walker.ForcedRouteIndex, 1);
      EXPECT_EQ(walker.MoveFrequency, 8);
    } else {
      EXPECT_FALSE(walker.ForcedRouteActive);
      EXPECT_EQ(walker.Direction, drRight) << "the failed step turned nothing";
      EXPECT_EQ(walker.MoveFrequency, 3) << "the frequency put back";
    }
  }
}

TEST_F(CharacterMovement, ARepeatingRouteComesRoundAndAFinishedOneEnds) {
  TRouteWalker walker;
  walker.X = 3;
  walker.Y = 5;
  walker.MoveSpeed = 6;
  walker.StartForcedRoute(Route({1, 3}, true), 8);
  for (int i = 0; i < 40; ++i) {
    Frame({&walker});
    EXPECT_TRUE(walker.X == 3 || walker.X == 4);
  }
  EXPECT_TRUE(walker.ForcedRouteActive);
  EXPECT_TRUE(walker.ForcedRouteDone) << "reached its end at least once";

  walker.StartForcedRoute(Route({1, 3}, false), 8);
  for (int i = 0; i < 10; ++i) Frame({&walker});
  EXPECT_FALSE(walker.ForcedRouteActive);
  EXPECT_EQ(walker.X, 3);
  // An empty route ends at once.
  walker.StartForcedRoute(Route({}), 8);
  EXPECT_FALSE(walker.ForcedRouteActive);
}

TEST_F(CharacterMovement, ARouteOfTurnsRunsOnePassPerFrame) {
  TRouteWalker walker;
  walker.Facing = walker.Direction = drUp;
  // Turn right three times, repeating, at the highest frequency: the pass stops when it comes back
  // to where it began, so each frame turns three times.
  walker.StartForcedRoute(Route({16, 16, 16}, true), 8);
  Frame({&walker});
  EXPECT_EQ(walker.Facing, drLeft);
  EXPECT_EQ(walker.ForcedRouteIndex, 0);
  Frame({&walker});
  EXPECT_EQ(walker.Facing, drDown);
}

TEST_F(CharacterMovement, RouteCommandsChangeTheirSettings) {
  TRouteWalker walker;
  // Speed and frequency are capped; through, animation, translucency and the facing lock toggle.
  TKyrMoveRoute settings = Route({28, 28, 28, 28, 31, 31, 31, 31, 31, 31, 31, 31, 31, 36, 38, 40, 40, 26});
  int32_t index = 0;
  walker.RunRoute(settings, index, false);
  EXPECT_EQ(index, settings.Count());
  EXPECT_EQ(walker.MoveSpeed, 6);
  EXPECT_EQ(walker.MoveFrequency, 1);
  EXPECT_TRUE(walker.Through);
  EXPECT_TRUE(walker.RouteThrough);
  EXPECT_TRUE(walker.AnimationStopped);
  EXPECT_EQ(walker.Translucency, 2);
  EXPECT_TRUE(walker.DirectionFixed);
  // Unlocking the facing does nothing for the animation types that fix it.
  walker.AnimationType = 3;
  TKyrMoveRoute unlock = Route({27, 37, 39, 41});
  index = 0;
  walker.StopCount = walker.MaxStopCount = 0;
  walker.RunRoute(unlock, index, false);
  EXPECT_TRUE(walker.DirectionFixed);
  EXPECT_FALSE(walker.Through);
  EXPECT_FALSE(walker.AnimationStopped);
  EXPECT_EQ(walker.Translucency, 1);

  // A switch command sets the switch.
  TKyrMoveRoute route = Route({32});
  route.Commands[0].SwitchId = 4;
  index = 0;
  walker.RunRoute(route, index, false);
  EXPECT_TRUE(KyrgSystem->GetSwitch(4));
}

TEST_F(CharacterMovement, StandingCharactersStopCountingWhileAScriptRuns) {
  TRouteWalker walker;
  Frame({&walker});
  Frame({&walker});
  EXPECT_EQ(walker.StopCount, 2);
  KyrgScripter->Start(0, TKyrEventScriptList{});
  Frame({&walker});
  EXPECT_EQ(walker.StopCount, 2);
  KyrgSystem->MessageKeepEvents = 1;
  Frame({&walker});
  EXPECT_EQ(walker.StopCount, 3);
  KyrgScripter->Clear();
}

TEST_F(CharacterMovement, AStandingCharacterRestsOnAMiddlePattern) {
  TRouteWalker walker;
  walker.MoveSpeed = 4; // standing period 8
  walker.Pattern = 2;
  walker.StopCount = 1;
  for (int i = 0; i < 8; ++i) Frame({&walker});
  EXPECT_EQ(walker.Pattern, 3);
  for (int i = 0; i < 50; ++i) Frame({&walker});
  EXPECT_EQ(walker.Pattern, 3) << "no further pattern while standing";
  // Type 1 keeps stepping on the spot; type 5 spins.
  walker.AnimationType = 1;
  for (int i = 0; i < 8; ++i) Frame({&walker});
  EXPECT_EQ(walker.Pattern, 0);
  walker.AnimationType = 5;
  walker.Facing = drUp;
  walker.AnimCount = 0;
  for (int i = 0; i < 8; ++i) Frame({&walker});
  EXPECT_EQ(walker.Facing, drRight);
}

TEST_F(CharacterMovement, AFlashFadesToNothingOverItsFrames) {
  TRouteWalker walker;
  walker.Flash(31, 0, 0, 32, 4);
  Frame({&walker});
  EXPECT_DOUBLE_EQ(walker.FlashLevel, 24);
  for (int i = 0; i < 3; ++i) Frame({&walker});
  EXPECT_EQ(walker.FlashFrames, 0);
  EXPECT_DOUBLE_EQ(walker.FlashLevel, 0);
  // A saved negative count ends the flash instead of dividing by zero.
  walker.Flash(31, 0, 0, 20, -3);
  Frame({&walker});
  EXPECT_DOUBLE_EQ(walker.FlashLevel, 0);
}

TEST_F(CharacterMovement, BushDepthComesFromTheTerrainOnTheHerosLayer) {
  TKyrGroundItem& grass = DataBase.Ground->Get(2);
  grass.BushMode = bmHigh;
  Chip->Terrain[18] = 2;
  TRouteWalker walker;
  EXPECT_EQ(walker.TerrainId(), 2);
  EXPECT_EQ(walker.BushDepth(), bmHigh);
  walker.Layer = 2;
  EXPECT_EQ(walker.BushDepth(), 0);
  walker.Layer = 1;
  walker.Flying = 1;
  EXPECT_EQ(walker.BushDepth(), 0);
}

TEST_F(CharacterMovement, OnScreenMeansWithin32PixelsOfTheView) {
  TRouteWalker walker;
  struct TCase {
    int32_t X, Y;
    bool OnScreen;
  };
  // Screen x = 16 X + 8 must lie in -32..352, screen y = 16 Y + 16 in -32..272.
  for (TCase c : {TCase{0, 0, true},
                  {21, 0, true},
                  {22, 0, false},
                  {-2, 0, true},
                  {-3, 0, false},
                  {0, 16, true},
                  {0, 17, false},
                  {0, -3, true},
                  {0, -4, false}}) {
    walker.X = c.X;
    walker.Y = c.Y;
    EXPECT_EQ(walker.IsOnScreen(), c.OnScreen) << c.X << "," << c.Y;
  }
}

} // namespace
