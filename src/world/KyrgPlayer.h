// The heroes' states saved with the game (level, experience, bonuses, skills, equipment, hit points,
// conditions and the overrides of name, title, sprite and face), over what every battle unit has.
#pragma once

#include "data/Catalog.h"

#include <array>
#include <cstdint>
#include <string>

class TKyrPlayerItem;

// The action a unit chose for the current turn.
struct TKyrgUnitActItem {
  uint8_t Kind = 4; // 0 basic, 1 skill, 2 transformation, 3 item, 4 none, 5 decide automatically
  uint8_t Basic = 0;
  int32_t SkillId = 0;
  int32_t TransformId = 0;
  int32_t ItemId = 0;
  int32_t SkillTopRow = 0;
  int32_t SwitchOn = 0;
  int32_t SwitchOff = 0;
  uint8_t Scope = 0; // 0 none, 1 one hero, 2 all heroes, 3 one monster, 4 all monsters
  int32_t TargetIndex = 0;

  void Reset() { *this = TKyrgUnitActItem{}; }
};

// What heroes and monsters have in common. Of it only hit points, magic points and the condition
// counters are saved, and only for heroes; the rest lives for one battle.
class TKyrgUnitItem : public TCatalogItem {
public:
  explicit TKyrgUnitItem(int32_t id = 0) : TCatalogItem(id) {}
  void Clear() override;

  uint8_t Present = 1;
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
  TByteBuffer Conditions; // 16-bit per condition: 0 inactive, else the turns it has lasted
  int32_t Speed = 0;
  uint8_t Charged = 0;

  // The turn counter of a condition (1-based ID); 0 outside the stored counters.
  int32_t ConditionTurns(int32_t conditionId) const;
};

// The state of one hero of the database (ID = hero ID).
class TKyrgPlayerItem : public TKyrgUnitItem {
public:
  // The name or title override that means "the database's".
  static constexpr const char* UseDataBase = "\x01";

  explicit TKyrgPlayerItem(int32_t id = 0);
  const TCatalogTable& Table() const override;

  std::string NameOverride = UseDataBase;  // 1
  std::string TitleOverride = UseDataBase; // 2
  std::string SpriteOverride;              // 11: empty means the database's sprite
  int32_t SpriteIndexOverride = 0;         // 12
  int32_t SpriteTranslucencyOverride = 0;  // 13: 3 translucent, 0 opaque
  std::string FaceOverride;                // 21: empty means the database's face
  int32_t FaceIndexOverride = 0;           // 22
  int32_t Level = 1;                       // 31
  int32_t Experience = 0;                  // 32
  int32_t MaxHpBonus = 0;                  // 33
  int32_t MaxMpBonus = 0;                  // 34
  int32_t AttackBonus = 0;                 // 41
  int32_t DefenceBonus = 0;                // 42
  int32_t SpiritBonus = 0;                 // 43
  int32_t AgilityBonus = 0;                // 44
  int32_t SkillCount = 0;                  // 51
  TByteBuffer Skills;                      // 52: learned skill IDs, 16-bit, ascending
  std::array<uint16_t, 5> Equipment{};     // 61: weapon, shield, armour, helmet, accessory

  // The hero record of the database, or none.
  const TKyrPlayerItem* Record() const;
  // The starting state from the hero record: level, experience, hit and magic points of the level,
  // the skills learned up to it and the starting equipment the hero may wear.
  void ResetFromDataBase();

  std::string GetName() const;
  std::string GetTitle() const;
  std::string FaceName() const;
  int32_t FaceIndex() const;
  std::string SpriteName() const;
  int32_t SpriteIndex() const;
  int32_t SpriteTranslucency() const;

  // The experience needed to have reached a level (1000000 once it passes 999999).
  int32_t ExpForLevel(int32_t level) const;
  // Skill number at a position of the learned list; 0 outside.
  int32_t SkillAt(int32_t index) const;
  int32_t SkillTotal() const;
  bool KnowsSkill(int32_t skillId) const;
  void LearnSkill(int32_t skillId);
  int32_t EquippedItem(int32_t slot) const;
  // Whether the hero may wear the item in the slot (item 0 always).
  bool CanEquip(int32_t slot, int32_t itemId) const;
};

// One state per hero of the database (IDs 1 to the hero count).
class TKyrgPlayer : public TCatalogList<TKyrgPlayerItem> {
public:
  // Every hero of the database at its starting state.
  void Reset();
  // States for the database heroes the list lacks, at their starting state.
  void EnsureItems();
  TKyrgPlayerItem& CheckedGet(int32_t id) const { return CheckedFind(id, "Invalid Hero"); }
  TKyrgPlayerItem& CheckedIndex(int32_t index) const { return CheckedAt(index, "Invalid Hero"); }
};

extern TKyrgPlayer* KyrgPlayer;
