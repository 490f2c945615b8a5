// The shop, inn and name-input commands: what they hand over, the question of the inn and its price,
// and the case lines that follow the result byte.
#include "InterpreterFixture.h"

#include "interpreter/ShopInnNameCommands.h"
#include "world/KyrgPartyInfo.h"
#include "world/KyrgScripter.h"

#include <optional>

namespace {

// Each test runs a script in the fixture's interpreter and checks what a command leaves in the
// host, the message window and the global state. Shop and name requests are read from the host. A
// priced inn leaves a question in the window instead, and the window's ResultTarget ties the later
// answer to the result byte of the command's indent. The case lines branch on that byte, so a test
// can write it or deliver an answer without a shop scene or player input.
class ShopInnNameCommands : public InterpreterFixture {
protected:
  void SetUp() override {
    InterpreterFixture::SetUp();
    TKyrVocabularyInn& inn = DataBase.Vocabulary->Inns[1];
    inn.GreetingBeforePrice = "Rest for ";
    inn.GreetingAfterPrice = " a night?";
    inn.StayChoice = "Stay";
    inn.CancelChoice = "Leave";
    DataBase.Vocabulary->Currency = "G";
  }

  // These are references into the host, so resetting InnStays in a test resets the host's own
  // counter.
  std::optional<TKyrShopRequest>& Shop = Host.Shop;
  std::optional<TKyrNameRequest>& Name = Host.Name;
  int& InnStays = Host.InnStays;
};

TEST_F(ShopInnNameCommands, CallShopHandsOverKindSetGoodsAndTheResultByteOfItsIndent) {
  KyrgScripter->Start(
      0, Script({L(Body, 0), L(KyrCmd::CallShop, 1, {1, 2, 7, 7, 5, 3, 9}), L(KyrCmd::PurchaseCase, 1)}));
  StepScript(*KyrgScripter);
  // The first step runs the body line and this one the shop call. Stopping here keeps the frame
  // alive for the Reaches check, which must name indent 1 and not 0.
  StepScript(*KyrgScripter);
  ASSERT_TRUE(Shop.has_value());
  EXPECT_EQ(Shop->Kind, 1);
  EXPECT_EQ(Shop->MessageSet, 2);
  EXPECT_EQ(Shop->Goods, (std::vector<int32_t>{5, 3, 9})) << "the goods start at the fifth parameter";
  EXPECT_TRUE(Shop->ResultTarget.Reaches(KyrgScripter->TopFrame(), 1));
  EXPECT_EQ(KyrgSystem->SceneId, 3);
  EXPECT_EQ(KyrgSystem->EventMessage, 1);
}

TEST_F(ShopInnNameCommands, AShopLineWithFourParametersOpensAShopWithoutGoods) {
  // The list ends just before the index where goods begin, so the request must come out with no
  // goods at all.
  RunScript({L(KyrCmd::CallShop, 0, {0, 0, 0, 0})});
  ASSERT_TRUE(Shop.has_value());
  EXPECT_TRUE(Shop->Goods.empty());
}

TEST_F(ShopInnNameCommands, TheCaseLinesRunTheBodyTheResultByteNames) {
  struct TCase {
    int32_t Opening, First, Second;
    uint8_t Result;
    int32_t BodyRun; // index of the body line that runs
  };
  // Lines: 0 opening, 1 first case, 2 body, 3 second case, 4 body, 5 end.
  const TCase cases[] = {
      {KyrCmd::CallShop, KyrCmd::PurchaseCase, KyrCmd::NoPurchaseCase, 0, 2},
      {KyrCmd::CallShop, KyrCmd::PurchaseCase, KyrCmd::NoPurchaseCase, 1, 4},
      {KyrCmd::OfferInn, KyrCmd::StayCase, KyrCmd::LeaveCase, 0, 2},
      {KyrCmd::OfferInn, KyrCmd::StayCase, KyrCmd::LeaveCase, 1, 4},
  };
  for (const TCase& test : cases) {
    KyrgSystem->SceneId = 0;
    KyrgScripter->Start(0, Script({L(Body, 0), L(test.First, 0), L(Body, 1), L(test.Second, 0), L(Body, 1),
                                   L(KyrCmd::ShopEnd, 0)}));
    TKyrgScriptData& frame = KyrgScripter->TopFrame();
    frame.LineIndex = 1;
    BlockResult(frame, 0) = test.Result;
    std::vector<int32_t> executed;
    // The limit of 20 steps ends the test even if a wrong jump makes the script loop.
    for (int limit = 20; KyrgScripter->IsRunning() && limit-- > 0;) {
      // The index is noted before the step, because the step moves it and may end the frame.
      executed.push_back(KyrgScripter->TopFrame().LineIndex);
      if (!StepScript(*KyrgScripter)) break;
    }
    const bool ranFirst = std::find(executed.begin(), executed.end(), 2) != executed.end();
    const bool ranSecond = std::find(executed.begin(), executed.end(), 4) != executed.end();
    // Both bodies are checked, so running the two of them fails as surely as running the wrong
    // one.
    EXPECT_EQ(ranFirst, test.BodyRun == 2) << "opening " << test.Opening << ", result " << int(test.Result);
    EXPECT_EQ(ranSecond, test.BodyRun == 4) << "opening " << test.Opening << ", result " << int(test.Result);
  }
}

TEST_F(ShopInnNameCommands, AFreeInnAsksNothingAndStaysAtOnce) {
  KyrgPartyInfo->Gold = 40;
  RunScript({L(KyrCmd::OfferInn, 0, {0, 0}), L(KyrCmd::StayCase, 0), L(Body, 1), L(KyrCmd::ShopEnd, 0)});
  EXPECT_FALSE(Window->HasSheet()) << "no question";
  EXPECT_EQ(InnStays, 1);
  EXPECT_EQ(KyrgPartyInfo->Gold, 40);
  EXPECT_FALSE(KyrgScripter->IsRunning()) << "the stay case ran and the script ended";
}

TEST_F(ShopInnNameCommands, APricedInnAsksWithThePriceAndGreysTheStayWhenGoldIsShort) {
  // The price is 30: with 100 gold the stay line gets colour 0, with 20 gold colour 3.
  for (int32_t gold : {100, 20}) {
    KyrgPartyInfo->Gold = gold;
    RunScript({L(KyrCmd::OfferInn, 0, {1, 30}), L(KyrCmd::StayCase, 0), L(KyrCmd::LeaveCase, 0),
               L(KyrCmd::ShopEnd, 0)});
    ASSERT_EQ(Window->LineCount(), 3);
    // The literal is split after \x01 because a hex escape takes in every hex digit that follows,
    // and the 3 and 0 of the price would become part of it.
    EXPECT_EQ(Window->Lines[0], "\\$Rest for \x01"
                                "30G a night?");
    EXPECT_EQ(Window->Lines[1], std::string(gold >= 30 ? "  \\C[0]" : "  \\C[3]") + "Stay")
        << "gold " << gold;
    EXPECT_EQ(Window->Lines[2], "  \\C[0]Leave") << "choices are indented by the window";
    EXPECT_EQ(Window->CancelKind, 2);
    EXPECT_TRUE(Window->InnMode);
    EXPECT_EQ(Window->InnPrice, 30);
    EXPECT_TRUE(Window->ResultTarget.Reaches(KyrgScripter->TopFrame(), 0));
    // Until the player answers, the byte says "leave": a question taken away unanswered (another
    // script calling a scene) never counts as a stay.
    EXPECT_EQ(Window->ResultTarget.Read(), std::optional<uint8_t>(1));
    // The script still waits on its question, so the frame, the page and the inn mode are cleared
    // by hand before the next amount of gold.
    KyrgScripter->EndFrame();
    Window->Release();
    Window->InnMode = false;
  }
}

TEST_F(ShopInnNameCommands, StayingPaysThePriceAndRunsTheStayDecliningPaysNothing) {
  for (uint8_t answer : {uint8_t{0}, uint8_t{1}}) {
    KyrgPartyInfo->Gold = 100;
    // The first answer counts a stay; without this reset the declining pass would find 1 where it
    // expects 0.
    InnStays = 0;
    RunScript({L(KyrCmd::OfferInn, 0, {0, 30}), L(KyrCmd::StayCase, 0), L(KyrCmd::LeaveCase, 0),
               L(KyrCmd::ShopEnd, 0)});
    ASSERT_TRUE(Window->InnMode);
    // The window writes the answer and closes.
    ASSERT_TRUE(Window->ResultTarget.Deliver(answer));
    Window->Release();
    RunSteps(*KyrgScripter);
    // Answer 0 leaves 100 - 30 = 70 gold, answer 1 the full 100.
    EXPECT_EQ(KyrgPartyInfo->Gold, answer == 0 ? 70 : 100) << "answer " << int(answer);
    EXPECT_EQ(InnStays, answer == 0 ? 1 : 0) << "answer " << int(answer);
  }
}

TEST_F(ShopInnNameCommands, CallNameInputHandsOverHeroPageAndWhetherTheNameShows) {
  RunScript({L(KyrCmd::CallNameInput, 0, {3, 1, 1})});
  ASSERT_TRUE(Name.has_value());
  EXPECT_EQ(Name->HeroId, 3);
  EXPECT_EQ(Name->InitialPage, 1);
  EXPECT_TRUE(Name->ShowCurrentName);
  EXPECT_EQ(KyrgSystem->SceneId, 4);
}

TEST_F(ShopInnNameCommands, WithoutTheirScenesTheCommandsFailLoudly) {
  // Nothing hands this object to the scripter; constructing it is what puts it in the place of the
  // fixture's host.
  TNoInterpreterHost none;
  KyrgScripter->Start(0, Script({L(KyrCmd::CallShop, 0, {0, 0, 0, 0})}));
  EXPECT_THROW(RunSteps(*KyrgScripter), EInternalError);
}

} // namespace
