// Tests of the heroes: the starting state from the record, the experience curve with its cap, level
// changes with their messages and learned skills, statistics with equipment, bonuses and conditions,
// the overrides of name, title, graphic and face, the equipment rules and the automatic battle choice.
#include "world/KyrgPlayer.h"

#include "world/HeroWorld.h"

#include <cmath>

namespace {

// The tests compare two things: the hero's running state from Hero() and the database record from
// Record(). Changing the record shows which answers are worked out afresh at each call, such as
// the experience curve, and which were copied at the start. Skills(), Equipment() and PoolLines()
// turn state into vectors for whole comparisons. Equipment tests also watch the party's inventory,
// since putting an item on moves it from there. The battle choice tests at the end add a battle
// scene and fixed random draws, so that ratings and targets can be worked out by hand.
class KyrgPlayerTest : public HeroWorld {
protected:
  TKyrPlayerItem& Record(int32_t id) { return KyrPlayer->CheckedGet(id); }
  std::vector<int32_t> Skills(const TKyrgPlayerItem& hero) {
    std::vector<int32_t> skills;
    for (int32_t i = 0; i < hero.SkillTotal(); ++i) skills.push_back(hero.SkillAt(i));
    return skills;
  }
  // Reading empties the pool, so a later check of its count sees just the lines added since.
  std::vector<std::string> PoolLines() {
    std::vector<std::string> lines;
    while (Pool.Count() > 0) lines.push_back(Pool.Pop());
    return lines;
  }
  std::vector<int32_t> Equipment(const TKyrgPlayerItem& hero) {
    return {hero.Equipment.begin(), hero.Equipment.end()};
  }
};

// ---------------------------------------------------------------------------------------------------
// Lookups and the starting state

TEST_F(KyrgPlayerTest, EveryDataBaseHeroHasAStateAndOthersAreInvalid) {
  // CheckedIndex() counts places from 0 and CheckedGet() takes IDs from 1. With five heroes, place
  // 5 and the IDs 0 and 6 are the nearest ones outside.
  ASSERT_EQ(KyrgPlayer->Count(), 5);
  EXPECT_EQ(KyrgPlayer->CheckedIndex(2).ID, hrCid);
  EXPECT_THROW(KyrgPlayer->CheckedGet(0), EZanError);
  EXPECT_THROW(KyrgPlayer->CheckedGet(6), EZanError);
  EXPECT_THROW(KyrgPlayer->CheckedIndex(5), EZanError);
  try {
    KyrgPlayer->CheckedGet(9);
  } catch (const EZanError& error) {
    EXPECT_STREQ(error.what(), "Invalid Hero");
  }
}

TEST_F(KyrgPlayerTest, StartingStateFollowsTheRecord) {
  const TKyrgPlayerItem& alex = Hero(hrAlex);
  EXPECT_EQ(alex.Level, 1);
  EXPECT_EQ(alex.Experience, 0);
  EXPECT_EQ(alex.Hp, 40);
  EXPECT_EQ(alex.Mp, 40);
  EXPECT_EQ(Skills(alex), std::vector<int32_t>{skHeal});
  EXPECT_EQ(Equipment(alex), (std::vector<int32_t>{itmSword, itmShield, itmMail, itmCap, itmRing}));
  // The one-character text \x01 marks a name that is not overridden. An empty text could not serve
  // as the mark, since a hero may be given an empty name.
  EXPECT_EQ(alex.NameOverride, "\x01");
  EXPECT_EQ(alex.TitleOverride, "\x01");

  // Level 3: experience of the level, points of the level, only the skills learned by then, and no
  // starting item the hero may not wear.
  const TKyrgPlayerItem& cid = Hero(hrCid);
  EXPECT_EQ(cid.Level, 3);
  // A hero who starts above level 1 begins with exactly the points that level needs, as if they
  // had been earned.
  EXPECT_EQ(cid.Experience, 84);
  EXPECT_EQ(cid.Hp, 49);
  EXPECT_EQ(Skills(cid), std::vector<int32_t>{skFire});
  // A refused starting item leaves 0 in its slot; the shield keeps its own slot and does not move
  // up.
  EXPECT_EQ(Equipment(cid), (std::vector<int32_t>{0, itmShield, 0, 0, 0}));
}

// ---------------------------------------------------------------------------------------------------
// Experience and levels

TEST_F(KyrgPlayerTest, ExperienceCurvesWorkedOutFromTheFormula) {
  // Base 10, growth 10 and extra 5: level 2 needs 10 + 5 = 15, and level 3 adds trunc(10 x 1.6) +
  // 5 = 21, which makes 36. Levels 0 and 1 need nothing. A curve that grows too high reads as
  // 1000000, one more than a hero can hold.
  struct TCase {
    int32_t Base, Growth, Extra;
    std::vector<std::pair<int32_t, int32_t>> Levels; // level, experience
  } cases[] = {
      {30,
       30,
       0,
       {{0, 0}, {1, 0}, {2, 30}, {3, 84}, {4, 172}, {5, 307}, {10, 2082}, {50, 614301}, {99, 1000000}}},
      {10, 10, 5, {{2, 15}, {3, 36}, {4, 64}, {10, 471}, {20, 2357}, {50, 50937}}},
      {50, 50, 20, {{2, 70}, {3, 190}, {20, 50172}, {50, 1000000}}},
      {25, 40, 3, {{5, 296}, {20, 17492}, {50, 999578}}},
  };
  // One hero serves for all curves, as ExpForLevel() reads the record at each call and needs no
  // reset.
  TKyrPlayerItem& record = Record(hrEve);
  for (const TCase& c : cases) {
    record.ExpBase = c.Base;
    record.ExpGrowth = c.Growth;
    record.ExpExtra = c.Extra;
    for (auto [level, experience] : c.Levels)
      EXPECT_EQ(Hero(hrEve).ExpForLevel(level), experience)
          << "curve " << c.Base << "/" << c.Growth << "/" << c.Extra << " level " << level;
  }
}

// The curves whose first steps land a hair either side of a whole number, so that the precision of the
// starting inflation (growth × 0.01 + 1.5, worked in extended reals and then stored as a 64-bit real)
// decides the truncation. Level 3 is two steps: sum = base, then sum + trunc(base × inflation).
//   base 25, growth 78: inflation 2.27999999999999980460 (the 64-bit real nearest 2.28, below it);
//     25 × it = 56.999999999999995115, stored 56.999999999999992895; 25 + 56 = 81.
//     (Worked in 64-bit reals throughout, 0.78 + 1.5 gives 2.28000000000000024869, above 2.28:
//     57.000000000000007105 and 82.)
//   base 25, growth 82: inflation 2.31999999999999984013; 25 × it = 57.999999999999996003, stored
//     57.999999999999992895; 25 + 57 = 82 (64-bit reals: 2.32000000000000028422, 58.0000…07, 83).
//   base 50, growth 72: inflation 2.22000000000000019540, above 2.22; 50 × it = 111.00000000000000977,
//     stored 111.00000000000001421; 50 + 111 = 161 (64-bit reals: 2.21999999999999975131, 110.99…, 160).
TEST_F(KyrgPlayerTest, ExperienceCurvesOnTheEdgeOfAWholeNumberFollowTheExtendedInflation) {
  struct TCase {
    int32_t Base, Growth, Level, Experience;
  } cases[] = {
      {25, 78, 3, 81},
      {25, 82, 3, 82},
      {50, 72, 3, 161},
  };
  TKyrPlayerItem& record = Record(hrEve);
  for (const TCase& c : cases) {
    record.ExpBase = c.Base;
    record.ExpGrowth = c.Growth;
    record.ExpExtra = 0;
    // Level 2 is the base alone, without the inflation. It is checked first so that a failure at
    // level 3 points to the product.
    EXPECT_EQ(Hero(hrEve).ExpForLevel(2), c.Base) << "growth " << c.Growth;
    EXPECT_EQ(Hero(hrEve).ExpForLevel(c.Level), c.Experience) << "growth " << c.Growth;
  }
}

TEST_F(KyrgPlayerTest, MaximumLevelStopsWhereTheCurvePassesTheCap) {
  TKyrPlayerItem& record = Record(hrEve);
  record.ExpBase = 110;
  record.ExpGrowth = 30;
  TKyrgPlayerItem& eve = Hero(hrEve);
  // These two values frame the cap of 999999: level 44 can be reached, while level 45 reads as
  // 1000000 and cannot.
  ASSERT_EQ(eve.ExpForLevel(44), 984151);
  ASSERT_EQ(eve.ExpForLevel(45), 1000000);
  EXPECT_EQ(eve.MaxLevel(), 44);
  // The experience is cut to 999999 before it is turned into a level, which gives 44.
  eve.GainExp(5000000, false);
  EXPECT_EQ(eve.Experience, 999999);
  EXPECT_EQ(eve.Level, 44);
  // The record's own limit applies when it is below what the curve allows, and a limit of 0 still
  // leaves level 1.
  record.MaxLevel = 20;
  EXPECT_EQ(eve.MaxLevel(), 20);
  record.MaxLevel = 0;
  EXPECT_EQ(eve.MaxLevel(), 1);
}

TEST_F(KyrgPlayerTest, GainingLevelsLearnsInListOrderWithOneLevelUpMessage) {
  TKyrgPlayerItem& alex = Hero(hrAlex);
  // Gaining levels also sets the experience to what level 5 needs, 307, so that both stay in step.
  alex.GainLevels(4, true);
  EXPECT_EQ(alex.Level, 5);
  EXPECT_EQ(alex.Experience, 307);
  EXPECT_EQ(Skills(alex), (std::vector<int32_t>{skFire, skHeal, skRaise, skFocus}));
  // Four levels give one level-up line, then one line for each new skill and an empty line to
  // close. Heal was known before and is not announced. The literal is split after \x01 because the
  // digit 5 would otherwise be read as part of the hexadecimal escape.
  EXPECT_EQ(PoolLines(), (std::vector<std::string>{"Alex  Lv\x01"
                                                   "5\x01up!",
                                                   "Fire learned", "Raise learned", "Focus learned", ""}));
  // Without messages the pool stays empty; experience below the next level changes no level.
  alex.GainExp(100, true);
  // 307 + 100 = 407 is short of level 6, so there is nothing to report although messages were
  // asked for.
  EXPECT_EQ(alex.Level, 5);
  EXPECT_EQ(Pool.Count(), 0);
  alex.GainLevels(4, false);
  EXPECT_EQ(alex.Level, 9);
  EXPECT_TRUE(alex.KnowsSkill(skCure));
  EXPECT_EQ(Pool.Count(), 0);
}

TEST_F(KyrgPlayerTest, LosingExperienceLowersTheLevelAndKeepsSkills) {
  TKyrgPlayerItem& alex = Hero(hrAlex);
  alex.GainLevels(4, false);
  // Hit points are filled to the maximum of level 5, so that the drop to level 4 has something to
  // cut.
  alex.Hp = alex.MaxHp();
  ASSERT_EQ(alex.Hp, 60);
  alex.LoseExp(100); // 207: level 4 needs 172
  EXPECT_EQ(alex.Level, 4);
  EXPECT_EQ(alex.Experience, 207);
  EXPECT_EQ(alex.Hp, 55) << "lowered to the new maximum";
  // The loss stops at level 1 with no experience, and skills learned on the way up stay known.
  alex.LoseLevels(100);
  EXPECT_EQ(alex.Level, 1);
  EXPECT_EQ(alex.Experience, 0);
  EXPECT_EQ(alex.Hp, 40);
  EXPECT_TRUE(alex.KnowsSkill(skRaise));
  // The subtraction turns into a gain of 2000000, which the range cuts to 999999.
  alex.LoseExp(-2000000);
  EXPECT_EQ(alex.Experience, 999999) << "losing a negative amount gains, within the range";
  EXPECT_EQ(alex.Level, 1) << "losing experience never raises the level";
}

// ---------------------------------------------------------------------------------------------------
// Statistics

TEST_F(KyrgPlayerTest, StatisticsAtLevelsOneAndFiftyWithEquipmentAndConditions) {
  // Equipment adds 10 attack, 15 defence, 1 spirit and 3 agility. The conditions halve the sum and
  // not just the hero's own part: (15 + 10) div 2 = 12 attack when weak, and (20 + 3) div 2 = 11
  // agility when slow.
  struct TCase {
    int32_t Level;
    bool Equipped;
    int32_t Condition;
    int32_t MaxHp, Attack, Defence, Spirit, Agility;
  } cases[] = {
      {1, false, 0, 40, 15, 15, 20, 20},          {1, true, 0, 40, 25, 30, 21, 23},
      {1, true, cnWeak, 40, 12, 30, 21, 23},      {1, true, cnSlow, 40, 25, 30, 21, 11},
      {50, false, 0, 600, 150, 150, 300, 300},    {50, true, 0, 600, 160, 165, 301, 303},
      {50, true, cnWeak, 600, 80, 165, 301, 303},
  };
  for (const TCase& c : cases) {
    TKyrgPlayerItem& alex = Hero(hrAlex);
    // Each case starts from the record again, which takes off the condition of the case before and
    // puts the equipment back; the level and the empty slots must be set after it.
    alex.ResetFromDataBase();
    alex.Level = c.Level;
    if (!c.Equipped) alex.Equipment.fill(0);
    if (c.Condition) alex.AddCondition(c.Condition);
    const std::string what = "level " + std::to_string(c.Level) + (c.Equipped ? " equipped" : "") +
                             " condition " + std::to_string(c.Condition);
    EXPECT_EQ(alex.MaxHp(), c.MaxHp) << what;
    // Alex's skill points follow the same figures as his hit points, so one column serves both.
    EXPECT_EQ(alex.MaxMp(), c.MaxHp) << what;
    EXPECT_EQ(alex.Attack(), c.Attack) << what;
    EXPECT_EQ(alex.Defence(), c.Defence) << what;
    EXPECT_EQ(alex.Spirit(), c.Spirit) << what;
    EXPECT_EQ(alex.Agility(), c.Agility) << what;
  }
}

TEST_F(KyrgPlayerTest, BonusesClampAndPointsFollowTheMaxima) {
  TKyrgPlayerItem& alex = Hero(hrAlex);
  // Two limits work in turn: the bonus stops at 999, then 40 + 999 stops at 999 as the maximum.
  alex.ChangeBonus(TKyrgStatistic::MaxHp, 2000);
  EXPECT_EQ(alex.MaxHpBonus, 999);
  EXPECT_EQ(alex.MaxHp(), 999);
  EXPECT_EQ(alex.Hp, 40) << "a higher maximum heals nothing";
  // From 999 the bonus falls to -999, not to -2001. 40 - 999 is raised to 1, and the current
  // points come down with the maximum.
  alex.ChangeBonus(TKyrgStatistic::MaxHp, -3000);
  EXPECT_EQ(alex.MaxHpBonus, -999);
  EXPECT_EQ(alex.MaxHp(), 1);
  EXPECT_EQ(alex.Hp, 1);
  // 40 - 45 gives 0: skill points may end at none at all, while the maximum of hit points stays at
  // 1 or more.
  alex.ChangeBonus(TKyrgStatistic::MaxMp, -45);
  EXPECT_EQ(alex.MaxMp(), 0);
  EXPECT_EQ(alex.Mp, 0);
  // 15 of his own, 10 from the sword and 5 of bonus make 30.
  alex.ChangeBonus(TKyrgStatistic::Attack, 5);
  EXPECT_EQ(alex.BaseAttack(), 30);
  alex.ChangeBonus(TKyrgStatistic::Agility, -1000);
  EXPECT_EQ(alex.BaseAgility(), 1);
  // A value outside the enumeration is ignored and changes no other bonus.
  alex.ChangeBonus(static_cast<TKyrgStatistic>(6), 50); // no such statistic
  EXPECT_EQ(alex.AttackBonus, 5);
  // A level beyond the curves has statistics of 0 before the clamps.
  alex.MaxHpBonus = alex.MaxMpBonus = alex.AgilityBonus = 0;
  // Without equipment the bonus is all that is left at level 51: attack 0 + 5 = 5, while hit
  // points and defence rise from 0 to their lowest value, 1.
  alex.Equipment.fill(0);
  alex.Level = 51;
  EXPECT_EQ(alex.MaxHp(), 1);
  EXPECT_EQ(alex.BaseAttack(), 5);
  EXPECT_EQ(alex.BaseDefence(), 1);
}

// ---------------------------------------------------------------------------------------------------
// Identity

TEST_F(KyrgPlayerTest, NameAndTitleEqualToTheDataBaseFollowLaterRenames) {
  TKyrgPlayerItem& alex = Hero(hrAlex);
  alex.SetName("Zed");
  EXPECT_EQ(alex.NameOverride, "Zed");
  EXPECT_EQ(alex.GetName(), "Zed");
  // A name equal to the record's is stored as the mark and not as text. That is why the rename
  // below shows through at once.
  alex.SetName("Alex");
  EXPECT_EQ(alex.NameOverride, "\x01");
  Record(hrAlex).Name = "Alexander";
  EXPECT_EQ(alex.GetName(), "Alexander");
  alex.SetTitle("Knight");
  EXPECT_EQ(alex.GetTitle(), "Knight");
  // The same rule for the title: an empty text equals the empty title of the record, so the
  // override is dropped.
  alex.SetTitle("");
  EXPECT_EQ(alex.TitleOverride, "\x01") << "the record's title is empty";
  // Here the record holds a name, so the empty text differs from it and is kept as an override.
  alex.SetName("");
  EXPECT_EQ(alex.GetName(), "") << "an empty name is a name of its own";
}

TEST_F(KyrgPlayerTest, SpriteAndFaceOverridesClearWhenTheyEqualTheDataBase) {
  TKyrgPlayerItem& bea = Hero(hrBea);
  EXPECT_EQ(bea.SpriteName(), "BeaWalk");
  EXPECT_EQ(bea.SpriteIndex(), 2);
  EXPECT_EQ(bea.SpriteTranslucency(), 3);
  bea.SetSprite("Ghost", 5, false);
  EXPECT_EQ(bea.SpriteName(), "Ghost");
  EXPECT_EQ(bea.SpriteIndex(), 5);
  EXPECT_EQ(bea.SpriteTranslucency(), 0);
  // Name, index and translucency are compared together, and all three must equal the record before
  // the override is dropped. With false the translucency is 0 and the record has 3.
  bea.SetSprite("BeaWalk", 2, false);
  EXPECT_EQ(bea.SpriteOverride, "BeaWalk") << "the translucency differs from the record's";
  bea.SetSprite("BeaWalk", 2, true);
  EXPECT_TRUE(bea.SpriteOverride.empty());
  EXPECT_EQ(bea.SpriteTranslucency(), 3);

  // The face works in the same way, with a name and an index.
  bea.SetFace("Masks", 7);
  EXPECT_EQ(bea.FaceName(), "Masks");
  EXPECT_EQ(bea.FaceIndex(), 7);
  bea.SetFace("BeaFace", 2);
  EXPECT_TRUE(bea.FaceOverride.empty());
  EXPECT_EQ(bea.FaceIndex(), 2);
  // Bea's record names her skill command; Alex gets the general word.
  EXPECT_EQ(bea.SkillCommandName(), "Arts");
  EXPECT_EQ(Hero(hrAlex).SkillCommandName(), "Skill");
}

// ---------------------------------------------------------------------------------------------------
// Skills

TEST_F(KyrgPlayerTest, LearnedSkillsStaySortedWithoutDuplicates) {
  TKyrgPlayerItem& eve = Hero(hrEve);
  // The second 2 is a duplicate. 0 is no skill, and 70000 does not fit 16 bits: cut down it would
  // turn up as 4464.
  for (int32_t skill : {7, 2, 9, 2, 0, 70000}) eve.LearnSkill(skill);
  EXPECT_EQ(Skills(eve), (std::vector<int32_t>{2, 7, 9}));
  eve.ForgetSkill(7);
  // Skill 8 is not known, so forgetting it leaves the list as it is.
  eve.ForgetSkill(8);
  EXPECT_EQ(Skills(eve), (std::vector<int32_t>{2, 9}));
  EXPECT_EQ(eve.SkillAt(2), 0);
  EXPECT_EQ(eve.SkillAt(-1), 0);
}

// ---------------------------------------------------------------------------------------------------
// Equipment

TEST_F(KyrgPlayerTest, EquipmentRefusalCases) {
  // Slots 0 to 4 take the weapon, the shield or second weapon, the mail, the cap and the ring.
  // Item 0 is the empty choice and is allowed, while 17 and -1 are no items. Slot 9 is not matched
  // against the kind of item, so a potion passes there, but the question whether the hero may wear
  // the item still counts, as Cid's ring shows.
  struct TCase {
    int32_t Hero, Slot, Item;
    bool Allowed;
  } cases[] = {
      {hrAlex, 0, 0, true},          {hrAlex, 0, itmSword, true},   {hrAlex, 0, itmShield, false},
      {hrAlex, 1, itmShield, true},  {hrAlex, 1, itmDagger, false}, {hrBea, 1, itmDagger, true},
      {hrBea, 1, itmShield, false},  {hrAlex, 2, itmCap, false},    {hrAlex, 3, itmCap, true},
      {hrAlex, 4, itmRing, true},    {hrCid, 4, itmRing, false},    {hrCid, 9, itmRing, false},
      {hrAlex, 0, 17, false},        {hrAlex, 0, -1, false},        {hrAlex, 9, itmPotion, true},
      {hrAlex, 2, itmPotion, false},
  };
  for (const TCase& c : cases)
    EXPECT_EQ(Hero(c.Hero).CanEquip(c.Slot, c.Item), c.Allowed)
        << "hero " << c.Hero << " slot " << c.Slot << " item " << c.Item;
}

TEST_F(KyrgPlayerTest, EquippingExchangesWithTheInventoryAndFreesTheOtherHand) {
  TKyrgPartyInfo& party = *KyrgPartyInfo;
  TKyrgPlayerItem& alex = Hero(hrAlex);
  party.AddItems(itmAxe, 1);
  // The axe leaves the inventory, and both the sword it replaces and the shield it displaces go
  // in.
  alex.Equip(0, itmAxe);
  EXPECT_EQ(alex.EquippedItem(0), itmAxe);
  EXPECT_EQ(alex.EquippedItem(1), 0) << "a two-handed weapon leaves no hand for the shield";
  EXPECT_EQ(party.ItemCount(itmAxe), 0);
  EXPECT_EQ(party.ItemCount(itmSword), 1);
  EXPECT_EQ(party.ItemCount(itmShield), 1);
  // The exchange runs the other way: the shield comes out of the inventory and the axe returns to
  // it, which leaves the weapon slot empty.
  alex.Equip(1, itmShield);
  EXPECT_EQ(alex.EquippedItem(1), itmShield);
  EXPECT_EQ(alex.EquippedItem(0), 0) << "the shield sends the two-handed weapon back";
  EXPECT_EQ(party.ItemCount(itmAxe), 1);
  EXPECT_EQ(party.ItemCount(itmShield), 0);

  // Refused or unchanged equipment leaves the inventory alone; an item not held is still worn.
  Hero(hrCid).Equip(4, itmRing);
  EXPECT_EQ(Hero(hrCid).EquippedItem(4), 0);
  // The shield is already worn and slot 7 does not exist, so neither call may move an item.
  alex.Equip(1, itmShield);
  alex.Equip(7, itmSword);
  EXPECT_EQ(party.ItemCount(itmSword), 1);
  // The party holds no dagger. It is worn all the same and the count stays at 0; taking it off
  // below then puts one into the inventory.
  alex.Equip(0, itmDagger);
  EXPECT_EQ(alex.EquippedItem(0), itmDagger);
  EXPECT_EQ(party.ItemCount(itmDagger), 0);
  alex.Unequip(0);
  EXPECT_EQ(party.ItemCount(itmDagger), 1);
}

TEST_F(KyrgPlayerTest, TwoWeaponHeroLosesTheSecondWeaponToATwoHandedOne) {
  TKyrgPartyInfo& party = *KyrgPartyInfo;
  TKyrgPlayerItem& bea = Hero(hrBea);
  // The starting equipment is checked first, since the test means something only with a weapon in
  // the second hand.
  ASSERT_EQ(bea.EquippedItem(1), itmDagger);
  party.AddItems(itmAxe, 1);
  // Both hands are freed, so the inventory gains the sword and the dagger.
  bea.Equip(0, itmAxe);
  EXPECT_EQ(Equipment(bea), (std::vector<int32_t>{itmAxe, 0, 0, 0, 0}));
  EXPECT_EQ(party.ItemCount(itmSword), 1);
  EXPECT_EQ(party.ItemCount(itmDagger), 1);
}

TEST_F(KyrgPlayerTest, RawEquipmentLeavesTheInventoryAlone) {
  TKyrgPlayerItem& alex = Hero(hrAlex);
  // The rule of the two hands holds here as well: the axe clears the shield and the shield clears
  // the axe. The items cleared away are not put into the inventory.
  alex.SetEquipmentRaw(0, itmAxe);
  EXPECT_EQ(alex.EquippedItem(0), itmAxe);
  EXPECT_EQ(alex.EquippedItem(1), 0);
  alex.SetEquipmentRaw(1, itmShield);
  EXPECT_EQ(alex.EquippedItem(0), 0);
  // Slot 5 is one past the last and is ignored.
  alex.SetEquipmentRaw(5, itmSword);
  EXPECT_EQ(KyrgPartyInfo->ItemTotal(), 0);
}

TEST_F(KyrgPlayerTest, EquipmentCandidatesEndWithTheEmptyChoice) {
  TKyrgPartyInfo& party = *KyrgPartyInfo;
  for (int32_t item : {itmSword, itmShield, itmAxe, itmPotion, itmDagger, itmRing}) party.AddItems(item, 2);
  TKyrgPlayerItem& alex = Hero(hrAlex);
  // Sword, axe and dagger fit this slot, and the empty choice makes four. It stands last, so place
  // 3 gives item 0.
  EXPECT_EQ(alex.EquippableCount(0), 4);
  EXPECT_EQ(alex.EquippableAt(0, 0), itmSword);
  EXPECT_EQ(alex.EquippableAt(0, 1), itmAxe);
  EXPECT_EQ(alex.EquippableAt(0, 2), itmDagger);
  EXPECT_EQ(alex.EquippableAt(0, 3), 0);
  EXPECT_EQ(alex.EquippableCount(1), 2);
  EXPECT_EQ(alex.EquippableAt(1, 0), itmShield);
  EXPECT_EQ(Hero(hrBea).EquippableCount(1), 4) << "the second hand of a two-weapon hero takes weapons";
  EXPECT_EQ(Hero(hrCid).EquippableCount(4), 1) << "the ring is not for this hero";
  // No item fits a slot that does not exist, but the empty choice is still counted.
  EXPECT_EQ(alex.EquippableCount(8), 1);
}

TEST_F(KyrgPlayerTest, EquipmentAnswersTheUnitsQuestions) {
  TKyrgPlayerItem& alex = Hero(hrAlex); // sword, shield, mail, cap, ring
  TKyrgPlayerItem& bea = Hero(hrBea);   // sword and dagger
  TKyrgPlayerItem& dee = Hero(hrDee);   // nothing, no critical hits
  EXPECT_EQ(alex.AttributeRank(atFire), RankD) << "the mail resists fire";
  EXPECT_EQ(alex.AttributeRank(atSlash), RankC) << "a weapon's attribute is no resistance";
  // With the record at E the mail lowers nothing further, and the answer stays E.
  Record(hrAlex).SetAttribRank(atFire, RankE);
  EXPECT_EQ(alex.AttributeRank(atFire), RankE);
  Record(hrAlex).SetStatusRank(cnPoison, RankA);
  EXPECT_EQ(alex.ConditionRank(cnPoison), RankA);
  EXPECT_TRUE(alex.WeaponHasAttribute(atSlash));
  EXPECT_FALSE(alex.WeaponHasAttribute(atFire));
  EXPECT_TRUE(bea.WeaponHasAttribute(atPierce));
  EXPECT_EQ(alex.WeaponConditionChance(cnPoison), 30);
  EXPECT_EQ(alex.ArmourConditionGuard(cnPoison), 40);
  EXPECT_EQ(dee.WeaponConditionChance(cnPoison), 0);
  // One hit in 30 is 100 / 30 per cent, and the equipment adds 5 points. For Dee, whose record has
  // critical hits off, the rate is 0.
  EXPECT_DOUBLE_EQ(alex.CriticalRate(), 100.0 / 30 + 5);
  EXPECT_DOUBLE_EQ(dee.CriticalRate(), 0);
  // Dee's 90 is the rate with bare hands. Alex has 95 with the sword, and Bea, who carries the
  // dagger beside the same sword, has 100.
  EXPECT_EQ(alex.HitRate(), 95);
  EXPECT_EQ(bea.HitRate(), 100);
  EXPECT_EQ(dee.HitRate(), 90);
  EXPECT_TRUE(bea.StrikesFirst());
  EXPECT_FALSE(alex.StrikesFirst());
  EXPECT_EQ(bea.MpPerAttack(), 2);
  EXPECT_TRUE(alex.HalfMpCost());
  EXPECT_FALSE(bea.HalfMpCost());
  EXPECT_TRUE(alex.SameSide(bea));
  EXPECT_FALSE(alex.SameSide(KyrgMonster->AddNew()));
  EXPECT_EQ(alex.AttackAnimation(), 7);
  EXPECT_EQ(alex.SecondAttackAnimation(), 0);
  EXPECT_EQ(bea.SecondAttackAnimation(), 8);
  // With the first hand empty the dagger's animation moves up to be the first strike, so there is
  // no second one left to show.
  bea.SetEquipmentRaw(0, 0);
  EXPECT_EQ(bea.AttackAnimation(), 8) << "a two-weapon hero strikes with the second hand";
  EXPECT_EQ(bea.SecondAttackAnimation(), 0);
  EXPECT_EQ(dee.AttackAnimation(), 3);
}

TEST_F(KyrgPlayerTest, WhoCanBeCommandedAndUseItems) {
  EXPECT_TRUE(Hero(hrAlex).CanBeCommanded());
  EXPECT_FALSE(Hero(hrDee).CanBeCommanded()) << "acts by itself";
  // Confusion takes the command away from a hero who otherwise obeys.
  Hero(hrAlex).AddCondition(cnMuddle);
  EXPECT_FALSE(Hero(hrAlex).CanBeCommanded());
  SetScene(siMenu);
  EXPECT_TRUE(Hero(hrBea).CanUseItem(itmPotion));
  EXPECT_FALSE(Hero(hrBea).CanUseItem(itmCharm)) << "not for this hero";
  EXPECT_FALSE(Hero(hrBea).CanUseItem(0));
  // Usability follows the scene at the time of the call: the ether is for the menu and is refused
  // in battle.
  SetScene(siBattle);
  EXPECT_FALSE(Hero(hrBea).CanUseItem(itmEther));
}

// ---------------------------------------------------------------------------------------------------
// The automatic battle choice

class KyrgPlayerChoiceTest : public KyrgPlayerTest {
protected:
  // The world is built first and then put into the battle scene, in which the choices below are
  // made.
  void SetUp() override {
    KyrgPlayerTest::SetUp();
    SetScene(siBattle);
  }
};

TEST_F(KyrgPlayerChoiceTest, RestrictedBerserkAndConfusedHeroes) {
  SetTroop({10, 10, 10});
  TKyrgPlayerItem& alex = Hero(hrAlex);
  // A sleeping hero gets no action at all, not even a plain attack.
  alex.SetConditionTurns(cnSleep, 1);
  alex.ChooseAction();
  EXPECT_EQ(alex.Action.Kind, TKyrgUnitActItem::akNone);
  alex.RecoverAll();
  alex.SetConditionTurns(cnRage, 1);
  {
    // With -1 the draws come out at their highest, so the target is the last of the three
    // monsters, place 2. The block ends the object's life before the next draws are set up.
    TQueuedDraws draws(-1);
    alex.ChooseAction();
  }
  EXPECT_TRUE(alex.Action.IsPlainAttack());
  EXPECT_EQ(alex.Action.Scope, TKyrgUnitActItem::asOneMonster);
  EXPECT_EQ(alex.Action.TargetIndex, 2);
  // Rage is taken off first, so that confusion alone decides the next choice.
  alex.RecoverAll();
  alex.SetConditionTurns(cnMuddle, 1);
  {
    TQueuedDraws draws(-1);
    alex.ChooseAction();
  }
  EXPECT_TRUE(alex.Action.IsPlainAttack());
  // A confused hero strikes at the own party: the highest draw among two members gives place 1.
  EXPECT_EQ(alex.Action.Scope, TKyrgUnitActItem::asOneHero);
  EXPECT_EQ(alex.Action.TargetIndex, 1);
}

TEST_F(KyrgPlayerChoiceTest, TheAttackGoesToTheBestRatedLivingMonster) {
  // Damage 12 (attack 25 against defence 1): 12 / 20 as the first living monster rates
  // (0.6 x 1.5 + 0.5) x 1.5; the fallen one rates 0.
  SetTroop({0, 20});
  TKyrgPlayerItem& alex = Hero(hrAlex);
  TQueuedDraws draws(0);
  EXPECT_DOUBLE_EQ(alex.MonsterAttackRating(0), 0);
  EXPECT_DOUBLE_EQ(alex.MonsterAttackRating(1), 2.1);
  alex.ChooseAction();
  EXPECT_TRUE(alex.Action.IsPlainAttack());
  EXPECT_EQ(alex.Action.Scope, TKyrgUnitActItem::asOneMonster);
  // The place counts the fallen monster too, so the living one is 1 and not 0.
  EXPECT_EQ(alex.Action.TargetIndex, 1);
}

TEST_F(KyrgPlayerChoiceTest, ASkillRatedAboveTheAttackIsChosen) {
  // Fire on two monsters of 30: effect 31 - 6 = 25 at the lowest draw; 25 / 30 less 5 / 40 / 4, the
  // first also x 1.5 + 0.5; the attack rates (12 / 30 x 1.5 + 0.5) x 1.5 = 1.65.
  SetTroop({30, 30});
  TKyrgPlayerItem& alex = Hero(hrAlex);
  // Fire has to be learned first: at level 1 Alex knows Heal alone.
  alex.LearnSkill(skFire);
  TQueuedDraws draws(0);
  const double second = 25.0 / 30 - 5.0 / 40 / 4;
  // A skill on all enemies adds up the ratings of its targets: about 1.703 for the first and 0.802
  // for the second make 2.505, which beats the attack's 1.65.
  EXPECT_NEAR(alex.SkillRating(KyrSkill->CheckedGet(skFire)), second * 1.5 + 0.5 + second, 1e-12);
  EXPECT_NEAR(alex.AttackRating(), 1.65, 1e-12);
  alex.ChooseAction();
  EXPECT_EQ(alex.Action.Kind, TKyrgUnitActItem::akSkill);
  EXPECT_EQ(alex.Action.SkillId, skFire);
  EXPECT_EQ(alex.Action.Scope, TKyrgUnitActItem::asAllMonsters);
}

TEST_F(KyrgPlayerChoiceTest, HealingGoesToTheMostHurtMember) {
  // Heal: 50 + 21 x 2 div 40 = 51 on Bea at 2 of 40: 38 / 40 less 4 / 40 / 8 = 0.9375, above the
  // attack on a monster of 1000: (12 / 1000 x 1.5 + 0.5) x 1.5 = 0.777.
  SetTroop({1000});
  // Bea lacks 38 points, so of the 51 that Heal restores only 38 count in the rating.
  Hero(hrBea).Hp = 2;
  TKyrgPlayerItem& alex = Hero(hrAlex);
  TQueuedDraws draws(0);
  EXPECT_DOUBLE_EQ(alex.TargetRating(KyrSkill->CheckedGet(skHeal), Hero(hrBea)), 0.9375);
  EXPECT_DOUBLE_EQ(alex.TargetRating(KyrSkill->CheckedGet(skHeal), alex), 0) << "unhurt";
  alex.ChooseAction();
  EXPECT_EQ(alex.Action.Kind, TKyrgUnitActItem::akSkill);
  EXPECT_EQ(alex.Action.SkillId, skHeal);
  EXPECT_EQ(alex.Action.Scope, TKyrgUnitActItem::asOneHero);
  EXPECT_EQ(alex.Action.TargetIndex, 1);
  // A weapon that strikes every enemy makes the attack one on the whole troop.
  Hero(hrBea).Hp = 40;
  // Bea is full again, so Heal rates 0 for everyone and the attack wins. The weapon's field is
  // read at the choice itself, without equipping the sword again.
  KyrItem->Get(itmSword).AttackAll = 1;
  alex.ChooseAction();
  EXPECT_TRUE(alex.Action.IsPlainAttack());
  EXPECT_EQ(alex.Action.Scope, TKyrgUnitActItem::asAllMonsters);
}

TEST_F(KyrgPlayerChoiceTest, SpeedOfAFirstStrikeWeaponAttack) {
  TKyrgPlayerItem& bea = Hero(hrBea); // agility 20 + 0
  TQueuedDraws draws(-1);
  bea.Action.Kind = TKyrgUnitActItem::akBasic;
  // Agility 20, the highest draw of 7 and 9999 for the weapon that strikes first.
  bea.RollSpeed();
  EXPECT_EQ(bea.Speed, 20 + 7 + 9999);
  // The same hero and weapon without the 9999: the bonus belongs to the attack, and defending gets
  // 20 + 7.
  bea.Action.Basic = TKyrgUnitActItem::baDefend;
  bea.RollSpeed();
  EXPECT_EQ(bea.Speed, 27);
}

} // namespace
