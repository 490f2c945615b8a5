// The handlers of the command table, by family.
#pragma once

#include "interpreter/KyrCommandTable.h"

#include <cstdint>

// The comparisons of the variable conditions by their number: 0 equal, 1 at least, 2 at most,
// 3 greater, 4 less, 5 different; any other number is false.
bool CompareVariable(int32_t a, int32_t b, int32_t comparison);

// A case line of a block (an else, a choice, an outcome of a battle, a shop or an inn): its block runs
// when the result the block's opening line recorded at this indent is `value`, else it is skipped. A
// case that runs marks the result taken (255), so no later case of the block runs.
void EnterCase(TKyrgScriptData& frame, const TKyrEventScriptLine& line, int32_t value);
// The handler of a case line that always stands for the same result.
template <int32_t Value>
void CmdCase(TKyrgBaseScripter&, TKyrgScriptData& frame, const TKyrEventScriptLine& line) {
  EnterCase(frame, line, Value);
}

// --- Messages and flow.
TKyrCommandFunction CmdEndOfScript;
TKyrCommandFunction CmdShowMessage;
TKyrCommandFunction CmdSetMessageOptions;
TKyrCommandFunction CmdSetFace;
TKyrCommandFunction CmdShowChoices;
TKyrCommandFunction CmdInputNumber;
TKyrCommandFunction CmdWait;
TKyrCommandFunction CmdKeyInput;
TKyrCommandFunction CmdConditionalBranch;
TKyrCommandFunction CmdLabel;
TKyrCommandFunction CmdJumpToLabel;
TKyrCommandFunction CmdLoop;
TKyrCommandFunction CmdBreakLoop;
TKyrCommandFunction CmdEndEvent;
TKyrCommandFunction CmdEraseEvent;
TKyrCommandFunction CmdCallEvent;
TKyrCommandFunction CmdComment;
TKyrCommandFunction CmdChoiceCase;
// The else of a conditional branch: the case of a false condition (1).
inline constexpr TKyrCommandHandler CmdElseCase = CmdCase<1>;
TKyrCommandFunction CmdLoopEnd;
