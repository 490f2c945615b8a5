// Battle actions: the turn of a unit from its checks to its last message, with the hit, damage and
// skill rules, the condition upkeep, items, and the monsters' own actions.
#include "battle/KyrBattleActions.h"

#include "base/Random.h"
#include "base/ZanMath.h"
#include "data/DataBaseObj.h"
#include "world/KyrgLookups.h"
#include "world/KyrgMonster.h"
#include "world/KyrgPartyInfo.h"
#include "world/KyrgPlayer.h"
#include "world/KyrgScreen.h"
#include "world/KyrgSystem.h"

#include <algorithm>
#include <cmath>

namespace {
using A = TKyrgUnitActItem;

// The most a single hit, heal, drain or statistic change can move. It is applied after defence has
// cut the amount. The losses of ConditionUpkeep and the top-up after a revival do not pass through
// it.
constexpr int32_t DamageCap = 999;
constexpr int32_t LastLine = 3;

// These four helpers make a missing party or monster group look empty: the size is 0 and the unit
// is null, so the loops below need no null test of their own for the group.
int32_t PartySize() { return KyrgPartyInfo ? KyrgPartyInfo->MemberTotal() : 0; }
TKyrgUnitItem* PartyUnit(int32_t index) { return KyrgPartyInfo ? KyrgPartyInfo->Member(index) : nullptr; }
int32_t TroopSize() { return KyrgMonster ? KyrgMonster->Count() : 0; }
TKyrgUnitItem* TroopUnit(int32_t index) { return KyrgMonster ? KyrgMonster->Items(index) : nullptr; }

// Null when the condition table is not loaded or has no such id, so callers test the result before
// reading a message or a rate from it.
const TKyrStatusItem* Status(int32_t conditionId) {
  return KyrStatus ? KyrStatus->Find(conditionId) : nullptr;
}
int32_t StatusCount() { return KyrStatus ? KyrStatus->Count() : 0; }

// Narrows a 64-bit result to 32 bits. Callers multiply and add in int64_t first, so that a product
// of large game values is limited here instead of overflowing. Both bounds must fit in 32 bits.
int32_t Cap(int64_t value, int64_t low, int64_t high) {
  return static_cast<int32_t>(Clamp<int64_t>(value, low, high));
}

// "<name>  \x01<amount>\x01<suffix>": the window's number between its separators.
std::string AmountText(const std::string& name, int64_t amount, const std::string& suffix) {
  return name + "  \x01" + std::to_string(amount) + "\x01" + suffix;
}
std::string ChangeText(const std::string& name, const std::string& word, int64_t amount,
                       const std::string& suffix) {
  return name + "  " + word + "- \x01" + std::to_string(amount) + "\x01" + suffix;
}
std::string DrainText(const std::string& name, const std::string& word, int64_t amount,
                      const std::string& suffix) {
  return name + "  " + word + " ?\x01" + std::to_string(amount) + "\x01" + suffix;
}

// The term of statistic 1 (magic points) to 5 (agility).
const std::string& StatisticWord(TKyrgStatistic statistic) {
  // MaxMp is the statistic that stands for magic points in Raise and Lower; it falls to the
  // default case.
  const TKyrVocabulary& w = KyrgWords();
  switch (statistic) {
  case TKyrgStatistic::Attack:
    return w.Attack;
  case TKyrgStatistic::Defence:
    return w.Defense;
  case TKyrgStatistic::Spirit:
    return w.Spirit;
  case TKyrgStatistic::Agility:
    return w.Agility;
  default:
    return w.MpWord;
  }
}

// The message a condition shows when it takes hold of the unit.
std::string InflictedText(const TKyrgUnitItem& unit, const TKyrStatusItem& status) {
  return unit.GetName() + (unit.IsHero() ? status.HeroMessage : status.MonsterMessage);
}

bool Defending(const TKyrgUnitItem& unit) {
  // Reads the action the unit currently holds, not whether its turn has come, so a unit with a
  // defend action is protected from blows that land before its own turn too.
  return unit.Action.Kind == A::akBasic && unit.Action.Basic == A::baDefend;
}

// Damage taken while defending is halved, and halved again with strong defence.
int64_t DefendedAmount(const TKyrgUnitItem& target, int64_t amount) {
  // Both halvings drop the fraction: 101 becomes 50, and 25 with strong defence.
  if (!Defending(target)) return amount;
  amount /= 2;
  if (target.StrongDefence()) amount /= 2;
  return amount;
}

// Plus or minus a spread of four tenths of the value (at least 1).
int64_t Spread(int64_t value) {
  // The spread is the full width of the range, centred on the value: 100 gives a width of 40 and a
  // result from 80 to 120. The minimum of 1 makes small values lean upward, so 0 gives 0 or 1 and
  // 3 gives 3 or 4. The upper bound leaves room for the + 1 in the next line.
  const int32_t s = Cap(std::max<int64_t>(1, value * 4 / 10), 1, INT32_MAX - 1);
  return value + Random(s + 1) - s / 2;
}

// The miss chance after the target's evasion: the agility ratio, the evasion armour, and none against
// a target that cannot act.
double WithEvasion(double miss, const TKyrgUnitItem& user, const TKyrgUnitItem& target) {
  // Half of the difference in agility counts. With a miss chance of 10, a target twice as fast
  // gives 15 and one half as fast gives 7.5. The armour's 25 is added after the scaling, so it
  // works even when the base chance is 0. The result is a percentage that may pass 100.
  if (!user.IgnoresEvasion()) {
    // A halved agility of 1 is 0; it counts as 1 so that the ratio stays a number.
    const double userAgility = std::max(1, user.Agility()), targetAgility = std::max(1, target.Agility());
    miss = ((targetAgility / userAgility - 1) / 2 + 1) * miss;
    if (target.RaisesEvasion()) miss += 25;
  }
  // This must come last: it cancels the agility ratio and the armour bonus alike, and it also
  // holds for a user that ignores evasion.
  if (!target.NotRestrained()) miss = 0;
  return miss;
}

// Null for a unit of the other side. The pointer form of dynamic_cast gives null on a mismatch
// instead of throwing, so callers can use the result directly as a condition.
TKyrgPlayerItem* AsHero(TKyrgUnitItem& unit) {
  return unit.IsHero() ? dynamic_cast<TKyrgPlayerItem*>(&unit) : nullptr;
}
TKyrgMonsterItem* AsMonster(TKyrgUnitItem& unit) {
  return unit.IsMonster() ? dynamic_cast<TKyrgMonsterItem*>(&unit) : nullptr;
}

// The targets of a scope in their order: one party member, every member, one monster, every monster.
template <class TVisit> void ForEachTarget(const TKyrgUnitItem& unit, TVisit visit) {
  // Empty places are skipped, but knocked-out and departed units are still visited, because
  // revival needs them; each visitor decides whom it leaves out. The sizes are read again at every
  // step. Any other scope visits no one.
  switch (unit.Action.Scope) {
  case A::asOneHero:
  case A::asOneMonster:
    if (TKyrgUnitItem* target = TKyrBattleActions::TargetOf(unit.Action.Scope, unit.Action.TargetIndex))
      visit(*target);
    break;
  case A::asAllHeroes:
    for (int32_t i = 0; i < PartySize(); ++i)
      if (TKyrgUnitItem* target = PartyUnit(i)) visit(*target);
    break;
  case A::asAllMonsters:
    for (int32_t i = 0; i < TroopSize(); ++i)
      if (TKyrgUnitItem* target = TroopUnit(i)) visit(*target);
    break;
  default:
    break;
  }
}
} // namespace

