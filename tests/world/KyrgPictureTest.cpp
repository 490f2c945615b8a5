// Tests of the pictures: showing, the moves toward their targets, the effect-change rules, the
// rotation winding down to upright, the ripple fading, the drawing order, transparency and colour,
// erasing and reusing a slot, the pictures that move with the map, and the reload after a load.
#include "world/KyrgPicture.h"

#include "base/Errors.h"
#include "support/IndexedBmp.h"
#include "support/TempDir.h"
#include "world/KyrgScreen.h"
#include "world/MapFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>

namespace {

constexpr uint16_t kRed = 0xF800, kBlue = 0x001F, kGray = 0x8410;

std::array<TBmpColour, 256> Palette() {
  std::array<TBmpColour, 256> palette{};
  palette[1] = {255, 0, 0};
  palette[2] = {0, 0, 255};
  return palette;
}

class KyrgPictureTest : public MapFixture {
protected:
  void SetUp() override {
    MapFixture::SetUp();
    GameFolder = Dir.Path().string() + "/";
    // 20 x 10 pictures of one colour with a frame of index 0 one pixel wide.
    const std::pair<const char*, uint8_t> files[] = {{"Red", 1}, {"Blue", 2}};
    for (const auto& file : files) {
      const uint8_t index = file.second;
      Dir.Write(std::string("Picture/") + file.first + ".bmp",
                MakeIndexedBmp(20, 10, Palette(), [=](int x, int y) {
                  return x == 0 || y == 0 || x == 19 || y == 9 ? uint8_t(0) : index;
                }));
    }
    Pictures = KyrgPicture;
    Board = TVitrelBoard(320, 240);
    Fill(kGray);
  }

  void Fill(uint16_t colour) {
    for (int y = 0; y < 240; ++y) std::fill(Board.ScanLine(y), Board.ScanLine(y) + 320, colour);
  }
  uint16_t At(int x, int y) const { return Board.ScanLine(y)[x]; }
  // A plain picture of the file centred on (x, y).
  TKyrgPictureItem& Show(int32_t id, const std::string& file, double x = 100, double y = 100,
                         bool transparent = true, int32_t effect = 0, double strength = 0) {
    TKyrgPictureItem& picture = Pictures->Picture(id);
    picture.Show(file, x, y, false, 100, 0, transparent, 100, 100, 100, 100, effect, strength);
    return picture;
  }
  void PlainMove(TKyrgPictureItem& picture, double x, double y, int32_t effect, double strength,
                 int32_t frames) {
    picture.Move(x, y, 100, 0, 100, 100, 100, 100, effect, strength, frames);
  }

