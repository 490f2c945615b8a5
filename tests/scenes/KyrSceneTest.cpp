// The scene helpers driven through the headless display device with a fake scene: frames taken
// by each transition and fade, drawing versus skipping under lag, brightness, and input flushing.
#include "scenes/KyrScene.h"
#include "base/Errors.h"
#include "base/Random.h"
#include "media/MultiInput.h"
#include "media/VitrelDraw.h"
#include "media/platform/headless/HeadlessDisplay.h"
#include "scenes/BoardFixtures.h"
#include "support/SceneFixture.h"
#include "world/KyrgSystem.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <optional>
#include <random>

namespace {

using boards::H;
using boards::Noise;
using boards::Solid;
using boards::W;

bool SameBoard(const TVitrelBoard& a, const TVitrelBoard& b) {
  for (int y = 0; y < H; ++y)
    if (!std::equal(a.ScanLine(y), a.ScanLine(y) + W, b.ScanLine(y))) return false;
  return true;
}

bool IsBlack(const TVitrelBoard& board) { return SameBoard(board, TVitrelBoard(W, H)); }

uint16_t Rgb(int r, int g, int b) { return static_cast<uint16_t>((r << 11) | (g << 5) | b); }

// A scene whose picture is a fixed board, drawn black at brightness 0 as real sheets are (other
// brightness values draw the picture unchanged: only black versus picture matters here).
class TFakeScene : public TKyrScene {
public:
  explicit TFakeScene(TVitrelBoard picture) : Picture(std::move(picture)) {}
  void Draw() override {
    TVitrelBoard& board = VitrelDraw->Board();
    DrawnBrightness.push_back(board.Brightness);
    if (board.Brightness == 0)
      board.Clear();
    else
      CopyBoard(board, 0, 0, Picture);
  }
  void Update() override {}
  void Reset() override {
    ++Resets;
    TKyrScene::Reset();
  }
  TPoint ZoomCentre() const override { return Centre ? *Centre : TKyrScene::ZoomCentre(); }

  TVitrelBoard Picture;
  std::vector<int> DrawnBrightness;
  std::optional<TPoint> Centre;
  int Resets = 0;
};

// An input source that counts polls and can latch a decide press.
class TCountingSource : public TInputSource {
public:
  void SetListener(TInputListener* listener) override { Listener = listener; }
  void BeginPoll() override { ++Polls; }
  bool IsActive() const override { return true; }
  bool IsKeyDown(int) const override { return false; }
  bool GetJoystickRange(TJoystickRange&) const override { return false; }
  bool ReadJoystick(TJoystickState&) const override { return false; }
  // A tap of the decide key between two samples.
  void TapDecide() {
    if (Listener) Listener->KeyWentDown(VK_RETURN);
  }
  TInputListener* Listener = nullptr;
  int Polls = 0;
};

class SceneHelpers : public ::testing::Test {
protected:
  void SetUp() override {
    Device = StartHeadlessDevice("Scenes", &Display);
    VitrelDraw = Device.get();
    auto source = std::make_unique<TCountingSource>();
    Source = source.get();
    Input = std::make_unique<TMultiInput>(std::move(source));
    MultiInput = Input.get();
    Device->OnFrameWait = [this] {
      ++Frames;
      if (Display->PresentCount() != SeenPresents) {
        SeenPresents = Display->PresentCount();
        TVitrelBoard frame(W, H);
        std::copy(Display->LastPicture().begin(), Display->LastPicture().end(), frame.ScanLine(0));
        Shown.push_back(std::move(frame));
      }
    };
    Device->OnFrameStart = [this] {
      if (ForcedLag) KeepLag(*ForcedLag);
      if (EachFrame) EachFrame(Frames);
    };
    SeedRandom(1);
  }
  void TearDown() override {
    KyrgSystem = nullptr;
    MultiInput = nullptr;
    VitrelDraw = nullptr;
  }

  // Puts the virtual clock where the frame schedule is `lag` frames behind.
  void KeepLag(int lag) {
    THeadlessClock& clock = Display->VirtualClock();
    uint32_t elapsed = Device->Elapsed();
    uint32_t start = clock.Peek() - 1 - elapsed;
    double due = Device->BaseTime() + (Device->FramesInSecond() + lag) * Device->Period();
    clock.SetTime(start + static_cast<uint32_t>(std::ceil(due)));
  }
  void ForceLag(int lag) {
    ForcedLag = lag;
    KeepLag(lag);
  }
  // Starts counting afresh: frames waited, pictures shown, polls.
  void Count() {
    Frames = 0;
    Shown.clear();
    SeenPresents = Display->PresentCount();
    Source->Polls = 0;
  }
  TVitrelBoard& Board() { return Device->Board(); }
  // The screen as it stands, picture visible at normal brightness.
  void ShowOnScreen(const TVitrelBoard& picture) {
    CopyBoard(Board(), 0, 0, picture);
    Board().Brightness = 100;
  }

