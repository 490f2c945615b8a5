// The game-over scene: its picture, the slow fades and the way back to the title.
#include "scenes/GameOverScene.h"

#include "base/Errors.h"
#include "data/DataBaseObj.h"
#include "env/ResourceFile.h"
#include "media/MultiInput.h"
#include "media/VitrelDraw.h"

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
  Initialised = false;
  Picture.FreeImage();
}

void TKyrGameOverScene::Update() {
  if (!Initialised) {
    Picture.SetSize(ScreenWidth, ScreenHeight);
    const std::string& name = KyrSystem ? KyrSystem->GameOverPicture : std::string();
    Picture.LoadFromFile(FindResourceFile(name, GameOverFolder, ImageExtensions), true);
    Initialised = true;
    FadeIn(FadeStep);
  }
  // The fade-in ends by forgetting the presses made meanwhile: a key held since then does not count.
  if (MultiInput && MultiInput->IsPressed(ibDecide | ibCancel)) {
    FadeOut(FadeStep);
    Reset();
    throw EVitrelDrawReset();
  }
}

void TKyrGameOverScene::Draw() {
  if (!Initialised) return;
  if (!VitrelDraw) throw EInternalError("the game-over scene drew without a display device");
  TVitrelBoard& board = VitrelDraw->Board();
  board.Clear();
  if (Picture.Width() > 0) board.Draw(0, 0, Picture, Picture.BoundsRect());
}
