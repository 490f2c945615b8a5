// The battle's rules around the actions: the rewards of a beaten troop, the order the units act in,
// and the conditions of the troop's pages.
#include "battle/KyrBattleTurn.h"

#include "base/Errors.h"
#include "base/Random.h"
#include "battle/BattleWorld.h"
#include "battle/SmallTroop.h"
#include "data/DataBaseObj.h"
#include "data/MapTree.h"
#include "env/GameEnvironment.h"
#include "world/KyrgMonster.h"
#include "world/KyrgPartyInfo.h"
#include "world/KyrgPlayer.h"
#include "world/KyrgSystem.h"
#include "world/SaveData.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// The small troop's game with its state, and no screen: the rules need none.
class BattleTurn : public testing::Test {
protected:
  // The environment is reset before anything is built into it. The fixture owns the map tree and
  // the save data; the global KyrMapTree only borrows its pointer.
  void SetUp() override {
    ResetGameEnvironment();
    BuildSmallTroop(DataBase);
    MapTree_ = std::make_unique<TKyrMapTree>();
    KyrMapTree = MapTree_.get();
    Save_ = std::make_unique<TKyrgSaveData>();
    Save_->ResetGameState();
  }
  // Takes things down in the reverse order of SetUp. The global pointer is cleared before the tree
  // it refers to is destroyed, so it never dangles, and DataBase, a plain member, still exists
  // during the final reset.
  void TearDown() override {
    Save_.reset();
    KyrMapTree = nullptr;
    MapTree_.reset();
    ResetGameEnvironment();
  }
  TKyrgPlayerItem& Hero() { return *KyrgPartyInfo->Member(0); }
  // Returns the text of the error the check raises, or an empty string when it raises none. The
  // check's own answer is dropped, so a trigger that merely fails to hold also yields the empty
  // string.
  static std::string ConditionFailure(const TKyrBattleEventTrigger& trigger) {
    try {
      TroopPageConditionsHold(trigger);
    } catch (const EZanError& error) {
      return error.what();
    }
    return std::string();
  }

  TKyrDataBase DataBase;

private:
  std::unique_ptr<TKyrMapTree> MapTree_;
  std::unique_ptr<TKyrgSaveData> Save_;
};

TEST_F(BattleTurn, RewardsSumThePresentMonstersAndADropNeedsItsChanceAtLeastTheDraw) {
  TKyrMonGroupItem& troop = DataBase.MonGroup->Get(1);
  // The record is changed before SetUpTroop, which builds the troop from it.
  troop.Members.Get(3).MonsterId = 1;
  troop.Members.Get(3).Hidden = 1;
  KyrgMonster->SetUpTroop(1);
  SeedRandom(77);
  // Reads ahead the draw that the drop check will get: seeding with 77 again before each
  // collection repeats it. The three chances then lie just below, on and just above that draw, and
  // only the first gives no drop.
  const int32_t draw = Random(100);
  for (int32_t chance : {draw - 1, draw, draw + 1}) {
    DataBase.Monster->Get(1).DropChance = chance;
    SeedRandom(77);
    const TKyrBattleRewards rewards = CollectBattleRewards(*KyrgMonster);
    EXPECT_EQ(rewards.Exp, 12) << "the hidden slime gives nothing";
    EXPECT_EQ(rewards.Gold, 15);
    EXPECT_EQ(rewards.Drops, chance >= draw ? std::vector<int32_t>{1} : std::vector<int32_t>{}) << chance;
  }
  // A chance of 0 still drops on a draw of 0.
  uint32_t seed = 1;
  // Looks for a seed whose first draw is 0. About one seed in a hundred has that, so the bound
  // only keeps the loop finite.
  for (; seed < 100000; ++seed) {
    SeedRandom(seed);
    if (Random(100) == 0) break;
  }
  DataBase.Monster->Get(1).DropChance = 0;
  SeedRandom(seed);
  EXPECT_EQ(CollectBattleRewards(*KyrgMonster).Drops, std::vector<int32_t>{1});
  SeedRandom(seed + 1);
  // The neighbouring seed is of use only if its first draw is not 0. Looking at the draw uses it
  // up, so the generator is seeded once more before collecting.
  if (Random(100) != 0) {
    SeedRandom(seed + 1);
    EXPECT_TRUE(CollectBattleRewards(*KyrgMonster).Drops.empty());
  }
}

