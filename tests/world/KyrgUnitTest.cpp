// Tests of the battle unit on its own (a unit with set statistics, neither hero nor monster): points
// and their clamps, knock-out and revival, condition priority and restrictions, statistic changes,
// resistance shifts, the attack and skill formulas with fixed draws, skill usability and target
// choice, the end of a battle and the damage of conditions while walking.
#include "world/KyrgUnit.h"

#include "world/HeroWorld.h"
#include "world/KyrgScreen.h"

#include <map>
#include <set>

namespace {

// A unit whose statistics, weapon attributes and ranks a test sets.
class TTestUnit : public TKyrgUnitItem {
public:
  // The points are set after Clear so that they stand at the default maxima below, and a test
  // starts with a unit at full points, 100 and 50.
  TTestUnit() : TKyrgUnitItem(1) {
    Clear();
    Hp = 100;
    Mp = 50;
  }
  // The worked numbers of the tests build on these defaults. Attack 100 against defence 40, for
  // instance, gives the damage of 40, so a changed default shifts expected values in several
  // tests.
  int32_t MaxHpValue = 100, MaxMpValue = 50, AttackValue = 100, DefenceValue = 40, SpiritValue = 60,
          AgilityValue = 30;
  // IDs of the attributes the weapon carries. Left empty, the unit attacks without an attribute,
  // and its damage is not scaled by a rank.
  std::set<int32_t> WeaponAttributes;
  // Attribute ID to rank. An attribute that is not entered counts as rank C, so a test names just
  // the ranks it wants to differ.
  std::map<int32_t, int32_t> Ranks;
  // Switches on the weapon requirement of CanUseSkill. With false a physical skill is usable
  // without a matching weapon attribute.
  bool Hero = false;

