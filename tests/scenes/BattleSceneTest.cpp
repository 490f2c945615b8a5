// The battle scene over a headless display: the troop pages, and whole battles from the appearance to
// victory, defeat, escape and abort. A scripted player presses the keys the scene shows it needs;
// monsters fall by battle events, not by actions.
#include "scenes/BattleScene.h"
#include "data/KyrCommandCodes.h"
#include "scenes/DebugScene.h"
#include "scenes/SceneHost.h"

#include "base/Random.h"
#include "battle/KyrBattleActions.h"
#include "battle/SmallTroop.h"
#include "data/DataBaseObj.h"
#include "data/MapTree.h"
#include "env/GameEnvironment.h"
#include "graphics/GR_System.h"
#include "graphics/SystemGraphicFixture.h"
#include "media/Cadenza.h"
#include "media/MultiInput.h"
#include "media/VitrelDraw.h"
#include "media/platform/headless/HeadlessDisplay.h"
#include "media/platform/headless/HeadlessInput.h"
#include "media/platform/headless/RecordingCadenza.h"
#include "support/GameBuilder.h"
#include "support/IndexedBmp.h"
#include "support/SceneFixture.h"
#include "support/TempDir.h"
#include "ui/MessageWindow.h"
#include "world/KyrMessagePool.h"
#include "world/KyrgBattleScripter.h"
#include "world/KyrgMonster.h"
#include "world/KyrgPartyInfo.h"
#include "world/KyrgPlayer.h"
#include "world/KyrgSystem.h"
#include "world/SaveData.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <bitset>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace {

// The text comes last here, although the struct holds it before the parameters, so a call without
// text can stop after the parameters.
TKyrEventScriptLine L(int32_t code, int32_t indent = 0, std::vector<int32_t> params = {},
                      std::string text = "") {
  return TKyrEventScriptLine{code, indent, std::move(text), std::move(params)};
}

// A keyboard played by the test: before every frame it asks which button to press, and presses it in
// every other frame so that each press is a new one.
class TPlayedKeys : public TInputSource {
public:
  // It is asked only in frames where a button goes down: every other frame, or every frame with
  // Hold set. A choice that counts its own calls therefore counts presses, not frames, unless Hold
  // is on.
  std::function<TScriptButton()> Choose = [] { return TScriptButton::Decide; };
  // The chosen button down in every frame instead of every other one.
  bool Hold = false;

  // The listener is kept but not owned. Until one is set, NextFrame still moves the key but nobody
  // samples it.
  void SetListener(TInputListener* listener) override { Listener_ = listener; }
  bool IsActive() const override { return true; }
  // One key at most is down at a time. Between presses Down_ is -1, which is meant to match no
  // virtual key.
  bool IsKeyDown(int virtualKey) const override { return virtualKey == Down_; }
  bool GetJoystickRange(TJoystickRange&) const override { return false; }
  bool ReadJoystick(TJoystickState&) const override { return false; }
  // Without Hold, Pressing_ flips on each call, so the key is down in frames 1, 3, 5 and up in 2,
  // 4, 6. Turning Hold off during a press releases the key in the next frame. The choice is made
  // before the listener samples, so the sample sees the new key and not the one of the frame
  // before.
  void NextFrame() {
    Pressing_ = Hold || !Pressing_;
    Down_ = Pressing_ ? THeadlessInput::VirtualKeyOf(Choose()) : -1;
    if (Listener_) Listener_->SampleDevices();
  }

private:
  TInputListener* Listener_ = nullptr;
  bool Pressing_ = false;
  int Down_ = -1;
};

