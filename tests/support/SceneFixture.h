// The fixture of the tests that build one scene in this process: a headless display and input, a
// database and map tree, and the game state with a plain system graphic, in a temporary game folder.
#pragma once

#include "data/DataBaseObj.h"
#include "data/MapTree.h"
#include "env/GameEnvironment.h"
#include "graphics/GR_System.h"
#include "media/MultiInput.h"
#include "media/VitrelDraw.h"
#include "media/platform/headless/HeadlessDisplay.h"
#include "media/platform/headless/HeadlessInput.h"
#include "support/TempDir.h"
#include "world/KyrgSystem.h"
#include "world/SaveData.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

// A drawing device over a headless display as the player starts one: its frame rate and lag limit,
// in a window. `display`, when given, receives the display the device owns.
inline std::unique_ptr<TVitrelDraw> StartHeadlessDevice(const std::string& caption,
                                                        THeadlessDisplay** display = nullptr) {
  auto headless = std::make_unique<THeadlessDisplay>();
  if (display) *display = headless.get();
  auto device = std::make_unique<TVitrelDraw>(std::move(headless));
  device->SetFrameRate(60);
  device->SetMaxLag(20);
  device->SetScreenMode(smWindow);
  device->Start(caption);
  return device;
}

class TSceneFixture : public testing::Test {
protected:
  void SetUp() override {
    ResetGameEnvironment();
    GameFolder = Dir_.Path().string() + "/";
    Device_ = StartHeadlessDevice("Scene");
    VitrelDraw = Device_.get();
    Input_ = std::make_unique<TMultiInput>(std::make_unique<THeadlessInput>());
    MultiInput = Input_.get();
    DataBase_ = std::make_unique<TKyrDataBase>();
    PrepareGame(*DataBase_);
    MapTree_ = std::make_unique<TKyrMapTree>();
    KyrMapTree = MapTree_.get();
    SaveData_ = std::make_unique<TKyrgSaveData>();
    KyrgSystem->AttachSystemGraphic(std::make_unique<TKyrSystemGraphic>());
    SaveData_->ResetGameState();
  }
  void TearDown() override {
    SaveData_.reset();
    KyrMapTree = nullptr;
    MapTree_.reset();
    DataBase_.reset();
    MultiInput = nullptr;
    Input_.reset();
    VitrelDraw = nullptr;
    Device_.reset();
    ResetGameEnvironment();
  }

  // Fills the database (its vocabulary is the one installed) before the game state is made from it.
  virtual void PrepareGame(TKyrDataBase&) {}

  TTempDir Dir_;
  std::unique_ptr<TVitrelDraw> Device_;
  std::unique_ptr<TMultiInput> Input_;
  std::unique_ptr<TKyrDataBase> DataBase_;
  std::unique_ptr<TKyrMapTree> MapTree_;
  std::unique_ptr<TKyrgSaveData> SaveData_;
};
