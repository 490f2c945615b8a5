// The field scene in the headless player: a new game shows the start map with the party's sprite,
// transfers erase and show the screen with the configured transitions (erase 20 keeps the old map
// until the show, a black screen stays black) and one within the map shows the leader again, the
// flying airship rises above its tile, a character in the bottom row shows while the view stands
// between rows, an erased tile event no longer blocks, and F9 opens the debug scene only in test play.
#include "base/Errors.h"
#include "data/DataBaseObj.h"
#include "data/KyrCommandCodes.h"
#include "data/MapTree.h"
#include "env/GameEnvironment.h"
#include "host/GameMain.h"
#include "host/GameRun.h"
#include "interpreter/KyrInterpreter.h"
#include "media/VitrelDraw.h"
#include "media/VitrelPng.h"
#include "scenes/FieldScene.h"
#include "world/KyrgMap.h"
#include "world/KyrgParty.h"
#include "world/KyrgPartyInfo.h"
#include "world/KyrgPlayer.h"
#include "world/KyrgSystem.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

constexpr TRgb kBlack{0, 0, 0}, kRed{255, 0, 0}, kGreen{0, 255, 0}, kBlue{0, 0, 255}, kWhite{255, 255, 255};

// A game of two 20 x 15 maps: map 1 green ground with music, map 2 blue ground, the hero's sprite
// a red block, and the start on map 1 at (4, 5). Only the plain lower tile 0 of each chipset
// picture is coloured, so the empty upper tile draws nothing.
class FieldRun : public TGameRun {
protected:
  void SetUp() override {
    Game.DataBase().ChipSet->Get(2).FileName = "Blue";
    Game.AddGroundMap(1);
    Game.AddGroundMap(2, 2);
    Game.WithMapMusic(1, "FieldTheme");
    Game.Files["ChipSet/Blue.bmp"] = GroundChipSetPicture(3);
    // The hero (character 0) is a red block in every frame, character 1 a white one.
    Game.WithHeroSprite({1, 4});
    Game.Files["System/Frame.bmp"] = BlueFramePicture(64, false);
  }
};

TEST_F(FieldRun, NewGameShowsTheStartMapWithThePartysSprite) {
  // Decide in frame 70 (the title is up): the field has faded in by frame 173.
  auto r = Play(190, "70 decide\n", {185});
  ASSERT_EQ(r.ExitStatus, 0) << r.Stderr;
  EXPECT_EQ(r.State["scene"], siField);
  EXPECT_EQ(r.State["map"], 1);
  EXPECT_EQ(r.State["music"], "FieldTheme");
  const TScreenshot picture = Screenshot(185);
  ASSERT_EQ(picture.Width, 320);
  // The party at (4, 5) with the camera at 0: bottom centre (72, 96), the frame from (60, 64) to
  // (83, 95).
  EXPECT_EQ(picture.At(72, 80), kRed);
  EXPECT_EQ(picture.At(60, 64), kRed);
  EXPECT_EQ(picture.At(83, 95), kRed);
  EXPECT_EQ(picture.At(59, 80), kGreen);
  EXPECT_EQ(picture.At(84, 80), kGreen);
  EXPECT_EQ(picture.At(72, 96), kGreen);
  EXPECT_EQ(picture.At(72, 63), kGreen);
  EXPECT_EQ(picture.At(0, 0), kGreen);
  EXPECT_EQ(picture.At(319, 239), kGreen);
}

// The field scene of the form with a transfer requested from the test at a frame.
class TTransferringField : public TKyrFieldScene {
public:
  std::function<void()> AtFrame200;
  const TFormKyrGameMain* Form = nullptr;
  void Update() override {
    if (!Done_ && Form && Form->FrameNumber() >= 200) {
      Done_ = true;
      if (AtFrame200) AtFrame200();
    }
    TKyrFieldScene::Update();
  }

private:
  bool Done_ = false;
};

class FieldForm : public FieldRun {
protected:
  // A headless form in this process: test play, new game in frame 70, screenshots at the frames.
  void RunForm(uint64_t frames, std::vector<uint64_t> shots, const std::string& extra = "") {
    Form = MakeForm(frames, "70 decide\n" + extra, shots);
    auto field = std::make_unique<TTransferringField>();
    field->Form = Form.get();
    field->AtFrame200 = AtFrame200;
    KyrFieldScene = field.get();
    Form->SetScene(siField, std::move(field));
    Status = Form->Run();
  }

