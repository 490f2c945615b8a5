// The event interpreter: one command at a time with its built-in waits, the block rule of the
// branching commands, and the per-frame run loops of the foreground, parallel and battle
// interpreters. What each command does is in the command table and its families' handlers.
#pragma once

#include "world/KyrgParty.h"
#include "world/KyrgScripter.h"

#include <cstdint>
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

// What the interpreter asks of the scenes above it. The main form installs one host for the whole
// game and forwards each call to the scene that answers it; the host decides what a call does while
// that scene is not running (the field's calls outside the map, the battle's outside a battle).
class IKyrInterpreterHost {
public:
  virtual ~IKyrInterpreterHost() = default;
  // The inn's rest: fade out, the inn music, everyone recovered, fade in.
  virtual void InnStay() = 0;
  // Ends the game when every party member is down (asked after commands that change the party).
  virtual void CheckGameOver() = 0;
  // A transfer remembered for the end of the field's update, and one performed now.
  virtual void RequestTransfer(int32_t mapId, int32_t x, int32_t y) = 0;
  virtual void PerformTransfer() = 0;
  // The screen erased (when shown) or shown with a transition.
  virtual void HideScreen(int32_t transition) = 0;
  virtual void RevealScreen(int32_t transition) = 0;
  // The save screen in save mode, coming back to the map.
  virtual void OpenSaveScreen() = 0;
  // Fades out the scene of a slot with a brightness step per frame.
  virtual void FadeOutScene(int sceneId, double step) = 0;
  // The shop and the name input scenes handed their inputs.
  virtual void OpenShop(TKyrShopRequest request) = 0;
  virtual void OpenNameInput(const TKyrNameRequest& request) = 0;
  // The battle: handed its inputs and begun from the map.
  virtual void StartBattle(const TKyrBattleRequest& request) = 0;
  // The running battle's backdrop loaded from another file, and the battle ended at once.
  virtual void SetBattleBackdrop(const std::string& name) = 0;
  virtual void AbortBattle() = 0;
};

// Installs the host the commands call (none to withdraw it); the previous one is returned so that a
// caller can put it back.
IKyrInterpreterHost* InstallInterpreterHost(IKyrInterpreterHost* host);
// The installed host; a call that finds none is an internal error naming the call.
IKyrInterpreterHost& InterpreterHost(const char* call);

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
