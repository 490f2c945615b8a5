// Table tests of the battle formulas with fixed draws: the miss and critical chances, hits at their
// boundaries, the attribute rates of a weapon of two attributes, the spread at its extremes, defence,
// the escape chance.
#include "battle/BattleWorld.h"

#include <functional>

namespace {

using A = TKyrgUnitActItem;

// Each formula is run on units with known ratings while TQueuedDraws supplies the random draws, so
// the expected numbers can be worked out by hand. Tests that call Restart set the scene again and
// look the units up afresh before using them.
class BattleFormulaTest : public BattleTroopWorld {};

TEST_F(BattleFormulaTest, MissChanceFromHitRatesAgilityAndEvasion) {
  struct TRow {
    const char* name;
    // Both steps are callables because the units they name have to be looked up after the loop has
    // restarted the world and set up the troop, not while the table is being built.
    std::function<void()> arrange;
    std::function<double()> chance;
    double expected;
  };
  // The miss rate is scaled by half of what the agility ratio differs from 1: 5 * ((30 / 23 - 1) /
  // 2 + 1) is about 5.76. The evasion bonus is added after that scaling. A weapon that ignores
  // evasion drops the agility scaling as well, leaving the bare 5. The result is not capped at
  // 100: the slowed slime reaches 10 * 12 = 120.
  const std::vector<TRow> rows = {
      {"hero on slime: 5 scaled by agility 30 / 23", [] {},
       [&] { return TKyrBattleActions::MissChance(Hero(hrAlex), Slime()); }, 5 * ((30.0 / 23 - 1) / 2 + 1)},
      {"slime on hero", [] {}, [&] { return TKyrBattleActions::MissChance(Slime(), Hero(hrAlex)); },
       10 * ((23.0 / 30 - 1) / 2 + 1)},
      {"a bat misses often", [] {}, [&] { return TKyrBattleActions::MissChance(Bat(), Hero(hrAlex)); },
       30 * ((23.0 / 60 - 1) / 2 + 1)},
      {"evasion armour adds 25", [&] { DataBase->Item->CheckedGet(itmRing).RaisesEvasion = 1; },
       [&] { return TKyrBattleActions::MissChance(Slime(), Hero(hrAlex)); },
       10 * ((23.0 / 30 - 1) / 2 + 1) + 25},
      {"a weapon that ignores evasion", [&] { DataBase->Item->CheckedGet(itmSword).IgnoresEvasion = 1; },
       [&] { return TKyrBattleActions::MissChance(Hero(hrAlex), Slime()); }, 5},
      {"an attacker slowed to agility 0 counts as 1",
       [&] {
         // The base agility is cut to 1 so that slowing takes it down to 0, a value the ratio
         // could not be divided by.
         DataBase->Monster->CheckedGet(mnSlime).Agility = 1;
         Slime().AddCondition(cnSlow);
       },
       [&] { return TKyrBattleActions::MissChance(Slime(), Hero(hrAlex)); }, 10 * ((23.0 / 1 - 1) / 2 + 1)},
      {"a target that cannot act is never missed", [&] { Hero(hrAlex).AddCondition(cnSleep); },
       [&] { return TKyrBattleActions::MissChance(Bat(), Hero(hrAlex)); }, 0},
      {"hit rate 90 with a condition hit rate of 50",
       [&] {
         // The two hit rates multiply: 90 percent of 50 percent is 45, which leaves 55 for a miss.
         // The slime's agility of 20 keeps the agility factor at 1, so the result is the plain 55.
         DataBase->Status->CheckedGet(cnCurse).HitRate = 50;
         DataBase->Monster->CheckedGet(mnSlime).Agility = 20;
         Hero(hrEve).AddCondition(cnCurse);
       },
       [&] { return TKyrBattleActions::MissChance(Hero(hrEve), Slime()); }, 55},
  };
  for (const TRow& row : rows) {
    SCOPED_TRACE(row.name);
    // The ring and sword flags live in database records that several rows share, so they are
    // cleared before each row. The slime's agility and the curse's hit rate are not put back here;
    // a row added after those that change them has to set the values it relies on.
    DataBase->Item->CheckedGet(itmRing).RaisesEvasion = 0;
    DataBase->Item->CheckedGet(itmSword).IgnoresEvasion = 0;
    Restart();
    SetScene(siBattle);
    SetUpTroop();
    row.arrange();
    EXPECT_NEAR(row.chance(), row.expected, 1e-9);
  }
}

TEST_F(BattleFormulaTest, CriticalChanceIsTheRateUnlessGuardedOrOnTheSameSide) {
  EXPECT_DOUBLE_EQ(TKyrBattleActions::CriticalChance(Bat(), Hero(hrAlex)), 25);
  EXPECT_DOUBLE_EQ(TKyrBattleActions::CriticalChance(Bat(), Slime()), 0) << "same side";
  EXPECT_DOUBLE_EQ(TKyrBattleActions::CriticalChance(Slime(), Hero(hrAlex)), 0) << "no critical hits";
  // The chance keeps its fraction, 3.33 + 5 = 8.33, hence the comparison with a tolerance.
  EXPECT_NEAR(TKyrBattleActions::CriticalChance(Hero(hrAlex), Slime()), 100.0 / 30 + 5, 1e-9);
  EXPECT_DOUBLE_EQ(TKyrBattleActions::CriticalChance(Hero(hrAlex), Hero(hrBea)), 0) << "a confused hero";
  // This comes last because the flag stays set. The same pair gave 25 at the top of the test, so
  // the armour alone accounts for the drop to 0.
  DataBase->Item->CheckedGet(itmMail).PreventsCritical = 1;
  EXPECT_DOUBLE_EQ(TKyrBattleActions::CriticalChance(Bat(), Hero(hrAlex)), 0) << "armour against criticals";
}

TEST_F(BattleFormulaTest, AHitMissesBelowTheChanceAndLandsFromIt) {
  // The slime misses Alex 8.83 % of the time: draws 0 to 883 of 10000 miss.
  struct TRow {
    int draw;
    bool misses;
  };
  for (const TRow& row : {TRow{0, true}, TRow{883, true}, TRow{884, false}, TRow{9999, false}}) {
    SCOPED_TRACE(row.draw);
    Restart();
    SetScene(siBattle);
    SetUpTroop();
    // The checks below compare whole lists of messages and sounds, so whatever the setup recorded
    // has to be dropped first.
    Stage.Forget();
    TQueuedDraws draws;
    // Only the hit draw is queued. The chance of 8.833 percent is compared in hundredths, 883.3 of
    // 10000, so 883 still misses and 884 lands. The damage expected on landing is the low end of
    // the spread, which the unqueued draws give.
    draws.Push(row.draw);
    Actions.ResolveHit(Slime(), Hero(hrAlex));
    EXPECT_EQ(draws.Asked.front(), 10000);
    if (row.misses) {
      EXPECT_EQ(Stage.Written(), std::vector<std::string>{"Alex dodges"});
      EXPECT_EQ(Stage.Sounds(), std::vector<std::string>{"Evade"});
      EXPECT_EQ(Hero(hrAlex).Hp, 40);
    } else {
      // 40 / 2 - 30 / 4 = 13, spread 5 at its lowest: 11.
      EXPECT_EQ(Stage.Written(), std::vector<std::string>{"Alex  \x01"
                                                          "11\x01 hurt"});
      EXPECT_EQ(Stage.Sounds(), std::vector<std::string>{"HeroHurt"});
      EXPECT_EQ(Hero(hrAlex).Hp, 29);
      EXPECT_EQ(KyrgScreen->ShakeStrength, 3) << "a hero's damage shakes the screen";
    }
  }
}

TEST_F(BattleFormulaTest, CriticalHitsTripleAndChargesDoubleButNeverBoth) {
  // Set once ahead of the loop, so the edit has to outlast the Restart made for each row.
  DataBase->Monster->CheckedGet(mnBat).Attack = 60; // 30 - 7 = 23 on Alex
  struct TRow {
    const char* name;
    bool charged;
    int criticalDraw, spreadDraw;
    int32_t damage;
  };
  // A chance of 25 percent is 2500 of 10000, so a draw of 2499 is critical and 2500 is not. Each
  // spread draw is the one that adds nothing: 69 spreads by 27, its low end lies 13 below, and a
  // draw of 13 leads back to 69. Charged and critical gives 23 * 3 = 69, not 138.
  const std::vector<TRow> rows = {
      {"plain", false, 2500, 4, 23},
      {"critical", false, 2499, 13, 69},
      {"charged", true, 2500, 9, 46},
      {"charged and critical: triple", true, 2499, 13, 69},
  };
  for (const TRow& row : rows) {
    SCOPED_TRACE(row.name);
    Restart();
    SetScene(siBattle);
    SetUpTroop();
    // The check for the fall further down compares the damage with this 40.
    Hero(hrAlex).Hp = 40;
    Bat().Charged = row.charged ? 1 : 0;
    Stage.Forget();
    TQueuedDraws draws;
    // The order is the one in which a hit asks for its draws: the hit itself, where 9999 lands,
    // then the critical, then the spread.
    for (int d : {9999, row.criticalDraw, row.spreadDraw}) draws.Push(d);
    Actions.ResolveHit(Bat(), Hero(hrAlex));
    const bool critical = row.criticalDraw < 2500;
    std::vector<std::string> expected;
    if (critical) expected.push_back("A painful blow!");
    expected.push_back("Alex  \x01" + std::to_string(row.damage) + "\x01 hurt");
    if (row.damage >= 40) expected.push_back("Alex falls");
    EXPECT_EQ(Stage.Written(), expected);
    // The charge goes even in the critical row, where it added nothing to the damage.
    EXPECT_EQ(Bat().Charged, 0) << "the charge is spent";
  }
}

TEST_F(BattleFormulaTest, AWeaponOfTwoAttributesTakesTheBetterRate) {
  // Bea's sword slashes and her dagger pierces; 29 / 2 - 20 / 4 = 9 before the rates.
  struct TRow {
    uint8_t slash, pierce;
    int32_t damage;
  };
  // The products are cut to whole numbers, as the damage is: 9 * 250 / 100 is 22 and 9 * 10 / 100
  // is 0. The same rank can stand for different rates in the two attributes, so A against slashing
  // gives 300 percent and A against piercing 250.
  const std::vector<TRow> rows = {
      {RankC, RankC, 9 * 120 / 100}, {RankA, RankC, 9 * 300 / 100}, {RankC, RankA, 9 * 250 / 100},
      {RankE, RankD, 9 * 60 / 100},  {RankB, RankE, 9 * 200 / 100}, {RankE, RankE, 9 * 10 / 100},
  };
  TKyrMonsterItem& record = DataBase->Monster->CheckedGet(mnSlime);
  for (const TRow& row : rows) {
    SCOPED_TRACE(testing::Message() << int(row.slash) << "/" << int(row.pierce));
    record.SetAttribRank(atSlash, row.slash);
    record.SetAttribRank(atPierce, row.pierce);
    EXPECT_EQ(Hero(hrBea).AttackDamage(Slime()), row.damage);
  }
  // Alex's sword only slashes: a monster immune to slashing takes nothing whatever its piercing rank.
  record.SetAttribRank(atSlash, RankE);
  // The high piercing rank would show up as damage if an attribute the sword lacks were counted.
  record.SetAttribRank(atPierce, RankA);
  EXPECT_EQ(Hero(hrAlex).AttackDamage(Slime()), 0);
}

TEST_F(BattleFormulaTest, TheSpreadReachesFourTenthsEitherWay) {
  struct TRow {
    const char* name;
    // Pointers can be kept in the table because this loop does not restart the world between rows.
    TKyrgMonsterItem* attacker;
    // A draw of -1 stands for the highest value of whatever range is asked for, so the rows need
    // not know its size. For the slime that is 5, and 11 + 5 = 16.
    int draw;
    int32_t damage;
  };
  // The slime's 13 on Alex spreads by 5: 11 to 16; the bat's 0 by 1: 0 to 1.
  const std::vector<TRow> rows = {
      {"slime lowest", &Slime(), 0, 11},
      {"slime highest", &Slime(), -1, 16},
      {"bat lowest", &Bat(), 0, 0},
      {"bat highest", &Bat(), -1, 1},
  };
  for (const TRow& row : rows) {
    SCOPED_TRACE(row.name);
    TQueuedDraws draws;
    draws.Push(row.draw);
    EXPECT_EQ(TKyrBattleActions::HitDamage(*row.attacker, Hero(hrAlex), false), row.damage);
  }
}

TEST_F(BattleFormulaTest, DefendingHalvesDamageAndStrongDefenceHalvesItAgain) {
  struct TRow {
    const char* name;
    bool defending, strong;
    int32_t amount;
    std::string shown;
  };
  // The literals are split after \x01 because a hex escape takes in all hex digits that follow, so
  // the damage digits would become part of it. Halving twice cuts the fraction: 30 becomes 15,
  // then 7.
  const std::vector<TRow> rows = {
      {"plain", false, false, 30,
       "Alex  \x01"
       "30\x01 hurt"},
      {"defending", true, false, 30,
       "Alex  \x01"
       "15\x01 hurt"},
      {"strong defence: a quarter", true, true, 30,
       "Alex  \x01"
       "7\x01 hurt"},
      {"strong defence alone does nothing", false, true, 30,
       "Alex  \x01"
       "30\x01 hurt"},
      {"nothing", false, false, 0, "Alex is unscathed"},
  };
  for (const TRow& row : rows) {
    SCOPED_TRACE(row.name);
    Restart();
    SetScene(siBattle);
    // Written for both values, so that a strong row does not carry over into the next one.
    DataBase->Player->CheckedGet(hrAlex).StrongDefence = row.strong ? 1 : 0;
    TKyrgPlayerItem& alex = Hero(hrAlex);
    if (row.defending) {
      alex.Action.Kind = A::akBasic;
      alex.Action.Basic = A::baDefend;
    }
    Stage.Forget();
    Actions.MessageLine = 1;
    TQueuedDraws draws;
    // The result tells whether the damage passed its chance, not whether hit points were lost: it
    // is true for an amount of 0 too.
    EXPECT_TRUE(Actions.DealDamage(alex, row.amount, 100, 0));
    EXPECT_EQ(Stage.Written(), std::vector<std::string>{row.shown});
  }
}

TEST_F(BattleFormulaTest, DamageIsDealtOnlyWithItsChance) {
  struct TRow {
    int32_t chance;
    int draw;
    bool dealt;
  };
  // Damage is dealt when the draw is below the chance, so 50 accepts 49 and refuses 50, and a
  // chance of 0 refuses even a draw of 0.
  for (const TRow& row : {TRow{100, 99, true}, TRow{50, 49, true}, TRow{50, 50, false}, TRow{0, 0, false}}) {
    SCOPED_TRACE(testing::Message() << row.chance << " " << row.draw);
    // The world is not restarted between rows, so the hit points are put back by hand.
    Slime().Hp = 60;
    TQueuedDraws draws;
    draws.Push(row.draw);
    EXPECT_EQ(Actions.DealDamage(Slime(), 10, row.chance, 0), row.dealt);
    EXPECT_EQ(Slime().Hp, row.dealt ? 50 : 60);
  }
}

TEST_F(BattleFormulaTest, TheEscapeChanceStartsFromTheAgilitiesAndGrowsByTenWithEachFailure) {
  struct TRow {
    int32_t monsters, party, chance;
  };
  // The chance is 150 less the monsters' agility in percent of the party's, held between 0 and
  // 100: 33 against 30 is 110 percent and gives 40, while 10 against 30 would give 117 and stops
  // at 100.
  for (const TRow& row : {TRow{60, 30, 0}, TRow{15, 30, 100}, TRow{30, 30, 50}, TRow{33, 30, 40},
                          TRow{45, 30, 0}, TRow{10, 30, 100}}) {
    SCOPED_TRACE(testing::Message() << row.monsters << "/" << row.party);
    EXPECT_EQ(TKyrBattleActions::StartingEscapeChance(row.monsters, row.party), row.chance);
  }

  int32_t chance = 50;
  TQueuedDraws draws;
  // Against chances of 50, 60 and 70 these draws fail, fail on the boundary and succeed: an escape
  // needs a draw below the chance.
  for (int d : {99, 60, 69}) draws.Push(d);
  Hero(hrAlex).Action.Kind = A::akBasic;
  EXPECT_FALSE(Actions.AttemptEscape(chance));
  EXPECT_EQ(Hero(hrAlex).Action.Kind, A::akNone) << "the party gives up its actions";
  EXPECT_EQ(chance, 60);
  EXPECT_FALSE(Actions.AttemptEscape(chance));
  EXPECT_EQ(chance, 70) << "after two failures";
  EXPECT_TRUE(Actions.AttemptEscape(chance));
  EXPECT_EQ(Stage.Written(), (std::vector<std::string>{"Blocked", "Blocked", "Got away"}));
  EXPECT_EQ(Stage.Sounds(), std::vector<std::string>{"Escape"});

  // In a first strike the party always gets away.
  Stage.FirstStrikeTurn = true;
  // With a chance of 0 and a draw of 99 an ordinary attempt would fail, so only the first strike
  // can explain the success.
  chance = 0;
  draws.Push(99);
  EXPECT_TRUE(Actions.AttemptEscape(chance));
}

TEST(BattleEscape, TheChanceFollowsTheAgilityRatioRoundedHalfToEven) {
  struct TCase {
    int32_t Monsters, Party, Chance;
  };
  // The two halves are needed together: rounding halves up would turn 112.5 into 113 and give 37,
  // and rounding them down would turn 137.5 into 137 and give 13.
  const TCase cases[] = {
      {200, 100, 0},              // twice as fast
      {50, 100, 100},             // half as fast
      {100, 100, 50}, {9, 8, 38}, // 112.5 rounds to 112
      {11, 8, 12},                // 137.5 rounds to 138
      {1, 100, 100},  {400, 100, 0}, {149, 100, 1},
  };
  for (const TCase& test : cases)
    EXPECT_EQ(TKyrBattleActions::StartingEscapeChance(test.Monsters, test.Party), test.Chance)
        << test.Monsters << " against " << test.Party;
}

} // namespace
