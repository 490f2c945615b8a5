// The shop's rules over the party information and the heroes.
#include "world/KyrgShopRules.h"

#include "data/DataBaseObj.h"
#include "world/KyrgLookups.h"
#include "world/KyrgPartyInfo.h"
#include "world/KyrgPlayer.h"

#include <algorithm>
#include <array>

namespace {

int32_t StatSum(const TKyrgPlayerItem& hero) {
  return hero.Attack() + hero.Defence() + hero.Spirit() + hero.Agility();
}

// Puts the remembered equipment back when it leaves scope, also when a statistic raises.
class TEquipmentKeeper {
public:
  // Copies the raw contents of all five slots. The hero is held by reference and must outlive the
  // keeper.
  explicit TEquipmentKeeper(TKyrgPlayerItem& hero) : Hero_(hero) {
    for (int32_t slot = 0; slot < 5; ++slot) Slots_[static_cast<size_t>(slot)] = hero.EquippedItem(slot);
  }
  ~TEquipmentKeeper() { Restore(); }
  TEquipmentKeeper(const TEquipmentKeeper&) = delete;
  TEquipmentKeeper& operator=(const TEquipmentKeeper&) = delete;
  void Restore() {
    for (int32_t slot = 0; slot < 5; ++slot) Hero_.SetEquipmentRaw(slot, Slots_[static_cast<size_t>(slot)]);
  }

private:
  TKyrgPlayerItem& Hero_;
  std::array<int32_t, 5> Slots_{};
};

} // namespace

int32_t ShopPrice(int32_t itemId) {
  const TKyrItemItem* item = KyrgItemRecord(itemId);
  return item ? item->Price : 0;
}

int32_t ShopBuyLimit(const TKyrgPartyInfo& party, int32_t itemId) {
  if (!KyrgItemRecord(itemId)) return 0;
  const int32_t price = ShopPrice(itemId);
  // A price below 1 skips the division, which also avoids dividing by zero. With 250 gold and a
  // price of 100 the result is 2.
  const int32_t affordable = price < 1 ? KyrgMaxItemCount : party.Gold / price;
  // With 95 held and gold for 10, only 4 can be bought; a count already above 99 gives 0 and not a
  // negative number.
  return std::max(0, std::min(affordable, KyrgMaxItemCount - party.ItemCount(itemId)));
}

// A negative price counts as 0, and a price of 75 sells for 37.
int32_t ShopSellPrice(int32_t itemId) { return std::max(0, ShopPrice(itemId)) / 2; }

bool ShopHeroMayUse(const TKyrgPlayerItem& hero, int32_t itemId) {
  const TKyrItemItem* item = KyrgItemRecord(itemId);
  if (!item || !item->HeroAllowed(hero.ID)) return false;
  return !(item->ItemType == itShield && hero.TwoWeapons());
}

TKyrEquipMark ShopEquipMark(TKyrgPlayerItem& hero, int32_t itemId) {
  const TKyrItemItem* item = KyrgItemRecord(itemId);
  if (!item || item->ItemType < itWeapon || item->ItemType > itAccessory) return TKyrEquipMark::Unchanged;
  TKyrEquipMark mark = hero.HasEquipped(itemId) ? TKyrEquipMark::Equipped : TKyrEquipMark::Unchanged;
  const int32_t before = StatSum(hero);
  TEquipmentKeeper keeper(hero);
  // The item type less one is the slot, which holds only for the types let through above.
  hero.SetEquipmentRaw(item->ItemType - 1, itemId);
  const int32_t after = StatSum(hero);
  // Equal sums keep the mark chosen before the trial, Equipped or Unchanged.
  if (before < after)
    mark = TKyrEquipMark::Better;
  else if (after < before)
    mark = TKyrEquipMark::Worse;
  // The first trial is undone so that the second changes slot 1 alone. That trial can only raise
  // the mark: a weapon that costs 5 points in one hand but adds 3 in the other is Better. The
  // keeper's destructor undoes it on return.
  keeper.Restore();
  if (item->ItemType == itWeapon && hero.TwoWeapons()) {
    hero.SetEquipmentRaw(1, itemId);
    if (before < StatSum(hero)) mark = TKyrEquipMark::Better;
  }
  return mark;
}
