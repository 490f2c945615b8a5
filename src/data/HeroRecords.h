// Hero, skill and item records of the database, with the rank and set arrays they share.
#pragma once

#include "data/BattleRecords.h"
#include "data/Catalog.h"
#include "data/SystemRecords.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

// ---------------------------------------------------------------------------------------------------
// Rank and set arrays

// A rank or set array is two chunks read independently: a count and a byte buffer, one byte per
// condition or attribute ID (first byte for ID 1). An entry is taken from the buffer only when the ID
// lies inside both the count and the buffer; every other ID reads as the array's fallback.
uint8_t CountedEntry(int32_t count, const TByteBuffer& bytes, int32_t id, uint8_t fallback);
// Stores the entry of an ID from 1 on, growing the array with fallback entries; smaller IDs are ignored.
void SetCountedEntry(int32_t& count, TByteBuffer& bytes, int32_t id, uint8_t value, uint8_t fallback);
// The database writer's trimming: cuts the array after its last entry that differs from the fallback,
// and never keeps more than `limit` entries (the number of conditions or attributes in the database).
void ShortenCountedArray(int32_t& count, TByteBuffer& bytes, uint8_t fallback, int32_t limit);

// A record with a rank array for conditions and one for attributes (heroes, monsters). The rank of an
// ID the array says nothing about is the record class's own.
template <uint8_t StatusFallback, uint8_t AttribFallback> class TKyrRankedItem : public TCatalogItem {
public:
  explicit TKyrRankedItem(int32_t id = 0) : TCatalogItem(id) {}

  int32_t StatusRankCount = 0;
  TByteBuffer StatusRanks;
  int32_t AttribRankCount = 0;
  TByteBuffer AttribRanks;

  uint8_t StatusRank(int32_t conditionId) const {
    return CountedEntry(StatusRankCount, StatusRanks, conditionId, StatusFallback);
  }
  uint8_t AttribRank(int32_t attributeId) const {
    return CountedEntry(AttribRankCount, AttribRanks, attributeId, AttribFallback);
  }
  void SetStatusRank(int32_t conditionId, uint8_t rank) {
    SetCountedEntry(StatusRankCount, StatusRanks, conditionId, rank, StatusFallback);
  }
  void SetAttribRank(int32_t attributeId, uint8_t rank) {
    SetCountedEntry(AttribRankCount, AttribRanks, attributeId, rank, AttribFallback);
  }
  // The database writer's trimming of the rank arrays.
  void ShortenArrays(int32_t conditionCount, int32_t attributeCount) {
    ShortenCountedArray(StatusRankCount, StatusRanks, StatusFallback, conditionCount);
    ShortenCountedArray(AttribRankCount, AttribRanks, AttribFallback, attributeCount);
  }
};

// A record that carries a set of conditions and a set of attributes (skills, items): an entry other
// than 0 makes its ID a member; an ID the set says nothing about is none.
class TKyrConditionSetItem : public TCatalogItem {
public:
  explicit TKyrConditionSetItem(int32_t id = 0) : TCatalogItem(id) {}

  int32_t StatusSetCount = 0;
  TByteBuffer StatusSet;
  int32_t AttribSetCount = 0;
  TByteBuffer AttribSet;

  bool HasStatus(int32_t conditionId) const;
  bool HasAttrib(int32_t attributeId) const;
  void SetStatus(int32_t conditionId, bool member);
  void SetAttrib(int32_t attributeId, bool member);
  // The database writer's trimming of the sets.
  void ShortenArrays(int32_t conditionCount, int32_t attributeCount);
};

// ---------------------------------------------------------------------------------------------------
// Heroes

constexpr int32_t HeroParamCount = 6; // maximum HP, maximum MP, attack, defence, spirit, agility
constexpr int32_t HeroLevelCount = 50;
constexpr int32_t EquipSlotCount = 5; // weapon, shield (or second weapon), armour, helmet, accessory

enum TKyrHeroParam : int32_t {
  hpMaxHp = 0,
  hpMaxMp = 1,
  hpAttack = 2,
  hpDefence = 3,
  hpSpirit = 4,
  hpAgility = 5,
};

// The parameter curves a new hero gets: maximum HP and MP, attack and defence, spirit and agility
// share three tables, level 1 first.
const std::array<uint16_t, HeroParamCount * HeroLevelCount>& DefaultHeroParams();

// One skill a hero learns on reaching a level.
class TKyrPlayerLearningItem : public TCatalogItem {
public:
  explicit TKyrPlayerLearningItem(int32_t id = 0) : TCatalogItem(id) { Clear(); }

  int32_t Level = 1;
  int32_t SkillId = 1;

