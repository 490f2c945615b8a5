// A switch command in the headless player: the event that sets the switch shows its second page at
// once, in the picture and in the state file, while its script goes on waiting (nothing else asks
// the pages again meanwhile). Damage that knocks out the whole party ends the game through the field.
#include "data/DataBaseObj.h"
#include "host/GameRun.h"
#include "support/IndexedBmp.h"

#include <gtest/gtest.h>

namespace {

constexpr TRgb kGreen{0, 255, 0}, kBlue{0, 0, 255}, kWhite{255, 255, 255};
constexpr int32_t SwitchId = 3, EventX = 8, EventY = 5;

// Green ground, a party without a sprite at (4, 5), and at (8, 5) a lamp that starts by itself: its
// first page shows character 0 of "Lamp" (white), its second, while switch 3 is on, character 1
// (blue). The first page's script is the command under test followed by a long wait. The system
// graphic draws nothing.
class SwitchPageRun : public TGameRun {
protected:
  void SetUp() override {
    Game.AddGroundMap(1);
    Game.Files["CharSet/Lamp.bmp"] = BlockCharSetPicture({4, 3});
    Game.Files["System/Frame.bmp"] =
        MakeIndexedBmp(160, 80, PrimaryPalette(), [](int, int) { return uint8_t(0); });
  }

  TPlayerResult Run(const TKyrEventScriptLine& command) {
    TKyrEventItem& lamp = Game.AddEvent(1, EventX, EventY, "Lamp", {command, L(11410, 0, {1000})});
    TKyrEventPageItem& first = lamp.Pages.CheckedGet(1);
    first.Trigger = 3;
    first.Layer = 1;
    TKyrEventPageItem& second = lamp.Pages.Get(2);
    second.GraphicName = "Lamp";
    second.GraphicIndex = 1;
    second.Layer = 1;
    second.Condition.Flags = TKyrEventCondition::SwitchA;
    second.Condition.SwitchAId = SwitchId;
    TGameBuilder::SetScript(second, {});
    return Play(190, "70 decide\n", {185});
  }
};

TEST_F(SwitchPageRun, TheEventShowsItsSecondPageRightAfterTheSwitchCommand) {
  auto r = Run(L(10210, 0, {0, SwitchId, 0, 0}));
  ASSERT_EQ(r.ExitStatus, 0) << r.Stderr;
  ASSERT_EQ(r.State["scene"], 0);
  ASSERT_GE(r.State["switches"].size(), size_t(SwitchId));
  EXPECT_EQ(r.State["switches"][SwitchId - 1], true);
  ASSERT_EQ(r.State["events"].size(), 1u) << r.State["events"];
  EXPECT_EQ(r.State["events"][0],
            nlohmann::json::parse(R"({"id": 1, "page": 2, "x": 8, "y": 5, "active": true})"));
  // The event at (8, 5): its frame from (124, 64) to (147, 95) shows character 1.
  const TScreenshot picture = Screenshot(185);
  EXPECT_EQ(picture.At(136, 80), kBlue);
  EXPECT_EQ(picture.At(124, 64), kBlue);
  EXPECT_EQ(picture.At(136, 100), kGreen);
}

TEST_F(SwitchPageRun, WithoutTheSwitchTheFirstPageStays) {
  // A switch other than the page's, set by the same command.
  auto r = Run(L(10210, 0, {0, SwitchId + 1, 0, 0}));
  ASSERT_EQ(r.ExitStatus, 0) << r.Stderr;
  EXPECT_EQ(r.State["switches"][SwitchId - 1], false);
  EXPECT_EQ(r.State["switches"][SwitchId], true);
  EXPECT_EQ(r.State["events"][0]["page"], 1);
  EXPECT_EQ(Screenshot(185).At(136, 80), kWhite);
}

TEST_F(SwitchPageRun, DamageThatKnocksOutTheWholePartyEndsTheGame) {
  auto r = Run(L(10460, 0, {0, 0, 1, 0, 9999, 1}));
  ASSERT_EQ(r.ExitStatus, 0) << r.Stderr;
  EXPECT_EQ(r.State["scene"], 7);
  EXPECT_EQ(r.State["heroes"][0]["hp"], 0);
  EXPECT_EQ(r.State["heroes"][0]["conditions"], nlohmann::json::parse("[1]"));
}

} // namespace
