// The fixture of world tests over a game folder: the builder's game written into a temporary folder
// and loaded as the player loads it (database and map tree), an empty map unit for an arrival to
// fill, and the game state over them.
#pragma once

#include "data/DataBaseObj.h"
#include "data/MapTree.h"
#include "data/MapUnit.h"
#include "env/GameEnvironment.h"
#include "support/GameBuilder.h"
#include "support/TempDir.h"
#include "world/SaveData.h"

#include <gtest/gtest.h>

#include <memory>

class TLoadedGameFixture : public testing::Test {
protected:
  void SetUp() override { ResetGameEnvironment(); }
  void TearDown() override {
    Save.reset();
    KyrMap = nullptr;
    KyrMapTree = nullptr;
    DataBase.reset();
    ResetGameEnvironment();
  }

  // Writes the game and loads it from its folder; files the test writes beside it stay.
  void LoadGame() {
    Game.Write(Dir.Path());
    GameFolder = Dir.Path().string() + "/";
    DataBase = std::make_unique<TKyrDataBase>();
    DataBase->LoadDataBase(Dir.Path());
    Tree.TemporaryFolder.clear();
    Tree.Load(Dir.Path());
    KyrMapTree = &Tree;
    KyrMap = &Map;
    Save = std::make_unique<TKyrgSaveData>();
  }

  TTempDir Dir;
  TGameBuilder Game;
  std::unique_ptr<TKyrDataBase> DataBase;
  TKyrMapTree Tree;
  TKyrMap Map;
  std::unique_ptr<TKyrgSaveData> Save;
};
