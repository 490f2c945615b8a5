// The game-over scene: its picture, the slow fades and the way back to the title.
#include "scenes/GameOverScene.h"

#include "data/DataBaseObj.h"
#include "env/ResourceFile.h"
#include "media/MultiInput.h"
#include "media/VitrelDraw.h"
#include "scenes/SceneHelpers.h"

TKyrGameOverScene* KyrGameOverScene = nullptr;

namespace {
// Brightness steps of the fades: a hundred frames each way.
constexpr double FadeStep = 1;
} // namespace

TKyrGameOverScene::TKyrGameOverScene() = default;

TKyrGameOverScene::~TKyrGameOverScene() {
  if (KyrGameOverScene == this) KyrGameOverScene = nullptr;
}

void TKyrGameOverScene::Reset() {
  TKyrScene::Reset();
  Picture.FreeImage();
}

void TKyrGameOverScene::Build() {
  Picture.SetSize(ScreenWidth, ScreenHeight);
  const std::string& name = KyrSystem ? KyrSystem->GameOverPicture : std::string();
  Picture.LoadFromFile(FindResourceFile(name, GameOverFolder, ImageExtensions), true);
  Initialised = true;
  FadeIn(FadeStep);
}

void TKyrGameOverScene::Update() {
  if (!Initialised) Build();
  // The fade-in ends by forgetting the presses made meanwhile: a key held since then does not count.
  if (Pressed(ibDecide | ibCancel)) {
    FadeOut(FadeStep);
    Reset();
    throw EVitrelDrawReset();
  }
}

void TKyrGameOverScene::Draw() {
  if (!Initialised) return;
  TVitrelBoard& board = SceneDevice().Board();
  board.Clear();
  if (Picture.Width() > 0) board.Draw(0, 0, Picture, Picture.BoundsRect());
}
