// The scene-calling commands of the map: the save screen, the main menu, their permissions, game
// over and the return to the title. A call writes the scene number and returns; the foreground loop
// stops on the pending change and the script goes on when the map runs again.
#include "interpreter/SceneCallCommands.h"

#include "base/Errors.h"
#include "interpreter/KyrHandlerState.h"
#include "interpreter/KyrInterpreter.h"
#include "media/Cadenza.h"
#include "media/VitrelDraw.h"
#include "world/KyrgSystem.h"

namespace {

using KyrHandlerState::System;

// The game over fades the scene out by this much brightness a frame.
constexpr double GameOverFadeStep = 3;

// A permission is on or off; any non-zero parameter allows.
uint8_t Permission(const TKyrEventScriptLine& line) { return line.Param(0) != 0 ? 1 : 0; }

} // namespace

void CmdCallSaveScreen(TKyrgBaseScripter&, TKyrgScriptData&, const TKyrEventScriptLine&) {
  InterpreterHost("OpenSaveScreen").OpenSaveScreen();
}

void CmdAllowSaving(TKyrgBaseScripter&, TKyrgScriptData&, const TKyrEventScriptLine& line) {
  System().SaveAllowed = Permission(line);
}

void CmdCallMenu(TKyrgBaseScripter&, TKyrgScriptData&, const TKyrEventScriptLine&) {
  System().SceneId = siMenu;
}

void CmdAllowMenu(TKyrgBaseScripter&, TKyrgScriptData&, const TKyrEventScriptLine& line) {
  System().MenuAllowed = Permission(line);
}

void CmdGameOver(TKyrgBaseScripter&, TKyrgScriptData&, const TKyrEventScriptLine&) {
  TKyrgSystem& system = System();
  system.PlayMusic(system.SystemMusic(msGameOver));
  const int current = system.SceneId == siBattle ? siBattle : siField;
  InterpreterHost("FadeOutScene").FadeOutScene(current, GameOverFadeStep);
  system.SceneId = siGameOver;
}

void CmdReturnToTitle(TKyrgBaseScripter&, TKyrgScriptData&, const TKyrEventScriptLine&) {
  CadenzaStopMusic();
  CadenzaStopSound();
  // The main loop catches the signal and starts again from its reset at the title.
  throw EVitrelDrawReset();
}
