// The command table: every code the player executes, in code order.
#include "interpreter/KyrCommandTable.h"

#include "interpreter/BattleCommands.h"
#include "interpreter/GameStateCommands.h"
#include "interpreter/KyrCommandHandlers.h"
#include "interpreter/MapScreenCommands.h"
#include "interpreter/MovieCommand.h"
#include "interpreter/SceneCallCommands.h"
#include "interpreter/ShopInnNameCommands.h"

#include <algorithm>
#include <array>

namespace {
using F = TKyrCommandFamily;
using G = TKyrCommandGate;

// Rows without a handler belong to families whose commands are not built yet: they do nothing.
constexpr std::array<TKyrCommand, 110> Commands{{
    {0, "EndOfScript", F::Core, G::None, CmdEndOfScript},
    {10110, "ShowMessage", F::MessageFlow, G::Message, CmdShowMessage},
    {10120, "SetMessageOptions", F::MessageFlow, G::Message, CmdSetMessageOptions},
    {10130, "SetFace", F::MessageFlow, G::Message, CmdSetFace},
    {10140, "ShowChoices", F::MessageFlow, G::Message, CmdShowChoices},
    {10150, "InputNumber", F::MessageFlow, G::Message, CmdInputNumber},
    {10210, "SetSwitches", F::GameState, G::None, CmdSetSwitches},
    {10220, "SetVariables", F::GameState, G::None, CmdSetVariables},
    {10230, "TimerControl", F::GameState, G::None, CmdTimerControl},
    {10310, "ChangeGold", F::GameState, G::None, CmdChangeGold},
    {10320, "ChangeItems", F::GameState, G::None, CmdChangeItems},
    {10330, "ChangeMembers", F::GameState, G::None, CmdChangeMembers},
    {10410, "ChangeExperience", F::GameState, G::None, CmdChangeExperience},
    {10420, "ChangeLevel", F::GameState, G::None, CmdChangeLevel},
    {10430, "ChangeStat", F::GameState, G::None, CmdChangeStat},
    {10440, "ChangeSkills", F::GameState, G::None, CmdChangeSkills},
    {10450, "ChangeEquipment", F::GameState, G::None, CmdChangeEquipment},
    {10460, "ChangeHp", F::GameState, G::None, CmdChangeHp},
    {10470, "ChangeMp", F::GameState, G::None, CmdChangeMp},
    {10480, "ChangeCondition", F::GameState, G::None, CmdChangeCondition},
    {10490, "RecoverAll", F::GameState, G::None, CmdRecoverAll},
    {10500, "InflictDamage", F::GameState, G::None, CmdInflictDamage},
    {10610, "SetHeroName", F::GameState, G::None, CmdSetHeroName},
    {10620, "SetHeroTitle", F::GameState, G::None, CmdSetHeroTitle},
    {10630, "SetHeroSprite", F::GameState, G::None, CmdSetHeroSprite},
    {10640, "SetHeroFace", F::GameState, G::None, CmdSetHeroFace},
    {10650, "SetVehicleSprite", F::MapAndScreen, G::None, CmdSetVehicleSprite},
    {10660, "SetSystemMusic", F::MapAndScreen, G::None, CmdSetSystemMusic},
    {10670, "SetSystemSound", F::MapAndScreen, G::None, CmdSetSystemSound},
    {10680, "SetSystemGraphic", F::MapAndScreen, G::None, CmdSetSystemGraphic},
    {10690, "SetTransition", F::MapAndScreen, G::None, CmdSetTransition},
    {10710, "StartBattle", F::SceneCalls, G::Window, CmdStartBattle},
    {10720, "CallShop", F::SceneCalls, G::Window, CmdCallShop},
    {10730, "OfferInn", F::SceneCalls, G::None, CmdOfferInn},
    {10740, "CallNameInput", F::SceneCalls, G::Window, CmdCallNameInput},
    {10810, "TransferParty", F::MapAndScreen, G::Window, CmdTransferParty},
    {10820, "StorePartyPosition", F::MapAndScreen, G::None, CmdStorePartyPosition},
    {10830, "TransferToStoredPosition", F::MapAndScreen, G::Window, CmdTransferToStoredPosition},
    {10840, "BoardOrLeaveVehicle", F::MapAndScreen, G::None, CmdBoardOrLeaveVehicle},
    {10850, "PlaceVehicle", F::MapAndScreen, G::None, CmdPlaceVehicle},
    {10860, "PlaceEvent", F::MapAndScreen, G::None, CmdPlaceEvent},
    {10870, "SwapEvents", F::MapAndScreen, G::None, CmdSwapEvents},
    {10910, "GetTerrainId", F::MapAndScreen, G::None, CmdGetTerrainId},
    {10920, "GetEventIdAt", F::MapAndScreen, G::None, CmdGetEventIdAt},
    {11010, "HideScreen", F::MapAndScreen, G::Window, CmdHideScreen},
    {11020, "RevealScreen", F::MapAndScreen, G::Window, CmdRevealScreen},
    {11030, "TintScreen", F::MapAndScreen, G::None, CmdTintScreen},
    {11040, "FlashScreen", F::MapAndScreen, G::None, CmdFlashScreen},
    {11050, "ShakeScreen", F::MapAndScreen, G::None, CmdShakeScreen},
    {11060, "ScrollView", F::MapAndScreen, G::None, CmdScrollView},
    {11070, "SetWeather", F::MapAndScreen, G::None, CmdSetWeather},
    {11110, "ShowPicture", F::MapAndScreen, G::Window, CmdShowPicture},
    {11120, "MovePicture", F::MapAndScreen, G::Window, CmdMovePicture},
    {11130, "ErasePicture", F::MapAndScreen, G::Window, CmdErasePicture},
    {11210, "PlayAnimation", F::MapAndScreen, G::None, CmdPlayAnimation},
    {11310, "SetPartyTransparency", F::MapAndScreen, G::None, CmdSetPartyTransparency},
    {11320, "FlashCharacter", F::MapAndScreen, G::None, CmdFlashCharacter},
    {11330, "SetMoveRoute", F::MapAndScreen, G::None, CmdSetMoveRoute},
    {11340, "WaitForAllMoves", F::MapAndScreen, G::None, CmdWaitForAllMoves},
    {11350, "CancelAllMoves", F::MapAndScreen, G::None, CmdCancelAllMoves},
    {11410, "Wait", F::MessageFlow, G::None, CmdWait},
    {11510, "PlayMusic", F::MapAndScreen, G::None, CmdPlayMusic},
    {11520, "FadeOutMusic", F::MapAndScreen, G::None, CmdFadeOutMusic},
    {11530, "MemorizeMusic", F::MapAndScreen, G::None, CmdMemorizeMusic},
    {11540, "PlayMemorizedMusic", F::MapAndScreen, G::None, CmdPlayMemorizedMusic},
    {11550, "PlaySound", F::MapAndScreen, G::None, CmdPlaySound},
    {11560, "PlayMovie", F::MapAndScreen, G::Window, CmdPlayMovie},
    {11610, "KeyInput", F::MessageFlow, G::None, CmdKeyInput},
    {11710, "SetChipSet", F::MapAndScreen, G::None, CmdSetChipSet},
    {11720, "SetPanorama", F::MapAndScreen, G::None, CmdSetPanorama},
    {11740, "SetEncounterSteps", F::MapAndScreen, G::None, CmdSetEncounterSteps},
    {11750, "ReplaceTile", F::MapAndScreen, G::None, CmdReplaceTile},
    {11810, "SetTeleportPoint", F::MapAndScreen, G::None, CmdSetTeleportPoint},
    {11820, "AllowTeleport", F::MapAndScreen, G::None, CmdAllowTeleport},
    {11830, "SetEscapePoint", F::MapAndScreen, G::None, CmdSetEscapePoint},
    {11840, "AllowEscape", F::MapAndScreen, G::None, CmdAllowEscape},
    {11910, "CallSaveScreen", F::SceneCalls, G::Window, CmdCallSaveScreen},
    {11930, "AllowSaving", F::SceneCalls, G::None, CmdAllowSaving},
    {11950, "CallMenu", F::SceneCalls, G::Window, CmdCallMenu},
    {11960, "AllowMenu", F::SceneCalls, G::None, CmdAllowMenu},
    {12010, "ConditionalBranch", F::MessageFlow, G::None, CmdConditionalBranch},
    {12110, "Label", F::MessageFlow, G::None, CmdLabel},
    {12120, "JumpToLabel", F::MessageFlow, G::None, CmdJumpToLabel},
    {12210, "Loop", F::MessageFlow, G::None, CmdLoop},
    {12220, "BreakLoop", F::MessageFlow, G::None, CmdBreakLoop},
    {12310, "EndEvent", F::MessageFlow, G::None, CmdEndEvent},
    {12320, "EraseEvent", F::MessageFlow, G::None, CmdEraseEvent},
    {12330, "CallEvent", F::MessageFlow, G::None, CmdCallEvent},
    {12410, "Comment", F::MessageFlow, G::None, CmdComment},
    {12420, "GameOver", F::SceneCalls, G::Window, CmdGameOver},
    {12510, "ReturnToTitle", F::SceneCalls, G::Window, CmdReturnToTitle},
    {13110, "ChangeMonsterHp", F::SceneCalls, G::None, CmdChangeMonsterHp},
    {13120, "ChangeMonsterMp", F::SceneCalls, G::None, CmdChangeMonsterMp},
    {13130, "ChangeMonsterCondition", F::SceneCalls, G::None, CmdChangeMonsterCondition},
    {13150, "RevealMonster", F::SceneCalls, G::None, CmdRevealMonster},
    {13210, "SetBackdrop", F::SceneCalls, G::None, CmdSetBackdrop},
    {13260, "PlayBattleAnimation", F::SceneCalls, G::None, CmdPlayBattleAnimation},
    {13310, "BattleBranch", F::SceneCalls, G::None, CmdBattleBranch},
    {13410, "AbortBattle", F::SceneCalls, G::None, CmdAbortBattle},
    {20140, "ChoiceCase", F::MessageFlow, G::None, CmdChoiceCase},
    {20710, "VictoryCase", F::SceneCalls, G::None, CmdVictoryCase},
    {20711, "EscapeCase", F::SceneCalls, G::None, CmdEscapeCase},
    {20712, "DefeatCase", F::SceneCalls, G::None, CmdDefeatCase},
    {20720, "PurchaseCase", F::SceneCalls, G::None, CmdPurchaseCase},
    {20721, "NoPurchaseCase", F::SceneCalls, G::None, CmdNoPurchaseCase},
    {20730, "StayCase", F::SceneCalls, G::None, CmdStayCase},
    {20731, "LeaveCase", F::SceneCalls, G::None, CmdLeaveCase},
    {22010, "ElseCase", F::MessageFlow, G::None, CmdElseCase},
    {22210, "LoopEnd", F::MessageFlow, G::None, CmdLoopEnd},
    {23310, "BattleElseCase", F::SceneCalls, G::None, CmdBattleElseCase},
}};

constexpr bool InCodeOrder() {
  for (size_t i = 1; i < Commands.size(); ++i)
    if (Commands[i - 1].Code >= Commands[i].Code) return false;
  return true;
}
static_assert(InCodeOrder(), "the command table is looked up by binary search");

// Every line of a running script looks its command up, so the codes from 10000 on have a table of
// one byte a code (the row's index + 1, 0 for none) built at compile time; the search covers the rest.
constexpr int32_t DenseFirst = 10000, DenseCount = 16000;
static_assert(Commands.size() < 255, "the dense table holds row indexes in a byte");
constexpr std::array<uint8_t, DenseCount> DenseRows = [] {
  std::array<uint8_t, DenseCount> rows{};
  for (size_t i = 0; i < Commands.size(); ++i)
    if (Commands[i].Code >= DenseFirst && Commands[i].Code < DenseFirst + DenseCount)
      rows[static_cast<size_t>(Commands[i].Code - DenseFirst)] = static_cast<uint8_t>(i + 1);
  return rows;
}();
} // namespace

std::span<const TKyrCommand> KyrCommandTable() { return Commands; }

const TKyrCommand* FindCommand(int32_t code) {
  if (code >= DenseFirst && code < DenseFirst + DenseCount) {
    const uint8_t row = DenseRows[static_cast<size_t>(code - DenseFirst)];
    return row ? &Commands[row - 1u] : nullptr;
  }
  auto it = std::lower_bound(Commands.begin(), Commands.end(), code,
                             [](const TKyrCommand& row, int32_t c) { return row.Code < c; });
  return it != Commands.end() && it->Code == code ? &*it : nullptr;
}
