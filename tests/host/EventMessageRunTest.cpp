// Event scripts in the headless player: an automatic common event talks through the message window,
// the state file's "message" reads what the player reads, the window is drawn over the map, and a
// choice made with the keys runs its case.
#include "data/DataBaseObj.h"
#include "host/GameRun.h"

#include <gtest/gtest.h>

namespace {

class EventMessageRun : public TGameRun {
protected:
  void SetUp() override {
    TKyrDataBase& db = Game.DataBase();
    Game.AddGroundMap(1);
    // Talks once, then stays in a waiting loop so that it does not start again.
    TKyrCommonEventItem& talk = db.CommonEvent->Get(1);
    talk.Trigger = TKyrCommonEventItem::TriggerAuto;
    TGameBuilder::SetScript(talk, {
                                      L(10110, 0, {}, "\\N[1] finds \\V[3] coins."),
                                      L(10140, 0, {1}),
                                      L(20140, 0, {0}, "Keep"),
                                      L(10110, 1, {}, "Kept."),
                                      L(20140, 0, {1}, "Drop"),
                                      L(10110, 1, {}, "Dropped."),
                                      L(20141, 0),
                                      L(12210, 0),
                                      L(11410, 1, {10}),
                                      L(22210, 0),
                                  });
  }
  TPlayerResult Run(uint64_t frames, const std::string& input, const std::vector<uint64_t>& shots = {}) {
    return Play(frames, "70 decide\n" + input, shots);
  }
};

TEST_F(EventMessageRun, TheStateFileReadsTheMessageWithTheHerosNameAndTheVariable) {
  auto r = Run(300, "", {295});
  ASSERT_EQ(r.ExitStatus, 0) << r.Stderr;
  ASSERT_EQ(r.State["scene"], 0);
  EXPECT_EQ(r.State["message"], nlohmann::json::parse(R"(["Alex finds 0 coins.", "  Keep", "  Drop"])"));
  // The window stands at the bottom over the map.
  EXPECT_EQ(Screenshot(295).At(160, 100), (TRgb{0, 255, 0}));
  EXPECT_EQ(Screenshot(295).At(160, 230), (TRgb{0, 0, 255}));
}

TEST_F(EventMessageRun, TheChosenCaseRunsAndTheWindowClosesAfterItsPage) {
  // Down moves from "Keep" to "Drop" and decide takes it. No further key follows before frame 420,
  // so the case's page is still open.
  auto r = Run(420, "300 down\n310 decide\n");
  ASSERT_EQ(r.ExitStatus, 0) << r.Stderr;
  EXPECT_EQ(r.State["message"], nlohmann::json::parse(R"(["Dropped."])"));
  // Dismissed, the page goes and the event waits in its loop without starting again.
  auto closed = Run(520, "300 down\n310 decide\n430 decide\n");
  ASSERT_EQ(closed.ExitStatus, 0) << closed.Stderr;
  // A restarted event would show its first page again by frame 520, so null covers both the
  // closing and the loop.
  EXPECT_TRUE(closed.State["message"].is_null()) << closed.State["message"];
}

TEST_F(EventMessageRun, AWaitForAKeyInInstantTextShowsTheRestAndOneKeyEndsThePage) {
  TGameBuilder::SetScript(Game.DataBase().CommonEvent->Get(1), {
                                                                   L(10110, 0, {}, "\\>Ready, \\!go."),
                                                                   L(10110, 0, {}, "Next."),
                                                                   L(12210, 0),
                                                                   L(11410, 1, {10}),
                                                                   L(22210, 0),
                                                               });
  auto r = Run(420, "300 decide\n", {295});
  ASSERT_EQ(r.ExitStatus, 0) << r.Stderr;
  // Before any key the text after the wait is drawn too: "Ready, " takes 42 pixels from x 8.
  const TScreenshot picture = Screenshot(295);
  auto inked = [&](int left, int right) {
    int count = 0;
    for (int y = 168; y < 184; ++y)
      for (int x = left; x < right; ++x) count += picture.At(x, y) != TRgb{0, 0, 255};
    return count;
  };
  EXPECT_GT(inked(8, 38), 0) << "Ready";
  EXPECT_GT(inked(50, 68), 0) << "go. is shown at once";
  // The one key the wait asks for also ends the page, and the next message follows.
  EXPECT_EQ(r.State["message"], nlohmann::json::parse(R"(["Next."])"));
}

} // namespace

namespace {

TEST_F(EventMessageRun, AnAutomaticMapEventTalksThenErasesItself) {
  // The fixture's common event would otherwise start by itself and put its own message up; with
  // this trigger it waits for a call that no script makes.
  Game.DataBase().CommonEvent->Get(1).Trigger = TKyrCommonEventItem::TriggerCall;
  TKyrEventItem& event = Game.AddEvent(1, 8, 8, "", {L(10110, 0, {}, "Hello from the map."), L(12320)});
  // The page must start without the player's help: the event stands at (8, 8), away from the party
  // at (4, 5), and no key is pressed after the title.
  event.Pages.CheckedGet(1).Trigger = 3;
  auto talking = Run(300, "");
  ASSERT_EQ(talking.ExitStatus, 0) << talking.Stderr;
  EXPECT_EQ(talking.State["message"], nlohmann::json::parse(R"(["Hello from the map."])"));
  // Dismissed, the erased event does not start again.
  auto done = Run(420, "310 decide\n");
  ASSERT_EQ(done.ExitStatus, 0) << done.Stderr;
  // The 110 frames after the decide give an event that was not erased time to talk again.
  EXPECT_TRUE(done.State["message"].is_null()) << done.State["message"];
}

} // namespace