  std::function<void()> AtFrame200 = [] { KyrFieldScene->RequestTransfer(2, 3, 3); };
  std::unique_ptr<TFormKyrGameMain> Form;
  int Status = -1;
};

TEST_F(FieldForm, ATransferErasesAndShowsWithTheConfiguredTransitions) {
  // Erase at once (19), show by scrolling right (12): the transfer's update runs before the wait of
  // frame 201; show step i is the wait of frame 201 + i.
  Game.DataBase().System->MapEraseTransition = 19;
  Game.DataBase().System->MapShowTransition = 12;
  RunForm(260, {195, 221, 255});
  ASSERT_EQ(Status, 0) << Form->ErrorMessage();
  EXPECT_EQ(KyrgParty->MapId, 2);
  EXPECT_EQ(KyrgParty->X, 3);
  EXPECT_EQ(KyrgParty->Y, 3);
  EXPECT_EQ(Screenshot(195).At(10, 120), kGreen);
  // Halfway: the new map has scrolled in over the left half; the right half is the erased black.
  const TScreenshot half = Screenshot(221);
  EXPECT_EQ(half.At(10, 120), kBlue);
  EXPECT_EQ(half.At(159, 120), kBlue);
  EXPECT_EQ(half.At(160, 120), kBlack);
  EXPECT_EQ(half.At(310, 120), kBlack);
  const TScreenshot after = Screenshot(255);
  EXPECT_EQ(after.At(310, 230), kBlue);
  // The party now stands at (3, 3): its sprite's bottom centre at (56, 64).
  EXPECT_EQ(after.At(56, 50), kRed);
  EXPECT_EQ(KyrFieldScene->ZoomCentre(), (TPoint{56, 64})) << "the zoom centres on the party";
}

TEST_F(FieldForm, TheFormsCommandHostReachesTheFieldAndGoesWithTheForm) {
  AtFrame200 = [] { InterpreterHost("RequestTransfer").RequestTransfer(2, 3, 3); };
  RunForm(260, {});
  ASSERT_EQ(Status, 0) << Form->ErrorMessage();
  EXPECT_EQ(KyrgParty->MapId, 2);
  EXPECT_EQ(KyrgParty->X, 3);
  EXPECT_EQ(KyrgParty->Y, 3);
  Form.reset();
  EXPECT_THROW(InterpreterHost("RequestTransfer"), EInternalError);
}

TEST_F(FieldForm, WithEraseTransition20TheOldMapStaysUntilTheShow) {
  Game.DataBase().System->MapEraseTransition = 20;
  Game.DataBase().System->MapShowTransition = 12;
  RunForm(260, {201, 221, 255});
  ASSERT_EQ(Status, 0) << Form->ErrorMessage();
  // No erase: the show starts at once over the old map, which is still there on the right.
  EXPECT_EQ(Screenshot(201).At(310, 120), kGreen);
  const TScreenshot half = Screenshot(221);
  EXPECT_EQ(half.At(10, 120), kBlue);
  EXPECT_EQ(half.At(160, 120), kGreen);
  EXPECT_EQ(half.At(310, 120), kGreen);
  EXPECT_EQ(Screenshot(255).At(310, 120), kBlue);
}

TEST_F(FieldForm, ATransferWhileTheScreenIsErasedLeavesItBlack) {
  Game.DataBase().System->MapShowTransition = 12;
  AtFrame200 = [] {
    VitrelDraw->Board().Brightness = 0;
    KyrFieldScene->RequestTransfer(2, 3, 3);
  };
  RunForm(260, {255});
  ASSERT_EQ(Status, 0) << Form->ErrorMessage();
  EXPECT_EQ(KyrgParty->MapId, 2);
  const TScreenshot black = Screenshot(255);
  EXPECT_EQ(black.At(10, 120), kBlack);
  EXPECT_EQ(black.At(310, 120), kBlack);
}

TEST_F(FieldForm, CharactersAreDrawnByLayerThenByRow) {
  // Around the party (red, at (4, 5)): a white event below it on its tile, a white one on the same
  // level a row lower (drawn after it), and at (10, 5) a white event above a red one on one tile.
  struct TPlaced {
    int32_t X, Y;
    uint8_t Layer;
    int32_t Character;
  };
  const TPlaced placed[] = {{4, 5, 0, 1}, {4, 6, 1, 1}, {10, 5, 2, 1}, {10, 5, 1, 0}};
  for (const TPlaced& p : placed) Game.AddEvent(1, p.X, p.Y);
  AtFrame200 = [placed] {
    for (int32_t i = 0; i < 4; ++i) {
      TKyrgEventItem& event = KyrgMap->Events.At(i);
      event.Layer = placed[i].Layer;
      event.SetGraphic("Hero", placed[i].Character);
    }
  };
  RunForm(215, {210});
  ASSERT_EQ(Status, 0) << Form->ErrorMessage();
  const TScreenshot shot = Screenshot(210);
  EXPECT_EQ(shot.At(72, 70), kRed) << "the party over the event below it";
  EXPECT_EQ(shot.At(72, 90), kWhite) << "the lower row drawn after the party";
  EXPECT_EQ(shot.At(72, 100), kWhite);
  EXPECT_EQ(shot.At(168, 80), kWhite) << "the upper layer over the same level";
}