class BattleScene : public testing::Test {
protected:
  void SetUp() override {
    ResetGameEnvironment();
    GameFolder = Dir.Path().string() + "/";
    CadenzaBind(&Sound);
    Device_ = StartHeadlessDevice("Battle");
    VitrelDraw = Device_.get();
    auto keys = std::make_unique<TPlayedKeys>();
    Keys = keys.get();
    Input_ = std::make_unique<TMultiInput>(std::move(keys));
    MultiInput = Input_.get();
    Device_->OnFrameStart = [this] {
      ++Frames;
      if (Watch) Watch();
      Keys->NextFrame();
    };

    BuildSmallTroop(DataBase);
    DataBase.System->VictoryMusic.Name = "Fanfare";
    DataBase.System->GameOverMusic.Name = "Requiem";
    DataBase.System->EscapeSound.Name = "Run";
    // Condition 1 knocks out: no action and no recovery by turns.
    TKyrStatusItem& down = DataBase.Status->Get(1);
    down.Name = "Down";
    down.Restriction = 1;
    TKyrVocabulary& words = *DataBase.Vocabulary;
    words.MonsterAppears = " appears!";
    words.Preemptive = "First strike!";
    words.EscapeSuccess = "Got away.";
    words.EscapeFailure = "No way out.";
    words.Victory = "Victory!";
    words.Defeat = "Defeated.";
    words.ExpGained = " experience.";
    words.GoldGainedBefore = "Found";
    words.GoldGainedAfter = ".";
    words.Currency = "G";
    words.ItemFound = " found.";

    MapTree_ = std::make_unique<TKyrMapTree>();
    KyrMapTree = MapTree_.get();
    Save_ = std::make_unique<TKyrgSaveData>();
    KyrgSystem->AttachSystemGraphic(std::make_unique<TKyrSystemGraphic>());
    testgraphic::MakeTestGraphic(*SystemGraphicOf(KyrgSystem));
    Save_->ResetGameState();
    Window_ = std::make_unique<TKyrMessageWindow>();
    KyrMessageWindow = Window_.get();
    KyrMessagePool = &Pool_;
    Scene = std::make_unique<TKyrBattleScene>();
    KyrBattleScene = Scene.get();
    // The battle events' commands reach the battle as in the game.
    InstallInterpreterHost(&SceneHost_);
    Scene->Reset();
    Scene->Setup = TKyrgBattleSetup{};
    Scene->Setup.TroopId = 1;
    Caller.BlockByte(0) = 99;
    Scene->ResultTarget = Caller.ResultSlot(0);
    Scene->ScreenWasHidden = true;
    KyrgSystem->BattleReturnMusic.Name = "Field";
    KyrgSystem->SceneId = siBattle;
  }
  void TearDown() override {
    InstallInterpreterHost(nullptr);
    KyrBattleScene = nullptr;
    Scene.reset();
    KyrMessagePool = nullptr;
    KyrMessageWindow = nullptr;
    Window_.reset();
    Save_.reset();
    KyrMapTree = nullptr;
    MapTree_.reset();
    Device_->OnFrameStart = nullptr;
    MultiInput = nullptr;
    Input_.reset();
    VitrelDraw = nullptr;
    Device_.reset();
    CadenzaBind(nullptr);
    ResetGameEnvironment();
  }

  TKyrBattleEventPageItem& AddPage(int32_t id, std::vector<TKyrEventScriptLine> lines) {
    TKyrBattleEventPageItem& page = DataBase.MonGroup->Get(1).Pages.Get(id);
    TGameBuilder::SetScript(page, std::move(lines));
    return page;
  }
  // Turns of the main loop while the battle lasts, at most `limit`.
  void Play(int limit = 6000) {
    for (int i = 0; i < limit && KyrgSystem->SceneId == siBattle; ++i) {
      MultiInput->Poll();
      Scene->Update();
      if (KyrgSystem->SceneId != siBattle) return;
      Scene->Draw();
      Device_->Present();
      Device_->WaitFrame();
    }
  }
  // Every distinct text the battle's message window has shown, in the order first seen.
  void RecordLines() {
    Watch = [this] {
      for (const std::string& line : Scene->MessageWindow.Lines())
        if (!line.empty() && std::find(Shown.begin(), Shown.end(), line) == Shown.end())
          Shown.push_back(line);
      if (KyrMessageWindow->HasSheet())
        for (const std::string& line : KyrMessageWindow->ShownLines())
          if (!line.empty() && std::find(Shown.begin(), Shown.end(), line) == Shown.end())
            Shown.push_back(line);
    };
  }
  TKyrgPlayerItem& Hero() { return *KyrgPartyInfo->Member(0); }
  // Plays a battle whose first turn ends it: the hero's command window is worked by `toCommand`
  // (the button for the cursor's index; decide on the command wanted), every other choice is
  // confirmed. Returns the hero's action as the turn took it.
  TKyrgUnitActItem ChooseHeroAction(const std::function<TScriptButton(int index)>& toCommand) {
    TKyrgUnitActItem chosen;
    Keys->Choose = [&] {
      if (Scene->Phase == bpHeroCommand && Scene->Choice == TKyrBattleScene::chCommand &&
          Scene->HeroCommandWindow.Focused)
        return toCommand(Scene->HeroCommandWindow.Index);
      if (Scene->Phase == bpActions && chosen.Kind == TKyrgUnitActItem::akNone) chosen = Hero().Action;
      return TScriptButton::Decide;
    };
    TKyrBattleEventPageItem& end = AddPage(1, {L(KyrCmd::Wait, 0, {1}), L(KyrCmd::AbortBattle)});
    end.Trigger.Flags = btTurn;
    end.Trigger.TurnFirst = 1;
    Play();
    return chosen;
  }
  // A battle the party cannot win: its only hero is knocked out before it begins.
  void LoseWith(bool continues) {
    Scene->Setup.DefeatContinues = continues;
    Hero().AddCondition(1);
    RecordLines();
    Play();
    EXPECT_EQ(Result(), brDefeat);
    EXPECT_NE(std::find(Shown.begin(), Shown.end(), "Defeated."), Shown.end());
  }
  bool MusicIs(const std::string& name) const { return Sound.MusicPath().find(name) != std::string::npos; }

