// The set-up every window test shares: a game-system state with the test system graphic attached,
// scripted input through the input device, a recording sound back end and a board.
#pragma once

#include "graphics/GR_System.h"
#include "graphics/SystemGraphicFixture.h"
#include "media/Cadenza.h"
#include "media/MultiInput.h"
#include "media/platform/headless/HeadlessInput.h"
#include "media/platform/headless/RecordingCadenza.h"
#include "ui/GameWindows.h"
#include "world/KyrgSystem.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

class WindowRig : public ::testing::Test {
protected:
  void SetUp() override {
    CadenzaBind(&Cadenza);
    System = std::make_unique<TKyrgSystem>();
    KyrgSystem = System.get();
    System->AttachSystemGraphic(std::make_unique<TKyrSystemGraphic>());
    Graphic = SystemGraphicOf(System.get());
    ASSERT_NE(nullptr, Graphic);
    testgraphic::MakeTestGraphic(*Graphic);
    UseScript("");
  }
  void TearDown() override {
    MultiInput = nullptr;
    KyrgSystem = nullptr;
    CadenzaBind(nullptr);
  }
  // Replaces the input with one playing the script, counting frames from 1 again.
  void UseScript(const std::string& script) {
    MultiInput = nullptr;
    auto source = std::make_unique<THeadlessInput>(TInputScript::Parse(script));
    Source = source.get();
    Input = std::make_unique<TMultiInput>(std::move(source));
    MultiInput = Input.get();
    Frame = 0;
  }
  // One frame of a scene: input sampled and polled, then the window's update.
  void Step(TKyrWindow& window, int frames = 1) {
    for (int i = 0; i < frames; ++i) {
      Source->SampleFrame(++Frame);
      Input->Poll();
      window.Update();
    }
  }
  // The index a board pixel came from.
  int BoardIndex(int x, int y) const {
    return testgraphic::IndexOfColor(Graphic->Sheet, Board.ScanLine(y)[x]);
  }

  TRecordingCadenza Cadenza;
  std::unique_ptr<TKyrgSystem> System;
  TKyrSystemGraphic* Graphic = nullptr;
  THeadlessInput* Source = nullptr;
  std::unique_ptr<TMultiInput> Input;
  uint64_t Frame = 0;
  TVitrelBoard Board{320, 240};
};
