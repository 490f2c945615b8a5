// Battles in the headless player: an event's battle against a troop of two that falls to the troop's
// own battle event, with its rewards and the map's music afterwards; a battle waiting for commands
// as the state file and a screenshot show it; an escape that ends the event; and a battle test from
// the command line reaching its end.
#include "host/BattleRunGame.h"
#include "host/GameMain.h"

namespace {

using json = nlohmann::json;

constexpr TRgb kRed{255, 0, 0}, kBlue{0, 0, 255};

using namespace battle_run;

// The shared battle game, with troop pages that end the battle before the first command.
class BattleRun : public TBattleRunGame {
protected:
  // The troop falls to its own event before the first command.
  void TroopFallsAtOnce() {
    TKyrBattleEventPageItem& page = Game.DataBase().MonGroup->Get(1).Pages.Get(1);
    TGameBuilder::SetScript(page, {L(KyrCmd::ChangeMonsterHp, 0, {0, 1, 0, 9999, 1}),
                                   L(KyrCmd::ChangeMonsterHp, 0, {1, 1, 0, 9999, 1})});
    page.Trigger.Flags = btTurn;
  }
  // The troop's event knocks the party out before the first command.
  void PartyFallsAtOnce() {
    TKyrDataBase& db = Game.DataBase();
    db.Vocabulary->Defeat = "All is lost.";
    db.System->GameOverMusic.Name = "Requiem";
    TKyrStatusItem& down = db.Status->Get(1);
    down.Name = "Down";
    down.Restriction = 1;
    TKyrBattleEventPageItem& page = db.MonGroup->Get(1).Pages.Get(1);
    TGameBuilder::SetScript(page, {L(KyrCmd::ChangeCondition, 0, {0, 0, 0, 1})});
    page.Trigger.Flags = btTurn;
  }
};

TEST_F(BattleRun, OutsideABattleTheStateFileHasNoBattle) {
  auto r = Run(250, "70 decide\n");
  ASSERT_EQ(r.ExitStatus, 0) << r.Stderr;
  EXPECT_EQ(r.State["scene"], siField);
  EXPECT_TRUE(r.State.contains("battle"));
  EXPECT_TRUE(r.State["battle"].is_null());
}

TEST_F(BattleRun, ABattleWaitingForCommandsShowsItsTroopAndItsScreen) {
  AutomaticEvent({L(KyrCmd::StartBattle, 0, {0, 1, 1, 2, 0, 0}, "Plains")});
  auto r = Run(900, "70 decide\n", {890});
  ASSERT_EQ(r.ExitStatus, 0) << r.Stderr;
  EXPECT_EQ(r.State["scene"], siBattle);
  EXPECT_EQ(r.State["music"], "Clash");
  const json& battle = r.State["battle"];
  ASSERT_TRUE(battle.is_object()) << r.State.dump();
  EXPECT_EQ(battle["troop"], 1);
  EXPECT_EQ(battle["turn"], 0);
  EXPECT_EQ(battle["phase"], 0) << "the party's commands";
  ASSERT_EQ(battle["monsters"].size(), 2u);
  EXPECT_EQ(battle["monsters"][0]["name"], "Slime");
  EXPECT_EQ(battle["monsters"][0]["hp"], 500);
  EXPECT_EQ(battle["monsters"][1]["name"], "Bat");
  EXPECT_EQ(battle["monsters"][1]["conditions"], json::array());
  EXPECT_EQ(battle["lines"], json::parse(R"(["", "", "", ""])"));
  const TScreenshot shot = ReadScreenshot(Shot(890));
  ASSERT_EQ(shot.Width, 320);
  EXPECT_EQ(shot.At(10, 10), kRed) << "the backdrop";
  EXPECT_EQ(shot.At(40, 200), kBlue) << "the party's command window";
  EXPECT_EQ(shot.At(200, 200), kBlue) << "the status window";
}

TEST_F(BattleRun, AnEventsBattleWonPaysTheRewardsRunsTheVictoryCaseAndTheMapMusicResumes) {
  TroopFallsAtOnce();
  AutomaticEvent({L(KyrCmd::StartBattle, 0, {0, 1, 1, 2, 0, 0}, "Plains"), L(KyrCmd::VictoryCase, 0),
                  L(KyrCmd::SetSwitches, 1, {0, 3, 3, 0}), L(KyrCmd::EscapeCase, 0),
                  L(KyrCmd::SetSwitches, 1, {0, 4, 4, 0}), L(KyrCmd::BattleEnd, 0),
                  L(KyrCmd::SetSwitches, 0, {0, 5, 5, 0})});
  auto r = Run(1500, "70 decide\n" + Presses(300, 1200));
  ASSERT_EQ(r.ExitStatus, 0) << r.Stderr;
  EXPECT_EQ(r.State["scene"], siField);
  EXPECT_TRUE(r.State["battle"].is_null());
  EXPECT_EQ(r.State["music"], "FieldTheme");
  EXPECT_EQ(r.State["gold"], 30);
  EXPECT_EQ(r.State["heroes"][0]["exp"].get<int>() >= 18, true);
  EXPECT_EQ(r.State["items"], json::parse(R"({"1": 1})")) << "the slime's herb";
  const json& switches = r.State["switches"];
  EXPECT_EQ(switches[2], true) << "the victory case ran";
  EXPECT_EQ(switches[3], false) << "the escape case did not";
  EXPECT_EQ(switches[4], true) << "and the event went on after the battle";
  EXPECT_EQ(r.State["counters"]["battles"], 1);
  EXPECT_EQ(r.State["counters"]["victories"], 1);
}

TEST_F(BattleRun, AnEscapeThatEndsTheEventRunsNeitherItsCaseNorTheLinesAfter) {
  // Escape mode 1 in a first-strike turn: the escape cannot fail.
  AutomaticEvent({L(KyrCmd::StartBattle, 0, {0, 1, 1, 1, 0, 1}, "Plains"), L(KyrCmd::VictoryCase, 0),
                  L(KyrCmd::SetSwitches, 1, {0, 3, 3, 0}), L(KyrCmd::EscapeCase, 0),
                  L(KyrCmd::SetSwitches, 1, {0, 4, 4, 0}), L(KyrCmd::BattleEnd, 0),
                  L(KyrCmd::SetSwitches, 0, {0, 5, 5, 0})});
  auto r = Run(1300, "70 decide\n800 down\n810 down\n820 decide\n");
  ASSERT_EQ(r.ExitStatus, 0) << r.Stderr;
  EXPECT_EQ(r.State["scene"], siField);
  EXPECT_EQ(r.State["music"], "FieldTheme");
  const json& switches = r.State["switches"];
  for (int index : {2, 3, 4}) EXPECT_EQ(switches[static_cast<size_t>(index)], false) << index + 1;
  EXPECT_EQ(r.State["counters"]["escapes"], 1);
}

TEST_F(BattleRun, ADefeatThatContinuesRunsTheDefeatCaseOnTheMap) {
  PartyFallsAtOnce();
  AutomaticEvent({L(KyrCmd::StartBattle, 0, {0, 1, 1, 2, 1, 0}, "Plains"), L(KyrCmd::VictoryCase, 0),
                  L(KyrCmd::SetSwitches, 1, {0, 3, 3, 0}), L(KyrCmd::DefeatCase, 0),
                  L(KyrCmd::SetSwitches, 1, {0, 4, 4, 0}), L(KyrCmd::BattleEnd, 0)});
  auto r = Run(1500, "70 decide\n" + Presses(300, 1200));
  ASSERT_EQ(r.ExitStatus, 0) << r.Stderr;
  EXPECT_EQ(r.State["scene"], siField);
  EXPECT_EQ(r.State["music"], "FieldTheme");
  EXPECT_EQ(r.State["switches"][2], false);
  EXPECT_EQ(r.State["switches"][3], true) << "the defeat case ran";
  EXPECT_EQ(r.State["counters"]["defeats"], 1);
  EXPECT_EQ(r.State["heroes"][0]["conditions"], json::parse("[1]"));
}

TEST_F(BattleRun, ADefeatThatDoesNotContinueEndsInTheGameOver) {
  PartyFallsAtOnce();
  AutomaticEvent({L(KyrCmd::StartBattle, 0, {0, 1, 1, 2, 0, 0}, "Plains"), L(KyrCmd::DefeatCase, 0),
                  L(KyrCmd::SetSwitches, 1, {0, 4, 4, 0}), L(KyrCmd::BattleEnd, 0)});
  // Presses until the game-over picture is up (it takes no press while it fades in).
  auto r = Run(1200, "70 decide\n" + Presses(300, 400));
  ASSERT_EQ(r.ExitStatus, 0) << r.Stderr;
  EXPECT_EQ(r.State["scene"], siGameOver);
  EXPECT_EQ(r.State["music"], "Requiem");
  EXPECT_EQ(r.State["switches"][3], false);
  EXPECT_EQ(r.State["counters"]["battles"], 0);
}

TEST_F(BattleRun, AnEncounterOnTheMapLeadsIntoABattleWithTheMapsTroop) {
  TKyrMapTreeItem& first = Game.MapTree().CheckedGet(1);
  first.EncounterSteps = 1; // a battle every other step or so
  first.Encounters.Get(1).MonGroupId = 1;
  // Walk right until a battle begins.
  auto r = Run(1200, "70 decide\n200-1199 right\n");
  ASSERT_EQ(r.ExitStatus, 0) << r.Stderr;
  EXPECT_EQ(r.State["scene"], siBattle);
  EXPECT_EQ(r.State["music"], "Clash");
  ASSERT_TRUE(r.State["battle"].is_object());
  EXPECT_EQ(r.State["battle"]["troop"], 1);
  EXPECT_EQ(r.State["battle"]["monsters"].size(), 2u);
  EXPECT_GT(r.State["counters"]["steps"].get<int>(), 0);
}

TEST_F(BattleRun, ThePartyAttacksUntilVictory) {
  // Weak monsters that do nothing; the decide key fights, attacks and chooses the first monster
  // turn after turn.
  for (int32_t id : {1, 2}) {
    TKyrMonsterItem& monster = Game.DataBase().Monster->Get(id);
    monster.MaxHp = 12;
    monster.Defence = 0;
  }
  Game.DataBase().Player->Get(1).SetParam(hpAttack, 1, 60);
  AutomaticEvent({L(KyrCmd::StartBattle, 0, {0, 1, 1, 2, 0, 0}, "Plains"), L(KyrCmd::VictoryCase, 0),
                  L(KyrCmd::SetSwitches, 1, {0, 3, 3, 0}), L(KyrCmd::BattleEnd, 0)});
  auto r = Run(6000, "70 decide\n" + Presses(300, 5000), {});
  ASSERT_EQ(r.ExitStatus, 0) << r.Stderr;
  EXPECT_EQ(r.State["scene"], siField);
  EXPECT_EQ(r.State["switches"][2], true) << "the victory case ran";
  EXPECT_EQ(r.State["gold"], 30);
  EXPECT_EQ(r.State["items"], json::parse(R"({"1": 1})"));
  EXPECT_EQ(r.State["music"], "FieldTheme");
  EXPECT_EQ(r.State["counters"]["victories"], 1);
}

TEST_F(BattleRun, AKnockOutThatWearsOffLetsTheHeroRiseAndWinTheBattle) {
  // The troop's event knocks Alex out before the first command; the knock-out wears off at the start
  // of his next turn, after which the decide key fights the weak troop down, all within a few turns.
  PartyFallsAtOnce();
  TKyrStatusItem& down = Game.DataBase().Status->Get(1);
  down.WearOffChance = 100;
  down.RecoveryMessage = " comes to.";
  for (int32_t id : {1, 2}) {
    TKyrMonsterItem& monster = Game.DataBase().Monster->Get(id);
    monster.MaxHp = 12;
    monster.Defence = 0;
  }
  Game.DataBase().Player->Get(1).SetParam(hpAttack, 1, 60);
  AutomaticEvent({L(KyrCmd::StartBattle, 0, {0, 1, 1, 2, 0, 0}, "Plains"), L(KyrCmd::VictoryCase, 0),
                  L(KyrCmd::SetSwitches, 1, {0, 3, 3, 0}), L(KyrCmd::DefeatCase, 0),
                  L(KyrCmd::SetSwitches, 1, {0, 4, 4, 0}), L(KyrCmd::BattleEnd, 0)});
  auto r = Run(1200, "70 decide\n" + Presses(300, 1100));
  ASSERT_EQ(r.ExitStatus, 0) << r.Stderr;
  EXPECT_EQ(r.State["scene"], siField) << r.State["battle"].dump();
  EXPECT_EQ(r.State["switches"][2], true) << "the victory case ran";
  EXPECT_EQ(r.State["switches"][3], false);
  EXPECT_EQ(r.State["counters"]["victories"], 1);
  const json& alex = r.State["heroes"][0];
  EXPECT_EQ(alex["conditions"], json::array());
  EXPECT_GE(alex["hp"].get<int>(), 1);
}

TEST_F(BattleRun, ABattleTestFightsTheTroopOfTheCommandLineAndEnds) {
  TroopFallsAtOnce();
  TKyrTestPlayerItem& entry = Game.DataBase().System->TestParty.Get(1);
  entry.HeroId = 1;
  entry.Level = 3;
  auto r = Run(3000, Presses(200, 1500), {}, {"BattleTest", "HideTitle", "Window", "1"});
  ASSERT_EQ(r.ExitStatus, 0) << r.Stderr;
  EXPECT_EQ(r.State["scene"], siGameOver) << "the battle test's end";
  EXPECT_LT(r.State["frame"].get<int>(), 3000) << "the player closed by itself";
  EXPECT_EQ(r.State["gold"], 30);
  EXPECT_EQ(r.State["heroes"][0]["level"].get<int>() >= 3, true);
}

} // namespace
