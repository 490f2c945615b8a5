// The script line codes by name: every command the player executes, the lines that carry data for the
// command above them, and the lines that close a block.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

// X(name, code) for every code that runs a command, in code order: the command table has one row
// for each. Case lines repeat the last four digits of the command that opens their block.
#define ZAN_COMMAND_CODES(X)                                                                                 \
  X(EndOfScript, 0)                                                                                          \
  X(ShowMessage, 10110)                                                                                      \
  X(SetMessageOptions, 10120)                                                                                \
  X(SetFace, 10130)                                                                                          \
  X(ShowChoices, 10140)                                                                                      \
  X(InputNumber, 10150)                                                                                      \
  X(SetSwitches, 10210)                                                                                      \
  X(SetVariables, 10220)                                                                                     \
  X(TimerControl, 10230)                                                                                     \
  X(ChangeGold, 10310)                                                                                       \
  X(ChangeItems, 10320)                                                                                      \
  X(ChangeMembers, 10330)                                                                                    \
  X(ChangeExperience, 10410)                                                                                 \
  X(ChangeLevel, 10420)                                                                                      \
  X(ChangeStat, 10430)                                                                                       \
  X(ChangeSkills, 10440)                                                                                     \
  X(ChangeEquipment, 10450)                                                                                  \
  X(ChangeHp, 10460)                                                                                         \
  X(ChangeMp, 10470)                                                                                         \
  X(ChangeCondition, 10480)                                                                                  \
  X(RecoverAll, 10490)                                                                                       \
  X(InflictDamage, 10500)                                                                                    \
  X(SetHeroName, 10610)                                                                                      \
  X(SetHeroTitle, 10620)                                                                                     \
  X(SetHeroSprite, 10630)                                                                                    \
  X(SetHeroFace, 10640)                                                                                      \
  X(SetVehicleSprite, 10650)                                                                                 \
  X(SetSystemMusic, 10660)                                                                                   \
  X(SetSystemSound, 10670)                                                                                   \
  X(SetSystemGraphic, 10680)                                                                                 \
  X(SetTransition, 10690)                                                                                    \
  X(StartBattle, 10710)                                                                                      \
  X(CallShop, 10720)                                                                                         \
  X(OfferInn, 10730)                                                                                         \
  X(CallNameInput, 10740)                                                                                    \
  X(TransferParty, 10810)                                                                                    \
  X(StorePartyPosition, 10820)                                                                               \
  X(TransferToStoredPosition, 10830)                                                                         \
  X(BoardOrLeaveVehicle, 10840)                                                                              \
  X(PlaceVehicle, 10850)                                                                                     \
  X(PlaceEvent, 10860)                                                                                       \
  X(SwapEvents, 10870)                                                                                       \
  X(GetTerrainId, 10910)                                                                                     \
  X(GetEventIdAt, 10920)                                                                                     \
  X(HideScreen, 11010)                                                                                       \
  X(RevealScreen, 11020)                                                                                     \
  X(TintScreen, 11030)                                                                                       \
  X(FlashScreen, 11040)                                                                                      \
  X(ShakeScreen, 11050)                                                                                      \
  X(ScrollView, 11060)                                                                                       \
  X(SetWeather, 11070)                                                                                       \
  X(ShowPicture, 11110)                                                                                      \
  X(MovePicture, 11120)                                                                                      \
  X(ErasePicture, 11130)                                                                                     \
  X(PlayAnimation, 11210)                                                                                    \
  X(SetPartyTransparency, 11310)                                                                             \
  X(FlashCharacter, 11320)                                                                                   \
  X(SetMoveRoute, 11330)                                                                                     \
  X(WaitForAllMoves, 11340)                                                                                  \
  X(CancelAllMoves, 11350)                                                                                   \
  X(Wait, 11410)                                                                                             \
  X(PlayMusic, 11510)                                                                                        \
  X(FadeOutMusic, 11520)                                                                                     \
  X(MemorizeMusic, 11530)                                                                                    \
  X(PlayMemorizedMusic, 11540)                                                                               \
  X(PlaySound, 11550)                                                                                        \
  X(PlayMovie, 11560)                                                                                        \
  X(KeyInput, 11610)                                                                                         \
  X(SetChipSet, 11710)                                                                                       \
  X(SetPanorama, 11720)                                                                                      \
  X(SetEncounterSteps, 11740)                                                                                \
  X(ReplaceTile, 11750)                                                                                      \
  X(SetTeleportPoint, 11810)                                                                                 \
  X(AllowTeleport, 11820)                                                                                    \
  X(SetEscapePoint, 11830)                                                                                   \
  X(AllowEscape, 11840)                                                                                      \
  X(CallSaveScreen, 11910)                                                                                   \
  X(AllowSaving, 11930)                                                                                      \
  X(CallMenu, 11950)                                                                                         \
  X(AllowMenu, 11960)                                                                                        \
  X(ConditionalBranch, 12010)                                                                                \
  X(Label, 12110)                                                                                            \
  X(JumpToLabel, 12120)                                                                                      \
  X(Loop, 12210)                                                                                             \
  X(BreakLoop, 12220)                                                                                        \
  X(EndEvent, 12310)                                                                                         \
  X(EraseEvent, 12320)                                                                                       \
  X(CallEvent, 12330)                                                                                        \
  X(Comment, 12410)                                                                                          \
  X(GameOver, 12420)                                                                                         \
  X(ReturnToTitle, 12510)                                                                                    \
  X(ChangeMonsterHp, 13110)                                                                                  \
  X(ChangeMonsterMp, 13120)                                                                                  \
  X(ChangeMonsterCondition, 13130)                                                                           \
  X(RevealMonster, 13150)                                                                                    \
  X(SetBackdrop, 13210)                                                                                      \
  X(PlayBattleAnimation, 13260)                                                                              \
  X(BattleBranch, 13310)                                                                                     \
  X(AbortBattle, 13410)                                                                                      \
  X(ChoiceCase, 20140)                                                                                       \
  X(VictoryCase, 20710)                                                                                      \
  X(EscapeCase, 20711)                                                                                       \
  X(DefeatCase, 20712)                                                                                       \
  X(PurchaseCase, 20720)                                                                                     \
  X(NoPurchaseCase, 20721)                                                                                   \
  X(StayCase, 20730)                                                                                         \
  X(LeaveCase, 20731)                                                                                        \
  X(ElseCase, 22010)                                                                                         \
  X(LoopEnd, 22210)                                                                                          \
  X(BattleElseCase, 23310)

