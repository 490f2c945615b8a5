// The message commands through the message window frame by frame: pages of at most four lines,
// choices and number entry under the text when they fit, cancel kinds, consecutive pages opening in
// place, the window gates, the message settings, and the message pool paged by the foreground loop.
#include "InterpreterFixture.h"

#include "world/KyrMessagePool.h"

using namespace KyrCmd;

namespace {

// A marker with an effect the test can read: the message position p1.
TKyrEventScriptLine Mark(int32_t indent, int32_t position) {
  return L(SetMessageOptions, indent, {0, position, 0, 0});
}

class MessageCommands : public InterpreterFixture {
protected:
  // One field frame: input, the KeepOpen rule of the field, the window, then the interpreter.
  void Frame(int count = 1) {
    for (int i = 0; i < count; ++i) {
      PollInput();
      if (Window->CloseState > 0) Window->KeepOpen = false;
      Window->Update();
      RunForeground(*KyrgScripter);
    }
  }
  std::vector<std::string> Shown() const { return Window->ShownLines(); }
};

TEST_F(MessageCommands, APageHoldsFourLinesAndChoicesJoinItOnlyWhenTheyFit) {
  KyrgScripter->Start(
      0, Script({L(ShowMessage, 0, {}, "1"), L(MessageLine, 0, {}, "2"), L(MessageLine, 0, {}, "3"),
                 L(MessageLine, 0, {}, "4"), L(MessageLine, 0, {}, "5")}));
  Frame();
  EXPECT_EQ(Window->LineCount(), 4);
  EXPECT_EQ(KyrgScripter->TopFrame().LineIndex, 5);

  // One line and three choices share the page; the choice command has been run with it.
  KyrgScripter->Start(0,
                      Script({L(ShowMessage, 0, {}, "Q"), L(ShowChoices, 0, {0}), L(ChoiceCase, 0, {0}, "A"),
                              L(ChoiceCase, 0, {1}, "B"), L(ChoiceCase, 0, {2}, "C"), L(ChoicesEnd)}));
  Window->Release();
  Frame();
  EXPECT_EQ(Window->LineCount(), 4);
  EXPECT_EQ(KyrgScripter->TopFrame().LineIndex, 2);
  EXPECT_TRUE(Window->ResultTarget.Reaches(KyrgScripter->TopFrame(), 0));

  // Two lines and four choices do not: the choices wait for a page of their own.
  KyrgScripter->Start(0,
                      Script({L(ShowMessage, 0, {}, "Q"), L(MessageLine, 0, {}, "R"), L(ShowChoices, 0, {0}),
                              L(ChoiceCase, 0, {0}, "A"), L(ChoiceCase, 0, {1}, "B"),
                              L(ChoiceCase, 0, {2}, "C"), L(ChoiceCase, 0, {3}, "D"), L(ChoicesEnd)}));
  Window->Release();
  Frame();
  EXPECT_EQ(Window->LineCount(), 2);
  EXPECT_EQ(KyrgScripter->TopFrame().LineIndex, 2);
  EXPECT_TRUE(Window->ResultTarget.Expired());

  // A number entry joins a page with room; the cancel case of kind 5 does not count as a row.
  KyrgScripter->Start(0, Script({L(ShowMessage, 0, {}, "How many?"), L(InputNumber, 0, {3, 12})}));
  Window->Release();
  Frame();
  EXPECT_EQ(Window->NumberDigits, 3);
  EXPECT_EQ(Window->NumberVariable, 12);
  EXPECT_EQ(KyrgScripter->TopFrame().LineIndex, 2);
}

TEST_F(MessageCommands, CancelKindFiveShowsFourChoicesAndCancelRunsTheSeparateCase) {
  UseInput("60 cancel\n");
  KyrgScripter->Start(0, Script({
                             L(ShowChoices, 0, {5}),
                             L(ChoiceCase, 0, {0}, "A"),
                             Mark(1, 0),
                             L(ChoiceCase, 0, {1}, "B"),
                             Mark(1, 0),
                             L(ChoiceCase, 0, {2}, "C"),
                             Mark(1, 0),
                             L(ChoiceCase, 0, {3}, "D"),
                             Mark(1, 0),
                             L(ChoiceCase, 0, {4}),
                             Mark(1, 1),
                             L(ChoicesEnd),
                         }));
  KyrgSystem->MessagePosition = 2;
  Frame();
  EXPECT_EQ(Window->LineCount(), 4);
  EXPECT_EQ(Window->CancelKind, 5);
  Frame(100);
  EXPECT_FALSE(KyrgScripter->IsRunning());
  EXPECT_EQ(KyrgSystem->MessagePosition, 1);
}

TEST_F(MessageCommands, CancelKindZeroIgnoresCancelAndTheDecisionPicksTheCursor) {
  UseInput("60 cancel\n70 down\n80 decide\n");
  KyrgScripter->Start(0, Script({
                             L(ShowChoices, 0, {0}),
                             L(ChoiceCase, 0, {0}, "A"),
                             Mark(1, 0),
                             L(ChoiceCase, 0, {1}, "B"),
                             Mark(1, 1),
                             L(ChoicesEnd),
                         }));
  KyrgSystem->MessagePosition = 2;
  Frame(75);
  EXPECT_TRUE(Window->HasSheet());
  EXPECT_TRUE(KyrgScripter->IsRunning());
  Frame(60);
  EXPECT_FALSE(KyrgScripter->IsRunning());
  EXPECT_EQ(KyrgSystem->MessagePosition, 1);
}

TEST_F(MessageCommands, AFollowingMessageOpensInPlaceInTheFrameThePageWasDismissed) {
  UseInput("80 decide\n");
  KyrgScripter->Start(0, Script({L(ShowMessage, 0, {}, "One"), L(ShowMessage, 0, {}, "Two")}));
  Frame(79);
  ASSERT_EQ(Shown(), (std::vector<std::string>{"One"}));
  ASSERT_TRUE(Window->IsOpen());
  Frame();
  // The window did not fold: the second page stands in it at once.
  EXPECT_EQ(Shown(), (std::vector<std::string>{"Two"}));
  EXPECT_EQ(Window->CloseState, 0);
  EXPECT_EQ(Window->OpenState, 8);
  EXPECT_EQ(KyrgSystem->EventMessage, 1);
}

TEST_F(MessageCommands, SettingsCommandsWaitForTheWindowAndStoreTheirValues) {
  Window->StartPage();
  Window->AddLine("busy");
  KyrgScripter->Start(0, Script({L(SetMessageOptions, 0, {1, 0, 0, 1}), L(SetFace, 0, {5, 1, 1}, "")}));
  EXPECT_FALSE(StepScript(*KyrgScripter));
  EXPECT_EQ(KyrgScripter->TopFrame().LineIndex, 0);
  Window->Release();
  RunSteps(*KyrgScripter);
  EXPECT_EQ(KyrgSystem->MessageTransparent, 1);
  EXPECT_EQ(KyrgSystem->MessagePosition, 0);
  EXPECT_EQ(KyrgSystem->MessageAutoPosition, 0);
  EXPECT_EQ(KyrgSystem->MessageKeepEvents, 1);
  EXPECT_EQ(KyrgSystem->FaceIndex, 5);
  EXPECT_EQ(KyrgSystem->FaceRight, 1);
  EXPECT_EQ(KyrgSystem->FaceFlipped, 1);
}

TEST_F(MessageCommands, ThePoolIsShownPageByPageWithoutTheFace) {
  UseInput("80 decide\n");
  KyrgSystem->EventMessage = 1;
  for (const char* text : {"", "Level up!", "HP +3", "", "MP +1"}) KyrMessagePool->Push(text);
  Frame();
  EXPECT_EQ(KyrgSystem->EventMessage, 0);
  EXPECT_EQ(Shown(), (std::vector<std::string>{"Level up!", "HP +3"}));
  EXPECT_EQ(KyrgScripter->WaitingForMessage, 1);
  Frame(79);
  EXPECT_EQ(Shown(), (std::vector<std::string>{"MP +1"}));
  EXPECT_EQ(KyrMessagePool->Count(), 0);
  // A pool of empty texts only shows no page.
  Window->Release();
  KyrMessagePool->Push("");
  Frame();
  EXPECT_FALSE(Window->IsOpen());
  EXPECT_EQ(KyrMessagePool->Count(), 0);
}

TEST_F(MessageCommands, F10InTestPlayEndsTheRunningEventAndClosesItsMessage) {
  IsTestPlay = true;
  UseInput("30 f10\n");
  KyrgScripter->Start(0, Script({L(ShowMessage, 0, {}, "Stuck"), L(Body)}));
  Frame(29);
  ASSERT_TRUE(Window->HasSheet());
  ASSERT_TRUE(KyrgScripter->IsRunning());
  Frame();
  EXPECT_FALSE(KyrgScripter->IsRunning());
  EXPECT_GT(Window->CloseState, 0);
}

} // namespace
