// Battle units: points, statistics, attributes, conditions, the attack and skill formulas and the
// usability of skills.
#include "world/KyrgUnit.h"

#include "base/Random.h"
#include "base/ZanMath.h"
#include "data/DataBaseObj.h"
#include "world/KyrgLookups.h"
#include "world/KyrgParty.h"
#include "world/KyrgScreen.h"
#include "world/KyrgSystem.h"
#include "world/KyrgTeleport.h"

#include <algorithm>

// Computes the state of one battle unit from its stored points, statistic changes, attribute
// shifts and conditions, together with the database's condition, attribute and skill records.
// Conditions sit at the centre: they halve statistics, seal skills, restrict actions and cap the
// hit rate, and adding or removing one can also change the hit points and the chosen action.
// Damage and skill effects start from the resulting statistics and are then scaled by the target's
// attribute rates. Several rules depend on the current scene, which counts as no scene at all
// while there is no game-system state. Changes to statistics and attribute shifts last until a
// knockout in battle or the end of the battle.
bool KyrgSceneIs(uint8_t sceneId) { return KyrgSystem && KyrgSystem->SceneId == sceneId; }

namespace {
// Callers widen to 64 bits before adding or subtracting, so a huge amount from a script reaches
// this clamp as its true sum instead of overflowing first.
int32_t ClampTo(int64_t value, int32_t low, int32_t high) {
  return static_cast<int32_t>(Clamp<int64_t>(value, low, high));
}

// The largest count the 16-bit arrays may reach (a condition or attribute ID of the database).
constexpr int32_t MaxEntries = 0xFFFF;
} // namespace

// Each count is reset together with its array, because the totals used for access are the smaller
// of the two.
void TKyrgUnitItem::Clear() {
  TCatalogItem::Clear();
  Present = 1;
  Action.Reset();
  Hp = Mp = 0;
  AttackChange = DefenceChange = SpiritChange = AgilityChange = 0;
  AttributeShiftCount = 0;
  AttributeShifts.Clear();
  ConditionCount = 0;
  Conditions.Clear();
  Speed = 0;
  Charged = 0;
}

// ---------------------------------------------------------------------------------------------------
// Answers of a unit without record

int32_t TKyrgUnitItem::AttributeRank(int32_t) const { return RankC; }
int32_t TKyrgUnitItem::ConditionRank(int32_t) const { return RankC; }
bool TKyrgUnitItem::WeaponHasAttribute(int32_t) const { return false; }
int32_t TKyrgUnitItem::WeaponConditionChance(int32_t) const { return 0; }
int32_t TKyrgUnitItem::ArmourConditionGuard(int32_t) const { return 0; }
// Compares both flags, so two units match only when they agree on being a hero and on being a
// monster.
bool TKyrgUnitItem::SameSide(const TKyrgUnitItem& unit) const {
  return unit.IsHero() == IsHero() && unit.IsMonster() == IsMonster();
}
bool TKyrgUnitItem::CanUseItem(int32_t) const { return false; }
// The base choice only empties the action. AddCondition calls this when a condition takes control
// of the unit in battle.
void TKyrgUnitItem::ChooseAction() { Action.Reset(); }

// ---------------------------------------------------------------------------------------------------
// Hit points and magic points

int32_t TKyrgUnitItem::RecoverHp(int32_t amount) {
  // A unit at 0 hit points cannot be healed back this way; it is revived by removing the knockout
  // condition, or by RecoverAll.
  if (Hp <= 0) return 0;
  const int32_t before = Hp;
  // The lower bound of 1 means that even a negative amount cannot knock the unit out here. The
  // result is the real change: with 90 of 100 points, recovering 30 returns 10.
  Hp = ClampTo(int64_t(Hp) + amount, 1, std::max(1, MaxHp()));
  return Hp - before;
}

