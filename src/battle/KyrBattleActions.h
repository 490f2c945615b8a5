// How one unit's action is carried out in the action phase of a battle: the checks before it, the
// condition upkeep at the start of its turn, attacks, skills, items and the other actions, with their
// messages and pauses on the stage.
#pragma once

#include "battle/KyrBattleStage.h"

#include <cstdint>
#include <string>

class TKyrgUnitItem;
class TKyrgPlayerItem;
class TKyrgMonsterItem;
class TKyrSkillItem;
class TKyrItemItem;
enum class TKyrgStatistic : int32_t;

class TKyrBattleActions {
public:
  explicit TKyrBattleActions(IKyrBattleStage& stage) : Stage_(stage) {}

  // The next line of the battle message window a result is written to (0 to 3).
  int32_t MessageLine = 0;

  // The unit's turn: skipped when it can no longer act as chosen, else its upkeep and its action. A
  // knocked-out member of the party gets the upkeep alone.
  void Execute(TKyrgUnitItem& unit);

  // --- The steps of a turn.
  // Whether the action is dropped: a unit knocked out or gone, a monster in the party's first strike, a hero
  // who left the party, a skill it can no longer use, an item the party no longer has, a target past the
  // party's end, a monster's skill on a monster it would do nothing for.
  bool Skips(const TKyrgUnitItem& unit) const;
  // At the start of the unit's turn every condition may wear off or takes its toll.
  void ConditionUpkeep(TKyrgUnitItem& unit);
  // A single target that is no longer alive gives way to the first living unit of its side; answers
  // whether the action goes ahead.
  bool Retarget(TKyrgUnitItem& unit) const;
  // The unit an action's scope and position name (scopes 1 and 3), or none.
  static TKyrgUnitItem* TargetOf(uint8_t scope, int32_t index);

  // --- Basic actions.
  void BasicAction(TKyrgUnitItem& unit);
  void Attack(TKyrgUnitItem& attacker);
  // One or two hits on a target of the attack.
  void Strike(TKyrgUnitItem& attacker, TKyrgUnitItem& target);
  void ResolveHit(TKyrgUnitItem& attacker, TKyrgUnitItem& target);
  // The chance in percent that an attack misses, and that it is a critical hit.
  static double MissChance(const TKyrgUnitItem& attacker, const TKyrgUnitItem& target);
  static double CriticalChance(const TKyrgUnitItem& attacker, const TKyrgUnitItem& target);
  // The hit's damage before defence: the formula, tripled by a critical hit or doubled by a charge,
  // then spread by up to four tenths.
  static int32_t HitDamage(const TKyrgUnitItem& attacker, const TKyrgUnitItem& target, bool critical);
  void SelfDestruct(TKyrgMonsterItem& monster);
  void RunAway(TKyrgMonsterItem& monster);
  void Transformation(TKyrgMonsterItem& monster);

  // --- Effects on one target; each answers whether it took effect.
  // With the chance in percent: damage (halved by defending, at most 999), its messages and the
  // knock-out; a survivor may shake off conditions with the recovery factor in tenths.
  bool DealDamage(TKyrgUnitItem& target, int32_t amount, int32_t chance, int32_t recoveryFactor);
  // The chance is scaled by the target's rank for the condition and its armour's guard.
  bool InflictCondition(TKyrgUnitItem& target, int32_t conditionId, int32_t chance);
  bool HealHp(TKyrgUnitItem& target, int32_t amount, int32_t chance);
  // Statistic 1 magic points, 2 to 5 attack, defence, spirit, agility.
  bool Raise(TKyrgUnitItem& target, TKyrgStatistic statistic, int32_t chance, int32_t amount);
  bool Lower(TKyrgUnitItem& target, TKyrgStatistic statistic, int32_t chance, int32_t amount);
  bool DrainHp(TKyrgUnitItem& user, TKyrgUnitItem& target, int32_t chance, int32_t amount);
  bool DrainMp(TKyrgUnitItem& user, TKyrgUnitItem& target, int32_t chance, int32_t amount);
  bool Cure(TKyrgUnitItem& target, int32_t conditionId, int32_t chance);
  bool LowerResistance(TKyrgUnitItem& target, int32_t attributeId, int32_t chance);
  bool RaiseResistance(TKyrgUnitItem& target, int32_t attributeId, int32_t chance);

  // --- Skills and items.
  // The skill of the unit's action: its messages, its cost (none when an item casts it), its effect.
  void UseSkill(TKyrgUnitItem& user, bool castByItem);
  // From the animation on: every target of the action's scope, or the switch of a switch skill.
  void SkillEffects(TKyrgUnitItem& user, const TKyrSkillItem& skill);
  void SkillOnTarget(TKyrgUnitItem& user, const TKyrSkillItem& skill, TKyrgUnitItem& target);
  // The success rate of a skill on a target; evadable skills lose by the evasion of the target.
  static int32_t SkillSuccessRate(const TKyrgUnitItem& user, const TKyrSkillItem& skill,
                                  const TKyrgUnitItem& target);
  void UseItem(TKyrgUnitItem& user);
  void Medicine(const TKyrItemItem& item, TKyrgUnitItem& target);

  // --- Escape (the party command).
  // The starting chance in percent from the two sides' mean agilities.
  static int32_t StartingEscapeChance(int32_t monsterAgility, int32_t partyAgility);
  // Every member gives up its action; succeeds with the chance (always in a first strike), else the
  // chance grows by 10. Answers whether the party got away.
  bool AttemptEscape(int32_t& escapeChance);

private:
  // Lines from `line` to 3 emptied; text on one line (lines past 3 are not shown).
  void ClearFrom(int32_t line);
  void Show(int32_t line, const std::string& text);
  // The knock-out message on a line, the monster's fade and sound, and its pause.
  void ShowKnockOut(TKyrgUnitItem& target, int32_t line);
  // Plays an animation over the troop and waits until it has ended.
  void PlayAnimation(int32_t animationId, int32_t target, bool wait);
  void WaitForAnimation();
  // The animation target of an action's scope: a troop position, -1 all monsters, -2 the screen.
  static int32_t AnimationTargetOf(const TKyrgUnitItem& unit);

  IKyrBattleStage& Stage_;
};
