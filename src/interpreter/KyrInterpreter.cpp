// The interpreter core: Step with its waits in their order, the block rule, calls, and the run loops.
#include "interpreter/KyrInterpreter.h"

#include "base/Errors.h"
#include "env/GameEnvironment.h"
#include "interpreter/KyrCommandTable.h"
#include "media/InputSource.h"
#include "media/MultiInput.h"
#include "ui/MessageWindow.h"
#include "world/KyrMessagePool.h"
#include "world/KyrgBattleScripter.h"
#include "world/KyrgCommonEvent.h"
#include "world/KyrgMap.h"
#include "world/KyrgParty.h"
#include "world/KyrgPartyInfo.h"
#include "world/KyrgSystem.h"

#include <algorithm>
#include <optional>
#include <utility>

namespace {
IKyrInterpreterHost* InstalledHost = nullptr;
} // namespace

IKyrInterpreterHost* InstallInterpreterHost(IKyrInterpreterHost* host) {
  return std::exchange(InstalledHost, host);
}

IKyrInterpreterHost& InterpreterHost(const char* call) {
  if (!InstalledHost) throw EInternalError(std::string("no interpreter host for ") + call);
  return *InstalledHost;
}

namespace {

// Character codes of commands.
constexpr int32_t CodeParty = 10001, CodeBoat = 10002, CodeShip = 10003, CodeAirship = 10004,
                  CodeThisEvent = 10005;

bool WindowHasSheet() { return KyrMessageWindow && KyrMessageWindow->HasSheet(); }

// Open, and not in the frame in which it began to close after a page (KeepOpen still set): a
// message started now reopens the window in place.
bool WindowBlocksMessage() {
  return WindowHasSheet() && !(KyrMessageWindow->CloseState > 0 && KyrMessageWindow->KeepOpen);
}

bool WindowOpenNotClosing() { return WindowHasSheet() && KyrMessageWindow->CloseState == 0; }

// The result byte of the line that ran last (the battle that set the escape rule).
uint8_t PreviousLineResult(TKyrgBaseScripter& scripter) {
  if (!scripter.IsRunning()) return 0;
  TKyrgScriptData& frame = scripter.TopFrame();
  const TKyrEventScriptLine* line = std::as_const(frame.Script).Items(frame.LineIndex - 1);
  return line ? BlockResult(frame, line->Indent) : 0;
}

bool AnyForcedRouteUnfinished() {
  if (!KyrgMap) return false;
  for (int32_t i = 0; i < KyrgMap->CharacterCount(); ++i)
    if (const TKyrgCharacter* c = KyrgMap->CharacterAt(i); c && c->ForcedRouteActive && !c->ForcedRouteDone)
      return true;
  return false;
}

void RefreshEvents() {
  if (KyrgMap) KyrgMap->Events.RefreshDirty();
}

void ClearFace() {
  if (!KyrgSystem) return;
  KyrgSystem->FaceName.clear();
  KyrgSystem->LoadFace();
}

bool SceneChangeRequested() { return KyrgSystem && KyrgSystem->SceneId != siField; }

void RunParallelHook(TKyrgRegularScripter& scripter) { RunParallel(scripter); }

// Message pool texts go into the window page by page. True when the loop must stop.
bool ShowPooledMessages(TKyrgScripter& scripter) {
  if (!KyrMessagePool || KyrMessagePool->Count() == 0 || !KyrMessageWindow) return false;
  if (WindowBlocksMessage()) return true;
  if (KyrgSystem) KyrgSystem->EventMessage = 0;
  TKyrMessageWindow& window = *KyrMessageWindow;
  window.StartPage();
  window.AddPoolPage(*KyrMessagePool);
  if (window.LineCount() > 0)
    scripter.WaitingForMessage = 1;
  else
    window.Close();
  return true;
}

// With no frame, the work waiting: an automatic common event, then a started map event above it.
void FindPendingStarts(TKyrgScripter& scripter) {
  if (KyrgCommonEvent)
    for (int32_t i = 0; i < KyrgCommonEvent->Count(); ++i) {
      TKyrgCommonEventItem& item = *KyrgCommonEvent->Items(i);
      if (!TKyrgCommonEvent::AutoStartReady(item)) continue;
      scripter.Push(item.Definition()->Script, 0);
      ClearFace();
      break;
    }
  if (!KyrgMap) return;
  TKyrgEvent& events = KyrgMap->Events;
  for (int32_t i = 0; i < events.Count(); ++i) {
    TKyrgEventItem& event = events.At(i);
    if (!event.Started) continue;
    // Cleared before the active check, so a start on an inactive event is dropped. Only the first
    // started event is handled; later ones keep their flag for another search.
    event.Started = 0;
    if (event.Active && event.Page) {
      TKyrgScriptData& frame = scripter.Push(event.Page->Script, event.ID);
      frame.StartedByActionKey = event.StartedByActionKey;
      ClearFace();
    }
    break;
  }
}

} // namespace

