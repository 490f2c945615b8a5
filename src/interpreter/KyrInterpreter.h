// The event interpreter: one command at a time with its built-in waits, the block rule of the
// branching commands, and the per-frame run loops of the foreground, parallel and battle
// interpreters. What each command does is in the command table and its families' handlers.
#pragma once

#include "world/KyrgParty.h"
#include "world/KyrgScripter.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class TKyrgBattleScripter;
class TKyrgCharacter;

// Each run loop executes at most this many commands per call.
constexpr int32_t KyrRunLoopLimit = 10000;
// A call may push a frame onto at most this many.
constexpr int32_t KyrCallDepthLimit = 1000;

// Key codes of the key-input command.
enum TKyrKeyCode : int32_t {
  kcNone = 0,
  kcDown = 1,
  kcLeft = 2,
  kcRight = 3,
  kcUp = 4,
  kcDecision = 5,
  kcCancel = 6
};

// What the shop command hands to the shop scene.
struct TKyrShopRequest {
  int32_t Kind = 0;       // 0 buy and sell, 1 buy only, 2 sell only
  int32_t MessageSet = 0; // the vocabulary's shop set
  TKyrgResultSlot ResultTarget;
  std::vector<int32_t> Goods;
};

// What the name-input command hands to the name input scene.
struct TKyrNameRequest {
  int32_t HeroId = 0;
  int32_t InitialPage = 0;
  bool ShowCurrentName = false;
};

// What the battle command hands to the battle scene: the battle's inputs and the slot of the calling
// frame that receives its outcome.
struct TKyrBattleRequest {
  TKyrgBattleSetup Setup;
  TKyrgResultSlot ResultTarget;
};

// What the interpreter asks of the scenes. The field scene installs its part while it is alive, the
// main form the rest; without them the inn stay and the game-over check are skipped and the screen
// commands change nothing on screen.
struct TKyrInterpreterHost {
  std::function<void()> InnStay;
  // Ends the game when every party member is down (asked after commands that change the party).
  std::function<void()> CheckGameOver;
  // A transfer remembered for the end of the field's update, and one performed now.
  std::function<void(int32_t mapId, int32_t x, int32_t y)> RequestTransfer;
  std::function<void()> PerformTransfer;
  // The screen erased (when shown) or shown with a transition.
  std::function<void(int32_t transition)> HideScreen;
  std::function<void(int32_t transition)> RevealScreen;
  // The save screen in save mode, coming back to the map; without it the command does nothing.
  std::function<void()> OpenSaveScreen;
  // Fades out the scene of a slot with a brightness step per frame; without it nothing fades.
  std::function<void(int sceneId, double step)> FadeOutScene;
  // The shop and the name input scenes, installed by the main form; a command whose scene is missing
  // raises an internal error.
  std::function<void(TKyrShopRequest)> OpenShop;
  std::function<void(const TKyrNameRequest&)> OpenNameInput;
  // The battle: handed its inputs and begun from the map (the field scene's part); a command whose
  // scene is missing raises an internal error.
  std::function<void(const TKyrBattleRequest&)> StartBattle;
  // The running battle's backdrop loaded from another file, and the battle ended at once (the
  // battle scene's part; both do nothing outside a battle).
  std::function<void(const std::string& name)> SetBattleBackdrop;
  std::function<void()> AbortBattle;
};
extern TKyrInterpreterHost KyrInterpreterHost;

// Connects the game state's parallel interpreters to the stepping here (idempotent).
void InstallInterpreter();

// Executes at most one command of the top frame; false when the interpreter must wait.
bool StepScript(TKyrgBaseScripter& scripter);

// The per-frame run loops.
void RunForeground(TKyrgScripter& scripter);
void RunParallel(TKyrgRegularScripter& scripter);
void RunBattle(TKyrgBattleScripter& scripter);

// The key code of the input for the accepted kinds: in waiting mode the buttons newly pressed this
// frame, in immediate mode the walking direction and the buttons held.
int32_t ReadKeyCode(const TKyrgBaseScripter& scripter, bool waiting);

// A character named by a command: 10001 the party, 10002-10004 the vehicles, 10005 the frame's own
// event, any other value a map event ("Invalid Event Name" when the map has none of that ID).
TKyrgCharacter& ResolveCharacter(int32_t code, const TKyrgScriptData& frame);

// The block result byte of an indent level, the array grown to hold it (new bytes are 0).
uint8_t& BlockResult(TKyrgScriptData& frame, int32_t indent);
// Advances LineIndex to the next line whose indent equals `indent` (a following case or the end line
// of the block); the lines of deeper indent are passed over. Stops at the script's last line.
void SkipBlock(TKyrgScriptData& frame, int32_t indent);
// The line the frame runs next, none past the end.
const TKyrEventScriptLine* NextLine(const TKyrgScriptData& frame);
// Pushes a frame with the script; "Events Call Limit Exceeded" past the call depth.
TKyrgScriptData& PushCall(TKyrgBaseScripter& scripter, const TKyrEventScriptList& script, int32_t eventId);
