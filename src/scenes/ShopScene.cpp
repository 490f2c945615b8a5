// The shop scene: its windows, the states of buying and selling, the trades and the party display.
#include "scenes/ShopScene.h"

#include "base/CodePage.h"
#include "data/DataBaseObj.h"
#include "env/GameEnvironment.h"
#include "graphics/GR_System.h"
#include "graphics/MapGraphics.h"
#include "media/MultiInput.h"
#include "media/VitrelDraw.h"
#include "scenes/SceneHelpers.h"
#include "world/KyrgLookups.h"
#include "world/KyrgMap.h"
#include "world/KyrgPartyInfo.h"
#include "world/KyrgPlayer.h"
#include "world/KyrgShopRules.h"
#include "world/KyrgSystem.h"

#include <algorithm>

// Runs the shop as a state machine: the first Update builds the windows from the inputs, and later
// ones pass the buttons to the window of the current state. A decision in a list opens the one
// quantity window, which serves both buying and selling; confirming it changes gold and inventory,
// shows a message for a fixed wait and returns to the list. Each Enter method sets the state, the
// talk line and the windows together, so states are changed through them. Draw picks its windows
// from the same state.
TKyrShopScene* KyrShopScene = nullptr;

namespace {

// An id without a record gives an empty name, so a list draws a blank entry instead of failing.
std::string ItemName(int32_t itemId) {
  const TKyrItemItem* item = KyrgItemRecord(itemId);
  return item ? item->Name : std::string();
}

// Cut to a number of bytes without splitting a double-byte character.
std::string Cut(const std::string& text, int length) {
  // A negative length means no limit.
  if (length < 0 || text.size() <= static_cast<size_t>(length)) return text;
  size_t end = 0;
  while (end < text.size()) {
    // Whole characters are counted until the next would pass the limit. Three double-byte
    // characters (6 bytes) cut to 5 stop at 4, because 4 + 2 is over 5.
    const size_t step = GameCodePage().IsLeadByte(static_cast<unsigned char>(text[end])) ? 2 : 1;
    if (end + step > static_cast<size_t>(length)) break;
    end += step;
  }
  return text.substr(0, end);
}

} // namespace

// ---------------------------------------------------------------------------------------------------
// Buy list

void TKyrShopBuyItemWindow::Setup(const std::vector<int32_t>* goods) {
  // Only the pointer is kept, so the vector must outlive the window; the scene passes its own
  // Goods member.
  Goods_ = goods;
  Open(0, 32, 184, 128, false);
}

void TKyrShopBuyItemWindow::Refresh() {
  SetFocused(true);
  // An empty goods list still counts one row. DrawItem leaves it blank and SelectedItem gives 0
  // for it, which Update answers with the buzzer.
  ItemCount = std::max<int>(1, Goods_ ? static_cast<int>(Goods_->size()) : 0);
  TKyrWindow::Refresh();
  ComposeItem(Index, true);
}

// Gold equal to the price is enough; only less greys the entry. The count greys it once the party
// holds KyrgMaxItemCount, as one more would pass the limit.
int TKyrShopBuyItemWindow::EntryColor(int32_t itemId) {
  const TKyrgPartyInfo& party = SceneParty();
  return party.Gold < ShopPrice(itemId) || party.ItemCount(itemId) > KyrgMaxItemCount - 1 ? DisabledTextColor
                                                                                          : NormalTextColor;
}

void TKyrShopBuyItemWindow::DrawItem(int x, int y, int item) {
  if (!Goods_ || item < 0 || item >= static_cast<int>(Goods_->size())) return;
  const int32_t itemId = (*Goods_)[static_cast<size_t>(item)];
  const int color = EntryColor(itemId);
  DrawTextAt(x, y, ItemName(itemId), color);
  DrawTextAt(x + 132, y, Formatted("%6d", ShopPrice(itemId)), color);
}

int32_t TKyrShopBuyItemWindow::SelectedItem() const {
  if (!Goods_ || Index < 0 || Index >= static_cast<int>(Goods_->size())) return 0;
  return (*Goods_)[static_cast<size_t>(Index)];
}

