// The interpreter core: the block rule per indent level, loops, labels, the call depth limit, the
// parallel pass, the pending starts of the foreground loop, and frames that survive saving.
#include "InterpreterFixture.h"

#include "base/Errors.h"
#include "interpreter/KyrCommandTable.h"
#include "world/KyrgBattleScripter.h"
#include "world/KyrgPartyInfo.h"

using namespace KyrCmd;

namespace {

// Most tests compare a trace, the list of line indexes in the order they were run. A script gets
// an end line after its last command, so a trace of nine commands ends with index 9. The other
// tests step the interpreter by hand and look at its frames and waiting flags between the steps.
class InterpreterCore : public InterpreterFixture {};

TEST_F(InterpreterCore, NestedBranchesOnlyUseTheirOwnIndentsByte) {
  // Switch 1 is off, so the outer test (off?) holds; switch 2 is off, so the inner test (on?) fails.
  const auto executed = Trace({
      L(ConditionalBranch, 0, {0, 1, 1}), // 0
      L(ConditionalBranch, 1, {0, 2, 0}), // 1
      L(Body, 2),                         // 2  skipped
      L(ElseCase, 1),                     // 3
      L(Body, 2),                         // 4
      L(BranchEnd, 1),                    // 5
      L(ElseCase, 0),                     // 6  the outer byte still says "taken": skip
      L(Body, 1),                         // 7  skipped
      L(BranchEnd, 0),                    // 8
  });
  EXPECT_EQ(executed, (std::vector<int32_t>{0, 1, 3, 4, 5, 6, 8, 9}));
  EXPECT_FALSE(KyrgScripter->IsRunning());
}

TEST_F(InterpreterCore, EveryConditionKindDecidesItsBranch) {
  KyrgSystem->SetSwitch(3, true);
  KyrgSystem->SetVariable(4, 10);
  KyrgSystem->SetVariable(5, 7);
  struct TCase {
    std::vector<int32_t> Params;
    bool Holds;
  };
  // Kind 1 compares variable 4, which is 10, with a number or, when the third parameter is 1, with
  // another variable. So {1, 4, 1, 5, 3} asks whether 10 is greater than the 7 in variable 5.
  // Operator 6 is unknown and counts as not holding.
  const std::vector<TCase> cases = {
      {{0, 3, 0}, true},
      {{0, 3, 1}, false},
      {{0, 9, 0}, false},
      {{1, 4, 0, 10, 0}, true},
      {{1, 4, 0, 11, 1}, false},
      {{1, 4, 0, 10, 2}, true},
      {{1, 4, 1, 5, 3}, true},
      {{1, 4, 1, 5, 4}, false},
      {{1, 4, 0, 10, 5}, false},
      {{1, 4, 0, 10, 6}, false},
      {{3, 0, 0}, true},
      {{3, 1, 0}, false},
      {{3, 0, 1}, true},
      {{7, 0}, false},
      {{7, -1}, true},
      {{8}, false},
      {{10}, false},
      {{2, 0, 0}, true},
  };
  for (const TCase& c : cases) {
    const auto executed =
        Trace({L(ConditionalBranch, 0, c.Params), L(Body, 1), L(ElseCase, 0), L(Body, 1), L(BranchEnd, 0)});
    const std::vector<int32_t> taken{0, 1, 2, 4, 5}, notTaken{0, 2, 3, 4, 5};
    EXPECT_EQ(executed, c.Holds ? taken : notTaken) << "condition " << testing::PrintToString(c.Params);
  }
}

TEST_F(InterpreterCore, AChoiceInsideABranchWritesItsOwnByteAndRunsTheChosenCase) {
  KyrgScripter->Start(0, Script({
                             L(ConditionalBranch, 0, {0, 1, 1}), // 0
                             L(ShowChoices, 1, {0}),             // 1
                             L(ChoiceCase, 1, {0}, "Yes"),       // 2
                             L(Body, 2),                         // 3
                             L(ChoiceCase, 1, {1}, "No"),        // 4
                             L(Body, 2),                         // 5
                             L(ChoicesEnd, 1),                   // 6
                             L(ElseCase, 0),                     // 7
                             L(Body, 1),                         // 8
                             L(BranchEnd, 0),                    // 9
                         }));
  // Runs until the question is open. The two lines in the window are the texts of the choice
  // cases, and the frame already stands on the first case.
  RunForeground(*KyrgScripter);
  ASSERT_TRUE(Window->HasSheet());
  ASSERT_EQ(Window->LineCount(), 2);
  EXPECT_EQ(KyrgScripter->TopFrame().LineIndex, 2);
  // The player picks the second choice.
  ASSERT_TRUE(Window->ResultTarget.Deliver(1));
  Window->Release();
  std::vector<int32_t> executed;
  // The assertion inside the loop also guards against hanging: a step that waits would leave the
  // line index unchanged for good.
  while (KyrgScripter->IsRunning()) {
    executed.push_back(KyrgScripter->TopFrame().LineIndex);
    ASSERT_TRUE(StepScript(*KyrgScripter));
  }
  EXPECT_EQ(executed, (std::vector<int32_t>{2, 4, 5, 6, 7, 9, 10}));
}

TEST_F(InterpreterCore, BreakLeavesByTheNextLoopEndWhateverItsIndent) {
  // Nested loops, each left by its break.
  EXPECT_EQ(Trace({
                L(Loop, 0),      // 0
                L(Body, 1),      // 1
                L(Loop, 1),      // 2
                L(BreakLoop, 2), // 3
                L(Body, 2),      // 4
                L(LoopEnd, 1),   // 5
                L(BreakLoop, 1), // 6
                L(Body, 1),      // 7
                L(LoopEnd, 0),   // 8
            }),
            (std::vector<int32_t>{0, 1, 2, 3, 6, 9}));
  // A break before an inner loop resumes after the inner loop's end, still inside the outer loop.
  EXPECT_EQ(Trace({L(Loop, 0), L(BreakLoop, 1), L(Loop, 1), L(Body, 2), L(LoopEnd, 1), L(BreakLoop, 1),
                   L(LoopEnd, 0)}),
            (std::vector<int32_t>{0, 1, 5, 7}));
  // A break with no loop end after it stops on the end line.
  EXPECT_EQ(Trace({L(BreakLoop, 0), L(Body, 0)}), (std::vector<int32_t>{0, 2}));
}

TEST_F(InterpreterCore, LoopEndGoesBackToTheLineAfterItsLoop) {
  // These loops have no way out, so the trace is cut after a given number of lines. The jump goes
  // from 3 to 2, not to the loop line at 1.
  EXPECT_EQ(Trace({L(Body, 0), L(Loop, 0), L(Body, 1), L(LoopEnd, 0)}, 7),
            (std::vector<int32_t>{0, 1, 2, 3, 2, 3, 2}));
  // The loop end finds the loop of its own indent, not an inner one.
  EXPECT_EQ(Trace({L(Loop, 0), L(Loop, 1), L(BreakLoop, 2), L(LoopEnd, 1), L(LoopEnd, 0)}, 6),
            (std::vector<int32_t>{0, 1, 2, 4, 1, 2}));
}

TEST_F(InterpreterCore, JumpsGoToTheFirstLabelOfTheirNumber) {
  EXPECT_EQ(Trace({
                L(JumpToLabel, 0, {9}), // 0: no such label
                L(JumpToLabel, 0, {5}), // 1
                L(Body, 0),             // 2
                L(Body, 0),             // 3
                L(Label, 1, {5}),       // 4
                L(Body, 0),             // 5
                L(Label, 0, {5}),       // 6
            }),
            (std::vector<int32_t>{0, 1, 5, 6, 7}));
}

TEST_F(InterpreterCore, CommentsSkipTheirFollowingLines) {
  EXPECT_EQ(
      Trace({L(Comment, 0, {}, "a"), L(CommentLine, 0, {}, "b"), L(CommentLine), L(Body), L(CommentLine)}),
      (std::vector<int32_t>{0, 3, 4, 5}));
}

TEST_F(InterpreterCore, ACallMayTakeTheStackTo1001FramesAndNoFurther) {
  // The common event calls itself, so the frame pushed by the first step is ready to attempt the
  // call that must fail.
  AddCommonEvent(1, TKyrCommonEventItem::TriggerCall, {L(CallEvent, 0, {0, 1})});
  const TKyrEventScriptList caller = Script({L(CallEvent, 0, {0, 1})});
  KyrgScripter->Start(0, caller);
  // Start makes the first frame and the loop pushes 999 more, which gives 1000 without running
  // that many calls.
  for (int i = 1; i < 1000; ++i) KyrgScripter->Push(caller, 0);
  ASSERT_EQ(KyrgScripter->Frames.Count(), 1000);
  EXPECT_TRUE(StepScript(*KyrgScripter));
  EXPECT_EQ(KyrgScripter->Frames.Count(), 1001);
  try {
    StepScript(*KyrgScripter);
    FAIL() << "the call past the limit went through";
  } catch (const EZanError& e) {
    EXPECT_STREQ(e.what(), "Events Call Limit Exceeded");
  }
  // The refused call must leave the stack as it was, neither grown nor emptied.
  EXPECT_EQ(KyrgScripter->Frames.Count(), 1001);
}

TEST_F(InterpreterCore, ACalledFrameReturnsToTheCallersNextLine) {
  // The end command stands in the middle, so the frame has to return before its third line.
  AddCommonEvent(2, TKyrCommonEventItem::TriggerCall, {L(Body), L(EndEvent), L(Body)});
  KyrgScripter->Start(0, Script({L(CallEvent, 0, {0, 2}), L(Body)}));
  ASSERT_TRUE(StepScript(*KyrgScripter));
  ASSERT_EQ(KyrgScripter->Frames.Count(), 2);
  EXPECT_EQ(KyrgScripter->TopFrame().EventId, 0);
  RunSteps(*KyrgScripter, 2); // the body and the end of the called frame
  ASSERT_EQ(KyrgScripter->Frames.Count(), 1);
  // The caller was moved past its call line before the new frame went on top; otherwise it would
  // call again on return.
  EXPECT_EQ(KyrgScripter->TopFrame().LineIndex, 1);
}

TEST_F(InterpreterCore, CallsReachTheLookupsMessages) {
  AddEvent(4, {L(Body)});
  struct TCase {
    std::vector<int32_t> Params;
    int32_t FrameEvent;
    const char* Message;
  };
  // The first parameter chooses the kind of call: 0 a common event, 1 a map event and page, 2 the
  // same two read from variables. Event 4 has a page 1 but no page 2, and 10005 names the
  // executing event.
  const std::vector<TCase> cases = {
      {{0, 7}, 0, "Invalid Common Event"},
      {{1, 9, 1}, 0, "Invalid Event Name"},
      {{1, 4, 2}, 0, "Invalid Event Page"},
      // The executing event of a common event's frame is none.
      {{1, 10005, 1}, 0, "Invalid Event Name"},
  };
  for (const TCase& c : cases) {
    KyrgScripter->Start(c.FrameEvent, Script({L(CallEvent, 0, c.Params)}));
    try {
      StepScript(*KyrgScripter);
      ADD_FAILURE() << "no failure for " << testing::PrintToString(c.Params);
    } catch (const EZanError& e) {
      EXPECT_STREQ(e.what(), c.Message);
    }
  }
  // The executing event itself, and an event and page named by variables.
  KyrgScripter->Start(4, Script({L(CallEvent, 0, {1, 10005, 1})}));
  ASSERT_TRUE(StepScript(*KyrgScripter));
  EXPECT_EQ(KyrgScripter->TopFrame().EventId, 4);
  // Variable 1 names the event and variable 2 its page, so the call {2, 1, 2} reaches page 1 of
  // event 4.
  KyrgSystem->SetVariable(1, 4);
  KyrgSystem->SetVariable(2, 1);
  KyrgScripter->Start(0, Script({L(CallEvent, 0, {2, 1, 2})}));
  ASSERT_TRUE(StepScript(*KyrgScripter));
  EXPECT_EQ(KyrgScripter->TopFrame().EventId, 4);
}

TEST_F(InterpreterCore, AParallelScriptRestartsAtLineZeroOncePerPass) {
  TKyrgRegularScripter parallel;
  parallel.Start(0, Script({L(Body), L(Body)}));
  // Three lines a pass: had the pass not stopped at line 0, 10000 steps would leave it at line 1.
  RunParallel(parallel);
  ASSERT_TRUE(parallel.IsRunning());
  EXPECT_EQ(parallel.Frames.Count(), 1);
  EXPECT_EQ(parallel.TopFrame().LineIndex, 0);
  // A wait of 0 still ends the pass, and the script goes on in the next one.
  parallel.Start(0, Script({L(Wait, 0, {0}), L(Body)}));
  RunParallel(parallel);
  EXPECT_EQ(parallel.TopFrame().LineIndex, 1);
  // A wait of 0 counts as one frame, and the pass that ran it already uses that frame up.
  EXPECT_EQ(parallel.WaitFrames, 0);
  RunParallel(parallel);
  EXPECT_EQ(parallel.TopFrame().LineIndex, 0);
  // The common event's parallel pass goes through the installed runner.
  AddCommonEvent(1, TKyrCommonEventItem::TriggerParallel, {L(Wait, 0, {2}), L(Body)});
  KyrgCommonEvent->RunAllParallel();
  TKyrgRegularScripter& common = KyrgCommonEvent->Item(1).Parallel;
  ASSERT_TRUE(common.IsRunning());
  EXPECT_EQ(common.TopFrame().LineIndex, 1);
  // Two tenths are 12 frames, and the pass takes one off before it ends, which leaves 11.
  EXPECT_EQ(common.WaitFrames, 11);
}

TEST_F(InterpreterCore, WaitsAreTenthsOfASecondAndNeverLessThanAFrame) {
  // A second has 60 frames, so a tenth is 6: 25 tenths give 150. Zero and negative waits are
  // raised to one frame.
  for (auto [tenths, frames] : std::vector<std::pair<int32_t, int32_t>>{{0, 1}, {1, 6}, {25, 150}, {-4, 1}}) {
    KyrgScripter->Start(0, Script({L(Wait, 0, {tenths})}));
    StepScript(*KyrgScripter);
    EXPECT_EQ(KyrgScripter->WaitFrames, frames) << tenths;
  }
  // 2000000000 * 6 does not fit into 32 bits, so the wait has to be held at the largest value
  // instead of wrapping round to a negative one.
  KyrgScripter->Start(0, Script({L(Wait, 0, {2000000000})}));
  StepScript(*KyrgScripter);
  EXPECT_EQ(KyrgScripter->WaitFrames, INT32_MAX);
}

TEST_F(InterpreterCore, AMapEventStartAndAnAutomaticCommonEventFoundInOnePassRunTheEventFirst) {
  AddCommonEvent(1, TKyrCommonEventItem::TriggerAuto, {L(Wait, 0, {10})});
  TKyrgEventItem& event = AddEvent(3, {L(Wait, 0, {10})});
  event.Started = 1;
  event.StartedByActionKey = 1;
  RunForeground(*KyrgScripter);
  // Both starts are taken in the same pass. The common event's frame lies below and the map
  // event's on top, and as the top frame is the one that runs, the map event goes first.
  ASSERT_EQ(KyrgScripter->Frames.Count(), 2);
  // The request is consumed by the start; left set, it would start the event again when the script
  // is over.
  EXPECT_EQ(event.Started, 0);
  EXPECT_EQ(KyrgScripter->TopFrame().EventId, 3);
  EXPECT_EQ(KyrgScripter->TopFrame().StartedByActionKey, 1);
  EXPECT_EQ(KyrgScripter->TopFrame().LineIndex, 1);
  EXPECT_EQ(KyrgScripter->Frames.CheckedIndex(0).EventId, 0);
  // The common event has not run a line yet, while the event above it has already passed its wait.
  EXPECT_EQ(KyrgScripter->Frames.CheckedIndex(0).LineIndex, 0);
}

TEST_F(InterpreterCore, AScriptOfOnlyItsEndLineNeverStarts) {
  // The reference leads to the database entry, so the changes made to it below are seen by the
  // next readiness check.
  TKyrCommonEventItem& item = AddCommonEvent(1, TKyrCommonEventItem::TriggerAuto, {});
  EXPECT_FALSE(TKyrgCommonEvent::AutoStartReady(KyrgCommonEvent->Item(1)));
  RunForeground(*KyrgScripter);
  EXPECT_FALSE(KyrgScripter->IsRunning());
  // With a line it starts, unless its switch condition is off.
  TGameBuilder::SetScript(item, {L(Wait, 0, {1})});
  EXPECT_TRUE(TKyrgCommonEvent::AutoStartReady(KyrgCommonEvent->Item(1)));
  item.SwitchCondition = 1;
  item.SwitchId = 8;
  EXPECT_FALSE(TKyrgCommonEvent::AutoStartReady(KyrgCommonEvent->Item(1)));
  KyrgSystem->SetSwitch(8, true);
  EXPECT_TRUE(TKyrgCommonEvent::AutoStartReady(KyrgCommonEvent->Item(1)));
  // The switch is on and the script has a line, so the trigger alone decides here.
  item.Trigger = TKyrCommonEventItem::TriggerParallel;
  EXPECT_FALSE(TKyrgCommonEvent::AutoStartReady(KyrgCommonEvent->Item(1)));
}

TEST_F(InterpreterCore, AFrameStackSavedMidScriptResumesAtTheSameLine) {
  AddCommonEvent(1, TKyrCommonEventItem::TriggerCall, {L(Body), L(Body), L(Body)});
  KyrgScripter->Start(
      0, Script({L(ConditionalBranch, 0, {0, 1, 1}), L(CallEvent, 1, {0, 1}), L(Body, 1), L(BranchEnd, 0)}));
  RunSteps(*KyrgScripter, 3); // the branch, the call and the called frame's first line
  ASSERT_EQ(KyrgScripter->Frames.Count(), 2);
  // Set by hand to a value that a fresh interpreter would not have, so that the loaded one proves
  // it was saved.
  KyrgScripter->WaitFrames = 4;
  const std::vector<uint8_t> bytes = KyrgScripter->SaveToBytes();

  TKyrgScripter loaded;
  loaded.LoadFromBytes(bytes);
  ASSERT_EQ(loaded.Frames.Count(), 2);
  EXPECT_EQ(loaded.WaitFrames, 4);
  EXPECT_EQ(loaded.TopFrame().LineIndex, 1);
  // 255 is what the taken branch left at indent 0. It has to survive, because an else line after
  // loading would still decide by it.
  EXPECT_EQ(loaded.Frames.CheckedIndex(0).BranchResults.Bytes, (std::vector<uint8_t>{255}));
  // With the wait left at 4 the steps below would hold and the loop's assertion would fail.
  loaded.WaitFrames = 0;
  std::vector<std::pair<int32_t, int32_t>> executed;
  while (loaded.IsRunning()) {
    executed.emplace_back(loaded.Frames.Count(), loaded.TopFrame().LineIndex);
    ASSERT_TRUE(StepScript(loaded));
  }
  EXPECT_EQ(executed,
            (std::vector<std::pair<int32_t, int32_t>>{{2, 1}, {2, 2}, {2, 3}, {1, 2}, {1, 3}, {1, 4}}));
}

TEST_F(InterpreterCore, EndingTheLastFrameOfAMapEventHandsTheEventBack) {
  TKyrgEventItem& event = AddEvent(2, {});
  // The event is put into the state it has during its script: marked as running and turned away
  // from its own direction. The end has to undo both, so the facing returns from 3 to 1.
  event.ScriptRunning = 1;
  event.Direction = 1;
  event.Facing = 3;
  KyrgSystem->FaceName = "Someone";
  KyrgScripter->Start(2, Script({L(EndEvent), L(Body)}));
  KyrgScripter->WaitingForMessage = 1;
  ASSERT_TRUE(StepScript(*KyrgScripter));
  EXPECT_FALSE(KyrgScripter->IsRunning());
  EXPECT_EQ(event.ScriptRunning, 0);
  EXPECT_EQ(event.Facing, 1);
  EXPECT_EQ(KyrgSystem->FaceName, "");
  EXPECT_EQ(KyrgScripter->WaitingForMessage, 0);
  // The battle interpreter's end also forgets the keys pressed.
  UseInput("1 decide\n");
  PollInput();
  ASSERT_TRUE(MultiInput->IsPressed(ibDecide));
  // An empty script has just its end line, so a single step reaches the end of the last frame.
  KyrgBattleScripter->Start(0, Script({}));
  StepScript(*KyrgBattleScripter);
  EXPECT_FALSE(KyrgBattleScripter->IsRunning());
  EXPECT_FALSE(MultiInput->IsPressed(ibDecide));
}

// On the foreground, erasing the event does not stop its script; the frame moves on to the next
// line.
TEST_F(InterpreterCore, EraseEventDeactivatesTheExecutingEventAndGoesOn) {
  TKyrgEventItem& event = AddEvent(5, {});
  KyrgScripter->Start(5, Script({L(EraseEvent), L(Body)}));
  ASSERT_TRUE(StepScript(*KyrgScripter));
  EXPECT_EQ(event.Active, 0);
  EXPECT_EQ(KyrgScripter->TopFrame().LineIndex, 1);
}

// A parallel pass of an event's script stops after the line that erases the event, also when a
// frame of another event was pushed and ended in the same pass.
TEST_F(InterpreterCore, AParallelPassStopsAfterTheLineThatErasesItsEvent) {
  // Adds 1 to variable 1, which turns the variable into a counter of the lines that ran.
  const auto addOne = L(SetVariables, 0, {0, 1, 1, 1, 0, 1, 0});
  AddEvent(3, {addOne});
  TKyrgEventItem& event = AddEvent(5, {});
  TKyrgRegularScripter parallel;
  parallel.Start(5, Script({addOne, L(CallEvent, 0, {1, 3, 1}), addOne, L(EraseEvent), addOne}));
  RunParallel(parallel);
  EXPECT_EQ(event.Active, 0);
  // Counts the first line, the one in the called event 3 and the one after the call. The last
  // addition would make it 4, so the pass stopped right after the erasing.
  EXPECT_EQ(KyrgSystem->GetVariable(1), 3);
  ASSERT_TRUE(parallel.IsRunning());
  // The frame is kept and already points past the erasing line; it is the pass that ends, not the
  // script.
  EXPECT_EQ(parallel.TopFrame().LineIndex, 4);
}

TEST_F(InterpreterCore, TheCommandTableIsInCodeOrderAndUnknownCodesDoNothing) {
  const auto table = KyrCommandTable();
  EXPECT_EQ(table.size(), 110u);
  // Comparing addresses instead of codes also catches a doubled code, since the lookup can return
  // just one of the two rows.
  for (const TKyrCommand& row : table) EXPECT_EQ(FindCommand(row.Code), &row);
  // Continuation lines belong to the command before them and have no row of their own.
  EXPECT_EQ(FindCommand(MessageLine), nullptr);
  EXPECT_EQ(FindCommand(CommentLine), nullptr);
  EXPECT_EQ(FindCommand(12345), nullptr);
  // A line of an unknown code and a known one with too few parameters (a jump to label 0).
  EXPECT_EQ(Trace({L(12345, 0, {1, 2}), L(JumpToLabel), L(Body), L(Label, 0, {0})}),
            (std::vector<int32_t>{0, 1, 4}));
}

TEST_F(InterpreterCore, KeyInputReadsTheAcceptedKeysInBothModes) {
  // Immediate mode with nothing held stores 0, with the direction held its code.
  KyrgSystem->SetVariable(7, 99);
  RunScript({L(KeyInput, 0, {7, 0, 1, 1, 1})});
  // The 99 set before shows that 0 is really written and the variable is not simply left alone.
  EXPECT_EQ(KyrgSystem->GetVariable(7), 0);
  UseInput("1-3 left\n2-3 decide\n");
  PollInput();
  RunScript({L(KeyInput, 0, {7, 0, 1, 1, 1})});
  EXPECT_EQ(KyrgSystem->GetVariable(7), kcLeft);
  // Frame 2 holds both keys: the decision key wins over the direction. The last script of this
  // group does not accept it and gets the direction again.
  PollInput();
  RunScript({L(KeyInput, 0, {7, 0, 1, 1, 1})});
  EXPECT_EQ(KyrgSystem->GetVariable(7), kcDecision);
  RunScript({L(KeyInput, 0, {7, 0, 1, 0, 0})});
  EXPECT_EQ(KyrgSystem->GetVariable(7), kcLeft);

  // Waiting mode: the decision key pressed before the command is not the answer.
  UseInput("1 decide\n3 up right\n");
  PollInput();
  // The second parameter turns waiting on. The decision key is still down from the poll before, so
  // the command has to set that press aside.
  KyrgScripter->Start(0, Script({L(KeyInput, 0, {8, 1, 1, 1, 0}), L(Body)}));
  ASSERT_TRUE(StepScript(*KyrgScripter));
  EXPECT_EQ(KyrgScripter->WaitingForKey, 1);
  // Returns false while it waits: the old press neither answers nor lets the script move on.
  EXPECT_FALSE(StepScript(*KyrgScripter));
  PollInput(); // frame 2: nothing
  EXPECT_FALSE(StepScript(*KyrgScripter));
  PollInput(); // frame 3: up wins over right
  EXPECT_TRUE(StepScript(*KyrgScripter));
  EXPECT_EQ(KyrgSystem->GetVariable(8), kcUp);
  EXPECT_EQ(KyrgScripter->WaitingForKey, 0);
}

} // namespace