// ---------------------------------------------------------------------------------------------------
// Messages and animations

void TKyrBattleActions::ClearFrom(int32_t line) {
  // A negative line clears the whole window. Effects call this with MessageLine before writing, so
  // that text left by an earlier blow or target does not stay beneath the new text.
  if (line <= LastLine) Stage_.ClearMessageLines(std::max(0, line));
}

void TKyrBattleActions::Show(int32_t line, const std::string& text) {
  if (line >= 0 && line <= LastLine) Stage_.SetMessageLine(line, text);
}

// Only presents the fall: the hit points must already be down when this is called. Without a
// knock-out entry in the condition table the text is left out, but the sound, the fade and the
// pause still follow.
void TKyrBattleActions::ShowKnockOut(TKyrgUnitItem& target, int32_t line) {
  if (const TKyrStatusItem* knockOut = Status(KnockedOutCondition))
    Show(line, InflictedText(target, *knockOut));
  if (TKyrgMonsterItem* monster = AsMonster(target)) {
    KyrgPlaySystemSound(TKyrgSoundSlot::MonsterDefeat);
    monster->DeathFade = 36;
  }
  Stage_.Pause(36, 40);
}

// Gives the monster's index, or -1 for the whole group. Every other scope, the party's included,
// gives -2, so an action aimed at heroes never names a monster here.
int32_t TKyrBattleActions::AnimationTargetOf(const TKyrgUnitItem& unit) {
  switch (unit.Action.Scope) {
  case A::asOneMonster:
    return unit.Action.TargetIndex;
  case A::asAllMonsters:
    return -1;
  default:
    return -2;
  }
}

// Waits one frame at a time until the animation reports its end. The bound is taken once, from the
// frames left plus 2: a length of 30 at frame 10 allows at most 22 pauses.
void TKyrBattleActions::WaitForAnimation() {
  if (!KyrgMonster) return;
  // The stage's frames run the group's update; the bound keeps a stage that does not from hanging.
  int64_t frames = int64_t(KyrgMonster->AnimationLength()) - KyrgMonster->AnimationFrame + 2;
  while (KyrgMonster->AnimationRunning && frames-- > 0) Stage_.Pause(1, 1);
}

void TKyrBattleActions::PlayAnimation(int32_t animationId, int32_t target, bool wait) {
  if (!KyrgMonster) return;
  KyrgMonster->PlayAnimation(animationId, target);
  if (wait) WaitForAnimation();
}

// ---------------------------------------------------------------------------------------------------
// The turn

TKyrgUnitItem* TKyrBattleActions::TargetOf(uint8_t scope, int32_t index) {
  // Checks the range before the lookup, as a stored index can outlast the group it was chosen
  // from. The unit returned may be knocked out or gone, so callers still test IsAlive where that
  // matters. Group scopes have no single target and give null.
  if (scope == A::asOneHero) return index >= 0 && index < PartySize() ? PartyUnit(index) : nullptr;
  if (scope == A::asOneMonster) return index >= 0 && index < TroopSize() ? TroopUnit(index) : nullptr;
  return nullptr;
}

bool TKyrBattleActions::Skips(const TKyrgUnitItem& unit) const {
  // Judges the action as it stands when the turn comes, since earlier turns may have changed the
  // battle after it was chosen. It changes nothing, and a skipped unit gets neither upkeep nor
  // switches from Execute.
  const TKyrgUnitActItem& action = unit.Action;
  // A knocked-out unit, or a monster that left the battle, has no action (whatever its conditions say).
  if (!unit.IsAlive()) return true;
  if (Stage_.FirstStrike() && unit.IsMonster()) return true;
  // A hero may have left the party since the action was chosen.
  if (unit.IsHero() && !(KyrgPartyInfo && KyrgPartyInfo->HasMember(unit.ID))) return true;
  if (action.Kind == A::akSkill && !unit.CanUseSkill(action.SkillId)) return true;
  // Another unit may have used up the last of the item earlier in the round.
  if (action.Kind == A::akItem && !(KyrgPartyInfo && KyrgPartyInfo->HasItem(action.ItemId))) return true;
  if (action.Scope == A::asOneHero && action.TargetIndex >= PartySize()) return true;
  // A monster does not spend its turn on a skill that would do nothing for the fellow monster it
  // was aimed at. Skills with a wider scope are not tested.
  if (unit.IsMonster() && action.Kind == A::akSkill && action.Scope == A::asOneMonster) {
    const TKyrSkillItem* skill = KyrgSkillRecord(action.SkillId);
    const TKyrgUnitItem* target = TargetOf(action.Scope, action.TargetIndex);
    if (!skill || !target || !target->SkillAffects(*skill)) return true;
  }
  return false;
}

