// The handlers of the command table, by family.
#pragma once

#include "interpreter/KyrCommandTable.h"

// --- Messages and flow.
void CmdEndOfScript(TKyrgBaseScripter&, TKyrgScriptData&, const TKyrEventScriptLine&);
void CmdShowMessage(TKyrgBaseScripter&, TKyrgScriptData&, const TKyrEventScriptLine&);
void CmdSetMessageOptions(TKyrgBaseScripter&, TKyrgScriptData&, const TKyrEventScriptLine&);
void CmdSetFace(TKyrgBaseScripter&, TKyrgScriptData&, const TKyrEventScriptLine&);
void CmdShowChoices(TKyrgBaseScripter&, TKyrgScriptData&, const TKyrEventScriptLine&);
void CmdInputNumber(TKyrgBaseScripter&, TKyrgScriptData&, const TKyrEventScriptLine&);
void CmdWait(TKyrgBaseScripter&, TKyrgScriptData&, const TKyrEventScriptLine&);
void CmdKeyInput(TKyrgBaseScripter&, TKyrgScriptData&, const TKyrEventScriptLine&);
void CmdConditionalBranch(TKyrgBaseScripter&, TKyrgScriptData&, const TKyrEventScriptLine&);
void CmdLabel(TKyrgBaseScripter&, TKyrgScriptData&, const TKyrEventScriptLine&);
void CmdJumpToLabel(TKyrgBaseScripter&, TKyrgScriptData&, const TKyrEventScriptLine&);
void CmdLoop(TKyrgBaseScripter&, TKyrgScriptData&, const TKyrEventScriptLine&);
void CmdBreakLoop(TKyrgBaseScripter&, TKyrgScriptData&, const TKyrEventScriptLine&);
void CmdEndEvent(TKyrgBaseScripter&, TKyrgScriptData&, const TKyrEventScriptLine&);
void CmdEraseEvent(TKyrgBaseScripter&, TKyrgScriptData&, const TKyrEventScriptLine&);
void CmdCallEvent(TKyrgBaseScripter&, TKyrgScriptData&, const TKyrEventScriptLine&);
void CmdComment(TKyrgBaseScripter&, TKyrgScriptData&, const TKyrEventScriptLine&);
void CmdChoiceCase(TKyrgBaseScripter&, TKyrgScriptData&, const TKyrEventScriptLine&);
void CmdElseCase(TKyrgBaseScripter&, TKyrgScriptData&, const TKyrEventScriptLine&);
void CmdLoopEnd(TKyrgBaseScripter&, TKyrgScriptData&, const TKyrEventScriptLine&);
