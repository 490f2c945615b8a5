// Battle turns of four heroes who act on their own against a troop of eight monsters: the actions
// chosen, the order rolled and every action executed with its pauses, no frame drawn. Reported as
// turns per second.
#include "data/DataBaseObj.h"
#include "data/MapTree.h"
#include "env/GameEnvironment.h"
#include "graphics/GR_System.h"
#include "graphics/SystemGraphicFixture.h"
#include "media/Cadenza.h"
#include "media/MultiInput.h"
#include "media/VitrelDraw.h"
#include "media/platform/headless/HeadlessDisplay.h"
#include "media/platform/headless/HeadlessInput.h"
#include "media/platform/headless/RecordingCadenza.h"
#include "scenes/BattleScene.h"
#include "ui/MessageWindow.h"
#include "world/KyrMessagePool.h"
#include "world/KyrgPartyInfo.h"
#include "world/KyrgSystem.h"
#include "world/SaveData.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>

namespace {

// Each iteration runs one battle turn by calling the scene's Update until the turn counter moves.
// A clock read around just that loop feeds the turns_per_second counter, so restarting a finished
// battle counts neither there nor in the library's own timing.
void BM_BattleTurn(benchmark::State& state) {
  ResetGameEnvironment();
  TRecordingCadenza sound;
  // Bound before the inner block opens and unbound after it closes, so the sound object outlives
  // the scene, window and device made inside.
  CadenzaBind(&sound);
  {
    TVitrelDraw device(std::make_unique<THeadlessDisplay>());
    device.SetFrameRate(60);
    // The smallest lag limit leaves every frame undrawn: the turns are measured without drawing.
    device.SetMaxLag(1);
    device.Start("Battle");
    VitrelDraw = &device;
    TMultiInput input(std::make_unique<THeadlessInput>());
    MultiInput = &input;
    TKyrMapTree tree;
    KyrMapTree = &tree;
    TKyrDataBase database;
    for (int32_t id = 1; id <= 4; ++id) {
      TKyrPlayerItem& hero = database.Player->Get(id);
      hero.Name = "Hero" + std::to_string(id);
      hero.AutoBattle = 1;
    }
    database.System->StartPartySize = 4;
    // Party slots count from 0 but hero ids from 1: slot 0 holds hero 1 and slot 3 holds hero 4.
    for (int32_t i = 0; i < 4; ++i) database.System->StartParty.SetU16(i, static_cast<uint16_t>(i + 1));
    TKyrMonsterItem& monster = database.Monster->Get(1);
    monster.Name = "Golem";
    monster.MaxHp = 99999;
    TKyrMonGroupItem& troop = database.MonGroup->Get(1);
    // Eight copies of monster 1 stand in one row, at X 40, 80 and so on up to 320.
    for (int32_t i = 1; i <= 8; ++i) {
      troop.Members.Get(i).MonsterId = 1;
      troop.Members.Get(i).X = 40 * i;
      troop.Members.Get(i).Y = 80;
    }
    auto saveData = std::make_unique<TKyrgSaveData>();
    KyrgSystem->AttachSystemGraphic(std::make_unique<TKyrSystemGraphic>());
    testgraphic::MakeTestGraphic(*SystemGraphicOf(KyrgSystem));
    saveData->ResetGameState();
    TKyrMessagePool pool;
    KyrMessagePool = &pool;
    TKyrMessageWindow window;
    KyrMessageWindow = &window;
    TKyrBattleScene scene;
    KyrBattleScene = &scene;
    // A battle that has begun; a new one whenever it has ended.
    const auto begin = [&] {
      // Scene and game state are both cleared, so nothing of the ended battle carries over into
      // the next one.
      scene.Reset();
      scene.Setup = TKyrgBattleSetup{};
      scene.Setup.TroopId = 1;
      scene.ScreenWasHidden = true;
      saveData->ResetGameState();
      // Set after the state reset, which could otherwise overwrite it. The timed loop takes any
      // value other than 2 as the end of the battle.
      KyrgSystem->SceneId = 2;
      // The first update of a new battle runs here, outside the measured time.
      scene.Update();
    };
    begin();
    double spent = 0;
    for (auto _ : state) {
      // If the count is 3 here, updates go on until it reads something else or the scene changes.
      // A turn that ends the battle therefore still counts as one iteration.
      const int32_t turn = KyrgPartyInfo->TurnCount;
      const auto start = std::chrono::steady_clock::now();
      while (KyrgSystem->SceneId == 2 && KyrgPartyInfo->TurnCount == turn) scene.Update();
      spent += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
      if (KyrgSystem->SceneId != 2) {
        state.PauseTiming();
        begin();
        state.ResumeTiming();
      }
      benchmark::ClobberMemory();
    }
    // 1000 turns in 0.5 seconds give 2000; with no time measured the counter is 0 instead of a
    // division by zero.
    state.counters["turns_per_second"] = spent > 0 ? static_cast<double>(state.iterations()) / spent : 0;
    // These globals point at locals of this block, so they are cleared before the locals die. The
    // save data goes while the map tree, input and device can still be reached.
    KyrBattleScene = nullptr;
    KyrMessageWindow = nullptr;
    KyrMessagePool = nullptr;
    saveData.reset();
    KyrMapTree = nullptr;
    MultiInput = nullptr;
    VitrelDraw = nullptr;
  }
  CadenzaBind(nullptr);
  ResetGameEnvironment();
}
BENCHMARK(BM_BattleTurn)->Unit(benchmark::kMicrosecond);

} // namespace