void TKyrBattleActions::Execute(TKyrgUnitItem& unit) {
  // A downed hero of the party has no action, but its conditions still run their course: a knock-out
  // that wears off lets the hero rise, where skipping it would leave a party that can never be
  // beaten nor act. Downed and departed monsters stay skipped, or the fallen would rise again.
  if (unit.IsHero() && unit.IsKnockedOut() && KyrgPartyInfo && KyrgPartyInfo->HasMember(unit.ID)) {
    // Only the upkeep runs: even a hero who rises here takes no action until a later turn.
    ConditionUpkeep(unit);
    return;
  }
  if (Skips(unit)) return;
  // Loss of control overrides whatever was chosen. This comes before the upkeep, which does not
  // choose again, so a unit whose confusion wears off this turn still carries out the action
  // picked here.
  if (unit.Action.Kind == A::akAuto || unit.IsBerserk() || unit.IsConfused()) unit.ChooseAction();
  TKyrgMonsterItem* monster = AsMonster(unit);
  if (monster) monster->Flash(31, 31, 31, 10, 10);
  ConditionUpkeep(unit);
  // Tested only after the upkeep, so that a unit with nothing to do still has its conditions count
  // down and take their toll. The flash started above is then taken back, as no action follows it.
  if (unit.Action.Kind == A::akNone) {
    if (monster) monster->FlashStrength = 0;
    return;
  }
  MessageLine = 0;
  Stage_.ClearMessageWindow();
  Stage_.Pause(4, 4);
  switch (unit.Action.Kind) {
  case A::akBasic:
    BasicAction(unit);
    break;
  case A::akSkill:
    UseSkill(unit, false);
    break;
  case A::akTransform:
    if (monster) Transformation(*monster);
    break;
  case A::akItem:
    UseItem(unit);
    break;
  default:
    break;
  }
  // The switches follow the action whether or not it hit or had any effect. An id of 0 or less
  // means none, and a switch named in both fields ends up off.
  if (KyrgSystem) {
    if (unit.Action.SwitchOn > 0) KyrgSystem->SetSwitch(unit.Action.SwitchOn, true);
    if (unit.Action.SwitchOff > 0) KyrgSystem->SetSwitch(unit.Action.SwitchOff, false);
  }
}

// Handles each condition in turn: it either wears off, or it counts one more turn and takes its
// toll. A condition that wears off costs nothing this turn.
void TKyrBattleActions::ConditionUpkeep(TKyrgUnitItem& unit) {
  // Taken before the loop, because removals inside it can change which condition is the worst. The
  // recovery and turn messages both refer to the one that was worst at the start.
  const int32_t worst = unit.WorstCondition();
  for (int32_t c = 1; c <= unit.ConditionTotal(); ++c) {
    if (!unit.HasCondition(c)) continue;
    const TKyrStatusItem* status = Status(c);
    if (!status) continue;
    // The count must be above WearOffTurns, not equal to it: with 2, a count of 2 draws nothing
    // and 3 gives the first roll. Random(100) gives 0 to 99, so a chance of 100 always succeeds
    // and 0 never does.
    if (status->WearOffTurns < unit.ConditionTurns(c) && Random(100) < status->WearOffChance) {
      unit.RemoveCondition(c);
      // Only the worst condition's recovery is announced; lesser ones go silently, which keeps the
      // upkeep to one message of each kind.
      if (c == worst) {
        Stage_.ClearMessageWindow();
        Stage_.Pause(4, 4);
        Show(0, unit.GetName() + status->RecoveryMessage);
        Stage_.Pause(20, 60);
      }
      continue;
    }
    unit.SetConditionTurns(c, unit.ConditionTurns(c) + 1);
    // A percentage of the maximum plus a fixed part: 250 maximum hit points with a rate of 10 and
    // a fixed loss of 5 cost 30. The lower bound is one above INT32_MIN, whose negation would not
    // fit in 32 bits.
    unit.LoseHp(
        Cap(int64_t(unit.MaxHp()) * status->HpLossRate / 100 + status->HpLoss, INT32_MIN + 1, INT32_MAX),
        false);
    unit.LoseMp(
        Cap(int64_t(unit.MaxMp()) * status->MpLossRate / 100 + status->MpLoss, INT32_MIN + 1, INT32_MAX));
  }
  // The message needs the condition to have lasted through the loop. When the worst one wore off,
  // no lesser condition speaks in its place.
  const TKyrStatusItem* lasting = worst != 0 && unit.HasCondition(worst) ? Status(worst) : nullptr;
  if (lasting && !lasting->TurnMessage.empty()) {
    Stage_.ClearMessageWindow();
    Stage_.Pause(4, 4);
    Show(0, unit.GetName() + lasting->TurnMessage);
    Stage_.Pause(20, 60);
  }
}

// Makes sure a single-target action has a living target, moving it if needed to the first living
// unit on the same side, counted from 0. It writes the new index into the unit's action, although
// the method itself is const. Group scopes succeed untested. False means that no one on that side
// is left to aim at.
bool TKyrBattleActions::Retarget(TKyrgUnitItem& unit) const {
  const uint8_t scope = unit.Action.Scope;
  if (scope != A::asOneHero && scope != A::asOneMonster) return true;
  const TKyrgUnitItem* target = TargetOf(scope, unit.Action.TargetIndex);
  if (target && target->IsAlive()) return true;
  const int32_t size = scope == A::asOneHero ? PartySize() : TroopSize();
  for (int32_t i = 0; i < size; ++i)
    if (const TKyrgUnitItem* candidate = TargetOf(scope, i); candidate && candidate->IsAlive()) {
      unit.Action.TargetIndex = i;
      return true;
    }
  return false;
}

// ---------------------------------------------------------------------------------------------------
// Basic actions

void TKyrBattleActions::BasicAction(TKyrgUnitItem& unit) {
  const TKyrVocabulary& w = KyrgWords();
  switch (unit.Action.Basic) {
  case A::baAttack:
  case A::baDoubleAttack:
    Attack(unit);
    break;
  case A::baDefend:
  case A::baObserve:
  // Defending and observing only show their text here. Defence takes effect through Defending,
  // which looks at the action when damage arrives.
  case A::baCharge: {
    const std::string& text = unit.Action.Basic == A::baDefend    ? w.MonsterDefends
                              : unit.Action.Basic == A::baObserve ? w.MonsterObserves
                                                                  : w.MonsterCharges;
    Show(0, unit.GetName() + text);
    Stage_.Pause(20, 60);
    // Doubles a later blow through HitDamage and stays set until ResolveHit lands one.
    if (unit.Action.Basic == A::baCharge) unit.Charged = 1;
    break;
  }
  case A::baSelfDestruct:
    // The cast gives null for a hero, so this action and the next do nothing for one.
    if (TKyrgMonsterItem* monster = AsMonster(unit)) SelfDestruct(*monster);
    break;
  case A::baRunAway:
    if (TKyrgMonsterItem* monster = AsMonster(unit)) RunAway(*monster);
    break;
  default:
    break;
  }
}