  const TCatalogTable& Table() const override;
};

using TKyrPlayerLearning = TCatalogList<TKyrPlayerLearningItem>;

// A hero of the database: looks, level range, behaviour flags, parameter and experience curves,
// starting equipment, skills by level and condition and attribute ranks. A condition or attribute the
// rank arrays say nothing about has rank C.
class TKyrPlayerItem : public TKyrRankedItem<RankC, RankC> {
public:
  explicit TKyrPlayerItem(int32_t id = 0) : TKyrRankedItem(id) { Clear(); }

  std::string Title;
  std::string CharSetName;
  int32_t CharSetIndex = 0;
  uint8_t Transparent = 0;
  int32_t InitialLevel = 1;
  int32_t MaxLevel = 50;
  uint8_t CriticalEnabled = 1;
  int32_t CriticalRate = 30; // a critical hit is 1 in this value
  std::string FaceName;
  int32_t FaceIndex = 0;
  uint8_t TwoWeapons = 0;
  uint8_t FixedEquipment = 0;
  uint8_t AutoBattle = 0;
  uint8_t StrongDefence = 0;
  // Parameter-major: element p * 50 + (level - 1).
  std::array<uint16_t, HeroParamCount * HeroLevelCount> Params{};
  int32_t ExpBase = 30;
  int32_t ExpGrowth = 30; // percent
  int32_t ExpExtra = 0;
  std::array<uint16_t, EquipSlotCount> InitialEquipment{};
  int32_t UnarmedAnimation = 1;
  TKyrPlayerLearning Learnings;
  uint8_t OwnSkillName = 0;
  std::string SkillName;

  const TCatalogTable& Table() const override;
  // Fills the parameter curves with the default tables.
  void Clear() override;

  // Parameter 0..5 at level 1..50; 0 outside.
  int32_t Param(int32_t param, int32_t level) const;
  void SetParam(int32_t param, int32_t level, int32_t value);
  // Starting item of equipment slot 0..4; 0 (empty) outside.
  int32_t InitialEquip(int32_t slot) const;
  // The skills a hero starting at `level` knows: every listed skill whose level is at most that, in
  // list order, each once.
  std::vector<int32_t> SkillsUpToLevel(int32_t level) const;
  // The name of the skill command: the hero's own when it has one, else the given vocabulary term.
  const std::string& SkillCommandName(const std::string& vocabularyTerm) const {
    return OwnSkillName ? SkillName : vocabularyTerm;
  }
};

// The heroes of the database (section 11).
class TKyrPlayer : public TCatalogCheckedList<TKyrPlayerItem, "Invalid Hero"> {};

// ---------------------------------------------------------------------------------------------------
// Skills

enum TKyrSkillType : uint8_t {
  stNormal = 0,   // effect on targets
  stTeleport = 1, // choose a destination from the teleport list
  stEscape = 2,   // return to the escape point
  stSwitch = 3,   // turn on a switch
};

enum TKyrSkillScope : uint8_t {
  ssOneEnemy = 0,
  ssAllEnemies = 1,
  ssSelf = 2,
  ssOneAlly = 3,
  ssAllAllies = 4,
};

// A skill: texts, type and scope, cost, the inputs of the effect formula, and the conditions and
// attributes it carries.
class TKyrSkillItem : public TKyrConditionSetItem {
public:
  explicit TKyrSkillItem(int32_t id = 0) : TKyrConditionSetItem(id) { Clear(); }

  std::string Description;
  std::string UseMessage1;
  std::string UseMessage2;
  // 0 to 3 select vocabulary terms 24 to 27; 3 also makes the skill subject to evasion.
  int32_t FailureMessage = 0;
  uint8_t SkillType = stNormal;
  int32_t MpCost = 0;
  uint8_t Scope = ssOneEnemy;
  int32_t SwitchId = 1;
  int32_t AnimationId = 1;
  TKyrSound Sound; // played when used on the field
  uint8_t MenuUsable = 1;
  uint8_t BattleUsable = 0;
  int32_t AttackInfluence = 0;
  int32_t SpiritInfluence = 3;
  int32_t Variance = 4;
  int32_t BaseEffect = 0;
  int32_t SuccessRate = 100;
  uint8_t AffectsHp = 0;
  uint8_t AffectsMp = 0;
  uint8_t AffectsAttack = 0;
  uint8_t AffectsDefence = 0;
  uint8_t AffectsSpirit = 0;
  uint8_t AffectsAgility = 0;
  uint8_t Absorbs = 0;
  uint8_t IgnoresDefence = 0;
  uint8_t ChangesResistance = 0;

  const TCatalogTable& Table() const override;