  THeadlessDisplay* Display = nullptr;
  std::unique_ptr<TVitrelDraw> Device;
  TCountingSource* Source = nullptr;
  std::unique_ptr<TMultiInput> Input;
  int Frames = 0, SeenPresents = 0;
  std::vector<TVitrelBoard> Shown; // the picture presented in each frame that was presented
  std::optional<int> ForcedLag;
  std::function<void(int)> EachFrame;
};

} // namespace

TEST_F(SceneHelpers, EveryTransitionTakesItsNumberOfFramesAndFlushesInput) {
  struct Case {
    int type;
    int eraseFrames, showAfterEraseFrames, showVisibleFrames;
  };
  std::vector<Case> cases;
  for (int type = 0; type <= 25; ++type) {
    if (type == ttFade)
      cases.push_back({type, 34, 34, 41}); // fades by 3; a cross-fade when visible
    else if (type == ttInstant)
      cases.push_back({type, 0, 0, 0});
    else
      cases.push_back({type, 41, 41, 41});
  }
  cases.push_back({255, 41, 41, 41});
  for (const Case& c : cases) {
    TFakeScene scene(Noise(10));
    ShowOnScreen(Noise(11));
    // The fades flush at their own end too: 4 polls instead of 2.
    int polls = c.type == ttFade ? 4 : 2;
    Count();
    scene.EraseScreen(c.type);
    EXPECT_EQ(Frames, c.eraseFrames) << "erase " << c.type;
    EXPECT_EQ(Source->Polls, polls) << "erase " << c.type;
    EXPECT_EQ(Board().Brightness, 0) << "erase " << c.type;
    EXPECT_TRUE(IsBlack(Board())) << "erase " << c.type;

    Count();
    scene.ShowScreen(c.type);
    EXPECT_EQ(Frames, c.showAfterEraseFrames) << "show after erase " << c.type;
    EXPECT_EQ(Source->Polls, polls) << "show after erase " << c.type;
    EXPECT_EQ(Board().Brightness, 100) << "show after erase " << c.type;

    ShowOnScreen(Noise(12));
    Count();
    scene.ShowScreen(c.type);
    EXPECT_EQ(Frames, c.showVisibleFrames) << "show while visible " << c.type;
    EXPECT_EQ(Source->Polls, polls) << "show while visible " << c.type;
  }
}

TEST_F(SceneHelpers, TransitionsPresentEveryStepAndEndOnTheNewPicture) {
  for (int type = ttRandomBlocks; type <= ttQuarterSplit; ++type) {
    TFakeScene scene(Noise(20));
    ShowOnScreen(Noise(21));
    Count();
    scene.ShowScreen(type);
    ASSERT_EQ(Shown.size(), 41u) << type;
    EXPECT_TRUE(SameBoard(Shown.back(), scene.Picture)) << type;
    EXPECT_TRUE(SameBoard(Board(), scene.Picture)) << type;
    // The first frame of a show still shows mostly the old picture.
    EXPECT_FALSE(SameBoard(Shown.front(), scene.Picture)) << type;
  }
}

TEST_F(SceneHelpers, InstantEraseBlacksTheScreenInTheSameFrame) {
  TFakeScene scene(Noise(30));
  ShowOnScreen(Noise(31));
  Count();
  int before = Display->PresentCount();
  scene.EraseScreen(ttInstant);
  EXPECT_EQ(Frames, 0);
  EXPECT_EQ(Display->PresentCount(), before + 1);
  EXPECT_TRUE(std::all_of(Display->LastPicture().begin(), Display->LastPicture().end(),
                          [](uint16_t p) { return p == 0; }));
  EXPECT_EQ(Board().Brightness, 0);
}

TEST_F(SceneHelpers, ShowForcesNormalBrightnessExceptForTheFade) {
  TFakeScene scene(Noise(40));
  ShowOnScreen(Noise(41));
  scene.EraseScreen(ttBlinds);
  ASSERT_EQ(Board().Brightness, 0);
  scene.DrawnBrightness.clear();
  scene.ShowScreen(ttBlinds);
  ASSERT_FALSE(scene.DrawnBrightness.empty());
  EXPECT_EQ(scene.DrawnBrightness.front(), 100);
  EXPECT_TRUE(SameBoard(Board(), scene.Picture));

  // The fade keeps the erased brightness and brings the picture up by 3 a frame.
  scene.EraseScreen(ttBlinds);
  scene.DrawnBrightness.clear();
  Count();
  scene.ShowScreen(ttFade);
  std::vector<int> expected{0};
  for (int level = 3; level < 100; level += 3) expected.push_back(level);
  expected.push_back(100); // the 34th frame, capped
  expected.push_back(100); // the closing draw
  EXPECT_EQ(scene.DrawnBrightness, expected);
  EXPECT_EQ(Frames, 34);
}