  TTempDir Dir;
  TRecordingCadenza Sound;
  TKyrDataBase DataBase;
  std::unique_ptr<TKyrBattleScene> Scene;
  TKyrSceneHost SceneHost_;
  TPlayedKeys* Keys = nullptr;
  std::function<void()> Watch;
  std::vector<std::string> Shown;
  // The frame of the script that started the battle, and the outcome it has been handed.
  TKyrgScriptData Caller;
  uint8_t Result() { return Caller.BlockByte(0); }
  int Frames = 0;

private:
  std::unique_ptr<TVitrelDraw> Device_;
  std::unique_ptr<TMultiInput> Input_;
  std::unique_ptr<TKyrMapTree> MapTree_;
  std::unique_ptr<TKyrgSaveData> Save_;
  std::unique_ptr<TKyrMessageWindow> Window_;
  TKyrMessagePool Pool_;
};

// A page that runs before the first command: both monsters fall.
std::vector<TKyrEventScriptLine> FellBoth() {
  return {L(KyrCmd::ChangeMonsterHp, 0, {0, 1, 0, 99999, 1}),
          L(KyrCmd::ChangeMonsterHp, 0, {1, 1, 0, 99999, 1})};
}

TEST_F(BattleScene, AVictoryPaysExperienceGoldAndTheDropAndGoesBackToTheMapWithItsMusic) {
  RecordLines();
  AddPage(1, FellBoth()).Trigger.Flags = btTurn; // interval 0, first turn 0: before the first command
  const int32_t exp = Hero().Experience;
  Play();
  EXPECT_EQ(KyrgSystem->SceneId, siField);
  EXPECT_EQ(Result(), brVictory);
  EXPECT_EQ(Hero().Experience, exp + 12);
  EXPECT_EQ(KyrgPartyInfo->Gold, 15);
  EXPECT_EQ(KyrgPartyInfo->ItemCount(1), 1);
  EXPECT_EQ(KyrgPartyInfo->BattleCount, 1);
  EXPECT_EQ(KyrgPartyInfo->VictoryCount, 1);
  EXPECT_TRUE(MusicIs("Field")) << Sound.MusicPath();
  // As the window shows them: the number separator a narrow space, the control codes gone.
  const std::vector<std::string> expected{"Slime appears!",  "Bat appears!", "Victory!",
                                          "12  experience.", "Found 15G.",   "Herb found."};
  EXPECT_EQ(Shown, expected);
  EXPECT_EQ(KyrgMonster->Count(), 0) << "the troop is cleared";
  EXPECT_FALSE(KyrgBattleScripter->IsRunning());
  EXPECT_FALSE(Scene->Initialised);
}

TEST_F(BattleScene, AVictoryWithoutExperienceOrMoneyShowsOnlyTheVictoryText) {
  for (int32_t id : {1, 2}) {
    DataBase.Monster->Get(id).Exp = 0;
    DataBase.Monster->Get(id).Gold = 0;
    DataBase.Monster->Get(id).DropItem = 0;
  }
  RecordLines();
  AddPage(1, FellBoth()).Trigger.Flags = btTurn;
  Play();
  EXPECT_EQ(Result(), brVictory);
  EXPECT_EQ(Shown, (std::vector<std::string>{"Slime appears!", "Bat appears!", "Victory!"}));
}

TEST_F(BattleScene, AHiddenMonsterDoesNotAppearOrCountForVictoryUntilRevealed) {
  DataBase.MonGroup->Get(1).Members.Get(2).Hidden = 1;
  RecordLines();
  AddPage(1, {L(KyrCmd::ChangeMonsterHp, 0, {0, 1, 0, 99999, 1})}).Trigger.Flags = btTurn;
  Play();
  EXPECT_EQ(Result(), brVictory);
  EXPECT_EQ(Shown.front(), "Slime appears!");
  EXPECT_EQ(std::count(Shown.begin(), Shown.end(), "Bat appears!"), 0);
  EXPECT_EQ(KyrgPartyInfo->Gold, 12) << "only the slime pays";
}

TEST_F(BattleScene, ADefeatThatDoesNotContinueLeadsToTheGameOverUncounted) {
  LoseWith(false);
  EXPECT_EQ(KyrgSystem->SceneId, siGameOver);
  EXPECT_EQ(KyrgPartyInfo->BattleCount, 0);
  EXPECT_TRUE(MusicIs("Requiem")) << Sound.MusicPath();
}

