// The field frame with screen effects and pictures: the whole map, its characters and the weather
// under a tint and a flash, the map shaken sideways, a map animation over the party, and pictures
// shown, moved and erased over everything in slot order. The board is the screenshot.
#include "data/DataBaseObj.h"
#include "data/MapTree.h"
#include "data/MapUnit.h"
#include "env/GameEnvironment.h"
#include "graphics/ChipSetGraphic.h"
#include "media/VitrelDraw.h"
#include "media/platform/headless/HeadlessDisplay.h"
#include "scenes/FieldScene.h"
#include "scenes/SceneHost.h"
#include "support/GameBuilder.h"
#include "support/HostInstallation.h"
#include "support/IndexedBmp.h"
#include "support/TempDir.h"
#include "world/KyrgParty.h"
#include "world/KyrgPicture.h"
#include "world/KyrgScreen.h"
#include "world/KyrgSystem.h"
#include "world/SaveData.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

namespace fs = std::filesystem;

// 5-6-5 colours of the test pictures.
constexpr uint16_t kRed = 0xF800, kGreen = 0x07E0, kBlue = 0x001F, kWhite = 0xFFFF;

// A 20 x 15 map of green ground, the party a red block at (4, 5) (its frame covers (60, 64) to
// (83, 95)), pictures "Red" and "Blue" of 40 by 20, and animation 1: one white 96 by 96 cell on
// each of its four frames.
class FieldEffects : public testing::Test {
protected:
  void SetUp() override {
    ResetGameEnvironment();
    TGameBuilder game;
    TKyrDataBase& db = game.DataBase();
    db.Player->Get(1).CharSetName = "Hero";
    db.System->StartPartySize = 1;
    db.System->StartParty.SetU16(0, 1);
    db.ChipSet->Get(1).FileName = "Ground";
    TKyrAnimationItem& animation = db.Animation->Get(1);
    animation.FileName = "Burst";
    animation.Frames.Clear();
    for (int32_t f = 1; f <= 4; ++f) animation.Frames.Get(f).Cells.AddNew();
    TKyrMap& map = game.AddMap(1);
    map.ChipSetId = 1;
    for (int32_t y = 0; y < map.Height; ++y)
      for (int32_t x = 0; x < map.Width; ++x) map.LowerLayer.SetTile(x, y, 5000);
    game.SetStart(1, 4, 5);
    const fs::path folder = Dir.Path() / "game";
    game.Write(folder);
    const TChipUnit ground = TKyrChipSetGraphic().LowerBlock(18).Origin;
    Dir.Write("game/ChipSet/Ground.bmp", MakeIndexedBmp(480, 256, PrimaryPalette(), [&](int x, int y) {
                const bool inBlock =
                    x / 8 >= ground.X && x / 8 < ground.X + 2 && y / 8 >= ground.Y && y / 8 < ground.Y + 2;
                return inBlock ? uint8_t(2) : uint8_t(0);
              }));
    Dir.Write("game/CharSet/Hero.bmp", MakeIndexedBmp(288, 256, PrimaryPalette(), [](int x, int y) {
                return y < 128 && x < 72 ? uint8_t(1) : uint8_t(0);
              }));
    Dir.Write("game/Picture/Red.bmp",
              MakeIndexedBmp(40, 20, PrimaryPalette(), [](int, int) { return uint8_t(1); }));
    Dir.Write("game/Picture/Blue.bmp",
              MakeIndexedBmp(40, 20, PrimaryPalette(), [](int, int) { return uint8_t(3); }));
    Dir.Write("game/Battle/Burst.bmp",
              MakeIndexedBmp(96, 96, PrimaryPalette(), [](int, int) { return uint8_t(4); }));

    GameFolder = folder.string() + "/";
    Device = std::make_unique<TVitrelDraw>(std::make_unique<THeadlessDisplay>());
    Device->Start("Field");
    VitrelDraw = Device.get();
    Tree.TemporaryFolder.clear();
    Tree.Load(folder);
    KyrMapTree = &Tree;
    KyrMap = &MapUnit;
    DataBase.LoadDataBase(folder);
    Save = std::make_unique<TKyrgSaveData>();
    KyrFieldScene = &Field;
    Save->NewGame([](int32_t mapId, int32_t x, int32_t y) { KyrgParty->MoveTo(mapId, x, y); });
    KyrgSystem->SceneId = siField;
    Field.Initialised = true;
  }
  void TearDown() override {
    KyrFieldScene = nullptr;
    Save.reset();
    KyrMap = nullptr;
    KyrMapTree = nullptr;
    VitrelDraw = nullptr;
    Device.reset();
    ResetGameEnvironment();
  }