TEST_F(SceneHelpers, CrossFadeBlendsOldAndNewPictures) {
  TFakeScene scene(Solid(Rgb(20, 40, 0)));
  ShowOnScreen(Solid(Rgb(10, 20, 30)));
  Count();
  scene.ShowScreen(ttFade);
  ASSERT_EQ(Shown.size(), 41u);
  EXPECT_EQ(Shown[0].ScanLine(0)[0], Rgb(10, 20, 30));
  EXPECT_EQ(Shown[20].ScanLine(100)[200], Rgb(15, 30, 15));
  EXPECT_EQ(Shown[40].ScanLine(239)[319], Rgb(20, 40, 0));
}

TEST_F(SceneHelpers, ZoomCentresOnThePartyInTheFieldAndOnTheScreenElsewhere) {
  TFakeScene elsewhere(Noise(50));
  ShowOnScreen(Noise(51));
  Count();
  elsewhere.ShowScreen(ttZoom);
  ASSERT_EQ(Shown.size(), 41u);
  // Step 10 around (160, 120): the window (120, 83) to (200, 143) fills the screen.
  EXPECT_EQ(Shown[10].ScanLine(0)[0], elsewhere.Picture.ScanLine(83)[120]);
  EXPECT_EQ(Shown[10].ScanLine(239)[319], elsewhere.Picture.ScanLine(142)[199]);

  TFakeScene field(Noise(52));
  field.Centre = TPoint{100, 60};
  ShowOnScreen(Noise(53));
  Count();
  field.ShowScreen(ttZoom);
  ASSERT_EQ(Shown.size(), 41u);
  EXPECT_EQ(Shown[10].ScanLine(0)[0], field.Picture.ScanLine(31)[68]);
}

TEST_F(SceneHelpers, LaggingFramesSkipDrawingButBuildingTransitionsStillBuild) {
  TVitrelBoard old = Noise(60);
  {
    // A scroll only moves in frames that are shown: none are, so the old picture stays.
    TFakeScene scene(Noise(61));
    ShowOnScreen(old);
    ForceLag(15);
    Count();
    int before = Display->PresentCount();
    scene.ShowScreen(ttScrollUp);
    EXPECT_EQ(Frames, 41);
    EXPECT_EQ(Display->PresentCount(), before);
    EXPECT_TRUE(SameBoard(Board(), old));
  }
  {
    // Stripes are laid in every step, shown or not.
    TFakeScene scene(Noise(62));
    ShowOnScreen(old);
    ForceLag(15);
    Count();
    int before = Display->PresentCount();
    scene.ShowScreen(ttHorizontalStripes);
    EXPECT_EQ(Frames, 41);
    EXPECT_EQ(Display->PresentCount(), before);
    EXPECT_TRUE(SameBoard(Board(), scene.Picture));
  }
  {
    TFakeScene scene(Noise(63));
    ShowOnScreen(old);
    ForceLag(15);
    Count();
    scene.ShowScreen(ttFade);
    EXPECT_EQ(Frames, 41);
    EXPECT_TRUE(SameBoard(Board(), old));
  }
}

TEST_F(SceneHelpers, WaitOneFrameDrawsBelowHalfTheMaximumLag) {
  struct Case {
    int lag;
    bool drawn;
  };
  for (Case c : {Case{0, true}, {9, true}, {10, false}, {15, false}}) {
    TFakeScene scene(Noise(70));
    ForceLag(c.lag);
    Count();
    int before = Display->PresentCount();
    scene.WaitOneFrame();
    EXPECT_EQ(Frames, 1) << c.lag;
    EXPECT_EQ(scene.DrawnBrightness.size(), c.drawn ? 1u : 0u) << c.lag;
    EXPECT_EQ(Display->PresentCount(), before + (c.drawn ? 1 : 0)) << c.lag;
  }
}