// Returns the points really lost, not the amount asked for. With 20 points left, a loss of 50
// returns 20 when it may kill and 19 when it may not, since 1 point is then kept.
int32_t TKyrgUnitItem::LoseHp(int32_t amount, bool mayKill) {
  if (Hp <= 0) return 0;
  const int32_t before = Hp;
  Hp = ClampTo(int64_t(Hp) - amount, 0, std::max(0, MaxHp()));
  if (Hp == 0) {
    // The knockout goes through AddCondition so that, in battle, the action, charge, statistic
    // changes and attribute shifts are dealt with as well.
    if (mayKill)
      AddCondition(KnockedOutCondition);
    else
      Hp = 1;
  }
  return before - Hp;
}

int32_t TKyrgUnitItem::RecoverMp(int32_t amount) {
  const int32_t before = Mp;
  Mp = ClampTo(int64_t(Mp) + amount, 0, std::max(0, MaxMp()));
  return Mp - before;
}

int32_t TKyrgUnitItem::LoseMp(int32_t amount) {
  const int32_t before = Mp;
  Mp = ClampTo(int64_t(Mp) - amount, 0, std::max(0, MaxMp()));
  return before - Mp;
}

void TKyrgUnitItem::RecoverAll() {
  // Turns are cleared directly rather than through RemoveCondition, so the chosen action stays as
  // it is; the hit points need no revival step because they are filled just below.
  for (int32_t c = 1; c <= ConditionTotal(); ++c) SetConditionTurns(c, 0);
  Hp = MaxHp();
  Mp = MaxMp();
}

void TKyrgUnitItem::LimitToMaxima() {
  // The inner maximum keeps the upper bound from falling below 0, since std::clamp requires its
  // bounds in order.
  Hp = std::clamp(Hp, 0, std::max(0, MaxHp()));
  Mp = std::clamp(Mp, 0, std::max(0, MaxMp()));
}

// ---------------------------------------------------------------------------------------------------
// Statistics

namespace {
// Tests the active conditions that have a database record and stops at the first match. Callers
// therefore get a yes or no, however many conditions share the flag.
template <class TFlag> bool AnyActive(const TKyrgUnitItem& unit, int32_t total, TFlag flag) {
  for (int32_t c = 1; c <= total; ++c) {
    if (!unit.HasCondition(c)) continue;
    const TKyrStatusItem* status = KyrStatus ? KyrStatus->Find(c) : nullptr;
    if (status && flag(*status)) return true;
  }
  return false;
}
} // namespace

int32_t TKyrgUnitItem::Attack() const {
  // The change is added and limited to 1 to 9999 before halving, and halving happens once even if
  // several conditions ask for it. A base of 100 with a change of 50 gives 150, or 75 when halved;
  // a value of 1 halves to 0. The other three statistics work the same way.
  const int32_t value = ClampTo(int64_t(BaseAttack()) + AttackChange, 1, 9999);
  return AnyActive(*this, ConditionTotal(), [](const TKyrStatusItem& s) { return s.HalvesAttack != 0; })
             ? value / 2
             : value;
}

int32_t TKyrgUnitItem::Defence() const {
  const int32_t value = ClampTo(int64_t(BaseDefence()) + DefenceChange, 1, 9999);
  return AnyActive(*this, ConditionTotal(), [](const TKyrStatusItem& s) { return s.HalvesDefence != 0; })
             ? value / 2
             : value;
}

int32_t TKyrgUnitItem::Spirit() const {
  const int32_t value = ClampTo(int64_t(BaseSpirit()) + SpiritChange, 1, 9999);
  return AnyActive(*this, ConditionTotal(), [](const TKyrStatusItem& s) { return s.HalvesSpirit != 0; })
             ? value / 2
             : value;
}

int32_t TKyrgUnitItem::Agility() const {
  const int32_t value = ClampTo(int64_t(BaseAgility()) + AgilityChange, 1, 9999);
  return AnyActive(*this, ConditionTotal(), [](const TKyrStatusItem& s) { return s.HalvesAgility != 0; })
             ? value / 2
             : value;
}