TEST_F(BattleScene, ADefeatThatContinuesGoesBackToTheMapCounted) {
  LoseWith(true);
  EXPECT_EQ(KyrgSystem->SceneId, siField);
  EXPECT_EQ(KyrgPartyInfo->BattleCount, 1);
  EXPECT_EQ(KyrgPartyInfo->DefeatCount, 1);
  EXPECT_TRUE(MusicIs("Field")) << Sound.MusicPath();
}

TEST_F(BattleScene, APartyHeldByAConditionThatWearsOffIsNotDefeated) {
  TKyrStatusItem& sleep = DataBase.Status->Get(2);
  sleep.Restriction = 1;
  sleep.WearOffChance = 50;
  Hero().AddCondition(2);
  // The first action phase starts at once without commands; its events end the battle.
  TKyrBattleEventPageItem& page = AddPage(1, {L(KyrCmd::AbortBattle)});
  page.Trigger.Flags = btTurn;
  page.Trigger.TurnFirst = 1;
  Play();
  EXPECT_EQ(Result(), brAborted);
  EXPECT_EQ(KyrgPartyInfo->TurnCount, 1);
}

TEST_F(BattleScene, APageRunsOncePerActionPhaseAndTheAbortMatchesNoOutcome) {
  // Heroes who act on their own: no commands are needed.
  DataBase.Player->Get(1).AutoBattle = 1;
  TKyrBattleEventPageItem& counter = AddPage(1, {L(KyrCmd::SetVariables, 0, {0, 1, 1, 1, 0, 1})});
  counter.Trigger.Flags = btSwitchA;
  counter.Trigger.SwitchA = 5;
  KyrgSystem->SetSwitch(5, true);
  TKyrBattleEventPageItem& abort = AddPage(2, {L(KyrCmd::AbortBattle)});
  abort.Trigger.Flags = btVariable;
  abort.Trigger.VariableId = 1;
  abort.Trigger.VariableValue = 4;
  Play();
  EXPECT_EQ(Result(), brAborted);
  // Once before the first turn's commands, then once at the start of each of three action phases.
  EXPECT_EQ(KyrgSystem->GetVariable(1), 4);
  EXPECT_EQ(KyrgPartyInfo->TurnCount, 3);
  EXPECT_EQ(KyrgSystem->SceneId, siField);
  EXPECT_EQ(KyrgPartyInfo->BattleCount, 1);
  EXPECT_EQ(KyrgPartyInfo->VictoryCount + KyrgPartyInfo->EscapeCount + KyrgPartyInfo->DefeatCount, 0);
}

TEST_F(BattleScene, APageFiresWhenAMonsterFallsIntoItsHitPointRange) {
  KyrgMonster->SetUpTroop(1);
  // The fixture's slime has maximum hit points of its own; without them no range could be reached.
  ASSERT_GT(KyrgMonster->CheckedIndex(0).MaxHp(), 0) << "the fixture's monster has no maximum hit points";
  KyrgMonster->Clear();
  // Page 1 takes the slime to 5100 of 9999 (51 percent) and turns on switch 1; page 3 then takes it
  // to 5000 (50 percent) and turns on switch 3. Page 2 waits for 50 percent or less: it turns on
  // switch 2, and switch 4 when page 3 had already run. Page 4 ends the battle.
  AddPage(1, {L(KyrCmd::ChangeMonsterHp, 0, {0, 1, 0, 4899, 0}), L(KyrCmd::SetSwitches, 0, {0, 1, 1, 0})})
      .Trigger.Flags = btTurn;
  TKyrBattleEventPageItem& range =
      AddPage(2, {L(KyrCmd::SetSwitches, 0, {0, 2, 2, 0}), L(KyrCmd::BattleBranch, 0, {0, 3, 0}),
                  L(KyrCmd::SetSwitches, 1, {0, 4, 4, 0}), L(KyrCmd::BattleBranchEnd, 0)});
  range.Trigger.Flags = btMonsterHp;
  range.Trigger.MonsterIndex = 0;
  range.Trigger.MonsterHpLow = 0;
  range.Trigger.MonsterHpHigh = 50;
  TKyrBattleEventPageItem& second =
      AddPage(3, {L(KyrCmd::ChangeMonsterHp, 0, {0, 1, 0, 100, 0}), L(KyrCmd::SetSwitches, 0, {0, 3, 3, 0})});
  second.Trigger.Flags = btSwitchA;
  second.Trigger.SwitchA = 1;
  TKyrBattleEventPageItem& end = AddPage(4, {L(KyrCmd::AbortBattle)});
  end.Trigger.Flags = btSwitchA;
  end.Trigger.SwitchA = 2;
  Play();
  EXPECT_EQ(Result(), brAborted);
  EXPECT_TRUE(KyrgSystem->GetSwitch(2));
  EXPECT_TRUE(KyrgSystem->GetSwitch(4)) << "the page waited until the slime stood at 50 percent";
}

