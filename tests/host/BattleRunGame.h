// A small game for battles in the headless player: a green map with its music, one hero "Alex", a red
// backdrop "Plains", white monster pictures "Blob" and a blue window frame, and troop 1 of a slime and
// a bat that do nothing. Tests change the database before `Run` writes the folder and plays it.
#pragma once

#include "data/DataBaseObj.h"
#include "data/KyrCommandCodes.h"
#include "data/MapTree.h"
#include "host/GameRun.h"
#include "support/IndexedBmp.h"
#include "support/TestGame.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

// The script lines of battle tests.
namespace battle_run {
using ::L;
} // namespace battle_run

class TBattleRunGame : public TGameRun {
protected:
  void SetUp() override {
    TKyrDataBase& db = Game.DataBase();
    db.Vocabulary->MonsterAppears = " appears!";
    db.Vocabulary->Victory = "Victory!";
    db.Vocabulary->EscapeSuccess = "Got away.";
    db.Vocabulary->CommandFight = "Fight";
    db.Vocabulary->CommandAuto = "Auto";
    db.Vocabulary->CommandEscape = "Run";
    db.System->BattleMusic.Name = "Clash";
    db.System->VictoryMusic.Name = "Fanfare";
    db.System->TestBackground = "Plains";
    Game.WithHeroSprite();
    db.Item->Get(1).Name = "Herb";
    for (int32_t id : {1, 2}) {
      TKyrMonsterItem& monster = db.Monster->Get(id);
      monster.Name = id == 1 ? "Slime" : "Bat";
      monster.GraphicName = "Blob";
      monster.MaxHp = 500;
      monster.Exp = 6 * id;
      monster.Gold = 10 * id;
      monster.DropItem = id == 1 ? 1 : 0;
      monster.DropChance = 100;
      monster.Actions.Clear();
    }
    TKyrMonGroupItem& troop = db.MonGroup->Get(1);
    troop.Members.Get(1).MonsterId = 1;
    troop.Members.Get(1).X = 110;
    troop.Members.Get(1).Y = 90;
    troop.Members.Get(2).MonsterId = 2;
    troop.Members.Get(2).X = 210;
    troop.Members.Get(2).Y = 90;
    troop.Pages.Clear();
    Game.AddGroundMap(1);
    Game.WithMapMusic(1, "FieldTheme");
    Game.Files["Backdrop/Plains.bmp"] =
        MakeIndexedBmp(320, 160, PrimaryPalette(), [](int, int) { return uint8_t(1); });
    Game.Files["Monster/Blob.bmp"] = MakeIndexedBmp(
        32, 32, PrimaryPalette(), [](int x, int y) { return x > 0 && y > 0 ? uint8_t(4) : uint8_t(0); });
  }

  // An event that starts by itself with these lines, on a page that switch 20 turns off.
  void AutomaticEvent(std::vector<TKyrEventScriptLine> lines) {
    lines.insert(lines.begin(), L(KyrCmd::SetSwitches, 0, {0, 20, 20, 0}));
    TKyrEventItem& event = Game.AddEvent(1, 10, 10, "", std::move(lines));
    event.Pages.CheckedGet(1).Trigger = 3;
    TKyrEventPageItem& quiet = event.Pages.Get(2);
    quiet.Condition.Flags = TKyrEventCondition::SwitchA;
    quiet.Condition.SwitchAId = 20;
    TGameBuilder::SetScript(quiet, {});
  }

  // Plays `frames` frames with the input script, taking a screenshot at each frame of `shots`.
  TPlayerResult Run(uint64_t frames, const std::string& input, const std::vector<int>& shots = {},
                    const std::vector<std::string>& mode = {"TestPlay"}) {
    return Play(frames, input, std::vector<uint64_t>(shots.begin(), shots.end()), mode);
  }
};
