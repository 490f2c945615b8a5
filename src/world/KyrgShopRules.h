// The rules a shop trades by: how many of an item the party can buy, what an item fetches when it is
// sold, which heroes may use an item and how a piece of equipment would change a hero.
#pragma once

#include <cstdint>

class TKyrgPartyInfo;
class TKyrgPlayerItem;

// How a piece of equipment would change a hero's sum of attack, defence, spirit and agility; the
// values are the columns of the system graphic's marks.
enum class TKyrEquipMark : int {
  Better = 0,
  Unchanged = 1,
  Worse = 2,
  Equipped = 3,
};

// The most of the item the party can buy at once: what its gold pays for (99 when the item costs
// nothing), and no more than lifts the held count to 99. 0 for an item the database lacks.
int32_t ShopBuyLimit(const TKyrgPartyInfo& party, int32_t itemId);
// Half the price, rounded down; 0 for an item the database lacks.
int32_t ShopSellPrice(int32_t itemId);
// The price of an item, 0 for an item the database lacks.
int32_t ShopPrice(int32_t itemId);
// Whether the hero may use the item: the item's hero permission allows the hero, and a hero who
// fights with two weapons takes no shield.
bool ShopHeroMayUse(const TKyrgPlayerItem& hero, int32_t itemId);
// The mark of a piece of equipment for the hero (TKyrEquipMark::Unchanged for an item that is no equipment).
// The hero's equipment is tried and put back as it was.
TKyrEquipMark ShopEquipMark(TKyrgPlayerItem& hero, int32_t itemId);
