// The message and flow commands: text, face, choices, number and key input through the message
// window, and the commands that steer a script (branches, labels, loops, waits, ends and calls).
#include "base/Errors.h"
#include "data/DataBaseObj.h"
#include "data/KyrCommandCodes.h"
#include "data/MapUnit.h"
#include "interpreter/KyrCommandHandlers.h"
#include "interpreter/KyrHandlerState.h"
#include "interpreter/KyrInterpreter.h"
#include "interpreter/KyrLineParams.h"
#include "media/Cadenza.h"
#include "media/MultiInput.h"
#include "ui/MessageWindow.h"
#include "world/KyrgMap.h"
#include "world/KyrgParty.h"
#include "world/KyrgPartyInfo.h"
#include "world/KyrgPlayer.h"
#include "world/KyrgSystem.h"

#include <algorithm>
#include <limits>
#include <utility>

namespace {

using KyrHandlerState::Need;
using KyrHandlerState::PartyInfo;
using KyrHandlerState::System;

// As the event number of a direct call, this value stands for the event that the calling frame
// belongs to.
constexpr int32_t CodeThisEvent = 10005;
// Choice cases 0 to 3 are choices; 4 is the cancel case.
constexpr int32_t LastChoiceValue = 3, SeparateCancelKind = 5;

TKyrMessageWindow& Window() {
  return Need(KyrMessageWindow, "a message command ran without the message window");
}

// A page of its own unless the window is showing one already (choices and numbers under text).
void StartPageUnlessOpen() {
  TKyrMessageWindow& window = Window();
  // A sheet whose CloseState is above zero counts as gone, so the input gets a new page instead of
  // being added to the old one.
  if (!window.HasSheet() || window.CloseState > 0) {
    System().EventMessage = 1;
    window.StartPage();
  }
}

// The choice cases that show, following a ShowChoices line at `index`.
int32_t ShownChoiceCount(const TKyrgScriptData& frame, int32_t index) {
  const TKyrEventScriptLine* command = std::as_const(frame.Script).Items(index);
  int32_t count = 0;
  for (int32_t i = index + 1; const TKyrEventScriptLine* line = std::as_const(frame.Script).Items(i); ++i) {
    // Lines at another indent, such as the bodies of the cases and choices nested in them, are
    // passed over. The first line at the command's own indent that is not a case ends the count,
    // as does the end of the script.
    if (line->Indent != command->Indent) continue;
    if (line->Code != KyrCmd::ChoiceCase) break;
    ++count;
  }
  // With this kind the cancel branch has a case line of its own that is never shown. Three choices
  // and a cancel case are counted as 4 and returned as 3.
  if (command->Param(0) == SeparateCancelKind) --count;
  return count;
}

// Lines starting after the current one run now, as part of the command before them.
void RunAbsorbed(TKyrgBaseScripter& scripter, TKyrgScriptData& frame,
                 void (*handler)(TKyrgBaseScripter&, TKyrgScriptData&, const TKyrEventScriptLine&)) {
  const TKyrEventScriptLine& line = *std::as_const(frame.Script).Items(frame.LineIndex);
  // The index moves on before the handler runs, because CmdShowChoices looks for its cases from
  // LineIndex onwards. It also keeps the interpreter from running the absorbed line a second time.
  ++frame.LineIndex;
  handler(scripter, frame, line);
}

// Serves condition kind 5. The subject picks the hero and the test picks the question; the line's
// text matters only for test 1, and an unknown test does not hold.
bool HeroCondition(const TKyrConditionParams& condition, const std::string& name) {
  if (!KyrgPlayer) throw EInternalError("a script ran without the hero states");
  const TKyrgPlayerItem& hero = KyrgPlayer->CheckedGet(condition.Subject);
  const int32_t value = condition.Value;
  switch (condition.Test) {
  case 0:
    return PartyInfo().HasMember(hero.ID);
  case 1:
    return hero.GetName() == name;
  case 2:
    return hero.Level >= value;
  case 3:
    return hero.Hp >= value;
  case 4:
    return hero.KnowsSkill(value);
  case 5:
    return hero.HasEquipped(value);
  case 6:
    return hero.HasCondition(value);
  default:
    return false;
  }
}

// Kinds outside 0 to 9 do not hold, so such a branch goes to its else case.
bool Condition(const TKyrgScriptData& frame, const TKyrEventScriptLine& line) {
  const TKyrgSystem& system = System();
  const auto condition = ReadParams<TKyrConditionParams>(line);
  const int32_t subject = condition.Subject, test = condition.Test;
  switch (condition.Kind) {
  case 0:
    return test == 0 ? system.GetSwitch(subject) : !system.GetSwitch(subject);
  case 1: {
    // Test 0 compares with the value itself; any other test takes the value as the number of a
    // variable to read.
    const int32_t operand = test == 0 ? condition.Value : system.GetVariable(condition.Value);
    return CompareVariable(system.GetVariable(subject), operand, condition.Comparison);
  }
  case 2:
    return test == 0 ? PartyInfo().TimerSeconds() >= subject : PartyInfo().TimerSeconds() <= subject;
  case 3:
    // Both directions include the limit: with exactly 100 gold and a subject of 100, either test
    // holds. The timer above works the same way.
    return test == 0 ? PartyInfo().Gold >= subject : PartyInfo().Gold <= subject;
  case 4:
    return test == 0 ? PartyInfo().HasItem(subject) : !PartyInfo().HasItem(subject);
  case 5:
    return HeroCondition(condition, line.Text);
  case 6:
    // The range is checked first, so a test that is no facing fails without looking up the
    // character.
    return test >= 0 && test <= 3 && ResolveCharacter(subject, frame).Facing == test;
  // Subject 0 matches kind number 1. The sum is made in 64 bits so that adding one to the largest
  // subject cannot overflow, and without a party the condition fails.
  case 7:
    // The vehicle's number one below its kind's, on foot at -1.
    return KyrgParty && int64_t(KyrgParty->VehicleKindNumber) == int64_t(subject) + 1;
  case 8:
    return frame.StartedByActionKey != 0;
  case 9:
    return CadenzaGetMusicLooping() != 0;
  default:
    return false;
  }
}

} // namespace

