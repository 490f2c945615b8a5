// The title scene's set-up rules in one process: the window's width from the vocabulary, where it
// opens and how, where the cursor starts, which saves enable continue, and the reset.
#include "scenes/TitleScene.h"

#include "base/Errors.h"
#include "data/SaveData.h"
#include "graphics/SystemGraphicFixture.h"
#include "support/SaveFiles.h"
#include "support/SceneFixture.h"
#include "support/TestSceneHosts.h"
#include "world/KyrgSystem.h"

#include <gtest/gtest.h>

namespace {

// A title scene over the fixture's game. No logos: the run is a test play.
class TitleScene : public TSceneFixture {
protected:
  void SetUp() override {
    // The fixture comes up before the scene, and TearDown goes the other way round: the scene is
    // released while the fixture's game and display still stand.
    TSceneFixture::SetUp();
    Scene_ = std::make_unique<TKyrTitleScene>();
    Scene_->Reset();
  }
  void PrepareGame(TKyrDataBase&) override {
    IsTestPlay = true;
    LogoPending = false;
    // The longest of these words has 8 bytes, which gives the window width of 16 + 6 * 8 = 64 that
    // the placement case expects.
    KyrVocabulary->TitleNewGame = "New Game";
    KyrVocabulary->TitleContinue = "Continue";
    KyrVocabulary->TitleShutdown = "Quit";
  }
  void TearDown() override {
    Scene_.reset();
    TSceneFixture::TearDown();
  }

  std::unique_ptr<TKyrTitleScene> Scene_;
};

} // namespace

TEST_F(TitleScene, TheWindowIsSixPixelsWiderPerByteOfTheLongestCommand) {
  struct TCase {
    const char* NewGame;
    const char* Continue;
    const char* ShutDown;
    int Width;
  };
  // The longest text decides whichever command holds it: 17 bytes in the second row make 118
  // pixels, and three empty texts leave the bare 16.
  const TCase cases[] = {
      {"New Game", "Continue", "Quit", 16 + 6 * 8},
      {"Go", "Load a saved game", "End", 16 + 6 * 17},
      {"", "", "", 16},
      // Full-width characters count two bytes each: four of them are 8 bytes.
      {"\x82\xa0\x82\xa2\x82\xa4\x82\xa6", "A", "B", 16 + 6 * 8},
  };
  for (const TCase& c : cases) {
    KyrVocabulary->TitleNewGame = c.NewGame;
    KyrVocabulary->TitleContinue = c.Continue;
    KyrVocabulary->TitleShutdown = c.ShutDown;
    EXPECT_EQ(TKyrTitleScene::CommandWindowWidth(*KyrVocabulary), c.Width) << c.Continue;
  }
}

TEST_F(TitleScene, SetUpPlacesAndOpensTheWindowByTitleAndFirstShowing) {
  struct TCase {
    bool ShowTitle, FirstShow;
    int Top, OpenStateAfterFirstUpdate, Index;
  };
  // An animated window has made one step of its opening in the first update; the cursor waits on
  // continue whenever the title is shown again (after the save and load screen, for example).
  const TCase cases[] = {
      {true, true, 148, 2, tcNewGame},
      {true, false, 148, 8, tcContinue},
      {false, true, 88, 8, tcNewGame},
      {false, false, 88, 8, tcContinue},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(testing::Message() << "ShowTitle " << c.ShowTitle << " FirstShow " << c.FirstShow);
    ShowTitle = c.ShowTitle;
    Scene_->Reset();
    // Has to follow Reset, which sets FirstShow back to true.
    Scene_->FirstShow = c.FirstShow;
    Scene_->Update();
    const TKyrWindow& window = Scene_->CommandWindow;
    EXPECT_TRUE(Scene_->Initialised);
    // Centred on the 320 pixel wide screen: 160 - 64 / 2 = 128.
    EXPECT_EQ(window.Left, 160 - (16 + 6 * 8) / 2);
    EXPECT_EQ(window.Top, c.Top);
    EXPECT_EQ(window.Width, 16 + 6 * 8);
    EXPECT_EQ(window.Height, 64);
    EXPECT_EQ(window.ItemCount, 3);
    EXPECT_EQ(window.OpenState, c.OpenStateAfterFirstUpdate);
    EXPECT_EQ(window.Index, c.Index);
    EXPECT_TRUE(window.Focused);
    EXPECT_EQ(Device_->Board().Brightness, 100);
  }
}

// Shown again, the title moves its cursor to continue without drawing it: the window fades in
// without a cursor, which appears with the window's first update.
TEST_F(TitleScene, ASecondShowingFadesInWithoutTheCursor) {
  // Gives the cursor a known pixel, CursorBase0, to compare with once the fade is over.
  testgraphic::MakeTestGraphic(*SystemGraphicOf(KyrgSystem));
  for (const bool showTitle : {true, false}) {
    SCOPED_TRACE(testing::Message() << "ShowTitle " << showTitle);
    ShowTitle = showTitle;
    Scene_->Reset();
    Scene_->FirstShow = false;
    const TKyrWindow& window = Scene_->CommandWindow;
    // The top left pixel of an item as the window shows it. Where it equals the same pixel of the
    // background, read by the next helper, no cursor is drawn on that item.
    const auto corner = [&](int item) {
      const TRect rect = window.ItemRect(item);
      return window.Composite.ScanLine(rect.Top)[rect.Left];
    };
    const auto bare = [&](int item) {
      const TRect rect = window.ItemRect(item);
      return window.Background.ScanLine(rect.Top)[rect.Left];
    };
    int fadeFrames = 0;
    // Runs at the frame waits inside Update, so it sees the fade while that one call is still
    // under way. It captures locals by reference and is therefore taken off again right after the
    // update.
    Device_->OnFrameWait = [&] {
      // Frames before the window has its sheet and its index on continue are left out: there would
      // be no finished window to read pixels from.
      if (!window.HasSheet() || window.Index != tcContinue) return;
      ++fadeFrames;
      EXPECT_EQ(corner(tcNewGame), bare(tcNewGame)) << "fade frame " << fadeFrames;
      EXPECT_EQ(corner(tcContinue), bare(tcContinue)) << "fade frame " << fadeFrames;
    };
    // The title comes back after a fade to black.
    Device_->Board().Brightness = 0;
    Scene_->Update();
    Device_->OnFrameWait = nullptr;
    // Without this check the case would pass even if no frame of the fade had been looked at.
    EXPECT_GT(fadeFrames, 0);
    EXPECT_EQ(corner(tcContinue), testgraphic::CursorBase0);
    EXPECT_EQ(corner(tcNewGame), bare(tcNewGame));
  }
}