TEST_F(BattleScene, EscapeInAFirstStrikeTurnAlwaysSucceeds) {
  Scene->Setup.EscapeAllowed = true;
  Scene->Setup.FirstStrike = true;
  DataBase.Monster->Get(1).Agility = 999; // no chance at all otherwise
  RecordLines();
  Keys->Choose = [this] {
    if (Scene->Phase == bpPartyCommand && Scene->PartyCommandWindow.IsOpen())
      return Scene->PartyCommandWindow.Index < 2 ? TScriptButton::Down : TScriptButton::Decide;
    return TScriptButton::Decide;
  };
  Play();
  EXPECT_EQ(Result(), brEscape);
  EXPECT_EQ(Shown[2], "First strike!");
  EXPECT_EQ(Shown.back(), "Got away.");
  EXPECT_EQ(KyrgPartyInfo->EscapeCount, 1);
  EXPECT_EQ(KyrgSystem->SceneId, siField);
}

TEST_F(BattleScene, AFailedEscapeLetsTheMonstersActAndRaisesTheChanceByTen) {
  Scene->Setup.EscapeAllowed = true;
  DataBase.Monster->Get(1).Agility = 999;
  DataBase.Monster->Get(2).Agility = 999;
  RecordLines();
  // Escape in the first turn (a chance of 0 always fails), fight in the second; the fight's action
  // phase ends the battle.
  std::vector<int32_t> chances;
  int32_t turnSeen = -1;
  Keys->Choose = [&] {
    if (Scene->Phase == bpPartyCommand && Scene->PartyCommandWindow.IsOpen() &&
        Scene->PartyCommandWindow.Focused) {
      if (KyrgPartyInfo->TurnCount != turnSeen) {
        turnSeen = KyrgPartyInfo->TurnCount;
        chances.push_back(Scene->EscapeChance);
      }
      if (chances.size() == 1 && Scene->PartyCommandWindow.Index < 2) return TScriptButton::Down;
      if (chances.size() > 1) KyrgSystem->SetSwitch(9, true);
    }
    return TScriptButton::Decide;
  };
  TKyrBattleEventPageItem& end = AddPage(1, {L(KyrCmd::AbortBattle)});
  end.Trigger.Flags = btSwitchA;
  end.Trigger.SwitchA = 9;
  Play();
  EXPECT_EQ(Result(), brAborted);
  EXPECT_EQ(chances, (std::vector<int32_t>{0, 10}));
  EXPECT_NE(std::find(Shown.begin(), Shown.end(), "No way out."), Shown.end());
  EXPECT_EQ(KyrgPartyInfo->EscapeCount, 0);
  EXPECT_EQ(KyrgPartyInfo->TurnCount, 2);
}

TEST_F(BattleScene, EscapeIsRefusedWithTheBuzzerWhenNotAllowed) {
  Scene->Setup.EscapeAllowed = false;
  DataBase.System->BuzzerSound.Name = "Buzz";
  int buzzes = 0;
  Keys->Choose = [&] {
    if (Scene->Phase == bpPartyCommand && Scene->PartyCommandWindow.IsOpen()) {
      if (Scene->PartyCommandWindow.Index < 2) return TScriptButton::Down;
      for (const std::string& line : Sound.Log())
        if (line.find("Buzz") != std::string::npos) ++buzzes;
      Sound.ClearLog();
    }
    return TScriptButton::Decide;
  };
  Play(600);
  EXPECT_EQ(KyrgSystem->SceneId, siBattle) << "the party stays at its commands";
  EXPECT_GE(buzzes, 2);
  EXPECT_EQ(Scene->Phase, bpPartyCommand);
  Scene->Reset();
}

