// The game-state commands: switches and variables with their arithmetic, the timer, gold, items and
// party membership, and the hero commands with their shared choice of targets. Each hands its work to
// the rules of the game state; what the heroes' values may become is decided there.
#include "interpreter/GameStateCommands.h"

#include "base/Errors.h"
#include "base/Random.h"
#include "base/ZanMath.h"
#include "data/DataBaseObj.h"
#include "interpreter/KyrHandlerState.h"
#include "interpreter/KyrInterpreter.h"
#include "interpreter/KyrLineParams.h"
#include "media/Cadenza.h"
#include "world/KyrgCharacter.h"
#include "world/KyrgMap.h"
#include "world/KyrgMonster.h"
#include "world/KyrgParty.h"
#include "world/KyrgPartyInfo.h"
#include "world/KyrgPlayer.h"
#include "world/KyrgSystem.h"

#include <algorithm>
#include <vector>

namespace {

using KyrHandlerState::Need;
using KyrHandlerState::PartyInfo;
using KyrHandlerState::System;

constexpr int32_t VariableLimit = 999999;
// Serves both as the parameter value that means every slot and as the number of slots, 0 to 4,
// that CmdChangeEquipment then walks through.
constexpr int32_t AllSlots = 5;

TKyrgPlayer& Heroes() { return Need(KyrgPlayer, "a script ran without the hero states"); }

// A direct-or-variable operand: the value itself for kind 0, the variable it names for kind 1.
int32_t Operand(int32_t kind, int32_t value) {
  // An unknown kind gives 0, so the command goes on with an amount or number of 0 instead of
  // failing.
  if (kind == 0) return value;
  if (kind == 1) return System().GetVariable(value);
  return 0;
}

// The negation is done in 64 bits because the lowest 32-bit value has no positive counterpart:
// -2147483648 becomes 2147483647 instead of overflowing.
int32_t Negated(int32_t value) {
  return static_cast<int32_t>(Clamp<int64_t>(-int64_t(value), INT32_MIN, INT32_MAX));
}

void RefreshEvents() {
  if (KyrgMap) KyrgMap->Events.RefreshDirty();
}

void RefreshPartyGraphic() {
  if (KyrgParty) KyrgParty->RefreshGraphic();
}

void CheckGameOverOnField() {
  if (System().SceneId == siField) InterpreterHost("CheckGameOver").CheckGameOver();
}

// The switch or variable numbers a command names: one number, a range (empty when it runs backwards)
// or the number a variable holds. A range is cut to the numbers the store can hold, as writes to
// others are ignored anyway.
struct TRange {
  // The default is an empty range, as First lies above Last.
  int32_t First = 1, Last = 0;
};
TRange Targets(int32_t kind, int32_t firstParam, int32_t lastParam, int32_t storeLimit) {
  int32_t first = firstParam, last = firstParam;
  if (kind == 1)
    last = lastParam;
  else if (kind == 2)
    first = last = System().GetVariable(firstParam);
  return {std::max(first, 1), std::min(last, storeLimit)};
}

// SetVariables: the targets, the operation, and the operand by its kind with its two values.
struct TVariableParams {
  int32_t TargetKind, First, Last, Operation, OperandKind, Operand, OperandDetail;
};

// Facings 0 to 3 become the digits that point the same way on a numeric keypad: 8 up, 6 right, 2
// down, 4 left. Other facings give 0.
int32_t KeypadFacing(uint8_t facing) {
  constexpr int32_t Keypad[] = {8, 6, 2, 4};
  return facing < 4 ? Keypad[facing] : 0;
}

// The hero need not be in the party, but CheckedGet must accept the ID. Values 10 to 14 name
// equipment slots 0 to 4, so 12 reads slot 2; unknown values give 0.
int32_t HeroValue(int32_t heroId, int32_t value) {
  const TKyrgPlayerItem& hero = Heroes().CheckedGet(heroId);
  switch (value) {
  case 0:
    return hero.Level;
  case 1:
    return hero.Experience;
  case 2:
    return hero.Hp;
  case 3:
    return hero.Mp;
  case 4:
    return hero.MaxHp();
  case 5:
    return hero.MaxMp();
  case 6:
    return hero.Attack();
  case 7:
    return hero.Defence();
  case 8:
    return hero.Spirit();
  case 9:
    return hero.Agility();
  default:
    return value >= 10 && value <= 14 ? hero.EquippedItem(value - 10) : 0;
  }
}

// The code is resolved with the help of the frame, since what it refers to can depend on the event
// being run.
int32_t CharacterValue(int32_t code, int32_t value, const TKyrgScriptData& frame) {
  const TKyrgCharacter& character = ResolveCharacter(code, frame);
  switch (value) {
  case 0:
    return character.MapId;
  case 1:
    return character.X;
  case 2:
    return character.Y;
  case 3:
    return KeypadFacing(character.Facing);
  case 4:
    return character.ScreenX();
  case 5:
    return character.ScreenY();
  default:
    return 0;
  }
}

int32_t GameValue(int32_t value) {
  // Fetched before the choice, so the party information must exist even for values that do not
  // come from it, such as the save count or the MIDI tick.
  const TKyrgPartyInfo& party = PartyInfo();
  switch (value) {
  case 0:
    return party.Gold;
  case 1:
    return party.TimerSeconds();
  case 2:
    return party.MemberTotal();
  case 3:
    return System().SaveCount;
  case 4:
    return party.BattleCount;
  case 5:
    return party.VictoryCount;
  case 6:
    return party.DefeatCount;
  case 7:
    return party.EscapeCount;
  case 8:
    return CadenzaGetMidiTick();
  default:
    return 0;
  }
}

// The monster at a 0-based position of the troop the battle set up. The troop is empty outside
// battle, so the position names nothing there and the lookup fails with "Invalid Monster Chara".
int32_t MonsterValue(int32_t position, int32_t value) {
  if (!KyrgMonster) throw EInternalError("a script ran without the troop");
  const TKyrgMonsterItem& monster = KyrgMonster->CheckedIndex(position);
  switch (value) {
  case 0:
    return monster.Hp;
  case 1:
    return monster.Mp;
  case 2:
    return monster.MaxHp();
  case 3:
    return monster.MaxMp();
  case 4:
    return monster.Attack();
  case 5:
    return monster.Defence();
  case 6:
    return monster.Spirit();
  case 7:
    return monster.Agility();
  default:
    return 0;
  }
}

// The ends may come in either order and both can be drawn: 7 and 3 give a span of 5, and 3 plus a
// draw from 0 to 4 covers 3 to 7. Equal ends return without a draw and so leave the generator's
// sequence as it was.
int32_t RandomBetween(int32_t a, int32_t b) {
  if (a == b) return a;
  const int32_t low = std::min(a, b);
  // Computed in 64 bits, as the span of two 32-bit numbers can reach 2^32.
  const int64_t span = int64_t(std::max(a, b)) - low + 1;
  // The generator draws below 2^31; a span wider than that is drawn in two parts.
  if (span <= INT32_MAX) return static_cast<int32_t>(low + Random(static_cast<int>(span)));
  // The high part counts steps of 65536 and the second draw fills in the low 16 bits. The last
  // step can reach past the upper end, so the sum is cut to it.
  const int64_t high = Random(static_cast<int>(span >> 16) + 1);
  return static_cast<int32_t>(std::min<int64_t>(low + (high << 16) + Random(1 << 16), std::max(a, b)));
}

int32_t VariableOperand(const TVariableParams& params, const TKyrgScriptData& frame) {
  const int32_t value = params.Operand, detail = params.OperandDetail;
  TKyrgSystem& system = System();
  switch (params.OperandKind) {
  case 0:
    return value;
  case 1:
    return system.GetVariable(value);
  case 2:
    return system.GetVariable(system.GetVariable(value));
  case 3:
    return RandomBetween(value, detail);
  case 4:
    return detail == 0 ? PartyInfo().ItemCount(value) : detail == 1 ? PartyInfo().EquippedCount(value) : 0;
  case 5:
    return HeroValue(value, detail);
  case 6:
    return CharacterValue(value, detail, frame);
  case 7:
    return GameValue(value);
  case 8:
    return MonsterValue(value, detail);
  default:
    return 0;
  }
}

// The variable arithmetic on 64 bits; a divisor of 0 counts as 1. False for an unknown operation.
bool Combine(int32_t operation, int64_t x, int64_t y, int64_t& result) {
  // 64 bits leave room for the products: 999999 * 999999 is far beyond 32 bits and is cut only by
  // the caller. Division rounds toward zero and the remainder takes the sign of x, so -7 gives -3
  // and -1 with 2. With a divisor of 0, division returns x and the remainder is 0.
  switch (operation) {
  case 0:
    result = y;
    return true;
  case 1:
    result = x + y;
    return true;
  case 2:
    result = x - y;
    return true;
  case 3:
    result = x * y;
    return true;
  case 4:
    result = x / (y == 0 ? 1 : y);
    return true;
  case 5:
    result = x % (y == 0 ? 1 : y);
    return true;
  default:
    return false;
  }
}

// The heroes a hero command works on: the party in order (none for an empty party), or one hero by
// ID or by the ID a variable holds, in the party or not ("Invalid Hero" for one that does not exist).
std::vector<TKyrgPlayerItem*> HeroTargets(int32_t kind, int32_t target) {
  std::vector<TKyrgPlayerItem*> heroes;
  if (kind == 0) {
    const TKyrgPartyInfo& party = PartyInfo();
    for (int32_t i = 0; i < party.MemberTotal(); ++i)
      if (TKyrgPlayerItem* member = party.Member(i)) heroes.push_back(member);
    return heroes;
  }
  const int32_t id = kind == 1 ? target : System().GetVariable(target);
  heroes.push_back(&Heroes().CheckedGet(id));
  return heroes;
}

// Runs the change on every target, then the game-over check while the field is the scene. The
// parameters of a hero command begin with the kind of target and the hero (TargetKind, Target).
template <class TParams, class TChange> void ForEachTarget(const TParams& params, TChange change) {
  const std::vector<TKyrgPlayerItem*> heroes = HeroTargets(params.TargetKind, params.Target);
  if (heroes.empty()) return;
  for (TKyrgPlayerItem* hero : heroes) change(*hero);
  CheckGameOverOnField();
}

// The hero commands' parameters: the target, the operation, then mostly an amount given directly or
// through a variable (AmountKind, Amount) and a flag.
struct TGrowthParams { // experience or levels
  int32_t TargetKind, Target, Operation, AmountKind, Amount, ShowMessages;
};
struct THpParams {
  int32_t TargetKind, Target, Operation, AmountKind, Amount, MayKill;
};
struct TMpParams {
  int32_t TargetKind, Target, Operation, AmountKind, Amount;
};
struct TStatParams {
  int32_t TargetKind, Target, Operation, Statistic, AmountKind, Amount;
};
struct TSkillParams {
  int32_t TargetKind, Target, Operation, SkillKind, Skill;
};
// Equipping reads the item (ItemKind, Item); removing reads the slot (5 for all) where ItemKind is.
struct TEquipmentParams {
  int32_t TargetKind, Target, Operation, ItemKindOrSlot, Item;
};
struct THeroConditionParams {
  int32_t TargetKind, Target, Operation, Condition;
};
struct TRecoveryParams {
  int32_t TargetKind, Target;
};
struct TDamageParams {
  int32_t TargetKind, Target, Base, DefenceFactor, SpiritFactor, Variance, Store, Variable;
};

} // namespace