TEST_F(FieldForm, ACharacterInTheBottomRowIsDrawnWhileTheViewStandsBetweenRows) {
  // A map of 30 rows. In frame 200 the view is put 8 pixels below the top row, and a white event
  // of the party's level at (4, 16) starts the last quarter of a slow step up from row 17: its feet
  // are at y 266 or 265 in frames 200 to 203, below the bottom of view row 16 (264), and its top
  // rows show at the bottom of the screen.
  TKyrMap& map = Game.Map(1);
  map.Resize(20, 30);
  for (int32_t y = 0; y < map.Height; ++y)
    for (int32_t x = 0; x < map.Width; ++x) map.LowerLayer.SetTile(x, y, 5000);
  TKyrEventPageItem& page = Game.AddEvent(1, 4, 16, "Hero").Pages.Get(1);
  page.GraphicIndex = 1;
  page.Layer = 1;
  page.MoveSpeed = 1;
  AtFrame200 = [] {
    KyrgMap->SetCameraY(8 * 16);
    TKyrgEventItem& event = KyrgMap->Events.At(0);
    event.Direction = drUp;
    event.MoveRemaining = 48;
  };
  RunForm(205, {202});
  ASSERT_EQ(Status, 0) << Form->ErrorMessage();
  ASSERT_EQ(KyrgMap->CameraY, 128);
  const TScreenshot shot = Screenshot(202);
  EXPECT_EQ(shot.At(72, 239), kWhite) << "the event's head at the bottom edge";
  EXPECT_EQ(shot.At(72, 235), kWhite);
  EXPECT_EQ(shot.At(72, 232), kGreen) << "above its frame";
  EXPECT_EQ(shot.At(150, 239), kGreen);
}

// The tile events of the test: below the party, drawn as the upper tile 5, which closes every side.
class FieldTileEvents : public FieldForm {
protected:
  void SetUp() override {
    FieldForm::SetUp();
    Game.DataBase().ChipSet->Get(1).UpperFlags[5] = 0;
  }
  TKyrEventPageItem& AddTileEvent(int32_t x, int32_t y, uint8_t trigger,
                                  std::vector<TKyrEventScriptLine> lines) {
    TKyrEventPageItem& page = Game.AddEvent(1, x, y, "", std::move(lines)).Pages.Get(1);
    page.GraphicIndex = 5;
    page.Layer = 0;
    page.Trigger = trigger;
    return page;
  }
};

TEST_F(FieldTileEvents, AnErasedTileEventNoLongerBlocksTheWay) {
  // At (5, 5) one that erases itself as the map starts; at (8, 5) one that stays.
  AddTileEvent(5, 5, etAutoStart, {TKyrEventScriptLine{KyrCmd::EraseEvent, 0, "", {}}});
  AddTileEvent(8, 5, etActionKey, {});
  AtFrame200 = nullptr;
  RunForm(300, {}, "200-290 right\n");
  ASSERT_EQ(Status, 0) << Form->ErrorMessage();
  EXPECT_FALSE(KyrgMap->Events.CheckedGet(1).Active);
  EXPECT_TRUE(KyrgMap->Events.CheckedGet(2).Active);
  EXPECT_EQ(KyrgParty->X, 7) << "through the erased one, stopped by the other";
  EXPECT_EQ(KyrgParty->Y, 5);
}

