// Tests of the screen effects: the tone change, the fading flash, the shake curve, the weather
// particles and how many are drawn, the map animation's frames, flashes and sounds, its resumption
// after a load, the effect layer's scroll with the map, and the colours given to sheets.
#include "world/KyrgScreen.h"

#include "base/Random.h"
#include "data/BattleRecords.h"
#include "media/Cadenza.h"
#include "media/platform/headless/RecordingCadenza.h"
#include "support/IndexedBmp.h"
#include "support/TempDir.h"
#include "world/MapFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

// Steps the screen record one Update at a time and compares its fields, the sounds it asks for and
// the pixels it draws with values worked out by hand. The fixture builds on the map fixture: it
// binds a recorder for sounds and works on the shared screen through a pointer, so map scrolling
// and database edits in a test reach the same object. Tests set an effect up, call Update once per
// game frame, then read the state or draw on a blank or patterned 320 by 240 board. Resumption is
// tested by passing saved bytes to separate screens, which must reload their animation after the
// bytes are read.
class KyrgScreenTest : public MapFixture {
protected:
  void SetUp() override {
    // The base set-up has to run first, because the pointer below is copied from the global as
    // that step leaves it.
    MapFixture::SetUp();
    CadenzaBind(&Sound);
    Screen = KyrgScreen;
  }
  void TearDown() override {
    // The recorder is a member of this fixture and dies with it, so it is unbound before the
    // object goes away; otherwise the global binding would point at a destroyed recorder.
    CadenzaBind(nullptr);
    MapFixture::TearDown();
  }

  // Animation 1 of `frames` empty frames with a named sound on every frame (frame n plays "Sn").
  TKyrAnimationItem& MakeAnimation(int32_t frames) {
    TKyrAnimationItem& animation = DataBase.Animation->Get(1);
    // Only the frames are cleared. Timings are appended to what the record already holds, so a
    // test should call this once or its sounds would double.
    animation.Frames.Clear();
    for (int32_t f = 1; f <= frames; ++f) {
      // Called for its effect, not its result: asking for entry f makes it exist, which gives the
      // animation its length.
      animation.Frames.Get(f);
      TKyrAnimationTimingItem& timing = animation.Timings.AddNew();
      timing.Frame = f;
      timing.Sound.Name = "S" + std::to_string(f);
    }
    return animation;
  }
  // The sounds played since the last call, by name.
  std::vector<std::string> PlayedSounds() {
    std::vector<std::string> names;
    for (const std::string& line : Sound.Log()) {
      // The name is the second word of a log line. With no second space, the length passed to
      // substr is huge and is cut at the end of the line, so a name in last place is still read
      // whole.
      const size_t start = line.find(' ') + 1;
      names.push_back(line.substr(start, line.find(' ', start) - start));
    }
    // Emptying the log is what limits the next call to newer sounds; tests also call this just to
    // discard what was played so far.
    Sound.ClearLog();
    return names;
  }

  TRecordingCadenza Sound;
  // Not owned: it refers to the same object as the global KyrgScreen.
  TKyrgScreen* Screen = nullptr;
};

TEST_F(KyrgScreenTest, AToneChangeCoversItsShareEachFrameAndArrivesOnTheLast) {
  // The tone starts at 100 in the channels checked, so a tenth of the way is 100 - 10 = 90, 100 +
  // 10 = 110 and 100 - 5 = 95.
  Screen->SetTone(0, 200, 50, 100, 10);
  Screen->Update();
  EXPECT_DOUBLE_EQ(Screen->Tone[0], 90);
  EXPECT_DOUBLE_EQ(Screen->Tone[1], 110);
  EXPECT_DOUBLE_EQ(Screen->Tone[2], 95);
  for (int frame = 2; frame <= 9; ++frame) Screen->Update();
  EXPECT_NE(Screen->Tone[0], 0);
  Screen->Update();
  // Compared exactly, unlike the first step: the last frame must land on the target with no
  // rounding residue from the fractions added before.
  EXPECT_EQ(Screen->Tone[0], 0);
  EXPECT_EQ(Screen->Tone[1], 200);
  EXPECT_EQ(Screen->Tone[2], 50);
  EXPECT_EQ(Screen->ToneFrames, 0);
  EXPECT_EQ(Screen->CurrentTone(), (std::array<int, 4>{0, 200, 50, 100}));
  // No frames: at once.
  Screen->SetTone(120, 80, 100, 30, 0);
  EXPECT_EQ(Screen->CurrentTone(), (std::array<int, 4>{120, 80, 100, 30}));
}