void CmdSetSwitches(TKyrgBaseScripter&, TKyrgScriptData&, const TKyrEventScriptLine& line) {
  struct TParams {
    int32_t TargetKind, First, Last, Operation;
  };
  const auto params = ReadParams<TParams>(line);
  TKyrgSystem& system = System();
  const TRange range = Targets(params.TargetKind, params.First, params.Last, TKyrgSystem::MaxSwitchCount);
  const int32_t operation = params.Operation;
  if (operation >= 0 && operation <= 2)
    for (int32_t n = range.First; n <= range.Last && n >= range.First; ++n)
      system.SetSwitch(n, operation == 0 ? true : operation == 1 ? false : !system.GetSwitch(n));
  RefreshEvents();
}

void CmdSetVariables(TKyrgBaseScripter&, TKyrgScriptData& frame, const TKyrEventScriptLine& line) {
  const auto params = ReadParams<TVariableParams>(line);
  TKyrgSystem& system = System();
  const TRange range = Targets(params.TargetKind, params.First, params.Last, TKyrgSystem::MaxVariableCount);
  for (int32_t n = range.First; n <= range.Last && n >= range.First; ++n) {
    const int32_t operand = VariableOperand(params, frame);
    int64_t result = 0;
    if (Combine(params.Operation, system.GetVariable(n), operand, result))
      system.SetVariable(n, static_cast<int32_t>(Clamp<int64_t>(result, -VariableLimit, VariableLimit)));
  }
  RefreshEvents();
}