// ---------------------------------------------------------------------------------------------------
// Sell list

void TKyrShopSellItemWindow::Setup() {
  Columns = 2;
  Open(0, 32, 320, 128, false);
}

void TKyrShopSellItemWindow::Refresh() {
  SetFocused(true);
  ItemCount = SceneParty().ItemTotal();
  // Selling the last of an item shortens the list, so the cursor may point past its end. With 5
  // entries left an index of 5 becomes 4, and with none left it becomes 0.
  if (Index >= ItemCount && Index > 0) Index = std::max(0, ItemCount - 1);
  // The view scrolls up when the cursor's row lies above it: index 4 in two columns is row 2, so a
  // top row of 3 becomes 2.
  if (Index / Columns < TopRow) TopRow = Index / Columns;
  TKyrWindow::Refresh();
  ComposeItem(Index, true);
}

void TKyrShopSellItemWindow::DrawItem(int x, int y, int item) {
  const TKyrgPartyInfo& party = SceneParty();
  if (item < 0 || item >= party.ItemTotal()) return;
  const int32_t itemId = party.ItemIdAt(item);
  const int color = ShopPrice(itemId) <= 0 ? DisabledTextColor : NormalTextColor;
  DrawTextAt(x, y, ItemName(itemId), color);
  DrawTextAt(x + 120, y, Formatted(": %2d", party.ItemCountAt(item)), color);
}

// An empty inventory has no entry at the cursor, so 0 stands for no item. Otherwise the index is
// used as it is, relying on Refresh having brought it into range.
int32_t TKyrShopSellItemWindow::SelectedItem() const {
  const TKyrgPartyInfo& party = SceneParty();
  return party.ItemTotal() == 0 ? 0 : party.ItemIdAt(Index);
}

// ---------------------------------------------------------------------------------------------------
// Quantity window

void TKyrShopItemNumberWindow::Setup() {
  Open(0, 32, 184, 128, false);
  SetFocused(true);
  // The cursor covers the quantity itself, which Refresh draws at 158, 40: two half-width digits
  // of 6 pixels make the width of 12.
  MarginLeft = 158;
  MarginTop = 40;
  ItemWidth = 12;
  ItemCount = 1;
}

// Buy and Sell work out the gold themselves from the same two price functions, so a change to the
// pricing here must be made there too or the total shown will differ from the gold moved.
int32_t TKyrShopItemNumberWindow::Total() const {
  const int32_t price = Selling ? ShopSellPrice(Item) : ShopPrice(Item);
  return Quantity * price;
}

void TKyrShopItemNumberWindow::Refresh() {
  TKyrWindow::Refresh();
  // Buy and Sell set the item to 0 and refresh, which leaves the window without contents while the
  // message of the trade is shown.
  if (Item <= 0) return;
  ComposeItem(0, true);
  const std::string currency = VocabularyText(&TKyrVocabulary::Currency);
  const int length = static_cast<int>(currency.size());
  DrawTextAt(8, 40, ItemName(Item), NormalTextColor, true);
  DrawTextAt(140, 40, "x ", NormalTextColor, true);
  DrawTextAt(158, 40, Formatted("%2d", Quantity), NormalTextColor, true);
  // Both texts are placed from the right edge at 176, with 6 pixels a byte. A currency of 2 bytes
  // starts at 164, and the six-character total starts at 128 and ends at 164, right against it.
  DrawTextAt(140 - 6 * length, 72, Formatted("%6d", Total()), NormalTextColor, true);
  DrawTextAt(176 - 6 * length, 72, currency, LabelTextColor, true);
}

void TKyrShopItemNumberWindow::Update() {
  TKyrWindow::Update();
  if (!MultiInput) return;
  const uint16_t repeated = MultiInput->Repeated();
  int32_t q = Quantity;
  if (repeated & ibRight) q += 1;
  if (repeated & ibLeft) q -= 1;
  if (repeated & ibUp) q += 10;
  if (repeated & ibDown) q -= 10;
  // The upper limit is applied first and the 1 last, so the quantity stays at least 1 even with a
  // maximum of 0. With a maximum of 99, up from 95 gives 105 and then 99; down from 5 gives -5 and
  // then 1.
  q = std::max(std::min(q, MaxQuantity), 1);
  // A press against either limit changes nothing, so it neither sounds nor redraws.
  if (q == Quantity) return;
  SceneSystem().PlaySystemSound(TKyrgSoundSlot::Cursor);
  Quantity = q;
  Refresh();
}

