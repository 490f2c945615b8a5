// The main loop through the headless form: scene switching, frame skipping, the frame counter, the
// F12 reset from a nested wait, and the end of a battle test.
#include "base/Errors.h"
#include "data/DataBaseObj.h"
#include "env/GameEnvironment.h"
#include "host/GameMain.h"
#include "interpreter/KyrInterpreter.h"
#include "media/MultiInput.h"
#include "media/VitrelDraw.h"
#include "media/platform/headless/HeadlessDisplay.h"
#include "media/platform/headless/RecordingCadenza.h"
#include "scenes/KyrScene.h"
#include "scenes/MenuScene.h"
#include "scenes/TitleScene.h"
#include "support/GameBuilder.h"
#include "support/TempDir.h"
#include "ui/MessageWindow.h"
#include "world/KyrgParty.h"
#include "world/KyrgPartyInfo.h"
#include "world/KyrgPlayer.h"
#include "world/KyrgSystem.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace {
// One event of a fake scene: which scene, what it did, in which frame and at which frame count.
struct TEvent {
  int Scene;
  std::string What;
  uint64_t Frame;
  int32_t FrameCount;
};

class TRecordingScene : public TKyrScene {
public:
  TRecordingScene(int id, std::vector<TEvent>& log, const TFormKyrGameMain*& form)
      : Id_(id), Log_(log), Form_(form) {}
  std::function<void(int updateNumber)> OnUpdate;
  int Updates = 0;
  void Reset() override {
    TKyrScene::Reset();
    Record("reset");
  }
  void Update() override {
    ++Updates;
    Record("update");
    if (OnUpdate) OnUpdate(Updates);
  }
  void Draw() override { Record("draw"); }

private:
  void Record(const char* what) {
    Log_.push_back({Id_, what, Form_ ? Form_->FrameNumber() : 0, KyrgSystem ? KyrgSystem->FrameCount : -1});
  }
  int Id_;
  std::vector<TEvent>& Log_;
  const TFormKyrGameMain*& Form_;
};

class MainLoop : public testing::Test {
protected:
  void SetUp() override {
    ResetGameEnvironment();
    TGameBuilder().Write(Dir_.Path());
    GameFolder = Dir_.Path().string() + "/";
  }
  void TearDown() override { ResetGameEnvironment(); }

  // Builds a headless form ending at frame `frames`, with the given positional arguments and script.
  void MakeForm(uint64_t frames, std::array<std::string, 4> arguments = {}, const std::string& script = "") {
    TPlayerOptions options;
    options.Line.Headless = true;
    options.Line.Frames = frames;
    options.Line.Arguments = arguments;
    if (!script.empty()) options.Line.InputScript = Dir_.Write("input.txt", script).string();
    Form_ = std::make_unique<TFormKyrGameMain>(options);
    FormView_ = Form_.get();
  }
  TRecordingScene& AddScene(int id) {
    auto scene = std::make_unique<TRecordingScene>(id, Log_, FormView_);
    TRecordingScene& ref = *scene;
    Form_->SetScene(id, std::move(scene));
    return ref;
  }
  std::vector<TEvent> Events(int scene, const std::string& what) const {
    std::vector<TEvent> found;
    for (const TEvent& e : Log_)
      if (e.Scene == scene && e.What == what) found.push_back(e);
    return found;
  }

  TTempDir Dir_;
  std::unique_ptr<TFormKyrGameMain> Form_;
  const TFormKyrGameMain* FormView_ = nullptr;
  std::vector<TEvent> Log_;
};
} // namespace

TEST_F(MainLoop, StartsWithTheResetThenTwentyFramesThenTheTitle) {
  MakeForm(40);
  TRecordingScene& title = AddScene(siTitle);
  TRecordingScene& debug = AddScene(siDebug);
  EXPECT_EQ(Form_->Run(), 0);
  ASSERT_FALSE(Log_.empty());
  EXPECT_EQ(Log_.front().What, "reset");
  EXPECT_EQ(Events(siDebug, "reset").size(), 0u); // the debug scene is never reset
  auto updates = Events(siTitle, "update");
  ASSERT_FALSE(updates.empty());
  // 20 frame waits pass first: the title's first update runs in frame 21 as loop turn 1.
  EXPECT_EQ(updates.front().Frame, 20u);
  EXPECT_EQ(updates.front().FrameCount, 1);
  // Frame 40 ends the run: turns 1 to 20 ran.
  EXPECT_EQ(title.Updates, 20);
  EXPECT_EQ(debug.Updates, 0);
}

