// What heroes and monsters have in common in and out of battle: hit and magic points, the battle-only
// changes of the four fighting statistics, conditions with their turn counters, attribute resistance
// shifts, the action of the turn, and the rules that tie them together (clamping, knock-out and
// revival, condition priority, the effective statistics, the attack and skill formulas, whether a
// skill may be used).
#pragma once

#include "data/Catalog.h"

#include <cstdint>
#include <string>

class TKyrSkillItem;
class TKyrItemItem;
class TKyrStatusItem;

// The statistics a unit or a hero bonus can change.
enum class TKyrgStatistic : int32_t {
  MaxHp = 0,
  MaxMp = 1,
  Attack = 2,
  Defence = 3,
  Spirit = 4,
  Agility = 5,
};

// The action a unit chose for the current turn.
struct TKyrgUnitActItem {
  enum TKind : uint8_t { akBasic = 0, akSkill = 1, akTransform = 2, akItem = 3, akNone = 4, akAuto = 5 };
  enum TBasic : uint8_t {
    baAttack = 0,
    baDoubleAttack = 1,
    baDefend = 2,
    baObserve = 3,
    baCharge = 4,
    baSelfDestruct = 5,
    baRunAway = 6
  };
  enum TScope : uint8_t { asNone = 0, asOneHero = 1, asAllHeroes = 2, asOneMonster = 3, asAllMonsters = 4 };

  uint8_t Kind = akNone;
  uint8_t Basic = baAttack;
  int32_t SkillId = 0;
  int32_t TransformId = 0;
  int32_t ItemId = 0;
  int32_t SkillTopRow = 0;
  int32_t SwitchOn = 0;
  int32_t SwitchOff = 0;
  uint8_t Scope = asNone; // absolute sides, whoever acts
  int32_t TargetIndex = 0;

  void Reset() { *this = TKyrgUnitActItem{}; }
  bool IsPlainAttack() const { return Kind == akBasic && Basic == baAttack; }
};

// A battle unit. Its ID is the hero ID for heroes and the 1-based troop position for monsters. Of it
// only hit points, magic points and the condition counters are saved, and only for heroes; the rest
// lives for one battle. The virtual answers of this class are those of a unit without equipment or
// record; heroes and monsters give their own.
class TKyrgUnitItem : public TCatalogItem {
public:
  explicit TKyrgUnitItem(int32_t id = 0) : TCatalogItem(id) {}
  // Present, the action reset, and every value below cleared.
  void Clear() override;

  uint8_t Present = 1; // takes part in the battle
  TKyrgUnitActItem Action;
  int32_t Hp = 0;
  int32_t Mp = 0;
  int32_t AttackChange = 0;
  int32_t DefenceChange = 0;
  int32_t SpiritChange = 0;
  int32_t AgilityChange = 0;
  int32_t AttributeShiftCount = 0;
  TByteBuffer AttributeShifts; // 16-bit per attribute: shift + 1
  int32_t ConditionCount = 0;
  TByteBuffer Conditions; // 16-bit per condition: 0 inactive, else the turns it has lasted from 1
  int32_t Speed = 0;
  uint8_t Charged = 0; // charged up last turn: the next attack does double damage

  // --- What heroes and monsters answer in their own way.
  virtual std::string GetName() const { return Name; }
  virtual int32_t MaxHp() const { return 0; }
  virtual int32_t MaxMp() const { return 0; }
  virtual int32_t BaseAttack() const { return 0; }
  virtual int32_t BaseDefence() const { return 0; }
  virtual int32_t BaseSpirit() const { return 0; }
  virtual int32_t BaseAgility() const { return 0; }
  // Ranks 0 (A) to 4 (E) of the unit's resistance to an attribute and a condition.
  virtual int32_t AttributeRank(int32_t attributeId) const;
  virtual int32_t ConditionRank(int32_t conditionId) const;
  virtual bool WeaponHasAttribute(int32_t attributeId) const;
  virtual int32_t WeaponConditionChance(int32_t conditionId) const;
  virtual int32_t ArmourConditionGuard(int32_t conditionId) const;
  virtual double CriticalRate() const { return 0; } // percent
  virtual int32_t HitRate() const { return 0; }     // percent
  virtual bool StrongDefence() const { return false; }
  virtual bool StrikesFirst() const { return false; }
  virtual bool AttacksTwice() const { return false; }
  virtual bool AttacksAll() const { return false; }
  virtual bool IgnoresEvasion() const { return false; }
  virtual bool NoCriticalTaken() const { return false; }
  virtual bool RaisesEvasion() const { return false; }
  virtual bool HalfMpCost() const { return false; }
  virtual bool NoTerrainDamage() const { return false; }
  virtual int32_t MpPerAttack() const { return 0; }
  virtual bool SameSide(const TKyrgUnitItem& unit) const;
  virtual bool IsHero() const { return false; }
  virtual bool IsMonster() const { return false; }
  virtual bool CanUseItem(int32_t itemId) const;
  virtual bool CanUseSkill(int32_t skillId) const;
  // The automatic choice of the turn's action; a unit of its own can only do nothing.
  virtual void ChooseAction();

