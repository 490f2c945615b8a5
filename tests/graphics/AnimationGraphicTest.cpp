// Tests of the battle animation graphic: the flash tables with their six-frame decay, the cell piece
// and placement, opacity and tone of a cell, the frame sounds and the last timing frame.
#include "graphics/AnimationGraphic.h"

#include "base/Errors.h"
#include "data/BattleRecords.h"
#include "env/GameEnvironment.h"
#include "graphics/SheetFiles.h"
#include "media/Cadenza.h"
#include "media/platform/headless/RecordingCadenza.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

namespace {

// The 565 colour of the palette entry of cell n of the test picture: red (n + 1) x 8.
uint16_t CellColour(int n) { return static_cast<uint16_t>((n + 1) << 11); }

// A picture of 5 x 2 cells; cell n is filled with index n + 1 except for its index-0 top-left pixel.
TVitrelSheet MakeCellPicture() {
  TVitrelSheet sheet(480, 192);
  for (int i = 1; i <= 10; ++i) sheet.SetPaletteEntry(i, static_cast<uint8_t>(i * 8), 0, 0);
  for (int y = 0; y < 192; ++y)
    for (int x = 0; x < 480; ++x)
      sheet.ScanLine(y)[x] =
          (x % 96 == 0 && y % 96 == 0) ? 0 : static_cast<uint8_t>(1 + x / 96 + 5 * (y / 96));
  sheet.UpdateColors();
  return sheet;
}

TKyrAnimationTimingItem& AddTiming(TKyrAnimationItem& animation, int32_t frame, uint8_t flash,
                                   int32_t strength, const std::string& sound = "(OFF)") {
  TKyrAnimationTimingItem& timing = animation.Timings.AddNew();
  timing.Frame = frame;
  timing.Flash = flash;
  timing.FlashRed = 31;
  timing.FlashGreen = 20;
  timing.FlashBlue = 10;
  timing.FlashStrength = strength;
  timing.Sound.Name = sound;
  timing.Sound.Volume = 80;
  timing.Sound.Tempo = 100;
  timing.Sound.Balance = 50;
  return timing;
}

TKyrAnimationCellItem& AddCell(TKyrAnimationItem& animation, int32_t frame, int32_t number, int32_t x = 0,
                               int32_t y = 0) {
  TKyrAnimationCellItem& cell = animation.Frames.Get(frame).Cells.AddNew();
  cell.Cell = number;
  cell.X = x;
  cell.Y = y;
  return cell;
}

class AnimationGraphicTest : public testing::Test {
protected:
  void SetUp() override {
    ResetGameEnvironment();
    GameFolder = Dir.Path().string() + "/";
    Dir.Write("Battle/Cells.bmp", BmpOf(MakeCellPicture()));
    Animation.FileName = "Cells";
    CadenzaBind(&Sound);
  }
  void TearDown() override {
    CadenzaBind(nullptr);
    ResetGameEnvironment();
  }

