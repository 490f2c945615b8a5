// Battles in the headless player: an event's battle against a troop of two that falls to the troop's
// own battle event, with its rewards and the map's music afterwards; a battle waiting for commands
// as the state file and a screenshot show it; an escape that ends the event; and a battle test from
// the command line reaching its end.
#include "data/DataBaseObj.h"
#include "data/MapTree.h"
#include "graphics/ChipSetGraphic.h"
#include "host/GameMain.h"
#include "support/GameBuilder.h"
#include "support/IndexedBmp.h"
#include "support/PlayerProcess.h"
#include "support/Screenshot.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

namespace {

using json = nlohmann::json;

constexpr TRgb kRed{255, 0, 0}, kBlue{0, 0, 255};

TKyrEventScriptLine L(int32_t code, int32_t indent = 0, std::vector<int32_t> params = {},
                      std::string text = "") {
  return TKyrEventScriptLine{code, indent, std::move(text), std::move(params)};
}

namespace c {
constexpr int32_t StartBattle = 10710, Victory = 20710, Escape = 20711, Defeat = 20712, BattleEnd = 20713,
                  SetSwitches = 10210, ChangeCondition = 10480, MonsterHp = 13110;
} // namespace c

std::array<TBmpColour, 256> Palette() {
  std::array<TBmpColour, 256> palette{};
  palette[1] = {255, 0, 0};
  palette[2] = {0, 255, 0};
  palette[3] = {0, 0, 255};
  palette[4] = {255, 255, 255};
  return palette;
}

// A green map with its music, one hero, a red backdrop "Plains", white monster pictures, and troop 1
// of a slime and a bat that do nothing.
class BattleRun : public testing::Test {
protected:
  void SetUp() override {
    TKyrDataBase& db = Game.DataBase();
    db.Vocabulary->TitleNewGame = "New Game";
    db.Vocabulary->TitleContinue = "Continue";
    db.Vocabulary->TitleShutdown = "Shut Down";
    db.Vocabulary->MonsterAppears = " appears!";
    db.Vocabulary->Victory = "Victory!";
    db.Vocabulary->EscapeSuccess = "Got away.";
    db.Vocabulary->CommandFight = "Fight";
    db.Vocabulary->CommandAuto = "Auto";
    db.Vocabulary->CommandEscape = "Run";
    db.System->SystemGraphic = "Frame";
    db.System->BattleMusic.Name = "Clash";
    db.System->VictoryMusic.Name = "Fanfare";
    db.System->TestBackground = "Plains";
    TKyrPlayerItem& hero = db.Player->Get(1);
    hero.Name = "Alex";
    hero.CharSetName = "Hero";
    db.System->StartPartySize = 1;
    db.System->StartParty.SetU16(0, 1);
    db.ChipSet->Get(1).FileName = "Green";
    db.Item->Get(1).Name = "Herb";
    for (int32_t id : {1, 2}) {
      TKyrMonsterItem& monster = db.Monster->Get(id);
      monster.Name = id == 1 ? "Slime" : "Bat";
      monster.GraphicName = "Blob";
      monster.MaxHp = 500;
      monster.Exp = 6 * id;
      monster.Gold = 10 * id;
      monster.DropItem = id == 1 ? 1 : 0;
      monster.DropChance = 100;
      monster.Actions.Clear();
    }
    TKyrMonGroupItem& troop = db.MonGroup->Get(1);
    troop.Members.Get(1).MonsterId = 1;
    troop.Members.Get(1).X = 110;
    troop.Members.Get(1).Y = 90;
    troop.Members.Get(2).MonsterId = 2;
    troop.Members.Get(2).X = 210;
    troop.Members.Get(2).Y = 90;
    troop.Pages.Clear();
    TKyrMap& map = Game.AddMap(1);
    map.ChipSetId = 1;
    for (int32_t y = 0; y < map.Height; ++y)
      for (int32_t x = 0; x < map.Width; ++x) map.LowerLayer.SetTile(x, y, 5000);
    TKyrMapTreeItem& first = Game.MapTree().CheckedGet(1);
    first.MusicMode = mmPlay;
    first.Music.Name = "FieldTheme";
    Game.SetStart(1, 4, 5);
  }

  // The troop falls to its own event before the first command.
  void TroopFallsAtOnce() {
    TKyrBattleEventPageItem& page = Game.DataBase().MonGroup->Get(1).Pages.Get(1);
    TGameBuilder::SetScript(page,
                            {L(c::MonsterHp, 0, {0, 1, 0, 9999, 1}), L(c::MonsterHp, 0, {1, 1, 0, 9999, 1})});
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
    TGameBuilder::SetScript(page, {L(c::ChangeCondition, 0, {0, 0, 0, 1})});
    page.Trigger.Flags = btTurn;
  }
  // An event that starts by itself with these lines, on a page that switch 20 turns off.
  void AutomaticEvent(std::vector<TKyrEventScriptLine> lines) {
    lines.insert(lines.begin(), L(c::SetSwitches, 0, {0, 20, 20, 0}));
    TKyrEventItem& event = Game.AddEvent(1, 10, 10, "", std::move(lines));
    event.Pages.CheckedGet(1).Trigger = 3;
    TKyrEventPageItem& quiet = event.Pages.Get(2);
    quiet.Condition.Flags = TKyrEventCondition::SwitchA;
    quiet.Condition.SwitchAId = 20;
    TGameBuilder::SetScript(quiet, {});
  }

  std::filesystem::path Folder() const { return Dir.Path() / "game"; }
  std::filesystem::path Shot(int frame) const {
    return Dir.Path() / ("shot" + std::to_string(frame) + ".png");
  }