TEST_F(SceneHelpers, FadesStepByTruncatedLevelsAndAlwaysEnd) {
  TFakeScene scene(Noise(80));
  Board().Brightness = 0;
  Count();
  scene.FadeIn(7.5);
  std::vector<int> expected{7, 15, 22, 30, 37, 45, 52, 60, 67, 75, 82, 90, 97, 100, 100};
  EXPECT_EQ(scene.DrawnBrightness, expected);
  EXPECT_EQ(Frames, 14);
  EXPECT_EQ(Source->Polls, 2);

  scene.DrawnBrightness.clear();
  Count();
  scene.FadeOut(3);
  EXPECT_EQ(Frames, 34);
  EXPECT_EQ(scene.DrawnBrightness[0], 97);
  EXPECT_EQ(scene.DrawnBrightness[32], 1);
  EXPECT_EQ(scene.DrawnBrightness[33], 0);
  EXPECT_EQ(Board().Brightness, 0);

  // A step that could never arrive does not hang the game: it arrives at once.
  for (double step :
       {0.0, -3.0, std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity()}) {
    Board().Brightness = 0;
    Count();
    scene.FadeIn(step);
    EXPECT_EQ(Board().Brightness, 100) << step;
    EXPECT_EQ(Frames, 1) << step;
    Count();
    scene.FadeOut(step);
    EXPECT_EQ(Board().Brightness, 0) << step;
    EXPECT_EQ(Frames, 1) << step;
  }
  // Already there: no frame at all, only the closing draw.
  Board().Brightness = 100;
  Count();
  scene.FadeIn(3);
  EXPECT_EQ(Frames, 0);
}

TEST_F(SceneHelpers, FlashRunsTwentyFramesFromWhite) {
  TFakeScene scene(Noise(90));
  Count();
  scene.Flash();
  EXPECT_EQ(Frames, 20);
  std::vector<int> expected;
  for (int twice = 0; twice < 2; ++twice)
    for (int k = 0; k < 10; ++k) expected.push_back(200 - 10 * k);
  expected.push_back(100);
  EXPECT_EQ(scene.DrawnBrightness, expected);
  EXPECT_EQ(Board().Brightness, 100);
  EXPECT_EQ(Source->Polls, 2);
}

TEST_F(SceneHelpers, PressesDuringATransitionAreForgotten) {
  TFakeScene scene(Noise(100));
  // Control: a tap during a single frame is seen by the next poll.
  EachFrame = [this](int) { Source->TapDecide(); };
  scene.WaitOneFrame();
  EachFrame = nullptr;
  MultiInput->Poll();
  EXPECT_TRUE(MultiInput->IsPressed(ibDecide));
  MultiInput->Poll();

  EachFrame = [this](int frame) {
    if (frame == 5) Source->TapDecide();
  };
  ShowOnScreen(Noise(101));
  scene.ShowScreen(ttRandomBlocks);
  EachFrame = nullptr;
  MultiInput->Poll();
  EXPECT_FALSE(MultiInput->IsPressed(ibDecide));
}

TEST_F(SceneHelpers, ResetClearsBothBoards) {
  TFakeScene scene(Noise(110));
  ShowOnScreen(Noise(111));
  scene.ShowScreen(ttInstant);
  ASSERT_FALSE(IsBlack(scene.FromBoard));
  ASSERT_FALSE(IsBlack(scene.ToBoard));
  scene.Reset();
  EXPECT_TRUE(IsBlack(scene.FromBoard));
  EXPECT_TRUE(IsBlack(scene.ToBoard));
  EXPECT_EQ(scene.FromBoard.Width(), W);
  EXPECT_EQ(scene.ToBoard.Height(), H);
}

TEST_F(SceneHelpers, LeavingFadesToABlackScreenResetsTheSceneAndMakesTheOtherSceneCurrent) {
  TKyrgSystem system;
  KyrgSystem = &system;
  TFakeScene scene(Noise(120));
  scene.MarkBuilt();
  ASSERT_TRUE(scene.Initialised);
  ShowOnScreen(Noise(121));
  scene.ShowScreen(ttInstant);
  Count();
  scene.LeaveTo(siMenu, 20);
  EXPECT_EQ(Frames, 5) << "100 down to 0 by 20";
  EXPECT_EQ(scene.DrawnBrightness.back(), 0);
  EXPECT_EQ(Board().Brightness, 0);
  EXPECT_TRUE(IsBlack(Board()));
  TVitrelBoard onScreen(W, H);
  std::copy(Display->LastPicture().begin(), Display->LastPicture().end(), onScreen.ScanLine(0));
  EXPECT_TRUE(IsBlack(onScreen)) << "the black board is shown at once";
  EXPECT_EQ(scene.Resets, 1);
  EXPECT_FALSE(scene.Initialised) << "built again when it comes back";
  EXPECT_TRUE(IsBlack(scene.FromBoard));
  EXPECT_EQ(system.SceneId, siMenu);
  KyrgSystem = nullptr;
  // Without a game state there is no scene to go to: a fault of the program, told at once.
  EXPECT_THROW(scene.LeaveTo(siField, 20), EInternalError);
}