  int32_t MaxHp() const override { return MaxHpValue; }
  int32_t MaxMp() const override { return MaxMpValue; }
  int32_t BaseAttack() const override { return AttackValue; }
  int32_t BaseDefence() const override { return DefenceValue; }
  int32_t BaseSpirit() const override { return SpiritValue; }
  int32_t BaseAgility() const override { return AgilityValue; }
  bool WeaponHasAttribute(int32_t a) const override { return WeaponAttributes.count(a) != 0; }
  int32_t AttributeRank(int32_t a) const override { return Ranks.count(a) ? Ranks.at(a) : RankC; }
  bool IsHero() const override { return Hero; }
};

// Unit is the one that acts and Target the one acted on. GoogleTest builds a new fixture object
// for each test, so both start from the defaults every time, while rows of a table inside one test
// share them unless the loop makes its own unit.
class KyrgUnitTest : public HeroWorld {
protected:
  TTestUnit Unit;
  TTestUnit Target;
  const TKyrSkillItem& Skill(int32_t id) { return KyrSkill->CheckedGet(id); }
};

// ---------------------------------------------------------------------------------------------------
// Hit points and magic points

TEST_F(KyrgUnitTest, HitPointsClampAndKnockOutOnlyWhenAllowed) {
  // LoseHp and RecoverHp return the change that really took place, not the amount asked for. From
  // 70 points a loss of 500 that may not kill returns 69, and from 1 point a recovery of 1000
  // returns 99.
  EXPECT_EQ(Unit.LoseHp(30, false), 30);
  EXPECT_EQ(Unit.Hp, 70);
  EXPECT_EQ(Unit.LoseHp(500, false), 69) << "without may-kill one hit point is left";
  EXPECT_EQ(Unit.Hp, 1);
  EXPECT_FALSE(Unit.HasCondition(cnDead));
  EXPECT_EQ(Unit.RecoverHp(1000), 99);
  EXPECT_EQ(Unit.Hp, 100);
  // With may-kill set the loss reaches 0, and LoseHp itself gives the knock-out condition; the
  // test does not add it.
  EXPECT_EQ(Unit.LoseHp(500, true), 100);
  EXPECT_EQ(Unit.Hp, 0);
  EXPECT_TRUE(Unit.HasCondition(cnDead));
  EXPECT_FALSE(Unit.IsAlive());
  // A knocked-out unit is neither healed nor hurt this way; revival goes through the condition.
  EXPECT_EQ(Unit.RecoverHp(50), 0);
  EXPECT_EQ(Unit.LoseHp(50, true), 0);
  EXPECT_EQ(Unit.Hp, 0);
  // Lifting the knock-out gives back one hit point, so the unit does not stay at 0 without the
  // condition.
  Unit.RemoveCondition(cnDead);
  EXPECT_EQ(Unit.Hp, 1);
  EXPECT_TRUE(Unit.IsAlive());
  Unit.Present = 0;
  EXPECT_FALSE(Unit.IsAlive()) << "a unit that left the battle is not alive";
}

TEST_F(KyrgUnitTest, MagicPointsClampAndRecoverAllClearsConditions) {
  // The results are again the real change: 50 of the 80 asked for, then 0 for a negative recovery,
  // then 50 of 70 up to the maximum.
  EXPECT_EQ(Unit.LoseMp(80), 50);
  EXPECT_EQ(Unit.Mp, 0);
  EXPECT_EQ(Unit.RecoverMp(-5), 0);
  EXPECT_EQ(Unit.RecoverMp(70), 50);
  Unit.AddCondition(cnPoison);
  // The knock-out takes the hit points to 0, and RecoverHp gives a knocked-out unit nothing.
  // RecoverAll therefore has to lift the condition as well as fill the points, and both are
  // checked.
  Unit.AddCondition(cnDead);
  ASSERT_EQ(Unit.Hp, 0);
  Unit.RecoverAll();
  EXPECT_FALSE(Unit.HasAnyCondition());
  EXPECT_EQ(Unit.Hp, 100);
  EXPECT_EQ(Unit.Mp, 50);
}

TEST_F(KyrgUnitTest, HitAndMagicColoursMarkAQuarterAndTheKnockOut) {
  // The quarter is inclusive and truncates. With 100 hit points at most, 25 is marked and 26 is
  // not; with 50 magic points, 50 div 4 = 12 is marked and 13 is not. Empty hit points have colour
  // 5, empty magic points keep 4, and a unit whose maximum is 0 is not marked.
  struct TCase {
    int32_t Hp, Mp, MaxMp, HpColour, MpColour;
  } cases[] = {
      {25, 12, 50, 4, 4},
      {26, 13, 50, 0, 0},
      {0, 0, 50, 5, 4},
      {100, 0, 0, 0, 0},
  };
  for (const TCase& c : cases) {
    // The points are assigned directly, without LoseHp, so colour 5 in the row with 0 comes from
    // the points and not from a condition.
    Unit.Hp = c.Hp;
    Unit.Mp = c.Mp;
    Unit.MaxMpValue = c.MaxMp;
    EXPECT_EQ(Unit.HpColour(), c.HpColour) << c.Hp;
    EXPECT_EQ(Unit.MpColour(), c.MpColour) << c.Mp << "/" << c.MaxMp;
  }
}

// ---------------------------------------------------------------------------------------------------
// Statistics

TEST_F(KyrgUnitTest, StatisticChangesStayWithinHalfBelowAndOnceAboveTheBase) {
  // The change is limited to the base upwards and half the base downwards, and the result is the
  // distance moved. From 0 to +100 returns 100; the lowering then runs from +100 to -50 and
  // returns 150.
  EXPECT_EQ(Unit.RaiseStat(TKyrgStatistic::Attack, 500), 100);
  EXPECT_EQ(Unit.AttackChange, 100);
  EXPECT_EQ(Unit.Attack(), 200);
  EXPECT_EQ(Unit.LowerStat(TKyrgStatistic::Attack, 500), 150);
  EXPECT_EQ(Unit.AttackChange, -50);
  EXPECT_EQ(Unit.Attack(), 50);
  Unit.AgilityValue = 31; // -(31 div 2) truncates to -15
  EXPECT_EQ(Unit.LowerStat(TKyrgStatistic::Agility, 100), 15);
  EXPECT_EQ(Unit.Agility(), 16);
  EXPECT_EQ(Unit.RaiseStat(TKyrgStatistic::MaxHp, 10), 0)
      << "only the four fighting statistics change in battle";
  // A value outside the enumeration must be turned down with 0, not used to pick a field.
  EXPECT_EQ(Unit.RaiseStat(static_cast<TKyrgStatistic>(9), 10), 0);
  // INT32_MIN has no positive counterpart in int32_t, so turning a lowering into a raise by plain
  // negation would overflow. The expected result is a raise stopped at the base of 40, returned as
  // -40.
  EXPECT_EQ(Unit.LowerStat(TKyrgStatistic::Defence, INT32_MIN), -40)
      << "a negative lowering raises, within the base";
  EXPECT_EQ(Unit.DefenceChange, 40);
}

TEST_F(KyrgUnitTest, ConditionsHalveTheirStatisticAndValuesStayAtLeastOne) {
  // The odd base shows that halving truncates: 101 div 2 = 50.
  Unit.AttackValue = 101;
  Unit.AddCondition(cnWeak);
  EXPECT_EQ(Unit.Attack(), 50);
  Unit.AddCondition(cnSlow);
  EXPECT_EQ(Unit.Agility(), 15);
  // Weak and slow are both held here, and the defence still has its full value, as neither
  // condition halves it.
  EXPECT_EQ(Unit.Defence(), 40);
  // A base of 0 tests the lower limit of 1. The weakness is removed first so that halving plays no
  // part in the result.
  Unit.AttackValue = 0;
  Unit.RemoveCondition(cnWeak);
  EXPECT_EQ(Unit.Attack(), 1);
}

// ---------------------------------------------------------------------------------------------------
// Attributes

TEST_F(KyrgUnitTest, ResistanceShiftsOneStepEachWayAndStopAtTheEndRanks) {
  // Lowering a resistance moves the rank towards A, where a hit does more damage, and raising it
  // moves towards E. The shift runs from -1 to +1, so it takes two raises to get from B past C to
  // D.
  EXPECT_TRUE(Unit.LowerResistance(atFire));
  EXPECT_EQ(Unit.EffectiveAttributeRank(atFire), RankB);
  EXPECT_FALSE(Unit.LowerResistance(atFire)) << "the shift is already -1";
  EXPECT_TRUE(Unit.RaiseResistance(atFire));
  EXPECT_TRUE(Unit.RaiseResistance(atFire));
  EXPECT_EQ(Unit.EffectiveAttributeRank(atFire), RankD);
  EXPECT_FALSE(Unit.RaiseResistance(atFire));
  // The shift of this attribute is still 0, so the refusal comes from the rank at the end of the
  // scale and not from the limit of the shift.
  Unit.Ranks[atSlash] = RankA;
  EXPECT_FALSE(Unit.LowerResistance(atSlash)) << "rank A cannot sink";
  Unit.Ranks[atPierce] = RankE;
  EXPECT_FALSE(Unit.RaiseResistance(atPierce)) << "rank E cannot rise";
  EXPECT_FALSE(Unit.RaiseResistance(0));
  EXPECT_FALSE(Unit.RaiseResistance(4)) << "no such attribute";
  EXPECT_EQ(Unit.EffectiveAttributeRank(4), RankC);
  // A rank that changes after a shift still names one of the five rates.
  Unit.Ranks[atFire] = RankE;
  EXPECT_EQ(Unit.EffectiveAttributeRank(atFire), RankE);
  Unit.Ranks[atFire] = RankA;
  // The shifts are stored from 0 while attribute IDs start at 1, hence the ID less one. With the
  // shift back at 0 the unit's own rank comes through unchanged.
  Unit.AttributeShifts.SetU16(atFire - 1, 0);
  EXPECT_EQ(Unit.EffectiveAttributeRank(atFire), RankA);
}

// ---------------------------------------------------------------------------------------------------
// Conditions

TEST_F(KyrgUnitTest, AddingAConditionRemovesThoseTenBelowTheStrongest) {
  // The case names give the priorities: poison 50, slow 45, silence 40, weak 30. A condition goes
  // when it lies ten or more below the strongest one held, so 45 beside 50 stays and 40 beside 50
  // goes. The rule holds whichever of the two is added first.
  struct TCase {
    const char* What;
    std::vector<int32_t> Added;
    std::vector<int32_t> Active;
  } cases[] = {
      {"30 beside 50 goes at once", {cnPoison, cnWeak}, {cnPoison}},
      {"45 beside 50 stays", {cnPoison, cnSlow}, {cnPoison, cnSlow}},
      {"exactly ten below goes", {cnPoison, cnSilence}, {cnPoison}},
      {"50 beside 30 removes the 30", {cnWeak, cnPoison}, {cnPoison}},
      {"the knock-out removes every weaker one", {cnPoison, cnSlow, cnDead}, {cnDead}},
  };
  for (const TCase& c : cases) {
    // A new unit for each row, as conditions left from the row before would take part in the
    // priority comparison.
    TTestUnit unit;
    for (int32_t id : c.Added) unit.AddCondition(id);
    std::vector<int32_t> active;
    // The held conditions are gathered in rising ID order and compared as a vector, so the IDs in
    // Active must be listed in that order too.
    for (int32_t id = 1; id <= 10; ++id)
      if (unit.HasCondition(id)) active.push_back(id);
    EXPECT_EQ(active, c.Active) << c.What;
  }
  // A condition held for turns counts again from 1 when it is given once more.
  Unit.AddCondition(cnSlow);
  // The counter is moved away from 1 by hand. Without this the check could not tell a restarted
  // count from one that was left alone.
  Unit.SetConditionTurns(cnSlow, 3);
  Unit.AddCondition(cnSlow);
  EXPECT_EQ(Unit.ConditionTurns(cnSlow), 1);
}

TEST_F(KyrgUnitTest, AddingTheKnockOutEmptiesHitPoints) {
  Unit.AddCondition(cnDead);
  EXPECT_EQ(Unit.Hp, 0);
  EXPECT_EQ(Unit.ConditionCount, KyrStatus->Count()) << "the counters grow to the database's conditions";
  // IDs just outside the range at both ends, 0 and 11. Neither may make the counters grow.
  Unit.AddCondition(0);
  Unit.AddCondition(11);
  EXPECT_EQ(Unit.ConditionCount, KyrStatus->Count()) << "no counter for conditions the database lacks";
}

TEST_F(KyrgUnitTest, WorstConditionNameColourAndHitRate) {
  // Without a condition the worst one is ID 0, which has no database entry to read from, so name,
  // colour and hit rate have to fall back to fixed values.
  EXPECT_EQ(Unit.WorstCondition(), 0);
  EXPECT_EQ(Unit.ConditionName(), "Normal");
  EXPECT_EQ(Unit.ConditionColour(), 0);
  EXPECT_EQ(Unit.ConditionHitRate(), 100);
  // The weaker condition is added first. Both are held, since they are five apart, and the
  // priority rather than the order of adding picks poison.
  Unit.AddCondition(cnSlow);
  Unit.AddCondition(cnPoison);
  EXPECT_EQ(Unit.WorstCondition(), cnPoison);
  EXPECT_EQ(Unit.ConditionName(), "Poison");
  EXPECT_EQ(Unit.ConditionColour(), 2);
  // The recovery empties the list, so the next two conditions of equal priority are compared with
  // each other alone.
  Unit.RecoverAll();
  Unit.AddCondition(cnRage);
  Unit.AddCondition(cnMuddle);
  EXPECT_EQ(Unit.WorstCondition(), cnMuddle) << "equal priority: the higher ID";
  // The curse is given through its turn counter and not through AddCondition, which would also
  // have compared priorities with the conditions already held.
  Unit.SetConditionTurns(cnCurse, 1);
  EXPECT_EQ(Unit.ConditionHitRate(), 60);
}

TEST_F(KyrgUnitTest, RestrictionsDecideWhoCanAct) {
  // Being unrestrained is not the same as being free to act. Rage and confusion leave the unit
  // unrestrained, yet CanAct is false because the action is not its own choice. Sleep restrains
  // without putting the unit out of action, while the curse and the knock-out do both.
  struct TCase {
    int32_t Condition;
    bool NotRestrained, Berserk, Confused, OutOfAction;
  } cases[] = {
      {0, true, false, false, false},       {cnSleep, false, false, false, false},
      {cnCurse, false, false, false, true}, {cnDead, false, false, false, true},
      {cnRage, true, true, false, false},   {cnMuddle, true, false, true, false},
  };
  for (const TCase& c : cases) {
    TTestUnit unit;
    // ID 0 stands for the row without a condition, so nothing is added there.
    if (c.Condition) unit.AddCondition(c.Condition);
    EXPECT_EQ(unit.NotRestrained(), c.NotRestrained) << c.Condition;
    EXPECT_EQ(unit.IsBerserk(), c.Berserk) << c.Condition;
    EXPECT_EQ(unit.IsConfused(), c.Confused) << c.Condition;
    EXPECT_EQ(unit.CanAct(), c.Condition == 0) << c.Condition;
    EXPECT_EQ(unit.IsOutOfAction(), c.OutOfAction) << c.Condition;
  }
}

TEST_F(KyrgUnitTest, InBattleAConditionCancelsTheActionItPrevents) {
  // The scene has to be set before the conditions are added, as AddCondition looks at it to decide
  // whether a prepared action is cancelled.
  SetScene(siBattle);
  Unit.Action.Kind = TKyrgUnitActItem::akSkill;
  Unit.Action.SkillId = skFire;
  Unit.Charged = 1;
  Unit.AddCondition(cnSleep);
  EXPECT_EQ(Unit.Action.Kind, TKyrgUnitActItem::akNone);
  EXPECT_EQ(Unit.Charged, 0);

  // A skill the new condition seals is dropped.
  TTestUnit sealed;
  // Silence takes away single skills, not the whole turn. It seals skHoly but not skFire, as the
  // usability table further down shows, so the chosen skill decides whether the action is dropped.
  sealed.Action.Kind = TKyrgUnitActItem::akSkill;
  sealed.Action.SkillId = skHoly;
  sealed.AddCondition(cnSilence);
  EXPECT_EQ(sealed.Action.Kind, TKyrgUnitActItem::akNone);

  // Knocked out in battle: the changes and shifts go.
  TTestUnit fallen;
  fallen.RaiseStat(TKyrgStatistic::Attack, 20);
  fallen.LowerResistance(atFire);
  fallen.AddCondition(cnDead);
  EXPECT_EQ(fallen.AttackChange, 0);
  EXPECT_EQ(fallen.AttributeShift(atFire), 0);

  // Losing the rage in battle leaves the unit without an action.
  TTestUnit raging;
  // The action is set after the rage was added. In the other order AddCondition could already have
  // changed it, and the test would not show what RemoveCondition does.
  raging.AddCondition(cnRage);
  raging.Action.Kind = TKyrgUnitActItem::akBasic;
  raging.RemoveCondition(cnRage);
  EXPECT_EQ(raging.Action.Kind, TKyrgUnitActItem::akNone);

  // Outside battle the action is left alone.
  SetScene(0);
  // The same steps as in battle, now with the opposite outcome: the action survives the sleep, and
  // the statistic change survives even the knock-out.
  TTestUnit walking;
  walking.Action.Kind = TKyrgUnitActItem::akSkill;
  walking.AddCondition(cnSleep);
  walking.RaiseStat(TKyrgStatistic::Attack, 20);
  walking.AddCondition(cnDead);
  EXPECT_EQ(walking.Action.Kind, TKyrgUnitActItem::akSkill);
  EXPECT_EQ(walking.AttackChange, 20);
}

TEST_F(KyrgUnitTest, EndOfBattleKeepsOnlyLastingConditionsThatNeverWearOff) {
  SetScene(siBattle);
  // The counters are set directly so that all four conditions are there at once, without
  // AddCondition's removal of weaker ones deciding beforehand which are left.
  for (int32_t id : {cnPoison, cnSlow, cnStone, cnSleep}) Unit.SetConditionTurns(id, 2);
  // Everything EndBattle has to reset is first given a value other than its resting one; otherwise
  // the zeros checked below would prove nothing.
  Unit.RaiseStat(TKyrgStatistic::Spirit, 10);
  Unit.LowerResistance(atSlash);
  Unit.Charged = 1;
  Unit.Action.Kind = TKyrgUnitActItem::akBasic;
  Unit.EndBattle();
  EXPECT_TRUE(Unit.HasCondition(cnPoison));
  EXPECT_FALSE(Unit.HasCondition(cnSlow));
  EXPECT_FALSE(Unit.HasCondition(cnStone)) << "it wears off by turns";
  EXPECT_FALSE(Unit.HasCondition(cnSleep));
  EXPECT_EQ(Unit.SpiritChange, 0);
  EXPECT_EQ(Unit.AttributeShift(atSlash), 0);
  EXPECT_EQ(Unit.Charged, 0);
  EXPECT_EQ(Unit.Action.Kind, TKyrgUnitActItem::akNone);
}

TEST_F(KyrgUnitTest, WalkingConditionDamageFollowsTheStepIntervalAndNeverKills) {
  Unit.AddCondition(cnPoison);
  // The number passed is the step count, and damage falls on multiples of the condition's
  // interval. Step 9 is none, so neither the hit points nor the screen change; steps 8 and 12 are.
  Unit.WalkingConditionDamage(9);
  EXPECT_EQ(Unit.Hp, 100);
  EXPECT_EQ(KyrgScreen->FlashFrames, 0);
  Unit.WalkingConditionDamage(8);
  EXPECT_EQ(Unit.Hp, 95);
  EXPECT_EQ(KyrgScreen->FlashRed, 31);
  EXPECT_EQ(KyrgScreen->FlashGreen, 10);
  EXPECT_EQ(KyrgScreen->FlashBlue, 10);
  EXPECT_EQ(KyrgScreen->FlashLevel, 20);
  EXPECT_EQ(KyrgScreen->FlashFrames, 6);
  // The poison took 5 points above, more than the 3 left here, so the loss has to stop at 1 for a
  // walking unit to stay alive.
  Unit.Hp = 3;
  Unit.WalkingConditionDamage(12);
  EXPECT_EQ(Unit.Hp, 1);
}

// ---------------------------------------------------------------------------------------------------
// Formulas

TEST_F(KyrgUnitTest, AttackDamageWithTheBestRateOfEachAttributeClass) {
  // The base is attack div 2 less defence div 4, here 50 - 10 = 40. The best physical rate and the
  // best magical rate are then applied one after the other. Rank A gives 300 %, so 120; two
  // physical attributes count once, with the better rate of 120 %, so 48; and slash at 50 %
  // followed by fire at 200 % comes back to 40.
  struct TCase {
    const char* What;
    int32_t Attack, Defence;
    std::set<int32_t> Weapon;
    std::map<int32_t, int32_t> TargetRanks;
    int32_t Damage;
  } cases[] = {
      {"attack div 2 minus defence div 4", 100, 40, {}, {}, 40},
      {"both divisions truncate", 101, 43, {}, {}, 40},
      {"never below 0", 10, 100, {}, {}, 0},
      {"slash against rank A", 100, 40, {atSlash}, {{atSlash, RankA}}, 120},
      {"the better of two physical rates", 100, 40, {atSlash, atPierce}, {}, 48},
      {"physical, then magical", 100, 40, {atSlash, atFire}, {{atSlash, RankD}, {atFire, RankB}}, 40},
      {"rank E of the only attribute", 100, 40, {atSlash}, {{atSlash, RankE}}, 0},
  };
  for (const TCase& c : cases) {
    // Each row sets all four inputs because Unit and Target are shared by the rows. A value not
    // set again would carry over.
    Unit.AttackValue = c.Attack;
    Unit.WeaponAttributes = c.Weapon;
    Target.DefenceValue = c.Defence;
    Target.Ranks = c.TargetRanks;
    EXPECT_EQ(Unit.AttackDamage(Target), c.Damage) << c.What;
  }
}

TEST_F(KyrgUnitTest, SkillEffectWithDefenceAttributesAndVariance) {
  // The user: attack 100, spirit 60; the target: defence 40, spirit 60.
  TKyrSkillItem& strike = KyrSkill->Get(skStrike);
  // Defence is subtracted for an enemy target unless the skill ignores it, and not for an ally: 20
  // + 50 - 10 = 60 against 70. The strike rows return the plain value even on the lowest draw, so
  // that skill has no variance. The fire rows show both ends of the range.
  struct TCase {
    const char* What;
    int32_t SkillId;
    uint8_t Scope;
    bool IgnoresDefence;
    int32_t FireRank;
    int Draw; // -1 the largest
    int32_t Effect;
  } cases[] = {
      // 20 + 100 x 10 div 20 - 40 x 10 div 40
      {"against an enemy", skStrike, ssOneEnemy, false, RankC, 0, 60},
      {"ignoring defence", skStrike, ssOneEnemy, true, RankC, 0, 70},
      {"on an ally", skStrike, ssOneAlly, false, RankC, 0, 70},
      // 30 + 60 x 3 div 40 - 60 x 3 div 80 = 32, then fire at 100 %; h = 12: 32 - 6 + 0..12
      {"variance, lowest draw", skFire, ssAllEnemies, false, RankC, 0, 26},
      {"variance, highest draw", skFire, ssAllEnemies, false, RankC, -1, 38},
      // 32 x 200 %; h = 25: 64 - 12 + 0..25
      {"fire at rank B, lowest", skFire, ssAllEnemies, false, RankB, 0, 52},
      {"fire at rank B, highest", skFire, ssAllEnemies, false, RankB, -1, 77},
  };
  for (const TCase& c : cases) {
    TKyrSkillItem& skill = KyrSkill->Get(c.SkillId);
    // The skill is the database's own entry, not a copy. Scope is saved here and put back after
    // the row, and IgnoresDefence returns to 0, so no row sees the settings of another.
    const uint8_t scope = skill.Scope;
    skill.Scope = c.Scope;
    skill.IgnoresDefence = c.IgnoresDefence ? 1 : 0;
    Target.Ranks = {{atFire, c.FireRank}};
    TQueuedDraws draws(c.Draw);
    EXPECT_EQ(Unit.SkillEffect(skill, Target), c.Effect) << c.What;
    skill.Scope = scope;
    skill.IgnoresDefence = 0;
  }
  (void)strike;
}

TEST_F(KyrgUnitTest, SkillEffectBelowZeroStartsFromZeroBeforeTheVariance) {
  Unit.SpiritValue = 10;    // 10 x 3 div 40 = 0
  Target.SpiritValue = 100; // 100 x 3 div 80 = 3
  TKyrSkillItem& fire = KyrSkill->Get(skFire);
  // Base effect and attributes are removed so that the two spirit terms alone remain: 0 - 3 = -3.
  // The attribute count is cleared together with the set it belongs to.
  fire.BaseEffect = 0;
  fire.AttribSet.Clear();
  fire.AttribSetCount = 0;
  {
    TQueuedDraws draws(0);
    EXPECT_EQ(Unit.SkillEffect(fire, Target), 0);
    // Asked records the bound of each draw, so the test sees the width of the variance and not
    // just the result of one draw.
    ASSERT_EQ(draws.Asked.size(), 1u);
    EXPECT_EQ(draws.Asked[0], 2) << "h is at least 1: a draw of 0 or 1";
  }
  // The largest draw tells when the limit is applied. Raised to 0 first, the effect becomes 0 + 1
  // = 1; with the limit after the variance, -3 + 1 would end at 0.
  TQueuedDraws draws(-1);
  EXPECT_EQ(Unit.SkillEffect(fire, Target), 1);
}

TEST_F(KyrgUnitTest, SpeedAddsAQuarterOfTheAgilityAtRandom) {
  TQueuedDraws draws(-1);
  Unit.RollSpeed();
  EXPECT_EQ(Unit.Speed, 39); // 30 + Random(30 div 4 + 3) at its largest
  // The bound is 30 div 4 + 3 = 10, so the largest draw is 9 and the speed is 30 + 9 = 39.
  EXPECT_EQ(draws.Asked.back(), 10);
}

// ---------------------------------------------------------------------------------------------------
// Skills

TEST_F(KyrgUnitTest, SkillUsabilityByCostSealsSceneAndType) {
  // The destination is set before the table because the teleport row for the menu needs one. It
  // also means that the teleport row in battle is refused for the scene and not for a missing
  // destination.
  KyrgTeleport->SetTeleport(3, 1, 1, false, 0);
  struct TCase {
    const char* What;
    uint8_t Scene;
    int32_t SkillId;
    int32_t Mp;
    int32_t Condition;
    bool Usable;
  } cases[] = {
      {"no skill", siBattle, 0, 50, 0, false},
      {"a normal skill in battle", siBattle, skFire, 50, 0, true},
      {"too few magic points", siBattle, skFire, 4, 0, false},
      {"attack influence 11", siBattle, skSmash, 50, 0, false},
      {"spirit influence under the seal", siBattle, skFire, 50, cnSilence, true},
      {"spirit influence at the seal", siBattle, skHoly, 50, cnSilence, false},
      {"a switch skill for the menu, in battle", siBattle, skSignal, 50, 0, false},
      {"teleport in battle", siBattle, skWarp, 50, 0, false},
      {"a switch skill in the menu", siMenu, skSignal, 50, 0, true},
      {"healing in the menu", siMenu, skHeal, 50, 0, true},
      {"an attack in the menu", siMenu, skFire, 50, 0, false},
      {"curing a lasting condition in the menu", siMenu, skCure, 50, 0, true},
      {"raising attack in the menu", siMenu, skFocus, 50, 0, false},
      {"teleport with a destination", siMenu, skWarp, 50, 0, true},
      {"on the map", 0, skHeal, 50, 0, false},
  };
  for (const TCase& c : cases) {
    TTestUnit unit;
    // The scene comes before the condition, since adding a condition has other effects in battle
    // than outside it.
    SetScene(c.Scene);
    unit.Mp = c.Mp;
    if (c.Condition) unit.AddCondition(c.Condition);
    EXPECT_EQ(unit.CanUseSkill(c.SkillId), c.Usable) << c.What;
  }
}

TEST_F(KyrgUnitTest, TeleportAndEscapeNeedPermissionADestinationAndNoVehicle) {
  SetScene(siMenu);
  // The cure skill is turned into an escape skill in the database, so both kinds can be checked
  // side by side.
  KyrSkill->Get(skCure).SkillType = stEscape;
  EXPECT_FALSE(Unit.CanUseSkill(skWarp)) << "only the escape point in the list";
  EXPECT_FALSE(Unit.CanUseSkill(skCure)) << "no escape point";
  // Both destinations are set here, and from this point on each refusal below comes from the one
  // flag changed just before it.
  KyrgTeleport->SetTeleport(3, 1, 1, false, 0);
  KyrgTeleport->SetEscapePoint(2, 5, 5, false, 0);
  EXPECT_TRUE(Unit.CanUseSkill(skWarp));
  EXPECT_TRUE(Unit.CanUseSkill(skCure));
  KyrgSystem->TeleportAllowed = 0;
  KyrgSystem->EscapeAllowed = 0;
  EXPECT_FALSE(Unit.CanUseSkill(skWarp));
  EXPECT_FALSE(Unit.CanUseSkill(skCure));
  // The permissions are given back before the party boards, so that the vehicle alone is the
  // reason for the last two refusals.
  KyrgSystem->TeleportAllowed = KyrgSystem->EscapeAllowed = 1;
  KyrgParty->InVehicle = 1;
  EXPECT_FALSE(Unit.CanUseSkill(skWarp));
  EXPECT_FALSE(Unit.CanUseSkill(skCure));
}

TEST_F(KyrgUnitTest, AHeroNeedsAWeaponOfEveryPhysicalAttributeOfTheSkill) {
  SetScene(siBattle);
  EXPECT_TRUE(Unit.CanUseSkill(skStrike)) << "only heroes carry weapons";
  Unit.Hero = true;
  EXPECT_FALSE(Unit.CanUseSkill(skStrike));
  Unit.WeaponAttributes = {atSlash};
  EXPECT_TRUE(Unit.CanUseSkill(skStrike));
  // The weapon is taken away again first. The skill would be refused now, so it is the resistance
  // flag that makes it usable.
  Unit.WeaponAttributes.clear();
  KyrSkill->Get(skStrike).ChangesResistance = 1;
  EXPECT_TRUE(Unit.CanUseSkill(skStrike)) << "a skill that changes resistances needs no weapon";
  EXPECT_TRUE(Unit.CanUseSkill(skFire)) << "a magical attribute needs no weapon";
}

TEST_F(KyrgUnitTest, SkillAffectsTheTargetsItCanChange) {
  TTestUnit fallen;
  fallen.AddCondition(cnDead);
  TTestUnit poisoned;
  poisoned.AddCondition(cnPoison);
  // The scope is changed before the table is run so that the row for skFocus has a single ally as
  // its target.
  KyrSkill->Get(skFocus).Scope = ssOneAlly;
  // Attack and healing need a living target, revival a knocked-out one, and the cure a condition
  // it can remove. Healing counts as having an effect even though Unit is at full hit points. The
  // units are held by pointer, so they must outlive the loop.
  struct TCase {
    int32_t SkillId;
    const TTestUnit* Target;
    bool Affected;
  } cases[] = {
      {skSignal, &fallen, true}, {skWarp, &Unit, false},   {skFire, &Unit, true},    {skFire, &fallen, false},
      {skHeal, &Unit, true},     {skHeal, &fallen, false}, {skRaise, &fallen, true}, {skRaise, &Unit, false},
      {skCure, &poisoned, true}, {skCure, &Unit, false},   {skFocus, &Unit, true},
  };
  for (const TCase& c : cases)
    EXPECT_EQ(c.Target->SkillAffects(Skill(c.SkillId)), c.Affected)
        << Skill(c.SkillId).Name << " on " << (c.Target == &fallen ? "fallen" : "live") << " unit";
  // The cure loses its conditions and becomes a skill that only shifts resistances. It then needs
  // an attribute, and the target's rank must still have room for a shift; Unit is at rank C for
  // fire.
  TKyrSkillItem& shield = KyrSkill->Get(skCure);
  shield.StatusSet.Clear();
  shield.StatusSetCount = 0;
  shield.ChangesResistance = 1;
  EXPECT_FALSE(Unit.SkillAffects(shield)) << "no attribute to change";
  shield.SetAttrib(atFire, true);
  EXPECT_TRUE(Unit.SkillAffects(shield));
}

} // namespace