TEST_F(BattleTurn, PageConditionsNeedAFlagAndEveryFlaggedConditionHolding) {
  KyrgMonster->SetUpTroop(1);
  KyrgSystem->SetSwitch(3, true);
  KyrgSystem->SetVariable(4, 10);
  struct TCase {
    uint8_t Flags;
    int32_t SwitchA, VariableValue, TurnFirst;
    bool Holds;
  };
  // The state above has switch 3 on and variable 4 at 10, so a required value of 10 holds and 11
  // does not. With two flags set, one failing condition is enough to reject the page. No turn has
  // passed yet, so a first turn of 0 holds and 1 does not.
  const TCase cases[] = {
      {0, 3, 0, 0, false},
      {btSwitchA, 3, 0, 0, true},
      {btSwitchA, 2, 0, 0, false},
      {btSwitchA | btVariable, 3, 10, 0, true},
      {btSwitchA | btVariable, 3, 11, 0, false},
      {btTurn, 3, 0, 0, true},
      {btTurn, 3, 0, 1, false},
      {btExhaustion, 3, 0, 0, true},
  };
  for (const TCase& test : cases) {
    TKyrBattleEventTrigger trigger;
    trigger.Flags = test.Flags;
    trigger.SwitchA = test.SwitchA;
    trigger.VariableId = 4;
    trigger.VariableValue = test.VariableValue;
    trigger.TurnFirst = test.TurnFirst;
    EXPECT_EQ(TroopPageConditionsHold(trigger), test.Holds) << int(test.Flags);
  }
  TKyrBattleEventTrigger trigger;
  // A flagged condition that names a unit which does not exist raises an error instead of counting
  // as not met. The troop's two monsters have the indices 0 and 1, so 2 names none.
  trigger.Flags = btMonsterHp;
  trigger.MonsterIndex = 2;
  EXPECT_EQ(ConditionFailure(trigger), "Invalid Monster Chara");
  // The flags are replaced, not added to, so the invalid monster index left in the trigger is no
  // longer looked at.
  trigger.Flags = btHeroHp;
  trigger.HeroId = 7;
  EXPECT_EQ(ConditionFailure(trigger), "Invalid Hero");
  // The hero's hit points in percent of the maximum, truncated: 101 of 200 is 50, 102 is 51.
  trigger.HeroId = 1;
  trigger.HeroHpLow = 0;
  trigger.HeroHpHigh = 50;
  // The maximum less its bonus is the hero's own share, and the bonus is chosen to fill it up to
  // 200: a share of 120 would need a bonus of 80. The assertion below confirms the sum before the
  // percentages rely on it.
  Hero().MaxHpBonus = 200 - (Hero().MaxHp() - Hero().MaxHpBonus);
  ASSERT_EQ(Hero().MaxHp(), 200);
  struct THp {
    int32_t Hp;
    bool Holds;
  };
  for (const THp& test : {THp{200, false}, THp{102, false}, THp{101, true}, THp{100, true}, THp{0, true}}) {
    Hero().Hp = test.Hp;
    EXPECT_EQ(TroopPageConditionsHold(trigger), test.Holds) << test.Hp;
  }
  // Relies on the loop having ended with the hero at 0 hit points. Both bounds belong to the
  // range, so 0 percent passed with a lower bound of 0 and fails with 1.
  trigger.HeroHpLow = 1;
  EXPECT_FALSE(TroopPageConditionsHold(trigger)) << "0 hit points are 0 percent";
}

TEST_F(BattleTurn, EachRewardStopsAt999999AndNegativeAmountsGiveNothing) {
  DataBase.Monster->Get(1).Exp = 600000;
  // Adding the debt would give 999999 - 50 = 999949, which is why the other monster's gold is set
  // to the limit itself. The experience adds up to 1200000 and is cut to 999999.
  DataBase.Monster->Get(1).Gold = -50;
  DataBase.Monster->Get(2).Exp = 600000;
  DataBase.Monster->Get(2).Gold = 999999;
  KyrgMonster->SetUpTroop(1);
  const TKyrBattleRewards rewards = CollectBattleRewards(*KyrgMonster);
  EXPECT_EQ(rewards.Exp, 999999);
  EXPECT_EQ(rewards.Gold, 999999) << "the slime's debt takes nothing off";
}

