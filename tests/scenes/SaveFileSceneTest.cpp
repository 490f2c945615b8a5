// The save and load scene's building rules in one process: where the cursor starts in each mode,
// the first visible slot, the slot windows and their labels, the help text, and the reset.
#include "scenes/SaveFileScene.h"

#include "data/SaveData.h"
#include "support/SaveFiles.h"
#include "support/SceneFixture.h"
#include "world/KyrgSystem.h"

#include <gtest/gtest.h>

#include <fstream>

namespace {

// The scene over the fixture's game, with the save screen's words.
class SaveFileScene : public TSceneFixture {
protected:
  void SetUp() override {
    TSceneFixture::SetUp();
    Scene_ = std::make_unique<TKyrSaveFileScene>();
    Scene_->Reset();
  }
  void PrepareGame(TKyrDataBase&) override {
    KyrVocabulary->SavePrompt = "Save it where?";
    KyrVocabulary->LoadPrompt = "Load";
    KyrVocabulary->FileLabel = "File";
  }
  void TearDown() override {
    Scene_.reset();
    TSceneFixture::TearDown();
  }
  void WriteSave(int slot, double time) {
    const auto bytes = HeaderOnlySave(time, "Alma", 7);
    std::ofstream(Dir_.Path() / SaveFileName(slot), std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  }
  // The slots showing a cursor.
  std::vector<int> CursorSlots() {
    std::vector<int> slots;
    for (int slot = 1; slot <= TKyrSaveFileScene::SlotCount; ++slot)
      if (Scene_->SlotWindow(slot).CursorVisible) slots.push_back(slot);
    return slots;
  }

  std::unique_ptr<TKyrSaveFileScene> Scene_;
};

} // namespace

TEST_F(SaveFileScene, SavingStartsOnTheLastSlotSavedInKeptWithinTheList) {
  struct TCase {
    int32_t LastSaveSlot;
    int Cursor, Top;
  };
  // A loaded game may carry any number; the list shows the cursor as its last visible slot.
  const TCase cases[] = {{1, 1, 1}, {2, 2, 1}, {3, 3, 1}, {5, 5, 3}, {15, 15, 13}, {0, 1, 1}, {99, 15, 13}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(testing::Message() << "LastSaveSlot " << c.LastSaveSlot);
    Scene_->Reset();
    KyrgSystem->LastSaveSlot = c.LastSaveSlot;
    Scene_->OpenForSaving(false);
    Scene_->Update();
    EXPECT_TRUE(Scene_->Initialised);
    EXPECT_EQ(KyrgSystem->SceneId, siSaveFile);
    EXPECT_EQ(Scene_->CursorSlot, c.Cursor);
    EXPECT_EQ(Scene_->TopSlot, c.Top);
    EXPECT_EQ(CursorSlots(), std::vector<int>{c.Cursor});
    EXPECT_TRUE(Scene_->SlotWindow(c.Cursor).Focused);
  }
}

// A save takes the cursor only when its stamp is above the best one so far, so among equal stamps
// the lowest slot wins: 6, 2 and 11 tie and the cursor goes to 2, whatever order they were written
// in. With no valid stamp it stays on slot 1.
TEST_F(SaveFileScene, LoadingStartsOnTheStrictlyNewestSave) {
  struct TCase {
    std::vector<std::pair<int, double>> Saves;
    int Cursor, Top;
  };
  const TCase cases[] = {
      {{}, 1, 1},
      {{{4, 45000.0}, {9, 45001.0}}, 9, 7},
      {{{4, 45002.0}, {9, 45001.0}}, 4, 2},
      {{{6, 45001.0}, {2, 45001.0}, {11, 45001.0}}, 2, 1},
      {{{15, 45001.0}}, 15, 13},
      // A stamp that is not above 0 holds no game.
      {{{3, 0.0}, {5, -2.0}}, 1, 1},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(testing::Message() << "cursor " << c.Cursor);
    // Files outlive the scene's reset. The 45002 left in slot 4 by one row would beat the 45001
    // stamps of the next. Removing a file that is not there is no error.
    for (int slot = 1; slot <= 15; ++slot) std::filesystem::remove(Dir_.Path() / SaveFileName(slot));
    for (const auto& [slot, time] : c.Saves) WriteSave(slot, time);
    Scene_->Reset();
    Scene_->OpenForLoading();
    Scene_->Update();
    EXPECT_FALSE(Scene_->SaveMode);
    EXPECT_EQ(Scene_->CursorSlot, c.Cursor);
    EXPECT_EQ(Scene_->TopSlot, c.Top);
    EXPECT_EQ(CursorSlots(), std::vector<int>{c.Cursor});
  }
}

TEST_F(SaveFileScene, EachSlotWindowHoldsItsHeaderAndACursorOverItsLabel) {
  // Only slot 2 gets a file, so the other windows show what an empty slot must hold: no name and
  // level 0.
  WriteSave(2, 45001.5);
  Scene_->OpenForLoading();
  Scene_->Update();
  EXPECT_EQ(Scene_->HelpWindow.Text(), "Load");
  for (int slot = 1; slot <= TKyrSaveFileScene::SlotCount; ++slot) {
    const TKyrSaveFileWindow& window = Scene_->SlotWindow(slot);
    SCOPED_TRACE(testing::Message() << "slot " << slot);
    EXPECT_EQ(window.Slot, slot);
    EXPECT_EQ(window.Width, 320);
    EXPECT_EQ(window.Height, 64);
    EXPECT_EQ(window.ItemCount, 1);
    EXPECT_TRUE(window.IsOpen()) << "opened without animation";
    // The cursor covers "File", the 3-pixel space and two digits, with 4 pixels on each side.
    EXPECT_EQ(window.ItemRect(0).Width(), 6 * 4 + 15 + 8);
    EXPECT_EQ(window.HoldsSave(), slot == 2);
    EXPECT_EQ(window.LeaderName, slot == 2 ? "Alma" : "");
    EXPECT_EQ(window.LeaderLevel, slot == 2 ? 7 : 0);
    // Empty slots are checked as well: the size and transparency of the face sheets do not depend
    // on a save being there.
    for (const TVitrelSheet& face : window.Faces) {
      EXPECT_EQ(face.Width(), 48);
      EXPECT_TRUE(face.Transparent);
    }
  }

  // Saving: the help text has its spaces narrowed.
  Scene_->Reset();
  // The argument ends up in ReturnToMenu, checked below.
  Scene_->OpenForSaving(true);
  Scene_->Update();
  // Each space of the prompt becomes the byte \x01. The escapes end where they should because "i"
  // and "w" are not hex digits; a word starting with a to f would be swallowed.
  EXPECT_EQ(Scene_->HelpWindow.Text(), "Save\x01it\x01where?");
  EXPECT_TRUE(Scene_->ReturnToMenu);
}

TEST_F(SaveFileScene, ResetForgetsTheModeTheListAndTheHelpWindow) {
  KyrgSystem->LastSaveSlot = 12;
  Scene_->OpenForSaving(true);
  Scene_->Update();
  // Slot 12 differs from the reset value 1, and a help sheet exists; without both, the checks
  // after the reset would prove nothing.
  ASSERT_EQ(Scene_->CursorSlot, 12);
  ASSERT_TRUE(Scene_->HelpWindow.HasSheet());
  Scene_->Reset();
  EXPECT_FALSE(Scene_->Initialised);
  EXPECT_FALSE(Scene_->SaveMode);
  EXPECT_FALSE(Scene_->ReturnToMenu);
  EXPECT_EQ(Scene_->CursorSlot, 1);
  EXPECT_EQ(Scene_->TopSlot, 1);
  EXPECT_EQ(Scene_->ScrollOffset, 0);
  EXPECT_EQ(Scene_->FrameCounter, 0);
  EXPECT_FALSE(Scene_->HelpWindow.HasSheet());
}