// ---------------------------------------------------------------------------------------------------
// Scene

std::string TKyrShopScene::ShopText(int n) const {
  const TKyrVocabularyShop* set = KyrVocabulary ? KyrVocabulary->Shop(ShopMessageSet) : nullptr;
  if (!set) return std::string();
  // Texts 3 to 5 must stay in the order buy, sell, leave: EnterMenu asks for them as 3 + i, and
  // Update reads the menu rows in that order.
  switch (n) {
  case 1:
    return set->Greeting;
  case 2:
    return set->GreetingAgain;
  case 3:
    return set->BuyChoice;
  case 4:
    return set->SellChoice;
  case 5:
    return set->LeaveChoice;
  case 6:
    return set->BuyPrompt;
  case 7:
    return set->BuyQuantityPrompt;
  case 8:
    return set->Bought;
  case 9:
    return set->SellPrompt;
  case 10:
    return set->SellQuantityPrompt;
  case 11:
    return set->Sold;
  default:
    return std::string();
  }
}

void TKyrShopScene::Reset() {
  TKyrScene::Reset();
  // -1 differs from the 0 that stands for no item, so even an empty selection counts as not yet
  // shown.
  ShownItem_ = -1;
  // The byte lives in the calling script's frame: a shop left or reset writes it no more.
  ResultTarget = {};
  for (TKyrWindow* window :
       std::initializer_list<TKyrWindow*>{&HelpWindow, &MainWindow, &TalkWindow, &BuyList, &SellList,
                                          &QuantityWindow, &PartyWindow, &CountWindow, &GoldWindow})
    window->Release();
}

void TKyrShopScene::Build() {
  SceneDevice().Board().Clear();
  HelpWindow.Open(0, 0, 320, 32, false);
  MainWindow.Open(0, 32, 320, 128, false);
  TalkWindow.Open(0, 160, 320, 80, false);
  BuyList.Setup(&Goods);
  SellList.Setup();
  QuantityWindow.Setup();
  PartyWindow.Open(184, 32, 136, 48, false);
  CountWindow.Open(184, 80, 136, 48, false);
  GoldWindow.OpenAndRefresh(184, 128, 136, 32, false);
  TKyrgSystem& system = SceneSystem();
  // A face on the left moves the text to 80. Both line lengths fit the window of 320: 80 + 38 * 6
  // and 8 + 50 * 6 each end at 308. With the face on the right, 8 + 38 * 6 ends at 236, before the
  // face at 256.
  TextLeft = system.FaceVisible() && !system.FaceRight ? 80 : 8;
  LineLength = system.FaceVisible() ? 38 : 50;
  // Until this is set, Draw shows nothing and each Update would build the scene again.
  Initialised = true;
  // A kind the shop does not know opens like a shop that buys and sells.
  switch (ShopKind) {
  case 1:
    EnterBuyList();
    break;
  case 2:
    EnterSellList();
    break;
  default:
    EnterMenu(true);
    break;
  }
  // Only Buy and Sell deliver a 0 afterwards, so a visit without a trade leaves the 1 in place.
  ResultTarget.Deliver(1);
  if (TKyrMapGraphicSet* graphics = MapGraphicsOf(KyrMap)) {
    const TKyrgPartyInfo& party = SceneParty();
    // DrawParty looks the walking sheets up by name and skips the figure of a hero whose sheet is
    // not found, so they are acquired before the first drawing.
    for (int32_t i = 0; i < party.MemberTotal(); ++i)
      if (const TKyrgPlayerItem* hero = party.Member(i)) graphics->CharSet.Acquire(hero->SpriteName());
  }
  FadeIn(20);
}