TEST_F(TitleScene, ContinueIsEnabledByTheFirstSaveWithATimeAboveZero) {
  struct TCase {
    const char* Name;
    std::vector<std::pair<int, std::vector<uint8_t>>> Files;
    bool Enabled;
  };
  const std::vector<uint8_t> damaged = {0x0B, 'K', 'y', 'r', 'S', 'a', 'v', 'e'};
  // The row with slots 1 and 15 shows that a damaged file does not end the search: the later slot
  // still enables continue. A readable save with a time of 0 counts as no game.
  const TCase cases[] = {
      {"no saves", {}, false},
      {"a save time of 0", {{1, HeaderOnlySave(0)}}, false},
      {"a damaged file", {{1, damaged}}, false},
      {"damaged, then a game in slot 15", {{1, damaged}, {15, HeaderOnlySave(44000.25)}}, true},
      {"a game in slot 1", {{1, HeaderOnlySave(1.0)}}, true},
  };
  for (const TCase& c : cases) {
    // The folder is shared by all rows, so the files of the row before must go first. Removing a
    // file that does not exist is no error.
    for (int slot = 1; slot <= SaveSlotCount; ++slot)
      std::filesystem::remove(Dir_.Path() / SaveFileName(slot));
    for (const auto& [slot, bytes] : c.Files) Dir_.Write(SaveFileName(slot), bytes);
    EXPECT_EQ(TKyrTitleScene::AnySavedGame(), c.Enabled) << c.Name;
    // Makes the next Update set the scene up again; the answer found from the files then has to
    // arrive both in the scene and in its window.
    Scene_->Reset();
    Scene_->Update();
    EXPECT_EQ(Scene_->ContinueEnabled, c.Enabled) << c.Name;
    EXPECT_EQ(Scene_->CommandWindow.ContinueEnabled, c.Enabled) << c.Name;
  }
}

TEST_F(TitleScene, DrawsNothingBeforeItsSetUpAndResetStartsAfresh) {
  TVitrelBoard& board = Device_->Board();
  board.FillRect(board.BoundsRect(), 255, 255, 255);
  // Read back from the board, so the comparison holds in whatever 16-bit form the board keeps
  // white. The two pixels checked after Draw are opposite corners of the screen.
  const uint16_t white = board.ScanLine(0)[0];
  Scene_->Draw();
  EXPECT_EQ(board.ScanLine(0)[0], white);
  EXPECT_EQ(board.ScanLine(239)[319], white);

  // Set to false so that the true expected after Reset can only come from Reset. The sheet
  // asserted below serves the same end: there must be one for Reset to drop.
  Scene_->FirstShow = false;
  Scene_->Update();
  ASSERT_TRUE(Scene_->CommandWindow.HasSheet());
  Scene_->Reset();
  EXPECT_FALSE(Scene_->Initialised);
  EXPECT_TRUE(Scene_->FirstShow);
  EXPECT_FALSE(Scene_->CommandWindow.HasSheet());
  EXPECT_EQ(Scene_->Picture.Width(), 0);
}

TEST_F(TitleScene, LeavingBlacksTheScreenAndMakesTheNextShowingNotAFirstOne) {
  Scene_->Update();
  ASSERT_EQ(Device_->Board().Brightness, 100);
  // Leave drops the set-up as Reset does, but leaves FirstShow false, and that is what puts the
  // cursor on continue in the update at the end.
  Scene_->Leave();
  EXPECT_EQ(Device_->Board().Brightness, 0);
  EXPECT_FALSE(Scene_->Initialised);
  EXPECT_FALSE(Scene_->FirstShow);
  EXPECT_FALSE(Scene_->CommandWindow.HasSheet());
  Scene_->Update();
  EXPECT_EQ(Scene_->CommandWindow.Index, tcContinue);
}

TEST_F(TitleScene, ShutDownFadesAndReachesTheTitleHostWhichMustBeInstalled) {
  {
    // Lives only to the end of this block, so the missing host applies to the first ShutDown
    // alone.
    const THostInstallation<IKyrTitleHost> none(InstallTitleHost, nullptr);
    try {
      Scene_->ShutDown();
      ADD_FAILURE() << "no error without a title host";
    } catch (const EInternalError& error) {
      EXPECT_STREQ(error.what(), "no title host for ShutDown");
    }
  }
  TTestTitleHost host;
  // Set again whatever the failed call left behind, so that the 0 below is the work of the second
  // ShutDown.
  Device_->Board().Brightness = 100;
  Scene_->ShutDown();
  EXPECT_EQ(host.ShutDowns, 1);
  EXPECT_EQ(Device_->Board().Brightness, 0) << "the title fades out before the form closes";
}