TEST_F(MainLoop, ASwitchingSceneIsNotDrawnAndTheNewSceneUpdatesAtOnce) {
  MakeForm(30);
  TRecordingScene& title = AddScene(siTitle);
  AddScene(siField);
  title.OnUpdate = [](int n) {
    if (n == 3) KyrgSystem->SceneId = siField;
  };
  Form_->Run();
  auto titleUpdates = Events(siTitle, "update");
  auto titleDraws = Events(siTitle, "draw");
  auto fieldUpdates = Events(siField, "update");
  ASSERT_EQ(titleUpdates.size(), 3u);
  EXPECT_EQ(titleDraws.size(), 2u); // the switching turn draws nothing
  ASSERT_FALSE(fieldUpdates.empty());
  // Same frame, next turn: the field's first update follows the title's last at once.
  EXPECT_EQ(fieldUpdates.front().Frame, titleUpdates.back().Frame);
  EXPECT_EQ(fieldUpdates.front().FrameCount, titleUpdates.back().FrameCount + 1);
  // Every turn counts, the switching one too.
  EXPECT_EQ(KyrgSystem->FrameCount, static_cast<int32_t>(titleUpdates.size() + fieldUpdates.size()));
}

TEST_F(MainLoop, TheFrameCounterWrapsAsA32BitCounter) {
  // A game saved with the counter at its top (a long game, or a doctored file) keeps counting.
  MakeForm(25);
  TRecordingScene& title = AddScene(siTitle);
  std::vector<int32_t> counts;
  title.OnUpdate = [&](int n) {
    counts.push_back(KyrgSystem->FrameCount);
    if (n == 1) KyrgSystem->FrameCount = INT32_MAX;
  };
  Form_->Run();
  ASSERT_GE(counts.size(), 3u);
  EXPECT_EQ(counts[1], INT32_MIN);
  EXPECT_EQ(counts[2], INT32_MIN + 1);
}

TEST_F(MainLoop, DrawsBelowHalfTheMaximumLagAndSkipsFromIt) {
  MakeForm(30);
  TRecordingScene& title = AddScene(siTitle);
  std::vector<int> lagAtUpdate;
  title.OnUpdate = [&](int n) {
    auto& clock = Form_->HeadlessDisplayBackend()->VirtualClock();
    int wanted = n == 2 ? 9 : n == 4 ? 10 : -1;
    if (wanted > 0)
      while (VitrelDraw->Lag() < wanted) clock.Advance(1);
    lagAtUpdate.push_back(VitrelDraw->Lag());
  };
  Form_->Run();
  auto updates = Events(siTitle, "update");
  auto draws = Events(siTitle, "draw");
  auto drawnAt = [&](int32_t frameCount) {
    for (const TEvent& e : draws)
      if (e.FrameCount == frameCount) return true;
    return false;
  };
  ASSERT_GE(updates.size(), 5u);
  EXPECT_EQ(lagAtUpdate[1], 9);
  EXPECT_EQ(lagAtUpdate[3], 10);
  EXPECT_TRUE(drawnAt(updates[1].FrameCount));  // lag 9: drawn
  EXPECT_FALSE(drawnAt(updates[3].FrameCount)); // lag 10: skipped, but updated all the same
  EXPECT_EQ(KyrgSystem->FrameCount, static_cast<int32_t>(updates.size()));
}