// The window is refreshed before the line is drawn, so whatever belongs beside the line must be
// drawn after this call, as EnterMenu does with its choices.
void TKyrShopScene::Talk(int text) {
  TalkWindow.Refresh();
  TalkWindow.DrawTextAt(TextLeft, 8, Cut(ShopText(text), LineLength), NormalTextColor, true);
}

void TKyrShopScene::EnterMenu(bool firstGreeting) {
  State = shMenu;
  HelpWindow.SetText("");
  TalkWindow.ItemCount = 0;
  Talk(firstGreeting ? 1 : 2);
  const int ys[3] = {24, 40, 56};
  for (int i = 0; i < 3; ++i)
    TalkWindow.DrawTextAt(TextLeft, ys[i], Cut("  " + ShopText(3 + i), LineLength), NormalTextColor, true);
  TalkWindow.MarginLeft = TextLeft + 6;
  TalkWindow.ItemWidth = SceneSystem().FaceVisible() ? 220 : 292;
  // The first selectable row lies below the greeting. It has to match the first y of the choices,
  // 24, which it does with an item height of 16.
  TalkWindow.MarginTop = TalkWindow.ItemHeight + 8;
  TalkWindow.ItemCount = 3;
  TalkWindow.SetFocused(true);
}

void TKyrShopScene::EnterBuyList() {
  State = shBuyList;
  TalkWindow.ItemCount = 0;
  TalkWindow.SetCursorVisible(false);
  Talk(6);
  BuyList.Refresh();
  ShowItemInformation(BuyList.SelectedItem());
}

void TKyrShopScene::EnterBuyQuantity() {
  State = shBuyQuantity;
  Talk(7);
  QuantityWindow.Selling = false;
  QuantityWindow.Item = BuyList.SelectedItem();
  QuantityWindow.Quantity = 1;
  // Update lets an item through only when this limit is above 0, so the starting quantity of 1 is
  // within it.
  QuantityWindow.MaxQuantity = ShopBuyLimit(SceneParty(), QuantityWindow.Item);
  QuantityWindow.Refresh();
}

void TKyrShopScene::EnterSellList() {
  State = shSellList;
  TalkWindow.ItemCount = 0;
  TalkWindow.SetCursorVisible(false);
  Talk(9);
  SellList.Refresh();
  ShowItemInformation(SellList.SelectedItem());
}

void TKyrShopScene::EnterSellQuantity() {
  State = shSellQuantity;
  Talk(10);
  QuantityWindow.Selling = true;
  QuantityWindow.Item = SellList.SelectedItem();
  QuantityWindow.Quantity = 1;
  QuantityWindow.MaxQuantity = SceneParty().ItemCount(QuantityWindow.Item);
  QuantityWindow.Refresh();
  // Sell clears the quantity window's item, but the party is still drawn for the sold item during
  // the wait, so the id is kept here.
  SellItem = QuantityWindow.Item;
}

// Remembering the id lets Update call this only when the cursor has moved to another item. An id
// of 0 clears the description and shows both counts as 0.
void TKyrShopScene::ShowItemInformation(int32_t itemId) {
  ShownItem_ = itemId;
  const TKyrItemItem* item = itemId != 0 ? KyrgItemRecord(itemId) : nullptr;
  HelpWindow.SetText(item ? item->Description : std::string());
  CountWindow.Refresh();
  const TKyrgPartyInfo& party = SceneParty();
  CountWindow.DrawTextAt(8, 8, VocabularyText(&TKyrVocabulary::PossessedLabel), LabelTextColor, true);
  CountWindow.DrawTextAt(8, 24, VocabularyText(&TKyrVocabulary::EquippedLabel), LabelTextColor, true);
  CountWindow.DrawTextAt(116, 8, Formatted("%2d", itemId ? party.ItemCount(itemId) : 0), NormalTextColor,
                         true);
  CountWindow.DrawTextAt(116, 24, Formatted("%2d", itemId ? party.EquippedCount(itemId) : 0), NormalTextColor,
                         true);
}

