// What medicine, books, seeds and healing skills do to a hero used from the main menu, and the
// teleport of the party to a destination of the list.
#include "data/MapTree.h"
#include "world/KyrgMap.h"

#include "HeroWorld.h"

namespace {

// Both helpers return references into the database, so a test that changes a record changes what
// every later lookup in that test sees.
class MenuUseTest : public HeroWorld {
protected:
  TKyrItemItem& ItemRecord(int32_t id) { return DataBase->Item->CheckedGet(id); }
  TKyrSkillItem& SkillRecord(int32_t id) { return DataBase->Skill->CheckedGet(id); }
};

// The gain is a percentage of the maximum plus a fixed amount: with a maximum of 40, a hero at 1
// ends at 1 + 20 + 5 = 26. The demand for at least 40 keeps this sum below the maximum, so no cap
// hides a wrong result. Magic points are capped, since the maximum may be under 5. The return
// value is true only if something changed.
TEST_F(MenuUseTest, MedicineHealsByPercentAndAmountAndCountsOnlyWhatItChanged) {
  TKyrgPlayerItem& alex = Hero(hrAlex);
  TKyrItemItem& potion = ItemRecord(itmPotion);
  potion.HpRecoveryRate = 50;
  potion.HpRecovery = 5;
  potion.MpRecovery = 5;
  const int32_t maxHp = alex.MaxHp(), maxMp = alex.MaxMp();
  ASSERT_GE(maxHp, 40);
  alex.Hp = 1;
  alex.Mp = 0;
  EXPECT_TRUE(alex.TakeMedicine(potion));
  EXPECT_EQ(alex.Hp, 1 + maxHp * 50 / 100 + 5);
  EXPECT_EQ(alex.Mp, std::min(maxMp, 5));
  alex.RecoverAll();
  EXPECT_FALSE(alex.TakeMedicine(potion)) << "nothing to heal";
  // A condition the medicine cures is an effect on its own.
  potion.SetStatus(cnPoison, true);
  alex.AddCondition(cnPoison);
  // The hero is at full points here, so the cured poison alone makes this true.
  EXPECT_TRUE(alex.TakeMedicine(potion));
  EXPECT_FALSE(alex.HasCondition(cnPoison));
}

TEST_F(MenuUseTest, MedicineRevivesWithTheHealingValueOnlyWhenItCuresTheKnockOut) {
  TKyrgPlayerItem& alex = Hero(hrAlex);
  TKyrItemItem& potion = ItemRecord(itmPotion);
  // Losing all hit points this way also sets cnDead, which the following assertion makes sure of;
  // the rest of the test depends on it.
  alex.LoseHp(alex.Hp, true);
  ASSERT_TRUE(alex.HasCondition(cnDead));
  EXPECT_FALSE(alex.TakeMedicine(potion)) << "a plain potion does not reach the fallen";
  EXPECT_EQ(alex.Hp, 0);
  potion.SetStatus(cnDead, true);
  potion.KnockedOutOnly = 1;
  EXPECT_TRUE(alex.TakeMedicine(potion));
  EXPECT_FALSE(alex.HasCondition(cnDead));
  // Curing the knock-out would by itself leave 1 hit point. The healing value of 50 replaces that
  // point and is not added to it.
  EXPECT_EQ(alex.Hp, std::min(alex.MaxHp(), 50)) << "revived with the healing value, not 51";
  EXPECT_FALSE(alex.TakeMedicine(potion)) << "only for the knocked out";
}

TEST_F(MenuUseTest, MedicineTheHeroMayNotUseDoesNothing) {
  TKyrgPlayerItem& bea = Hero(hrBea);
  TKyrItemItem& potion = ItemRecord(itmPotion);
  potion.SetHeroAllowed(hrBea, false);
  // At 1 hit point there is plenty to heal, so a refusal can only come from the hero not being
  // allowed to use the item.
  bea.Hp = 1;
  EXPECT_FALSE(bea.TakeMedicine(potion));
  EXPECT_EQ(bea.Hp, 1);
}

TEST_F(MenuUseTest, ABookTeachesALivingHeroWhoDoesNotKnowTheSkill) {
  TKyrgPlayerItem& bea = Hero(hrBea);
  const TKyrItemItem& tome = ItemRecord(itmTome);
  ASSERT_FALSE(bea.KnowsSkill(skFocus));
  EXPECT_TRUE(bea.ReadBook(tome));
  EXPECT_TRUE(bea.KnowsSkill(skFocus));
  EXPECT_FALSE(bea.ReadBook(tome)) << "already known";
  TKyrgPlayerItem& cid = Hero(hrCid);
  cid.LoseHp(cid.Hp, true);
  EXPECT_FALSE(cid.ReadBook(tome)) << "knocked out";
  EXPECT_FALSE(cid.KnowsSkill(skFocus));
  // A copy is altered here, because a change to the record itself would spoil the tome in the
  // database.
  TKyrItemItem broken = tome;
  broken.SkillId = 999;
  EXPECT_FALSE(Hero(hrEve).ReadBook(broken)) << "a skill the database lacks is not learned";
  EXPECT_EQ(Hero(hrEve).SkillTotal(), 0);
}

// The bonuses differ from each other, so a value added to the wrong one shows up. The seed is a
// local record that is not in the database, since EatSeed works from the record it is given. A
// knocked-out hero is refused, and the attack bonus stays at 1 and does not become 2.
TEST_F(MenuUseTest, ASeedRaisesAllSixBonusesOfALivingHero) {
  TKyrgPlayerItem& alex = Hero(hrAlex);
  TKyrItemItem seed;
  seed.ItemType = itSeed;
  seed.SeedMaxHp = 10;
  seed.SeedMaxMp = 5;
  seed.SeedAttack = 1;
  seed.SeedDefence = 2;
  seed.SeedSpirit = 3;
  seed.SeedAgility = 4;
  const int32_t maxHp = alex.MaxHp(), attack = alex.BaseAttack(), agility = alex.BaseAgility();
  EXPECT_TRUE(alex.EatSeed(seed));
  EXPECT_EQ(alex.MaxHp(), maxHp + 10);
  EXPECT_EQ(alex.BaseAttack(), attack + 1);
  EXPECT_EQ(alex.BaseAgility(), agility + 4);
  EXPECT_EQ(alex.SpiritBonus, 3);
  alex.LoseHp(alex.Hp, true);
  EXPECT_FALSE(alex.EatSeed(seed));
  EXPECT_EQ(alex.AttackBonus, 1);
}

TEST_F(MenuUseTest, AHealingSkillAddsItsEffectValue) {
  TKyrgPlayerItem& alex = Hero(hrAlex);
  TKyrgPlayerItem& bea = Hero(hrBea);
  const TKyrSkillItem& heal = SkillRecord(skHeal);
  // The expected gain comes from SkillEffect, the caster's side of the calculation, so the test
  // holds for any hero values. It must be above 0, or the healing would change nothing.
  const int32_t value = alex.SkillEffect(heal, bea);
  ASSERT_GT(value, 0);
  bea.Hp = 1;
  EXPECT_TRUE(bea.ReceiveSkill(alex, heal));
  EXPECT_EQ(bea.Hp, std::min(bea.MaxHp(), 1 + value));
  bea.RecoverAll();
  EXPECT_FALSE(bea.ReceiveSkill(alex, heal)) << "full hit points";
  // A knocked-out hero is not healed by a skill that does not revive.
  bea.LoseHp(bea.Hp, true);
  EXPECT_FALSE(bea.ReceiveSkill(alex, heal));
  EXPECT_EQ(bea.Hp, 0);
}

TEST_F(MenuUseTest, ARevivingSkillLeavesItsValueAsAPercentOfTheMaximum) {
  TKyrgPlayerItem& alex = Hero(hrAlex);
  TKyrgPlayerItem& bea = Hero(hrBea);
  TKyrSkillItem& raise = SkillRecord(skRaise);
  // Without spirit influence and variance the effect is exactly 25. A skill that only revives
  // reads it as a percentage: a maximum of 90 gives 22, and a result rounded down to 0 is raised
  // to 1 so that the hero is really alive.
  raise.BaseEffect = 25;
  raise.SpiritInfluence = 0;
  raise.Variance = 0;
  bea.LoseHp(bea.Hp, true);
  EXPECT_TRUE(bea.ReceiveSkill(alex, raise));
  EXPECT_FALSE(bea.HasCondition(cnDead));
  EXPECT_EQ(bea.Hp, std::max(1, bea.MaxHp() * 25 / 100));
  // Healing and reviving at once: the hero ends with the healing value.
  raise.AffectsHp = 1;
  bea.LoseHp(bea.Hp, true);
  // With AffectsHp set the same 25 counts as points, capped at the maximum: with a maximum of 90
  // the hero now stands at 25, not at 22 or 47.
  EXPECT_TRUE(bea.ReceiveSkill(alex, raise));
  EXPECT_EQ(bea.Hp, std::min(bea.MaxHp(), 25));
}

TEST_F(MenuUseTest, MagicPointSkillsCountOnlyWhenTheyRaiseMagicPoints) {
  TKyrgPlayerItem& alex = Hero(hrAlex);
  TKyrSkillItem& heal = SkillRecord(skHeal);
  // Hit points are switched off so that only the magic points can decide the result. The hero is
  // both caster and target.
  heal.AffectsHp = 0;
  heal.AffectsMp = 1;
  alex.Mp = alex.MaxMp();
  EXPECT_FALSE(alex.ReceiveSkill(alex, heal));
  alex.Mp = 0;
  EXPECT_TRUE(alex.ReceiveSkill(alex, heal));
  EXPECT_GT(alex.Mp, 0);
}

// An area has no map of its own, so the destination ID 4 is resolved through ParentId to map 3.
// The coordinates 7 and 8 are used unchanged.
TEST_F(MenuUseTest, TeleportingToAnAreaLandsOnItsParentMapFacingDownWithItsSwitch) {
  TKyrMapTree tree;
  TKyrMapTreeItem& map = tree.Get(3);
  map.EntryType = metMap;
  TKyrMapTreeItem& area = tree.Get(4);
  area.EntryType = metArea;
  area.ParentId = 3;
  KyrMapTree = &tree;
  KyrgTeleport->SetTeleport(4, 7, 8, true, 12);
  // The party starts facing another way, otherwise the checks for 2 would pass without any turn.
  KyrgParty->Direction = KyrgParty->Facing = 1;
  TKyrgTeleport::TeleportTo(KyrgTeleport->Get(4));
  KyrMapTree = nullptr;
  EXPECT_EQ(KyrgParty->MapId, 3);
  EXPECT_EQ(KyrgParty->X, 7);
  EXPECT_EQ(KyrgParty->Y, 8);
  EXPECT_EQ(KyrgParty->Direction, 2);
  EXPECT_EQ(KyrgParty->Facing, 2);
  EXPECT_TRUE(KyrgSystem->GetSwitch(12));
  // A destination without a switch leaves the switches alone.
  KyrgSystem->SetSwitch(12, false);
  KyrgTeleport->SetEscapePoint(3, 1, 2, false, 12);
  TKyrgTeleport::TeleportTo(KyrgTeleport->EscapePoint());
  EXPECT_EQ(KyrgParty->X, 1);
  EXPECT_FALSE(KyrgSystem->GetSwitch(12));
}

} // namespace
