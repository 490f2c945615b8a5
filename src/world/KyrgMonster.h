// The troop of the current battle. It is created with the game state but never saved: the battle
// fills it when it starts.
#pragma once

#include "data/Catalog.h"
#include "world/KyrgUnit.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class TKyrMonsterItem;
class TKyrMonsterActItem;
class TKyrSkillItem;
class TKyrAnimationGraphic;
class TVitrelSheet;
class TVitrelBoard;

// One monster of the troop (ID = 1-based troop position).
class TKyrgMonsterItem : public TKyrgUnitItem {
public:
  explicit TKyrgMonsterItem(int32_t id = 0);
  ~TKyrgMonsterItem() override;
  void Clear() override;

  // The database monster it is now; clears the unit, fills hit and magic points, loads its graphic.
  void SetMonster(int32_t monsterId);
  // Becomes another monster: hit points kept within the new maximum, magic points refilled up to
  // it, the graphic reloaded, a white flash.
  void Transform(int32_t monsterId);
  void Flash(int32_t red, int32_t green, int32_t blue, double strength, int32_t frames);
  // The database record of MonsterId ("Invalid Monster Chara" when it names none).
  const TKyrMonsterItem& Record() const;
  // The record, or none (a monster not yet set answers with zeros).
  const TKyrMonsterItem* FindRecord() const;
  // The 0-based troop position.
  int32_t TroopIndex() const { return ID - 1; }

  // --- The unit's answers for a monster: the record's values; no weapon or armour.
  std::string GetName() const override;
  int32_t MaxHp() const override;
  int32_t MaxMp() const override;
  int32_t BaseAttack() const override;
  int32_t BaseDefence() const override;
  int32_t BaseSpirit() const override;
  int32_t BaseAgility() const override;
  int32_t AttributeRank(int32_t attributeId) const override;
  int32_t ConditionRank(int32_t conditionId) const override;
  double CriticalRate() const override;
  int32_t HitRate() const override;
  bool SameSide(const TKyrgUnitItem& unit) const override { return unit.IsMonster(); }
  bool IsHero() const override { return false; }
  bool IsMonster() const override { return true; }
  // The turn's action drawn from the record's action list (restricted, berserk, charged and confused
  // monsters first).
  void ChooseAction() override;

  // The weight of each entry of the action list in the draw, in list order, before the draw itself:
  // the ratings of the entries whose condition holds, brought to 10 for the best and down by the
  // distance from it, and 0 for skills that would do nothing.
  std::vector<int32_t> ActionWeights() const;
  // Whether the entry's condition holds now (for a skill also whether the monster can use it).
  bool ActionConditionHolds(const TKyrMonsterActItem& action) const;
  // Whether a skill aimed at this monster's own side would do something for the unit: like
  // SkillAffects, but healing needs a unit that is hurt and restoring magic one that lacks some.
  static bool SkillHelps(const TKyrSkillItem& skill, const TKyrgUnitItem& unit);

  int32_t MonsterId = 0;
  int32_t X = 0; // centre of the graphic on the battle screen
  int32_t Y = 0;
  std::unique_ptr<TVitrelSheet> Sheet; // from the "Monster" folder, hue-shifted
  int32_t FlashRed = 0;
  int32_t FlashGreen = 0;
  int32_t FlashBlue = 0;
  double FlashStrength = 0;
  int32_t FlashFrames = 0;
  int32_t DamageBlink = 0; // 20 when hit
  int32_t DeathFade = 0;   // 36 when defeated
  int32_t Vanish = 0;      // 20 on self-destruct

private:
  // Loads the record's graphic from the "Monster" folder and turns its hue.
  void LoadGraphic();
  // Fills in the action of a list entry (targets, switches).
  void TakeAction(const TKyrMonsterActItem& action);
  // A plain attack on a random living hero.
  void AttackRandomHero();
  // Party positions drawn until one holds a living hero (a single draw when none is alive).
  static int32_t RandomLivingHero();
};

class TKyrgMonster : public TCatalogList<TKyrgMonsterItem> {
public:
  TKyrgMonster();
  ~TKyrgMonster() override;
  void Clear() override;
  TKyrgMonsterItem& CheckedIndex(int32_t index) const { return CheckedAt(index, "Invalid Monster Chara"); }

  // One monster per troop member, in troop order ("Invalid Monsters Group" for an unknown troop).
  void SetUpTroop(int32_t troopId);
  // Starts an animation over a troop position, every monster (-1) or the screen (-2); 0 stops it.
  void PlayAnimation(int32_t animationId, int32_t target);
  int32_t AliveCount() const;
  // The troop's mean effective agility, present or not (integer division), at least 1.
  int32_t AverageAgility() const;
  // Every monster chooses its action, in troop order.
  void ChooseActions();
  // Once a frame: the flash, blink, fade and vanish counters of every monster.
  void UpdateEffects();
  // Once a frame: the running animation (or a plain attack's pause) with its flashes and sounds.
  void UpdateGroup();
  // The monsters in their draw order, then the running animation.
  void Draw(TVitrelBoard& board);
  // The troop positions in draw order: alive, fading or vanishing monsters by the foot of their
  // graphic (vanishing ones last); equal keys put the higher position first.
  std::vector<int32_t> DrawOrder() const;
  // The opacity and the zoom a monster is drawn with now.
  static int32_t DrawOpacity(const TKyrgMonsterItem& monster);
  static double DrawZoom(const TKyrgMonsterItem& monster);
  // Whether the monster shows in this frame (not knocked out without a fade, not blinked away).
  static bool Shows(const TKyrgMonsterItem& monster);
  // The game frames the running animation lasts (20 for a plain attack's pause).
  int32_t AnimationLength() const;

  int32_t TroopId = 0;
  std::unique_ptr<TKyrAnimationGraphic> AnimationGraphic;
  int32_t AnimationId = 0;
  int32_t AnimationTarget = 0; // troop position, -1 all monsters, -2 the screen
  int32_t AnimationFrame = 0;
  bool AnimationRunning = false;
};

extern TKyrgMonster* KyrgMonster;