int32_t TKyrgUnitItem::BaseStat(TKyrgStatistic statistic) const {
  switch (statistic) {
  case TKyrgStatistic::Attack:
    return BaseAttack();
  case TKyrgStatistic::Defence:
    return BaseDefence();
  case TKyrgStatistic::Spirit:
    return BaseSpirit();
  case TKyrgStatistic::Agility:
    return BaseAgility();
  default:
    return 0;
  }
}

int32_t TKyrgUnitItem::StatChange(TKyrgStatistic statistic) const {
  switch (statistic) {
  case TKyrgStatistic::Attack:
    return AttackChange;
  case TKyrgStatistic::Defence:
    return DefenceChange;
  case TKyrgStatistic::Spirit:
    return SpiritChange;
  case TKyrgStatistic::Agility:
    return AgilityChange;
  default:
    return 0;
  }
}

// Adds to the change kept beside the base statistic and returns how far it really moved, which is
// less than the amount once a limit is reached. An unknown statistic changes nothing and returns
// 0.
int32_t TKyrgUnitItem::RaiseStat(TKyrgStatistic statistic, int32_t amount) {
  int32_t* change = statistic == TKyrgStatistic::Attack    ? &AttackChange
                    : statistic == TKyrgStatistic::Defence ? &DefenceChange
                    : statistic == TKyrgStatistic::Spirit  ? &SpiritChange
                    : statistic == TKyrgStatistic::Agility ? &AgilityChange
                                                           : nullptr;
  if (!change) return 0;
  const int32_t base = BaseStat(statistic);
  // The change may run from minus half the base to plus the whole base, so a base of 100 allows
  // -50 to 100 and a statistic between 50 and 200. The bounds are sorted when used, which keeps
  // the clamp valid for a negative base.
  const int32_t low = -(base / 2), high = base;
  const int32_t before = *change;
  *change = ClampTo(int64_t(*change) + amount, std::min(low, high), std::max(low, high));
  return *change - before;
}

int32_t TKyrgUnitItem::LowerStat(TKyrgStatistic statistic, int32_t amount) {
  // INT32_MIN has no positive counterpart in 32 bits, so it is replaced by INT32_MAX before the
  // sign is turned.
  return -RaiseStat(statistic, amount == INT32_MIN ? INT32_MAX : -amount);
}

// ---------------------------------------------------------------------------------------------------
// Attributes

int32_t TKyrgUnitItem::AttributeTotal() const {
  // The count and the array are separate values that may disagree, so the smaller one limits
  // access; a negative count reads as 0.
  return std::clamp(AttributeShiftCount, 0, static_cast<int32_t>(AttributeShifts.Count16()));
}

void TKyrgUnitItem::GrowAttributeShifts() {
  // The present total is the lower bound, so a database with fewer attributes does not cut off
  // shifts already stored.
  const int32_t wanted = std::clamp(KyrAttrib ? KyrAttrib->Count() : 0, AttributeTotal(), MaxEntries);
  const int32_t have = AttributeTotal();
  AttributeShifts.Resize(static_cast<size_t>(have), 2);
  // Shifts are stored plus one to fit an unsigned entry: 0 is -1, 1 is no shift and 2 is +1. New
  // entries must therefore be written as 1, because a zero would lower the rank.
  for (int32_t i = have; i < wanted; ++i) AttributeShifts.SetU16(static_cast<size_t>(i), 1);
  AttributeShiftCount = wanted;
}

int32_t TKyrgUnitItem::AttributeShift(int32_t attributeId) const {
  if (attributeId < 1 || attributeId > AttributeTotal()) return 0;
  // Takes the offset of one off again, and limits the result so that a larger stored number still
  // counts as +1.
  return std::clamp(AttributeShifts.U16(static_cast<size_t>(attributeId - 1)) - 1, -1, 1);
}

int32_t TKyrgUnitItem::EffectiveAttributeRank(int32_t attributeId) const {
  // A rank that equipment changed after a shift still selects one of the five rates.
  return std::clamp(AttributeRank(attributeId) + AttributeShift(attributeId), 0, 4);
}