void TKyrBattleActions::Attack(TKyrgUnitItem& attacker) {
  // Done before the text and the cost, so an attack with no one left to hit shows nothing and
  // spends no magic points.
  if (!Retarget(attacker)) return;
  Show(0, attacker.GetName() + KyrgWords().NormalAttack);
  const int32_t cost = attacker.MpPerAttack();
  // The half cost rounds up: 5 becomes 3, and 1 stays 1, so a paid attack does not become free.
  attacker.LoseMp(attacker.HalfMpCost() ? Cap((int64_t(cost) + 1) / 2, INT32_MIN, INT32_MAX) : cost);
  const int32_t animationTarget = AnimationTargetOf(attacker);
  if (attacker.IsMonster()) {
    // No animation: the group plays the enemy's attack sound and pauses.
    PlayAnimation(0, animationTarget, false);
  } else if (TKyrgPlayerItem* hero = AsHero(attacker)) {
    if (hero->AttackAnimation() > 0) PlayAnimation(hero->AttackAnimation(), animationTarget, false);
    // The first animation must end before the second starts. The wait after the pause below then
    // covers whichever was played last.
    if (hero->SecondAttackAnimation() > 0) {
      WaitForAnimation();
      PlayAnimation(hero->SecondAttackAnimation(), animationTarget, false);
    }
  }
  Stage_.Pause(20, 40);
  WaitForAnimation();
  ForEachTarget(attacker, [&](TKyrgUnitItem& target) { Strike(attacker, target); });
}

void TKyrBattleActions::Strike(TKyrgUnitItem& attacker, TKyrgUnitItem& target) {
  if (!target.IsAlive()) return;
  // A unit that attacks twice and also chose a double attack still strikes two blows, not more.
  // Both sides are tested again before the second, as the first may have felled the target or left
  // the attacker without an action.
  ResolveHit(attacker, target);
  if ((attacker.AttacksTwice() || attacker.Action.Basic == A::baDoubleAttack) && target.IsAlive() &&
      attacker.Action.Kind != A::akNone)
    ResolveHit(attacker, target);
}

double TKyrBattleActions::MissChance(const TKyrgUnitItem& attacker, const TKyrgUnitItem& target) {
  // The hit rate is scaled by the attacker's conditions in whole percent: 90 under a condition
  // rate of 50 is 45, so the miss chance starts at 55 before evasion.
  const double miss = 100 - int64_t(attacker.HitRate()) * attacker.ConditionHitRate() / 100;
  return WithEvasion(miss, attacker, target);
}

double TKyrBattleActions::CriticalChance(const TKyrgUnitItem& attacker, const TKyrgUnitItem& target) {
  // A blow against the unit's own side, as confusion can cause, is never critical.
  if (target.NoCriticalTaken() || attacker.SameSide(target)) return 0;
  return attacker.CriticalRate();
}

int32_t TKyrBattleActions::HitDamage(const TKyrgUnitItem& attacker, const TKyrgUnitItem& target,
                                     bool critical) {
  // A critical hit replaces the charge bonus instead of adding to it. A base of 40 becomes 120
  // when critical and 80 when charged. The spread works on the multiplied value, so 120 ends
  // between 96 and 144.
  int64_t damage = attacker.AttackDamage(target);
  if (critical)
    damage *= 3;
  else if (attacker.Charged)
    damage *= 2;
  return Cap(Spread(damage), 0, INT32_MAX);
}

void TKyrBattleActions::ResolveHit(TKyrgUnitItem& attacker, TKyrgUnitItem& target) {
  MessageLine = 1;
  ClearFrom(1);
  Stage_.Pause(4, 4);
  // Chances in percent are compared in hundredths, so that fractions count: 7.5 percent is 750 in
  // 10000. A chance of 0 or less never misses, and one of 100 or more always does.
  if (Random(10000) < MissChance(attacker, target) * 100) {
    ClearFrom(MessageLine);
    Stage_.Pause(4, 4);
    Show(MessageLine, target.GetName() + KyrgWords().SkillFailureD);
    KyrgPlaySystemSound(TKyrgSoundSlot::Evade);
    Stage_.Pause(20, 60);
    return;
  }
  const bool critical = Random(10000) < CriticalChance(attacker, target) * 100;
  if (critical) {
    Show(1, target.IsHero() ? KyrgWords().CriticalOnHero : KyrgWords().CriticalOnMonster);
    MessageLine = 2;
    Stage_.Pause(10, 10);
  }
  const int32_t damage = HitDamage(attacker, target, critical);
  // Cleared only once the damage is worked out. A miss returns earlier, so the charge is kept for
  // the next blow, while the second blow of a double attack no longer has it after a first that
  // landed.
  attacker.Charged = 0;
  // A chance of 100 and a recovery factor of 10 always pass their rolls: the hit roll was made
  // above, and every plain blow tests whether conditions are shaken off.
  DealDamage(target, damage, 100, 10);
  if (target.Hp <= 0) return;
  // Only a survivor gets the weapon's conditions. Those it already has are left out, which avoids
  // the "already" message on each blow. A condition this same blow has shaken off may be put back.
  for (int32_t c = 1; c <= StatusCount(); ++c) {
    const int32_t chance = attacker.WeaponConditionChance(c);
    if (chance >= 1 && !target.HasCondition(c)) InflictCondition(target, c, chance);
  }
}

void TKyrBattleActions::SelfDestruct(TKyrgMonsterItem& monster) {
  Show(0, monster.GetName() + KyrgWords().MonsterSelfDestructs);
  // The monster leaves the battle before the damage is dealt, so it is gone whether or not anyone
  // is hurt.
  monster.Present = 0;
  KyrgPlaySystemSound(TKyrgSoundSlot::MonsterDefeat);
  monster.Vanish = 20;
  Stage_.Pause(20, 40);
  for (int32_t i = 0; i < PartySize(); ++i) {
    TKyrgUnitItem* hero = PartyUnit(i);
    if (!hero || !hero->IsAlive()) continue;
    MessageLine = 1;
    ClearFrom(1);
    Stage_.Pause(4, 4);
    // Half the hero's defence is taken off: attack 100 against defence 60 gives 70, which the
    // spread turns into 56 to 84. There is no miss roll, but each hero gets a spread of its own
    // and a defending one still halves the result.
    const int64_t damage = std::max<int64_t>(0, int64_t(monster.Attack()) - hero->Defence() / 2);
    DealDamage(*hero, Cap(Spread(damage), 0, INT32_MAX), 100, 10);
  }
}