TEST_F(BattleScene, FightCommandsEachHeroAndTheActionsRunInSpeedOrder) {
  // Fight, attack, the first monster: the decide key all the way.
  bool commanded = false;
  TKyrgUnitActItem chosen;
  std::vector<int32_t> speeds;
  Keys->Choose = [&] {
    if (Scene->Phase == bpHeroCommand) commanded = true;
    if (Scene->Phase == bpActions && speeds.empty()) {
      chosen = Hero().Action;
      for (const TKyrgUnitItem* unit : Scene->ActionOrder) speeds.push_back(unit->Speed);
    }
    return TScriptButton::Decide;
  };
  // A short wait lets the action phase be seen before the battle ends.
  TKyrBattleEventPageItem& end = AddPage(1, {L(KyrCmd::Wait, 0, {1}), L(KyrCmd::AbortBattle)});
  end.Trigger.Flags = btTurn;
  end.Trigger.TurnFirst = 1;
  Play();
  EXPECT_TRUE(commanded);
  EXPECT_EQ(Result(), brAborted);
  EXPECT_TRUE(chosen.IsPlainAttack()) << int(chosen.Kind) << " " << int(chosen.Basic);
  EXPECT_EQ(chosen.Scope, TKyrgUnitActItem::asOneMonster);
  EXPECT_EQ(chosen.TargetIndex, 0);
  ASSERT_EQ(speeds.size(), 3u) << "the hero and the two monsters";
  EXPECT_TRUE(std::is_sorted(speeds.rbegin(), speeds.rend())) << "fastest first";
  EXPECT_EQ(Hero().Action.Kind, TKyrgUnitActItem::akNone) << "handed back reset at the end";
}

TEST_F(BattleScene, ABattleTestEndsInTheGameOverSceneWhateverTheOutcome) {
  IsBattleTest = IsTestPlay = true;
  AddPage(1, FellBoth()).Trigger.Flags = btTurn;
  Play();
  EXPECT_EQ(Result(), brVictory);
  EXPECT_EQ(KyrgSystem->SceneId, siGameOver);
  EXPECT_EQ(KyrgPartyInfo->BattleCount, 0) << "a battle test counts nothing";
}

TEST_F(BattleScene, AnUnknownTroopFailsWhenTheBattleSetsItUp) {
  // Setting an unknown troop raises nothing yet. The first Update looks it up, so the test calls
  // that directly instead of Play.
  Scene->Setup.TroopId = 42;
  try {
    Scene->Update();
    ADD_FAILURE() << "the battle started";
  } catch (const EZanError& error) {
    EXPECT_STREQ(error.what(), "Invalid Monsters Group");
  }
}

TEST_F(BattleScene, TheBackdropFillsTheUpperScreenAndABattleEventLoadsAnother) {
  std::array<TBmpColour, 256> palette{};
  palette[1] = {255, 0, 0};
  palette[2] = {0, 0, 255};
  Dir.Write("Backdrop/Plains.bmp", MakeIndexedBmp(320, 160, palette, [](int, int) { return uint8_t(1); }));
  Dir.Write("Backdrop/Cave.bmp", MakeIndexedBmp(160, 80, palette, [](int, int) { return uint8_t(2); }));
  Scene->SetBackdrop("Plains");
  ASSERT_EQ(Scene->Backdrop.Width(), 320);
  ASSERT_EQ(Scene->Backdrop.Height(), 160);
  EXPECT_EQ(Scene->Backdrop.ScanLine(159)[319], 1);
  Scene->SetBackdrop("Cave");
  EXPECT_EQ(Scene->Backdrop.ScanLine(79)[159], 2);
  // The larger picture left a 1 at this place, so the 0 shows that the backdrop is cleared before
  // a smaller picture is copied in.
  EXPECT_EQ(Scene->Backdrop.ScanLine(80)[160], 0) << "black beyond a smaller picture";
  EXPECT_EQ(Scene->Setup.BackdropName, "Cave");
  // Drawn in its own colours above the windows' place.
  VitrelDraw->Board().Brightness = 100;
  Scene->Draw();
  // The point at 10, 10 lies inside the 160 by 80 picture, while column 200 of row 100 lies
  // outside it and must stay black.
  const uint16_t blue = VitrelDraw->Board().ScanLine(10)[10];
  EXPECT_NE(blue, 0);
  EXPECT_EQ(VitrelDraw->Board().ScanLine(100)[200], 0);
}

TEST_F(BattleScene, APauseRunsItsMaximumUnlessDecideOrShiftEndItAfterTheMinimumAndCancelStretchesIt) {
  struct TCase {
    int32_t Minimum, Maximum;
    TScriptButton Held;
    bool Holding;
    int Frames;
  };
  // An early end comes one frame after the minimum: a minimum of 4 gives 5 frames and one of 0
  // gives 1. The maximum wins over a larger minimum, so 8 and 4 give 4 frames. Up ends nothing,
  // and its pause runs all 10.
  const TCase cases[] = {
      {4, 10, TScriptButton::Up, false, 10},     {4, 10, TScriptButton::Decide, true, 5},
      {4, 10, TScriptButton::Shift, true, 5},    {0, 20, TScriptButton::Decide, true, 1},
      {30, 30, TScriptButton::Decide, true, 30}, {8, 4, TScriptButton::Decide, true, 4},
  };
  for (const TCase& test : cases) {
    Keys->Hold = test.Holding;
    // The case is captured by reference and is gone after its round, so Choose has to be replaced
    // before another frame runs, as the next round and the cancel part do.
    Keys->Choose = [&] { return test.Held; };
    MultiInput->Poll();
    const int before = Frames;
    Scene->Pause(test.Minimum, test.Maximum);
    EXPECT_EQ(Frames - before, test.Frames) << test.Minimum << ", " << test.Maximum;
  }
  // Cancel held keeps the frames running past the maximum until it is let go.
  Keys->Hold = true;
  int cancelFrames = 12;
  // With Hold on this is asked once a frame, so Cancel stays down for 12 frames and Up follows.
  // The maximum is 4, so reaching 12 frames shows the stretching.
  Keys->Choose = [&] { return cancelFrames-- > 0 ? TScriptButton::Cancel : TScriptButton::Up; };
  const int before = Frames;
  Scene->Pause(2, 4);
  EXPECT_GE(Frames - before, 12);
}

