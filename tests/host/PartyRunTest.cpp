// The party in the headless player: it walks by the scripted keys, an event of its level blocks it
// unless Ctrl is held in test play, the cancel key opens the menu scene, and a random encounter
// after the first step starts a battle.
#include "data/DataBaseObj.h"
#include "data/MapTree.h"
#include "env/GameEnvironment.h"
#include "host/GameMain.h"
#include "host/GameRun.h"

#include <gtest/gtest.h>

namespace {

// A 20 x 15 map of plain ground, the start at (4, 5), a hero and one troop; an event of the party's
// level at (6, 5).
class PartyRun : public TGameRun {
protected:
  void SetUp() override {
    Game.DataBase().MonGroup->Get(1);
    Game.AddGroundMap(1);
    TKyrEventPageItem& page = Game.AddEvent(1, 6, 5).Pages.CheckedGet(1);
    page.Layer = 1;
    Game.MapTree().CheckedGet(1).EncounterSteps = 0;
    Options = {"--seed", "3"};
  }

  // Test play (no logos): new game in frame 70, the field shown by frame 180; then the keys of
  // `input`. Normal play shows the three logos first: its new game is chosen in frame 600.
  TPlayerResult Run(const std::string& input, const std::string& mode = "TestPlay") {
    return Play(1000, (mode.empty() ? "600 decide\n" : "70 decide\n") + input, {},
                mode.empty() ? std::vector<std::string>{} : std::vector<std::string>{mode});
  }
};

TEST_F(PartyRun, WalksByTheKeysAndStopsAtAnEvent) {
  auto r = Run("200-260 right\n300-307 down\n");
  ASSERT_EQ(r.ExitStatus, 0) << r.Stderr;
  EXPECT_EQ(r.State["scene"], siField);
  EXPECT_EQ(r.State["x"], 5) << "the event at (6, 5) is in the way";
  EXPECT_EQ(r.State["y"], 6) << "one step of eight frames";
  EXPECT_EQ(r.State["direction"], 2);
  EXPECT_EQ(r.State["counters"]["steps"], 2);
}

TEST_F(PartyRun, CtrlInTestPlayWalksThroughTheEvent) {
  auto normal = Run("800-840 right ctrl\n", "");
  ASSERT_EQ(normal.ExitStatus, 0) << normal.Stderr;
  EXPECT_EQ(normal.State["scene"], siField);
  EXPECT_EQ(normal.State["x"], 5);
  auto test = Run("200-240 right ctrl\n");
  ASSERT_EQ(test.ExitStatus, 0) << test.Stderr;
  EXPECT_GT(test.State["x"], 6);
}

TEST_F(PartyRun, TheCancelKeyOpensTheMenu) {
  auto r = Run("200 cancel\n");
  ASSERT_EQ(r.ExitStatus, 0) << r.Stderr;
  EXPECT_EQ(r.State["scene"], siMenu);
}

TEST_F(PartyRun, AnEncounterAfterTheFirstStepStartsABattle) {
  // At one step per encounter the first step on full-rate terrain always meets the troop.
  Game.MapTree().CheckedGet(1).EncounterSteps = 1;
  Game.MapTree().CheckedGet(1).Encounters.AddNew().MonGroupId = 1;
  auto r = Run("200-202 down\n");
  ASSERT_EQ(r.ExitStatus, 0) << r.Stderr;
  EXPECT_EQ(r.State["scene"], siBattle);
  EXPECT_EQ(r.State["y"], 6);
  EXPECT_EQ(r.State["counters"]["steps"], 1);
}

} // namespace
