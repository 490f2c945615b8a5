// The map, screen and picture commands in the headless player: transfers from the foreground and
// from a parallel common event read in the state file, and the screen's tint, flash, shake, hiding
// and pictures read in screenshots.
#include "data/DataBaseObj.h"
#include "data/KyrCommandCodes.h"
#include "graphics/ChipSetGraphic.h"
#include "host/GameRun.h"
#include "support/IndexedBmp.h"

#include <gtest/gtest.h>

namespace {

constexpr TRgb Red{255, 0, 0}, Green{0, 255, 0}, Blue{0, 0, 255}, Black{0, 0, 0};

// Two maps of 20 by 15 cells, the left half green and the right half red, so that the view shows
// the whole map with the border at x = 160; the party starts on map 1 at (4, 5). A common event
// runs the test's script once, then waits in a loop.
class MapCommandRun : public TGameRun {
protected:
  void SetUp() override {
    Game.DataBase().ChipSet->Get(1).FileName = "Halves";
    for (int32_t id : {1, 2}) {
      TKyrMap& map = Game.AddMap(id);
      map.ChipSetId = 1;
      for (int32_t y = 0; y < map.Height; ++y)
        for (int32_t x = 0; x < map.Width; ++x) map.LowerLayer.SetTile(x, y, x < 10 ? 5000 : 5001);
    }
    const TChipUnit green = TKyrChipSetGraphic().LowerBlock(18).Origin;
    const TChipUnit red = TKyrChipSetGraphic().LowerBlock(19).Origin;
    Game.Files["ChipSet/Halves.bmp"] = MakeIndexedBmp(480, 256, PrimaryPalette(), [=](int x, int y) {
      auto in = [&](TChipUnit o) {
        return x / 8 >= o.X && x / 8 < o.X + 2 && y / 8 >= o.Y && y / 8 < o.Y + 2;
      };
      return in(green) ? uint8_t(2) : in(red) ? uint8_t(1) : uint8_t(0);
    });
    // A blue square of 40 by 40 pixels.
    Game.Files["Picture/Square.bmp"] =
        MakeIndexedBmp(40, 40, PrimaryPalette(), [](int, int) { return uint8_t(3); });
  }

  void SetScript(uint8_t trigger, std::vector<TKyrEventScriptLine> lines) {
    TKyrCommonEventItem& item = Game.DataBase().CommonEvent->Get(1);
    item.Trigger = trigger;
    lines.push_back(L(KyrCmd::Loop));
    lines.push_back(L(KyrCmd::Wait, 1, {10}));
    lines.push_back(L(KyrCmd::LoopEnd));
    TGameBuilder::SetScript(item, std::move(lines));
  }