// Stores the hook through which TKyrgRegularScripter reaches RunParallel.
void InstallInterpreter() { TKyrgRegularScripter::ParallelRunner = &RunParallelHook; }

// ---------------------------------------------------------------------------------------------------
// Frames and blocks

uint8_t& BlockResult(TKyrgScriptData& frame, int32_t indent) { return frame.BlockByte(indent); }

void SkipBlock(TKyrgScriptData& frame, int32_t indent) {
  // To the next line of the indent, but never past the closing line.
  const int32_t count = frame.Script.Count();
  if (frame.LineIndex >= count - 1) return;
  const int32_t end = frame.Script.NextLineAtIndent(frame.LineIndex, indent);
  frame.LineIndex = end < 0 || end > count - 1 ? count - 1 : end;
}

const TKyrEventScriptLine* NextLine(const TKyrgScriptData& frame) {
  return std::as_const(frame.Script).Items(frame.LineIndex);
}

TKyrgScriptData& PushCall(TKyrgBaseScripter& scripter, const TKyrEventScriptList& script, int32_t eventId) {
  // Tested before the push, so a refused call leaves the stack as it was.
  if (scripter.Frames.Count() > KyrCallDepthLimit) throw EZanError("Events Call Limit Exceeded");
  return scripter.Push(script, eventId);
}

TKyrgCharacter& ResolveCharacter(int32_t code, const TKyrgScriptData& frame) {
  TKyrgCharacter* character = nullptr;
  switch (code) {
  case CodeParty:
    character = KyrgParty;
    break;
  case CodeBoat:
    character = KyrgBoat;
    break;
  case CodeShip:
    character = KyrgShip;
    break;
  case CodeAirship:
    character = KyrgAirship;
    break;
  default: {
    if (!KyrgMap) throw EInternalError("a command named a character without the map state");
    return KyrgMap->Events.CheckedGet(code == CodeThisEvent ? frame.EventId : code);
  }
  }
  if (!character) throw EInternalError("a command named a character the game state lacks");
  return *character;
}

int32_t ReadKeyCode(const TKyrgBaseScripter& scripter, bool waiting) {
  if (!MultiInput) return kcNone;
  const TMultiInput& input = *MultiInput;
  int32_t code = kcNone;
  if (waiting) {
    const uint16_t pressed = input.Pressed();
    // The later assignments win: cancel overrides decision, which overrides a direction. Among
    // directions pressed together the order is up, right, left, down.
    if (scripter.KeyDirections) {
      if (pressed & ibUp)
        code = kcUp;
      else if (pressed & ibRight)
        code = kcRight;
      else if (pressed & ibLeft)
        code = kcLeft;
      else if (pressed & ibDown)
        code = kcDown;
    }
    if (scripter.KeyDecision && (pressed & ibDecide)) code = kcDecision;
    if (scripter.KeyCancel && (pressed & ibCancel)) code = kcCancel;
  } else {
    const uint16_t held = input.Held();
    if (scripter.KeyDirections) code = input.Direction() / 2;
    if (scripter.KeyDecision && (held & ibDecide)) code = kcDecision;
    if (scripter.KeyCancel && (held & ibCancel)) code = kcCancel;
  }
  return code;
}

// ---------------------------------------------------------------------------------------------------
// Step

