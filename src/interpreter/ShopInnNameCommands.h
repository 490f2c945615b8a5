// The handlers of the shop, the inn and the name input, with the case lines of their blocks.
#pragma once

#include "interpreter/KyrCommandHandlers.h"
#include "interpreter/KyrCommandTable.h"
#include "interpreter/KyrInterpreter.h"

#include <cstdint>
#include <functional>
#include <vector>

TKyrCommandFunction CmdCallShop;
TKyrCommandFunction CmdOfferInn;
TKyrCommandFunction CmdCallNameInput;
// PurchaseCase (0), NoPurchaseCase (1), StayCase (0) and LeaveCase (1).
inline constexpr TKyrCommandHandler CmdPurchaseCase = CmdCase<0>;
inline constexpr TKyrCommandHandler CmdNoPurchaseCase = CmdCase<1>;
inline constexpr TKyrCommandHandler CmdStayCase = CmdCase<0>;
inline constexpr TKyrCommandHandler CmdLeaveCase = CmdCase<1>;