  TTempDir Dir;
  TRecordingCadenza Sound;
  TKyrAnimationItem Animation; // twenty empty frames
  TKyrAnimationGraphic Graphic;
  TVitrelBoard Board{320, 240};
};

TEST_F(AnimationGraphicTest, AFlashDecaysOverSixFramesAndLaterTimingsOverwrite) {
  AddTiming(Animation, 1, afTarget, 31);
  AddTiming(Animation, 12, afScreen, 12);
  AddTiming(Animation, 14, afScreen, 31); // overwrites frames 13 to 16 of the one before
  AddTiming(Animation, 29, afTarget, 6);  // near the end of the 30-entry table
  Graphic.SetAnimation(&Animation);
  const std::vector<int> target = {31, 31, 25, 20, 15, 10, 0};
  for (int frame = 0; frame < 7; ++frame) {
    EXPECT_EQ(Graphic.TargetFlash(frame).Level, target[static_cast<size_t>(frame)]) << frame;
    EXPECT_EQ(Graphic.ScreenFlash(frame).Level, 0) << frame;
  }
  EXPECT_EQ(Graphic.TargetFlash(0), (TKyrAnimationFlashEntry{31, 20, 10, 31}));
  // Screen: 14, 12 for frames 11 and 12, then the later timing from frame 13 on: 31, 31, 25 ... 10.
  EXPECT_EQ(Graphic.ScreenFlash(10).Level, 0);
  EXPECT_EQ(Graphic.ScreenFlash(11).Level, 14);
  EXPECT_EQ(Graphic.ScreenFlash(12).Level, 12);
  EXPECT_EQ(Graphic.ScreenFlash(13).Level, 31);
  EXPECT_EQ(Graphic.ScreenFlash(14).Level, 31);
  EXPECT_EQ(Graphic.ScreenFlash(18).Level, 10);
  EXPECT_EQ(Graphic.ScreenFlash(19).Level, 0);
  // The table holds frame count + 10 entries; the rest of a late flash falls off its end.
  EXPECT_EQ(Graphic.TargetFlash(28).Level, 7);
  EXPECT_EQ(Graphic.TargetFlash(29).Level, 6);
  EXPECT_EQ(Graphic.TargetFlash(30).Level, 0);
  EXPECT_EQ(Graphic.TargetFlash(-1).Level, 0);

  Graphic.SetAnimation(&Animation, true);
  EXPECT_EQ(Graphic.TargetFlash(0).Level, 0);
  EXPECT_EQ(Graphic.ScreenFlash(12).Level, 0);
}

TEST_F(AnimationGraphicTest, ACellDrawsItsPieceCentredOnTheAnchorPlusItsOffset) {
  AddCell(Animation, 1, 7, 10, -4);
  Graphic.SetAnimation(&Animation);
  ASSERT_EQ(Graphic.Sheet.Width(), 480);
  Graphic.DrawFrame(Board, 100, 100, 0);
  // Cell 7 is the piece at (192, 96); centred on (110, 96) it covers (62, 48) to (157, 143).
  EXPECT_EQ(Board.ScanLine(48)[63], CellColour(7));
  EXPECT_EQ(Board.ScanLine(143)[157], CellColour(7));
  EXPECT_EQ(Board.ScanLine(100)[100], CellColour(7));
  EXPECT_EQ(Board.ScanLine(48)[62], 0) << "index 0 of the piece is not drawn";
  EXPECT_EQ(Board.ScanLine(47)[100], 0);
  EXPECT_EQ(Board.ScanLine(144)[100], 0);
  EXPECT_EQ(Board.ScanLine(100)[61], 0);
  EXPECT_EQ(Board.ScanLine(100)[158], 0);
}

TEST_F(AnimationGraphicTest, ACellIsZoomedTintedAndMadeTranslucent) {
  struct TCase {
    int32_t Transparency, Zoom, Red;
    int Opacity;
    int HalfSize; // of the drawn square
  };
  const TCase cases[] = {
      {0, 100, 100, 255, 48}, {50, 100, 100, 127, 48}, {100, 100, 100, 0, 48},
      {0, 50, 100, 255, 24},  {0, 200, 100, 255, 96},  {0, 100, 0, 255, 48},
  };
  for (const TCase& c : cases) {
    TKyrAnimationItem animation;
    animation.FileName = "Cells";
    TKyrAnimationCellItem& cell = AddCell(animation, 1, 0);
    cell.Transparency = c.Transparency;
    cell.Zoom = c.Zoom;
    cell.Red = c.Red;
    Graphic.SetAnimation(&animation);
    for (int y = 0; y < 240; ++y) std::fill(Board.ScanLine(y), Board.ScanLine(y) + 320, uint16_t(0x001F));
    Graphic.DrawFrame(Board, 160, 120, 0);
    const std::string what = "transparency " + std::to_string(c.Transparency) + " zoom " +
                             std::to_string(c.Zoom) + " red " + std::to_string(c.Red);
    EXPECT_EQ(Graphic.Sheet.Opacity, c.Opacity) << what;
    const uint16_t inside = Board.ScanLine(120)[160];
    if (c.Opacity == 0) {
      EXPECT_EQ(inside, 0x001F) << what << ": invisible";
      continue;
    }
    if (c.Red == 0)
      EXPECT_EQ(inside, 0) << what << ": no red left";
    else if (c.Opacity == 255)
      EXPECT_EQ(inside, CellColour(0)) << what;
    else
      EXPECT_NE(inside, CellColour(0)) << what << ": blended with the blue below";
    EXPECT_NE(Board.ScanLine(120)[160 + c.HalfSize - 1], 0x001F) << what;
    EXPECT_EQ(Board.ScanLine(120)[160 + c.HalfSize], 0x001F) << what;
  }
}

TEST_F(AnimationGraphicTest, DrawFrameGivesTheCellsTheFramesScreenFlash) {
  AddCell(Animation, 2, 0);
  TKyrAnimationCellItem& hidden = AddCell(Animation, 2, 1, 0, 0);
  hidden.Shown = 0;
  AddTiming(Animation, 2, afScreen, 31);
  Graphic.SetAnimation(&Animation);
  Graphic.DrawFrame(Board, 160, 120, 1);
  EXPECT_EQ(Graphic.Sheet.ScreenColor.FlashLevel, 31);
  EXPECT_EQ(Graphic.Sheet.ScreenColor.FlashRed, 31);
  EXPECT_EQ(Graphic.Sheet.ScreenColor.FlashGreen, 20);
  // Cell 0 in a near-white flash; the hidden cell 1 is not drawn over it.
  EXPECT_NE(Board.ScanLine(120)[160], CellColour(0));
  EXPECT_NE(Board.ScanLine(120)[160], CellColour(1));
  // A single cell drawn without the screen flash, and a frame beyond the table, reset the colour.
  Graphic.DrawCell(Board, 160, 120, 1, *Animation.Frames.Get(2).Cells.Items(0), false);
  EXPECT_EQ(Graphic.Sheet.ScreenColor.FlashLevel, 0);
  EXPECT_EQ(Board.ScanLine(120)[160], CellColour(0));
  Graphic.Sheet.ScreenColor.SetFlash(1, 2, 3, 4);
  Graphic.ApplyScreenFlash(Graphic.Sheet, 99);
  EXPECT_EQ(Graphic.Sheet.ScreenColor.FlashLevel, 0);
}

TEST_F(AnimationGraphicTest, FrameSoundsPlayForTheTimingsOnTheFrame) {
  AddTiming(Animation, 3, afNone, 0, "Boom");
  AddTiming(Animation, 3, afNone, 0, "Crash");
  AddTiming(Animation, 3, afNone, 0, "(OFF)");
  AddTiming(Animation, 4, afNone, 0, "Late");
  Dir.Write("Sound/Boom.wav", std::string("RIFF"));
  Graphic.SetAnimation(&Animation);
  Graphic.PlayFrameSounds(1);
  EXPECT_TRUE(Sound.Log().empty());
  Graphic.PlayFrameSounds(2);
  ASSERT_EQ(Sound.Log().size(), 2u);
  EXPECT_EQ(Sound.Log()[0], "PlaySoundEx " + GameFolder + "Sound/Boom.wav 80 100 50");
  EXPECT_EQ(Sound.Log()[1].rfind("PlaySoundEx ", 0), 0u);
  EXPECT_NE(Sound.Log()[1].find("Crash"), std::string::npos);
}

TEST_F(AnimationGraphicTest, TheLastTimingFrameIsTheLastInListOrderAtMostTwenty) {
  Graphic.SetAnimation(&Animation);
  EXPECT_EQ(Graphic.LastTimingFrame(), 0);
  AddTiming(Animation, 9, afNone, 0);
  AddTiming(Animation, 4, afNone, 0);
  EXPECT_EQ(Graphic.LastTimingFrame(), 4);
  AddTiming(Animation, 25, afNone, 0);
  EXPECT_EQ(Graphic.LastTimingFrame(), 20);
}

TEST_F(AnimationGraphicTest, AMissingPictureRaisesAndIsTriedAgain) {
  TKyrAnimationItem missing;
  missing.FileName = "Nowhere";
  EXPECT_THROW(Graphic.SetAnimation(&missing), EZanError);
  Dir.Write("Battle/Nowhere.bmp", BmpOf(MakeCellPicture()));
  Graphic.SetAnimation(&missing);
  EXPECT_EQ(Graphic.FileName(), "Nowhere");
  EXPECT_EQ(Graphic.Sheet.Width(), 480);
  // The same name again does not read the file: a file gone by now does not matter.
  std::filesystem::remove(Dir.Path() / "Battle" / "Nowhere.bmp");
  EXPECT_NO_THROW(Graphic.SetAnimation(&missing));
  EXPECT_EQ(Graphic.Sheet.Width(), 480);
}

} // namespace
