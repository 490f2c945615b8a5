// The debug scene in one process: the walk through the hundreds and its wrap into the other mode,
// the digit editor, toggling a switch, entries past the database's count, editing a variable, the
// way back to the map or the battle, and the position kept between visits.
#include "scenes/DebugScene.h"

#include "data/DataBaseObj.h"
#include "data/MapUnit.h"
#include "env/GameEnvironment.h"
#include "graphics/GR_System.h"
#include "graphics/SystemGraphicFixture.h"
#include "media/Cadenza.h"
#include "media/MultiInput.h"
#include "media/VitrelDraw.h"
#include "media/platform/headless/HeadlessDisplay.h"
#include "media/platform/headless/HeadlessInput.h"
#include "media/platform/headless/RecordingCadenza.h"
#include "support/SceneFixture.h"
#include "world/KyrgMap.h"
#include "world/KyrgMonster.h"
#include "world/KyrgSystem.h"
#include "world/SaveData.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

// Runs the debug scene without its host: the fixture owns the device, input, database, map and
// save data, and points the program's globals at them. Tests set up names, give an input script
// and step frames, then check the scene's public state and KyrgSystem.
class DebugScene : public testing::Test {
protected:
  void SetUp() override {
    ResetGameEnvironment();
    Device_ = StartHeadlessDevice("Debug");
    VitrelDraw = Device_.get();
    CadenzaBind(&Sound_);
    UseInput("");
    DataBase_ = std::make_unique<TKyrDataBase>();
    Map_.ID = 1;
    Map_.Resize(20, 15);
    KyrMap = &Map_;
    // Created before the lines below, which already work through KyrgSystem.
    SaveData_ = std::make_unique<TKyrgSaveData>();
    KyrgSystem->AttachSystemGraphic(std::make_unique<TKyrSystemGraphic>());
    testgraphic::MakeTestGraphic(*SystemGraphicOf(KyrgSystem));
    KyrgSystem->SceneId = siDebug;
    Scene = std::make_unique<TKyrDebugScene>();
  }
  // Takes things down from the scene outwards, so the scene goes while the map, database and
  // device it was built on still exist. Input and device globals are cleared before their owners
  // are reset, so they don't dangle.
  void TearDown() override {
    Scene.reset();
    SaveData_.reset();
    KyrMap = nullptr;
    DataBase_.reset();
    MultiInput = nullptr;
    Input_.reset();
    CadenzaBind(nullptr);
    VitrelDraw = nullptr;
    Device_.reset();
    ResetGameEnvironment();
  }

  void Names(int32_t switches, int32_t variables) {
    for (int32_t i = 1; i <= switches; ++i) KyrSwitch->Get(i).Name = "S" + std::to_string(i);
    for (int32_t i = 1; i <= variables; ++i) KyrVariable->Get(i).Name = "V" + std::to_string(i);
  }
  // Replaces the input and restarts the frame count, so a script's numbers count from this call
  // and not from the start of the test.
  void UseInput(const std::string& script) {
    // Assigning Input_ below destroys the old object, so the global lets go of it first.
    MultiInput = nullptr;
    auto source = std::make_unique<THeadlessInput>(TInputScript::Parse(script));
    // Taken before the move: Input_ then owns the source, and this plain pointer is good only
    // until the input is replaced.
    Source_ = source.get();
    Input_ = std::make_unique<TMultiInput>(std::move(source));
    MultiInput = Input_.get();
    Frame_ = 0;
  }
  // Frames of the scene with the input script's buttons.
  void Frames(int count) {
    for (int i = 0; i < count; ++i) {
      // Counts before sampling, so the first frame is 1. Later calls carry on: Frames(15) then
      // Frames(2) runs frames 16 and 17.
      Source_->SampleFrame(++Frame_);
      Input_->Poll();
      Scene->Update();
      // Once the scene hands over to another, the remaining frames are skipped, so a generous
      // count is harmless.
      if (KyrgSystem->SceneId != siDebug) return;
    }
  }
  int SoundsPlayed() const {
    const auto& log = Sound_.Log();
    // The log grows over the whole test, so callers compare two counts. rfind from position 0
    // matches only at the start of a line.
    return static_cast<int>(std::count_if(
        log.begin(), log.end(), [](const std::string& line) { return line.rfind("PlaySoundEx", 0) == 0; }));
  }

