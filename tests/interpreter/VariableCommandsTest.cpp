// Switches, variables and the timer through scripts: every target kind with empty and variable
// ranges, every operation with the divisor 0 and the clamp at both ends, every operand kind (random
// draws fixed), and the map events' pages following at once.
#include "GameStateFixture.h"

using namespace gs;
using namespace KyrCmd;

namespace {

// The tests change switches, variables and the timer through script lines and read the results
// back from the global state. Several are tables whose loop sets up the state a case needs, runs
// the command and names the case on failure. Switch and variable lines share their first
// parameters: target kind, first number, last number and operation; a variable line adds the
// operand kind and its values. The later tests go beyond stored values to lookup errors, the troop
// and the moment at which event pages change.
class VariableCommands : public GameStateFixture {};

struct TSwitchCase {
  const char* Name;
  std::vector<int32_t> Params;
  std::vector<bool> Expected; // switches 1 to 6 afterwards
};

// Toggling 2 to 5 turns 2 and 4 off and 3 and 5 on. The range from -3 to 1 reaches only switch 1,
// as numbers below 1 are passed over.
TEST_F(VariableCommands, SwitchTargetsAndOperations) {
  // Before each case: switches 2 and 4 on, variable 9 = 3.
  const std::vector<TSwitchCase> cases = {
      {"single on", {0, 1, 0, 0}, {1, 1, 0, 1, 0, 0}},
      {"single off", {0, 2, 0, 1}, {0, 0, 0, 1, 0, 0}},
      {"range toggled", {1, 2, 5, 2}, {0, 0, 1, 0, 1, 0}},
      {"backward range is empty", {1, 5, 2, 0}, {0, 1, 0, 1, 0, 0}},
      {"by variable", {2, 9, 0, 0}, {0, 1, 1, 1, 0, 0}},
      {"unknown target kind acts as single", {7, 6, 0, 0}, {0, 1, 0, 1, 0, 1}},
      {"unknown operation leaves them", {1, 1, 6, 3}, {0, 1, 0, 1, 0, 0}},
      {"number 0 is ignored", {1, -3, 1, 0}, {1, 1, 0, 1, 0, 0}},
  };
  for (const TSwitchCase& c : cases) {
    // Emptying the store drops whatever the previous case switched on.
    KyrgSystem->ResizeSwitches(0);
    KyrgSystem->SetSwitch(2, true);
    KyrgSystem->SetSwitch(4, true);
    // The "by variable" case names variable 9, so its target is switch 3.
    KyrgSystem->SetVariable(9, 3);
    RunScript({L(SetSwitches, 0, c.Params)});
    std::vector<bool> got;
    // Switch numbers start at 1, so got[0] holds switch 1, in the order of Expected.
    for (int32_t n = 1; n <= 6; ++n) got.push_back(Sw(n));
    EXPECT_EQ(got, c.Expected) << c.Name;
  }
}

TEST_F(VariableCommands, AHugeRangeTouchesOnlyTheNumbersTheStoreCanHold) {
  // Both ranges end at the largest int32_t, where a loop counter of that type could not step past
  // the end. The switch range begins within the store and is cut at its maximum; the variable
  // range begins beyond it.
  RunScript({L(SetSwitches, 0, {1, 999990, 2147483647, 0}),
             L(SetVariables, 0, {1, 2147483600, 2147483647, 0, 0, 1})});
  EXPECT_TRUE(Sw(TKyrgSystem::MaxSwitchCount));
  EXPECT_EQ(KyrgSystem->SwitchCount, TKyrgSystem::MaxSwitchCount);
  // A range wholly out of reach must not even grow the store.
  EXPECT_EQ(KyrgSystem->VariableCount, 0);
}

struct TArithmeticCase {
  const char* Name;
  int32_t Start, Operation, Operand, Expected;
};

// Results are held between -999999 and 999999: 1000 * 1000 is one too many and becomes 999999. A
// divisor of 0 counts as 1, so 41 divided gives 41 and its remainder is 0.
TEST_F(VariableCommands, ArithmeticClampsAndTreatsADivisorOfZeroAsOne) {
  const std::vector<TArithmeticCase> cases = {
      {"set", 5, 0, -12, -12},
      {"add", 5, 1, 7, 12},
      {"add at the top", 999999, 1, 1, 999999},
      {"subtract at the bottom", -999999, 2, 5, -999999},
      {"subtract", 5, 2, 9, -4},
      {"multiply beyond 32 bits", 1000, 3, 1000, 999999},
      {"multiply negative", -70000, 3, 70000, -999999},
      {"divide truncates toward zero", -7, 4, 2, -3},
      {"divide by zero divides by one", 41, 4, 0, 41},
      {"remainder takes the dividend's sign", -7, 5, 2, -1},
      {"remainder by zero", 41, 5, 0, 0},
      {"set beyond the range", 0, 0, 2000000, 999999},
      {"unknown operation", 5, 6, 9, 5},
  };
  for (const TArithmeticCase& c : cases) {
    KyrgSystem->SetVariable(1, c.Start);
    KyrgSystem->SetVariable(2, c.Operand);
    // The operand once directly, once through variable 2.
    RunScript({L(SetVariables, 0, {0, 1, 0, c.Operation, 0, c.Operand})});
    EXPECT_EQ(Var(1), c.Expected) << c.Name;
    // The direct run has already changed variable 1, so the start value is put back before the
    // second form.
    KyrgSystem->SetVariable(1, c.Start);
    RunScript({L(SetVariables, 0, {0, 1, 0, c.Operation, 1, 2})});
    EXPECT_EQ(Var(1), c.Expected) << c.Name << " through a variable";
  }
}

TEST_F(VariableCommands, RangesByVariableAndEmptyRanges) {
  KyrgSystem->SetVariable(10, 4);
  RunScript({L(SetVariables, 0, {1, 1, 3, 0, 0, 8}),    // 1..3 = 8
             L(SetVariables, 0, {1, 3, 1, 0, 0, 50}),   // backwards: nothing
             L(SetVariables, 0, {2, 10, 0, 1, 0, 2})}); // variable[10] = 4: v4 += 2
  // 8 and not 50 in these three shows that the backward range wrote nothing.
  EXPECT_EQ(Var(1), 8);
  EXPECT_EQ(Var(2), 8);
  EXPECT_EQ(Var(3), 8);
  EXPECT_EQ(Var(4), 2);
  // The variable that names the target is only read.
  EXPECT_EQ(Var(10), 4);
}

TEST_F(VariableCommands, TheOperandIsTakenAnewForEachVariableOfARange) {
  {
    TQueuedDraws draws;
    // From 1 to 6 there are 6 values, so each draw asks for 6 and is added to 1: 0, 5 and 2 give
    // 1, 6 and 3. One draw shared by the range would leave three equal values and a single entry
    // in Asked.
    draws.Push({0, 5, 2});
    RunScript({L(SetVariables, 0, {1, 1, 3, 0, 3, 1, 6})});
    EXPECT_EQ((std::vector<int32_t>{Var(1), Var(2), Var(3)}), (std::vector<int32_t>{1, 6, 3}));
    EXPECT_EQ(draws.Asked, (std::deque<int>{6, 6, 6}));
  }
  {
    // Bounds in either order; equal bounds draw nothing.
    TQueuedDraws draws;
    // Bounds of 10 and -5 span 10 + 5 + 1 = 16 values, the one number asked for; the queued -1
    // comes out as the upper bound.
    draws.Push({-1});
    RunScript({L(SetVariables, 0, {0, 4, 0, 0, 3, 10, -5}), L(SetVariables, 0, {0, 5, 0, 0, 3, 7, 7})});
    EXPECT_EQ(Var(4), 10);
    EXPECT_EQ(Var(5), 7);
    EXPECT_EQ(draws.Asked, (std::deque<int>{16}));
  }
  // A variable operand of the range's own members sees the earlier results: v6..v8 += v6.
  KyrgSystem->SetVariable(6, 1);
  // v6 becomes 1 + 1 = 2 first, and v7 and v8 then each add that 2 to 0. An operand read once
  // would give 2, 1, 1.
  RunScript({L(SetVariables, 0, {1, 6, 8, 1, 1, 6})});
  EXPECT_EQ((std::vector<int32_t>{Var(6), Var(7), Var(8)}), (std::vector<int32_t>{2, 2, 2}));
}

// P5 and P6 go in as the parameters at index 5 and 6, right after the operand kind.
struct TOperandCase {
  const char* Name;
  int32_t Kind, P5, P6, Expected;
};

TEST_F(VariableCommands, EveryOperandKind) {
  // Variable 20 holds the number 21, so the plain operand reads variable 21 directly and the
  // indirect one gets to the same -33 by way of variable 20.
  KyrgSystem->SetVariable(20, 21);
  KyrgSystem->SetVariable(21, -33);
  KyrgPartyInfo->AddItems(Potion, 7);
  Hero(Alex).Equip(0, Sword);
  Hero(Bea).Equip(0, Sword);
  KyrgPartyInfo->GainGold(1234);
  KyrgPartyInfo->SetTimer(5);
  KyrgSystem->SaveCount = 4;
  KyrgPartyInfo->BattleCount = 6;
  KyrgPartyInfo->VictoryCount = 3;
  KyrgPartyInfo->DefeatCount = 2;
  KyrgPartyInfo->EscapeCount = 1;
  Hero(Cid).Hp = 17;
  KyrgParty->MapId = 1;
  KyrgParty->X = 6;
  KyrgParty->Y = 9;
  // The stored facing 3 is expected back as 4, the keypad's left.
  KyrgParty->Facing = 3;
  const std::vector<TOperandCase> cases = {
      {"constant", 0, -42, 0, -42},
      {"variable", 1, 21, 0, -33},
      {"variable of a variable", 2, 20, 0, -33},
      {"items held", 4, Potion, 0, 7},
      {"items worn by members", 4, Sword, 1, 2},
      {"items: other value", 4, Potion, 2, 0},
      {"hero level", 5, Cid, 0, 1},
      {"hero hit points, not a member", 5, Cid, 2, 17},
      {"hero maximum hp", 5, Alex, 4, 101},
      {"hero attack with the sword", 5, Alex, 6, 30},
      {"hero defence", 5, Alex, 7, 50},
      {"hero weapon slot", 5, Alex, 10, Sword},
      {"hero accessory slot", 5, Alex, 14, 0},
      {"hero: other value", 5, Alex, 15, 0},
      {"party map", 6, 10001, 0, 1},
      {"party x", 6, 10001, 1, 6},
      {"party y", 6, 10001, 2, 9},
      {"party facing left on the keypad", 6, 10001, 3, 4},
      {"party screen y", 6, 10001, 5, KyrgParty->ScreenY()},
      {"character: other value", 6, 10001, 6, 0},
      {"gold", 7, 0, 0, 1234},
      {"timer seconds", 7, 1, 0, 5},
      {"party size", 7, 2, 0, 2},
      {"saves", 7, 3, 0, 4},
      {"battles", 7, 4, 0, 6},
      {"victories", 7, 5, 0, 3},
      {"defeats", 7, 6, 0, 2},
      {"escapes", 7, 7, 0, 1},
      {"game: other value", 7, 9, 0, 0},
      {"unknown kind", 9, 5, 5, 0},
  };
  for (const TOperandCase& c : cases) {
    // The 999 makes the cases that expect 0 meaningful: the command must really have stored the 0.
    KyrgSystem->SetVariable(1, 999);
    RunScript({L(SetVariables, 0, {0, 1, 0, 0, c.Kind, c.P5, c.P6})});
    EXPECT_EQ(Var(1), c.Expected) << c.Name;
  }
}

TEST_F(VariableCommands, OperandsNamingNothingFailWithTheLookupsMessage) {
  const std::vector<std::pair<std::vector<int32_t>, std::string>> cases = {
      {{0, 1, 0, 0, 5, 9, 0}, "Invalid Hero"},
      {{0, 1, 0, 0, 6, 44, 0}, "Invalid Event Name"},
      // Outside battle the troop is empty.
      {{0, 1, 0, 0, 8, 0, 0}, "Invalid Monster Chara"},
  };
  for (const auto& [params, message] : cases) {
    KyrgScripter->Start(0, Script({L(SetVariables, 0, params)}));
    try {
      RunSteps(*KyrgScripter);
      // Reached only when nothing was thrown. ADD_FAILURE does not leave the test, so the
      // remaining cases still run.
      ADD_FAILURE() << message << " was not raised";
    } catch (const EZanError& e) {
      // The lookups are all caught as one exception type, so the text is what tells them apart.
      EXPECT_EQ(std::string(e.what()), message);
    }
  }
}

TEST_F(VariableCommands, TheMonsterOperandReadsTheTroopOfTheBattle) {
  KyrgMonster->AddNew().Hp = 11;
  KyrgMonster->AddNew().Hp = 29;
  // Monsters count from 0, so index 1 is the second with 29 hit points. The other line asks the
  // first monster for an unknown value and gets 0, not its 11.
  RunScript({L(SetVariables, 0, {0, 1, 0, 0, 8, 1, 0}), L(SetVariables, 0, {0, 2, 0, 0, 8, 0, 9})});
  EXPECT_EQ(Var(1), 29);
  EXPECT_EQ(Var(2), 0);
}

TEST_F(VariableCommands, PagesFollowSwitchesAtOnceButNotGold) {
  ASSERT_EQ(EventPage(), 1);
  KyrgScripter->Start(
      0, Script({L(SetSwitches, 0, {0, PageSwitch, 0, 0}), L(SetSwitches, 0, {0, PageSwitch, 0, 1})}));
  // Single steps allow a look between the two lines; a full run would show only the final page 1.
  ASSERT_TRUE(StepScript(*KyrgScripter));
  EXPECT_EQ(EventPage(), 2) << "the page changes in the step that set the switch";
  ASSERT_TRUE(StepScript(*KyrgScripter));
  EXPECT_EQ(EventPage(), 1);

  // A switch set behind the events' back shows only after a command that refreshes them.
  const std::vector<std::pair<TKyrEventScriptLine, bool>> commands = {
      {L(ChangeGold, 0, {0, 0, 10}), false},           {L(ChangeItems, 0, {0, 0, Potion, 0, 1}), true},
      {L(SetVariables, 0, {0, 30, 0, 0, 0, 1}), true}, {L(TimerControl, 0, {2}), true},
      {L(ChangeMembers, 0, {0, 0, Cid}), true},
  };
  for (const auto& [command, refreshes] : commands) {
    KyrgSystem->SetSwitch(PageSwitch, false);
    // With the switch off, this refresh returns the event to page 1, whatever the previous command
    // did.
    KyrgMap->Events.RefreshAll();
    KyrgSystem->SetSwitch(PageSwitch, true);
    RunScript({command});
    EXPECT_EQ(EventPage(), refreshes ? 2 : 1) << command.Code;
  }
}

TEST_F(VariableCommands, TimerSetStartAndStop) {
  KyrgSystem->SetVariable(3, 90);
  // The first line takes its seconds from variable 3; the second starts the timer, shown on the
  // map but not in battle.
  RunScript({L(TimerControl, 0, {0, 1, 3}), L(TimerControl, 0, {1, 0, 0, 1, 0})});
  // That is 5459 frames. With the extra 59, dividing by 60 still gives 90 during the first 60
  // frames.
  EXPECT_EQ(KyrgPartyInfo->TimerFrames, 90 * 60 + 59);
  EXPECT_TRUE(KyrgPartyInfo->TimerRunning);
  EXPECT_TRUE(KyrgPartyInfo->TimerVisible);
  EXPECT_FALSE(KyrgPartyInfo->TimerInBattle);
  // Negative seconds are stored as 0 frames; -4 * 60 + 59 would have left -181.
  RunScript({L(TimerControl, 0, {2}), L(TimerControl, 0, {0, 0, -4})});
  EXPECT_FALSE(KyrgPartyInfo->TimerRunning);
  EXPECT_EQ(KyrgPartyInfo->TimerFrames, 0);
}

} // namespace
