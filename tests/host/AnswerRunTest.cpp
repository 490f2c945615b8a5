// Answers in the headless player that come back after the script that asked has moved on: a
// parallel event asks (a choice, the inn, a battle, a shop, a name, a number) and gets its second
// page before the answer comes, so the answer finds its frame gone; and the inn of a parallel event
// answered while a parallel common event without waits runs beside it.
#include "data/KyrCommandCodes.h"
#include "host/BattleRunGame.h"
#include "host/GameMain.h"

namespace {

using json = nlohmann::json;
using battle_run::L;

// Switches of the scenes: the asking event's second page, the asking started, and one per case.
constexpr int32_t PageTwo = 5, Asked = 6, FirstCase = 7, SecondCase = 8;

TKyrEventScriptLine TurnOn(int32_t id, int32_t indent = 0) {
  return L(KyrCmd::SetSwitches, indent, {0, id, id, 0});
}

// A switch of the state file; those past its end were never set.
bool IsOn(const json& state, int32_t id) {
  const json& switches = state["switches"];
  return switches.is_array() && switches.size() >= size_t(id) && switches[size_t(id - 1)] == true;
}

// The shared battle game with an inn and a shop to talk to, and the asking event at (10, 10): its
// first page runs in parallel, its second (switch 5) is an empty page of its own.
class AnswerRun : public TBattleRunGame {
protected:
  void SetUp() override {
    TBattleRunGame::SetUp();
    Game.WithShopAndInnWords();
  }

  void AskingEvent(std::vector<TKyrEventScriptLine> lines) {
    lines.push_back(L(KyrCmd::EraseEvent));
    TKyrEventItem& event = Game.AddEvent(1, 10, 10, "", std::move(lines));
    event.Pages.CheckedGet(1).Trigger = 4;
    TKyrEventPageItem& second = event.Pages.Get(2);
    second.Condition.Flags = TKyrEventCondition::SwitchA;
    second.Condition.SwitchAId = PageTwo;
    TGameBuilder::SetScript(second, {});
  }
  // A parallel common event, running only while `switchId` is on (0: always).
  void ParallelCommonEvent(std::vector<TKyrEventScriptLine> lines, int32_t switchId = 0) {
    TKyrCommonEventItem& common = Game.DataBase().CommonEvent->Get(1);
    common.Trigger = TKyrCommonEventItem::TriggerParallel;
    common.SwitchCondition = switchId != 0;
    common.SwitchId = switchId;
    TGameBuilder::SetScript(common, std::move(lines));
  }
  // Once the asking began, a second of waiting and then the asking event's second page.
  void PageTwoAfterASecond() { ParallelCommonEvent({L(KyrCmd::Wait, 0, {10}), TurnOn(PageTwo)}, Asked); }
  // A map event after the asking one that turns the second page on in the very frame the asking
  // began (its own page runs in parallel once the asking started): for the scenes, which take over
  // before the common events run again.
  void PageTwoInTheSameFrame() {
    TKyrEventItem& helper = Game.AddEvent(1, 12, 10);
    TKyrEventPageItem& page = helper.Pages.Get(2);
    page.Trigger = 4;
    page.Condition.Flags = TKyrEventCondition::SwitchA;
    page.Condition.SwitchAId = Asked;
    TGameBuilder::SetScript(page, {TurnOn(PageTwo), L(KyrCmd::EraseEvent)});
  }
  // A map event whose own move route turns the second page on after a while: the inn's question
  // holds every script, the characters go on.
  void PageTwoByAMoveRoute() {
    TKyrEventItem& walker = Game.AddEvent(1, 12, 10);
    TKyrEventPageItem& page = walker.Pages.Get(2);
    page.Condition.Flags = TKyrEventCondition::SwitchA;
    page.Condition.SwitchAId = Asked;
    page.MoveType = 6;
    page.MoveFrequency = 8;
    TKyrMoveRoute& route = page.Route;
    route.Commands.clear();
    for (int i = 0; i < 3; ++i) route.Commands.emplace_back().Code = 23; // waits
    TKyrMoveRouteItem& on = route.Commands.emplace_back();
    on.Code = TKyrMoveRoute::CodeSwitchOn;
    on.SwitchId = PageTwo;
    TGameBuilder::SetScript(page, {});
  }