// The codes do not come in opposite pairs: equality is 0 and inequality 5. With 7 and 5, codes 1,
// 3 and 5 hold. An unknown code fails even for equal values.
bool CompareVariable(int32_t a, int32_t b, int32_t comparison) {
  switch (comparison) {
  case 0:
    return a == b;
  case 1:
    return a >= b;
  case 2:
    return a <= b;
  case 3:
    return a > b;
  case 4:
    return a < b;
  case 5:
    return a != b;
  default:
    return false;
  }
}

void CmdEndOfScript(TKyrgBaseScripter& scripter, TKyrgScriptData&, const TKyrEventScriptLine&) {
  scripter.EndFrame();
}

// Gathers the whole message in one step: its first line, the continuation lines, and then choices
// or a number input if they directly follow and fit on the same page. LineIndex ends after
// whatever was taken in.
void CmdShowMessage(TKyrgBaseScripter& scripter, TKyrgScriptData& frame, const TKyrEventScriptLine& line) {
  TKyrMessageWindow& window = Window();
  System().EventMessage = 1;
  window.StartPage();
  window.AddLine(line.Text);
  for (const TKyrEventScriptLine* next = NextLine(frame); next && next->Code == KyrCmd::MessageLine;
       next = NextLine(frame)) {
    window.AddLine(next->Text);
    ++frame.LineIndex;
  }
  // Set before looking ahead, since plain text must be waited for even when nothing follows it.
  scripter.WaitingForMessage = 1;
  const TKyrEventScriptLine* next = NextLine(frame);
  if (!next) return;
  if (next->Code == KyrCmd::ShowChoices) {
    // Text and choices must fit together: three lines of text and two choices need room for five.
    // If they do not fit, LineIndex stays on the ShowChoices line and it runs later as a command
    // of its own.
    if (ShownChoiceCount(frame, frame.LineIndex) + window.LineCount() <= TKyrMessageWindow::MaxLines)
      RunAbsorbed(scripter, frame, &CmdShowChoices);
  } else if (next->Code == KyrCmd::InputNumber && window.LineCount() < TKyrMessageWindow::MaxLines) {
    // A number input takes one row, so a single free line is enough, hence the strict comparison
    // above.
    RunAbsorbed(scripter, frame, &CmdInputNumber);
  }
}

void CmdSetMessageOptions(TKyrgBaseScripter&, TKyrgScriptData&, const TKyrEventScriptLine& line) {
  struct TParams {
    int32_t Transparent, Position, AutoPosition, KeepEvents;
  };
  const auto options = ReadParams<TParams>(line);
  TKyrgSystem& system = System();
  system.MessageTransparent = options.Transparent;
  system.MessagePosition = options.Position;
  system.MessageAutoPosition = options.AutoPosition != 0;
  system.MessageKeepEvents = options.KeepEvents != 0;
}