TEST_F(KyrgScreenTest, AFlashOfLevel31Over31FramesFallsByOnePerFrame) {
  Screen->Flash(31, 0, 10, 31, 31);
  for (int frame = 1; frame <= 31; ++frame) {
    Screen->Update();
    EXPECT_NEAR(Screen->FlashLevel, 31 - frame, 1e-9) << frame;
    EXPECT_EQ(Screen->CurrentFlashLevel(), 31 - frame);
  }
  // One update more than the flash lasts: the level must rest at exactly 0 and not go on below it.
  Screen->Update();
  EXPECT_EQ(Screen->FlashLevel, 0);
}

TEST_F(KyrgScreenTest, TheShakeMovesAtMostItsStepPerFrameAndEndsAtRest) {
  struct TCase {
    int32_t Strength, Speed;
  };
  for (const TCase c : {TCase{0, 0}, TCase{0, 9}, TCase{5, 5}, TCase{9, 9}}) {
    Screen->Shake(c.Strength, c.Speed, 60);
    Screen->ShakeX = 0;
    // The bound uses whole-number division: strength 5 and speed 5 give 25 / 4 + 1 = 7 pixels a
    // frame, 9 and 9 give 81 / 4 + 1 = 21, and strength 0 gives 1.
    const int step = c.Strength * c.Speed / 4 + 1;
    int moved = 0, widest = 0;
    for (int frame = 1; frame <= 59; ++frame) {
      const int before = Screen->ShakeX;
      // A non-zero value is planted before each update so that the check below proves Update
      // itself clears the vertical offset.
      Screen->ShakeY = 7;
      Screen->Update();
      EXPECT_LE(std::abs(Screen->ShakeX - before), step)
          << c.Strength << "/" << c.Speed << " frame " << frame;
      EXPECT_LE(std::abs(Screen->ShakeX), 2 * c.Strength + 1);
      EXPECT_EQ(Screen->ShakeY, 0);
      moved += Screen->ShakeX != before;
      widest = std::max(widest, std::abs(Screen->ShakeX));
    }
    EXPECT_GT(moved, 0) << c.Strength << "/" << c.Speed << ": it shakes at all";
    // With strength 0 the width limit 2 * 0 + 1 still allows one pixel, and the shake must
    // actually reach it.
    if (c.Strength == 0) {
      EXPECT_EQ(widest, 1);
    }
    Screen->Update();
    EXPECT_EQ(Screen->ShakeX, 0) << "at rest when the frames are over";
  }
}

// A shake of absurd strength, or a save's absurd offsets, moves the picture at most ShakeLimit
// pixels, so every position the offset is added to stays inside 32 bits.
TEST_F(KyrgScreenTest, AnAbsurdShakeStaysWithinItsLimit) {
  // Multiplying these two in 32 bits would overflow, so the limit has to hold for the calculation
  // as well as for its result.
  Screen->Shake(2147483647, 2147483647, 60);
  for (int frame = 1; frame <= 20; ++frame) {
    Screen->Update();
    EXPECT_LE(std::abs(Screen->ShakeX), TKyrgScreen::ShakeLimit) << "frame " << frame;
  }
  // The smallest 32-bit value is written as a subtraction because 2147483648 does not fit an int;
  // as a wider literal it would also give the list mixed types. Its absolute value does not fit
  // either, so the check below picks the limit by sign.
  for (int32_t value : {2147483647, -2147483647 - 1, 1000000}) {
    TKyrgScreen saved;
    saved.ShakeX = saved.ShakeY = value;
    Screen->LoadFromBytes(saved.SaveToBytes());
    EXPECT_EQ(Screen->ShakeX, value < 0 ? -TKyrgScreen::ShakeLimit : TKyrgScreen::ShakeLimit);
    EXPECT_EQ(Screen->ShakeY, Screen->ShakeX);
  }
}

