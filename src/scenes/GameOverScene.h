// The game-over scene: the game-over picture until a decide or cancel press, then the whole game
// restarts at the title as after the reset key.
#pragma once

#include "media/VitrelSheet.h"
#include "scenes/KyrScene.h"

// Scene 7 (`KyrGameOverScene`). Whoever switches here has started the game-over music; the reset
// that ends the scene stops it.
class TKyrGameOverScene : public TKyrScene {
public:
  TKyrGameOverScene();
  ~TKyrGameOverScene() override;

  void Reset() override;
  // The first update loads the picture and fades in over 100 frames; a new press of decide or
  // cancel fades out over 100 frames and raises the display device's reset signal.
  void Update() override;
  // Black with the picture at the top left, once the scene is built.
  void Draw() override;

  TVitrelSheet Picture;

protected:
  void Build() override;
};

extern TKyrGameOverScene* KyrGameOverScene;