void TKyrBattleActions::RunAway(TKyrgMonsterItem& monster) {
  Show(0, monster.GetName() + KyrgWords().MonsterEscapes);
  // The monster only stops being present; its hit points are not touched, so leaving is kept apart
  // from being defeated.
  monster.Present = 0;
  KyrgPlaySystemSound(TKyrgSoundSlot::Escape);
  monster.DeathFade = 36;
  Stage_.Pause(36, 60);
}

void TKyrBattleActions::Transformation(TKyrgMonsterItem& monster) {
  ClearFrom(0);
  Stage_.Pause(4, 4);
  // The text is built before Transform is called, so it names the monster's old form.
  Show(0, monster.GetName() + KyrgWords().MonsterTransforms);
  monster.Transform(monster.Action.TransformId);
  Stage_.Pause(20, 60);
}

// ---------------------------------------------------------------------------------------------------
// Effects on one target

bool TKyrBattleActions::DealDamage(TKyrgUnitItem& target, int32_t amount, int32_t chance,
                                   int32_t recoveryFactor) {
  // Returns true once the roll succeeds, even if defence brings the damage to 0, so a harmless hit
  // does not count as a failed skill in SkillOnTarget.
  if (Random(100) >= chance) return false;
  ClearFrom(MessageLine);
  // Defence comes before the cap: 3000 against a defender is 1500 and then 999, where capping
  // first would leave 499.
  const int32_t damage = Cap(DefendedAmount(target, amount), 0, DamageCap);
  const TKyrVocabulary& w = KyrgWords();
  Stage_.Pause(4, 4);
  if (TKyrgMonsterItem* monster = AsMonster(target)) {
    Show(MessageLine, damage > 0 ? AmountText(target.GetName(), damage, w.MonsterDamaged)
                                 : target.GetName() + w.MonsterUndamaged);
    KyrgPlaySystemSound(TKyrgSoundSlot::MonsterDamage);
    monster->DamageBlink = 20;
  } else {
    Show(MessageLine, damage > 0 ? AmountText(target.GetName(), damage, w.HeroDamaged)
                                 : target.GetName() + w.HeroUndamaged);
    KyrgPlaySystemSound(TKyrgSoundSlot::HeroDamage);
    if (damage > 0 && KyrgScreen) KyrgScreen->Shake(3, 5, 8);
  }
  Stage_.Pause(20, 40);
  // The loss comes after the damage text and its pause, so the knock-out or recovery message
  // follows on the next row.
  target.LoseHp(damage, true);
  if (target.Hp <= 0) {
    ShowKnockOut(target, MessageLine + 1);
  } else if (Random(10) < recoveryFactor) {
    // Recovery by damage: a hit may shake conditions off.
    for (int32_t c = 1; c <= target.ConditionTotal(); ++c) {
      // Each condition has a roll of its own, so one hit can remove several. Their messages share
      // one row, each replacing the one before.
      const TKyrStatusItem* status = target.HasCondition(c) ? Status(c) : nullptr;
      if (!status || Random(100) >= status->HitWearOffChance) continue;
      target.RemoveCondition(c);
      ClearFrom(MessageLine + 1);
      Stage_.Pause(4, 4);
      Show(MessageLine + 1, target.GetName() + status->RecoveryMessage);
      Stage_.Pause(20, 40);
    }
  }
  Stage_.Pause(0, 20);
  return true;
}

bool TKyrBattleActions::InflictCondition(TKyrgUnitItem& target, int32_t conditionId, int32_t chance) {
  const TKyrStatusItem* status = Status(conditionId);
  if (!status) return false;
  // Counts as a success without renewing the condition, so a skill that finds it in place shows
  // the "already" text and no failure text.
  if (target.HasCondition(conditionId)) {
    if (!status->AlreadyMessage.empty()) {
      ClearFrom(MessageLine);
      Stage_.Pause(4, 4);
      Show(MessageLine, target.GetName() + status->AlreadyMessage);
      Stage_.Pause(20, 60);
    }
    return true;
  }
  // The chance is scaled by the target's rank against the condition, then by what the armour lets
  // through: 80 with a rank chance of 50 is 40, and a guard of 25 leaves 30. A guard of 100 blocks
  // it entirely.
  const int64_t ranked = int64_t(chance) * status->Chance(target.ConditionRank(conditionId)) / 100;
  const int64_t guard = target.ArmourConditionGuard(conditionId);
  if (!(Random(100) < ranked * (100 - guard) / 100)) return false;
  target.AddCondition(conditionId);
  // A condition much weaker than one the target has does not stick.
  if (!target.HasCondition(conditionId)) return false;
  ClearFrom(MessageLine);
  // Adding the condition can itself bring the target down. ShowKnockOut then gives the message,
  // and the ordinary one is left out.
  if (target.Hp <= 0) ShowKnockOut(target, MessageLine);
  Stage_.Pause(4, 4);
  if (target.Hp > 0) Show(MessageLine, InflictedText(target, *status));
  Stage_.Pause(20, 60);
  return true;
}

bool TKyrBattleActions::HealHp(TKyrgUnitItem& target, int32_t amount, int32_t chance) {
  if (Random(100) >= chance) return false;
  ClearFrom(MessageLine);
  const int32_t capped = std::min(DamageCap, amount);
  // Healing does not raise the fallen; that takes the removal of the knock-out by Cure.
  if (target.Hp <= 0 || capped <= 0) return false;
  // The text shows what was really gained. A target already at its maximum still counts as healed,
  // so the caller reports no failure.
  const int32_t gained = target.RecoverHp(capped);
  Stage_.Pause(4, 4);
  Show(MessageLine, ChangeText(target.GetName(), KyrgWords().HpWord, gained, KyrgWords().Recovered));
  Stage_.Pause(20, 60);
  return true;
}