void CmdSetFace(TKyrgBaseScripter&, TKyrgScriptData&, const TKyrEventScriptLine& line) {
  TKyrgSystem& system = System();
  system.FaceName = line.Text;
  system.FaceIndex = line.Param(0);
  system.FaceRight = line.Param(1);
  system.FaceFlipped = line.Param(2) != 0;
  // LoadFace takes no arguments, so the name has to be stored before it is called.
  system.LoadFace();
}

void CmdShowChoices(TKyrgBaseScripter& scripter, TKyrgScriptData& frame, const TKyrEventScriptLine& line) {
  StartPageUnlessOpen();
  TKyrMessageWindow& window = Window();
  window.CancelKind = line.Param(0);
  // The scan uses its own index and leaves LineIndex at the first case, because the case lines
  // must still run after the answer to pick the branch.
  for (int32_t i = frame.LineIndex; const TKyrEventScriptLine* next = std::as_const(frame.Script).Items(i);
       ++i) {
    if (next->Indent != line.Indent) continue;
    // The cancel case has value 4, so it ends the list and its text is not offered as a choice.
    if (next->Code != KyrCmd::ChoiceCase || next->Param(0) > LastChoiceValue) break;
    window.AddChoice(next->Text);
  }
  scripter.WaitingForMessage = 1;
  // The answer goes to the slot for this line's indent, the level at which CmdChoiceCase looks it
  // up. Choices nested deeper therefore have a slot of their own.
  window.ResultTarget = frame.ResultSlot(line.Indent);
}

void CmdInputNumber(TKyrgBaseScripter& scripter, TKyrgScriptData&, const TKyrEventScriptLine& line) {
  StartPageUnlessOpen();
  TKyrMessageWindow& window = Window();
  window.NumberDigits = line.Param(0);
  window.NumberVariable = line.Param(1);
  scripter.WaitingForMessage = 1;
}

void CmdWait(TKyrgBaseScripter& scripter, TKyrgScriptData&, const TKyrEventScriptLine& line) {
  // One unit is six frames, so 10 waits 60 frames. Zero or less becomes one frame, and a product
  // beyond 32 bits, such as 400000000 times 6, is cut to the largest count instead of wrapping.
  const int64_t frames = int64_t(line.Param(0)) * 6;
  scripter.WaitFrames =
      static_cast<int32_t>(std::clamp<int64_t>(frames, 1, std::numeric_limits<int32_t>::max()));
}

void CmdKeyInput(TKyrgBaseScripter& scripter, TKyrgScriptData&, const TKyrEventScriptLine& line) {
  struct TParams {
    int32_t Variable, Wait, Directions, Decision, Cancel;
  };
  const auto key = ReadParams<TParams>(line);
  // The choice of keys is kept on the scripter because ReadKeyCode gets it from there, and a
  // waiting command needs it after this handler has returned.
  scripter.KeyVariable = key.Variable;
  scripter.KeyDirections = key.Directions != 0;
  scripter.KeyDecision = key.Decision != 0;
  scripter.KeyCancel = key.Cancel != 0;
  if (key.Wait != 0) {
    scripter.WaitingForKey = 1;
    // A key pressed before the command (the one that closed a message) is not the answer.
    if (MultiInput) MultiInput->Poll();
    return;
  }
  System().SetVariable(scripter.KeyVariable, ReadKeyCode(scripter, false));
  // The variable has just changed, so the map's events are refreshed at once rather than left with
  // the old value.
  if (KyrgMap) KyrgMap->Events.RefreshDirty();
}

void CmdConditionalBranch(TKyrgBaseScripter&, TKyrgScriptData& frame, const TKyrEventScriptLine& line) {
  const bool holds = Condition(frame, line);
  // The byte holds the number of the case to enter: 0 for the branch body, 1 for the else case.
  // EnterCase then treats this line itself as case 0.
  BlockResult(frame, line.Indent) = holds ? 0 : 1;
  EnterCase(frame, line, 0);
}

// Decides whether a case body runs. With a result of 2, cases 0 and 1 are skipped, case 2 runs and
// sets the byte to 255, and case 3 is then skipped because 255 matches no case. Without that mark
// a later case with the same value would run too.
void EnterCase(TKyrgScriptData& frame, const TKyrEventScriptLine& line, int32_t value) {
  uint8_t& result = BlockResult(frame, line.Indent);
  if (result != value)
    SkipBlock(frame, line.Indent);
  else
    result = 255;
}

void CmdChoiceCase(TKyrgBaseScripter&, TKyrgScriptData& frame, const TKyrEventScriptLine& line) {
  EnterCase(frame, line, line.Param(0));
}