void TKyrShopScene::Buy() {
  // Both values are read first because the window's item is cleared further down.
  const int32_t itemId = QuantityWindow.Item, q = QuantityWindow.Quantity;
  TKyrgPartyInfo& party = SceneParty();
  party.LoseGold(q * ShopPrice(itemId));
  party.AddItems(itemId, q);
  State = shBought;
  Talk(8);
  GoldWindow.Refresh();
  // The counts and the list are redrawn after gold and inventory have changed, so the new count
  // shows at once and goods now too dear or at the limit turn grey.
  ShowItemInformation(itemId);
  BuyList.Refresh();
  ResultTarget.Deliver(0);
  QuantityWindow.Item = 0;
  QuantityWindow.Refresh();
  WaitFrames = WaitAfterTrade;
}

void TKyrShopScene::Sell() {
  const int32_t itemId = QuantityWindow.Item, q = QuantityWindow.Quantity;
  TKyrgPartyInfo& party = SceneParty();
  party.GainGold(q * ShopSellPrice(itemId));
  party.RemoveItems(itemId, q);
  State = shSold;
  Talk(11);
  GoldWindow.Refresh();
  ResultTarget.Deliver(0);
  ShowItemInformation(itemId);
  // The refresh must follow the removal: if the last copy was sold, the entry is gone and the
  // cursor has to be brought back into the list.
  SellList.Refresh();
  QuantityWindow.Item = 0;
  QuantityWindow.Refresh();
  WaitFrames = WaitAfterTrade;
}

void TKyrShopScene::LeaveList() {
  SceneSystem().PlaySystemSound(TKyrgSoundSlot::Cancel);
  // Shops that only buy or only sell opened straight into their list and have no menu to go back
  // to, so they leave for the map. The others return to the menu with the second greeting.
  if (ShopKind != 1 && ShopKind != 2)
    EnterMenu(false);
  else
    LeaveTo(siField, 20);
}

void TKyrShopScene::Update() {
  if (!Initialised) Build();
  TKyrgSystem& system = SceneSystem();
  // The buttons are read once and one state is handled per update, so the press that opens the
  // quantity window cannot also confirm it in the same frame.
  const uint16_t pressed = Pressed();
  const bool decide = pressed & ibDecide, cancel = pressed & ibCancel;
  switch (State) {
  case shMenu:
    TalkWindow.Update();
    if (decide) {
      system.PlaySystemSound(TKyrgSoundSlot::Decision);
      if (TalkWindow.Index == 0)
        EnterBuyList();
      else if (TalkWindow.Index == 1)
        EnterSellList();
      else
        LeaveTo(siField, 20);
    } else if (cancel) {
      system.PlaySystemSound(TKyrgSoundSlot::Cancel);
      LeaveTo(siField, 20);
    }
    break;
  case shBuyList: {
    BuyList.Update();
    const int32_t itemId = BuyList.SelectedItem();
    // The list has already moved its cursor here, so the description and the counts follow it in
    // the same frame.
    if (itemId != ShownItem_) ShowItemInformation(itemId);
    if (decide) {
      if (itemId != 0 && SceneParty().Gold >= ShopPrice(itemId) &&
          SceneParty().ItemCount(itemId) != KyrgMaxItemCount && ShopBuyLimit(SceneParty(), itemId) > 0) {
        system.PlaySystemSound(TKyrgSoundSlot::Decision);
        EnterBuyQuantity();
      } else {
        system.PlaySystemSound(TKyrgSoundSlot::Buzzer);
      }
    } else if (cancel) {
      LeaveList();
    }
    break;
  }
  case shBuyQuantity:
    QuantityWindow.Update();
    if (decide) {
      system.PlaySystemSound(TKyrgSoundSlot::Decision);
      Buy();
    } else if (cancel) {
      system.PlaySystemSound(TKyrgSoundSlot::Cancel);
      EnterBuyList();
    }
    break;
  case shBought:
    // The trade sets 30, and each update takes one off; the thirtieth reaches 0 and opens the list
    // again in that same update.
    if (WaitFrames > 0) --WaitFrames;
    if (WaitFrames == 0) EnterBuyList();
    break;
  case shSellList: {
    SellList.Update();
    const int32_t itemId = SellList.SelectedItem();
    if (itemId != ShownItem_) ShowItemInformation(itemId);
    if (decide) {
      // An item with a price of 0 cannot be sold and gets the buzzer, as does the 0 of an empty
      // inventory.
      if (itemId != 0 && ShopPrice(itemId) != 0) {
        system.PlaySystemSound(TKyrgSoundSlot::Decision);
        EnterSellQuantity();
      } else {
        system.PlaySystemSound(TKyrgSoundSlot::Buzzer);
      }
    } else if (cancel) {
      LeaveList();
    }
    break;
  }
  case shSellQuantity:
    QuantityWindow.Update();
    if (decide) {
      system.PlaySystemSound(TKyrgSoundSlot::Decision);
      Sell();
    } else if (cancel) {
      system.PlaySystemSound(TKyrgSoundSlot::Cancel);
      EnterSellList();
    }
    break;
  case shSold:
    if (WaitFrames > 0) --WaitFrames;
    if (WaitFrames == 0) EnterSellList();
    break;
  default:
    break;
  }
}