  // --- Hit points and magic points; each returns the amount actually changed.
  // Nothing for a knocked-out unit; otherwise at least 1 is left.
  int32_t RecoverHp(int32_t amount);
  // Nothing for a knocked-out unit; at 0 the unit is knocked out with mayKill, else keeps 1.
  int32_t LoseHp(int32_t amount, bool mayKill);
  int32_t RecoverMp(int32_t amount);
  int32_t LoseMp(int32_t amount);
  // Every condition gone (without the side effects of RemoveCondition), hit and magic points full.
  void RecoverAll();
  // Lowers hit and magic points to the maxima (after the maxima changed).
  void LimitToMaxima();

  // --- Statistics.
  int32_t Attack() const;
  int32_t Defence() const;
  int32_t Spirit() const;
  int32_t Agility() const;
  // Base value and battle change of statistic 2 to 5; 0 for any other.
  int32_t BaseStat(TKyrgStatistic statistic) const;
  int32_t StatChange(TKyrgStatistic statistic) const;
  // The change stays within -(base div 2) to base; returns the difference made.
  int32_t RaiseStat(TKyrgStatistic statistic, int32_t amount);
  // Returns the amount lowered, as a positive number.
  int32_t LowerStat(TKyrgStatistic statistic, int32_t amount);

  // --- Attributes.
  int32_t AttributeShift(int32_t attributeId) const;
  int32_t EffectiveAttributeRank(int32_t attributeId) const;
  bool LowerResistance(int32_t attributeId);
  bool RaiseResistance(int32_t attributeId);

  // --- Conditions (by condition ID, from 1).
  int32_t ConditionTurns(int32_t conditionId) const;
  void SetConditionTurns(int32_t conditionId, int32_t turns);
  bool HasCondition(int32_t conditionId) const { return ConditionTurns(conditionId) > 0; }
  bool HasAnyCondition() const;
  void AddCondition(int32_t conditionId);
  void RemoveCondition(int32_t conditionId);
  // The active condition of highest priority (the higher ID on equal priority); 0 when none.
  int32_t WorstCondition() const;
  // Its name, or the normal state's term when there is none; its colour, 0 when none.
  std::string ConditionName() const;
  int32_t ConditionColour() const;
  int32_t ConditionHitRate() const;
  bool NotRestrained() const;
  bool IsBerserk() const;
  bool IsConfused() const;
  bool CanAct() const { return NotRestrained() && !IsBerserk() && !IsConfused(); }
  bool IsOutOfAction() const;
  bool IsAlive() const { return Present != 0 && Hp > 0; }
  bool IsKnockedOut() const { return Hp <= 0; }

  // --- Window font colours of the hit and magic point figures.
  int32_t HpColour() const;
  int32_t MpColour() const;

  // --- Battle.
  void RollSpeed();
  int32_t AttackDamage(const TKyrgUnitItem& target) const;
  int32_t SkillEffect(const TKyrSkillItem& skill, const TKyrgUnitItem& target) const;
  // Whether the skill would do anything to this unit as its target.
  bool SkillAffects(const TKyrSkillItem& skill) const;
  // The battle is over: action, changes, shifts and the charge cleared; conditions that end with the
  // battle or wear off by turns removed.
  void EndBattle();
  // One completed party step on the map: the walking damage of every active condition whose step
  // interval divides the step count, with the screen's red flash.
  void WalkingConditionDamage(int32_t stepCount);

  // The condition and attribute entries held (bounded by both the stored count and the array); they
  // grow to the database's count on first use.
  int32_t ConditionTotal() const;
  int32_t AttributeTotal() const;

protected:
  void GrowConditions();
  void GrowAttributeShifts();
  // The record of an active condition, or none.
  static const TKyrStatusItem* StatusRecord(int32_t conditionId);
  // Multiplies damage by the best rate of the attributes of one class that `has` names.
  template <class THas>
  static int64_t ApplyAttributeRates(int64_t value, const TKyrgUnitItem& target, THas has);
};

// Whether the game is in the scene of that number now.
bool KyrgSceneIs(uint8_t sceneId);