// Moves the attribute's shift down one step, and returns false when nothing changes. The array is
// grown first so that an attribute not stored yet has an entry to change.
bool TKyrgUnitItem::LowerResistance(int32_t attributeId) {
  GrowAttributeShifts();
  if (attributeId < 1 || attributeId > AttributeTotal()) return false;
  // The rank tested is the one without the shift. At rank 0 there is no lower rate to select, and
  // a shift already at -1 goes no further.
  if (AttributeRank(attributeId) < 1 || AttributeShift(attributeId) == -1) return false;
  AttributeShifts.SetU16(static_cast<size_t>(attributeId - 1),
                         static_cast<uint16_t>(AttributeShift(attributeId) - 1 + 1));
  return true;
}

bool TKyrgUnitItem::RaiseResistance(int32_t attributeId) {
  GrowAttributeShifts();
  if (attributeId < 1 || attributeId > AttributeTotal()) return false;
  // The mirror of the lower limit: rank 4 is the last of the five, and the shift stops at +1.
  if (AttributeRank(attributeId) > 3 || AttributeShift(attributeId) == 1) return false;
  AttributeShifts.SetU16(static_cast<size_t>(attributeId - 1),
                         static_cast<uint16_t>(AttributeShift(attributeId) + 1 + 1));
  return true;
}

// ---------------------------------------------------------------------------------------------------
// Conditions

int32_t TKyrgUnitItem::ConditionTotal() const {
  return std::clamp(ConditionCount, 0, static_cast<int32_t>(Conditions.Count16()));
}

void TKyrgUnitItem::GrowConditions() {
  // As with the attribute shifts, the total can grow to the database's count but does not drop
  // below what is already stored.
  const int32_t wanted = std::clamp(KyrStatus ? KyrStatus->Count() : 0, ConditionTotal(), MaxEntries);
  Conditions.Resize(static_cast<size_t>(wanted), 2);
  ConditionCount = wanted;
}

const TKyrStatusItem* TKyrgUnitItem::StatusRecord(int32_t conditionId) {
  return KyrStatus ? KyrStatus->Find(conditionId) : nullptr;
}

int32_t TKyrgUnitItem::ConditionTurns(int32_t conditionId) const {
  if (conditionId < 1 || conditionId > ConditionTotal()) return 0;
  return Conditions.U16(static_cast<size_t>(conditionId - 1));
}

void TKyrgUnitItem::SetConditionTurns(int32_t conditionId, int32_t turns) {
  // Growth happens only for an ID beyond the present total. The range is then tested again,
  // because the database may not reach that ID either, and such a call is ignored.
  if (conditionId > ConditionTotal()) GrowConditions();
  if (conditionId < 1 || conditionId > ConditionTotal()) return;
  Conditions.SetU16(static_cast<size_t>(conditionId - 1),
                    static_cast<uint16_t>(std::clamp(turns, 0, 0xFFFF)));
}

bool TKyrgUnitItem::HasAnyCondition() const {
  for (int32_t c = 1; c <= ConditionTotal(); ++c)
    if (HasCondition(c)) return true;
  return false;
}

