// The scene-calling commands of the map: the save screen and the menu are called, their permissions
// set, game over plays its music and fades the calling scene before scene 7, the return to the title
// stops all sound and unwinds, and the window gate holds each call until the message is gone.
#include "InterpreterFixture.h"

#include "media/VitrelDraw.h"

namespace {

class SceneCallCommands : public InterpreterFixture {
protected:
  void SetUp() override {
    InterpreterFixture::SetUp();
    DataBase.System->GameOverMusic.Name = "Requiem";
  }
  // The save screen becomes current when called; the scene current during a fade is noted.
  class TSceneCallHost : public TTestInterpreterHost {
  public:
    void OpenSaveScreen() override {
      TTestInterpreterHost::OpenSaveScreen();
      KyrgSystem->SceneId = 5;
    }
    void FadeOutScene(int scene, double step) override {
      TTestInterpreterHost::FadeOutScene(scene, step);
      // The fade runs while the scene is still the caller.
      SceneDuringFade = KyrgSystem->SceneId;
    }
    int SceneDuringFade = -1;
  };
  TSceneCallHost SceneHost;
  int& SaveScreens = SceneHost.SaveScreens;
  std::vector<std::pair<int, double>>& Fades = SceneHost.Fades;
  int& SceneDuringFade = SceneHost.SceneDuringFade;
};

TEST_F(SceneCallCommands, PermissionsTakeTheirParameterAsOnOrOff) {
  struct TCase {
    int32_t Code;
    int32_t Value;
    uint8_t Expected;
  };
  const TCase cases[] = {{KyrCmd::AllowSaving, 0, 0},   {KyrCmd::AllowSaving, 1, 1},
                         {KyrCmd::AllowSaving, 256, 1}, {KyrCmd::AllowMenu, 0, 0},
                         {KyrCmd::AllowMenu, 1, 1},     {KyrCmd::AllowMenu, -1, 1}};
  for (const TCase& c : cases) {
    RunScript({L(c.Code, 0, {c.Value})});
    const uint8_t stored = c.Code == KyrCmd::AllowSaving ? KyrgSystem->SaveAllowed : KyrgSystem->MenuAllowed;
    EXPECT_EQ(stored, c.Expected) << c.Code << " with " << c.Value;
  }
}

TEST_F(SceneCallCommands, SaveScreenAndMenuCallsStopTheForegroundLoopUntilTheMapRunsAgain) {
  KyrgScripter->Start(0, Script({L(KyrCmd::CallSaveScreen), L(KyrCmd::AllowMenu, 0, {0}), L(KyrCmd::CallMenu),
                                 L(KyrCmd::AllowSaving, 0, {0})}));
  RunForeground(*KyrgScripter);
  EXPECT_EQ(SaveScreens, 1);
  EXPECT_EQ(KyrgSystem->SceneId, 5);
  EXPECT_EQ(KyrgSystem->MenuAllowed, 1) << "nothing after the call runs in this frame";
  // Back on the map the script goes on with the next line, up to the menu call.
  KyrgSystem->SceneId = 0;
  RunForeground(*KyrgScripter);
  EXPECT_EQ(KyrgSystem->MenuAllowed, 0);
  EXPECT_EQ(KyrgSystem->SceneId, 1);
  EXPECT_EQ(KyrgSystem->SaveAllowed, 1);
  KyrgSystem->SceneId = 0;
  RunForeground(*KyrgScripter);
  EXPECT_EQ(KyrgSystem->SaveAllowed, 0);
}

TEST_F(SceneCallCommands, CallsWaitWhileTheMessageWindowIsOpen) {
  for (int32_t code : {KyrCmd::CallSaveScreen, KyrCmd::CallMenu, KyrCmd::GameOver, KyrCmd::ReturnToTitle}) {
    Window->StartPage();
    Window->AddLine("Wait");
    ASSERT_TRUE(Window->HasSheet());
    KyrgSystem->SceneId = 0;
    KyrgScripter->Start(0, Script({L(code)}));
    EXPECT_FALSE(StepScript(*KyrgScripter)) << code;
    EXPECT_EQ(KyrgScripter->TopFrame().LineIndex, 0) << code;
    Window->Release();
  }
  EXPECT_EQ(SaveScreens, 0);
  EXPECT_TRUE(Fades.empty());
}

TEST_F(SceneCallCommands, GameOverPlaysItsMusicFadesTheCallingSceneAndSwitchesToSceneSeven) {
  RunScript({L(KyrCmd::GameOver)});
  EXPECT_EQ(KyrgSystem->SceneId, 7);
  EXPECT_EQ(KyrgSystem->CurrentMusic.Name, "Requiem");
  EXPECT_EQ(Cadenza.MusicPath(), "Requiem");
  ASSERT_EQ(Fades.size(), 1u);
  EXPECT_EQ(Fades[0], (std::pair<int, double>{0, 3}));
  EXPECT_EQ(SceneDuringFade, 0);
  // From a battle it is the battle scene that fades.
  KyrgSystem->SceneId = 2;
  RunScript({L(KyrCmd::GameOver)});
  ASSERT_EQ(Fades.size(), 2u);
  EXPECT_EQ(Fades[1].first, 2);
  EXPECT_EQ(KyrgSystem->SceneId, 7);
}

TEST_F(SceneCallCommands, ReturnToTitleStopsMusicAndSoundsAndUnwinds) {
  KyrgSystem->PlayMusic(DataBase.System->GameOverMusic);
  KyrgScripter->Start(0, Script({L(KyrCmd::ReturnToTitle), L(KyrCmd::AllowMenu, 0, {0})}));
  Cadenza.ClearLog();
  EXPECT_THROW(RunForeground(*KyrgScripter), EVitrelDrawReset);
  EXPECT_FALSE(Cadenza.MusicPlaying());
  EXPECT_EQ(Cadenza.Log(), (std::vector<std::string>{"StopMusic", "StopSound"}));
  EXPECT_EQ(KyrgSystem->MenuAllowed, 1) << "nothing after the command runs";
}

} // namespace