namespace {

// What an earlier line left pending (an escape, the inn's question, moves or a key to wait for);
// false while the script must wait. Rare, so it stays apart from the step of every line.
[[gnu::noinline, gnu::cold]] bool SettlePending(TKyrgBaseScripter& scripter) {
  if (scripter.EscapeEndsEvent) {
    scripter.EscapeEndsEvent = 0;
    if (PreviousLineResult(scripter) == 1) {
      scripter.EndFrame();
      return false;
    }
  }
  // Every script waits while the inn's question is shown; afterwards only the interpreter that
  // offered the inn acts on its answer, and only while the frame that asked is still there.
  if (KyrMessageWindow && KyrMessageWindow->InnMode && WindowHasSheet()) return false;
  if (!scripter.InnAnswer.Expired()) {
    if (WindowHasSheet()) return false;
    const std::optional<uint8_t> answer = scripter.InnAnswer.Read();
    const int32_t price = std::exchange(scripter.InnPrice, 0);
    scripter.InnAnswer = {};
    if (KyrMessageWindow) KyrMessageWindow->InnMode = false;
    if (answer == 0) {
      if (KyrgPartyInfo) KyrgPartyInfo->LoseGold(price);
      InterpreterHost("InnStay").InnStay();
    }
  }
  if (scripter.WaitingForMoves) {
    if (AnyForcedRouteUnfinished()) return false;
    scripter.WaitingForMoves = 0;
  }
  if (scripter.WaitingForKey) {
    if (WindowHasSheet()) return false;
    const int32_t code = ReadKeyCode(scripter, true);
    if (KyrgSystem) KyrgSystem->SetVariable(scripter.KeyVariable, code);
    RefreshEvents();
    if (!KyrgSystem || KyrgSystem->GetVariable(scripter.KeyVariable) == 0) return false;
    scripter.WaitingForKey = 0;
  }
  return true;
}

// What a line outside the script reads as.
const TKyrEventScriptLine EndLine{};

// One line of the top frame; the run loops call it for every line, so it is inlined there and
// the pending states are looked at only when one is set.
[[gnu::always_inline]] inline bool StepLine(TKyrgBaseScripter& scripter) {
  if ((scripter.EscapeEndsEvent | scripter.WaitingForMoves | scripter.WaitingForKey) != 0 ||
      (KyrMessageWindow && KyrMessageWindow->InnMode) || !scripter.InnAnswer.Expired()) [[unlikely]] {
    if (!SettlePending(scripter)) return false;
  }
  if (!scripter.IsRunning()) return true;
  TKyrgScriptData& frame = scripter.TopFrame();
  const std::vector<TKyrEventScriptLine>& lines = std::as_const(frame.Script).Lines();
  // A frame always ends on its code-0 line; a damaged index outside the lines ends it the same way.
  const auto index = static_cast<uint32_t>(frame.LineIndex);
  const bool inside = index < lines.size();
  const TKyrEventScriptLine& line = inside ? lines[index] : EndLine;
  const TKyrCommand* command = FindCommand(line.Code);
  if (command && command->Gate != TKyrCommandGate::None) [[unlikely]] {
    if (command->Gate == TKyrCommandGate::Message && WindowBlocksMessage()) return false;
    if (command->Gate == TKyrCommandGate::Window && WindowHasSheet()) return false;
  }
  // A damaged index at the largest value reads the end line again, which ends the frame.
  if (inside || frame.LineIndex < INT32_MAX) ++frame.LineIndex;
  // Frames stay where they are while others are pushed; a handler that ends its frame touches
  // neither the frame nor the line afterwards.
  if (command && command->Handler) command->Handler(scripter, frame, line);
  return true;
}

} // namespace

bool StepScript(TKyrgBaseScripter& scripter) { return StepLine(scripter); }

// ---------------------------------------------------------------------------------------------------
// Run loops

void RunForeground(TKyrgScripter& scripter) {
  for (int32_t counter = KyrRunLoopLimit;;) {
    if (scripter.WaitFrames > 0) {
      --scripter.WaitFrames;
      return;
    }
    if (IsTestPlay && MultiInput && MultiInput->IsKeyHeld(VK_F10) && scripter.IsRunning()) {
      if (KyrMessageWindow) {
        KyrMessageWindow->ResultTarget = {};
        KyrMessageWindow->Close();
      }
      if (KyrgParty) KyrgParty->EndForcedRoute();
      scripter.EndFrame();
      return;
    }
    if (ShowPooledMessages(scripter)) return;
    if (!scripter.IsRunning()) {
      FindPendingStarts(scripter);
      if (!scripter.IsRunning()) return;
    }
    if (WindowOpenNotClosing()) return;
    if (KyrgParty && (KyrgParty->Boarding || KyrgParty->Disembarking)) return;
    if (KyrgAirship && (KyrgAirship->TakeOff > 0 || KyrgAirship->Landing > 0)) return;
    if (!StepLine(scripter)) return;
    if (SceneChangeRequested()) return;
    if (--counter <= 0) return;
  }
}

void RunParallel(TKyrgRegularScripter& scripter) {
  // The event of the top frame, found once and checked again after every line: an erased event stops
  // the run, and a list whose items were replaced meanwhile is searched again.
  TKyrgEventHandle owner;
  // Each pass ends when a line leaves no frame, so the frames are looked at once before the first.
  if (!scripter.IsRunning()) return;
  for (int32_t counter = 0; counter < KyrRunLoopLimit; ++counter) {
    if (scripter.WaitFrames > 0) {
      --scripter.WaitFrames;
      return;
    }
    if (scripter.WaitingForMessage) {
      if (WindowHasSheet()) return;
      scripter.WaitingForMessage = 0;
    }
    if (!StepLine(scripter) || !scripter.IsRunning()) return;
    // The line may have pushed or ended frames: the top is read again, once.
    const TKyrgScriptData& top = scripter.TopFrame();
    if (const int32_t eventId = top.EventId; eventId != 0 && KyrgMap) {
      const TKyrgEventItem* event = owner.Get(KyrgMap->Events, eventId);
      if (!event || !event->Active) return;
    }
    if (SceneChangeRequested()) return;
    if (scripter.Frames.Count() == 1 && top.LineIndex == 0) return;
  }
}

void RunBattle(TKyrgBattleScripter& scripter) {
  for (int32_t counter = KyrRunLoopLimit; scripter.IsRunning();) {
    if (scripter.WaitFrames > 0) {
      --scripter.WaitFrames;
      return;
    }
    if (scripter.WaitingForMessage && WindowHasSheet()) return;
    scripter.WaitingForMessage = 0;
    if (!StepLine(scripter) || --counter <= 0) return;
  }
}
