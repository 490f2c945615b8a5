// The game-over and debug scenes in the headless player: an event's game over reaches the game-over
// picture with its music and a new press of decide returns to the title; F9 in test play opens the
// debug scene, a switch turned on there makes the map's event show its second page; the state
// file's "sounds" lists the system sounds of the run.
#include "data/DataBaseObj.h"
#include "data/KyrCommandCodes.h"
#include "data/MapTree.h"
#include "graphics/ChipSetGraphic.h"
#include "host/GameMain.h"
#include "support/GameBuilder.h"
#include "support/IndexedBmp.h"
#include "support/PlayerProcess.h"
#include "support/Screenshot.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

namespace {

using json = nlohmann::json;

constexpr TRgb kRed{255, 0, 0}, kGreen{0, 255, 0}, kBlue{0, 0, 255}, kWhite{255, 255, 255};

TKyrEventScriptLine L(int32_t code, int32_t indent = 0, std::vector<int32_t> params = {}) {
  return TKyrEventScriptLine{code, indent, "", std::move(params)};
}

// One green 20 x 15 map with the start at (4, 5), a red hero, a blue window wallpaper, named
// system sounds and music, and a red game-over picture.
class SceneCallRun : public testing::Test {
protected:
  void SetUp() override {
    TKyrDataBase& db = Game.DataBase();
    db.Vocabulary->TitleNewGame = "New Game";
    db.Vocabulary->TitleContinue = "Continue";
    db.Vocabulary->TitleShutdown = "Shut Down";
    db.System->SystemGraphic = "Frame";
    db.System->GameOverPicture = "Fallen";
    db.System->GameOverMusic.Name = "Requiem";
    db.System->TitleMusic.Name = "Opening";
    db.System->CursorSound.Name = "Cursor";
    db.System->DecisionSound.Name = "Decide";
    db.System->CancelSound.Name = "Cancel";
    TKyrPlayerItem& hero = db.Player->Get(1);
    hero.CharSetName = "Hero";
    db.System->StartPartySize = 1;
    db.System->StartParty.SetU16(0, 1);
    db.ChipSet->Get(1).FileName = "Green";
    TKyrMap& map = Game.AddMap(1);
    map.ChipSetId = 1;
    for (int32_t y = 0; y < map.Height; ++y)
      for (int32_t x = 0; x < map.Width; ++x) map.LowerLayer.SetTile(x, y, 5000);
    Game.SetStart(1, 4, 5);
  }

  std::filesystem::path Folder() const { return Dir.Path() / "game"; }
  std::filesystem::path Shot(int frame) const {
    return Dir.Path() / ("shot" + std::to_string(frame) + ".png");
  }

  TPlayerResult Run(uint64_t frames, const std::string& input, std::vector<int> shots = {}) {
    Game.Write(Folder());
    const TChipUnit ground = TKyrChipSetGraphic().LowerBlock(18).Origin;
    Dir.Write("game/ChipSet/Green.bmp", MakeIndexedBmp(480, 256, PrimaryPalette(), [=](int x, int y) {
                const bool inBlock =
                    x / 8 >= ground.X && x / 8 < ground.X + 2 && y / 8 >= ground.Y && y / 8 < ground.Y + 2;
                return inBlock ? uint8_t(2) : uint8_t(0);
              }));
    // Character 0 (the hero) a red block, character 1 a white one.
    Dir.Write("game/CharSet/Hero.bmp", MakeIndexedBmp(288, 256, PrimaryPalette(), [](int x, int y) {
                return y >= 128 ? uint8_t(0) : x < 72 ? uint8_t(1) : x < 144 ? uint8_t(4) : uint8_t(0);
              }));
    Dir.Write("game/System/Frame.bmp", MakeIndexedBmp(160, 80, PrimaryPalette(), [](int x, int y) {
                return y < 32 && x < 32 ? uint8_t(3) : y >= 48 ? uint8_t(4) : uint8_t(0);
              }));
    Dir.Write("game/GameOver/Fallen.bmp", MakeIndexedBmp(320, 240, PrimaryPalette(), [](int x, int) {
                return x < 160 ? uint8_t(1) : uint8_t(3);
              }));
    std::vector<std::string> args = {"--headless",
                                     "--game",
                                     Folder().string(),
                                     "--config",
                                     Dir.Write("settings.ini", "").string(),
                                     "--frames",
                                     std::to_string(frames),
                                     "--input",
                                     Dir.Write("input.txt", "70 decide\n" + input).string(),
                                     "TestPlay"};
    for (int frame : shots) {
      args.push_back("--screenshot");
      args.push_back(std::to_string(frame) + ":" + Shot(frame).string());
    }
    return RunPlayer(args);
  }

  TTempDir Dir;
  TGameBuilder Game;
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
  const TScreenshot shot = ReadScreenshot(Shot(330));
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
  const TScreenshot fading = ReadScreenshot(Shot(380));
  EXPECT_GT(fading.At(10, 10).R, 0);
  EXPECT_LT(fading.At(10, 10).R, 255);
  EXPECT_GT(ReadScreenshot(Shot(425)).At(10, 10).R, 0) << "still fading after 85 frames";
  EXPECT_EQ(ReadScreenshot(Shot(455)).At(10, 10), (TRgb{0, 0, 0})) << "black once the reset runs";
  EXPECT_EQ(ReadScreenshot(Shot(555)).At(160, 170), kBlue) << "the title's command window";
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
  EXPECT_EQ(ReadScreenshot(Shot(195)).At(136, 80), kGreen);
  const TScreenshot editor = ReadScreenshot(Shot(230));
  EXPECT_EQ(editor.At(48, 120), kBlue) << "the left window";
  EXPECT_EQ(editor.At(200, 120), kBlue) << "the right window";
  EXPECT_NE(editor.At(160, 225), kGreen) << "the map is not drawn";
  // After: the event's second page shows its white figure (bottom centre (136, 96)).
  EXPECT_EQ(ReadScreenshot(Shot(290)).At(136, 80), kWhite);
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
