// The troop of the current battle. It is created with the game state but never saved: the battle
// fills it when it starts.
#pragma once

#include "data/Catalog.h"
#include "world/KyrgUnit.h"

#include <cstdint>
#include <memory>

class TKyrMonsterItem;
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

  int32_t TroopId = 0;
  std::unique_ptr<TKyrAnimationGraphic> AnimationGraphic;
  int32_t AnimationId = 0;
  int32_t AnimationTarget = 0; // troop position, -1 all monsters, -2 the screen
  int32_t AnimationFrame = 0;
  bool AnimationRunning = false;
};

extern TKyrgMonster* KyrgMonster;