TEST_F(KyrgScreenTest, WeatherParticlesFallAndAreBornAgain) {
  Screen->SetWeather(1, 2);
  // The filled particles have life left and show the plain movement; particle 1 is dead and shows
  // rebirth. A live drop loses one life and goes 1 left and 4 down, from (50, 60) to (49, 64).
  Screen->Particles.fill({3, 50, 60});
  Screen->Particles[1] = {0, 0, 0};
  {
    TRandomOverride draws([](int n) { return n == 10 ? 0 : n - 1; }); // every dead drop is reborn
    Screen->Update();
  }
  EXPECT_EQ(Screen->Particles[0].Life, 2);
  EXPECT_EQ(Screen->Particles[0].X, 49);
  EXPECT_EQ(Screen->Particles[0].Y, 64);
  // A new drop starts with life 12. The override answers n - 1 for the position draws, which puts
  // it at the far corner of the 320 by 160 area, (319, 159).
  EXPECT_EQ(Screen->Particles[1].Life, 12);
  EXPECT_EQ(Screen->Particles[1].X, 319);
  EXPECT_EQ(Screen->Particles[1].Y, 159);

  Screen->SetWeather(2, 0);
  Screen->Particles[0] = {3, 50, 60};
  Screen->Particles[1] = {0, 0, 0};
  {
    // Snow is reborn on a draw out of 20, where rain used 10. The fixed answer 1 for other draws
    // gives the live flake its step of 1 left and 3 down.
    TRandomOverride draws([](int n) { return n == 20 ? 0 : 1; });
    Screen->Update();
  }
  EXPECT_EQ(Screen->Particles[0].Life, 2);
  EXPECT_EQ(Screen->Particles[0].X, 49);
  EXPECT_EQ(Screen->Particles[0].Y, 63);
  EXPECT_EQ(Screen->Particles[1].Life, 30);
  // Without weather nothing moves.
  Screen->SetWeather(0, 2);
  Screen->Update();
  EXPECT_EQ(Screen->Particles[0].Life, 2);
}

// Snow flakes of life 1 each on a cell of their own; the board shows which were drawn.
TEST_F(KyrgScreenTest, TheStrengthPicksHowManyParticlesAreDrawn) {
  for (int32_t strength : {0, 1, 2, 3}) {
    Screen->SetWeather(2, strength);
    // Cells are 16 pixels apart, 20 to a row, so flakes cannot overlap and one pixel per cell is
    // enough to count them: particle 23 sits at (48, 16).
    for (int i = 0; i < KyrgWeatherParticleCount; ++i)
      Screen->Particles[static_cast<size_t>(i)] = {1, (i % 20) * 16, (i / 20) * 16};
    TVitrelBoard board(320, 240);
    Screen->DrawWeather(board);
    int drawn = 0;
    for (int i = 0; i < KyrgWeatherParticleCount; ++i)
      drawn += board.ScanLine((i / 20) * 16)[(i % 20) * 16] != 0;
    // Strengths 0, 1 and 2 give 20, 60 and 100; strength 3 would give 140 and is held at 100.
    EXPECT_EQ(drawn, std::min(100, 40 * strength + 20)) << "strength " << strength;
    EXPECT_EQ(Screen->DrawnParticleCount(), std::min(100, 40 * strength + 20));
  }
}