// Stores the condition, settles which conditions can stay beside each other, and in battle brings
// the unit's action into line. Adding a condition that is already there sets its turns back to 1.
void TKyrgUnitItem::AddCondition(int32_t conditionId) {
  SetConditionTurns(conditionId, 1);
  if (!HasCondition(conditionId)) return;
  // The hit points follow the knockout here, so adding the condition directly has the same result
  // as losing the last point.
  if (conditionId == KnockedOutCondition) Hp = 0;

  // A weak condition does not stick beside a much stronger one.
  int32_t highest = INT32_MIN;
  for (int32_t c = 1; c <= ConditionTotal(); ++c)
    if (const TKyrStatusItem* s = HasCondition(c) ? StatusRecord(c) : nullptr)
      highest = std::max(highest, s->Priority);
  // Drops conditions whose priority is 10 or more below the highest: with a highest of 50, one of
  // 40 goes and one of 41 stays. The condition just added can be the one dropped. The subtraction
  // is done in 64 bits so that a very low priority cannot wrap.
  if (highest != INT32_MIN)
    for (int32_t c = 1; c <= ConditionTotal(); ++c)
      if (const TKyrStatusItem* s = HasCondition(c) ? StatusRecord(c) : nullptr)
        if (int64_t(s->Priority) <= int64_t(highest) - 10) RemoveCondition(c);

  if (!KyrgSceneIs(siBattle)) return;
  // A unit that is now berserk or confused gives up its own choice and any charge, and chooses
  // anew. An action already marked akAuto is left alone.
  if ((IsBerserk() || IsConfused()) && Action.Kind != TKyrgUnitActItem::akAuto) {
    Charged = 0;
    ChooseAction();
  }
  // Tested after the new choice, so a condition that forbids acting wins over one that forces an
  // attack.
  if (!NotRestrained()) {
    Charged = 0;
    Action.Kind = TKyrgUnitActItem::akNone;
  }
  // The new condition may seal the skill already chosen, so its usability is checked again now.
  if (Action.Kind == TKyrgUnitActItem::akSkill && !CanUseSkill(Action.SkillId)) {
    Charged = 0;
    Action.Kind = TKyrgUnitActItem::akNone;
  }
  // Reads the hit points as they stand after the priority step, since RemoveCondition puts them
  // back to 1 if the knockout itself was dropped there.
  if (Hp == 0) {
    AttackChange = DefenceChange = SpiritChange = AgilityChange = 0;
    AttributeShiftCount = 0;
    AttributeShifts.Clear();
    Charged = 0;
  }
}

void TKyrgUnitItem::RemoveCondition(int32_t conditionId) {
  // Both states are noted before the removal, because only the comparison afterwards shows whether
  // the last condition of that kind has gone. If so, in battle, the action it forced is dropped.
  const bool wasBerserk = IsBerserk(), wasConfused = IsConfused();
  // The range is checked here so that removing an unstored condition does not make
  // SetConditionTurns grow the array.
  if (conditionId >= 1 && conditionId <= ConditionTotal()) SetConditionTurns(conditionId, 0);
  // Revival leaves at least 1 hit point.
  if (conditionId == KnockedOutCondition) Hp = std::max(Hp, 1);
  if (KyrgSceneIs(siBattle) && ((wasBerserk && !IsBerserk()) || (wasConfused && !IsConfused())))
    Action.Kind = TKyrgUnitActItem::akNone;
}

int32_t TKyrgUnitItem::WorstCondition() const {
  int32_t worst = 0, priority = INT32_MIN;
  for (int32_t c = 1; c <= ConditionTotal(); ++c) {
    if (!HasCondition(c)) continue;
    const TKyrStatusItem* s = StatusRecord(c);
    // Equal priorities go to the higher ID, because a later match replaces the earlier one. The
    // result is 0 when no active condition has a record.
    if (s && s->Priority >= priority) {
      worst = c;
      priority = s->Priority;
    }
  }
  return worst;
}

std::string TKyrgUnitItem::ConditionName() const {
  const int32_t worst = WorstCondition();
  if (const TKyrStatusItem* s = worst != 0 ? StatusRecord(worst) : nullptr) return s->Name;
  return KyrVocabulary ? KyrVocabulary->NormalState : std::string();
}

int32_t TKyrgUnitItem::ConditionColour() const {
  const int32_t worst = WorstCondition();
  const TKyrStatusItem* s = worst != 0 ? StatusRecord(worst) : nullptr;
  return s ? s->Color : 0;
}