  // A run with screenshots given as "frame:path".
  TPlayerResult Run(uint64_t frames, const std::vector<std::string>& shots = {}) {
    Options.clear();
    for (const std::string& shot : shots) Options.insert(Options.end(), {"--screenshot", shot});
    return Play(frames, "70 decide\n");
  }
  std::string Shot(int frame, const std::string& name) const {
    return std::to_string(frame) + ":" + (Dir.Path() / name).string();
  }
  std::filesystem::path File(const std::string& name) const { return Dir.Path() / name; }
};

// The field's first frame comes at about frame 172; every script starts with a second's wait, and
// the shots are taken well inside each phase.
constexpr int FieldStart = 172;

TEST_F(MapCommandRun, TheForegroundTransfersInsideTheCommand) {
  SetScript(TKyrCommonEventItem::TriggerAuto,
            {L(KyrCmd::Wait, 0, {10}), L(KyrCmd::StorePartyPosition, 0, {1, 2, 3}),
             L(KyrCmd::TransferParty, 0, {2, 7, 8}), L(KyrCmd::StorePartyPosition, 0, {4, 5, 6})});
  auto before = Run(FieldStart + 30);
  ASSERT_EQ(before.ExitStatus, 0) << before.Stderr;
  ASSERT_EQ(before.State["scene"], 0);
  EXPECT_EQ(before.State["map"], 1);
  EXPECT_EQ(before.State["x"], 4);
  auto after = Run(FieldStart + 200);
  ASSERT_EQ(after.ExitStatus, 0) << after.Stderr;
  EXPECT_EQ(after.State["map"], 2);
  EXPECT_EQ(after.State["x"], 7);
  EXPECT_EQ(after.State["y"], 8);
  // The line after the transfer already stood on the new map.
  EXPECT_EQ(after.State["variables"], nlohmann::json::parse("[1, 4, 5, 2, 7, 8]"));
}

TEST_F(MapCommandRun, AParallelEventsTransferWaitsForTheFieldsUpdate) {
  SetScript(TKyrCommonEventItem::TriggerParallel,
            {L(KyrCmd::Wait, 0, {10}), L(KyrCmd::StorePartyPosition, 0, {1, 2, 3}),
             L(KyrCmd::TransferParty, 0, {2, 7, 8}), L(KyrCmd::StorePartyPosition, 0, {4, 5, 6})});
  auto before = Run(FieldStart + 30);
  ASSERT_EQ(before.ExitStatus, 0) << before.Stderr;
  EXPECT_EQ(before.State["map"], 1);
  auto after = Run(FieldStart + 200);
  ASSERT_EQ(after.ExitStatus, 0) << after.Stderr;
  EXPECT_EQ(after.State["map"], 2);
  EXPECT_EQ(after.State["x"], 7);
  EXPECT_EQ(after.State["y"], 8);
  // The rest of the pass still ran on the old map: the field moved the party after it.
  EXPECT_EQ(after.State["variables"], nlohmann::json::parse("[1, 4, 5, 1, 4, 5]"));
}

TEST_F(MapCommandRun, TheScreenIsTintedFlashedShakenHiddenAndShown) {
  SetScript(TKyrCommonEventItem::TriggerAuto,
            {L(KyrCmd::Wait, 0, {10}), L(KyrCmd::TintScreen, 0, {100, 0, 100, 100, 0, 0}),
             L(KyrCmd::Wait, 0, {10}), L(KyrCmd::TintScreen, 0, {100, 100, 100, 100, 0, 0}),
             L(KyrCmd::FlashScreen, 0, {31, 31, 31, 31, 20, 1}), L(KyrCmd::ShakeScreen, 0, {9, 9, 20, 1}),
             L(KyrCmd::HideScreen, 0, {-1}), L(KyrCmd::Wait, 0, {10}), L(KyrCmd::RevealScreen, 0, {-1})});
  const int s = FieldStart;
  std::vector<std::string> shots{Shot(s + 40, "plain.png"),   Shot(s + 90, "tint.png"),
                                 Shot(s + 130, "flash.png"),  Shot(s + 235, "flash-late.png"),
                                 Shot(s + 420, "hidden.png"), Shot(s + 560, "shown.png")};
  for (int i = 0; i < 12; ++i) shots.push_back(Shot(s + 250 + 7 * i, "shake" + std::to_string(i) + ".png"));
  auto r = Run(s + 600, shots);
  ASSERT_EQ(r.ExitStatus, 0) << r.Stderr;
  ASSERT_EQ(r.State["scene"], 0);
  EXPECT_EQ(ReadScreenshot(File("plain.png")).At(50, 100), Green);
  EXPECT_EQ(ReadScreenshot(File("plain.png")).At(250, 100), Red);
  // Green tinted to nothing: the left half goes dark, the right half keeps its red.
  EXPECT_LT(ReadScreenshot(File("tint.png")).At(50, 100).G, 64);
  EXPECT_EQ(ReadScreenshot(File("tint.png")).At(250, 100), Red);
  // A white flash early on lifts every channel; near its end it has faded.
  const TRgb flash = ReadScreenshot(File("flash.png")).At(50, 100);
  EXPECT_GT(flash.R, 100);
  EXPECT_GT(flash.B, 100);
  EXPECT_LT(ReadScreenshot(File("flash-late.png")).At(50, 100).R, flash.R);
  // Shaken, the border between the halves leaves x = 160 in some frame.
  int shaken = 0;
  for (int i = 0; i < 12; ++i) {
    const std::filesystem::path shot = File("shake" + std::to_string(i) + ".png");
    if (ReadScreenshot(shot).At(156, 100) != Green || ReadScreenshot(shot).At(163, 100) != Red) ++shaken;
  }
  EXPECT_GT(shaken, 0);
  EXPECT_EQ(ReadScreenshot(File("hidden.png")).At(50, 100), Black);
  EXPECT_EQ(ReadScreenshot(File("hidden.png")).At(250, 100), Black);
  EXPECT_EQ(ReadScreenshot(File("shown.png")).At(50, 100), Green);
}

TEST_F(MapCommandRun, APictureIsShownMovedAndErased) {
  SetScript(TKyrCommonEventItem::TriggerAuto,
            {L(KyrCmd::Wait, 0, {10}),
             L(KyrCmd::ShowPicture, 0, {1, 0, 100, 100, 0, 100, 0, 0, 100, 100, 100, 100, 0, 0}, "Square"),
             L(KyrCmd::Wait, 0, {10}),
             L(KyrCmd::MovePicture, 0, {1, 0, 220, 100, 0, 100, 0, 0, 100, 100, 100, 100, 0, 0, 10, 1}),
             L(KyrCmd::Wait, 0, {10}), L(KyrCmd::ErasePicture, 0, {1})});
  const int s = FieldStart;
  auto r = Run(s + 320, {Shot(s + 90, "shown.png"), Shot(s + 150, "moving.png"), Shot(s + 210, "moved.png"),
                         Shot(s + 300, "erased.png")});
  ASSERT_EQ(r.ExitStatus, 0) << r.Stderr;
  // Centred on (100, 100): 80 to 119 across.
  EXPECT_EQ(ReadScreenshot(File("shown.png")).At(100, 100), Blue);
  EXPECT_EQ(ReadScreenshot(File("shown.png")).At(81, 81), Blue);
  EXPECT_EQ(ReadScreenshot(File("shown.png")).At(70, 100), Green);
  // Half way the square has left its first place and not reached its last.
  EXPECT_EQ(ReadScreenshot(File("moving.png")).At(85, 100), Green);
  EXPECT_EQ(ReadScreenshot(File("moving.png")).At(235, 100), Red);
  EXPECT_EQ(ReadScreenshot(File("moving.png")).At(160, 100), Blue);
  EXPECT_EQ(ReadScreenshot(File("moved.png")).At(220, 100), Blue);
  EXPECT_EQ(ReadScreenshot(File("moved.png")).At(100, 100), Green);
  EXPECT_EQ(ReadScreenshot(File("erased.png")).At(220, 100), Red);
}

} // namespace