TEST_F(KyrgScreenTest, WeatherTilesTheScreenWithTheLayerScrollAndTheShake) {
  Screen->SetWeather(1, 2);
  // Only particle 0 is left alive, so a lit pixel can come from nothing but its streak and the
  // streak's repeats.
  for (TKyrgWeatherParticle& p : Screen->Particles) p.Life = 0;
  Screen->Particles[0] = {12, 10, 20};
  // The layer's position is in sixteenths of a pixel, so these are 5 and 3 pixels, while the shake
  // is in whole pixels.
  Screen->LayerX = 16 * 5;
  Screen->LayerY = 16 * 3;
  Screen->ShakeX = 2;
  TVitrelBoard board(320, 240);
  Screen->DrawWeather(board);
  // The streak's top pixel is at column 5 of its sheet: (10 + 5 + 2 + 5, 20 + 3) and 320 / 160 away.
  for (const auto& [x, y] : {std::pair{22, 23}, std::pair{22, 183}})
    EXPECT_NE(board.ScanLine(y)[x], 0) << x << "," << y;
  EXPECT_EQ(board.ScanLine(22)[22], 0);
  // The slant: row 23 of the streak is two pixels further left, rain drawn at 12 x 7 of 255.
  EXPECT_NE(board.ScanLine(23 + 23)[22 - 5], 0);
  // The top five bits of a pixel are red. At opacity 12 * 7 = 84 of 255 over black, the white
  // streak stays well below the full 31.
  EXPECT_LT(board.ScanLine(23)[22] >> 11, 31);
}

// Rain and snow over several frames in a tone, a flash, a dimmed board and a scrolled, shaken
// layer, against the particles drawn one Draw at a time at each of their twelve places.
TEST_F(KyrgScreenTest, RainAndSnowDrawWhatOneDrawPerPlaceWould) {
  // A fixed seed makes the particles' births repeat from run to run, so a mismatch can be
  // reproduced.
  SeedRandom(3);
  for (const int32_t kind : {1, 2})
    for (const int32_t strength : {0, 2, 9}) {
      Screen->SetWeather(kind, strength);
      Screen->Tone = {110, 70, 100, 60};
      Screen->ToneTarget = {110, 70, 100, 60};
      Screen->FlashRed = 31, Screen->FlashGreen = 10, Screen->FlashBlue = 0, Screen->FlashLevel = 12;
      // The horizontal scroll has 5 sixteenths left over, which the division by 16 drops (117 / 16
      // = 7); the vertical one is negative, so the layer is also shifted upwards.
      Screen->LayerX = 16 * 7 + 5, Screen->LayerY = -16 * 3, Screen->ShakeX = -3;
      for (int frame = 0; frame < 40; ++frame) {
        Screen->Update();
        if (frame % 8 != 7) continue;
        TVitrelBoard drawn(320, 240), expected(320, 240);
        for (TVitrelBoard* board : {&drawn, &expected}) {
          // Both boards get the same dimming and a background that varies by pixel, so a
          // difference in blending shows up as well as one in position.
          board->Brightness = 70;
          for (int y = 0; y < 240; ++y)
            for (int x = 0; x < 320; ++x) board->ScanLine(y)[x] = static_cast<uint16_t>(x * 211 + y * 4099);
        }
        Screen->DrawWeather(drawn);
        // The weather sheet in the colours the screen gave it.
        TVitrelSheet sheet = Screen->WeatherSheet();
        const TRect source = kind == 1 ? TRect{0, 0, 6, 24} : TRect{0, 24, 2, 26};
        const int life = kind == 1 ? 12 : 30, perLife = std::max(strength, 0) + (kind == 1 ? 5 : 7);
        for (int i = 0; i < Screen->DrawnParticleCount(); ++i) {
          const TKyrgWeatherParticle& p = Screen->Particles[static_cast<size_t>(i)];
          if (p.Life < 1 || p.Life > life) continue;
          // Opacity fades with the remaining life and is capped: a fresh flake at strength 9 would
          // be 30 * 16 = 480 and is held at 255, while a fresh drop reaches 12 * 14 = 168.
          sheet.Opacity = std::min(p.Life * perLife, 255);
          // Three columns 320 apart and four rows 160 apart make the twelve places; those off the
          // board matter because a scrolled particle can enter from either side.
          for (int k = -1; k <= 1; ++k)
            for (int j = -1; j <= 2; ++j)
              expected.Draw(Screen->LayerX / 16 + p.X + Screen->ShakeX + 320 * k,
                            Screen->LayerY / 16 + p.Y + Screen->ShakeY + 160 * j, sheet, source);
        }
        // Differences are counted and checked once, so a failure gives one message per frame and
        // not one per pixel.
        int differ = 0;
        for (int y = 0; y < 240; ++y)
          for (int x = 0; x < 320; ++x) differ += drawn.ScanLine(y)[x] != expected.ScanLine(y)[x];
        EXPECT_EQ(differ, 0) << "weather " << kind << " strength " << strength << " frame " << frame;
      }
    }
}

