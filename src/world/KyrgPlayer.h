// The heroes' states saved with the game (level, experience, bonuses, skills, equipment, hit points,
// conditions and the overrides of name, title, sprite and face), over what every battle unit has, and
// the rules of levels, statistics, skills and equipment that depend on the hero record.
#pragma once

#include "data/Catalog.h"
#include "world/KyrgUnit.h"

#include <array>
#include <cstdint>
#include <string>

class TKyrPlayerItem;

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

  // --- Name, title, walking graphic and face: the override, or the database's.
  std::string GetName() const override;
  // Stores the name; one equal to the database's is stored as "the database's".
  void SetName(const std::string& name);
  std::string GetTitle() const;
  void SetTitle(const std::string& title);
  // Stores the three values; all three equal to the database's clear the override.
  void SetSprite(const std::string& name, int32_t index, bool translucent);
  std::string SpriteName() const;
  int32_t SpriteIndex() const;
  int32_t SpriteTranslucency() const; // 3 translucent, 0 opaque
  void SetFace(const std::string& name, int32_t index);
  std::string FaceName() const;
  int32_t FaceIndex() const;
  // The hero's own name of the skill command, else the vocabulary's.
  std::string SkillCommandName() const;

  // --- Level and experience.
  // The experience needed to have reached a level (1000000 once it passes 999999).
  int32_t ExpForLevel(int32_t level) const;
  // The highest level whose experience is at most 999999, counting down from the record's maximum.
  int32_t MaxLevel() const;
  // Level-ups with `show` put their texts into the message pool.
  void GainExp(int32_t amount, bool show);
  void LoseExp(int32_t amount);
  void GainLevels(int32_t count, bool show);
  void LoseLevels(int32_t count);

  // --- Statistics.
  int32_t MaxHp() const override;
  int32_t MaxMp() const override;
  int32_t BaseAttack() const override;
  int32_t BaseDefence() const override;
  int32_t BaseSpirit() const override;
  int32_t BaseAgility() const override;
  // The permanent bonus of statistic 0 to 5 changes within -999 to 999; hit and magic points are then
  // lowered to the maxima.
  void ChangeBonus(TKyrgStatistic statistic, int32_t amount);

  // --- Skills.
  // Skill number at a position of the learned list; 0 outside.
  int32_t SkillAt(int32_t index) const;
  int32_t SkillTotal() const;
  bool KnowsSkill(int32_t skillId) const;
  // Inserted at its sorted place unless known.
  void LearnSkill(int32_t skillId);
  void ForgetSkill(int32_t skillId);

  // --- Equipment (slots 0 weapon, 1 shield or second weapon, 2 armour, 3 helmet, 4 accessory).
  int32_t EquippedItem(int32_t slot) const;
  bool HasEquipped(int32_t itemId) const;
  // The item record in a slot, or none.
  const TKyrItemItem* EquippedRecord(int32_t slot) const;
  bool TwoWeapons() const;
  // Whether the hero may wear the item in the slot (item 0 always).
  bool CanEquip(int32_t slot, int32_t itemId) const;
  // Exchanges the slot's item with the inventory, then empties the other hand when a two-handed
  // weapon would share them.
  void Equip(int32_t slot, int32_t itemId);
  void Unequip(int32_t slot) { Equip(slot, 0); }
  // The slot an item goes to when it is handed to the hero: the one of its type (-1 for items that are
  // not worn), the second hand for a weapon joining a one-handed weapon of a hero with two weapons.
  int32_t SlotForItem(int32_t itemId) const;
  // The same without the inventory (previews and the battle-test set-up).
  void SetEquipmentRaw(int32_t slot, int32_t itemId);
  // The equipment menu's candidates for a slot kind: the held items the hero may wear there, then the
  // empty choice as the last row.
  int32_t EquippableCount(int32_t slotKind) const;
  int32_t EquippableAt(int32_t slotKind, int32_t index) const;

  // --- The unit's answers for a hero.
  int32_t AttributeRank(int32_t attributeId) const override;
  int32_t ConditionRank(int32_t conditionId) const override;
  bool WeaponHasAttribute(int32_t attributeId) const override;
  int32_t WeaponConditionChance(int32_t conditionId) const override;
  int32_t ArmourConditionGuard(int32_t conditionId) const override;
  double CriticalRate() const override;
  int32_t HitRate() const override;
  bool StrongDefence() const override;
  bool StrikesFirst() const override;
  bool AttacksTwice() const override;
  bool AttacksAll() const override;
  bool IgnoresEvasion() const override;
  bool NoCriticalTaken() const override;
  bool RaisesEvasion() const override;
  bool HalfMpCost() const override;
  bool NoTerrainDamage() const override;
  int32_t MpPerAttack() const override;
  bool SameSide(const TKyrgUnitItem& unit) const override { return unit.IsHero(); }
  bool IsHero() const override { return true; }
  bool IsMonster() const override { return false; }
  bool CanUseItem(int32_t itemId) const override;
  // The automatic battle choice: restricted, berserk and confused heroes first, else the best rated
  // of the learned skills and the attack.
  void ChooseAction() override;

  // --- Items and skills used on the hero from the main menu; each answers whether it did anything.
  // Medicine: hit and magic points by percent of the maxima plus the amounts, the item's conditions
  // cured; a revived hero ends with the healing value. Nothing for a hero the item does not suit or,
  // for a medicine only for the knocked out, a hero standing.
  bool TakeMedicine(const TKyrItemItem& item);
  // A book teaches its skill to a living hero it suits who does not know it yet.
  bool ReadBook(const TKyrItemItem& item);
  // A seed raises all six parameter bonuses of a living hero it suits.
  bool EatSeed(const TKyrItemItem& item);
  // A normal skill of `user` with this hero as its target, outside battle: the effect value on hit
  // points and magic points, its conditions cured; a revived hero ends with the effect value.
  bool ReceiveSkill(const TKyrgUnitItem& user, const TKyrSkillItem& skill);

  // --- Battle helpers.
  // The player chooses this hero's action.
  bool CanBeCommanded() const;
  int32_t AttackAnimation() const;
  int32_t SecondAttackAnimation() const;
  // The hero's position in the party, or -1.
  int32_t PartyIndex() const;
  // The ratings of the automatic choice (each draws its random terms anew).
  double TargetRating(const TKyrSkillItem& skill, const TKyrgUnitItem& target) const;
  double SkillRating(const TKyrSkillItem& skill) const;
  double MonsterAttackRating(int32_t troopIndex) const;
  double AttackRating() const;

private:
  // The items in the two hands that are weapons.
  template <class TVisit> void ForEachWeapon(TVisit visit) const;
  template <class TVisit> void ForEachArmour(TVisit visit) const;
  // Empties the other hand when both hold items and either is a two-handed weapon.
  void TwoHandRule(int32_t slot, bool withInventory);
  // The item type a slot kind takes (a weapon for the second hand of a hero with two weapons).
  int32_t SlotItemType(int32_t slotKind) const;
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