bool TKyrBattleActions::Raise(TKyrgUnitItem& target, TKyrgStatistic statistic, int32_t chance,
                              int32_t amount) {
  if (Random(100) >= chance) return false;
  const int32_t capped = std::min(DamageCap, amount);
  int32_t changed = 0;
  if (statistic == TKyrgStatistic::MaxMp) {
    // Shown even when nothing was gained.
    changed = target.RecoverMp(capped);
  } else {
    // Unlike magic points, a statistic that cannot rise further makes the effect fail, and the
    // window is left as it was.
    changed = target.RaiseStat(statistic, capped);
    if (changed == 0) return false;
  }
  ClearFrom(MessageLine);
  Stage_.Pause(4, 4);
  const TKyrVocabulary& w = KyrgWords();
  Show(MessageLine, ChangeText(target.GetName(), StatisticWord(statistic), changed,
                               statistic == TKyrgStatistic::MaxMp ? w.Recovered : w.ParameterRaised));
  Stage_.Pause(20, 60);
  return true;
}

bool TKyrBattleActions::Lower(TKyrgUnitItem& target, TKyrgStatistic statistic, int32_t chance,
                              int32_t amount) {
  if (Random(100) >= chance) return false;
  const int32_t capped = std::min(DamageCap, amount);
  const int32_t changed =
      statistic == TKyrgStatistic::MaxMp ? target.LoseMp(capped) : target.LowerStat(statistic, capped);
  // Here an unchanged value fails for magic points as well, unlike in Raise.
  if (changed == 0) return false;
  ClearFrom(MessageLine);
  Stage_.Pause(4, 4);
  Show(MessageLine,
       ChangeText(target.GetName(), StatisticWord(statistic), changed, KyrgWords().ParameterLowered));
  Stage_.Pause(20, 60);
  return true;
}

bool TKyrBattleActions::DrainHp(TKyrgUnitItem& user, TKyrgUnitItem& target, int32_t chance, int32_t amount) {
  if (Random(100) >= chance) return false;
  // Also limited by what the target has left, so the user cannot gain more than was there: 300
  // against 120 hit points moves 120. A defending target gives up half the amount or less.
  const int32_t drained =
      Cap(std::min<int64_t>({DamageCap, DefendedAmount(target, amount), target.Hp}), 0, DamageCap);
  if (drained <= 0) return false;
  const TKyrVocabulary& w = KyrgWords();
  Stage_.Pause(4, 4);
  Show(MessageLine, DrainText(target.GetName(), w.HpWord, drained,
                              target.IsMonster() ? w.DrainedFromMonster : w.DrainedFromHero));
  Stage_.Pause(20, 40);
  target.LoseHp(drained, true);
  user.RecoverHp(drained);
  if (target.Hp <= 0) ShowKnockOut(target, MessageLine + 1);
  Stage_.Pause(0, 20);
  return true;
}

bool TKyrBattleActions::DrainMp(TKyrgUnitItem& user, TKyrgUnitItem& target, int32_t chance, int32_t amount) {
  if (Random(100) >= chance) return false;
  // Defence does not reduce this drain; only the cap and the target's remaining magic points do.
  const int32_t drained = Cap(std::min<int64_t>({DamageCap, amount, target.Mp}), 0, DamageCap);
  if (drained <= 0) return false;
  target.LoseMp(drained);
  user.RecoverMp(drained);
  const TKyrVocabulary& w = KyrgWords();
  Stage_.Pause(4, 4);
  Show(MessageLine, DrainText(target.GetName(), w.MpWord, drained,
                              target.IsMonster() ? w.DrainedFromMonster : w.DrainedFromHero));
  Stage_.Pause(20, 60);
  return true;
}

bool TKyrBattleActions::Cure(TKyrgUnitItem& target, int32_t conditionId, int32_t chance) {
  if (Random(100) >= chance) return false;
  // False for a condition the target does not have, so a curing skill with nothing to cure ends in
  // its failure text.
  if (!target.HasCondition(conditionId)) return false;
  target.RemoveCondition(conditionId);
  const TKyrStatusItem* status = Status(conditionId);
  Stage_.Pause(4, 4);
  Show(MessageLine, target.GetName() + (status ? status->RecoveryMessage : std::string()));
  Stage_.Pause(20, 60);
  return true;
}

bool TKyrBattleActions::LowerResistance(TKyrgUnitItem& target, int32_t attributeId, int32_t chance) {
  if (Random(100) >= chance) return false;
  // The target reports whether its resistance really changed; if not, nothing is shown and the
  // effect counts as failed.
  if (!target.LowerResistance(attributeId)) return false;
  const TKyrAttribItem* attribute = KyrAttrib ? KyrAttrib->Find(attributeId) : nullptr;
  Stage_.Pause(4, 4);
  Show(MessageLine, target.GetName() + "--" + (attribute ? attribute->Name : std::string()) +
                        KyrgWords().ResistanceLowered);
  Stage_.Pause(20, 60);
  return true;
}

bool TKyrBattleActions::RaiseResistance(TKyrgUnitItem& target, int32_t attributeId, int32_t chance) {
  if (Random(100) >= chance) return false;
  if (!target.RaiseResistance(attributeId)) return false;
  const TKyrAttribItem* attribute = KyrAttrib ? KyrAttrib->Find(attributeId) : nullptr;
  Stage_.Pause(4, 4);
  Show(MessageLine, target.GetName() + "--" + (attribute ? attribute->Name : std::string()) +
                        KyrgWords().ResistanceRaised);
  Stage_.Pause(20, 60);
  return true;
}

// ---------------------------------------------------------------------------------------------------
// Skills

void TKyrBattleActions::UseSkill(TKyrgUnitItem& user, bool castByItem) {
  if (!KyrSkill) return;
  const TKyrSkillItem& skill = KyrSkill->CheckedGet(user.Action.SkillId);
  Show(0, user.GetName() + skill.UseMessage1);
  MessageLine = 1;
  if (!skill.UseMessage2.empty()) {
    Stage_.Pause(20, 40);
    Show(1, skill.UseMessage2);
    // A second line of use text pushes the effects down one row.
    MessageLine = 2;
  }
  // Paid before the effects, so the cost is spent even if SkillEffects then finds no target. A
  // skill cast through an item is free.
  if (!castByItem) user.LoseMp(skill.EffectiveMpCost(user.HalfMpCost()));
  SkillEffects(user, skill);
}