void CmdTimerControl(TKyrgBaseScripter&, TKyrgScriptData&, const TKyrEventScriptLine& line) {
  struct TParams {
    int32_t Operation, SecondsKind, Seconds, Visible, RunsInBattle;
  };
  const auto timer = ReadParams<TParams>(line);
  TKyrgPartyInfo& party = PartyInfo();
  switch (timer.Operation) {
  case 0:
    party.SetTimer(Operand(timer.SecondsKind, timer.Seconds));
    break;
  case 1:
    party.StartTimer(timer.Visible != 0, timer.RunsInBattle != 0);
    break;
  case 2:
    party.StopTimer();
    break;
  default:
    break;
  }
  RefreshEvents();
}

void CmdChangeGold(TKyrgBaseScripter&, TKyrgScriptData&, const TKyrEventScriptLine& line) {
  const int32_t amount = Operand(line.Param(1), line.Param(2));
  if (line.Param(0) == 0)
    PartyInfo().GainGold(amount);
  else if (line.Param(0) == 1)
    PartyInfo().LoseGold(amount);
}

void CmdChangeItems(TKyrgBaseScripter&, TKyrgScriptData&, const TKyrEventScriptLine& line) {
  struct TParams {
    int32_t Operation, ItemKind, Item, CountKind, Count;
  };
  const auto params = ReadParams<TParams>(line);
  const int32_t item = Operand(params.ItemKind, params.Item);
  const int32_t count = Operand(params.CountKind, params.Count);
  if (params.Operation == 0)
    PartyInfo().AddItems(item, count);
  else if (params.Operation == 1)
    PartyInfo().RemoveItems(item, count);
  RefreshEvents();
}

