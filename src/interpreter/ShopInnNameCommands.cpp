// The shop, the inn and the name input: what the commands hand to their scenes and to the message
// window, and the case lines that read the result byte the scene or the window wrote.
#include "interpreter/ShopInnNameCommands.h"

#include "base/Errors.h"
#include "data/DataBaseObj.h"
#include "interpreter/KyrHandlerState.h"
#include "interpreter/KyrInterpreter.h"
#include "ui/MessageWindow.h"
#include "world/KyrgPartyInfo.h"
#include "world/KyrgSystem.h"

#include <string>
#include <utility>

namespace {

using KyrHandlerState::Need;
using KyrHandlerState::System;

// The first item of a shop line follows the kind, the message set and two unused parameters.
constexpr int32_t FirstGoodsParam = 4;
// Cancel on the inn's question chooses the second answer (decline).
constexpr int InnCancelKind = 2;

TKyrMessageWindow& Window() {
  return Need(KyrMessageWindow, "a scene command ran without the message window");
}

} // namespace

void CmdCallShop(TKyrgBaseScripter&, TKyrgScriptData& frame, const TKyrEventScriptLine& line) {
  IKyrInterpreterHost& host = InterpreterHost("OpenShop");
  TKyrShopRequest request;
  request.Kind = line.Param(0);
  request.MessageSet = line.Param(1);
  request.ResultTarget = frame.ResultSlot(line.Indent);
  for (int32_t i = FirstGoodsParam; i < line.ParamCount(); ++i) request.Goods.push_back(line.Param(i));
  host.OpenShop(std::move(request));
  TKyrgSystem& system = System();
  system.EventMessage = 1;
  Window().Release();
  system.SceneId = siShop;
}

void CmdOfferInn(TKyrgBaseScripter& scripter, TKyrgScriptData& frame, const TKyrEventScriptLine& line) {
  TKyrMessageWindow& window = Window();
  const int32_t price = line.Param(1);
  // The answer is acted on by this interpreter alone (its next step), read from the asking frame.
  const TKyrgResultSlot answer = frame.ResultSlot(line.Indent);
  if (price <= 0) {
    // No question: the stay is free and follows in the next step.
    window.InnMode = true;
    window.InnPrice = 0;
    answer.Deliver(0);
    window.ResultTarget = answer;
    scripter.InnAnswer = answer;
    scripter.InnPrice = 0;
    return;
  }
  TKyrgSystem& system = System();
  system.EventMessage = 1;
  window.StartPage();
  static const TKyrVocabularyInn none;
  const TKyrVocabularyInn* found = KyrVocabulary ? KyrVocabulary->Inn(line.Param(0)) : nullptr;
  const TKyrVocabularyInn& set = found ? *found : none;
  const std::string currency = KyrVocabulary ? KyrVocabulary->Currency : std::string();
  window.AddLine("\\$" + set.GreetingBeforePrice + "\x01" + std::to_string(price) + currency +
                 set.GreetingAfterPrice);
  if (!set.GreetingExtra.empty()) window.AddLine(set.GreetingExtra);
  const bool canPay = KyrgPartyInfo && KyrgPartyInfo->Gold >= price;
  window.AddChoice((canPay ? "\\C[0]" : "\\C[3]") + set.StayChoice);
  window.AddChoice("\\C[0]" + set.CancelChoice);
  window.CancelKind = InnCancelKind;
  // Leaving until answered: a question another script takes off the screen unanswered (by calling a
  // scene) must not be read as a stay from what an earlier block left in the byte.
  answer.Deliver(1);
  window.InnMode = true;
  window.InnPrice = price;
  scripter.WaitingForMessage = 1;
  window.ResultTarget = answer;
  scripter.InnAnswer = answer;
  scripter.InnPrice = price;
}

void CmdCallNameInput(TKyrgBaseScripter&, TKyrgScriptData&, const TKyrEventScriptLine& line) {
  InterpreterHost("OpenNameInput")
      .OpenNameInput(TKyrNameRequest{line.Param(0), line.Param(1), line.Param(2) != 0});
  Window().Release();
  System().SceneId = siName;
}
