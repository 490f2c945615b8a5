// The handlers of the shop, the inn and the name input, with the case lines of their blocks.
#pragma once

#include "interpreter/KyrCommandTable.h"

#include <cstdint>
#include <functional>
#include <vector>

// What the shop command hands to the shop scene.
struct TKyrShopRequest {
  int32_t Kind = 0;       // 0 buy and sell, 1 buy only, 2 sell only
  int32_t MessageSet = 0; // the vocabulary's shop set
  uint8_t* ResultTarget = nullptr;
  std::vector<int32_t> Goods;
};

// What the name-input command hands to the name input scene.
struct TKyrNameRequest {
  int32_t HeroId = 0;
  int32_t InitialPage = 0;
  bool ShowCurrentName = false;
};

// The scenes the commands open, installed by whoever owns them (the main form); a command whose
// scene is missing raises an internal error.
struct TKyrShopNameTargets {
  std::function<void(TKyrShopRequest)> OpenShop;
  std::function<void(const TKyrNameRequest&)> OpenNameInput;
};
extern TKyrShopNameTargets KyrShopNameTargets;

void CmdCallShop(TKyrgBaseScripter&, TKyrgScriptData&, const TKyrEventScriptLine&);
void CmdOfferInn(TKyrgBaseScripter&, TKyrgScriptData&, const TKyrEventScriptLine&);
void CmdCallNameInput(TKyrgBaseScripter&, TKyrgScriptData&, const TKyrEventScriptLine&);
// PurchaseCase (0), NoPurchaseCase (1), StayCase (0) and LeaveCase (1).
void CmdPurchaseCase(TKyrgBaseScripter&, TKyrgScriptData&, const TKyrEventScriptLine&);
void CmdNoPurchaseCase(TKyrgBaseScripter&, TKyrgScriptData&, const TKyrEventScriptLine&);
void CmdStayCase(TKyrgBaseScripter&, TKyrgScriptData&, const TKyrEventScriptLine&);
void CmdLeaveCase(TKyrgBaseScripter&, TKyrgScriptData&, const TKyrEventScriptLine&);