TEST_F(MainLoop, F12InsideANestedWaitUnwindsToAFreshReset) {
  // F12 goes down in frame 30, while the title is inside a long wait of its own.
  MakeForm(100, {}, "30 f12\n");
  TRecordingScene& title = AddScene(siTitle);
  title.OnUpdate = [](int n) {
    if (n == 2) {
      for (int i = 0; i < 20; ++i) VitrelDraw->WaitFrame();
      ADD_FAILURE() << "the reset did not unwind the nested wait";
    }
  };
  EXPECT_EQ(Form_->Run(), 0);
  auto resets = Events(siTitle, "reset");
  ASSERT_EQ(resets.size(), 2u);
  EXPECT_EQ(resets[1].Frame, 30u);
  auto updates = Events(siTitle, "update");
  // After the reset: the frame counter starts again; F12 is still down in frame 30, so one wait
  // passes while it is held, then 20 more before the title runs.
  bool restarted = false;
  for (const TEvent& e : updates)
    if (e.Frame > 30) {
      EXPECT_EQ(e.FrameCount, 1);
      EXPECT_EQ(e.Frame, 51u);
      restarted = true;
      break;
    }
  EXPECT_TRUE(restarted);
  EXPECT_TRUE(Form_->ErrorMessage().empty());
}

TEST_F(MainLoop, HoldingF12KeepsTheScreenBlackUntilReleased) {
  MakeForm(120, {}, "30-60 f12\n");
  AddScene(siTitle);
  Form_->Run();
  auto resets = Events(siTitle, "reset");
  ASSERT_EQ(resets.size(), 2u);
  auto updates = Events(siTitle, "update");
  for (const TEvent& e : updates)
    if (e.Frame > 30) {
      // Held through frame 60, then 20 more frames.
      EXPECT_EQ(e.Frame, 80u);
      break;
    }
}

TEST_F(MainLoop, ABattleTestEndsTheProgramWhenTheBattleSceneIsLeft) {
  MakeForm(200, {"BattleTest", "", "", "7"});
  TRecordingScene& battle = AddScene(siBattle);
  TRecordingScene& title = AddScene(siTitle);
  battle.OnUpdate = [](int n) {
    if (n == 5) KyrgSystem->SceneId = siTitle;
  };
  EXPECT_EQ(Form_->Run(), 0);
  EXPECT_EQ(battle.Updates, 5);
  EXPECT_EQ(title.Updates, 0);
  EXPECT_LT(Form_->FrameNumber(), 200u);
  EXPECT_TRUE(VitrelDraw->Terminated());
}

TEST_F(MainLoop, ABattleTestWithoutATroopNumberFailsWithItsMessage) {
  struct TCase {
    const char* Troop;
    bool Valid;
  };
  // A decimal number with at most one sign is a troop number; anything else is not.
  const TCase cases[] = {{"abc", false}, {"", false},  {"+-5", false},         {"-+5", false},
                         {"5x", false},  {"+", false}, {"99999999999", false}, {"7", true},
                         {"+7", true},   {"-3", true}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Troop);
    MakeForm(40, {"BattleTest", "", "", c.Troop});
    AddScene(siBattle);
    testing::internal::CaptureStderr();
    const int status = Form_->Run();
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(status, c.Valid ? 0 : 1);
    EXPECT_EQ(Form_->ErrorMessage(), c.Valid ? "" : "Invalid Monsters Group");
    Form_.reset();
    Log_.clear();
  }
}