  std::unique_ptr<TKyrDebugScene> Scene;
  TRecordingCadenza Sound_;

private:
  std::unique_ptr<TVitrelDraw> Device_;
  std::unique_ptr<TMultiInput> Input_;
  THeadlessInput* Source_ = nullptr;
  uint64_t Frame_ = 0;
  std::unique_ptr<TKyrDataBase> DataBase_;
  TKyrMap Map_;
  std::unique_ptr<TKyrgSaveData> SaveData_;
};

// Group counts tens across all hundreds, and Row is its place within the hundred: group 23 is row
// 3 of the third hundred. A move keeps the row.
struct THundredCase {
  const char* What;
  int32_t Switches, Variables;
  int Mode, Group, Row;
  bool Right;
  int ExpectedMode, ExpectedGroup;
};

TEST_F(DebugScene, TheHundredsWrapIntoTheOtherMode) {
  const THundredCase cases[] = {
      {"right within the switches", 250, 30, 0, 3, 3, true, 0, 13},
      {"right from the third hundred of 250 switches", 250, 30, 0, 23, 3, true, 1, 3},
      {"left from the first hundred of switches", 250, 250, 0, 3, 3, false, 1, 23},
      {"left from the first hundred, one hundred of variables", 250, 30, 0, 7, 7, false, 1, 7},
      {"left within the switches", 250, 30, 0, 14, 4, false, 0, 4},
      {"right from the last hundred of variables", 250, 250, 1, 25, 5, true, 0, 5},
      {"left from the first hundred of variables", 250, 250, 1, 5, 5, false, 0, 25},
      {"left within the variables", 250, 250, 1, 15, 5, false, 1, 5},
      {"no switches: every right press changes the mode", 0, 0, 0, 2, 2, true, 1, 2},
      {"no variables either", 0, 0, 1, 2, 2, true, 0, 2},
  };
  for (const THundredCase& c : cases) {
    SCOPED_TRACE(c.What);
    // Without clearing, the fourth case's 30 variables would still be the 250 of the third, and
    // the wrap would land on group 27 instead of 7.
    KyrSwitch->Clear();
    KyrVariable->Clear();
    Names(c.Switches, c.Variables);
    Scene->Position = TKyrDebugPosition{};
    Scene->Position.DebugMode = c.Mode;
    Scene->Position.Group() = c.Group;
    Scene->LeftWindow.Index = c.Row;
    if (c.Right)
      Scene->NextHundred();
    else
      Scene->PreviousHundred();
    EXPECT_EQ(Scene->Position.DebugMode, c.ExpectedMode);
    EXPECT_EQ(Scene->Position.Group(), c.ExpectedGroup);
  }
}

TEST_F(DebugScene, TheDigitEditorTurnsEachPlaceWithoutCarrying) {
  struct TCase {
    int32_t Value;
    int Position, Direction;
    int32_t Expected;
  };
  // Position 0 is the sign and 1 to 6 the digits from the hundred thousands to the units. A digit
  // turns within itself: 129 at the units gives 120, not 130. Digits ignore the sign, so -5 turned
  // up becomes -6, and zero has no negative.
  const TCase cases[] = {
      {123, 6, +1, 124}, {129, 6, +1, 120},  {120, 6, -1, 129}, {124, 0, +1, -124},      {-124, 0, -1, 124},
      {0, 0, +1, 0},     {0, 1, -1, 900000}, {-5, 6, +1, -6},   {999999, 3, +1, 990999},
  };
  for (const TCase& c : cases)
    EXPECT_EQ(TKyrDebugValueWindow::Adjust(c.Value, c.Position, c.Direction), c.Expected)
        << c.Value << " at " << c.Position;
  EXPECT_EQ(TKyrDebugValueWindow::ValueText(124), "+000124");
  EXPECT_EQ(TKyrDebugValueWindow::ValueText(-124), "-000124");
  EXPECT_EQ(TKyrDebugValueWindow::ValueText(0), "+000000");
}

