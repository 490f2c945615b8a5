// The interpreter's host made of the scenes: each call forwarded to the scene that answers it.
#pragma once

#include "interpreter/KyrInterpreter.h"

class TKyrScene;

// Forwards to the scenes of the game (the field, the battle, the shop, the name input and the save
// screen). Outside the map the field's screen calls, the inn, the game-over check and the performed
// transfer do nothing, and so do the battle's calls outside a battle; a transfer outside the map and a
// shop, name input or battle without its scene are internal errors.
class TKyrSceneHost : public IKyrInterpreterHost {
public:
  void InnStay() override;
  void CheckGameOver() override;
  void RequestTransfer(int32_t mapId, int32_t x, int32_t y) override;
  void PerformTransfer() override;
  void HideScreen(int32_t transition) override;
  void RevealScreen(int32_t transition) override;
  void OpenSaveScreen() override;
  void FadeOutScene(int sceneId, double step) override;
  void OpenShop(TKyrShopRequest request) override;
  void OpenNameInput(const TKyrNameRequest& request) override;
  void StartBattle(const TKyrBattleRequest& request) override;
  void SetBattleBackdrop(const std::string& name) override;
  void AbortBattle() override;

protected:
  // The scene of a slot, none for an empty slot: the field's and the battle's by default.
  virtual TKyrScene* SceneOf(int sceneId) const;
};
