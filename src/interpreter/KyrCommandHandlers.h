// The handlers of the command table, by family.
#pragma once

#include "interpreter/KyrCommandTable.h"

#include <cstdint>

// The comparisons of the variable conditions by their number: 0 equal, 1 at least, 2 at most,
// 3 greater, 4 less, 5 different; any other number is false.
bool CompareVariable(int32_t a, int32_t b, int32_t comparison);

// --- Messages and flow.
void CmdEndOfScript(TKyrgBaseScripter&, TKyrgScriptData&, const TKyrEventScriptLine&);
// This row and the next four, down to CmdInputNumber, carry the Message gate. While the window
// blocks them, StepScript returns without advancing LineIndex, so the same line is tried again on
// the next call.
void CmdShowMessage(TKyrgBaseScripter&, TKyrgScriptData&, const TKyrEventScriptLine&);
void CmdSetMessageOptions(TKyrgBaseScripter&, TKyrgScriptData&, const TKyrEventScriptLine&);
void CmdSetFace(TKyrgBaseScripter&, TKyrgScriptData&, const TKyrEventScriptLine&);
void CmdShowChoices(TKyrgBaseScripter&, TKyrgScriptData&, const TKyrEventScriptLine&);
void CmdInputNumber(TKyrgBaseScripter&, TKyrgScriptData&, const TKyrEventScriptLine&);
void CmdWait(TKyrgBaseScripter&, TKyrgScriptData&, const TKyrEventScriptLine&);
// While WaitingForKey is set, StepScript polls the input itself and stores each reading in
// KeyVariable. The next line runs only once that variable reads back as nonzero.
void CmdKeyInput(TKyrgBaseScripter&, TKyrgScriptData&, const TKyrEventScriptLine&);
void CmdConditionalBranch(TKyrgBaseScripter&, TKyrgScriptData&, const TKyrEventScriptLine&);
void CmdLabel(TKyrgBaseScripter&, TKyrgScriptData&, const TKyrEventScriptLine&);
// LineIndex already points past the jump line when the handler runs, and StepScript does not
// change it afterwards, so the index a handler leaves is the line that runs next.
void CmdJumpToLabel(TKyrgBaseScripter&, TKyrgScriptData&, const TKyrEventScriptLine&);
void CmdLoop(TKyrgBaseScripter&, TKyrgScriptData&, const TKyrEventScriptLine&);
void CmdBreakLoop(TKyrgBaseScripter&, TKyrgScriptData&, const TKyrEventScriptLine&);
void CmdEndEvent(TKyrgBaseScripter&, TKyrgScriptData&, const TKyrEventScriptLine&);
void CmdEraseEvent(TKyrgBaseScripter&, TKyrgScriptData&, const TKyrEventScriptLine&);
void CmdCallEvent(TKyrgBaseScripter&, TKyrgScriptData&, const TKyrEventScriptLine&);
void CmdComment(TKyrgBaseScripter&, TKyrgScriptData&, const TKyrEventScriptLine&);
// Case lines are ordinary rows that execute when control reaches them.
void CmdChoiceCase(TKyrgBaseScripter&, TKyrgScriptData&, const TKyrEventScriptLine&);
void CmdElseCase(TKyrgBaseScripter&, TKyrgScriptData&, const TKyrEventScriptLine&);
void CmdLoopEnd(TKyrgBaseScripter&, TKyrgScriptData&, const TKyrEventScriptLine&);