  // The run went to its end and wrote its state; the asking event shows its second page and none of
  // its cases ran.
  static void ExpectTheAnswerWentNowhere(const TPlayerResult& r) {
    ASSERT_EQ(r.ExitStatus, 0) << r.Stderr;
    ASSERT_TRUE(r.State.is_object()) << "no state file";
    EXPECT_EQ(r.State["scene"], siField);
    EXPECT_TRUE(IsOn(r.State, PageTwo));
    ASSERT_FALSE(r.State["events"].empty());
    EXPECT_EQ(r.State["events"][0]["page"], 2);
    EXPECT_FALSE(IsOn(r.State, FirstCase));
    EXPECT_FALSE(IsOn(r.State, SecondCase));
  }
};

TEST_F(AnswerRun, AChoiceAnsweredAfterTheEventsPageChangedReachesNoFrame) {
  AskingEvent({TurnOn(Asked), L(KyrCmd::ShowChoices, 0, {0}), L(KyrCmd::ChoiceCase, 0, {0}, "Yes"),
               TurnOn(FirstCase, 1), L(KyrCmd::ChoiceCase, 0, {1}, "No"), TurnOn(SecondCase, 1),
               L(KyrCmd::ChoicesEnd, 0)});
  PageTwoAfterASecond();
  auto r = Run(400, "70 decide\n300 decide\n");
  ExpectTheAnswerWentNowhere(r);
  EXPECT_TRUE(r.State["message"].empty()) << "the answer closed the window";
}

TEST_F(AnswerRun, ANumberEnteredAfterTheEventsPageChangedStillFillsItsVariable) {
  AskingEvent({TurnOn(Asked), L(KyrCmd::InputNumber, 0, {2, 3})});
  PageTwoAfterASecond();
  auto r = Run(400, "70 decide\n300 up\n310 decide\n");
  ExpectTheAnswerWentNowhere(r);
  ASSERT_GE(r.State["variables"].size(), 3u);
  EXPECT_EQ(r.State["variables"][2], 10);
}

TEST_F(AnswerRun, AnInnAnsweredAfterTheEventsPageChangedNeitherChargesNorHeals) {
  AskingEvent({L(KyrCmd::ChangeGold, 0, {0, 0, 100}), L(KyrCmd::ChangeHp, 0, {0, 0, 1, 0, 9999, 0}),
               TurnOn(Asked), L(KyrCmd::OfferInn, 0, {0, 30}), L(KyrCmd::StayCase, 0), TurnOn(FirstCase, 1),
               L(KyrCmd::LeaveCase, 0), TurnOn(SecondCase, 1), L(KyrCmd::InnEnd, 0)});
  PageTwoByAMoveRoute();
  auto r = Run(1100, "70 decide\n400 decide\n");
  ExpectTheAnswerWentNowhere(r);
  EXPECT_EQ(r.State["gold"], 100);
  EXPECT_EQ(r.State["heroes"][0]["hp"], 1);
}

TEST_F(AnswerRun, ABattleEndingAfterATroopPageChangedTheEventsPageReachesNoFrame) {
  TKyrBattleEventPageItem& page = Game.DataBase().MonGroup->Get(1).Pages.Get(1);
  TGameBuilder::SetScript(page, {TurnOn(PageTwo), L(KyrCmd::ChangeMonsterHp, 0, {0, 1, 0, 9999, 1}),
                                 L(KyrCmd::ChangeMonsterHp, 0, {1, 1, 0, 9999, 1})});
  page.Trigger.Flags = btTurn;
  AskingEvent({L(KyrCmd::StartBattle, 0, {0, 1, 1, 2, 0, 0}, "Plains"), L(KyrCmd::VictoryCase, 0),
               TurnOn(FirstCase, 1), L(KyrCmd::EscapeCase, 0), TurnOn(SecondCase, 1),
               L(KyrCmd::BattleEnd, 0)});
  auto r = Run(1500, "70 decide\n" + Presses(300, 1200));
  ExpectTheAnswerWentNowhere(r);
  EXPECT_EQ(r.State["counters"]["victories"], 1);
}

TEST_F(AnswerRun, AShopEnteredAfterTheEventsPageChangedReachesNoFrame) {
  AskingEvent({TurnOn(Asked), L(KyrCmd::CallShop, 0, {0, 0, 0, 0, 1}), L(KyrCmd::PurchaseCase, 0),
               TurnOn(FirstCase, 1), L(KyrCmd::NoPurchaseCase, 0), TurnOn(SecondCase, 1),
               L(KyrCmd::ShopEnd, 0)});
  PageTwoInTheSameFrame();
  auto r = Run(500, "70 decide\n250 cancel\n270 cancel\n290 cancel\n");
  ExpectTheAnswerWentNowhere(r);
}

TEST_F(AnswerRun, ANameGivenAfterTheEventsPageChangedStillNamesTheHero) {
  AskingEvent({TurnOn(Asked), L(KyrCmd::CallNameInput, 0, {1, 0, 0})});
  PageTwoInTheSameFrame();
  // B, C; up to row 8 and right past the empty cell to the done label.
  auto r = Run(460, "70 decide\n200 right\n210 decide\n220 right\n230 decide\n240 up\n250 right\n260 right\n"
                    "270 right\n280 right\n290 right\n300 decide\n");
  ExpectTheAnswerWentNowhere(r);
  const std::string name = r.State["heroes"][0]["name"];
  EXPECT_EQ(name.substr(0, 1), "B") << name;
}

// The inn of a parallel event answered while a parallel common event without waits runs: the stay
// follows the answer given to that inn, whatever the common event's own blocks hold.
TEST_F(AnswerRun, TheInnsStayFollowsItsOwnAnswerWhateverRunsBesideIt) {
  // Adds one to a variable in every pass (its blocks hold nothing); or loops for ever through
  // branches that are false, so every block byte it has holds 1.
  const std::vector<TKyrEventScriptLine> counting = {L(KyrCmd::SetVariables, 0, {0, 1, 1, 1, 0, 1})};
  const std::vector<TKyrEventScriptLine> looping = {
      L(KyrCmd::ConditionalBranch, 0, {0, 9, 0}), L(KyrCmd::BranchEnd, 0), L(KyrCmd::Loop, 0),
      L(KyrCmd::ConditionalBranch, 1, {0, 9, 0}), L(KyrCmd::BranchEnd, 1), L(KyrCmd::LoopEnd, 0)};
  struct TCase {
    const char* Name;
    const std::vector<TKyrEventScriptLine>& Beside;
    const char* Answer;
    bool Stays;
  };
  for (const TCase& test : {TCase{"accept, counting", counting, "decide", true},
                            TCase{"decline, counting", counting, "cancel", false},
                            TCase{"accept, looping", looping, "decide", true},
                            TCase{"decline, looping", looping, "cancel", false}}) {
    SCOPED_TRACE(test.Name);
    TGameBuilder& game = Game;
    game.Map(1).Events.Clear();
    AskingEvent({L(KyrCmd::ChangeGold, 0, {0, 0, 100}), L(KyrCmd::ChangeHp, 0, {0, 0, 1, 0, 9999, 0}),
                 L(KyrCmd::OfferInn, 0, {0, 30}), L(KyrCmd::StayCase, 0), TurnOn(FirstCase, 1),
                 L(KyrCmd::LeaveCase, 0), TurnOn(SecondCase, 1), L(KyrCmd::InnEnd, 0)});
    ParallelCommonEvent(test.Beside);
    auto r = Run(1100, "70 decide\n300 " + std::string(test.Answer) + "\n");
    ASSERT_EQ(r.ExitStatus, 0) << r.Stderr;
    EXPECT_EQ(r.State["gold"], test.Stays ? 70 : 100);
    if (test.Stays)
      EXPECT_EQ(r.State["heroes"][0]["hp"], r.State["heroes"][0]["max_hp"]);
    else
      EXPECT_EQ(r.State["heroes"][0]["hp"], 1);
    EXPECT_EQ(IsOn(r.State, FirstCase), test.Stays) << "the stay case";
    EXPECT_EQ(IsOn(r.State, SecondCase), !test.Stays) << "the leave case";
  }
}

} // namespace
