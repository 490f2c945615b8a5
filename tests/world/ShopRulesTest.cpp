// The shop's rules: how many of an item the party can buy, what selling fetches, who may use an item
// and the marks of equipment, over the small game of the hero tests.
#include "world/KyrgShopRules.h"

#include "HeroWorld.h"

namespace {

class ShopRules : public HeroWorld {
protected:
  TKyrgPartyInfo& Party() { return *KyrgPartyInfo; }
  TKyrgPlayerItem& Hero(int32_t id) { return KyrgPlayer->CheckedGet(id); }
  void SetPrice(int32_t item, int32_t price) { DataBase->Item->Get(item).Price = price; }
};

struct TBuyCase {
  int32_t Gold, Price, Held, Limit;
};

TEST_F(ShopRules, TheBuyLimitIsWhatTheGoldPaysForAndWhatFitsUnderNinetyNine) {
  const TBuyCase cases[] = {
      {1000, 300, 97, 2}, // 3 affordable, 2 fit
      {1000, 300, 0, 3},  // the gold limits
      {50, 100, 0, 0},    // too poor for one
      {0, 0, 0, 99},      // a free item: only the cap limits
      {0, 0, 40, 59},     // a free item with some held
      {999999, 1, 99, 0}, // already 99
      {999999, 1, 98, 1},
  };
  for (const TBuyCase& c : cases) {
    SetPrice(itmLamp, c.Price);
    Party().Gold = c.Gold;
    Party().RemoveItems(itmLamp, 99);
    if (c.Held > 0) Party().AddItems(itmLamp, c.Held);
    EXPECT_EQ(ShopBuyLimit(Party(), itmLamp), c.Limit)
        << "gold " << c.Gold << ", price " << c.Price << ", held " << c.Held;
  }
  EXPECT_EQ(ShopBuyLimit(Party(), 999), 0) << "an item the database lacks";
}

TEST_F(ShopRules, SellingFetchesHalfThePriceRoundedDown) {
  SetPrice(itmLamp, 15);
  EXPECT_EQ(ShopSellPrice(itmLamp), 7);
  EXPECT_EQ(3 * ShopSellPrice(itmLamp), 21);
  SetPrice(itmLamp, 1);
  EXPECT_EQ(ShopSellPrice(itmLamp), 0);
  EXPECT_EQ(ShopSellPrice(999), 0);
}

TEST_F(ShopRules, PermissionAndTheShieldRuleForTwoWeaponsDecideWhoMayUseAnItem) {
  EXPECT_TRUE(ShopHeroMayUse(Hero(hrAlex), itmRing));
  EXPECT_FALSE(ShopHeroMayUse(Hero(hrCid), itmRing)) << "the ring's permission leaves out Cid";
  EXPECT_TRUE(ShopHeroMayUse(Hero(hrAlex), itmShield));
  EXPECT_FALSE(ShopHeroMayUse(Hero(hrBea), itmShield)) << "Bea fights with two weapons";
  EXPECT_TRUE(ShopHeroMayUse(Hero(hrBea), itmSword));
  EXPECT_FALSE(ShopHeroMayUse(Hero(hrAlex), 999));
}

TEST_F(ShopRules, EquipmentMarksCompareTheSumOfTheFourStatisticsAndLeaveTheEquipmentAlone) {
  TKyrgPlayerItem& alex = Hero(hrAlex);
  const std::array<uint16_t, 5> before = alex.Equipment;
  EXPECT_EQ(ShopEquipMark(alex, itmSword), TKyrEquipMark::Equipped) << "worn already, no change";
  EXPECT_EQ(ShopEquipMark(alex, itmAxe), TKyrEquipMark::Better);
  EXPECT_EQ(ShopEquipMark(alex, itmDagger), TKyrEquipMark::Worse);
  EXPECT_EQ(ShopEquipMark(alex, itmPotion), TKyrEquipMark::Unchanged) << "no equipment";
  EXPECT_EQ(alex.Equipment, before);
  // Bea holds the sword and the dagger: a second sword in the other hand is better than the dagger.
  TKyrgPlayerItem& bea = Hero(hrBea);
  const std::array<uint16_t, 5> beaBefore = bea.Equipment;
  EXPECT_EQ(ShopEquipMark(bea, itmSword), TKyrEquipMark::Better);
  EXPECT_EQ(bea.Equipment, beaBefore);
}

} // namespace