void TKyrBattleActions::SkillEffects(TKyrgUnitItem& user, const TKyrSkillItem& skill) {
  // A switch skill has no targets and no success roll: it turns its switch on and ends there.
  if (skill.SkillType == stSwitch) {
    if (KyrgSystem) {
      KyrgSystem->PlaySound(skill.Sound);
      KyrgSystem->SetSwitch(skill.SwitchId, true);
    }
    Stage_.Pause(20, 60);
    return;
  }
  if (skill.SkillType != stNormal) return;
  const uint8_t scope = user.Action.Scope;
  const bool single = scope == A::asOneHero || scope == A::asOneMonster;
  // Skills that revive may be aimed at the knocked out.
  if (!(skill.TargetsAllies() && skill.HasStatus(KnockedOutCondition))) {
    if (!Retarget(user)) return;
    if (single) {
      const TKyrgUnitItem* target = TargetOf(scope, user.Action.TargetIndex);
      if (!target || !target->IsAlive()) return;
    }
  } else if (single && !TargetOf(scope, user.Action.TargetIndex)) {
    // A revival keeps the target it was given, in whatever state. Moving it to a living ally as
    // Retarget does would defeat its purpose, so only an index that names no one stops it.
    return;
  }
  if (skill.AnimationId > 0) PlayAnimation(skill.AnimationId, AnimationTargetOf(user), false);
  Stage_.Pause(20, 40);
  WaitForAnimation();
  ForEachTarget(user, [&](TKyrgUnitItem& target) { SkillOnTarget(user, skill, target); });
}

int32_t TKyrBattleActions::SkillSuccessRate(const TKyrgUnitItem& user, const TKyrSkillItem& skill,
                                            const TKyrgUnitItem& target) {
  int32_t rate = skill.SuccessRate;
  // Only an evadable skill aimed at the other side is changed by conditions and agility; any other
  // keeps its plain rate.
  if (skill.CanBeEvaded() && !skill.TargetsAllies()) {
    rate = Cap(int64_t(rate) * user.ConditionHitRate() / 100, INT32_MIN, INT32_MAX);
    const double miss = WithEvasion(100.0 - rate, user, target);
    // A rate of 45 means a miss chance of 55; a target twice as fast raises that to 82.5, cut to
    // 82, and the rate becomes 18. The clamp comes before the cast because converting a double too
    // large for the integer type is undefined.
    rate = Cap(100 - static_cast<int64_t>(std::trunc(Clamp(miss, -1e9, 1e9))), INT32_MIN, INT32_MAX);
  }
  return rate;
}

void TKyrBattleActions::SkillOnTarget(TKyrgUnitItem& user, const TKyrSkillItem& skill,
                                      TKyrgUnitItem& target) {
  // ForEachTarget also visits monsters that fled or blew themselves up.
  if (!target.Present) return;
  // The effect and the rate are fixed before anything changes, so a defence lowered by this skill
  // does not strengthen its later effects. The rate is then rolled afresh for each effect.
  const int32_t effect = user.SkillEffect(skill, target);
  const int32_t rate = SkillSuccessRate(user, skill, target);
  bool succeeded = false;
  if (skill.TargetsAllies()) {
    if (target.Hp <= 0 && !skill.HasStatus(KnockedOutCondition)) return;
    ClearFrom(MessageLine);
    const bool wasKnockedOut = target.Hp <= 0;
    // Each effect must run whatever the earlier ones did, which |= ensures; a short-circuiting ||
    // would skip the rest after the first success.
    if (skill.AffectsHp) succeeded |= HealHp(target, effect, rate);
    if (skill.AffectsMp) succeeded |= Raise(target, TKyrgStatistic::MaxMp, rate, effect);
    if (skill.AffectsAttack) succeeded |= Raise(target, TKyrgStatistic::Attack, rate, effect);
    if (skill.AffectsDefence) succeeded |= Raise(target, TKyrgStatistic::Defence, rate, effect);
    if (skill.AffectsSpirit) succeeded |= Raise(target, TKyrgStatistic::Spirit, rate, effect);
    if (skill.AffectsAgility) succeeded |= Raise(target, TKyrgStatistic::Agility, rate, effect);
    for (int32_t c = 1; c <= StatusCount(); ++c)
      if (skill.HasStatus(c)) succeeded |= Cure(target, c, rate);
    if (skill.ChangesResistance)
      for (int32_t a = 1; a <= (KyrAttrib ? KyrAttrib->Count() : 0); ++a)
        if (skill.HasAttrib(a)) succeeded |= RaiseResistance(target, a, rate);
    // HealHp refused while the ally was down, so the amount is given now that Cure has raised it,
    // without a second message. Without an HP effect it is a percentage of the maximum: 30 of 200
    // gives 60. One point is taken off for the life the revived unit already has.
    if (wasKnockedOut && target.Hp > 0)
      target.RecoverHp(skill.AffectsHp
                           ? Cap(int64_t(effect) - 1, INT32_MIN, INT32_MAX)
                           : Cap(int64_t(target.MaxHp()) * effect / 100 - 1, INT32_MIN, INT32_MAX));
  } else {
    if (!target.IsAlive()) return;
    ClearFrom(MessageLine);
    if (skill.AffectsHp && skill.Absorbs) {
      succeeded |= DrainHp(user, target, rate, effect);
      // A fallen target needs no further effects, and returning here also avoids the failure text.
      if (target.Hp <= 0) return;
    }
    if (skill.AffectsMp && skill.Absorbs) succeeded |= DrainMp(user, target, rate, effect);
    if (skill.AffectsHp && !skill.Absorbs) {
      // AttackInfluence serves as the recovery factor in tenths: 3 gives a 30 percent chance that
      // the hit tests the target's conditions for shaking off.
      succeeded |= DealDamage(target, effect, rate, skill.AttackInfluence);
      if (target.Hp <= 0) return;
    }
    if (skill.AffectsMp && !skill.Absorbs) succeeded |= Lower(target, TKyrgStatistic::MaxMp, rate, effect);
    // The other effects depend on the main one: a skill whose damage or drain failed lowers
    // nothing and inflicts nothing. A skill without any HP or MP effect goes straight to them.
    if (succeeded || (!skill.AffectsHp && !skill.AffectsMp)) {
      if (skill.AffectsAttack) succeeded |= Lower(target, TKyrgStatistic::Attack, rate, effect);
      if (skill.AffectsDefence) succeeded |= Lower(target, TKyrgStatistic::Defence, rate, effect);
      if (skill.AffectsSpirit) succeeded |= Lower(target, TKyrgStatistic::Spirit, rate, effect);
      if (skill.AffectsAgility) succeeded |= Lower(target, TKyrgStatistic::Agility, rate, effect);
      for (int32_t c = 1; c <= StatusCount(); ++c)
        if (skill.HasStatus(c)) succeeded |= InflictCondition(target, c, rate);
      if (target.Hp <= 0) return;
      if (skill.ChangesResistance)
        for (int32_t a = 1; a <= (KyrAttrib ? KyrAttrib->Count() : 0); ++a)
          if (skill.HasAttrib(a)) succeeded |= LowerResistance(target, a, rate);
    }
  }
  if (succeeded) return;
  const TKyrVocabulary& w = KyrgWords();
  const std::string* failures[] = {&w.SkillFailureA, &w.SkillFailureB, &w.SkillFailureC, &w.SkillFailureD};
  ClearFrom(MessageLine);
  Stage_.Pause(4, 4);
  // The clamp keeps an index from the game data inside the four texts.
  Show(MessageLine, target.GetName() + *failures[std::clamp(skill.FailureMessage, 0, 3)]);
  if (skill.CanBeEvaded()) KyrgPlaySystemSound(TKyrgSoundSlot::Evade);
  Stage_.Pause(20, 60);
}