// The lowest rate among the active conditions counts; rates are not multiplied. Conditions of 50
// and 30 give 30, and without any the result is 100.
int32_t TKyrgUnitItem::ConditionHitRate() const {
  int32_t rate = 100;
  for (int32_t c = 1; c <= ConditionTotal(); ++c)
    if (const TKyrStatusItem* s = HasCondition(c) ? StatusRecord(c) : nullptr)
      rate = std::min(rate, s->HitRate);
  return rate;
}

bool TKyrgUnitItem::NotRestrained() const {
  return !AnyActive(*this, ConditionTotal(),
                    [](const TKyrStatusItem& s) { return s.Restriction == srCannotAct; });
}

bool TKyrgUnitItem::IsBerserk() const {
  return AnyActive(*this, ConditionTotal(),
                   [](const TKyrStatusItem& s) { return s.Restriction == srAttackEnemy; });
}

bool TKyrgUnitItem::IsConfused() const {
  return AnyActive(*this, ConditionTotal(),
                   [](const TKyrStatusItem& s) { return s.Restriction == srAttackAlly; });
}

// Both tests must hold for the same condition: it forbids acting and has no chance of wearing off.
// A condition that may wear off restrains the unit without putting it out of action.
bool TKyrgUnitItem::IsOutOfAction() const {
  return AnyActive(*this, ConditionTotal(), [](const TKyrStatusItem& s) {
    return s.Restriction == srCannotAct && s.WearOffChance == 0;
  });
}

// ---------------------------------------------------------------------------------------------------
// Colours

int32_t TKyrgUnitItem::HpColour() const {
  if (Hp <= 0) return 5;
  // The quarter is rounded down: with a maximum of 50 the limit is 12, so 12 points give colour 4
  // and 13 give colour 0.
  return Hp <= MaxHp() / 4 ? 4 : 0;
}

// A unit with no magic points at all keeps colour 0 instead of showing as running low.
int32_t TKyrgUnitItem::MpColour() const { return MaxMp() > 0 && Mp <= MaxMp() / 4 ? 4 : 0; }

// ---------------------------------------------------------------------------------------------------
// Battle formulas

void TKyrgUnitItem::RollSpeed() {
  const int32_t agility = Agility();
  // The random part grows with agility: 100 passes 28 to Random. The added 3 keeps that argument
  // above zero even at agility 0.
  Speed = agility + Random(agility / 4 + 3);
  // The bonus applies to a plain attack only, so the action must be chosen before the speed is
  // rolled.
  if (StrikesFirst() && Action.IsPlainAttack()) Speed += 9999;
}

// Scales a value by the target's rates. Within a class only the highest matching rate counts,
// while the physical and magical results multiply. For a value of 100, physical rates of 50 and
// 150 give 150, and a magical rate of 50 then brings it to 75. A class without a matching
// attribute leaves the value as it is.
template <class THas>
int64_t TKyrgUnitItem::ApplyAttributeRates(int64_t value, const TKyrgUnitItem& target, THas has) {
  if (!KyrAttrib) return value;
  for (uint8_t kind : {acPhysical, acMagical}) {
    int32_t best = -1;
    for (int32_t i = 0; i < KyrAttrib->Count(); ++i) {
      const TKyrAttribItem& attribute = *KyrAttrib->Items(i);
      if (attribute.Class != kind || !has(attribute.ID)) continue;
      best = std::max(best, attribute.Rate(target.EffectiveAttributeRank(attribute.ID)));
    }
    if (best >= 0) value = value * best / 100;
  }
  return value;
}

int32_t TKyrgUnitItem::AttackDamage(const TKyrgUnitItem& target) const {
  // Half the attack less a quarter of the defence, not below 0: attack 100 against defence 80
  // gives 50 - 20 = 30 before the weapon's attribute rates.
  const int64_t damage = std::max(0, Attack() / 2 - target.Defence() / 4);
  const int64_t rated =
      ApplyAttributeRates(damage, target, [this](int32_t a) { return WeaponHasAttribute(a); });
  return ClampTo(rated, 0, INT32_MAX);
}

