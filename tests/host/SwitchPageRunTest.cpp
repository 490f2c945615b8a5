// A switch command in the headless player: the event that sets the switch shows its second page at
// once, in the picture and in the state file, while its script goes on waiting (nothing else asks
// the pages again meanwhile). Damage that knocks out the whole party ends the game through the field.
#include "data/DataBaseObj.h"
#include "data/MapTree.h"
#include "env/GameEnvironment.h"
#include "graphics/ChipSetGraphic.h"
#include "support/GameBuilder.h"
#include "support/IndexedBmp.h"
#include "support/PlayerProcess.h"
#include "support/Screenshot.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

namespace {

TKyrEventScriptLine L(int32_t code, int32_t indent = 0, std::vector<int32_t> params = {},
                      std::string text = "") {
  return TKyrEventScriptLine{code, indent, std::move(text), std::move(params)};
}

constexpr TRgb kGreen{0, 255, 0}, kBlue{0, 0, 255}, kWhite{255, 255, 255};
constexpr int32_t SwitchId = 3, EventX = 8, EventY = 5;

std::array<TBmpColour, 256> Palette() {
  std::array<TBmpColour, 256> palette{};
  palette[2] = {0, 255, 0};
  palette[3] = {0, 0, 255};
  palette[4] = {255, 255, 255};
  return palette;
}

// Green ground, a party without a sprite at (4, 5), and at (8, 5) a lamp that starts by itself: its
// first page shows character 0 of "Lamp" (white), its second, while switch 3 is on, character 1
// (blue). The first page's script is the command under test followed by a long wait.
class SwitchPageRun : public testing::Test {
protected:
  void SetUp() override {
    TKyrDataBase& db = Game.DataBase();
    db.Vocabulary->TitleNewGame = "New Game";
    db.Vocabulary->TitleContinue = "Continue";
    db.Vocabulary->TitleShutdown = "Shut Down";
    db.System->SystemGraphic = "Frame";
    db.Player->Get(1).Name = "Alex";
    db.System->StartPartySize = 1;
    db.System->StartParty.SetU16(0, 1);
    db.ChipSet->Get(1).FileName = "Green";
    TKyrMap& map = Game.AddMap(1);
    map.ChipSetId = 1;
    for (int32_t y = 0; y < map.Height; ++y)
      for (int32_t x = 0; x < map.Width; ++x) map.LowerLayer.SetTile(x, y, 5000);
    Game.SetStart(1, 4, 5);
  }
  void TearDown() override { ResetGameEnvironment(); }

  TPlayerResult Run(const TKyrEventScriptLine& command, const std::filesystem::path& shot) {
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

    const std::filesystem::path folder = Dir.Path() / "game";
    Game.Write(folder);
    const TChipUnit ground = TKyrChipSetGraphic().LowerBlock(18).Origin;
    Dir.Write("game/ChipSet/Green.bmp", MakeIndexedBmp(480, 256, Palette(), [=](int x, int y) {
                const bool inBlock =
                    x / 8 >= ground.X && x / 8 < ground.X + 2 && y / 8 >= ground.Y && y / 8 < ground.Y + 2;
                return inBlock ? uint8_t(2) : uint8_t(0);
              }));
    Dir.Write("game/CharSet/Lamp.bmp", MakeIndexedBmp(288, 256, Palette(), [](int x, int y) {
                return y >= 128 ? uint8_t(0) : x < 72 ? uint8_t(4) : x < 144 ? uint8_t(3) : uint8_t(0);
              }));
    Dir.Write("game/System/Frame.bmp",
              MakeIndexedBmp(160, 80, Palette(), [](int, int) { return uint8_t(0); }));
    return RunPlayer({"--headless", "--game", folder.string(), "--config",
                      Dir.Write("settings.ini", "").string(), "--frames", "190", "--input",
                      Dir.Write("input.txt", "70 decide\n").string(), "--screenshot", "185:" + shot.string(),
                      "TestPlay"});
  }

  TTempDir Dir;
  TGameBuilder Game;
};

TEST_F(SwitchPageRun, TheEventShowsItsSecondPageRightAfterTheSwitchCommand) {
  const std::filesystem::path shot = Dir.Path() / "switched.png";
  auto r = Run(L(10210, 0, {0, SwitchId, 0, 0}), shot);
  ASSERT_EQ(r.ExitStatus, 0) << r.Stderr;
  ASSERT_EQ(r.State["scene"], 0);
  ASSERT_GE(r.State["switches"].size(), size_t(SwitchId));
  EXPECT_EQ(r.State["switches"][SwitchId - 1], true);
  ASSERT_EQ(r.State["events"].size(), 1u) << r.State["events"];
  EXPECT_EQ(r.State["events"][0],
            nlohmann::json::parse(R"({"id": 1, "page": 2, "x": 8, "y": 5, "active": true})"));
  // The event at (8, 5): its frame from (124, 64) to (147, 95) shows character 1.
  const TScreenshot picture = ReadScreenshot(shot);
  EXPECT_EQ(picture.At(136, 80), kBlue);
  EXPECT_EQ(picture.At(124, 64), kBlue);
  EXPECT_EQ(picture.At(136, 100), kGreen);
}

TEST_F(SwitchPageRun, WithoutTheSwitchTheFirstPageStays) {
  const std::filesystem::path shot = Dir.Path() / "unswitched.png";
  // A switch other than the page's, set by the same command.
  auto r = Run(L(10210, 0, {0, SwitchId + 1, 0, 0}), shot);
  ASSERT_EQ(r.ExitStatus, 0) << r.Stderr;
  EXPECT_EQ(r.State["switches"][SwitchId - 1], false);
  EXPECT_EQ(r.State["switches"][SwitchId], true);
  EXPECT_EQ(r.State["events"][0]["page"], 1);
  EXPECT_EQ(ReadScreenshot(shot).At(136, 80), kWhite);
}

TEST_F(SwitchPageRun, DamageThatKnocksOutTheWholePartyEndsTheGame) {
  const std::filesystem::path shot = Dir.Path() / "down.png";
  auto r = Run(L(10460, 0, {0, 0, 1, 0, 9999, 1}), shot);
  ASSERT_EQ(r.ExitStatus, 0) << r.Stderr;
  EXPECT_EQ(r.State["scene"], 7);
  EXPECT_EQ(r.State["heroes"][0]["hp"], 0);
  EXPECT_EQ(r.State["heroes"][0]["conditions"], nlohmann::json::parse("[1]"));
}

} // namespace