TEST_F(BattleTurn, AMonsterHpConditionTakesThePercentOfTheMonstersMaximumTruncated) {
  KyrgMonster->SetUpTroop(1);
  TKyrgMonsterItem& bat = KyrgMonster->CheckedIndex(1);
  // The cases below are worked out for this maximum, so the test stops here if the bat's record
  // changes.
  ASSERT_EQ(bat.MaxHp(), 9999);
  TKyrBattleEventTrigger trigger;
  trigger.Flags = btMonsterHp;
  trigger.MonsterIndex = 1;
  trigger.MonsterHpLow = 0;
  trigger.MonsterHpHigh = 49;
  struct THp {
    int32_t Hp;
    bool Holds;
  };
  // 4999 of 9999 is 49.99 percent, which counts as 49; 5000 is 50.
  for (const THp& test : {THp{9999, false}, THp{5000, false}, THp{4999, true}, THp{0, true}}) {
    bat.Hp = test.Hp;
    EXPECT_EQ(TroopPageConditionsHold(trigger), test.Holds) << test.Hp;
  }
  EXPECT_FALSE(TroopPageConditionsHold(TKyrBattleEventTrigger{})) << "no condition flagged";
}

// The monster game's party of Alex and Bea against the slime and the bat, every speed draw 0: a
// unit's speed is its agility.
class BattleTurnOrder : public BattleTroopWorld {
protected:
  // Every unit gets a fixed action, so that working out the order has none left to choose. The
  // casts are needed because a braced list in a range loop must have a single element type.
  void SetUp() override {
    BattleTroopWorld::SetUp();
    for (TKyrgUnitItem* unit :
         {static_cast<TKyrgUnitItem*>(&Hero(hrAlex)), static_cast<TKyrgUnitItem*>(&Hero(hrBea)),
          static_cast<TKyrgUnitItem*>(&Monster(0)), static_cast<TKyrgUnitItem*>(&Monster(1))}) {
      unit->Action.Reset();
      unit->Action.Kind = TKyrgUnitActItem::akBasic;
      unit->Action.Basic = TKyrgUnitActItem::baDefend;
    }
  }
  // Comparing names instead of pointers makes a failed check print an order one can read.
  std::vector<std::string> Names(const std::vector<TKyrgUnitItem*>& order) {
    std::vector<std::string> names;
    for (const TKyrgUnitItem* unit : order) names.push_back(unit->GetName());
    return names;
  }
  // As a member it stays in force for the whole test, including the setup.
  TQueuedDraws Draws{0};
};

TEST_F(BattleTurnOrder, TheFastestActFirstAndEqualSpeedsKeepThePartyBeforeTheTroop) {
  const int32_t alex = Hero(hrAlex).Agility(), bea = Hero(hrBea).Agility();
  // With equal agilities there would be no faster hero, and the expected order below would mean
  // nothing.
  ASSERT_NE(alex, bea);
  const int32_t slower = std::min(alex, bea), faster = std::max(alex, bea);
  // The slime ties with the slower hero, the bat outruns everyone.
  DataBase->Monster->Get(mnSlime).Agility = slower;
  // One point above the faster hero is the smallest lead that must still put the bat first.
  DataBase->Monster->Get(mnBat).Agility = faster + 1;
  const std::string fastHero = alex > bea ? "Alex" : "Bea", slowHero = alex > bea ? "Bea" : "Alex";
  const std::vector<TKyrgUnitItem*> order = BattleActionOrder(*KyrgPartyInfo, *KyrgMonster);
  // The slime has the slower hero's speed, so its last place comes from the tie rule and not from
  // its agility.
  EXPECT_EQ(Names(order), (std::vector<std::string>{"Bat", fastHero, slowHero, "Slime"}));
  // Working out the order also stores the speed it used in each unit.
  for (const TKyrgUnitItem* unit : order) EXPECT_EQ(unit->Speed, unit->Agility()) << unit->GetName();
}

TEST_F(BattleTurnOrder, AMonsterNotPresentHasNoTurnAndAUnitOnAutomaticChoosesItsAction) {
  // Only the presence flag is cleared, so nothing but that flag can keep the slime out of the
  // order.
  Monster(0).Present = false;
  Hero(hrBea).Action.Reset();
  Hero(hrBea).Action.Kind = TKyrgUnitActItem::akAuto;
  const std::vector<TKyrgUnitItem*> order = BattleActionOrder(*KyrgPartyInfo, *KyrgMonster);
  ASSERT_EQ(order.size(), 3u) << "the two heroes and the bat";
  for (const TKyrgUnitItem* unit : order) EXPECT_NE(unit, &Monster(0));
  EXPECT_NE(Hero(hrBea).Action.Kind, TKyrgUnitActItem::akAuto) << "chose an action of its own";
  // Alex still has the defence given to every unit in SetUp, so the choice made for Bea did not
  // spread to a unit whose action was already set.
  EXPECT_EQ(Hero(hrAlex).Action.Basic, TKyrgUnitActItem::baDefend) << "a chosen action stays";
}

} // namespace