void CmdChangeMembers(TKyrgBaseScripter&, TKyrgScriptData&, const TKyrEventScriptLine& line) {
  // Only joining checks the ID against the hero store; leaving passes it on as it is. The party's
  // graphic and the events are refreshed after the change, and the game-over check comes last so
  // that it sees the new party.
  const int32_t hero = Operand(line.Param(1), line.Param(2));
  if (line.Param(0) == 0) {
    // A member must be a hero of the database: every party rule reads its state.
    Heroes().CheckedGet(hero);
    PartyInfo().AddMember(hero);
  } else if (line.Param(0) == 1) {
    PartyInfo().RemoveMember(hero);
  }
  RefreshPartyGraphic();
  RefreshEvents();
  CheckGameOverOnField();
}

namespace {
// Experience and levels change alike: operation 0 adds the amount to each target (with the level-up
// messages when asked), 1 takes it away, any other does nothing.
template <class TGain, class TLose>
void ChangeGrowth(const TKyrEventScriptLine& line, TGain gain, TLose lose) {
  const auto params = ReadParams<TGrowthParams>(line);
  const int32_t amount = Operand(params.AmountKind, params.Amount);
  const int32_t operation = params.Operation;
  const bool show = params.ShowMessages != 0;
  ForEachTarget(params, [&](TKyrgPlayerItem& hero) {
    if (operation == 0)
      gain(hero, amount, show);
    else if (operation == 1)
      lose(hero, amount);
  });
}
} // namespace

