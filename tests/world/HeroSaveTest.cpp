// A game with a full party saved and loaded again: heroes with varied levels, equipment, conditions,
// bonuses and overrides, and the party's inventory, gold, timer and counters come back identical;
// damaged hero and party values from a file stay harmless.
#include "world/HeroWorld.h"

namespace {

class HeroSaveTest : public HeroWorld {
protected:
  // Four members in an order other than the database's, each with something of its own.
  void PlayAWhile() {
    TKyrgPartyInfo& party = *KyrgPartyInfo;
    party.RemoveMember(hrAlex);
    for (int32_t hero : {hrDee, hrAlex, hrCid}) party.AddMember(hero);
    for (int32_t item : {itmAxe, itmPotion, itmScroll, itmCap}) party.AddItems(item, 7);
    party.UseItemCharge(itmScroll);
    party.GainGold(12345);
    party.SetTimer(90);
    party.StartTimer(true, false);
    for (int i = 0; i < 100; ++i) party.TickTimer();
    party.CountBattle();
    party.CountVictory();
    party.CountEscape();
    for (int i = 0; i < 57; ++i) party.CountStep();

    TKyrgPlayerItem& alex = Hero(hrAlex);
    alex.GainLevels(8, false);
    alex.Equip(0, itmAxe);
    alex.ChangeBonus(TKyrgStatistic::Spirit, 12);
    alex.ChangeBonus(TKyrgStatistic::MaxHp, -5);
    alex.AddCondition(cnPoison);
    alex.LoseHp(20, false);
    alex.SetName("Alexis");
    alex.SetFace("Masks", 3);
    TKyrgPlayerItem& bea = Hero(hrBea);
    bea.Equip(4, itmRing);
    bea.ForgetSkill(skHeal);
    bea.LearnSkill(skStrike);
    bea.SetConditionTurns(cnCurse, 4);
    bea.SetSprite("Ghost", 6, true);
    bea.SetTitle("Twin Blades");
    Hero(hrCid).AddCondition(cnDead);
    TKyrgPlayerItem& dee = Hero(hrDee);
    dee.Equip(2, itmMail);
    dee.LoseMp(11);
    dee.GainExp(250, false);
    party.RefreshPartyGraphic();
  }
};

TEST_F(HeroSaveTest, AFourMemberPartyLoadsBackIdentical) {
  PlayAWhile();
  const std::vector<uint8_t> file = Save->SaveToBytes();
  const auto sections = Save->SectionBytes();
  const int32_t alexHp = Hero(hrAlex).Hp, alexMaxHp = Hero(hrAlex).MaxHp();

  Restart();
  ASSERT_NE(Save->SectionBytes(), sections) << "the reset must change what the test compares";
  Save->LoadFromBytes(file);
  EXPECT_EQ(Save->SectionBytes(), sections);

  // And the rules see the same heroes.
  const TKyrgPlayerItem& alex = Hero(hrAlex);
  EXPECT_EQ(alex.Level, 9);
  EXPECT_EQ(alex.GetName(), "Alexis");
  EXPECT_EQ(alex.Hp, alexHp);
  EXPECT_EQ(alex.MaxHp(), alexMaxHp);
  EXPECT_EQ(alex.EquippedItem(0), itmAxe);
  EXPECT_EQ(alex.EquippedItem(1), 0);
  EXPECT_EQ(alex.WorstCondition(), cnPoison);
  EXPECT_EQ(Hero(hrBea).SpriteTranslucency(), 3);
  EXPECT_TRUE(Hero(hrBea).IsOutOfAction());
  EXPECT_TRUE(Hero(hrCid).IsKnockedOut());
  const TKyrgPartyInfo& party = *KyrgPartyInfo;
  EXPECT_EQ(party.MemberId(0), hrBea);
  EXPECT_EQ(party.MemberId(3), hrCid);
  EXPECT_EQ(party.ItemUsesOf(itmScroll), 1);
  EXPECT_EQ(party.ItemCount(itmShield), 1) << "Alex's shield made way for the axe";
  EXPECT_EQ(party.TimerFrames, 90 * 60 + 59 - 100);
  EXPECT_EQ(party.StepCount, 57);
  // The party takes the look of its first member on loading.
  EXPECT_EQ(KyrgParty->GraphicName, "Ghost");
  EXPECT_EQ(KyrgParty->GraphicIndex, 6);
  EXPECT_EQ(KyrgParty->Translucency, 3);
}

TEST_F(HeroSaveTest, DamagedHeroValuesFromAFileStayHarmless) {
  // A hero record as a damaged or hostile file may give it: counts that claim more than their
  // arrays, a level far beyond any curve, equipment the database does not have.
  TKyrgPlayerItem& alex = Hero(hrAlex);
  alex.Level = 2000000000;
  alex.Experience = INT32_MIN;
  alex.SkillCount = 100000;
  alex.ConditionCount = 100000;
  alex.Conditions.SetU16(1, 7);
  alex.AttributeShiftCount = -5;
  alex.Equipment = {60000, 60000, 60000, 60000, 60000};
  TKyrgPartyInfo& party = *KyrgPartyInfo;
  party.ItemKinds = 1000;
  const std::vector<uint8_t> file = Save->SaveToBytes();
  Restart();
  Save->LoadFromBytes(file);

  TKyrgPlayerItem& loaded = Hero(hrAlex);
  EXPECT_EQ(loaded.Level, 2000000000);
  EXPECT_EQ(loaded.MaxHp(), 1);
  EXPECT_EQ(loaded.BaseAttack(), 1);
  EXPECT_EQ(loaded.SkillTotal(), 1) << "bounded by the array";
  EXPECT_EQ(loaded.ConditionTotal(), 2);
  EXPECT_TRUE(loaded.HasCondition(cnPoison));
  EXPECT_EQ(loaded.HitRate(), 90) << "unknown items are no weapons";
  EXPECT_EQ(loaded.AttributeRank(atFire), RankC);
  loaded.GainExp(10, true);
  loaded.GainLevels(5, true);
  loaded.LoseLevels(INT32_MAX);
  EXPECT_EQ(loaded.Level, 1);
  EXPECT_EQ(loaded.Experience, 0);
  loaded.LowerResistance(atFire);
  EXPECT_EQ(loaded.AttributeShift(atFire), -1);
  EXPECT_EQ(KyrgPartyInfo->ItemTotal(), 0);
  loaded.Equip(0, itmSword);
  EXPECT_EQ(loaded.EquippedItem(0), itmSword);
  EXPECT_EQ(KyrgPartyInfo->ItemCount(60000), 1) << "the unknown item goes back like any other";

  // A level far below 1 counts up from 1, not from where the file put it.
  TKyrgPlayerItem& bea = Hero(hrBea);
  bea.Level = -2000000000;
  bea.GainExp(40, false);
  EXPECT_EQ(bea.Level, 2);
  bea.Level = -2000000000;
  bea.LoseExp(1);
  EXPECT_EQ(bea.Level, 1);
}

} // namespace
