// A small world for interpreter tests: a database whose common events the test writes, a map unit
// whose events the test adds, the game state over both, a message window with the test system
// graphic, and scripted input. Scripts are written as lines: L(code, indent, {params}, text).
#pragma once

#include "base/Errors.h"
#include "data/DataBaseObj.h"
#include "data/KyrCommandCodes.h"
#include "data/MapUnit.h"
#include "env/GameEnvironment.h"
#include "graphics/GR_System.h"
#include "graphics/SystemGraphicFixture.h"
#include "interpreter/KyrInterpreter.h"
#include "media/Cadenza.h"
#include "media/MultiInput.h"
#include "media/platform/headless/HeadlessInput.h"
#include "media/platform/headless/RecordingCadenza.h"
#include "support/GameBuilder.h"
#include "support/TestInterpreterHost.h"
#include "support/TestMessageWindowHost.h"
#include "ui/MessageWindow.h"
#include "world/KyrMessagePool.h"
#include "world/KyrgCommonEvent.h"
#include "world/KyrgMap.h"
#include "world/KyrgSystem.h"
#include "world/SaveData.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

inline TKyrEventScriptLine L(int32_t code, int32_t indent = 0, std::vector<int32_t> params = {},
                             std::string text = "") {
  return TKyrEventScriptLine{code, indent, std::move(text), std::move(params)};
}

// A code without a command: a line that does nothing, standing for a branch's body.
constexpr int32_t Body = 19999;
static_assert(KyrCodeName(Body).empty());

class InterpreterFixture : public testing::Test {
protected:
  void SetUp() override {
    ResetGameEnvironment();
    CadenzaBind(&Cadenza);
    KyrMap = &Map;
    Map.ID = 1;
    Map.Resize(20, 15);
    Save = std::make_unique<TKyrgSaveData>();
    Save->System->AttachSystemGraphic(std::make_unique<TKyrSystemGraphic>());
    testgraphic::MakeTestGraphic(*SystemGraphicOf(KyrgSystem));
    Window = std::make_unique<TKyrMessageWindow>();
    KyrMessageWindow = Window.get();
    KyrMessagePool = &Pool;
    UseInput("");
    InstallInterpreter();
  }
  void TearDown() override {
    KyrMessageWindow = nullptr;
    KyrMessagePool = nullptr;
    IsTestPlay = false;
    MultiInput = nullptr;
    Save.reset();
    KyrMap = nullptr;
    CadenzaBind(nullptr);
    ResetGameEnvironment();
  }

  void UseInput(const std::string& script) {
    MultiInput = nullptr;
    auto source = std::make_unique<THeadlessInput>(TInputScript::Parse(script));
    Source = source.get();
    Input = std::make_unique<TMultiInput>(std::move(source));
    MultiInput = Input.get();
    InputFrame = 0;
  }
  // The next frame's input sampled and published.
  void PollInput() {
    Source->SampleFrame(++InputFrame);
    Input->Poll();
  }

  // A common event of the database with its states made afresh.
  TKyrCommonEventItem& AddCommonEvent(int32_t id, uint8_t trigger, std::vector<TKyrEventScriptLine> lines) {
    TKyrCommonEventItem& item = DataBase.CommonEvent->Get(id);
    item.Trigger = trigger;
    TGameBuilder::SetScript(item, std::move(lines));
    KyrgCommonEvent->Clear();
    return item;
  }
  // An event of the map unit with one page running the lines, and its runtime state showing it.
  TKyrgEventItem& AddEvent(int32_t id, std::vector<TKyrEventScriptLine> lines) {
    TKyrEventItem& event = Map.Events.Get(id);
    TGameBuilder::SetScript(event.Pages.Get(1), std::move(lines));
    TKyrgEventItem& state = KyrgMap->Events.Get(id);
    state.Definition = &event;
    state.Page = &event.Pages.CheckedGet(1);
    return state;
  }
  static TKyrEventScriptList Script(std::vector<TKyrEventScriptLine> lines) {
    TKyrEventScriptList list;
    for (auto& line : lines) list.Add(std::move(line));
    list.Add(TKyrEventScriptLine{});
    return list;
  }
  // Steps the interpreter until it waits or ends, at most `limit` steps.
  static void RunSteps(TKyrgBaseScripter& scripter, int limit = 1000) {
    while (scripter.IsRunning() && limit-- > 0)
      if (!StepScript(scripter)) return;
  }
  // Starts the lines on the foreground interpreter and steps them to their end or first wait.
  void RunScript(std::vector<TKyrEventScriptLine> lines, int32_t eventId = 0) {
    KyrgScripter->Start(eventId, Script(std::move(lines)));
    RunSteps(*KyrgScripter);
  }
  // Runs the lines as RunScript does: the message of the failure that ends the game, empty when they
  // ran through.
  std::string Failure(std::vector<TKyrEventScriptLine> lines) {
    try {
      RunScript(std::move(lines));
    } catch (const EZanError& error) {
      return error.what();
    }
    return std::string();
  }
  // Runs the lines on the foreground interpreter to their end (or first wait) and gives the index of
  // every line executed in the bottom frame, in order.
  std::vector<int32_t> Trace(std::vector<TKyrEventScriptLine> lines, int limit = 1000) {
    KyrgScripter->Start(0, Script(std::move(lines)));
    std::vector<int32_t> executed;
    while (KyrgScripter->IsRunning() && limit-- > 0) {
      if (KyrgScripter->Frames.Count() == 1) executed.push_back(KyrgScripter->TopFrame().LineIndex);
      if (!StepScript(*KyrgScripter)) break;
    }
    return executed;
  }

  TRecordingCadenza Cadenza;
  TKyrDataBase DataBase;
  TKyrMap Map;
  std::unique_ptr<TKyrgSaveData> Save;
  std::unique_ptr<TKyrMessageWindow> Window;
  TKyrMessagePool Pool;
  THeadlessInput* Source = nullptr;
  std::unique_ptr<TMultiInput> Input;
  uint64_t InputFrame = 0;
  // What the commands ask of the scenes, recorded.
  TTestInterpreterHost Host;
  // The party's screen y for the message window's automatic position, where it keeps the configured
  // one.
  TTestMessageWindowHost MessageHost;
};