void CmdChangeExperience(TKyrgBaseScripter&, TKyrgScriptData&, const TKyrEventScriptLine& line) {
  ChangeGrowth(
      line, [](TKyrgPlayerItem& hero, int32_t amount, bool show) { hero.GainExp(amount, show); },
      [](TKyrgPlayerItem& hero, int32_t amount) { hero.LoseExp(amount); });
}

void CmdChangeLevel(TKyrgBaseScripter&, TKyrgScriptData&, const TKyrEventScriptLine& line) {
  ChangeGrowth(
      line, [](TKyrgPlayerItem& hero, int32_t levels, bool show) { hero.GainLevels(levels, show); },
      [](TKyrgPlayerItem& hero, int32_t levels) { hero.LoseLevels(levels); });
}

void CmdChangeStat(TKyrgBaseScripter&, TKyrgScriptData&, const TKyrEventScriptLine& line) {
  const auto params = ReadParams<TStatParams>(line);
  const int32_t amount = Operand(params.AmountKind, params.Amount);
  const int32_t operation = params.Operation;
  const auto statistic = static_cast<TKyrgStatistic>(params.Statistic);
  ForEachTarget(params, [&](TKyrgPlayerItem& hero) {
    if (operation == 0)
      hero.ChangeBonus(statistic, amount);
    else if (operation == 1)
      hero.ChangeBonus(statistic, Negated(amount));
  });
}

void CmdChangeSkills(TKyrgBaseScripter&, TKyrgScriptData&, const TKyrEventScriptLine& line) {
  const auto params = ReadParams<TSkillParams>(line);
  const int32_t skill = Operand(params.SkillKind, params.Skill);
  const int32_t operation = params.Operation;
  ForEachTarget(params, [&](TKyrgPlayerItem& hero) {
    if (operation == 0)
      hero.LearnSkill(skill);
    else if (operation == 1)
      hero.ForgetSkill(skill);
  });
}

void CmdChangeEquipment(TKyrgBaseScripter&, TKyrgScriptData&, const TKyrEventScriptLine& line) {
  const auto params = ReadParams<TEquipmentParams>(line);
  const int32_t operation = params.Operation;
  const int32_t item = operation == 0 ? Operand(params.ItemKindOrSlot, params.Item) : 0;
  ForEachTarget(params, [&](TKyrgPlayerItem& hero) {
    if (operation == 0) {
      if (item == 0) return;
      if (!KyrItem) throw EInternalError("a script ran without the database");
      KyrItem->CheckedGet(item);
      const int32_t slot = hero.SlotForItem(item);
      if (slot >= 0) hero.Equip(slot, item);
    } else if (operation == 1) {
      const int32_t slot = params.ItemKindOrSlot;
      if (slot == AllSlots)
        for (int32_t s = 0; s < AllSlots; ++s) hero.Unequip(s);
      else
        hero.Unequip(slot);
    }
  });
}

void CmdChangeHp(TKyrgBaseScripter&, TKyrgScriptData&, const TKyrEventScriptLine& line) {
  const auto params = ReadParams<THpParams>(line);
  const int32_t amount = Operand(params.AmountKind, params.Amount);
  const int32_t operation = params.Operation;
  const bool mayKill = params.MayKill != 0;
  ForEachTarget(params, [&](TKyrgPlayerItem& hero) {
    if (operation == 0)
      hero.RecoverHp(amount);
    else if (operation == 1)
      hero.LoseHp(amount, mayKill);
  });
}