// ---------------------------------------------------------------------------------------------------
// Items

void TKyrBattleActions::UseItem(TKyrgUnitItem& user) {
  if (!KyrItem) return;
  const TKyrItemItem& item = KyrItem->CheckedGet(user.Action.ItemId);
  // The charge is used before the effects and is not given back if they fail.
  if (KyrgPartyInfo) KyrgPartyInfo->UseItemCharge(item.ID);
  const bool skillMessage = item.ItemType == itSpecial && item.SpecialMessage == 1;
  if (!skillMessage) {
    Show(0, user.GetName() + "  " + item.Name + KyrgWords().ItemUsed);
    MessageLine = 1;
  }
  switch (item.ItemType) {
  case itSpecial: {
    // UseSkill reads the skill from the action, so the item's skill is put there first.
    user.Action.SkillId = item.SkillId;
    if (skillMessage) {
      UseSkill(user, true);
    } else if (KyrSkill) {
      // Going straight to the effects leaves out the skill's use text, and with it the magic point
      // cost.
      SkillEffects(user, KyrSkill->CheckedGet(item.SkillId));
    }
    break;
  }
  case itMedicine:
    KyrgPlaySystemSound(TKyrgSoundSlot::Item);
    Stage_.Pause(20, 60);
    if (user.Action.Scope == A::asOneHero) {
      if (TKyrgUnitItem* target = TargetOf(A::asOneHero, user.Action.TargetIndex)) Medicine(item, *target);
    } else if (user.Action.Scope == A::asAllHeroes) {
      for (int32_t i = 0; i < PartySize(); ++i)
        if (TKyrgUnitItem* target = PartyUnit(i)) Medicine(item, *target);
    }
    break;
  case itSwitch:
    KyrgPlaySystemSound(TKyrgSoundSlot::Item);
    if (KyrgSystem) KyrgSystem->SetSwitch(item.SwitchId, true);
    Stage_.Pause(20, 60);
    break;
  default:
    break;
  }
}

void TKyrBattleActions::Medicine(const TKyrItemItem& item, TKyrgUnitItem& target) {
  ClearFrom(MessageLine);
  if (item.KnockedOutOnly && target.Hp > 0) return;
  if (target.IsHero() && !item.HeroAllowed(target.ID)) return;
  // Kept because the cures below can raise the target, and the top-up at the end is meant only for
  // one that was down.
  const int32_t before = target.Hp;
  const int64_t hp = int64_t(target.MaxHp()) * item.HpRecoveryRate / 100 + item.HpRecovery;
  const int64_t mp = int64_t(target.MaxMp()) * item.MpRecoveryRate / 100 + item.MpRecovery;
  // The amount joins a percentage of the maximum and a fixed part: 300 with a rate of 20 and 50 on
  // top is 110. Testing the item's fields first matters most for magic points, where Raise would
  // announce a gain of 0.
  if (item.HpRecoveryRate > 0 || item.HpRecovery > 0) HealHp(target, Cap(hp, INT32_MIN, INT32_MAX), 100);
  if (item.MpRecoveryRate > 0 || item.MpRecovery > 0)
    Raise(target, TKyrgStatistic::MaxMp, 100, Cap(mp, INT32_MIN, INT32_MAX));
  for (int32_t c = 1; c <= StatusCount(); ++c)
    if (item.HasStatus(c)) Cure(target, c, 100);
  // HealHp gave the fallen nothing, so the amount follows here, less the point the target rose
  // with: 109 of 110. An item that only cures has an amount of 0, and the maximum keeps that from
  // turning into -1.
  if (before <= 0 && target.Hp > 0) target.RecoverHp(Cap(std::max<int64_t>(0, hp - 1), 0, INT32_MAX));
}

// ---------------------------------------------------------------------------------------------------
// Escape

int32_t TKyrBattleActions::StartingEscapeChance(int32_t monsterAgility, int32_t partyAgility) {
  // The chance falls as the monsters get faster: agility 80 against 100 gives 150 - 80 = 70. At
  // half the party's agility or less it is 100, and at one and a half times or more it is 0. A
  // party agility of 0 counts as 1 to avoid dividing by zero.
  const double ratio = double(monsterAgility) / double(std::max(1, partyAgility));
  const int64_t rounded = RoundHalfEven(ratio * 100);
  return static_cast<int32_t>(std::max<int64_t>(std::min<int64_t>(150 - rounded, 100), 0));
}

bool TKyrBattleActions::AttemptEscape(int32_t& escapeChance) {
  // The heroes lose their actions even when the escape fails; trying to flee costs the whole party
  // its round.
  for (int32_t i = 0; i < PartySize(); ++i)
    if (TKyrgUnitItem* hero = PartyUnit(i)) hero->Action.Kind = A::akNone;
  Stage_.ClearMessageWindow();
  // The draw is made even on a first strike, where escape always succeeds, so both cases use up
  // one random number.
  if (Random(100) < escapeChance || Stage_.FirstStrike()) {
    Show(0, KyrgWords().EscapeSuccess);
    Stage_.Pause(10, 40);
    KyrgPlaySystemSound(TKyrgSoundSlot::Escape);
    return true;
  }
  Show(0, KyrgWords().EscapeFailure);
  Stage_.Pause(10, 40);
  // Written back to the caller, so each failure makes the next attempt easier: 40 becomes 50. Past
  // 100 it simply always succeeds.
  escapeChance = Cap(int64_t(escapeChance) + 10, INT32_MIN, INT32_MAX);
  return false;
}