  // One field frame: the update, then the drawing.
  void Frame() {
    Field.Update();
    Field.Draw();
  }
  uint16_t At(int x, int y) {
    TVitrelBoard& board = Device->Board();
    if (x < 0 || y < 0 || x >= board.Width() || y >= board.Height()) {
      ADD_FAILURE() << "(" << x << ", " << y << ") is off the board";
      return 0;
    }
    return board.ScanLine(y)[x];
  }

  TTempDir Dir;
  std::unique_ptr<TVitrelDraw> Device;
  TKyrMapTree Tree;
  TKyrMap MapUnit;
  TKyrDataBase DataBase;
  std::unique_ptr<TKyrgSaveData> Save;
  TKyrFieldScene Field;
  // The party asks the field about the message window, as in the game.
  TKyrFieldHost FieldHost;
  const THostInstallation<IKyrgFieldHost> FieldHostInstalled{InstallFieldHost, &FieldHost};
};

TEST_F(FieldEffects, ThePlainFieldShowsGroundAndParty) {
  Frame();
  EXPECT_EQ(At(72, 80), kRed);
  EXPECT_EQ(At(200, 200), kGreen);
}

TEST_F(FieldEffects, TheTilesShownFollowEveryChangeOfTheSubstitutionsBetweenFrames) {
  Frame();
  ASSERT_EQ(At(200, 200), kGreen);
  // The ground shown as the next plain tile, which the chipset leaves empty.
  KyrgMap->ReplaceTile(0, 0, 1);
  Frame();
  EXPECT_EQ(At(200, 200), 0);
  KyrgMap->ReplaceTile(0, 1, 0);
  Frame();
  EXPECT_EQ(At(200, 200), kGreen);
  // Written directly, as a load writes it.
  KyrgMap->LowerSubst[0] = 1;
  Frame();
  EXPECT_EQ(At(200, 200), 0);
  KyrgMap->Clear();
  KyrgMap->ChipSet = KyrChipSet->Find(1);
  Frame();
  EXPECT_EQ(At(200, 200), kGreen);
}

TEST_F(FieldEffects, ATintReachesTilesAndCharactersOverItsFrames) {
  KyrgScreen->SetTone(50, 50, 50, 100, 10);
  Frame();
  EXPECT_EQ(At(200, 200), 59 << 5) << "a tenth of the way in the first frame: 63 x 95 div 100";
  for (int i = 0; i < 9; ++i) Frame();
  EXPECT_EQ(At(200, 200), 31 << 5);
  EXPECT_EQ(At(72, 80), 15 << 11);
}

TEST_F(FieldEffects, AFlashWhitensTilesAndCharactersAndFades) {
  KyrgScreen->Flash(31, 31, 31, 31, 31);
  Frame(); // level 30
  const uint16_t ground = At(200, 200), party = At(72, 80);
  // (30 x flash + 2 x channel) div 32 in every channel, green doubled into six bits.
  EXPECT_EQ(ground, uint16_t((29 << 11) | (((30 * 62 + 2 * 63) / 32) << 5) | 29));
  EXPECT_EQ(party, uint16_t((((30 * 31 + 2 * 31) / 32) << 11) | ((30 * 62 / 32) << 5) | 29));
  for (int i = 0; i < 30; ++i) Frame();
  EXPECT_EQ(At(200, 200), kGreen);
  EXPECT_EQ(At(72, 80), kRed);
}

TEST_F(FieldEffects, AShakeMovesTheMapAndItsCharactersSideways) {
  KyrgScreen->Shake(9, 9, 60);
  int shifted = 0;
  for (int i = 0; i < 20 && shifted == 0; ++i) {
    Frame();
    shifted = KyrgScreen->ShakeX;
  }
  ASSERT_GT(shifted, 0) << "the shake swings right first";
  // The party's frame and the map's left edge (beyond it the view is black) move by the offset.
  EXPECT_EQ(At(60 + shifted, 80), kRed);
  EXPECT_EQ(At(60 + shifted - 1, 80), kGreen);
  EXPECT_EQ(At(shifted - 1, 100), 0);
  EXPECT_EQ(At(shifted, 100), kGreen);
}

