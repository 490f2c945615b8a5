// The command table: every code the player executes, in code order.
#include "interpreter/KyrCommandTable.h"

#include "data/KyrCommandCodes.h"
#include "interpreter/BattleCommands.h"
#include "interpreter/GameStateCommands.h"
#include "interpreter/KyrCommandHandlers.h"
#include "interpreter/MapScreenCommands.h"
#include "interpreter/MovieCommand.h"
#include "interpreter/SceneCallCommands.h"
#include "interpreter/ShopInnNameCommands.h"

#include <algorithm>
#include <array>
#include <iterator>

namespace {
using G = TKyrCommandGate;

// A row: the code and its name from the list of codes, the gate, and the handler named after it.
#define ROW(name, gate)                                                                                      \
  TKyrCommand { KyrCmd::name, #name, G::gate, Cmd##name }

// Each row pastes its name three ways: into the code constant, the name string and the `Cmd`
// handler, so a handler has to be declared in one of the included headers before it can be listed
// here. The array's size is deduced from the rows. A new command needs its row at the same
// position as its entry in the list of codes, or the assertions below stop the build. A row's
// index is also what the dense table stores, and since that table is computed from this array, the
// two cannot drift apart.
constexpr std::array Commands{
    ROW(EndOfScript, None),
    ROW(ShowMessage, Message),
    ROW(SetMessageOptions, Message),
    ROW(SetFace, Message),
    ROW(ShowChoices, Message),
    ROW(InputNumber, Message),
    ROW(SetSwitches, None),
    ROW(SetVariables, None),
    ROW(TimerControl, None),
    ROW(ChangeGold, None),
    ROW(ChangeItems, None),
    ROW(ChangeMembers, None),
    ROW(ChangeExperience, None),
    ROW(ChangeLevel, None),
    ROW(ChangeStat, None),
    ROW(ChangeSkills, None),
    ROW(ChangeEquipment, None),
    ROW(ChangeHp, None),
    ROW(ChangeMp, None),
    ROW(ChangeCondition, None),
    ROW(RecoverAll, None),
    ROW(InflictDamage, None),
    ROW(SetHeroName, None),
    ROW(SetHeroTitle, None),
    ROW(SetHeroSprite, None),
    ROW(SetHeroFace, None),
    ROW(SetVehicleSprite, None),
    ROW(SetSystemMusic, None),
    ROW(SetSystemSound, None),
    ROW(SetSystemGraphic, None),
    ROW(SetTransition, None),
    ROW(StartBattle, Window),
    ROW(CallShop, Window),
    ROW(OfferInn, None),
    ROW(CallNameInput, Window),
    ROW(TransferParty, Window),
    ROW(StorePartyPosition, None),
    ROW(TransferToStoredPosition, Window),
    ROW(BoardOrLeaveVehicle, None),
    ROW(PlaceVehicle, None),
    ROW(PlaceEvent, None),
    ROW(SwapEvents, None),
    ROW(GetTerrainId, None),
    ROW(GetEventIdAt, None),
    ROW(HideScreen, Window),
    ROW(RevealScreen, Window),
    ROW(TintScreen, None),
    ROW(FlashScreen, None),
    ROW(ShakeScreen, None),
    ROW(ScrollView, None),
    ROW(SetWeather, None),
    ROW(ShowPicture, Window),
    ROW(MovePicture, Window),
    ROW(ErasePicture, Window),
    ROW(PlayAnimation, None),
    ROW(SetPartyTransparency, None),
    ROW(FlashCharacter, None),
    ROW(SetMoveRoute, None),
    ROW(WaitForAllMoves, None),
    ROW(CancelAllMoves, None),
    ROW(Wait, None),
    ROW(PlayMusic, None),
    ROW(FadeOutMusic, None),
    ROW(MemorizeMusic, None),
    ROW(PlayMemorizedMusic, None),
    ROW(PlaySound, None),
    ROW(PlayMovie, Window),
    ROW(KeyInput, None),
    ROW(SetChipSet, None),
    ROW(SetPanorama, None),
    ROW(SetEncounterSteps, None),
    ROW(ReplaceTile, None),
    ROW(SetTeleportPoint, None),
    ROW(AllowTeleport, None),
    ROW(SetEscapePoint, None),
    ROW(AllowEscape, None),
    ROW(CallSaveScreen, Window),
    ROW(AllowSaving, None),
    ROW(CallMenu, Window),
    ROW(AllowMenu, None),
    ROW(ConditionalBranch, None),
    ROW(Label, None),
    ROW(JumpToLabel, None),
    ROW(Loop, None),
    ROW(BreakLoop, None),
    ROW(EndEvent, None),
    ROW(EraseEvent, None),
    ROW(CallEvent, None),
    ROW(Comment, None),
    ROW(GameOver, Window),
    ROW(ReturnToTitle, Window),
    ROW(ChangeMonsterHp, None),
    ROW(ChangeMonsterMp, None),
    ROW(ChangeMonsterCondition, None),
    ROW(RevealMonster, None),
    ROW(SetBackdrop, None),
    ROW(PlayBattleAnimation, None),
    ROW(BattleBranch, None),
    ROW(AbortBattle, None),
    ROW(ChoiceCase, None),
    ROW(VictoryCase, None),
    ROW(EscapeCase, None),
    ROW(DefeatCase, None),
    ROW(PurchaseCase, None),
    ROW(NoPurchaseCase, None),
    ROW(StayCase, None),
    ROW(LeaveCase, None),
    ROW(ElseCase, None),
    ROW(LoopEnd, None),
    ROW(BattleElseCase, None),
};
#undef ROW

// The table holds every command of the list of codes, in its order, and nothing else.
constexpr bool FollowsTheCodes() {
  // The list macro is expanded with a helper that keeps the code and drops the name, giving a
  // plain array to compare with the rows.
  constexpr int32_t Codes[] = {
#define ZAN_CODE(name, code) code,
      ZAN_COMMAND_CODES(ZAN_CODE)
#undef ZAN_CODE
  };
  // The sizes are compared first, so that the loop can index both arrays with the same `i` without
  // running past the end of either.
  if (std::size(Codes) != Commands.size()) return false;
  for (size_t i = 0; i < Commands.size(); ++i)
    if (Commands[i].Code != Codes[i]) return false;
  return true;
}
static_assert(FollowsTheCodes(), "every command code has one row, in code order");

// Strictly rising, so two rows with an equal code fail as well. As the rows already match the list
// of codes, a failure here means the list itself is out of order or repeats a code.
constexpr bool InCodeOrder() {
  for (size_t i = 1; i < Commands.size(); ++i)
    if (Commands[i - 1].Code >= Commands[i].Code) return false;
  return true;
}
static_assert(InCodeOrder(), "the command table is looked up by binary search");

// The dense table of the codes from 10000 on is built at compile time; the search covers the rest.
constexpr int32_t DenseFirst = TKyrCommandIndex::DenseFirst, DenseCount = TKyrCommandIndex::DenseCount;
// Rows are stored as index + 1, so 254 rows give a highest value of 254, which a byte holds.
static_assert(Commands.size() < 255, "the dense table holds row indexes in a byte");
// Inverts the table from row to code into code to row. If the row at index 3 has the code 10005,
// `rows[5]` becomes 4, and `FindCommand` reads the 4 and returns `Rows[3]`.
constexpr std::array<uint8_t, DenseCount> DenseRows = [] {
  // Zeroed at the start, so a code that no row claims keeps 0, which `FindCommand` turns into a
  // null result.
  std::array<uint8_t, DenseCount> rows{};
  // Codes outside 10000 to 25999 are passed over, as they would index outside the array;
  // `FindSparseCommand` finds those.
  for (size_t i = 0; i < Commands.size(); ++i)
    if (Commands[i].Code >= DenseFirst && Commands[i].Code < DenseFirst + DenseCount)
      rows[static_cast<size_t>(Commands[i].Code - DenseFirst)] = static_cast<uint8_t>(i + 1);
  return rows;
}();
} // namespace

// Gives the inline `FindCommand` in the header its way to the two arrays, which are private to
// this file. `constinit` guarantees that the pointers are set at compile time, so a lookup made
// while other globals are being constructed already works.
constinit const TKyrCommandIndex KyrCommandIndex{DenseRows.data(), Commands.data()};

std::span<const TKyrCommand> KyrCommandTable() { return Commands; }

// Searches the whole table, so it would find a dense code too, only more slowly. Negative codes
// also arrive here, because the unsigned offset in `FindCommand` wraps to a value far above the
// dense range.
const TKyrCommand* FindSparseCommand(int32_t code) {
  auto it = std::lower_bound(Commands.begin(), Commands.end(), code,
                             [](const TKyrCommand& row, int32_t c) { return row.Code < c; });
  // The search stops at the first code not less than the wanted one, which may be a different code
  // or the end. With neighbouring codes 10 and 20, a search for 15 stops at 20 and returns null.
  // The end has to be ruled out before the row is read.
  return it != Commands.end() && it->Code == code ? &*it : nullptr;
}