TEST_F(DebugScene, ASwitchTogglesAndEntriesPastTheCountDoNothing) {
  Names(3, 0);
  // Decide into the right window, toggle switch 1, down four rows to switch 5 (past the count).
  UseInput("3 decide\n5 decide\n8 down\n10 down\n12 down\n14 down\n16 decide\n");
  Frames(15);
  EXPECT_TRUE(KyrgSystem->GetSwitch(1));
  EXPECT_EQ(Scene->RightWindow.Index, 4);
  // Counted after the four cursor moves and before the decide of frame 16, so only that press
  // could change it.
  const int before = SoundsPlayed();
  Frames(2);
  EXPECT_EQ(SoundsPlayed(), before) << "decide on an entry past the count plays nothing";
  EXPECT_FALSE(KyrgSystem->GetSwitch(5));
  EXPECT_TRUE(Scene->RightWindow.Focused);
}

TEST_F(DebugScene, AVariableIsEditedAndCancelKeepsItsValue) {
  Names(0, 5);
  KyrgSystem->SetVariable(2, 123);
  // To the variables (right on the empty switches), row 0; decide, down to variable 2, decide.
  UseInput("3 right\n5 decide\n7 down\n9 decide\n11 up\n13 left\n15 down\n17 decide\n"
           "19 decide\n21 up\n23 cancel\n");
  // Ends after the decide of frame 17 stores the value. The cursor opens on the units: up makes
  // 123 into 124, then left and down take the tens from 2 to 1, giving 114.
  Frames(18);
  EXPECT_EQ(Scene->Position.DebugMode, 1);
  EXPECT_EQ(KyrgSystem->GetVariable(2), 123 + 1 - 10);
  EXPECT_TRUE(Scene->RightWindow.Focused);
  EXPECT_FALSE(Scene->ValueWindow.HasSheet());
  // Frames 19 to 24 reopen the editor, turn the units up towards 115 and cancel.
  Frames(6);
  EXPECT_EQ(KyrgSystem->GetVariable(2), 114) << "a cancelled edit leaves the variable as it was";
}

TEST_F(DebugScene, LeavingReturnsToTheMapOrTheBattleAndTheEventsChooseTheirPagesAgain) {
  Names(20, 0);
  // An event whose only page needs switch 1: without it the event shows no page.
  TKyrEventItem& event = KyrMap->Events.Get(1);
  TKyrEventPageItem& page = event.Pages.Get(1);
  page.Condition.Flags = TKyrEventCondition::SwitchA;
  page.Condition.SwitchAId = 1;
  KyrgMap->Events.Get(1).Definition = &event;
  KyrgMap->Events.RefreshAll();
  // Makes sure the page is absent at first, so finding it at the end means something.
  ASSERT_EQ(KyrgMap->Events.Get(1).Page, nullptr);

  UseInput("3 down\n5 decide\n7 down\n9 decide\n11 up\n13 decide\n15 cancel\n17 cancel\n");
  // Down picks the second ten, switches 11 to 20. The right window toggles 12, moves up and
  // toggles 11; the first cancel returns to the left window and the second leaves.
  Frames(20);
  EXPECT_EQ(KyrgSystem->SceneId, siField);
  EXPECT_TRUE(KyrgSystem->GetSwitch(11));
  EXPECT_FALSE(Scene->Initialised);

  // The same place on the next visit: switches, second row, right cursor on row 0.
  EXPECT_EQ(Scene->Position.SwitchGroup, 1);
  EXPECT_EQ(Scene->Position.LastRightIndex, 0);
  KyrgSystem->SetSwitch(1, true);
  KyrgSystem->SceneId = siDebug;
  // Called for its effect, not its result: with a monster present, leaving leads to the battle
  // instead of the field.
  KyrgMonster->Get(1);
  UseInput("3 cancel\n");
  Frames(5);
  EXPECT_EQ(Scene->LeftWindow.Index, 1) << "the row of the last visit";
  EXPECT_EQ(KyrgSystem->SceneId, siBattle) << "a battle in progress gets the game back";
  // Switch 1 was set outside the scene, and the page is checked only after leaving.
  EXPECT_EQ(KyrgMap->Events.Get(1).Page, &page);
}

} // namespace
