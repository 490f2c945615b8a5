// The battle scene: the start with the troop's appearance, the party's and each hero's commands, the
// turn order, the troop's battle events, victory, defeat and escape, and the way back to the map. It
// is the stage the units' actions play on: the timed pauses and the four message lines.
#pragma once

#include "battle/KyrBattleActions.h"
#include "battle/KyrBattleStage.h"
#include "battle/KyrBattleTurn.h"
#include "scenes/KyrScene.h"
#include "ui/BattleWindows.h"
#include "ui/ItemWindows.h"
#include "world/KyrgParty.h"
#include "world/KyrgScripter.h"

#include <array>
#include <cstdint>
#include <exception>
#include <string>
#include <vector>

class TKyrgUnitItem;
class TKyrgPlayerItem;

// Ends the battle's control flow once the battle is over; the scene's update catches it.
class EKyrBattleEnd : public std::exception {
public:
  const char* what() const noexcept override { return "the battle is over"; }
};

// How a battle ended, as written to the calling script's result byte.
enum TKyrBattleResult : uint8_t { brVictory = 0, brEscape = 1, brDefeat = 2, brAborted = 3 };

// The phases of a turn.
enum TKyrBattlePhase : uint8_t { bpPartyCommand = 0, bpHeroCommand = 1, bpActions = 2 };

// Scene 2 (`KyrBattleScene`). The field scene or the battle command sets the inputs, then `SceneId` 2.
class TKyrBattleScene : public TKyrScene, public IKyrBattleStage {
public:
  // Which window takes the keys while a hero is commanded.
  enum TChoice : uint8_t { chCommand, chMonster, chSkill, chItem, chAllyForSkill, chAllyForItem };

  TKyrBattleScene();
  ~TKyrBattleScene() override;

  void Reset() override;
  void Update() override;
  void Draw() override;

  // IKyrBattleStage.
  void Pause(int32_t minimum, int32_t maximum) override;
  void SetMessageLine(int32_t line, const std::string& text) override;
  void ClearMessageLines(int32_t from) override;
  void ClearMessageWindow() override;
  bool FirstStrike() const override { return Setup.FirstStrike; }

  // One frame of the battle's world: screen effects, the monsters' effects and animation, the windows,
  // the message window, the battle events' interpreter and the timer.
  void FrameUpdate();
  // Poll, frame update and one drawn frame.
  void RunFrame();

  // Pushes the first page of the troop that has not run in this action phase and whose conditions
  // hold; whether one was started.
  bool StartNextPage();
  // The end check, then the battle events until none is left to start.
  void RunBattleEvents();
  // The end check: every party member out of action is a defeat, no monster standing a victory.
  void CheckEnd();
  // Writes the result, hands the heroes back, erases the battle and returns to the map (or the game
  // over, or the end of a battle test); always raises EKyrBattleEnd.
  [[noreturn]] void EndBattle(TKyrBattleResult result);
  // The backdrop file, loaded again.
  void SetBackdrop(const std::string& name);
  // The battle commands reach the battle only while it runs: the backdrop changed, and the battle
  // ended at once (nothing while it is already ending).
  void CommandBackdrop(const std::string& name);
  void CommandAbort();

  // The inputs, set before the scene becomes current.
  TKyrgBattleSetup Setup;
  // The calling frame's block byte for the outcome; nowhere once the frame is gone (or for a battle
  // no script started).
  TKyrgResultSlot ResultTarget;
  bool ScreenWasHidden = false;

  uint8_t Phase = bpPartyCommand;
  TChoice Choice = chCommand;
  TVitrelSheet Backdrop;
  TKyrBattleStatusWindow StatusWindow;
  TKyrBattleCommandWindow PartyCommandWindow;
  TKyrBattleCommandWindow HeroCommandWindow;
  TKyrSkillWindow SkillWindow;
  TKyrItemWindow ItemWindow;
  TKyrBattleStatusWindow TargetStatusWindow;
  TKyrBattleMonsterWindow MonsterWindow;
  TKyrBattleMessageWindow MessageWindow;
  int32_t CurrentHero = -1;
  TKyrgPlayerItem* CurrentHeroUnit = nullptr;
  int32_t ItemTopRow = 0;
  int32_t ItemCursor = 0;
  int32_t EscapeChance = 0;
  std::vector<TKyrgUnitItem*> ActionOrder;
  // The actions the units take on this stage; its MessageLine is the scene's.
  TKyrBattleActions Actions{*this};

protected:
  // The battle begins: the backdrop, the troop, the transition in, the appearance and the first
  // turn. The scene counts as built (the battle running) from before its picture comes in.
  void Build() override;

private:
  void StartTurn();
  void ShowPartyCommand();
  void UpdatePartyCommand();
  void UpdateHeroCommand();
  void NextHero();
  void PreviousHero();
  void CommandHero();
  // The target by a skill's scope (-1: a skill that is not of normal type, or an item without target).
  void ChooseTarget(int skillScope, bool forItem);
  // The target a skill asks for: a normal skill's scope, none for the others.
  void ChooseSkillTarget(int32_t skillId, bool forItem);
  void BackToHeroCommand();
  // The cancel sound, back to the hero's commands.
  void CancelChoice();
  // The decision sound for a usable choice, the buzzer for another; whether it was usable.
  bool Accepted(bool usable);
  // The skill, item, monster and target windows of a hero's choice closed.
  void ReleaseChoiceWindows();
  // The hero's choice is complete: the choice windows go and the next hero follows.
  void ChoiceMade();
  // The scene's own state back to its start, leaving the inputs alone.
  void ResetState();
  void BeginActionPhase();
  void ActionStep();
  void TryEscape();
  void SlideWindows(bool left);
  void ShowAppearance();
  void ShowPoolInWindow();
  void Victory();
  void Defeat();
  void HideCommandWindows();
  void OpenDebugInBattle();
  bool PartyCanBeCommanded() const;
  TKyrgPlayerItem* Member(int32_t position) const;
  std::array<TKyrWindow*, 8> Windows();

  // Set while the battle ends, so that the frames of the end do not end it again.
  bool Ending_ = false;
};

extern TKyrBattleScene* KyrBattleScene;
