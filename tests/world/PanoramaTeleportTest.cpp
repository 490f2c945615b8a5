// The panorama: the picture with its repeated border, placement across the map's scroll range, the
// half-speed movement of a looping panorama, auto-scroll by the speed's square, the cells drawn; and the
// menu's teleport to a destination, which leaves a vehicle the party rides.
#include "MapFixture.h"

#include "media/VitrelSheet.h"
#include "support/IndexedBmp.h"
#include "support/TempDir.h"
#include "world/KyrgPanorama.h"
#include "world/KyrgSystem.h"
#include "world/KyrgTeleport.h"

namespace {

class PanoramaTest : public MapFixture {
protected:
  // A picture of the size whose index at (x, y) is 1 + (x / 16 + 3 * (y / 16)) % 200, in the game
  // folder's Panorama folder, set as the map's panorama.
  void UsePicture(int width, int height, int32_t mapWidth = 20, int32_t mapHeight = 15) {
    MakeMap(mapWidth, mapHeight);
    std::array<TBmpColour, 256> palette{};
    for (int i = 0; i < 256; ++i) palette[static_cast<size_t>(i)] = {uint8_t(i * 8), uint8_t(i * 4), 7};
    Dir.Write("Panorama/Sky.bmp", MakeIndexedBmp(width, height, palette, [](int x, int y) {
                return static_cast<uint8_t>(1 + (x / 16 + 3 * (y / 16)) % 200);
              }));
    GameFolder = Dir.Path().string() + "/";
    Map.PanoramaEnabled = 1;
    Map.PanoramaName = "Sky";
    KyrgPanorama->Load();
  }
  TTempDir Dir;
};

TEST_F(PanoramaTest, ThePictureIsExtendedByItsLeftColumnsAndTopRows) {
  UsePicture(48, 32);
  TKyrgPanorama& p = *KyrgPanorama;
  ASSERT_EQ(p.PictureWidth, 48);
  ASSERT_EQ(p.PictureHeight, 32);
  ASSERT_EQ(p.Sheet.Width(), 64);
  ASSERT_EQ(p.Sheet.Height(), 48);
  EXPECT_EQ(p.Sheet.ScanLine(5)[50], p.Sheet.ScanLine(5)[2]);
  EXPECT_EQ(p.Sheet.ScanLine(40)[20], p.Sheet.ScanLine(8)[20]);
  EXPECT_EQ(p.Sheet.ScanLine(47)[63], p.Sheet.ScanLine(15)[15]);
  // Without a name a cleared 16 by 16 picture; without a panorama none.
  Map.PanoramaName.clear();
  p.Load();
  EXPECT_EQ(p.PictureWidth, 16);
  EXPECT_EQ(p.Sheet.Width(), 32);
  Map.PanoramaEnabled = 0;
  p.Load();
  EXPECT_EQ(p.PictureWidth, 0);
  EXPECT_EQ(p.Sheet.Width(), 0);
  // A picture that is missing leaves no panorama.
  Map.PanoramaEnabled = 1;
  Map.PanoramaName = "Gone";
  p.Load();
  EXPECT_EQ(p.PictureWidth, 0);
}

// Pictures narrower and lower than the border repeat in it as often as it takes: every pixel of the
// sheet is the picture's pixel at its place modulo the picture's size.
TEST_F(PanoramaTest, EveryPixelOfTheBorderRepeatsThePictureHoweverSmall) {
  struct TSize {
    int Width, Height;
  };
  for (const TSize size : {TSize{5, 3}, TSize{1, 1}, TSize{16, 16}, TSize{17, 40}, TSize{48, 32}}) {
    SCOPED_TRACE(std::to_string(size.Width) + "x" + std::to_string(size.Height));
    UsePicture(8, 8);
    std::array<TBmpColour, 256> palette{};
    const auto index = [](int x, int y) { return static_cast<uint8_t>(1 + (x + 7 * y) % 250); };
    Dir.Write("Panorama/Fine.bmp", MakeIndexedBmp(size.Width, size.Height, palette, index));
    Map.PanoramaName = "Fine";
    KyrgPanorama->Load();
    const TVitrelSheet& sheet = KyrgPanorama->Sheet;
    ASSERT_EQ(sheet.Width(), size.Width + 16);
    ASSERT_EQ(sheet.Height(), size.Height + 16);
    int wrong = 0;
    for (int y = 0; y < sheet.Height(); ++y)
      for (int x = 0; x < sheet.Width(); ++x)
        if (sheet.ScanLine(y)[x] != index(x % size.Width, y % size.Height)) ++wrong;
    EXPECT_EQ(wrong, 0);
  }
}

TEST_F(PanoramaTest, AWidePictureCrossesItsExtraWidthOverTheMapsScrollRange) {
  UsePicture(640, 240, 40, 15);
  TKyrgPanorama& p = *KyrgPanorama;
  // 320 pixels of camera (in sixteenths) move 320 pixels of picture (in thirty-seconds).
  for (int step = 0; step < 20; ++step) KyrgMap->ScrollRight(256);
  EXPECT_EQ(KyrgMap->CameraX, 320 * 16);
  EXPECT_EQ(p.OffsetX, 320 * 32);
  KyrgMap->ScrollLeft(16 * 16);
  EXPECT_EQ(p.OffsetX, 304 * 32);
}

TEST_F(PanoramaTest, ALoopingPanoramaMovesAtHalfTheMapsSpeedAndAutoScrollsBySquares) {
  UsePicture(64, 64, 60, 60);
  Map.PanoramaLoopX = Map.PanoramaLoopY = 1;
  TKyrgPanorama& p = *KyrgPanorama;
  p.SetOffsetX(0);
  p.SetOffsetY(0);
  KyrgMap->ScrollRight(16 * 10); // ten pixels of map
  EXPECT_EQ(p.OffsetX, 160);     // five pixels of picture
  KyrgMap->ScrollDown(16 * 4);
  EXPECT_EQ(p.OffsetY, 64);
  KyrgMap->ScrollDown(-16 * 4); // a negative amount moves back, wrapping within the picture
  EXPECT_EQ(p.OffsetY, 0);
  p.MapScrolled(drUp, 32);
  EXPECT_EQ(p.OffsetY, 64 * 32 - 32);

  Map.PanoramaAutoScrollX = 1;
  Map.PanoramaSpeedX = -3;
  p.SetOffsetX(0);
  p.Update();
  EXPECT_EQ(p.OffsetX, 9);
  Map.PanoramaSpeedX = 2;
  p.Update();
  EXPECT_EQ(p.OffsetX, 5);
  // Not looping: no auto-scroll.
  Map.PanoramaLoopX = 0;
  p.SetOffsetX(100);
  p.Update();
  EXPECT_EQ(p.OffsetX, 100);
}

TEST_F(PanoramaTest, ACellIsThePicturesPieceAtTheOffsetAndWrapsAtItsEdges) {
  UsePicture(48, 32);
  TKyrgPanorama& p = *KyrgPanorama;
  Map.PanoramaLoopX = Map.PanoramaLoopY = 1;
  p.SetOffsetX(40 * 32); // the picture starts 40 pixels in
  p.SetOffsetY(0);
  TVitrelBoard board(320, 240);
  board.Clear();
  p.DrawCell(board, 0, 16, 0, 0);
  // Screen (0, 16) shows picture (40, 16); screen (8, 16) crosses the right edge to (0, 16).
  EXPECT_EQ(board.ScanLine(16)[0], p.Sheet.Colors()[p.Sheet.ScanLine(16)[40]]);
  EXPECT_EQ(board.ScanLine(16)[8], p.Sheet.Colors()[p.Sheet.ScanLine(16)[0]]);
  EXPECT_NE(board.ScanLine(16)[0], board.ScanLine(16)[8]);
  // The shake moves the source against the map, so the picture stands still.
  board.Clear();
  p.DrawCell(board, 16, 0, 3, 0);
  EXPECT_EQ(board.ScanLine(0)[16], p.Sheet.Colors()[p.Sheet.ScanLine(0)[(40 + 16 - 3) % 48]]);
  // A new offset moves the next cell drawn.
  p.SetOffsetX(5 * 32);
  board.Clear();
  p.DrawCell(board, 16, 0, 3, 0);
  EXPECT_EQ(board.ScanLine(0)[16], p.Sheet.Colors()[p.Sheet.ScanLine(0)[5 + 16 - 3]]);
}

// Cells copied from the colour cache are the pixels the sheet itself draws (its colour of each index,
// the board's brightness taken over): at the board's edges, under a tone, at another brightness, and
// after the tone changes back.
TEST_F(PanoramaTest, CellsMatchTheSheetsOwnColoursAtEdgesUnderToneAndBrightness) {
  UsePicture(64, 48);
  TKyrgPanorama& p = *KyrgPanorama;
  Map.PanoramaLoopX = Map.PanoramaLoopY = 1;
  p.SetOffsetX(21 * 32);
  p.SetOffsetY(5 * 32);
  struct TCase {
    int Red, Brightness;
  };
  for (const TCase& c : {TCase{0, 255}, TCase{-80, 255}, TCase{60, 120}, TCase{-80, 255}}) {
    p.Sheet.ScreenColor.SetTone(c.Red, 0, 0, 0);
    TVitrelBoard board(320, 240);
    board.Clear();
    board.Brightness = c.Brightness;
    int checked = 0;
    for (int y : {-7, 0, 112, 232})
      for (int x : {-9, 0, 160, 311}) {
        p.DrawCell(board, x, y, 2, -1);
        EXPECT_EQ(p.Sheet.Brightness, c.Brightness);
        const int sx = (21 + 64 + x - 2) % 64, sy = (5 + 48 + y + 1) % 48;
        for (int j = 0; j < 16; ++j)
          for (int i = 0; i < 16; ++i) {
            if (x + i < 0 || x + i >= 320 || y + j < 0 || y + j >= 240) continue;
            ASSERT_EQ(board.ScanLine(y + j)[x + i], p.Sheet.Colors()[p.Sheet.ScanLine(sy + j)[sx + i]])
                << "tone " << c.Red << " brightness " << c.Brightness << " cell " << x << "," << y;
            ++checked;
          }
      }
    EXPECT_GT(checked, 2000);
  }
}

} // namespace