TEST_F(FieldForm, ATransferWithinTheMapShowsTheLeadersGraphicAgain) {
  // The party's graphic is changed (as a move route's graphic command does), then the party is
  // moved to (6, 5) on the same map: it shows its leader, the red block, again.
  Game.DataBase().System->MapEraseTransition = 19;
  Game.DataBase().System->MapShowTransition = 19;
  AtFrame200 = [] {
    KyrgParty->SetGraphic("Hero", 1);
    KyrFieldScene->RequestTransfer(1, 6, 5);
  };
  RunForm(235, {230});
  ASSERT_EQ(Status, 0) << Form->ErrorMessage();
  EXPECT_EQ(KyrgParty->MapId, 1);
  EXPECT_EQ(KyrgParty->X, 6);
  EXPECT_EQ(KyrgParty->GraphicName, "Hero");
  EXPECT_EQ(KyrgParty->GraphicIndex, 0);
  const TScreenshot shot = Screenshot(230);
  EXPECT_EQ(shot.At(104, 80), kRed);
  EXPECT_EQ(shot.At(72, 80), kGreen) << "nothing left where it stood";
}

TEST_F(FieldForm, TheTimerCountsDownOneFramePerFieldFrameAndStopsAtZero) {
  AtFrame200 = [] {
    KyrgPartyInfo->SetTimer(1);
    KyrgPartyInfo->StartTimer(true, false);
  };
  RunForm(230, {});
  ASSERT_EQ(Status, 0) << Form->ErrorMessage();
  // One second is set as 119 frames; started within the update of frame 200, 30 frames are gone.
  EXPECT_EQ(KyrgPartyInfo->TimerFrames, 89);
  EXPECT_TRUE(KyrgPartyInfo->TimerRunning);
  AtFrame200 = [] {
    KyrgPartyInfo->SetTimer(0);
    KyrgPartyInfo->TimerFrames = 70;
    KyrgPartyInfo->StartTimer(true, false);
  };
  RunForm(260, {});
  ASSERT_EQ(Status, 0) << Form->ErrorMessage();
  // It stops as its seconds reach zero.
  EXPECT_EQ(KyrgPartyInfo->TimerFrames, 59);
  EXPECT_FALSE(KyrgPartyInfo->TimerRunning);
}

TEST_F(FieldForm, TheInnRecoversThePartyAndAPartyWithNoLivingMemberEndsTheGame) {
  AtFrame200 = [] {
    TKyrgPlayerItem& hero = *KyrgPartyInfo->Member(0);
    hero.Hp = 1;
    KyrFieldScene->InnStay();
    EXPECT_EQ(hero.Hp, hero.MaxHp()) << "the inn heals fully";
    KyrFieldScene->CheckGameOver();
    EXPECT_EQ(KyrgSystem->SceneId, siField) << "a living member keeps the game going";
    hero.Hp = 0;
    KyrFieldScene->CheckGameOver();
  };
  // The inn's fades and the game over's fade run frames of their own.
  RunForm(600, {});
  ASSERT_EQ(Status, 0) << Form->ErrorMessage();
  EXPECT_EQ(KyrgSystem->SceneId, siGameOver);
}

TEST_F(FieldForm, TheFlyingAirshipIsDrawnSixteenPixelsUpOverThePartysTile) {
  // The airship (the white character) on the party's tile at (4, 5) is boarded in frame 200; its
  // take-off ends 32 frames later. On the ground its frame would cover rows 64 to 95.
  AtFrame200 = [] {
    KyrgAirship->MapId = 1;
    KyrgAirship->X = 4;
    KyrgAirship->Y = 5;
    KyrgAirship->SetVehicleGraphic("Hero", 1);
    ASSERT_TRUE(KyrgParty->BoardOrLeave());
  };
  RunForm(245, {240});
  ASSERT_EQ(Status, 0) << Form->ErrorMessage();
  EXPECT_TRUE(KyrgParty->Flying);
  const TScreenshot shot = Screenshot(240);
  EXPECT_EQ(shot.At(72, 48), kWhite);
  EXPECT_EQ(shot.At(72, 79), kWhite);
  EXPECT_NE(shot.At(72, 47), kWhite);
  EXPECT_NE(shot.At(72, 90), kWhite) << "nothing of it left on the ground";
  EXPECT_NE(shot.At(72, 90), kRed) << "the party aboard is not drawn";
}

TEST_F(FieldForm, F9OpensTheDebugSceneOnlyInTestPlay) {
  AtFrame200 = nullptr;
  RunForm(230, {}, "220 f9\n");
  ASSERT_EQ(Status, 0) << Form->ErrorMessage();
  EXPECT_EQ(KyrgSystem->SceneId, siDebug);
  // The same run as a normal one from the field on (the title's logos would take long).
  AtFrame200 = [] { IsTestPlay = false; };
  RunForm(230, {}, "220 f9\n");
  ASSERT_EQ(Status, 0) << Form->ErrorMessage();
  EXPECT_EQ(KyrgSystem->SceneId, siField);
}

} // namespace