TEST_F(KyrgScreenTest, TheWeatherSheetHoldsTheStreakAndTheFlake) {
  const TVitrelSheet& sheet = Screen->WeatherSheet();
  ASSERT_EQ(sheet.Width(), 6);
  ASSERT_EQ(sheet.Height(), 26);
  EXPECT_TRUE(sheet.Transparent);
  EXPECT_EQ(sheet.Colors()[1], 0xFFFF);
  // The streak moves one column left every four rows: rows 0 to 3 use column 5 and rows 20 to 23
  // use column 0. The flake is the 2 by 2 block below it.
  for (int row = 0; row < 24; ++row)
    for (int x = 0; x < 6; ++x)
      EXPECT_EQ(sheet.ScanLine(row)[x], x == 5 - row / 4 ? 1 : 0) << row << "," << x;
  for (int row = 24; row < 26; ++row)
    for (int x = 0; x < 6; ++x) EXPECT_EQ(sheet.ScanLine(row)[x], x < 2 ? 1 : 0);
}

TEST_F(KyrgScreenTest, AnAnimationOfTenFramesRunsTwentyGameFramesWithSoundsOnOddCounters) {
  MakeAnimation(10);
  Screen->PlayAnimation(1, 10001, false);
  EXPECT_TRUE(Screen->AnimationPlaying);
  std::vector<std::string> expected;
  for (int counter = 1; counter <= 19; ++counter) {
    Screen->Update();
    EXPECT_TRUE(Screen->AnimationPlaying) << counter;
    EXPECT_EQ(Screen->AnimationCounter, counter);
    const std::vector<std::string> played = PlayedSounds();
    // An animation frame lasts two game frames and its sound belongs to the first: counter 3 gives
    // 3 / 2 + 1 = 2, so "S2", and counter 4 is silent.
    if (counter % 2 == 1)
      EXPECT_EQ(played, std::vector<std::string>{"S" + std::to_string(counter / 2 + 1)}) << counter;
    else
      EXPECT_TRUE(played.empty()) << counter;
  }
  Screen->Update();
  EXPECT_FALSE(Screen->AnimationPlaying) << "over on the 20th game frame";
  EXPECT_TRUE(PlayedSounds().empty());
}

TEST_F(KyrgScreenTest, AnAnimationFlashesTheScreenAndItsTarget) {
  TKyrAnimationItem& animation = MakeAnimation(4);
  TKyrAnimationTimingItem& screen = *animation.Timings.Items(0);
  screen.Flash = afScreen;
  screen.FlashStrength = 30;
  TKyrAnimationTimingItem& target = *animation.Timings.Items(1);
  target.Flash = afTarget;
  target.FlashRed = 5;
  target.FlashStrength = 12;
  TKyrgEventItem& event = AddEvent(4, 3, 3);
  Screen->Flash(1, 2, 3, 20, 50); // the animation's flash takes over
  Screen->PlayAnimation(1, 4, false);
  Screen->Update(); // counter 1, frame 0: 7/6 of 30, at most 31
  // 30 * 7 / 6 is 35, which is held at 31. The red checked next is no longer the 1 of the earlier
  // flash, and that flash's countdown is gone too.
  EXPECT_EQ(Screen->FlashLevel, 31);
  EXPECT_EQ(Screen->FlashRed, 31);
  EXPECT_EQ(Screen->FlashFrames, 0);
  EXPECT_EQ(event.FlashLevel, 0) << "the target's timing is on frame 2";
  Screen->Update();
  Screen->Update(); // counter 3, frame 1
  EXPECT_EQ(Screen->FlashLevel, 30);
  EXPECT_EQ(event.FlashLevel, 14) << "the frame before the timing's: 7/6 of 12";
  EXPECT_EQ(event.FlashRed, 5);
  EXPECT_EQ(Screen->AnimationTargetCharacter(), &event);
  // The target is a number resolved at each call: 10001 is the party, 10003 the ship, and 4 was
  // the event of that id. A number that matches nothing, such as 99, gives null.
  Screen->AnimationTarget = 10001;
  EXPECT_EQ(Screen->AnimationTargetCharacter(), KyrgParty);
  Screen->AnimationTarget = 10003;
  EXPECT_EQ(Screen->AnimationTargetCharacter(), KyrgVehicle(TKyrgVehicleKind::Ship));
  Screen->AnimationTarget = 99;
  EXPECT_EQ(Screen->AnimationTargetCharacter(), nullptr);
  EXPECT_THROW(Screen->PlayAnimation(7, 10001, false), EZanError);
}