  TTempDir Dir;
  TKyrgPicture* Pictures = nullptr;
  TVitrelBoard Board;
};

TEST_F(KyrgPictureTest, AMoveOver20FramesAdvancesAShareEachFrameAndArrives) {
  TKyrgPictureItem& picture = Show(1, "Red", 100, 50);
  picture.Move(200, 10, 200, 50, 0, 100, 100, 0, 0, 0, 20);
  picture.Update();
  EXPECT_DOUBLE_EQ(picture.X, 105);
  EXPECT_DOUBLE_EQ(picture.Y, 48);
  EXPECT_DOUBLE_EQ(picture.Magnification, 105);
  EXPECT_DOUBLE_EQ(picture.Transparency, 2.5);
  EXPECT_DOUBLE_EQ(picture.Red, 95);
  for (int frame = 2; frame <= 19; ++frame) picture.Update();
  EXPECT_LT(picture.X, 200);
  picture.Update();
  EXPECT_EQ(picture.X, 200);
  EXPECT_EQ(picture.Y, 10);
  EXPECT_EQ(picture.Magnification, 200);
  EXPECT_EQ(picture.Transparency, 50);
  EXPECT_EQ(picture.Red, 0);
  EXPECT_EQ(picture.Saturation, 0);
  EXPECT_EQ(picture.Frames, 0);
  EXPECT_EQ(picture.ShownX, 100) << "the shown position stays";
}

TEST_F(KyrgPictureTest, TheEffectChangesOnAMoveByTheTable) {
  struct TCase {
    int32_t From, To;
    int32_t Effect;         // afterwards
    double Strength;        // current, afterwards
    int32_t TargetStrength; // afterwards
  };
  // Shown with strength 4 (target 4), moved with strength 9.
  const TCase cases[] = {
      {1, 1, 1, 4, 9}, {2, 2, 2, 4, 9}, // same effect: the target strength only
      {2, 0, 2, 4, 0},                  // the ripple fades out
      {1, 0, 0, 4, 4},                  // the rotation winds down
      {1, 2, 2, 9, 9}, {2, 1, 1, 9, 9}, // switching takes the new strength at once
      {0, 1, 0, 0, 4}, {0, 2, 0, 0, 4}, // a move starts no effect
      {0, 0, 0, 0, 4},
  };
  for (const TCase& c : cases) {
    TKyrgPictureItem& picture = Show(3, "Red", 100, 100, true, c.From, 4);
    PlainMove(picture, 100, 100, c.To, 9, 10);
    EXPECT_EQ(picture.Effect, c.Effect) << c.From << " -> " << c.To;
    EXPECT_EQ(picture.EffectStrength, c.Strength) << c.From << " -> " << c.To;
    EXPECT_EQ(picture.TargetEffectStrength, c.TargetStrength) << c.From << " -> " << c.To;
  }
}

TEST_F(KyrgPictureTest, ARotationToldToStopTurnsOnUntilUpright) {
  TKyrgPictureItem& picture = Show(1, "Red", 100, 100, true, 1, 10);
  for (int i = 0; i < 5; ++i) picture.Update();
  EXPECT_DOUBLE_EQ(picture.Angle, 50);
  PlainMove(picture, 100, 100, 0, 0, 0);
  double previous = picture.Angle;
  int frames = 0;
  while (picture.Angle != 0 && frames < 100) {
    picture.Update();
    ++frames;
    if (picture.Angle != 0) {
      EXPECT_GT(picture.Angle, previous) << "it keeps turning forward";
    }
    previous = picture.Angle;
  }
  EXPECT_EQ(frames, 21) << "from 50 by 10 a frame to 260, a whole turn";
  for (int i = 0; i < 10; ++i) picture.Update();
  EXPECT_EQ(picture.Angle, 0) << "it stays upright";

  // A later plain move over many frames does not set it turning again.
  PlainMove(picture, 120, 100, 0, 0, 60);
  for (int i = 0; i < 60; ++i) picture.Update();
  EXPECT_EQ(picture.Angle, 0);
}

TEST_F(KyrgPictureTest, AStoppingRotationWithFramesLeftTurnsWholeTurnsWhileTheyFit) {
  TKyrgPictureItem& picture = Show(1, "Red", 100, 100, true, 1, 32); // a turn every 8 frames
  PlainMove(picture, 100, 100, 0, 0, 20);
  int updates = 0;
  do {
    picture.Update();
    ++updates;
  } while (picture.Angle != 0 && updates < 100);
  // Turning while more than 8 frames are left, then the turn in progress is finished.
  EXPECT_EQ(updates, 16);
}

TEST_F(KyrgPictureTest, ARippleToldToStopFadesAndThenDrawsPlain) {
  TKyrgPictureItem& picture = Show(1, "Red", 100, 100, true, 2, 8);
  picture.Update();
  EXPECT_EQ(picture.WavePhase, 8);
  PlainMove(picture, 100, 100, 0, 0, 8);
  picture.Update();
  EXPECT_DOUBLE_EQ(picture.EffectStrength, 7);
  for (int i = 0; i < 7; ++i) picture.Update();
  EXPECT_EQ(picture.EffectStrength, 0);
  EXPECT_EQ(picture.Effect, 2);
  picture.Draw(Board);
  TVitrelBoard plain(320, 240);
  for (int y = 0; y < 240; ++y) std::fill(plain.ScanLine(y), plain.ScanLine(y) + 320, kGray);
  TKyrgPictureItem& still = Show(2, "Red", 100, 100);
  still.Draw(plain);
  for (int y = 80; y < 120; ++y)
    for (int x = 70; x < 130; ++x) ASSERT_EQ(At(x, y), plain.ScanLine(y)[x]) << x << "," << y;
}

TEST_F(KyrgPictureTest, TransparencyZeroIsOpaqueAndAHundredInvisible) {
  TKyrgPictureItem& picture = Show(1, "Red", 100, 100);
  picture.Draw(Board);
  // The picture covers (90, 95) to (109, 104); its index-0 frame is not drawn.
  EXPECT_EQ(At(100, 100), kRed);
  EXPECT_EQ(At(91, 96), kRed);
  EXPECT_EQ(At(90, 95), kGray);
  EXPECT_EQ(At(110, 100), kGray);
  Fill(kGray);
  picture.Show("Red", 100, 100, false, 100, 100, true, 100, 100, 100, 100, 0, 0);
  picture.Draw(Board);
  EXPECT_EQ(At(100, 100), kGray);
  Fill(kGray);
  picture.Show("Red", 100, 100, false, 100, 50, false, 100, 100, 100, 100, 0, 0);
  picture.Draw(Board);
  EXPECT_NE(At(100, 100), kGray);
  EXPECT_NE(At(100, 100), kRed);
  EXPECT_NE(At(90, 95), kGray) << "without its transparent colour index 0 is drawn";
}

TEST_F(KyrgPictureTest, Picture20CoversPicture1) {
  Show(20, "Blue", 100, 100);
  Show(1, "Red", 105, 100);
  Pictures->DrawAll(Board);
  EXPECT_EQ(At(100, 100), kBlue);
  EXPECT_EQ(At(112, 100), kRed) << "picture 1 shows where 20 does not cover it";
}

TEST_F(KyrgPictureTest, AnErasedSlotDrawsNothingAndIsReused) {
  TKyrgPictureItem& picture = Show(5, "Red");
  picture.Erase();
  EXPECT_FALSE(picture.IsShown());
  EXPECT_TRUE(picture.FileName.empty());
  Pictures->DrawAll(Board);
  EXPECT_EQ(At(100, 100), kGray);
  Show(5, "Blue");
  Pictures->DrawAll(Board);
  EXPECT_EQ(At(100, 100), kBlue);
  EXPECT_EQ(&Pictures->Picture(5), &picture);
  Pictures->EraseAll();
  EXPECT_FALSE(picture.IsShown());
}

TEST_F(KyrgPictureTest, AMissingFileRaisesAndKeepsWhatTheSlotShowed) {
  TKyrgPictureItem& picture = Show(1, "Red", 60, 70);
  EXPECT_THROW(Show(1, "Missing", 10, 10), EZanError);
  EXPECT_EQ(picture.FileName, "Red");
  EXPECT_EQ(picture.X, 60);
  picture.Draw(Board);
  EXPECT_EQ(At(60, 70), kRed);
}

TEST_F(KyrgPictureTest, APictureDrawsInItsOwnToneWithTheScreensFlashAndShake) {
  KyrgScreen->SetTone(0, 0, 0, 100, 0); // the screen tone does not tint pictures
  TKyrgPictureItem& picture = Pictures->Picture(1);
  picture.Show("Red", 100, 100, false, 100, 0, true, 100, 100, 100, 0, 0, 0);
  picture.Draw(Board);
  EXPECT_EQ(At(100, 100), uint16_t((9 << 11) | (18 << 5) | 9)) << "gray by its own saturation 0";
  KyrgScreen->Flash(0, 0, 31, 32, 0);
  KyrgScreen->ShakeX = 30;
  Fill(kGray);
  picture.Draw(Board);
  EXPECT_EQ(At(130, 100), kBlue);
  EXPECT_EQ(At(100, 100), kGray);
}

TEST_F(KyrgPictureTest, ZoomAndRotationDrawAboutTheCentre) {
  TKyrgPictureItem& picture = Pictures->Picture(1);
  picture.Show("Red", 100, 100, false, 200, 0, true, 100, 100, 100, 100, 0, 0);
  picture.Draw(Board);
  // 40 by 20 about (100, 100), its index-0 frame two pixels wide.
  EXPECT_EQ(At(82, 100), kRed);
  EXPECT_EQ(At(117, 100), kRed);
  EXPECT_EQ(At(100, 92), kRed);
  EXPECT_EQ(At(79, 100), kGray);
  EXPECT_EQ(At(100, 89), kGray);
  Fill(kGray);
  picture.Show("Red", 100, 100, false, 100, 0, true, 100, 100, 100, 100, 1, 64);
  picture.Update(); // a quarter turn: 10 wide and 20 high
  picture.Draw(Board);
  EXPECT_EQ(At(100, 92), kRed);
  EXPECT_EQ(At(100, 107), kRed);
  EXPECT_EQ(At(92, 100), kGray);
}

TEST_F(KyrgPictureTest, PicturesThatMoveWithTheMapKeepTheirPlaceOnIt) {
  MakeMap(60, 40);
  TKyrgPictureItem& fixed = Show(1, "Red", 100, 100);
  TKyrgPictureItem& moving = Pictures->Picture(2);
  moving.Show("Blue", 100, 100, true, 100, 0, true, 100, 100, 100, 100, 0, 0);
  ASSERT_TRUE(KyrgMap->ScrollRight(160));
  ASSERT_TRUE(KyrgMap->ScrollDown(32));
  EXPECT_EQ(fixed.X, 100);
  EXPECT_EQ(moving.X, 90) << "the view moved right by 10 pixels";
  EXPECT_EQ(moving.TargetX, 90);
  EXPECT_EQ(moving.Y, 98);
  EXPECT_EQ(moving.ShownX, 100);
  // The first move lands on its position shifted by the scroll since showing.
  PlainMove(moving, 150, 100, 0, 0, 0);
  EXPECT_EQ(moving.TargetX, 140);
  EXPECT_EQ(moving.TargetY, 98);
  moving.Update();
  EXPECT_EQ(moving.X, 140);
  // A later move to the same place with no scroll in between stays there: only the scroll counts,
  // not the distance the earlier move went.
  PlainMove(moving, 150, 100, 0, 0, 0);
  EXPECT_EQ(moving.TargetX, 140);
  ASSERT_TRUE(KyrgMap->ScrollLeft(80));
  PlainMove(moving, 150, 100, 0, 0, 0);
  EXPECT_EQ(moving.TargetX, 145);
  // The four shifts of the pictures themselves.
  Pictures->ScrollUp(32);
  Pictures->ScrollLeft(16);
  EXPECT_EQ(moving.Y, 96);
  EXPECT_EQ(moving.TargetX, 144);
  EXPECT_EQ(fixed.Y, 100);
}

TEST_F(KyrgPictureTest, ALoadedPictureTakesItsFileAndTransparencyAgain) {
  Show(4, "Blue", 50, 60, false);
  TKyrgPictureItem& ripple = Show(6, "Red", 120, 60, true, 2, 3);
  ripple.Update();
  const std::vector<uint8_t> bytes = Pictures->SaveToBytes();
  TKyrgPicture loaded;
  loaded.LoadFromBytes(bytes);
  EXPECT_EQ(loaded.Count(), 20);
  EXPECT_EQ(loaded.Picture(4).Sheet.Width(), 20);
  EXPECT_FALSE(loaded.Picture(4).Sheet.Transparent);
  EXPECT_TRUE(loaded.Picture(6).Sheet.Transparent);
  EXPECT_EQ(loaded.Picture(6).WavePhase, 8);
  EXPECT_FALSE(loaded.Picture(1).IsShown());
  loaded.DrawAll(Board);
  EXPECT_EQ(At(50, 60), kBlue);
  // The ripple shifts its rows sideways.
  EXPECT_NE(std::find(Board.ScanLine(60) + 95, Board.ScanLine(60) + 145, kRed), Board.ScanLine(60) + 145);
  // A file gone since the save stops the load with the loader's error.
  std::filesystem::remove(Dir.Path() / "Picture" / "Blue.bmp");
  TKyrgPicture broken;
  EXPECT_THROW(broken.LoadFromBytes(bytes), EZanError);
}

} // namespace