// X(name, code) for lines that run nothing themselves: the further lines of a message and of a
// comment, which the command above them reads or passes over, and the end lines of blocks (the
// last case code of a block plus one).
#define ZAN_INERT_CODES(X)                                                                                   \
  X(MessageLine, 20110)                                                                                      \
  X(ChoicesEnd, 20141)                                                                                       \
  X(BattleEnd, 20713)                                                                                        \
  X(ShopEnd, 20722)                                                                                          \
  X(InnEnd, 20732)                                                                                           \
  X(BranchEnd, 22011)                                                                                        \
  X(CommentLine, 22410)                                                                                      \
  X(BattleBranchEnd, 23311)

// The codes as constants, KyrCmd::ShowMessage and so on.
namespace KyrCmd {
// Each row of the two lists passes through this macro and becomes one constant: X(ShowMessage,
// 10110) turns into "inline constexpr int32_t ShowMessage = 10110;". Being constexpr, the
// constants can serve as case labels and in static_assert, and inline lets every source file that
// includes the header share one definition instead of clashing at link time. The semicolon belongs
// to the macro because the rows stand side by side with no separator. The namespace matters, since
// plain words such as Wait, Loop, Label and Comment would otherwise land in the global scope. The
// macro is undefined right after use, so it does not leak into including files.
#define ZAN_CODE_CONSTANT(name, code) inline constexpr int32_t name = code;
// Both lists expand into the same namespace, so a name may occur only once across the two; a
// repeat stops the build as a redefinition. A repeated number is not caught here, because two
// constants may share a value, so a new row's code has to be checked by hand. Block codes follow
// from their opener: StartBattle 10710 gives cases 20710, 20711 and 20712, and BattleEnd 20713. A
// further battle case would therefore need the end code moved. Each row but the last of a list
// needs its trailing backslash, or the macro ends early.
ZAN_COMMAND_CODES(ZAN_CODE_CONSTANT)
ZAN_INERT_CODES(ZAN_CODE_CONSTANT)
#undef ZAN_CODE_CONSTANT
} // namespace KyrCmd

// One row of the lookup table below, pairing a number with its text. It stays a plain aggregate
// without constructors, so the table macro can fill it by position as TKyrCodeName{code, #name};
// swapping the two members would break that initialisation. Both members are usable in constant
// expressions, which lets the whole table be constexpr and need no set-up at program start. The
// macro spells out the type in every element because the std::array is declared without template
// arguments: it deduces its element type and its length from the initialisers, so a new list row
// enlarges the table by itself.
struct TKyrCodeName {
  // The key that the lookup compares. No two rows of the present lists share a code, so at most
  // one row matches a given number. Zero is a real code here, EndOfScript, and so cannot stand for
  // "no code". The rows are in ascending order only within each list: the commands run from 0 up
  // to 23310, and then the inert lines start again at 20110. A binary search over the table would
  // therefore miss entries unless the rows were sorted first, for example looking for 20110 among
  // rows that end in the higher 23311 but have 23310 before it.
  int32_t Code;
  // The bare identifier from the list row, made by the preprocessor's # operator, so the row for
  // 10110 holds "ShowMessage" without the KyrCmd qualifier. It views a string literal, which lives
  // as long as the program; the row owns nothing, and copies of the view stay valid wherever they
  // are kept. Renaming a row changes the constant and this text together, so the two cannot drift
  // apart, but code that compares or stores the text would notice the change. No row has an empty
  // name, which is what lets an empty result of the lookup mean that the code is unknown.
  std::string_view Name;
};

// Every named code, the commands first.
inline constexpr std::array KyrCodeNames{
#define ZAN_CODE_NAME(name, code) TKyrCodeName{code, #name},
    ZAN_COMMAND_CODES(ZAN_CODE_NAME) ZAN_INERT_CODES(ZAN_CODE_NAME)
#undef ZAN_CODE_NAME
};

// The name of a code, empty for a code without one.
constexpr std::string_view KyrCodeName(int32_t code) {
  // A plain scan from the front that stops at the first match. For 10110 it passes EndOfScript and
  // returns "ShowMessage" from the second row; for 20110 it goes through every command before it
  // reaches MessageLine, the first inert row. If two rows ever shared a code, the earlier one
  // would win, so a command would hide an inert line. The loop variable is a reference into the
  // constant table, and what is returned is a copy of the view onto the literal, so nothing
  // dangles after the call. With a constant argument the search can also run at compile time.
  for (const TKyrCodeName& entry : KyrCodeNames)
    if (entry.Code == code) return entry.Name;
  // Reached for every number that no row lists, such as a negative one, or 11730, which falls in
  // the gap between SetPanorama at 11720 and SetEncounterSteps at 11740. The result is a default
  // string_view with length zero and a null data pointer, so callers should test empty() and must
  // not hand data() to a function that expects a C string. Code 0 does not end up here, since it
  // has a row of its own. An unknown code is thus an ordinary result and not an error, and a
  // caller that wants to show something for it has to print the number itself.
  return {};
}