int32_t TKyrgUnitItem::SkillEffect(const TKyrSkillItem& skill, const TKyrgUnitItem& target) const {
  // Each term is divided on its own and rounded towards zero. A base of 20, attack 100 with
  // influence 10 and spirit 80 with influence 5 give 20 + 50 + 10 = 80.
  int64_t value = int64_t(skill.BaseEffect) + int64_t(Attack()) * skill.AttackInfluence / 20 +
                  int64_t(Spirit()) * skill.SpiritInfluence / 40;
  // Only skills aimed at enemies are reduced by the target's statistics, so healing an ally does
  // not suffer from that ally's defence. Continuing the example, defence 80 and spirit 40 take off
  // 20 + 2, leaving 58.
  if ((skill.Scope == ssOneEnemy || skill.Scope == ssAllEnemies) && !skill.IgnoresDefence)
    value -= int64_t(target.Defence()) * skill.AttackInfluence / 40 +
             int64_t(target.Spirit()) * skill.SpiritInfluence / 80;
  value = std::max<int64_t>(0, value);
  value = ApplyAttributeRates(value, target, [&skill](int32_t a) { return skill.HasAttrib(a); });
  // The spread is a tenth of the value per point of variance, and at least 1. A value of 58 with
  // variance 3 gives 17, so Random(18) is added and 8 taken off. The limit of INT32_MAX - 1 leaves
  // room for the h + 1.
  if (skill.Variance >= 1) {
    const int64_t spread = std::max<int64_t>(1, value * skill.Variance / 10);
    const int32_t h = ClampTo(spread, 1, INT32_MAX - 1);
    value = value + Random(h + 1) - h / 2;
  }
  return ClampTo(value, INT32_MIN, INT32_MAX);
}

namespace {
bool CuresPersistentCondition(const TKyrSkillItem& skill) {
  if (!KyrStatus) return false;
  for (int32_t i = 0; i < KyrStatus->Count(); ++i) {
    const TKyrStatusItem& status = *KyrStatus->Items(i);
    if (status.Duration == sdPersistent && skill.HasStatus(status.ID)) return true;
  }
  return false;
}

bool HasAnyAttribute(const TKyrSkillItem& skill) {
  for (int32_t a = 1; a <= std::max(0, skill.AttribSetCount); ++a)
    if (skill.HasAttrib(a)) return true;
  return false;
}

bool PartyAboard() { return KyrgParty && KyrgParty->InVehicle != 0; }
} // namespace

// Checks in turn the record, the cost, sealing conditions, a hero's weapon and finally the scene.
// Outside the menu and battle scenes the answer is no.
bool TKyrgUnitItem::CanUseSkill(int32_t skillId) const {
  const TKyrSkillItem* skill = KyrgSkillRecord(skillId);
  if (!skill) return false;
  if (Mp < skill->EffectiveMpCost(HalfMpCost())) return false;

  // Conditions that seal skills by their influences.
  int32_t attackLimit = 11, spiritLimit = 11;
  for (int32_t c = 1; c <= ConditionTotal(); ++c) {
    const TKyrStatusItem* s = HasCondition(c) ? StatusRecord(c) : nullptr;
    if (!s) continue;
    // The lowest limit among the conditions wins, and an influence equal to the limit is already
    // refused: a limit of 3 blocks 3 and above. Without a sealing condition the limit stays at 11,
    // so an influence of 10 passes.
    if (s->BlocksAttackSkills) attackLimit = std::min(attackLimit, s->AttackSkillLimit);
    if (s->BlocksSpiritSkills) spiritLimit = std::min(spiritLimit, s->SpiritSkillLimit);
  }
  if (skill->AttackInfluence >= attackLimit || skill->SpiritInfluence >= spiritLimit) return false;

  // A hero needs a weapon of every physical attribute the skill carries.
  if (IsHero() && !skill->ChangesResistance && KyrAttrib)
    for (int32_t i = 0; i < KyrAttrib->Count(); ++i) {
      const TKyrAttribItem& attribute = *KyrAttrib->Items(i);
      if (attribute.Class == acPhysical && skill->HasAttrib(attribute.ID) &&
          !WeaponHasAttribute(attribute.ID))
        return false;
    }

  // KyrgSceneIs has already made sure that the game-system state exists, so the cases below use it
  // without a test of their own.
  if (KyrgSceneIs(siMenu)) {
    switch (skill->SkillType) {
    case stTeleport:
      // The teleport list holds the escape point as well, so a count above 1 means at least one
      // real destination.
      return KyrgSystem->TeleportAllowed && KyrgTeleport && KyrgTeleport->Count() > 1 && !PartyAboard();
    case stEscape:
      return KyrgSystem->EscapeAllowed && KyrgTeleport && KyrgTeleport->EscapePoint().TargetMap > 0 &&
             !PartyAboard();
    case stSwitch:
      return skill->MenuUsable != 0;
    default:
      return skill->TargetsAllies() &&
             (skill->AffectsHp || skill->AffectsMp || CuresPersistentCondition(*skill));
    }
  }
  // Teleport and escape skills are refused in battle whatever their permissions say.
  if (KyrgSceneIs(siBattle))
    return skill->SkillType == stNormal || (skill->SkillType == stSwitch && skill->BattleUsable);
  return false;
}

