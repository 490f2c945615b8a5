// The battle command, which hands a battle to the battle scene and reads its outcome through the case
// lines, and the commands of battle events on the troop's monsters, the backdrop and the animation.
#include "interpreter/BattleCommands.h"

#include "base/Errors.h"
#include "data/DataBaseObj.h"
#include "interpreter/KyrCommandHandlers.h"
#include "interpreter/KyrHandlerState.h"
#include "interpreter/KyrInterpreter.h"
#include "interpreter/KyrLineParams.h"
#include "world/KyrgMap.h"
#include "world/KyrgMonster.h"
#include "world/KyrgParty.h"
#include "world/KyrgPlayer.h"
#include "world/KyrgSystem.h"

namespace {

using KyrHandlerState::System;

// A defeated monster fades out over this many frames.
constexpr int32_t DefeatFadeFrames = 36;

// A monster by its 0-based troop position ("Invalid Monster Chara" past the troop's end).
TKyrgMonsterItem& Monster(int32_t position) {
  if (!KyrgMonster) throw EZanError("Invalid Monster Chara");
  return KyrgMonster->CheckedIndex(position);
}

// A missing hero table is reported like a hero that does not exist.
TKyrgPlayerItem& Hero(int32_t heroId) {
  if (!KyrgPlayer) throw EZanError("Invalid Hero");
  return KyrgPlayer->CheckedGet(heroId);
}

// A parameter given directly (kind 0) or as the number of the variable that holds it (kind 1); any
// other kind gives 0.
int32_t DirectOrVariable(int32_t kind, int32_t value) {
  if (kind == 0) return value;
  if (kind == 1) return System().GetVariable(value);
  return 0;
}

// The backdrop of a battle from the map: the map's battle background, else the terrain's under the
// party.
std::string MapBackdrop() {
  // The map's own background wins. Without map, party or terrain data the name is empty rather
  // than an error.
  const TKyrgSystem& system = System();
  if (!system.MapBattleBackground.empty()) return system.MapBattleBackground;
  if (!KyrgMap || !KyrgParty || !KyrGround) return std::string();
  const TKyrGroundItem* terrain = KyrGround->Find(KyrgMap->TerrainIdAt(KyrgParty->X, KyrgParty->Y));
  return terrain ? terrain->Background : std::string();
}

bool BattleCondition(const TKyrEventScriptLine& line) {
  const auto condition = ReadParams<TKyrConditionParams>(line);
  switch (condition.Kind) {
  case 0:
    return System().GetSwitch(condition.Subject) == (condition.Test == 0);
  case 1: {
    const int32_t other = condition.Test == 0 ? condition.Value : System().GetVariable(condition.Value);
    return CompareVariable(System().GetVariable(condition.Subject), other, condition.Comparison);
  }
  case 2:
    return Hero(condition.Subject).CanAct();
  case 3:
    return Monster(condition.Subject).CanAct();
  default:
    return false;
  }
}

} // namespace

void CmdStartBattle(TKyrgBaseScripter& scripter, TKyrgScriptData& frame, const TKyrEventScriptLine& line) {
  IKyrInterpreterHost& host = InterpreterHost("StartBattle");
  struct TParams {
    int32_t TroopKind, Troop, BackdropKind, EscapeMode, DefeatMode, FirstStrike;
  };
  const auto battle = ReadParams<TParams>(line);
  TKyrBattleRequest request;
  TKyrgBattleSetup& setup = request.Setup;
  switch (battle.TroopKind) {
  case 0:
    setup.TroopId = battle.Troop;
    break;
  case 1:
    setup.TroopId = System().GetVariable(battle.Troop);
    break;
  default:
    setup.TroopId = 0;
    break;
  }
  setup.BackdropName = battle.BackdropKind == 1 ? line.Text : MapBackdrop();
  setup.EscapeAllowed = battle.EscapeMode > 0;
  setup.DefeatContinues = battle.DefeatMode > 0;
  setup.FirstStrike = battle.FirstStrike != 0;
  request.ResultTarget = frame.ResultSlot(line.Indent);
  host.StartBattle(request);
  // Escaping from this battle ends the event instead of running its escape case.
  scripter.EscapeEndsEvent = battle.EscapeMode == 1 ? 1 : 0;
}

void CmdChangeMonsterHp(TKyrgBaseScripter&, TKyrgScriptData&, const TKyrEventScriptLine& line) {
  struct TParams {
    int32_t Monster, Operation, AmountKind, Amount, MayKill;
  };
  const auto params = ReadParams<TParams>(line);
  TKyrgMonsterItem& monster = Monster(params.Monster);
  const int32_t amount = DirectOrVariable(params.AmountKind, params.Amount);
  if (params.Operation == 0) {
    monster.RecoverHp(amount);
    return;
  }
  const bool standing = monster.Hp > 0;
  monster.LoseHp(amount, params.MayKill != 0);
  if (standing && monster.Hp == 0) {
    System().PlaySystemSound(TKyrgSoundSlot::MonsterDefeat);
    monster.DeathFade = DefeatFadeFrames;
  }
}

void CmdChangeMonsterMp(TKyrgBaseScripter&, TKyrgScriptData&, const TKyrEventScriptLine& line) {
  struct TParams {
    int32_t Monster, Operation, AmountKind, Amount;
  };
  const auto params = ReadParams<TParams>(line);
  TKyrgMonsterItem& monster = Monster(params.Monster);
  const int32_t amount = DirectOrVariable(params.AmountKind, params.Amount);
  if (params.Operation == 0)
    monster.RecoverMp(amount);
  else
    monster.LoseMp(amount);
}

void CmdChangeMonsterCondition(TKyrgBaseScripter&, TKyrgScriptData&, const TKyrEventScriptLine& line) {
  TKyrgMonsterItem& monster = Monster(line.Param(0));
  if (line.Param(1) == 0)
    monster.AddCondition(line.Param(2));
  else
    monster.RemoveCondition(line.Param(2));
}

void CmdRevealMonster(TKyrgBaseScripter&, TKyrgScriptData&, const TKyrEventScriptLine& line) {
  Monster(line.Param(0)).Present = 1;
}

void CmdSetBackdrop(TKyrgBaseScripter&, TKyrgScriptData&, const TKyrEventScriptLine& line) {
  InterpreterHost("SetBattleBackdrop").SetBattleBackdrop(line.Text);
}

void CmdPlayBattleAnimation(TKyrgBaseScripter& scripter, TKyrgScriptData&, const TKyrEventScriptLine& line) {
  if (!KyrgMonster) throw EInternalError("a battle animation ran without the troop");
  const int32_t animation = line.Param(0);
  KyrgMonster->PlayAnimation(animation, line.Param(1));
  // Waiting needs the wait flag and a positive animation number, as the length is looked up in the
  // database. The wait is two game frames for each animation frame: 15 frames give 30.
  if (line.Param(2) != 0 && animation > 0) {
    if (!KyrAnimation) throw EZanError("Invalid Name Of Battle Animations");
    scripter.WaitFrames = 2 * KyrAnimation->CheckedGet(animation).Frames.Count();
  }
}

void CmdBattleBranch(TKyrgBaseScripter&, TKyrgScriptData& frame, const TKyrEventScriptLine& line) {
  BlockResult(frame, line.Indent) = BattleCondition(line) ? 0 : 1;
  EnterCase(frame, line, 0);
}

void CmdAbortBattle(TKyrgBaseScripter&, TKyrgScriptData&, const TKyrEventScriptLine&) {
  InterpreterHost("AbortBattle").AbortBattle();
}