void TKyrShopScene::Draw() {
  if (!Initialised) return;
  TVitrelBoard& board = SceneDevice().Board();
  HelpWindow.Draw(board);
  if (State == shMenu) {
    MainWindow.Draw(board);
    TalkWindow.Draw(board);
  } else {
    TalkWindow.Draw(board);
    if (State == shBuyList)
      BuyList.Draw(board);
    else if (State == shSellList)
      SellList.Draw(board);
    else
      QuantityWindow.Draw(board);
    // The sell list takes the full width of 320, so the party, count and gold windows, which start
    // at 184, are left out while it is shown.
    if (State != shSellList) {
      PartyWindow.Draw(board);
      CountWindow.Draw(board);
      GoldWindow.Draw(board);
      // While selling, the buy list's cursor says nothing about the item traded, so the kept
      // SellItem is used instead.
      DrawParty(State == shSellQuantity || State == shSold ? SellItem : BuyList.SelectedItem());
    }
  }
  TKyrgSystem& system = SceneSystem();
  if (system.FaceVisible()) {
    TVitrelSheet& face = system.FaceSheet();
    board.Draw(system.FaceRight ? 256 : 16, 176, face, face.BoundsRect());
  }
}

void TKyrShopScene::DrawParty(int32_t itemId) {
  TKyrMapGraphicSet* graphics = MapGraphicsOf(KyrMap);
  if (!graphics) return;
  TKyrCharSetGraphic& cache = graphics->CharSet;
  TVitrelBoard& board = SceneDevice().Board();
  TKyrgPartyInfo& party = SceneParty();
  const int32_t frame = SceneSystem().FrameCount;
  const TKyrItemItem* item = itemId != 0 ? KyrgItemRecord(itemId) : nullptr;
  for (int32_t i = 0; i < party.MemberTotal(); ++i) {
    TKyrgPlayerItem* hero = party.Member(i);
    if (!hero) continue;
    // With no item selected every hero counts as able to use it, so the whole party walks in
    // colour.
    const bool mayUse = !item || ShopHeroMayUse(*hero, itemId);
    cache.Grayscale = !mayUse;
    // Heroes who can use the item step through four patterns, 12 frames each, so frame 30 shows
    // pattern 2; the others stand still in pattern 1.
    const int pattern = mayUse ? (frame / 12) % 4 : 1;
    const int sheet = cache.IndexOf(hero->SpriteName());
    if (sheet >= 0) {
      cache.TranslucencyLevel = hero->SpriteTranslucency();
      cache.Sheet(sheet).ScreenColor.Reset(true);
      cache.Draw(board, 200 + 32 * i, 68, sheet, hero->SpriteIndex(), 2, pattern, 0);
    }
    // Marks are drawn only for equipment the hero may use. The range test relies on the equipment
    // types lying together between itWeapon and itAccessory.
    if (item && mayUse && item->ItemType >= itWeapon && item->ItemType <= itAccessory)
      WindowGraphic().DrawMark(board, 208 + 32 * i, 60, static_cast<int>(ShopEquipMark(*hero, itemId)),
                               (frame / 8) % 4);
  }
  // The cache belongs to the map's graphics, so a grey left on by the last hero would carry over
  // to whatever is drawn through it next.
  cache.Grayscale = false;
}
