// The heroes and counters of the state file, seen through a battle test: the test party's levels
// reached through the hero operations, full recovery, the battle items, and the message pool the
// form owns.
#include "data/DataBaseObj.h"
#include "env/GameEnvironment.h"
#include "host/GameMain.h"
#include "host/StateDump.h"
#include "support/GameBuilder.h"
#include "support/TempDir.h"
#include "world/KyrMessagePool.h"
#include "world/KyrgPartyInfo.h"
#include "world/KyrgPlayer.h"
#include "world/KyrgSystem.h"

#include <gtest/gtest.h>

namespace {

using nlohmann::json;

// Writes a small game to a temporary folder for a battle test to load. The game environment is
// global, so it is reset both before the database is built and after the test.
class StateFileHeroes : public testing::Test {
protected:
  void SetUp() override {
    ResetGameEnvironment();
    TGameBuilder game;
    TKyrDataBase& database = game.DataBase();
    TKyrPlayerItem& alex = database.Player->Get(1);
    alex.Name = "\x83\x41\x83\x8c\x83\x62\x83\x4e\x83\x58"; // five katakana
    TKyrPlayerItem& bea = database.Player->Get(2);
    bea.Name = "Bea";
    // Differs from the test party's level 5 on purpose: the expected state shows 5, so the test
    // party's level decides and not this one.
    bea.InitialLevel = 9;
    TKyrPlayerLearningItem& learning = bea.Learnings.AddNew();
    learning.Level = 4;
    learning.SkillId = 1;
    database.Skill->Get(1).Name = "Fire";
    database.Status->Get(2).Name = "Poison";
    // Items 1 to 5 in order. Of these, 2 is a plain medicine and 4 a switch marked for battle, so
    // they get 99 each; 3 is a medicine for the field only, and 5 is a common item, so both stay
    // out.
    const uint8_t types[] = {itWeapon, itMedicine, itMedicine, itSwitch, itCommon};
    for (int32_t id = 1; id <= 5; ++id) database.Item->Get(id).ItemType = types[id - 1];
    database.Item->Get(3).FieldOnly = 1;
    database.Item->Get(4).BattleUsable = 1;
    TKyrTestPlayerItem& first = database.System->TestParty.Get(1);
    first.HeroId = 2;
    first.Level = 5;
    // Slot 0 takes item 1, the weapon, which shows up as the first entry of the hero's equipment
    // list.
    first.SetEquipment(0, 1);
    TKyrTestPlayerItem& second = database.System->TestParty.Get(2);
    second.HeroId = 1;
    second.Level = 3;
    // The player reads the game from disk, so the database must be complete before this call.
    game.Write(Dir_.Path());
    GameFolder = Dir_.Path().string() + "/";
  }
  void TearDown() override { ResetGameEnvironment(); }

  TTempDir Dir_;
};

TEST_F(StateFileHeroes, ABattleTestPartyShowsItsHeroesAndCounters) {
  TPlayerOptions options;
  options.Line.Headless = true;
  options.Line.Frames = 30;
  options.Line.Arguments = {"BattleTest", "", "", "1"};
  auto form = std::make_unique<TFormKyrGameMain>(options);
  ASSERT_EQ(form->Run(), 0) << form->ErrorMessage();
  ASSERT_NE(KyrMessagePool, nullptr);
  EXPECT_EQ(KyrMessagePool->Count(), 0) << "the test party's levels come without messages";

  json state = StateJson(form.get(), "");
  // The heroes stand in party order, not by id: hero 2 comes first because the first test party
  // entry names her. The name stored in two-byte letters comes out as UTF-8.
  const json expectedHeroes = json::parse(R"([
    {"id": 2, "name": "Bea", "level": 5, "exp": 307, "hp": 60, "max_hp": 60, "mp": 60, "max_mp": 60,
     "attack": 20, "conditions": [], "skills": [1], "equipment": [1, 0, 0, 0, 0]},
    {"id": 1, "name": "アレックス", "level": 3, "exp": 84, "hp": 49, "max_hp": 49, "mp": 49,
     "max_mp": 49, "attack": 18, "conditions": [], "skills": [], "equipment": [0, 0, 0, 0, 0]}
  ])");
  EXPECT_EQ(state["heroes"], expectedHeroes);
  EXPECT_EQ(state["counters"], json::parse(R"({"steps": 0, "battles": 0, "victories": 0, "defeats": 0,
                                               "escapes": 0, "saves": 0})"));
  // 99 of the items usable in battle; the worn sword stays out of the inventory.
  EXPECT_EQ(state["items"], json::parse(R"({"2": 99, "4": 99})"));
  EXPECT_TRUE(KyrgPlayer->CheckedGet(2).KnowsSkill(1)) << "learned on the way up to level 5";

  // The run is over but the form still lives, so the world objects can be changed directly; a
  // second StateJson call picks up the new values.
  KyrgPlayer->CheckedGet(1).AddCondition(2);
  KyrgPartyInfo->CountStep();
  KyrgPartyInfo->CountVictory();
  KyrgSystem->SaveCount = 3;
  state = StateJson(form.get(), "");
  // Index 1 is hero 1, the second member of the party.
  EXPECT_EQ(state["heroes"][1]["conditions"], json::parse("[2]"));
  EXPECT_EQ(state["counters"]["steps"], 1);
  EXPECT_EQ(state["counters"]["victories"], 1);
  EXPECT_EQ(state["counters"]["saves"], 3);

  // Destroying the form also clears the global pool pointer. StateJson must then accept a null
  // form and give null for the heroes.
  form.reset();
  EXPECT_EQ(KyrMessagePool, nullptr);
  EXPECT_TRUE(StateJson(nullptr, "")["heroes"].is_null());
}

} // namespace