namespace {

// Each test puts the interpreter into a waiting state and then steps it. StepScript gives false
// when the script is held or has been ended by the wait, and true when it went on.
class StepWaits : public InterpreterFixture {};

TEST_F(StepWaits, AnEscapeThatEndsTheEventEndsItOnlyWhenTheBattleWasEscaped) {
  const int& battles = Host.Battles;
  for (uint8_t outcome : {0, 1}) {
    KyrgScripter->Start(0, Script({L(StartBattle, 0, {}), L(Body)}));
    ASSERT_TRUE(StepScript(*KyrgScripter)); // the battle line hands its battle over
    // Writes the battle's outcome where the battle command expects it, in the result for its own
    // indent, as no battle is really fought here.
    BlockResult(KyrgScripter->TopFrame(), 0) = outcome;
    KyrgScripter->EscapeEndsEvent = 1;
    // Outcome 1 is the escape: the script ends and the step reports false. With outcome 0 the flag
    // has no effect and the body runs. The flag is cleared in both cases, so it cannot act on a
    // later battle.
    EXPECT_EQ(StepScript(*KyrgScripter), outcome == 0) << int(outcome);
    EXPECT_EQ(KyrgScripter->EscapeEndsEvent, 0);
    EXPECT_EQ(KyrgScripter->IsRunning(), outcome == 0);
  }
  EXPECT_EQ(battles, 2);
}

TEST_F(StepWaits, TheInnQuestionChargesAndStaysOnlyForItsFirstChoiceOnceTheWindowIsClosed) {
  const int& stays = Host.InnStays;
  KyrgPartyInfo->Gold = 100;
  // The second choice comes first and must cost nothing; the first choice then pays 30. That gives
  // one stay and 100 - 30 = 70 gold after both rounds.
  for (uint8_t choice : {1, 0}) {
    KyrgScripter->Start(0, Script({L(OfferInn, 0, {0, 30}), L(Body)}));
    ASSERT_TRUE(StepScript(*KyrgScripter));
    ASSERT_TRUE(Window->InnMode);
    ASSERT_TRUE(Window->ResultTarget.Deliver(choice));
    // The answer is already in, but the window is still open, so nothing is charged yet and the
    // script holds.
    EXPECT_FALSE(StepScript(*KyrgScripter));
    Window->Release();
    EXPECT_TRUE(StepScript(*KyrgScripter));
    EXPECT_FALSE(Window->InnMode);
  }
  EXPECT_EQ(stays, 1);
  EXPECT_EQ(KyrgPartyInfo->Gold, 70);
}

TEST_F(StepWaits, WaitingForMovesHoldsWhileAForcedRouteRuns) {
  TKyrgEventItem& event = AddEvent(1, {});
  event.ForcedRouteActive = 1;
  KyrgScripter->Start(0, Script({L(Body)}));
  KyrgScripter->WaitingForMoves = 1;
  EXPECT_FALSE(StepScript(*KyrgScripter));
  // The route stays active here; its done mark alone releases the wait. Without that, a route that
  // repeats for ever would hold the script for ever.
  event.ForcedRouteDone = 1; // a repeating route counts as finished after its first pass
  EXPECT_TRUE(StepScript(*KyrgScripter));
  EXPECT_EQ(KyrgScripter->WaitingForMoves, 0);
}

TEST_F(StepWaits, DamagedFramesEndInsteadOfRunningAwayOrGrowing) {
  // A saved line index outside the script ends the frame like its end line.
  for (int32_t index : {-3, 1 << 30}) {
    KyrgScripter->Start(0, Script({L(Body)}));
    KyrgScripter->TopFrame().LineIndex = index;
    // The step counts as done even though no command ran, the same as for a normal end line.
    EXPECT_TRUE(StepScript(*KyrgScripter));
    EXPECT_FALSE(KyrgScripter->IsRunning()) << index;
  }
  // A damaged indent keeps the block results within their bound.
  Trace({L(ConditionalBranch, INT32_MAX, {0, 1, 1}), L(ConditionalBranch, -7, {0, 1, 0}), L(Body)});
  KyrgScripter->Start(0, Script({L(ConditionalBranch, INT32_MAX, {0, 1, 1})}));
  StepScript(*KyrgScripter);
  // The results grow with the indent, so an unchecked INT32_MAX would ask for an enormous buffer.
  // The size stops at the bound instead.
  EXPECT_EQ(KyrgScripter->TopFrame().BranchResults.Size(), size_t(KyrMaxBlockDepth));
}

} // namespace