// Nothing happens when the script reaches a label; it only marks a target for CmdJumpToLabel.
void CmdLabel(TKyrgBaseScripter&, TKyrgScriptData&, const TKyrEventScriptLine&) {}

void CmdJumpToLabel(TKyrgBaseScripter&, TKyrgScriptData& frame, const TKyrEventScriptLine& line) {
  // The first label with the number wins; without one the script goes on after the jump.
  const int32_t target = frame.Script.FirstLineWith(KyrCmd::Label, line.Param(0));
  if (target >= 0) frame.LineIndex = target + 1;
}

// Only marks the place that CmdLoopEnd searches for, so entering a loop needs no stored state.
void CmdLoop(TKyrgBaseScripter&, TKyrgScriptData&, const TKyrEventScriptLine&) {}

void CmdLoopEnd(TKyrgBaseScripter&, TKyrgScriptData& frame, const TKyrEventScriptLine& line) {
  // LineIndex is already past the LoopEnd line, so the line before that one is two back. For a
  // LoopEnd at 9 the search starts at 8, and a Loop at 4 makes the script go on at 5.
  for (int32_t i = frame.LineIndex - 2; i >= 0; --i) {
    const TKyrEventScriptLine* start = std::as_const(frame.Script).Items(i);
    // The indent must match as well, or the end of an outer loop would stop at a loop nested
    // inside it.
    if (start->Code == KyrCmd::Loop && start->Indent == line.Indent) {
      frame.LineIndex = i + 1;
      return;
    }
  }
}

void CmdBreakLoop(TKyrgBaseScripter&, TKyrgScriptData& frame, const TKyrEventScriptLine&) {
  while (const TKyrEventScriptLine* next = NextLine(frame)) {
    // The line with code 0 is not passed over, so it still runs as the next command.
    if (next->Code == 0) return;
    // The step comes before the test so that LoopEnd itself is passed; stopping on it would make
    // CmdLoopEnd jump back into the loop.
    ++frame.LineIndex;
    if (next->Code == KyrCmd::LoopEnd) return;
  }
}

void CmdEndEvent(TKyrgBaseScripter& scripter, TKyrgScriptData&, const TKyrEventScriptLine&) {
  scripter.EndFrame();
}

void CmdEraseEvent(TKyrgBaseScripter&, TKyrgScriptData& frame, const TKyrEventScriptLine&) {
  // Event 0 means the frame belongs to no map event, as in a common event started by CmdCallEvent,
  // so there is nothing to erase.
  if (frame.EventId == 0 || !KyrgMap) return;
  if (TKyrgEventItem* event = KyrgMap->Events.Find(frame.EventId)) event->Active = 0;
}

void CmdCallEvent(TKyrgBaseScripter& scripter, TKyrgScriptData& frame, const TKyrEventScriptLine& line) {
  // Checked before any frame is pushed, so events that call each other without end stop with an
  // error instead of growing the stack forever.
  if (scripter.Frames.Count() > KyrCallDepthLimit) throw EZanError("Events Call Limit Exceeded");
  if (line.Param(0) == 0) {
    if (!KyrCommonEvent) throw EInternalError("a call ran without the database");
    // A common event runs with event number 0, not the caller's, so CmdEraseEvent does nothing
    // inside it.
    PushCall(scripter, KyrCommonEvent->CheckedGet(line.Param(1)).Script, 0);
    return;
  }
  int32_t eventId = 0, pageId = 0;
  if (line.Param(0) == 1) {
    eventId = line.Param(1) == CodeThisEvent ? frame.EventId : line.Param(1);
    pageId = line.Param(2);
  } else {
    // Here both numbers come from variables, and the value for the calling event is not recognised
    // in this form.
    eventId = System().GetVariable(line.Param(1));
    pageId = System().GetVariable(line.Param(2));
  }
  if (!KyrMap) throw EInternalError("a call ran without the map unit");
  const TKyrEventPageItem& page = KyrMap->Events.CheckedGet(eventId).Pages.CheckedGet(pageId);
  // The new frame carries the called event's number, so an erase within the page acts on that
  // event and not on the caller.
  PushCall(scripter, page.Script, eventId);
}

void CmdComment(TKyrgBaseScripter&, TKyrgScriptData& frame, const TKyrEventScriptLine&) {
  // Continuation lines are passed here in one step, and the first line of another kind is left to
  // run next.
  while (const TKyrEventScriptLine* next = NextLine(frame)) {
    if (next->Code != KyrCmd::CommentLine) return;
    ++frame.LineIndex;
  }
}