void CmdChangeMp(TKyrgBaseScripter&, TKyrgScriptData&, const TKyrEventScriptLine& line) {
  const auto params = ReadParams<TMpParams>(line);
  const int32_t amount = Operand(params.AmountKind, params.Amount);
  const int32_t operation = params.Operation;
  ForEachTarget(params, [&](TKyrgPlayerItem& hero) {
    if (operation == 0)
      hero.RecoverMp(amount);
    else if (operation == 1)
      hero.LoseMp(amount);
  });
}

void CmdChangeCondition(TKyrgBaseScripter&, TKyrgScriptData&, const TKyrEventScriptLine& line) {
  const auto params = ReadParams<THeroConditionParams>(line);
  const int32_t condition = params.Condition;
  const int32_t operation = params.Operation;
  ForEachTarget(params, [&](TKyrgPlayerItem& hero) {
    if (!KyrStatus) throw EInternalError("a script ran without the database");
    KyrStatus->CheckedGet(condition);
    if (operation == 0)
      hero.AddCondition(condition);
    else if (operation == 1)
      hero.RemoveCondition(condition);
  });
}

void CmdRecoverAll(TKyrgBaseScripter&, TKyrgScriptData&, const TKyrEventScriptLine& line) {
  ForEachTarget(ReadParams<TRecoveryParams>(line), [](TKyrgPlayerItem& hero) { hero.RecoverAll(); });
}

void CmdInflictDamage(TKyrgBaseScripter&, TKyrgScriptData&, const TKyrEventScriptLine& line) {
  const auto params = ReadParams<TDamageParams>(line);
  const int64_t base = params.Base, defenceFactor = params.DefenceFactor, spiritFactor = params.SpiritFactor;
  const int64_t variance = params.Variance;
  const bool store = (params.Store & 0xFF) != 0;
  const int32_t variable = params.Variable;
  ForEachTarget(params, [&](TKyrgPlayerItem& hero) {
    int64_t damage = base - defenceFactor * hero.Defence() / 400 - spiritFactor * hero.Spirit() / 800;
    damage = std::max<int64_t>(damage, 0);
    if (variance > 0) {
      const int64_t spread = std::clamp<int64_t>(damage * variance / 10, 1, INT32_MAX - 1);
      damage += Random(static_cast<int>(spread + 1)) - spread / 2;
    }
    const int32_t dealt = static_cast<int32_t>(Clamp<int64_t>(damage, INT32_MIN, INT32_MAX));
    if (store) System().SetVariable(variable, dealt);
    hero.LoseHp(dealt, true);
  });
}

void CmdSetHeroName(TKyrgBaseScripter&, TKyrgScriptData&, const TKyrEventScriptLine& line) {
  Heroes().CheckedGet(line.Param(0)).SetName(line.Text);
}

void CmdSetHeroTitle(TKyrgBaseScripter&, TKyrgScriptData&, const TKyrEventScriptLine& line) {
  Heroes().CheckedGet(line.Param(0)).SetTitle(line.Text);
}

void CmdSetHeroSprite(TKyrgBaseScripter&, TKyrgScriptData&, const TKyrEventScriptLine& line) {
  Heroes().CheckedGet(line.Param(0)).SetSprite(line.Text, line.Param(1), line.Param(2) != 0);
  // The hero may be the one whose sprite the party shows on the map, so the graphic is taken anew.
  RefreshPartyGraphic();
}

void CmdSetHeroFace(TKyrgBaseScripter&, TKyrgScriptData&, const TKyrEventScriptLine& line) {
  TKyrgPlayerItem& hero = Heroes().CheckedGet(line.Param(0));
  hero.SetFace(line.Text, line.Param(1));
  TKyrgPartyInfo& party = PartyInfo();
  // The new face is stored with the hero in any case; the party's loaded faces are kept by slot,
  // so only the slot that holds this hero is loaded again. A hero outside the party has none.
  for (int32_t slot = 0; slot < party.MemberTotal(); ++slot)
    if (party.MemberId(slot) == hero.ID) party.LoadFace(slot);
}