  TPlayerResult Run(uint64_t frames, const std::string& input, std::vector<int> shots = {},
                    std::vector<std::string> mode = {"TestPlay"}) {
    Game.Write(Folder());
    const TChipUnit ground = TKyrChipSetGraphic().LowerBlock(18).Origin;
    Dir.Write("game/ChipSet/Green.bmp", MakeIndexedBmp(480, 256, Palette(), [=](int x, int y) {
                const bool inBlock =
                    x / 8 >= ground.X && x / 8 < ground.X + 2 && y / 8 >= ground.Y && y / 8 < ground.Y + 2;
                return inBlock ? uint8_t(2) : uint8_t(0);
              }));
    Dir.Write("game/CharSet/Hero.bmp", MakeIndexedBmp(288, 256, Palette(), [](int x, int y) {
                return y >= 128 ? uint8_t(0) : x < 72 ? uint8_t(1) : uint8_t(0);
              }));
    Dir.Write("game/System/Frame.bmp", MakeIndexedBmp(160, 80, Palette(), [](int x, int y) {
                return y < 32 && x < 32 ? uint8_t(3) : y >= 48 ? uint8_t(4) : uint8_t(0);
              }));
    Dir.Write("game/Backdrop/Plains.bmp",
              MakeIndexedBmp(320, 160, Palette(), [](int, int) { return uint8_t(1); }));
    Dir.Write("game/Monster/Blob.bmp", MakeIndexedBmp(32, 32, Palette(), [](int x, int y) {
                return x > 0 && y > 0 ? uint8_t(4) : uint8_t(0);
              }));
    std::vector<std::string> args = {"--headless",
                                     "--game",
                                     Folder().string(),
                                     "--config",
                                     Dir.Write("settings.ini", "").string(),
                                     "--frames",
                                     std::to_string(frames),
                                     "--input",
                                     Dir.Write("input.txt", input).string()};
    for (int frame : shots) {
      args.push_back("--screenshot");
      args.push_back(std::to_string(frame) + ":" + Shot(frame).string());
    }
    args.insert(args.end(), mode.begin(), mode.end());
    return RunPlayer(args);
  }

  // Decide pressed every `step` frames from `first` to `last`.
  static std::string Presses(int first, int last, int step = 10) {
    std::string input;
    for (int frame = first; frame <= last; frame += step) input += std::to_string(frame) + " decide\n";
    return input;
  }

  TTempDir Dir;
  TGameBuilder Game;
};

TEST_F(BattleRun, OutsideABattleTheStateFileHasNoBattle) {
  auto r = Run(250, "70 decide\n");
  ASSERT_EQ(r.ExitStatus, 0) << r.Stderr;
  EXPECT_EQ(r.State["scene"], siField);
  EXPECT_TRUE(r.State.contains("battle"));
  EXPECT_TRUE(r.State["battle"].is_null());
}

TEST_F(BattleRun, ABattleWaitingForCommandsShowsItsTroopAndItsScreen) {
  AutomaticEvent({L(c::StartBattle, 0, {0, 1, 1, 2, 0, 0}, "Plains")});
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
  AutomaticEvent({L(c::StartBattle, 0, {0, 1, 1, 2, 0, 0}, "Plains"), L(c::Victory, 0),
                  L(c::SetSwitches, 1, {0, 3, 3, 0}), L(c::Escape, 0), L(c::SetSwitches, 1, {0, 4, 4, 0}),
                  L(c::BattleEnd, 0), L(c::SetSwitches, 0, {0, 5, 5, 0})});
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
  AutomaticEvent({L(c::StartBattle, 0, {0, 1, 1, 1, 0, 1}, "Plains"), L(c::Victory, 0),
                  L(c::SetSwitches, 1, {0, 3, 3, 0}), L(c::Escape, 0), L(c::SetSwitches, 1, {0, 4, 4, 0}),
                  L(c::BattleEnd, 0), L(c::SetSwitches, 0, {0, 5, 5, 0})});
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
  AutomaticEvent({L(c::StartBattle, 0, {0, 1, 1, 2, 1, 0}, "Plains"), L(c::Victory, 0),
                  L(c::SetSwitches, 1, {0, 3, 3, 0}), L(c::Defeat, 0), L(c::SetSwitches, 1, {0, 4, 4, 0}),
                  L(c::BattleEnd, 0)});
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
  AutomaticEvent({L(c::StartBattle, 0, {0, 1, 1, 2, 0, 0}, "Plains"), L(c::Defeat, 0),
                  L(c::SetSwitches, 1, {0, 4, 4, 0}), L(c::BattleEnd, 0)});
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
  AutomaticEvent({L(c::StartBattle, 0, {0, 1, 1, 2, 0, 0}, "Plains"), L(c::Victory, 0),
                  L(c::SetSwitches, 1, {0, 3, 3, 0}), L(c::BattleEnd, 0)});
  auto r = Run(6000, "70 decide\n" + Presses(300, 5000), {});
  ASSERT_EQ(r.ExitStatus, 0) << r.Stderr;
  EXPECT_EQ(r.State["scene"], siField);
  EXPECT_EQ(r.State["switches"][2], true) << "the victory case ran";
  EXPECT_EQ(r.State["gold"], 30);
  EXPECT_EQ(r.State["items"], json::parse(R"({"1": 1})"));
  EXPECT_EQ(r.State["music"], "FieldTheme");
  EXPECT_EQ(r.State["counters"]["victories"], 1);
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