TEST_F(BattleScene, TheTimerRunningOutInBattleAbortsIt) {
  KyrgPartyInfo->SetTimer(2);
  KyrgPartyInfo->StartTimer(true, true);
  Keys->Choose = [] { return TScriptButton::Up; }; // nobody commands: the party waits
  Play(400);
  EXPECT_EQ(Result(), brAborted);
  EXPECT_EQ(KyrgSystem->SceneId, siField);
  EXPECT_FALSE(KyrgPartyInfo->TimerRunning);
}

TEST_F(BattleScene, CancelGoesBackThroughTheHeroesToThePartyCommandsAndTheTurnStartsOver) {
  DataBase.Player->Get(2).Name = "Bea";
  KyrgPlayer->EnsureItems();
  KyrgPartyInfo->AddMember(2);
  // Fight, cancel from the first hero's commands (party again), fight, attack the first monster with
  // both heroes, with a cancel from Bea's commands back to Alex on the way.
  std::vector<std::string> steps;
  const auto note = [&](const std::string& step) {
    if (steps.empty() || steps.back() != step) steps.push_back(step);
  };
  // The windows' left edges (party commands, status, hero commands) in every frame of each phase.
  std::set<std::array<int, 3>> partyPlaces, heroPlaces;
  Watch = [&] {
    const std::array<int, 3> place{Scene->PartyCommandWindow.Left, Scene->StatusWindow.Left,
                                   Scene->HeroCommandWindow.Left};
    if (Scene->Phase == bpPartyCommand && Scene->PartyCommandWindow.Focused) partyPlaces.insert(place);
    if (Scene->Phase == bpHeroCommand) heroPlaces.insert(place);
  };
  bool backToAlex = false;
  Keys->Choose = [&] {
    if (Scene->Phase == bpPartyCommand && Scene->PartyCommandWindow.Focused) {
      note("party");
      return TScriptButton::Decide;
    }
    if (Scene->Phase == bpHeroCommand && Scene->Choice == TKyrBattleScene::chCommand) {
      const std::string who = Scene->CurrentHeroUnit->GetName();
      note(who);
      const long seen = std::count(steps.begin(), steps.end(), std::string("party"));
      if (who == "Alex" && seen == 1) return TScriptButton::Cancel;
      if (who == "Bea" && !backToAlex) {
        backToAlex = true;
        return TScriptButton::Cancel;
      }
    }
    return TScriptButton::Decide;
  };
  TKyrBattleEventPageItem& end = AddPage(1, {L(KyrCmd::AbortBattle)});
  end.Trigger.Flags = btTurn;
  end.Trigger.TurnFirst = 1;
  Play();
  EXPECT_EQ(Result(), brAborted);
  EXPECT_EQ(steps, (std::vector<std::string>{"party", "Alex", "party", "Alex", "Bea", "Alex", "Bea"}));
  // The party commands rest in their place; the slide to the hero commands takes 9 steps of 8 pixels
  // after the first 4, and the way back 9 steps ending where it began.
  for (const auto& place : partyPlaces) {
    EXPECT_EQ(place[0], 0);
    EXPECT_EQ(place[1], 76);
  }
  const std::set<std::array<int, 3>> slide{
      {-12, 64, 308}, {-20, 56, 300}, {-28, 48, 292}, {-36, 40, 284}, {-44, 32, 276}, {-52, 24, 268},
      {-60, 16, 260}, {-68, 8, 252},  {-76, 0, 244},  {-64, 12, 256}, {-56, 20, 264}, {-48, 28, 272},
      {-40, 36, 280}, {-32, 44, 288}, {-24, 52, 296}, {-16, 60, 304}, {-8, 68, 312},  {0, 76, 320}};
  for (const auto& place : heroPlaces) EXPECT_TRUE(slide.count(place)) << place[0] << " " << place[1];
  EXPECT_TRUE(heroPlaces.count({-76, 0, 244}));
  EXPECT_TRUE(heroPlaces.count({0, 76, 320}));
  EXPECT_EQ(KyrgPartyInfo->TurnCount, 1) << "going back is no turn";
}