TEST_F(MainLoop, ABattleTestStartsWithTheTestPartyAndTheBattleMusic) {
  {
    TKyrDataBase database;
    for (int id = 1; id <= 3; ++id) database.Player->Get(id);
    // The game would start with hero 1; the test party is heroes 3 and 2.
    database.System->StartPartySize = 1;
    database.System->StartParty.SetU16(0, 1);
    TKyrItemItem& sword = database.Item->Get(1);
    sword.ItemType = itWeapon;
    sword.SetHeroAllowed(3, true);
    TKyrItemItem& shield = database.Item->Get(2);
    shield.ItemType = itShield;
    shield.SetHeroAllowed(2, true);
    shield.SetHeroAllowed(3, false);
    TKyrTestPlayerItem& first = database.System->TestParty.Get(1);
    first.HeroId = 3;
    first.Level = 5;
    first.SetEquipment(0, 1); // a sword hero 3 may hold
    first.SetEquipment(1, 2); // a shield only hero 2 may hold
    TKyrTestPlayerItem& second = database.System->TestParty.Get(2);
    second.HeroId = 2;
    second.Level = 1;
    second.SetEquipment(1, 2);
    database.System->BattleMusic.Name = "BattleTheme";
    database.System->BattleStartSound.Name = "Clash";
    Dir_.Write("ZAN_RT.kdb", database.SaveToBytes());
  }
  MakeForm(40, {"BattleTest", "", "", "4"});
  std::vector<int> partyAtFirstUpdate;
  TRecordingScene& battle = AddScene(siBattle);
  battle.OnUpdate = [&](int n) {
    if (n != 1) return;
    for (int32_t i = 0; i < KyrgPartyInfo->MemberTotal(); ++i)
      partyAtFirstUpdate.push_back(KyrgPartyInfo->MemberId(i));
  };
  ASSERT_EQ(Form_->Run(), 0) << Form_->ErrorMessage();
  EXPECT_EQ(partyAtFirstUpdate, (std::vector<int>{3, 2}));
  EXPECT_EQ(KyrgPlayer->CheckedGet(3).EquippedItem(0), 1);
  EXPECT_EQ(KyrgPlayer->CheckedGet(3).EquippedItem(1), 0) << "hero 3 may not hold the shield";
  EXPECT_EQ(KyrgPlayer->CheckedGet(2).EquippedItem(1), 2);
  EXPECT_EQ(KyrgPartyInfo->ItemCount(1), 0) << "equipment never reaches the inventory";
  const auto& log = Form_->RecordingSound()->Log();
  auto music = std::find_if(log.begin(), log.end(), [](const std::string& s) {
    return s.find("PlayMusic") == 0 && s.find("BattleTheme") != std::string::npos;
  });
  auto sound = std::find_if(log.begin(), log.end(), [](const std::string& s) {
    return s.find("PlaySoundEx") == 0 && s.find("Clash") != std::string::npos;
  });
  ASSERT_NE(music, log.end());
  ASSERT_NE(sound, log.end());
  EXPECT_LT(music, sound);
}

TEST_F(MainLoop, EndingTheRunInsideAFadeOrATransitionIsClean) {
  for (int kind = 0; kind < 2; ++kind) {
    MakeForm(35);
    TRecordingScene& title = AddScene(siTitle);
    title.OnUpdate = [&title, kind](int n) {
      if (n != 1) return;
      if (kind == 0)
        title.FadeIn(3); // 34 frames from black: still running at frame 35
      else
        title.ShowScreen(ttBlinds);
      ADD_FAILURE() << "the run should have ended inside the effect";
    };
    EXPECT_EQ(Form_->Run(), 0) << kind;
    EXPECT_EQ(Form_->FrameNumber(), 35u);
    EXPECT_TRUE(Form_->ErrorMessage().empty());
    Form_.reset();
    Log_.clear();
  }
}