TEST_F(KyrgScreenTest, ALoadedGameResumesTheAnimationAtItsSavedCounter) {
  MakeAnimation(10);
  Screen->PlayAnimation(1, 10001, false);
  for (int i = 0; i < 7; ++i) Screen->Update();
  // Discards the sounds of the first seven frames, so the later check sees only what the loaded
  // screen plays.
  PlayedSounds();
  const std::vector<uint8_t> saved = Screen->SaveToBytes();
  TKyrgScreen loaded;
  loaded.LoadFromBytes(saved);
  // Has to follow the load: it takes the animation from the database again and keeps the saved
  // counter, so playback goes on at 8 and not at 1.
  loaded.ReloadAnimation();
  EXPECT_EQ(loaded.AnimationCounter, 7);
  ASSERT_TRUE(loaded.AnimationPlaying);
  EXPECT_EQ(loaded.AnimationGraphic().FrameCount(), 10);
  loaded.Update(); // counter 8: no sound
  loaded.Update(); // counter 9: frame 4
  EXPECT_EQ(PlayedSounds(), std::vector<std::string>{"S5"});
  for (int i = 0; i < 10; ++i) loaded.Update();
  EXPECT_TRUE(loaded.AnimationPlaying) << "counter 19";
  loaded.Update();
  EXPECT_FALSE(loaded.AnimationPlaying);
  // An animation no longer in the database ends instead of stopping the load.
  TKyrgScreen stale;
  stale.LoadFromBytes(saved);
  DataBase.Animation->Clear();
  stale.ReloadAnimation();
  EXPECT_FALSE(stale.AnimationPlaying);
}

TEST_F(KyrgScreenTest, TheAnimationIsPlacedOnItsTargetTheScreensCentreOrTiledOverTheScreen) {
  TTempDir dir;
  // The animation's file name is only "Burst"; pointing the game folder at the temporary directory
  // lets it be found there under Battle.
  GameFolder = dir.Path().string() + "/";
  std::array<TBmpColour, 256> palette{};
  palette[1] = {255, 255, 255};
  dir.Write("Battle/Burst.bmp", MakeIndexedBmp(96, 96, palette, [](int, int) { return uint8_t(1); }));
  TKyrAnimationItem& animation = MakeAnimation(2);
  animation.FileName = "Burst";
  // Only frame 1 gets a cell. No test row calls Update, so the animation stays on that frame while
  // it is probed.
  animation.Frames.Get(1).Cells.AddNew();
  AddEvent(3, 10, 8); // bottom centre on screen (168, 144)
  // Draws on a fresh board for each probe, so white at the point can come only from this one call.
  auto drawn = [&](int x, int y) {
    TVitrelBoard board(320, 240);
    Screen->DrawAnimation(board);
    return board.ScanLine(y)[x] == 0xFFFF;
  };
  struct TCase {
    uint8_t Placement, Anchor;
    bool WholeScreen;
    std::vector<std::pair<int, int>> Inside, Outside;
  };
  const TCase cases[] = {
      // On the event, 24 pixels above its feet: the cell covers (120, 72) to (215, 167).
      {apOnTargets, aaTop, false, {{120, 72}, {215, 167}}, {{119, 72}, {120, 71}, {216, 167}, {215, 168}}},
      // Bottom anchor: down to (215, 191).
      {apOnTargets, aaBottom, false, {{215, 191}}, {{215, 192}}},
      // Once on the screen's centre, shaken 3 to the right.
      {apScreen, aaBottom, false, {{115, 72}, {210, 167}}, {{114, 72}, {211, 167}}},
      // Tiled: anchors every 320 by 160 from (3, 0).
      {apOnTargets,
       aaBottom,
       true,
       {{3, 10}, {50, 150}, {50, 200}, {275, 10}},
       {{52, 10}, {160, 80}, {274, 10}}},
  };
  for (const TCase& c : cases) {
    animation.Placement = c.Placement;
    animation.Anchor = c.Anchor;
    // Played anew for each row, after the record's placement and anchor have been changed.
    Screen->PlayAnimation(1, 3, c.WholeScreen);
    Screen->ShakeX = c.Placement == apScreen || c.WholeScreen ? 3 : 0;
    for (const auto& [x, y] : c.Inside)
      EXPECT_TRUE(drawn(x, y)) << int(c.Placement) << "/" << c.WholeScreen << " " << x << "," << y;
    for (const auto& [x, y] : c.Outside)
      EXPECT_FALSE(drawn(x, y)) << int(c.Placement) << "/" << c.WholeScreen << " " << x << "," << y;
  }
  Screen->AnimationPlaying = 0;
  EXPECT_FALSE(drawn(160, 120));
}

