// The game-over and debug scenes in the headless player: an event's game over reaches the game-over
// picture with its music and a new press of decide returns to the title; F9 in test play opens the
// debug scene, a switch turned on there makes the map's event show its second page; the state
// file's "sounds" lists the system sounds of the run.
#include "data/DataBaseObj.h"
#include "data/KyrCommandCodes.h"
#include "host/GameMain.h"
#include "host/GameRun.h"
#include "support/IndexedBmp.h"

#include <gtest/gtest.h>

namespace {

using json = nlohmann::json;

constexpr TRgb kRed{255, 0, 0}, kGreen{0, 255, 0}, kBlue{0, 0, 255}, kWhite{255, 255, 255};

// One green 20 x 15 map with the start at (4, 5), a red hero, a blue window wallpaper, named
// system sounds and music, and a red game-over picture.
class SceneCallRun : public TGameRun {
protected:
  void SetUp() override {
    TKyrDataBase& db = Game.DataBase();
    db.System->GameOverPicture = "Fallen";
    db.System->GameOverMusic.Name = "Requiem";
    db.System->TitleMusic.Name = "Opening";
    db.System->CursorSound.Name = "Cursor";
    db.System->DecisionSound.Name = "Decide";
    db.System->CancelSound.Name = "Cancel";
    // Character 0 (the hero) a red block, character 1 a white one.
    Game.WithHeroSprite({1, 4});
    Game.AddGroundMap(1);
    Game.Files["GameOver/Fallen.bmp"] = MakeIndexedBmp(
        320, 240, PrimaryPalette(), [](int x, int) { return x < 160 ? uint8_t(1) : uint8_t(3); });
  }

  TPlayerResult Run(uint64_t frames, const std::string& input, const std::vector<uint64_t>& shots = {}) {
    return Play(frames, "70 decide\n" + input, shots);
  }
};

class GameOverRun : public SceneCallRun {
protected:
  void SetUp() override {
    SceneCallRun::SetUp();
    // An automatic event ends the game as soon as the map shows.
    TKyrEventItem& event = Game.AddEvent(1, 10, 10, "", {L(KyrCmd::GameOver)});
    event.Pages.CheckedGet(1).Trigger = 3;
  }
};

TEST_F(GameOverRun, TheCommandShowsThePictureWithItsMusicAndOnlyANewPressLeaves) {
  // Decide held from the middle of the fade-in on: no new press, the scene stays.
  auto r = Run(420, "250-419 decide\n", {330});
  ASSERT_EQ(r.ExitStatus, 0) << r.Stderr;
  EXPECT_EQ(r.State["scene"], siGameOver);
  EXPECT_EQ(r.State["music"], "Requiem");
  const TScreenshot shot = Screenshot(330);
  ASSERT_EQ(shot.Width, 320);
  EXPECT_EQ(shot.At(10, 10), kRed);
  EXPECT_EQ(shot.At(310, 230), kBlue);
}

TEST_F(GameOverRun, DecideFadesOutOverAHundredFramesAndRestartsAtTheTitle) {
  auto r = Run(560, "340 decide\n", {380, 425, 455, 555});
  ASSERT_EQ(r.ExitStatus, 0) << r.Stderr;
  EXPECT_EQ(r.State["scene"], siTitle);
  EXPECT_EQ(r.State["music"], "Opening");
  // Forty frames into the fade-out the picture is still there, darker.
  const TScreenshot fading = Screenshot(380);
  EXPECT_GT(fading.At(10, 10).R, 0);
  EXPECT_LT(fading.At(10, 10).R, 255);
  EXPECT_GT(Screenshot(425).At(10, 10).R, 0) << "still fading after 85 frames";
  EXPECT_EQ(Screenshot(455).At(10, 10), (TRgb{0, 0, 0})) << "black once the reset runs";
  EXPECT_EQ(Screenshot(555).At(160, 170), kBlue) << "the title's command window";
}

class DebugRun : public SceneCallRun {
protected:
  void SetUp() override {
    SceneCallRun::SetUp();
    TKyrDataBase& db = Game.DataBase();
    db.Switch->Get(1).Name = "Door";
    db.Switch->Get(2).Name = "Key";
    db.Variable->Get(1).Name = "Coins";
    // An event at (8, 5) that shows nothing until switch 1 is on, then a white figure.
    TKyrEventItem& event = Game.AddEvent(1, 8, 5);
    TKyrEventPageItem& second = event.Pages.Get(2);
    second.GraphicName = "Hero";
    second.GraphicIndex = 1;
    second.Condition.Flags = TKyrEventCondition::SwitchA;
    second.Condition.SwitchAId = 1;
    TGameBuilder::SetScript(second, {});
  }
};

TEST_F(DebugRun, F9OpensTheEditorASwitchTurnsOnAndTheEventsPageFollows) {
  // F9 on the map; decide moves to the right window, decide turns switch 1 on, cancel twice leaves.
  auto r = Run(300, "200 f9\n215 decide\n225 decide\n240 cancel\n250 cancel\n", {195, 230, 290});
  ASSERT_EQ(r.ExitStatus, 0) << r.Stderr;
  EXPECT_EQ(r.State["scene"], siField);
  EXPECT_EQ(r.State["switches"][0], true);
  // Before: the ground where the event stands. In the editor: the two windows, the map gone.
  EXPECT_EQ(Screenshot(195).At(136, 80), kGreen);
  const TScreenshot editor = Screenshot(230);
  EXPECT_EQ(editor.At(48, 120), kBlue) << "the left window";
  EXPECT_EQ(editor.At(200, 120), kBlue) << "the right window";
  EXPECT_NE(editor.At(160, 225), kGreen) << "the map is not drawn";
  // After: the event's second page shows its white figure (bottom centre (136, 96)).
  EXPECT_EQ(Screenshot(290).At(136, 80), kWhite);
  // The state file's sounds: the editor's decisions and cancels, in order, at the end.
  const json& sounds = r.State["sounds"];
  ASSERT_TRUE(sounds.is_array());
  ASSERT_GE(sounds.size(), 4u);
  EXPECT_EQ(json(std::vector<json>(sounds.end() - 4, sounds.end())),
            json::parse(R"(["Decide", "Decide", "Cancel", "Cancel"])"));
}

TEST_F(DebugRun, TheSoundsListKeepsTheLastSixteen) {
  // Twenty cursor moves in the left window (each a cursor sound), then nothing more.
  std::string input = "200 f9\n";
  for (int i = 0; i < 20; ++i) input += std::to_string(210 + 4 * i) + " down\n";
  auto r = Run(300, input);
  ASSERT_EQ(r.ExitStatus, 0) << r.Stderr;
  EXPECT_EQ(r.State["scene"], siDebug);
  EXPECT_EQ(r.State["sounds"], json(std::vector<std::string>(16, "Cursor")));
}

} // namespace