TEST_F(FieldEffects, SnowFallsOverTheMapAndThePartyInTheScreensTone) {
  KyrgScreen->SetWeather(2, 0);
  for (TKyrgWeatherParticle& p : KyrgScreen->Particles) p.Life = 0;
  KyrgScreen->Particles[0] = {20, 200, 100};
  KyrgScreen->Particles[1] = {20, 70, 78};
  KyrgScreen->Particles[2] = {20, 150, 10};
  Frame(); // both lose a life and drift down by 2 or 3
  const int y0 = KyrgScreen->Particles[0].Y, x0 = KyrgScreen->Particles[0].X;
  EXPECT_NE(At(x0, y0), kGreen);
  EXPECT_EQ(At(x0 + 2, y0), kGreen);
  const int x1 = KyrgScreen->Particles[1].X, y1 = KyrgScreen->Particles[1].Y;
  EXPECT_NE(At(x1, y1), kRed) << "over the party";
  const int x2 = KyrgScreen->Particles[2].X, y2 = KyrgScreen->Particles[2].Y;
  EXPECT_NE(At(x2, y2), kGreen);
  EXPECT_NE(At(x2, y2 + 160), kGreen) << "tiled every 160 rows";
}

TEST_F(FieldEffects, AMapAnimationPlaysOverThePartyAndEnds) {
  KyrgScreen->PlayAnimation(1, 10001, false);
  Frame();
  // The white cell of 96 by 96 centred on the party's feet (72, 96).
  EXPECT_EQ(At(72, 80), kWhite);
  EXPECT_EQ(At(24, 48), kWhite);
  EXPECT_EQ(At(119, 143), kWhite);
  EXPECT_EQ(At(23, 48), kGreen);
  EXPECT_EQ(At(120, 143), kGreen);
  for (int i = 0; i < 7; ++i) Frame();
  EXPECT_FALSE(KyrgScreen->AnimationPlaying);
  EXPECT_EQ(At(72, 80), kRed);
}

TEST_F(FieldEffects, PicturesAreShownMovedAndErasedOverEverything) {
  TKyrgPicture& pictures = *KyrgPicture;
  pictures.Picture(2).Show("Blue", 72, 80, false, 100, 0, false, 100, 100, 100, 100, 0, 0);
  pictures.Picture(1).Show("Red", 92, 80, false, 100, 0, false, 100, 100, 100, 100, 0, 0);
  KyrgScreen->SetTone(0, 0, 0, 100, 0); // pictures keep their own tone
  Frame();
  EXPECT_EQ(At(72, 80), kBlue) << "picture 2 over the party and over picture 1";
  EXPECT_EQ(At(100, 80), kRed);
  EXPECT_EQ(At(200, 200), 0) << "the ground in the screen's black tone";
  pictures.Picture(1).Move(192, 80, 100, 0, 100, 100, 100, 100, 0, 0, 10);
  Frame();
  EXPECT_EQ(At(112, 80), kRed) << "10 of 100 pixels in the first of ten frames";
  for (int i = 0; i < 9; ++i) Frame();
  EXPECT_EQ(At(192, 80), kRed);
  EXPECT_EQ(At(100, 80), 0);
  pictures.Picture(2).Erase();
  Frame();
  EXPECT_EQ(At(72, 80), 0) << "the party, black in the tone, where picture 2 was";
}

TEST_F(FieldEffects, LeavingTheMapErasesPicturesAndEndsTheAnimation) {
  KyrgPicture->Picture(3).Show("Red", 50, 50, false, 100, 0, false, 100, 100, 100, 100, 0, 0);
  KyrgScreen->PlayAnimation(1, 10001, false);
  KyrgScreen->Flash(31, 0, 0, 20, 40);
  KyrgScreen->SetTone(10, 20, 30, 40, 0);
  KyrgParty->MapId = 0; // as if arriving from elsewhere
  Field.RequestTransfer(1, 4, 5);
  Field.PerformTransfer();
  EXPECT_FALSE(KyrgPicture->Picture(3).IsShown());
  EXPECT_FALSE(KyrgScreen->AnimationPlaying);
  EXPECT_EQ(KyrgScreen->FlashLevel, 0);
  EXPECT_EQ(KyrgScreen->ToneTarget[0], 10) << "the tone stays";
}

} // namespace