TEST_F(MainLoop, ClosingTheWindowBlacksBothBuffersAndReleasesTheSoundBeforeTheFormGoes) {
  enum TClose { CloseButton, AltF4, SceneClosesTheForm };
  for (TClose how : {CloseButton, AltF4, SceneClosesTheForm}) {
    SCOPED_TRACE(how);
    // In a window: leaving full screen at the end would present the board again.
    MakeForm(200, {"", "", "Window", ""});
    TRecordingScene& title = AddScene(siTitle);
    int presentsBefore = -1;
    title.OnUpdate = [&](int n) {
      if (n != 3) return;
      // A white picture is on screen when the close request comes.
      TVitrelBoard& board = VitrelDraw->Board();
      std::fill(board.ScanLine(0), board.ScanLine(0) + board.Width() * board.Height(), 0xFFFF);
      VitrelDraw->Present();
      THeadlessDisplay& display = *Form_->HeadlessDisplayBackend();
      presentsBefore = display.PresentCount();
      Form_->RecordingSound()->ClearLog();
      if (how == CloseButton) display.QueueClose();
      if (how == AltF4) display.QueueKeyDown(VK_F4, true);
      if (how == SceneClosesTheForm) {
        // Shut down: the scene closes the form itself, which is then not asked again.
        Form_->FormCloseQuery();
        VitrelDraw->Terminate();
      }
    };
    EXPECT_EQ(Form_->Run(), 0);
    EXPECT_LT(Form_->FrameNumber(), 200u);
    // The form still exists here: the two black presents and the release happened before it goes.
    const THeadlessDisplay& display = *Form_->HeadlessDisplayBackend();
    // The turn still draws and presents after its update; the request is seen in the frame wait.
    EXPECT_EQ(display.PresentCount(), presentsBefore + 1 + 2);
    if (how != SceneClosesTheForm) {
      EXPECT_TRUE(std::all_of(display.LastPicture().begin(), display.LastPicture().end(),
                              [](uint16_t pixel) { return pixel == 0; }));
    }
    EXPECT_EQ(
        std::count(Form_->RecordingSound()->Log().begin(), Form_->RecordingSound()->Log().end(), "Release"),
        1);
    Form_.reset();
    Log_.clear();
  }
}

TEST_F(MainLoop, AnErrorEndsTheProgramWithoutClosingTheForm) {
  MakeForm(200, {"", "", "Window", ""});
  TRecordingScene& title = AddScene(siTitle);
  int presentsBefore = -1;
  title.OnUpdate = [&](int n) {
    if (n != 2) return;
    presentsBefore = Form_->HeadlessDisplayBackend()->PresentCount();
    throw EZanError("Invalid Map");
  };
  testing::internal::CaptureStderr();
  EXPECT_EQ(Form_->Run(), 1);
  testing::internal::GetCapturedStderr();
  EXPECT_EQ(Form_->ErrorMessage(), "Invalid Map");
  EXPECT_EQ(Form_->HeadlessDisplayBackend()->PresentCount(), presentsBefore);
}

// The form installs the hosts the floors below call while the game is open, each reaching the form
// and its scenes, and withdraws them with the game.
TEST_F(MainLoop, TheHostsOfTheFloorsBelowAreTheFormsWhileTheGameIsOpen) {
  MakeForm(200);
  TRecordingScene& title = AddScene(siTitle);
  bool messageShown = true, saveReturn = true;
  int partyY = -1;
  title.OnUpdate = [&](int n) {
    if (n != 1) return;
    messageShown = FieldHost("MessageWindowShown").MessageWindowShown();
    partyY = MessageWindowHost("PartyScreenY").PartyScreenY();
    saveReturn = MenuHost("TakeSaveReturn").TakeSaveReturn();
    // The shut-down closes the form: the run ends at this frame's wait, long before its limit.
    TitleHost("ShutDown").ShutDown();
  };
  EXPECT_EQ(Form_->Run(), 0);
  EXPECT_EQ(title.Updates, 1);
  EXPECT_FALSE(messageShown) << "the field scene's message window is closed";
  EXPECT_EQ(partyY, KyrgParty->ScreenY());
  EXPECT_FALSE(saveReturn) << "the save scene asked for no return";
  Form_.reset();
  struct TCase {
    const char* Message;
    std::function<void()> Call;
  };
  const TCase cases[] = {
      {"no field host for StartBattle", [] { FieldHost("StartBattle"); }},
      {"no message window host for PartyScreenY", [] { MessageWindowHost("PartyScreenY"); }},
      {"no menu host for OpenSaveScene", [] { MenuHost("OpenSaveScene"); }},
      {"no title host for ShutDown", [] { TitleHost("ShutDown"); }},
      {"no interpreter host for OpenShop", [] { InterpreterHost("OpenShop"); }},
  };
  for (const TCase& c : cases) {
    try {
      c.Call();
      ADD_FAILURE() << "a host is left after the form: " << c.Message;
    } catch (const EInternalError& error) {
      EXPECT_STREQ(error.what(), c.Message);
    }
  }
}
