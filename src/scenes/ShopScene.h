// The shop an event opens: buying from the event's list of goods, selling from the inventory, or
// both, with the quantity window, the party's held and equipped counts and the heroes walking on
// screen with their marks for equipment.
#pragma once

#include "scenes/KyrScene.h"
#include "ui/GameWindows.h"
#include "world/KyrgScripter.h"

#include <cstdint>
#include <string>
#include <vector>

// The goods for sale with their prices, grey where the party cannot pay or holds 99.
class TKyrShopBuyItemWindow : public TKyrWindow {
public:
  void Setup(const std::vector<int32_t>* goods);
  void Refresh() override;
  void DrawItem(int x, int y, int item) override;
  // The goods entry under the cursor; 0 past the goods.
  int32_t SelectedItem() const;
  // The colour an entry is drawn in: 3 when it cannot be bought now, else 0.
  static int EntryColor(int32_t itemId);

private:
  const std::vector<int32_t>* Goods_ = nullptr;
};

// The inventory in two columns with the held counts, grey where an item fetches nothing.
class TKyrShopSellItemWindow : public TKyrWindow {
public:
  void Setup();
  void Refresh() override;
  void DrawItem(int x, int y, int item) override;
  int32_t SelectedItem() const;
};

// The quantity of one item with its total price; the directions change the quantity by 1 and 10.
class TKyrShopItemNumberWindow : public TKyrWindow {
public:
  void Setup();
  void Refresh() override;
  void Update() override;
  // The total price of the quantity: the price, or half of it when selling.
  int32_t Total() const;

  int32_t Item = 0;
  int32_t Quantity = 1;
  int32_t MaxQuantity = 1;
  bool Selling = false;
};

// The states of the shop.
enum TKyrShopState : int {
  shMenu = 0,
  shBuyList = 1,
  shBuyQuantity = 2,
  shBought = 3,
  shSellList = 4,
  shSellQuantity = 5,
  shSold = 6,
};

// Scene 3 (`KyrShopScene`). The shop command sets the four inputs and `SceneId` 3.
class TKyrShopScene : public TKyrScene {
public:
  static constexpr int WaitAfterTrade = 30;

  void Reset() override;
  void Update() override;
  void Draw() override;

  // The inputs.
  int32_t ShopKind = 0;       // 0 buy and sell, 1 buy only, 2 sell only
  int32_t ShopMessageSet = 0; // which of the vocabulary's shop sets gives the texts
  // The calling frame's block byte: 1 on entering, 0 after a trade; nowhere once the frame is gone.
  TKyrgResultSlot ResultTarget;
  std::vector<int32_t> Goods;

  int State = shMenu;
  int TextLeft = 8;
  int LineLength = 50;
  int WaitFrames = 0;
  int32_t SellItem = 0;

  TKyrHelpWindow HelpWindow;
  TKyrWindow MainWindow;
  TKyrWindow TalkWindow;
  TKyrShopBuyItemWindow BuyList;
  TKyrShopSellItemWindow SellList;
  TKyrShopItemNumberWindow QuantityWindow;
  TKyrWindow PartyWindow;
  TKyrWindow CountWindow;
  TKyrGoldWindow GoldWindow;

  // Text n (1 to 11) of the shop set; empty for a set the vocabulary does not have.
  std::string ShopText(int n) const;

protected:
  void Build() override;

private:
  void Talk(int text);
  void EnterMenu(bool firstGreeting);
  void EnterBuyList();
  void EnterBuyQuantity();
  void EnterSellList();
  void EnterSellQuantity();
  void ShowItemInformation(int32_t itemId);
  void Buy();
  void Sell();
  void LeaveList();
  void DrawParty(int32_t itemId);

  int32_t ShownItem_ = -1;
};

extern TKyrShopScene* KyrShopScene;
