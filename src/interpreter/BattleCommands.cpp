// The battle command, which hands a battle to the battle scene and reads its outcome through the case
// lines, and the commands of battle events on the troop's monsters, the backdrop and the animation.
#include "interpreter/BattleCommands.h"

#include "base/Errors.h"
#include "data/DataBaseObj.h"
#include "interpreter/KyrCommandHandlers.h"
#include "interpreter/KyrInterpreter.h"
#include "world/KyrgMap.h"
#include "world/KyrgMonster.h"
#include "world/KyrgParty.h"
#include "world/KyrgPlayer.h"
#include "world/KyrgSystem.h"

namespace {

// A defeated monster fades out over this many frames.
constexpr int32_t DefeatFadeFrames = 36;

TKyrgSystem& System() {
  if (!KyrgSystem) throw EInternalError("a script ran without the game state");
  return *KyrgSystem;
}

// A monster by its 0-based troop position ("Invalid Monster Chara" past the troop's end).
TKyrgMonsterItem& Monster(int32_t position) {
  if (!KyrgMonster) throw EZanError("Invalid Monster Chara");
  return KyrgMonster->CheckedIndex(position);
}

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

void CaseLine(TKyrgScriptData& frame, const TKyrEventScriptLine& line, uint8_t value) {
  uint8_t& result = BlockResult(frame, line.Indent);
  if (result != value)
    SkipBlock(frame, line.Indent);
  else
    result = 255;
}

// The backdrop of a battle from the map: the map's battle background, else the terrain's under the
// party.
std::string MapBackdrop() {
  const TKyrgSystem& system = System();
  if (!system.MapBattleBackground.empty()) return system.MapBattleBackground;
  if (!KyrgMap || !KyrgParty || !KyrGround) return std::string();
  const TKyrGroundItem* terrain = KyrGround->Find(KyrgMap->TerrainIdAt(KyrgParty->X, KyrgParty->Y));
  return terrain ? terrain->Background : std::string();
}

bool BattleCondition(const TKyrEventScriptLine& line) {
  switch (line.Param(0)) {
  case 0:
    return System().GetSwitch(line.Param(1)) == (line.Param(2) == 0);
  case 1: {
    const int32_t other = line.Param(2) == 0 ? line.Param(3) : System().GetVariable(line.Param(3));
    return CompareVariable(System().GetVariable(line.Param(1)), other, line.Param(4));
  }
  case 2:
    return Hero(line.Param(1)).CanAct();
  case 3:
    return Monster(line.Param(1)).CanAct();
  default:
    return false;
  }
}

} // namespace

void CmdStartBattle(TKyrgBaseScripter& scripter, TKyrgScriptData& frame, const TKyrEventScriptLine& line) {
  if (!KyrInterpreterHost.StartBattle) throw EInternalError("a battle command ran without the battle scene");
  TKyrBattleRequest request;
  TKyrgBattleSetup& setup = request.Setup;
  switch (line.Param(0)) {
  case 0:
    setup.TroopId = line.Param(1);
    break;
  case 1:
    setup.TroopId = System().GetVariable(line.Param(1));
    break;
  default:
    setup.TroopId = 0;
    break;
  }
  setup.BackdropName = line.Param(2) == 1 ? line.Text : MapBackdrop();
  setup.EscapeAllowed = line.Param(3) > 0;
  setup.DefeatContinues = line.Param(4) > 0;
  setup.FirstStrike = line.Param(5) != 0;
  request.ResultTarget = frame.ResultSlot(line.Indent);
  KyrInterpreterHost.StartBattle(request);
  // Escaping from this battle ends the event instead of running its escape case.
  scripter.EscapeEndsEvent = line.Param(3) == 1 ? 1 : 0;
}

void CmdVictoryCase(TKyrgBaseScripter&, TKyrgScriptData& frame, const TKyrEventScriptLine& line) {
  CaseLine(frame, line, 0);
}

void CmdEscapeCase(TKyrgBaseScripter&, TKyrgScriptData& frame, const TKyrEventScriptLine& line) {
  CaseLine(frame, line, 1);
}

void CmdDefeatCase(TKyrgBaseScripter&, TKyrgScriptData& frame, const TKyrEventScriptLine& line) {
  CaseLine(frame, line, 2);
}

void CmdChangeMonsterHp(TKyrgBaseScripter&, TKyrgScriptData&, const TKyrEventScriptLine& line) {
  TKyrgMonsterItem& monster = Monster(line.Param(0));
  const int32_t amount = DirectOrVariable(line.Param(2), line.Param(3));
  if (line.Param(1) == 0) {
    monster.RecoverHp(amount);
    return;
  }
  const bool standing = monster.Hp > 0;
  monster.LoseHp(amount, line.Param(4) != 0);
  if (standing && monster.Hp == 0) {
    System().PlaySystemSound(ssMonsterDefeat);
    monster.DeathFade = DefeatFadeFrames;
  }
}

void CmdChangeMonsterMp(TKyrgBaseScripter&, TKyrgScriptData&, const TKyrEventScriptLine& line) {
  TKyrgMonsterItem& monster = Monster(line.Param(0));
  const int32_t amount = DirectOrVariable(line.Param(2), line.Param(3));
  if (line.Param(1) == 0)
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
  if (KyrInterpreterHost.SetBattleBackdrop) KyrInterpreterHost.SetBattleBackdrop(line.Text);
}

void CmdPlayBattleAnimation(TKyrgBaseScripter& scripter, TKyrgScriptData&, const TKyrEventScriptLine& line) {
  if (!KyrgMonster) throw EInternalError("a battle animation ran without the troop");
  const int32_t animation = line.Param(0);
  KyrgMonster->PlayAnimation(animation, line.Param(1));
  if (line.Param(2) != 0 && animation > 0) {
    if (!KyrAnimation) throw EZanError("Invalid Name Of Battle Animations");
    scripter.WaitFrames = 2 * KyrAnimation->CheckedGet(animation).Frames.Count();
  }
}

void CmdBattleBranch(TKyrgBaseScripter&, TKyrgScriptData& frame, const TKyrEventScriptLine& line) {
  uint8_t& result = BlockResult(frame, line.Indent);
  result = BattleCondition(line) ? 0 : 1;
  if (result != 0)
    SkipBlock(frame, line.Indent);
  else
    result = 255;
}

void CmdAbortBattle(TKyrgBaseScripter&, TKyrgScriptData&, const TKyrEventScriptLine&) {
  if (KyrInterpreterHost.AbortBattle) KyrInterpreterHost.AbortBattle();
}

void CmdBattleElseCase(TKyrgBaseScripter&, TKyrgScriptData& frame, const TKyrEventScriptLine& line) {
  CaseLine(frame, line, 1);
}