namespace {

class TeleportToTest : public MapFixture {};

TEST_F(TeleportToTest, TheMenusTeleportPlacesThePartyFacingDownAndTurnsTheSwitchOn) {
  KyrgParty->Direction = KyrgParty->Facing = drUp;
  TKyrgTeleportItem item(1);
  item.TargetMap = 1;
  item.TargetX = 5;
  item.TargetY = 6;
  item.SetsSwitch = 1;
  item.SwitchId = 4;
  TKyrgTeleport::TeleportTo(item);
  EXPECT_EQ(KyrgParty->X, 5);
  EXPECT_EQ(KyrgParty->Y, 6);
  EXPECT_EQ(KyrgParty->Direction, drDown);
  EXPECT_EQ(KyrgParty->Facing, drDown);
  EXPECT_TRUE(KyrgSystem->GetSwitch(4));
  // Without its flag the switch is left alone.
  item.SetsSwitch = 0;
  item.SwitchId = 5;
  TKyrgTeleport::TeleportTo(item);
  EXPECT_FALSE(KyrgSystem->GetSwitch(5));
}

TEST_F(TeleportToTest, OnlyARealVehicleIsLeftWithItsReturnMusicAndWalkingSpeed) {
  struct TCase {
    const char* What;
    bool InVehicle;
    TKyrgVehicleKind Kind;
    bool Left;
  };
  const TCase cases[] = {
      {"on foot", false, TKyrgVehicleKind::OnFoot, false},
      {"stepping onto the boat", false, TKyrgVehicleKind::Boat, true},
      {"aboard the ship", true, TKyrgVehicleKind::Ship, true},
  };
  TKyrgTeleportItem item(1);
  item.TargetMap = 1;
  item.TargetX = 5;
  item.TargetY = 6;
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.What);
    KyrgSystem->CurrentMusic.Name = "Town";
    KyrgSystem->VehicleReturnMusic.Name = "Harbour";
    KyrgParty->InVehicle = c.InVehicle;
    KyrgParty->Boarding = !c.InVehicle && c.Kind != TKyrgVehicleKind::OnFoot;
    KyrgParty->SetVehicleKind(c.Kind);
    KyrgParty->WalkSpeed = 4;
    KyrgParty->MoveSpeed = 6;
    TKyrgTeleport::TeleportTo(item);
    EXPECT_FALSE(KyrgParty->InVehicle);
    EXPECT_EQ(KyrgParty->VehicleKind(), TKyrgVehicleKind::OnFoot);
    EXPECT_EQ(KyrgParty->MoveSpeed, c.Left ? 4 : 6);
    EXPECT_EQ(KyrgSystem->CurrentMusic.Name == "Harbour", c.Left);
  }
}

} // namespace