  // The MP a use costs; halved, rounded up, for a user with the half-cost equipment.
  int32_t EffectiveMpCost(bool halved) const { return halved ? (MpCost + 1) / 2 : MpCost; }
  // Failure message 3 makes the skill subject to evasion (and plays the evasion sound).
  bool CanBeEvaded() const { return FailureMessage == 3; }
  bool TargetsAllies() const { return Scope >= ssSelf; }
};

// The skills of the database (section 12).
class TKyrSkill : public TCatalogCheckedList<TKyrSkillItem, "Invalid Skill"> {};

// ---------------------------------------------------------------------------------------------------
// Items

enum TKyrItemType : uint8_t {
  itCommon = 0,
  itWeapon = 1,
  itShield = 2,
  itArmour = 3,
  itHelmet = 4,
  itAccessory = 5,
  itMedicine = 6,
  itBook = 7,    // teaches a skill
  itSeed = 8,    // raises parameters
  itSpecial = 9, // uses a skill
  itSwitch = 10,
};

// An item: type, price, equipment bonuses and flags, medicine and seed effects, the skill or switch it
// uses, who may use it, and the conditions and attributes it carries.
class TKyrItemItem : public TKyrConditionSetItem {
public:
  explicit TKyrItemItem(int32_t id = 0) : TKyrConditionSetItem(id) { Clear(); }

  std::string Description;
  uint8_t ItemType = itCommon;
  int32_t Price = 0;
  int32_t Uses = 1; // 0: never used up
  int32_t AttackBonus = 0;
  int32_t DefenceBonus = 0;
  int32_t SpiritBonus = 0;
  int32_t AgilityBonus = 0;
  uint8_t TwoHanded = 0;
  int32_t AttackMpCost = 0;
  int32_t HitRate = 90;
  int32_t CriticalBonus = 0;
  int32_t AnimationId = 1;
  uint8_t FirstStrike = 0;
  uint8_t AttackTwice = 0;
  uint8_t AttackAll = 0;
  uint8_t IgnoresEvasion = 0;
  uint8_t PreventsCritical = 0;
  uint8_t RaisesEvasion = 0;
  uint8_t HalvesMpCost = 0;
  uint8_t NoTerrainDamage = 0;
  uint8_t MedicineScope = 0; // 0 one ally, 1 the whole party
  int32_t HpRecoveryRate = 0;
  int32_t HpRecovery = 0;
  int32_t MpRecoveryRate = 0;
  int32_t MpRecovery = 0;
  uint8_t FieldOnly = 0;
  uint8_t KnockedOutOnly = 0;
  int32_t SeedMaxHp = 0;
  int32_t SeedMaxMp = 0;
  int32_t SeedAttack = 0;
  int32_t SeedDefence = 0;
  int32_t SeedSpirit = 0;
  int32_t SeedAgility = 0;
  uint8_t SpecialMessage = 0; // 0 the item's message, 1 the skill's
  int32_t SkillId = 1;
  int32_t SwitchId = 1;
  uint8_t MenuUsable = 1;
  uint8_t BattleUsable = 0;
  int32_t HeroSetCount = 0;
  TByteBuffer HeroSet;
  int32_t StatusChance = 0;

  const TCatalogTable& Table() const override;

  // Whether a hero may equip or use the item: allowed where the array says nothing; no for IDs below 1.
  bool HeroAllowed(int32_t heroId) const;
  void SetHeroAllowed(int32_t heroId, bool allowed);
  // Equipment slot 0..4 of types 1 to 5; -1 for every other type.
  int32_t EquipSlot() const;
  bool IsEquipment() const { return EquipSlot() >= 0; }
  bool IsWeapon() const { return ItemType == itWeapon; }
  bool IsArmour() const { return ItemType >= itShield && ItemType <= itAccessory; }
  // Whether the item is medicine that acts on the whole party at once (scope 1); every other
  // medicine acts on the one member it is given to.
  bool MedicineForWholeParty() const { return ItemType == itMedicine && MedicineScope == 1; }
  bool IsTwoHandedWeapon() const { return ItemType == itWeapon && TwoHanded == 1; }
  // Whether a use counts against the item (a use count of 0 means it is never used up).
  bool IsConsumedOnUse() const { return Uses != 0; }
  // Sold for half the price, rounded toward zero.
  int32_t SellPrice() const { return Price / 2; }
  // Usable from the menu by its type alone: medicine, books, seeds and menu switch items. A special
  // item depends on its skill, which the caller checks.
  bool MenuUsableByType() const;
};

// The items of the database (section 13).
class TKyrItem : public TCatalogCheckedList<TKyrItemItem, "Invalid Item"> {};