TEST_F(BattleScene, AnAllyHealingSkillIsAimedInTheTargetWindow) {
  TKyrSkillItem& heal = DataBase.Skill->Get(1);
  heal.Name = "Heal";
  heal.Scope = ssOneAlly;
  heal.SkillType = stNormal;
  heal.MpCost = 0;
  Hero().LearnSkill(1);
  const TKyrgUnitActItem chosen =
      ChooseHeroAction([](int index) { return index < 1 ? TScriptButton::Down : TScriptButton::Decide; });
  EXPECT_EQ(Result(), brAborted);
  EXPECT_EQ(chosen.Kind, TKyrgUnitActItem::akSkill);
  EXPECT_EQ(chosen.SkillId, 1);
  EXPECT_EQ(chosen.Scope, TKyrgUnitActItem::asOneHero);
  EXPECT_EQ(chosen.TargetIndex, 0);
}

// Up from the first command until the item command (the fourth) is reached, then decide.
TScriptButton ToItemCommand(int index) { return index != 3 ? TScriptButton::Up : TScriptButton::Decide; }

TEST_F(BattleScene, AMedicineForOneAllyIsAimedInTheTargetWindow) {
  TKyrItemItem& potion = DataBase.Item->Get(2);
  potion.Name = "Potion";
  potion.ItemType = itMedicine;
  potion.MedicineScope = 0;
  KyrgPartyInfo->AddItems(2, 3);
  ASSERT_TRUE(Hero().CanUseItem(2));
  const TKyrgUnitActItem chosen = ChooseHeroAction(ToItemCommand);
  EXPECT_EQ(Result(), brAborted);
  EXPECT_EQ(chosen.Kind, TKyrgUnitActItem::akItem);
  EXPECT_EQ(chosen.ItemId, 2);
  EXPECT_EQ(chosen.Scope, TKyrgUnitActItem::asOneHero);
  EXPECT_EQ(chosen.TargetIndex, 0);
}

TEST_F(BattleScene, AMedicineOfScopeOneAimsAtThePartyAndAnyOtherScopeAtOneAlly) {
  TKyrItemItem& potion = DataBase.Item->Get(2);
  potion.Name = "Potion";
  potion.ItemType = itMedicine;
  KyrgPartyInfo->AddItems(2, 3);
  struct TCase {
    uint8_t Scope, Target;
  };
  for (const TCase& test : {TCase{1, TKyrgUnitActItem::asAllHeroes}, TCase{2, TKyrgUnitActItem::asOneHero}}) {
    potion.MedicineScope = test.Scope;
    KyrgSystem->SceneId = siBattle;
    Scene->Setup.TroopId = 1;
    Caller.BlockByte(0) = 99;
    Scene->ResultTarget = Caller.ResultSlot(0);
    const TKyrgUnitActItem chosen = ChooseHeroAction(ToItemCommand);
    EXPECT_EQ(Result(), brAborted) << int(test.Scope);
    EXPECT_EQ(chosen.Kind, TKyrgUnitActItem::akItem) << int(test.Scope);
    EXPECT_EQ(chosen.Scope, test.Target) << int(test.Scope);
  }
}

TEST_F(BattleScene, F9InTestPlayOpensTheDebugSceneInsideTheBattleAndComesBack) {
  IsTestPlay = true;
  TKyrDebugScene debug;
  KyrDebugScene = &debug;
  bool opened = false;
  Keys->Hold = true;
  Keys->Choose = [&] {
    if (KyrgSystem->SceneId == siDebug) {
      opened = true;
      Keys->Hold = false;
      return TScriptButton::Cancel;
    }
    if (Scene->Phase == bpPartyCommand && Scene->PartyCommandWindow.Focused && !opened)
      return TScriptButton::F9;
    return TScriptButton::Up;
  };
  Play(400);
  KyrDebugScene = nullptr;
  EXPECT_TRUE(opened);
  EXPECT_EQ(KyrgSystem->SceneId, siBattle);
  EXPECT_EQ(Scene->Phase, bpPartyCommand) << "the battle goes on where it was";
  EXPECT_EQ(KyrgMonster->Count(), 2);
  Scene->Reset();
}

TEST_F(BattleScene, AResetForgetsTheResultByteOfTheCallingScript) {
  Scene->Reset();
  EXPECT_TRUE(Scene->ResultTarget.Expired());
  EXPECT_EQ(Scene->Setup.TroopId, 1) << "the inputs of the next battle stay";
}

} // namespace