// Tells whether the skill could do something to this unit as its target. The order matters: a
// knocked-out unit is settled before the points and statistics, so only a skill carrying the
// knockout condition affects it. Whether the points are already full is not considered.
bool TKyrgUnitItem::SkillAffects(const TKyrSkillItem& skill) const {
  if (skill.SkillType == stSwitch) return true;
  if (skill.SkillType == stTeleport || skill.SkillType == stEscape) return false;
  if (!skill.TargetsAllies()) return IsAlive();
  if (Hp <= 0) return skill.HasStatus(KnockedOutCondition);
  if (skill.AffectsHp || skill.AffectsMp || skill.AffectsAttack || skill.AffectsDefence ||
      skill.AffectsSpirit || skill.AffectsAgility)
    return true;
  for (int32_t c = 1; c <= ConditionTotal(); ++c)
    if (HasCondition(c) && skill.HasStatus(c)) return true;
  return skill.ChangesResistance && HasAnyAttribute(skill);
}

// ---------------------------------------------------------------------------------------------------
// Lifecycle

void TKyrgUnitItem::EndBattle() {
  Action.Reset();
  AttackChange = DefenceChange = SpiritChange = AgilityChange = 0;
  for (int32_t c = 1; c <= ConditionTotal(); ++c) {
    const TKyrStatusItem* s = HasCondition(c) ? StatusRecord(c) : nullptr;
    // What remains is a condition that is not limited to battle and has no chance of wearing off
    // by itself.
    if (s && (s->Duration == sdBattle || s->WearOffChance > 0)) RemoveCondition(c);
  }
  AttributeShiftCount = 0;
  AttributeShifts.Clear();
  Charged = 0;
}

// Applies the map damage of each active condition for the given step count. A condition with an
// interval of 3 acts on steps 3, 6, 9 and so on, and several conditions can act on the same step.
void TKyrgUnitItem::WalkingConditionDamage(int32_t stepCount) {
  auto flash = [] {
    if (KyrgScreen) KyrgScreen->DamageFlash();
  };
  for (int32_t c = 1; c <= ConditionTotal(); ++c) {
    const TKyrStatusItem* s = HasCondition(c) ? StatusRecord(c) : nullptr;
    if (!s) continue;
    // The interval is tested first because 0 means no damage and would otherwise be a division by
    // zero. The loss is not allowed to kill, so walking leaves at least 1 hit point.
    if (s->MapHpSteps > 0 && stepCount % s->MapHpSteps == 0) {
      LoseHp(s->MapHpLoss, false);
      flash();
    }
    if (s->MapMpSteps > 0 && stepCount % s->MapMpSteps == 0) {
      LoseMp(s->MapMpLoss);
      flash();
    }
  }
}
