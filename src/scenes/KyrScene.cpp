// The scene base: its two transition boards and the helpers that run frames inside a scene.
#include "scenes/KyrScene.h"

#include "base/ZanMath.h"
#include "media/MultiInput.h"
#include "media/VitrelDraw.h"
#include "scenes/SceneHelpers.h"
#include "world/KyrgSystem.h"

#include <cmath>

TKyrScene::TKyrScene() = default;

void TKyrScene::Reset() {
  Initialised = false;
  FromBoard.Clear();
  ToBoard.Clear();
}

void TKyrScene::ShowBlack() {
  TVitrelDraw& device = SceneDevice();
  device.Board().Clear();
  device.Present();
}

void TKyrScene::FadeToBlack(double step) {
  FadeOut(step);
  ShowBlack();
}

void TKyrScene::LeaveTo(TKyrSceneId scene, double step) {
  FadeToBlack(step);
  Reset();
  SceneSystem().SceneId = static_cast<uint8_t>(scene);
}

bool TKyrScene::FrameIsDrawn() { return SceneDevice().FrameIsDrawn(); }

void TKyrScene::FlushInput() {
  // Without an input device there are no presses to forget.
  if (MultiInput) MultiInput->Flush();
}

void TKyrScene::WaitOneFrame() {
  if (FrameIsDrawn()) {
    Draw();
    SceneDevice().Present();
  }
  SceneDevice().WaitFrame();
}

void TKyrScene::FadeIn(double step) {
  TVitrelBoard& board = SceneDevice().Board();
  // A step that cannot make progress would never end: it reaches full brightness at once.
  if (!(step > 0) || !std::isfinite(step)) step = 200;
  double level = board.Brightness;
  while (board.Brightness < 100) {
    level += step;
    board.Brightness = level >= 100 ? 100 : static_cast<int>(Trunc(level));
    WaitOneFrame();
  }
  Draw();
  SceneDevice().Present();
  FlushInput();
}

void TKyrScene::FadeOut(double step) {
  TVitrelBoard& board = SceneDevice().Board();
  if (!(step > 0) || !std::isfinite(step)) step = 200;
  double level = board.Brightness;
  while (board.Brightness > 0) {
    level -= step;
    board.Brightness = level <= 0 ? 0 : static_cast<int>(Trunc(level));
    WaitOneFrame();
  }
  Draw();
  SceneDevice().Present();
  FlushInput();
}

void TKyrScene::Flash() {
  TVitrelBoard& board = SceneDevice().Board();
  for (int flash = 0; flash < 2; ++flash) {
    for (int k = 0; k < 10; ++k) {
      board.Brightness = 200 - 10 * k;
      WaitOneFrame();
    }
  }
  board.Brightness = 100;
  Draw();
  SceneDevice().Present();
  FlushInput();
}

void TKyrScene::ShowScreen(int type) {
  TVitrelBoard& board = SceneDevice().Board();
  // Under any transition but the fade the old picture (black after an erase) shows at normal
  // brightness.
  if (type != ttFade) board.Brightness = 100;
  CopyBoard(FromBoard, 0, 0, board);
  Draw();
  CopyBoard(ToBoard, 0, 0, board);
  CopyBoard(board, 0, 0, FromBoard);
  Transition(tdShow, type);
  FlushInput();
}

void TKyrScene::EraseScreen(int type) {
  TVitrelBoard& board = SceneDevice().Board();
  Draw();
  CopyBoard(FromBoard, 0, 0, board);
  ToBoard.Clear();
  Transition(tdErase, type);
  board.Brightness = 0;
  Draw();
  FlushInput();
}

void TKyrScene::Transition(TTransitionDirection direction, int type) {
  TVitrelDraw& device = SceneDevice();
  if (type == ttInstant) {
    CopyBoard(device.Board(), 0, 0, ToBoard);
    device.Present();
    return;
  }
  if (type == ttFade) {
    if (direction == tdErase)
      FadeOut(3);
    else if (device.Board().Brightness >= 100)
      CrossFade();
    else
      FadeIn(3);
    return;
  }
  TKyrTransition transition(direction, type, FromBoard, ToBoard, ZoomCentre());
  for (int i = 0; i < TKyrTransition::StepCount; ++i) {
    bool drawn = FrameIsDrawn();
    // Building transitions change the board even in frames that are not shown, so no cell or
    // stripe is lost; the others only compute the frames that are shown.
    if (drawn || transition.BuildsUp()) transition.Step(device.Board(), i);
    if (drawn) device.Present();
    device.WaitFrame();
  }
}

void TKyrScene::CrossFade() {
  TVitrelDraw& device = SceneDevice();
  TKyrTransition transition(tdShow, ttFade, FromBoard, ToBoard);
  for (int i = 0; i < TKyrTransition::StepCount; ++i) {
    if (FrameIsDrawn()) {
      transition.Step(device.Board(), i);
      device.Present();
    }
    device.WaitFrame();
  }
  FlushInput();
}
