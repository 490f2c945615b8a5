// A small game for battles in the headless player: a green map with its music, one hero "Alex", a red
// backdrop "Plains", white monster pictures "Blob" and a blue window frame, and troop 1 of a slime and
// a bat that do nothing. Tests change the database before `Run` writes the folder and plays it.
#pragma once

#include "data/DataBaseObj.h"
#include "data/KyrCommandCodes.h"
#include "data/MapTree.h"
#include "graphics/ChipSetGraphic.h"
#include "support/GameBuilder.h"
#include "support/IndexedBmp.h"
#include "support/PlayerProcess.h"
#include "support/Screenshot.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

// The script lines, command codes and palette of battle tests.
namespace battle_run {
inline TKyrEventScriptLine L(int32_t code, int32_t indent = 0, std::vector<int32_t> params = {},
                             std::string text = "") {
  return TKyrEventScriptLine{code, indent, std::move(text), std::move(params)};
}

} // namespace battle_run

class TBattleRunGame : public testing::Test {
protected:
  void SetUp() override {
    TKyrDataBase& db = Game.DataBase();
    db.Vocabulary->TitleNewGame = "New Game";
    db.Vocabulary->TitleContinue = "Continue";
    db.Vocabulary->TitleShutdown = "Shut Down";
    db.Vocabulary->MonsterAppears = " appears!";
    db.Vocabulary->Victory = "Victory!";
    db.Vocabulary->EscapeSuccess = "Got away.";
    db.Vocabulary->CommandFight = "Fight";
    db.Vocabulary->CommandAuto = "Auto";
    db.Vocabulary->CommandEscape = "Run";
    db.System->SystemGraphic = "Frame";
    db.System->BattleMusic.Name = "Clash";
    db.System->VictoryMusic.Name = "Fanfare";
    db.System->TestBackground = "Plains";
    TKyrPlayerItem& hero = db.Player->Get(1);
    hero.Name = "Alex";
    hero.CharSetName = "Hero";
    db.System->StartPartySize = 1;
    db.System->StartParty.SetU16(0, 1);
    db.ChipSet->Get(1).FileName = "Green";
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
    TKyrMap& map = Game.AddMap(1);
    map.ChipSetId = 1;
    for (int32_t y = 0; y < map.Height; ++y)
      for (int32_t x = 0; x < map.Width; ++x) map.LowerLayer.SetTile(x, y, 5000);
    TKyrMapTreeItem& first = Game.MapTree().CheckedGet(1);
    first.MusicMode = mmPlay;
    first.Music.Name = "FieldTheme";
    Game.SetStart(1, 4, 5);
  }

  // An event that starts by itself with these lines, on a page that switch 20 turns off.
  void AutomaticEvent(std::vector<TKyrEventScriptLine> lines) {
    lines.insert(lines.begin(), battle_run::L(KyrCmd::SetSwitches, 0, {0, 20, 20, 0}));
    TKyrEventItem& event = Game.AddEvent(1, 10, 10, "", std::move(lines));
    event.Pages.CheckedGet(1).Trigger = 3;
    TKyrEventPageItem& quiet = event.Pages.Get(2);
    quiet.Condition.Flags = TKyrEventCondition::SwitchA;
    quiet.Condition.SwitchAId = 20;
    TGameBuilder::SetScript(quiet, {});
  }

  std::filesystem::path Folder() const { return Dir.Path() / "game"; }
  std::filesystem::path Shot(int frame) const {
    return Dir.Path() / ("shot" + std::to_string(frame) + ".png");
  }

  // Writes the game and its pictures, then plays `frames` frames of it with the input script, taking a
  // screenshot at each frame of `shots`; `mode` holds the positional arguments, `Options` more options.
  TPlayerResult Run(uint64_t frames, const std::string& input, std::vector<int> shots = {},
                    std::vector<std::string> mode = {"TestPlay"}) {
    Game.Write(Folder());
    const TChipUnit ground = TKyrChipSetGraphic().LowerBlock(18).Origin;
    Dir.Write("game/ChipSet/Green.bmp", MakeIndexedBmp(480, 256, PrimaryPalette(), [=](int x, int y) {
                const bool inBlock =
                    x / 8 >= ground.X && x / 8 < ground.X + 2 && y / 8 >= ground.Y && y / 8 < ground.Y + 2;
                return inBlock ? uint8_t(2) : uint8_t(0);
              }));
    Dir.Write("game/CharSet/Hero.bmp", MakeIndexedBmp(288, 256, PrimaryPalette(), [](int x, int y) {
                return y >= 128 ? uint8_t(0) : x < 72 ? uint8_t(1) : uint8_t(0);
              }));
    Dir.Write("game/System/Frame.bmp", MakeIndexedBmp(160, 80, PrimaryPalette(), [](int x, int y) {
                return y < 32 && x < 32 ? uint8_t(3) : y >= 48 ? uint8_t(4) : uint8_t(0);
              }));
    Dir.Write("game/Backdrop/Plains.bmp",
              MakeIndexedBmp(320, 160, PrimaryPalette(), [](int, int) { return uint8_t(1); }));
    Dir.Write("game/Monster/Blob.bmp", MakeIndexedBmp(32, 32, PrimaryPalette(), [](int x, int y) {
                return x > 0 && y > 0 ? uint8_t(4) : uint8_t(0);
              }));
    std::vector<std::string> args = {"--headless",
                                     "--game",
                                     Folder().string(),
                                     "--config",
                                     Dir.Write("settings.ini", "").string(),
                                     "--frames",
                                     std::to_string(frames),
                                     "--input",
                                     Dir.Write("input.txt", input).string()};
    for (int frame : shots) {
      args.push_back("--screenshot");
      args.push_back(std::to_string(frame) + ":" + Shot(frame).string());
    }
    args.insert(args.end(), Options.begin(), Options.end());
    args.insert(args.end(), mode.begin(), mode.end());
    return RunPlayer(args);
  }

  // Decide pressed every `step` frames from `first` to `last`.
  static std::string Presses(int first, int last, int step = 10) {
    std::string input;
    for (int frame = first; frame <= last; frame += step) input += std::to_string(frame) + " decide\n";
    return input;
  }

  std::vector<std::string> Options;
  TTempDir Dir;
  TGameBuilder Game;
};
