// The hosts made of the scenes for the floors below them (the interpreter, the party, the message
// window) and for the menu's save hand-over: each call forwarded to the scene that answers it.
#pragma once

#include "interpreter/KyrInterpreter.h"
#include "scenes/MenuScene.h"
#include "ui/MessageWindow.h"
#include "world/KyrgParty.h"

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

// The field scene's answers to the party and the message window. Without the field scene no message
// window of the field shows, and a battle met on the map only switches the scene number; the party's
// screen y needs no scene.
class TKyrFieldHost final : public IKyrgFieldHost, public IKyrMessageWindowHost {
public:
  bool MessageWindowShown() const override;
  void StartBattle(const TKyrgBattleSetup& setup) override;
  int PartyScreenY() const override;
};

// The menu's save hand-over to the save scene; without that scene nothing opens and no return is
// asked for.
class TKyrMenuSaveHost final : public IKyrMenuHost {
public:
  void OpenSaveScene() override;
  bool TakeSaveReturn() override;
};