namespace {

// Commands that need a scene go through whichever host is installed. These tests swap that host
// and watch where the calls arrive.
class InterpreterHostCalls : public InterpreterFixture {};

// Each command that asks something of the scenes, with the call it makes.
struct THostCallCase {
  TKyrEventScriptLine Line;
  const char* Call;
};

// The lines carry enough parameters to get as far as their host call; the names are searched for
// in the error text.
std::vector<THostCallCase> HostCallCases() {
  return {
      {L(KyrCmd::HideScreen, 0, {3}), "HideScreen"},
      {L(KyrCmd::RevealScreen, 0, {3}), "RevealScreen"},
      {L(KyrCmd::TransferParty, 0, {1, 2, 3}), "RequestTransfer"},
      {L(KyrCmd::CallSaveScreen), "OpenSaveScreen"},
      {L(KyrCmd::GameOver), "FadeOutScene"},
      {L(KyrCmd::CallShop, 0, {0, 0, 0, 0}), "OpenShop"},
      {L(KyrCmd::CallNameInput, 0, {1, 0, 0}), "OpenNameInput"},
      {L(KyrCmd::StartBattle, 0, {0, 1, 0, 0, 0, 0}), "StartBattle"},
      {L(KyrCmd::SetBackdrop, 0, {}, "Ruins"), "SetBattleBackdrop"},
      {L(KyrCmd::AbortBattle), "AbortBattle"},
  };
}

TEST_F(InterpreterHostCalls, ACommandWhoseCallReachesNoHostIsAnInternalErrorNamingTheCall) {
  // Takes the place of the fixture's host for as long as it lives, so the calls have nowhere to
  // go.
  TNoInterpreterHost none;
  for (const THostCallCase& c : HostCallCases()) {
    KyrgScripter->Start(0, Script({c.Line, L(Body)}));
    try {
      StepScript(*KyrgScripter);
      ADD_FAILURE() << c.Call << " ran without a host";
    } catch (const EInternalError& error) {
      // Looks for the name anywhere in the text, so the rest of the wording may change.
      EXPECT_NE(std::string(error.what()).find(c.Call), std::string::npos) << error.what();
    }
    // The error leaves the script standing in the middle; clearing it gives the next case an empty
    // stack.
    KyrgScripter->Clear();
  }
}

TEST_F(InterpreterHostCalls, EachCommandReachesTheInstalledHostAndTheOneBeforeComesBack) {
  {
    // Installs itself when it is made and gives way to the fixture's host at the end of the block,
    // so hosts have to be destroyed in reverse order.
    TTestInterpreterHost inner;
    RunScript(
        {L(KyrCmd::HideScreen, 0, {3}), L(KyrCmd::SetBackdrop, 0, {}, "Ruins"), L(KyrCmd::AbortBattle)});
    // The letter tells hiding from revealing, and the number is the command's parameter passed on
    // unchanged.
    EXPECT_EQ(inner.ScreenCalls, (std::vector<std::pair<char, int32_t>>{{'h', 3}}));
    EXPECT_EQ(inner.Backdrops, std::vector<std::string>{"Ruins"});
    EXPECT_EQ(inner.Aborts, 1);
  }
  // The outer host must have seen none of the inner calls; the next script then shows that it
  // receives calls again.
  EXPECT_TRUE(Host.ScreenCalls.empty());
  RunScript({L(KyrCmd::RevealScreen, 0, {4})});
  EXPECT_EQ(Host.ScreenCalls, (std::vector<std::pair<char, int32_t>>{{'r', 4}}));
}

} // namespace