// The layer wraps at 5120 across and 2560 down, which is 320 by 160 pixels in sixteenths. From 0,
// 16 left gives 5104; 32 right then gives 5136 - 5120 = 16. Going up three whole turns plus 32
// ends at 2560 - 32 = 2528.
TEST_F(KyrgScreenTest, TheEffectLayerWrapsAndKeepsItsPlaceOnTheScrollingMap) {
  Screen->ScrollLayerLeft(16);
  EXPECT_EQ(Screen->LayerX, 5104);
  Screen->ScrollLayerRight(32);
  EXPECT_EQ(Screen->LayerX, 16);
  Screen->ScrollLayerUp(2560 * 3 + 32);
  EXPECT_EQ(Screen->LayerY, 2528);
  Screen->ScrollLayerDown(64);
  EXPECT_EQ(Screen->LayerY, 32);
  MakeMap(60, 40);
  Screen->LayerX = Screen->LayerY = 0;
  ASSERT_TRUE(KyrgMap->ScrollRight(160));
  EXPECT_EQ(Screen->LayerX, 5120 - 160) << "the weather moves left on screen as the view moves right";
  ASSERT_TRUE(KyrgMap->ScrollDown(48));
  EXPECT_EQ(Screen->LayerY, 2560 - 48);
  // At the map's edge the camera stops, and so does the layer.
  KyrgMap->CameraX = 0;
  EXPECT_FALSE(KyrgMap->ScrollLeft(16));
  EXPECT_EQ(Screen->LayerX, 5120 - 160);
  KyrgMap->CameraX = 16;
  ASSERT_TRUE(KyrgMap->ScrollLeft(160));
  EXPECT_EQ(Screen->LayerX, 5120 - 160 + 16) << "only the 16 the camera really moved";
}

TEST_F(KyrgScreenTest, SheetsTakeTheRoundedToneAndTheFlash) {
  // The halves show that ties round to the even number: 50.5 becomes 50 and 51.5 becomes 52.
  Screen->Tone = {50.5, 51.5, 100.4, 0};
  // With no frames and no Update in between, the level stays at 12.5 until it is handed to the
  // sheet, which receives 12.
  Screen->Flash(31, 31, 31, 12.5, 0);
  TVitrelSheet sheet(1, 1);
  sheet.SetPaletteEntry(0, 255, 255, 255);
  Screen->ApplyScreenColor(sheet);
  EXPECT_EQ(sheet.ScreenColor.Red, 50);
  EXPECT_EQ(sheet.ScreenColor.Green, 52);
  EXPECT_EQ(sheet.ScreenColor.Blue, 100);
  EXPECT_EQ(sheet.ScreenColor.Saturation, 0);
  EXPECT_EQ(sheet.ScreenColor.FlashRed, 31);
  EXPECT_EQ(sheet.ScreenColor.FlashLevel, 12);
  EXPECT_NE(sheet.Colors()[0], 0xFFFF) << "the colours are rebuilt";
}

} // namespace
