// The hosts made of the scenes.
#include "scenes/SceneHost.h"

#include "base/Errors.h"
#include "scenes/BattleScene.h"
#include "scenes/FieldScene.h"
#include "scenes/NameScene.h"
#include "scenes/SaveFileScene.h"
#include "scenes/ShopScene.h"
#include "world/KyrgParty.h"
#include "world/KyrgSystem.h"

#include <utility>

// Carries calls from the interpreter, the party, the message window and the menu to the scenes,
// which are found through global pointers checked on each call. Where a scene is missing, a call
// either does nothing, gives a neutral answer such as false or 0, or throws when a request would
// otherwise be lost. Opening the shop or the name input only stores the request in the scene's
// fields; the scene number is not changed here.
void TKyrSceneHost::InnStay() {
  if (KyrFieldScene) KyrFieldScene->InnStay();
}

void TKyrSceneHost::CheckGameOver() {
  if (KyrFieldScene) KyrFieldScene->CheckGameOver();
}

void TKyrSceneHost::RequestTransfer(int32_t mapId, int32_t x, int32_t y) {
  if (!KyrFieldScene) throw EInternalError("a transfer ran outside the field");
  KyrFieldScene->RequestTransfer(mapId, x, y);
}

void TKyrSceneHost::PerformTransfer() {
  if (KyrFieldScene) KyrFieldScene->PerformTransfer();
}

void TKyrSceneHost::HideScreen(int32_t transition) {
  if (KyrFieldScene) KyrFieldScene->HideScreen(transition);
}

void TKyrSceneHost::RevealScreen(int32_t transition) {
  if (KyrFieldScene) KyrFieldScene->ShowScreen(transition);
}

void TKyrSceneHost::OpenSaveScreen() {
  // The event command's save screen comes back to the map.
  if (KyrSaveFileScene) KyrSaveFileScene->OpenForSaving(false);
}

void TKyrSceneHost::FadeOutScene(int sceneId, double step) {
  if (TKyrScene* scene = SceneOf(sceneId)) scene->FadeOut(step);
}

// The shop's first update builds its windows from these fields, so they must be set before it
// runs. The request is taken by value, which lets the goods list be moved into the scene instead
// of copied.
void TKyrSceneHost::OpenShop(TKyrShopRequest request) {
  if (!KyrShopScene) throw EInternalError("a shop command ran without the shop scene");
  KyrShopScene->ShopKind = request.Kind;
  KyrShopScene->ShopMessageSet = request.MessageSet;
  KyrShopScene->ResultTarget = request.ResultTarget;
  KyrShopScene->Goods = std::move(request.Goods);
}

void TKyrSceneHost::OpenNameInput(const TKyrNameRequest& request) {
  if (!KyrNameScene) throw EInternalError("a name input command ran without the name input scene");
  KyrNameScene->HeroId = request.HeroId;
  KyrNameScene->InitialPage = request.InitialPage;
  KyrNameScene->ShowCurrentName = request.ShowCurrentName;
}

// A commanded battle goes through the field scene, so that is the pointer checked here.
void TKyrSceneHost::StartBattle(const TKyrBattleRequest& request) {
  if (!KyrFieldScene) throw EInternalError("a battle command ran without the battle scene");
  KyrFieldScene->StartCommandBattle(request);
}

void TKyrSceneHost::SetBattleBackdrop(const std::string& name) {
  if (KyrBattleScene) KyrBattleScene->CommandBackdrop(name);
}

void TKyrSceneHost::AbortBattle() {
  if (KyrBattleScene) KyrBattleScene->CommandAbort();
}

// Ids other than the field's and the battle's give null, which FadeOutScene takes as nothing to
// fade.
TKyrScene* TKyrSceneHost::SceneOf(int sceneId) const {
  if (sceneId == siField) return KyrFieldScene;
  if (sceneId == siBattle) return KyrBattleScene;
  return nullptr;
}

bool TKyrFieldHost::MessageWindowShown() const {
  return KyrFieldScene && KyrFieldScene->MessageWindowShown();
}

// Without the field scene the setup is dropped and only the scene number changes; without the game
// state as well, nothing happens.
void TKyrFieldHost::StartBattle(const TKyrgBattleSetup& setup) {
  if (KyrFieldScene)
    KyrFieldScene->StartBattle(setup);
  else if (KyrgSystem)
    KyrgSystem->SceneId = siBattle;
}

int TKyrFieldHost::PartyScreenY() const { return KyrgParty ? KyrgParty->ScreenY() : 0; }

void TKyrMenuSaveHost::OpenSaveScene() {
  // Saving from the menu comes back to the menu.
  if (KyrSaveFileScene) KyrSaveFileScene->OpenForSaving(true);
}

// Reading the request also clears it, so one return from saving is reported once and the next call
// gives false until the save scene asks again.
bool TKyrMenuSaveHost::TakeSaveReturn() {
  if (!KyrSaveFileScene || !KyrSaveFileScene->ReturnToMenu) return false;
  KyrSaveFileScene->ReturnToMenu = false;
  return true;
}
