// The scenes' host for the commands: each call reaches its scene, and what it does while that scene
// is missing (nothing for the field's and the battle's calls, an internal error for those that
// cannot go on without their scene).
#include "scenes/SceneHost.h"

#include "base/Errors.h"
#include "scenes/BattleScene.h"
#include "scenes/FieldScene.h"
#include "scenes/NameScene.h"
#include "scenes/SaveFileScene.h"
#include "scenes/ShopScene.h"
#include "world/KyrgSystem.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace {

// No scene of the game exists while a case runs.
class SceneHost : public testing::Test {
protected:
  // The scene pointers are globals that the cases below point at their own local scenes. A fatal
  // failure in SetUp skips the body of the case, so a pointer left set by an earlier case is
  // reported here instead of being followed.
  void SetUp() override {
    ASSERT_EQ(KyrFieldScene, nullptr);
    ASSERT_EQ(KyrBattleScene, nullptr);
    ASSERT_EQ(KyrShopScene, nullptr);
    ASSERT_EQ(KyrNameScene, nullptr);
    ASSERT_EQ(KyrSaveFileScene, nullptr);
  }
  TKyrSceneHost Host;
};

TEST_F(SceneHost, WithoutTheFieldOrABattleTheirCallsDoNothing) {
  const std::function<void()> calls[] = {
      [&] { Host.InnStay(); },
      [&] { Host.CheckGameOver(); },
      [&] { Host.PerformTransfer(); },
      [&] { Host.HideScreen(3); },
      [&] { Host.RevealScreen(3); },
      [&] { Host.OpenSaveScreen(); },
      [&] { Host.FadeOutScene(0, 3); },
      [&] { Host.FadeOutScene(2, 3); },
      [&] { Host.SetBattleBackdrop("Ruins"); },
      [&] { Host.AbortBattle(); },
  };
  // The index is all that names a failing call: "call 6" is FadeOutScene(0, 3) and "call 7" the
  // same call with 2. Only the absence of an exception is checked.
  for (size_t i = 0; i < std::size(calls); ++i) EXPECT_NO_THROW(calls[i]()) << "call " << i;
}

TEST_F(SceneHost, CallsThatNeedTheirSceneAreInternalErrorsWithoutIt) {
  struct TCase {
    std::function<void(TKyrSceneHost&)> Call;
    std::string Message;
  };
  const TCase cases[] = {
      {[](TKyrSceneHost& host) { host.RequestTransfer(1, 2, 3); }, "a transfer ran outside the field"},
      {[](TKyrSceneHost& host) { host.StartBattle({}); }, "a battle command ran without the battle scene"},
      {[](TKyrSceneHost& host) { host.OpenShop({}); }, "a shop command ran without the shop scene"},
      {[](TKyrSceneHost& host) { host.OpenNameInput({}); },
       "a name input command ran without the name input scene"},
  };
  // The failure added when no error comes is not fatal, so the remaining cases still run. An
  // exception of another type is not caught here and ends the test as failed.
  for (const TCase& c : cases) {
    try {
      c.Call(Host);
      ADD_FAILURE() << "no error for: " << c.Message;
    } catch (const EInternalError& error) {
      EXPECT_EQ(std::string(error.what()), c.Message);
    }
  }
}

TEST_F(SceneHost, TheFieldsCallsReachTheField) {
  TKyrFieldScene field;
  KyrFieldScene = &field;
  Host.RequestTransfer(4, 5, 6);
  // Cleared before the checks because the scene is a local: a pointer left behind would dangle and
  // stop the next case in SetUp. The checks read the local itself.
  KyrFieldScene = nullptr;
  EXPECT_TRUE(field.TransferPending);
  EXPECT_EQ(field.TransferMap, 4);
  EXPECT_EQ(field.TransferX, 5);
  EXPECT_EQ(field.TransferY, 6);
}

TEST_F(SceneHost, TheShopAndTheNameInputAreHandedTheirInputs) {
  TKyrShopScene shop;
  TKyrNameScene name;
  KyrShopScene = &shop;
  KyrNameScene = &name;
  TKyrShopRequest request;
  request.Kind = 2;
  request.MessageSet = 1;
  // Neither sorted upwards nor a single item, so the comparison below also shows that the goods
  // keep their order.
  request.Goods = {7, 5, 3};
  Host.OpenShop(request);
  // The braces fill HeroId, InitialPage and ShowCurrentName in that order, and 3 and 1 differ so
  // that a swap of the two numbers would show.
  Host.OpenNameInput(TKyrNameRequest{3, 1, true});
  KyrShopScene = nullptr;
  KyrNameScene = nullptr;
  EXPECT_EQ(shop.ShopKind, 2);
  EXPECT_EQ(shop.ShopMessageSet, 1);
  EXPECT_EQ(shop.Goods, (std::vector<int32_t>{7, 5, 3}));
  EXPECT_EQ(name.HeroId, 3);
  EXPECT_EQ(name.InitialPage, 1);
  EXPECT_TRUE(name.ShowCurrentName);
}

// The field's answers to the party and the message window, with no scene and no party.
TEST_F(SceneHost, WithoutTheFieldNoMessageShowsAndABattleMetOnlySwitchesTheScene) {
  TKyrgSystem system;
  KyrgSystem = &system;
  TKyrFieldHost field;
  const bool shown = field.MessageWindowShown();
  // The switch of scene is written through KyrgSystem, which is why a system has to stand behind
  // the pointer even without a field.
  field.StartBattle({});
  const int screenY = field.PartyScreenY();
  KyrgSystem = nullptr;
  EXPECT_FALSE(shown);
  EXPECT_EQ(system.SceneId, siBattle);
  EXPECT_EQ(screenY, 0);
}

TEST_F(SceneHost, TheMenusSaveHandOverReachesTheSaveSceneAndItsReturnIsTakenOnce) {
  TKyrgSystem system;
  KyrgSystem = &system;
  TKyrMenuSaveHost menu;
  // Both calls are first made with no save scene: there is no return to take, and opening must not
  // throw.
  EXPECT_FALSE(menu.TakeSaveReturn()) << "no save scene";
  EXPECT_NO_THROW(menu.OpenSaveScene());
  TKyrSaveFileScene saveFile;
  KyrSaveFileScene = &saveFile;
  menu.OpenSaveScene();
  // Copied before TakeSaveReturn runs, since taking the return clears ReturnToMenu.
  const bool saving = saveFile.SaveMode, comesBack = saveFile.ReturnToMenu;
  const int scene = system.SceneId;
  // The two initialisers run from left to right, so the first call takes the return and the second
  // finds it gone.
  const bool first = menu.TakeSaveReturn(), second = menu.TakeSaveReturn();
  KyrSaveFileScene = nullptr;
  KyrgSystem = nullptr;
  EXPECT_TRUE(saving);
  EXPECT_TRUE(comesBack);
  EXPECT_EQ(scene, siSaveFile);
  EXPECT_TRUE(first);
  EXPECT_FALSE(second);
  EXPECT_FALSE(saveFile.ReturnToMenu);
}

} // namespace
