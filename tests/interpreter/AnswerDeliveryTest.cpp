// Answers the message window hands back after the asking frame moved on: a choice reaches its byte
// however the frame's blocks grew meanwhile, and lands in no other frame once its own is gone; the
// inn's stay follows only the answer to the inn of the interpreter that offered it.
#include "InterpreterFixture.h"

#include "world/KyrgPartyInfo.h"

#include <functional>

using namespace KyrCmd;

namespace {

TKyrEventScriptLine TurnOn(int32_t id, int32_t indent) { return L(SetSwitches, indent, {0, id, id, 0}); }

// A choice of two at indent 0 whose cases turn on switch 1 or 2.
std::vector<TKyrEventScriptLine> TwoChoices() {
  return {L(ShowChoices, 0, {0}), L(ChoiceCase, 0, {0}, "Yes"),
          TurnOn(1, 1),           L(ChoiceCase, 0, {1}, "No"),
          TurnOn(2, 1),           L(ChoicesEnd, 0)};
}

// The inn at 30 G whose cases turn on switch 1 (stay) or 2 (leave).
std::vector<TKyrEventScriptLine> Inn() {
  return {L(OfferInn, 0, {0, 30}), L(StayCase, 0), TurnOn(1, 1), L(LeaveCase, 0), TurnOn(2, 1), L(InnEnd, 0)};
}

class AnswerDelivery : public InterpreterFixture {
protected:
  // One field frame: input, the parallel interpreter (when there is one), the window, the
  // foreground interpreter.
  void Frame(int count = 1) {
    for (int i = 0; i < count; ++i) {
      PollInput();
      if (Window->CloseState > 0) Window->KeepOpen = false;
      if (Parallel.IsRunning()) RunParallel(Parallel);
      Window->Update();
      RunForeground(*KyrgScripter);
    }
  }
  bool On(int32_t id) const { return KyrgSystem->GetSwitch(id); }

  TKyrgRegularScripter Parallel;
  int& InnStays = Host.InnStays;
};

TEST_F(AnswerDelivery, AChoiceReachesItsByteAfterADeeperBlockGrewTheFrame) {
  UseInput("60 down\n70 decide\n");
  KyrgScripter->Start(0, Script(TwoChoices()));
  Frame();
  ASSERT_TRUE(Window->HasSheet());
  // The frame's block bytes move to a larger array.
  TKyrgScriptData& frame = KyrgScripter->TopFrame();
  BlockResult(frame, 300) = 9;
  frame.BranchResults.Bytes.shrink_to_fit();
  Frame(100);
  EXPECT_FALSE(KyrgScripter->IsRunning());
  EXPECT_FALSE(On(1));
  EXPECT_TRUE(On(2)) << "the second choice's case ran";
}

TEST_F(AnswerDelivery, AnAnswerForAFrameThatIsGoneLandsInNoOtherFrame) {
  struct TCase {
    const char* Name;
    std::function<void(TKyrgBaseScripter&)> Replace; // the asking frame goes, another takes its place
  };
  const TCase cases[] = {
      {"the page changed", [](TKyrgBaseScripter& s) { s.Clear(); }},
      {"the frame ended", [](TKyrgBaseScripter& s) { s.EndFrame(); }},
      {"a game was loaded",
       [](TKyrgBaseScripter& s) {
         const std::vector<uint8_t> saved = s.SaveToBytes();
         s.LoadFromBytes(saved);
       }},
  };
  for (const TCase& test : cases) {
    SCOPED_TRACE(test.Name);
    UseInput("60 down\n70 decide\n");
    KyrgScripter->Clear();
    KyrgScripter->Start(0, Script(TwoChoices()));
    Frame();
    ASSERT_TRUE(Window->HasSheet());
    test.Replace(*KyrgScripter);
    if (!KyrgScripter->IsRunning()) KyrgScripter->Push(Script({L(Wait, 0, {100})}), 0);
    TKyrgScriptData& other = KyrgScripter->TopFrame();
    BlockResult(other, 0) = 200;
    // The player answers with the second choice while the other frame waits.
    for (int i = 0; i < 100; ++i) {
      PollInput();
      if (Window->CloseState > 0) Window->KeepOpen = false;
      Window->Update();
    }
    EXPECT_FALSE(Window->HasSheet()) << "the answer closed the window";
    ASSERT_TRUE(KyrgScripter->IsRunning());
    EXPECT_EQ(BlockResult(KyrgScripter->TopFrame(), 0), 200);
    Window->Reset();
  }
}

// A parallel interpreter offers the inn while the foreground runs a script of its own whose block
// byte at the inn's indent holds 0 (as after any true branch): only the inn's answer counts.
TEST_F(AnswerDelivery, OnlyTheInterpreterThatOfferedTheInnActsOnItsAnswer) {
  struct TCase {
    const char* Answer;
    bool Stays;
  };
  for (const TCase& test : {TCase{"decide", true}, TCase{"cancel", false}}) {
    SCOPED_TRACE(test.Answer);
    KyrgSystem->SetSwitch(1, false);
    KyrgSystem->SetSwitch(2, false);
    KyrgPartyInfo->Gold = 100;
    InnStays = 0;
    UseInput(std::string("60 ") + test.Answer + "\n");
    Parallel.Start(0, Script(Inn()));
    KyrgScripter->Start(0, Script({L(Loop, 0), L(Body, 1), L(LoopEnd, 0)}));
    Frame();
    ASSERT_TRUE(Window->HasSheet());
    EXPECT_FALSE(StepScript(*KyrgScripter)) << "every script waits while the question is shown";
    Frame(100);
    EXPECT_EQ(KyrgPartyInfo->Gold, test.Stays ? 70 : 100);
    EXPECT_EQ(InnStays, test.Stays ? 1 : 0);
    EXPECT_EQ(On(1), test.Stays) << "the stay case";
    EXPECT_EQ(On(2), !test.Stays) << "the leave case";
    Parallel.Clear();
    Window->Reset();
  }
}

TEST_F(AnswerDelivery, AnInnWhoseFrameIsGoneIsNeitherPaidNorStayedIn) {
  KyrgPartyInfo->Gold = 100;
  UseInput("60 decide\n");
  Parallel.Start(0, Script(Inn()));
  Frame();
  ASSERT_TRUE(Window->HasSheet());
  // The event's page changes under the question.
  Parallel.Clear();
  KyrgScripter->Start(0, Script({L(Loop, 0), L(Body, 1), L(LoopEnd, 0)}));
  Frame(100);
  EXPECT_FALSE(Window->HasSheet());
  EXPECT_EQ(KyrgPartyInfo->Gold, 100);
  EXPECT_EQ(InnStays, 0);
  EXPECT_FALSE(On(1));
}

} // namespace
