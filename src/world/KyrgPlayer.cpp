// Hero states: the chunk table, the starting state from the hero record and the overrides.
#include "world/KyrgPlayer.h"

#include "data/DataBaseObj.h"

#include <algorithm>

TKyrgPlayer* KyrgPlayer = nullptr;

// ---------------------------------------------------------------------------------------------------
// Units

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

int32_t TKyrgUnitItem::ConditionTurns(int32_t conditionId) const {
  if (conditionId < 1 || conditionId > ConditionCount) return 0;
  return Conditions.U16(static_cast<size_t>(conditionId - 1));
}

// ---------------------------------------------------------------------------------------------------
// Heroes

namespace {
// The two lists are left out while empty.
bool HasSkills(const TCatalogBaseItem& r) { return !static_cast<const TKyrgPlayerItem&>(r).Skills.Empty(); }
bool HasConditions(const TCatalogBaseItem& r) {
  return !static_cast<const TKyrgPlayerItem&>(r).Conditions.Empty();
}
} // namespace

TKyrgPlayerItem::TKyrgPlayerItem(int32_t id) : TKyrgUnitItem(id) { Clear(); }

const TCatalogTable& TKyrgPlayerItem::Table() const {
  using T = TKyrgPlayerItem;
  // Level, experience, the two maximum bonuses, the skill count and the points are always written.
  static const TCatalogTable table(
      "hero_state", {
                        FieldString<&T::NameOverride>(1, "name", UseDataBase),
                        FieldString<&T::TitleOverride>(2, "title", UseDataBase),
                        FieldString<&T::SpriteOverride>(11, "sprite", "", true),
                        FieldInt<&T::SpriteIndexOverride>(12, "sprite_index", 0),
                        FieldInt<&T::SpriteTranslucencyOverride>(13, "sprite_translucency", 0),
                        FieldString<&T::FaceOverride>(21, "face", "", true),
                        FieldInt<&T::FaceIndexOverride>(22, "face_index", 0),
                        FieldInt<&T::Level>(31, "level", 1, CatalogMaxInt),
                        FieldInt<&T::Experience>(32, "experience", 0, CatalogMaxInt),
                        FieldInt<&T::MaxHpBonus>(33, "max_hp_bonus", 0, CatalogMaxInt),
                        FieldInt<&T::MaxMpBonus>(34, "max_mp_bonus", 0, CatalogMaxInt),
                        FieldInt<&T::AttackBonus>(41, "attack_bonus", 0),
                        FieldInt<&T::DefenceBonus>(42, "defence_bonus", 0),
                        FieldInt<&T::SpiritBonus>(43, "spirit_bonus", 0),
                        FieldInt<&T::AgilityBonus>(44, "agility_bonus", 0),
                        FieldInt<&T::SkillCount>(51, "skill_count", 0, CatalogMaxInt),
                        FieldBuffer<&T::Skills>(52, "skills", 2).WriteWhen(&HasSkills),
                        FieldBytes<&T::Equipment>(61, "equipment"),
                        FieldInt<&T::Hp>(71, "hp", 0, CatalogMaxInt),
                        FieldInt<&T::Mp>(72, "mp", 0, CatalogMaxInt),
                        FieldInt<&T::ConditionCount>(81, "condition_count", 0),
                        FieldBuffer<&T::Conditions>(82, "conditions", 2).WriteWhen(&HasConditions),
                    });
  return table;
}

const TKyrPlayerItem* TKyrgPlayerItem::Record() const { return KyrPlayer ? KyrPlayer->Find(ID) : nullptr; }

int32_t TKyrgPlayerItem::ExpForLevel(int32_t level) const {
  const TKyrPlayerItem* record = Record();
  if (!record || level <= 1) return 0;
  // Extended precision for the step, 64-bit reals kept between steps.
  long double sum = 0;
  double base = record->ExpBase;
  double inflation = record->ExpGrowth * 0.01 + 1.5;
  for (int32_t i = 1; i < level; ++i) {
    sum = sum + record->ExpExtra + static_cast<long double>(static_cast<int64_t>(base));
    base = static_cast<double>(static_cast<long double>(base) * inflation);
    inflation = static_cast<double>((level * 0.002L + 0.8L) * (static_cast<long double>(inflation) - 1) + 1);
    if (sum > 999999) return 1000000;
  }
  return static_cast<int32_t>(sum);
}

void TKyrgPlayerItem::ResetFromDataBase() {
  Clear();
  const TKyrPlayerItem* record = Record();
  if (!record) return;
  Level = std::max(1, record->InitialLevel);
  Experience = ExpForLevel(Level);
  Hp = record->Param(0, Level);
  Mp = record->Param(1, Level);
  Skills.Clear();
  SkillCount = 0;
  for (int32_t skill : record->SkillsUpToLevel(Level)) LearnSkill(skill);
  for (int32_t slot = 0; slot < 5; ++slot) {
    int32_t item = record->InitialEquip(slot);
    Equipment[static_cast<size_t>(slot)] = CanEquip(slot, item) ? static_cast<uint16_t>(item) : 0;
  }
}

std::string TKyrgPlayerItem::GetName() const {
  if (NameOverride != UseDataBase) return NameOverride;
  const TKyrPlayerItem* record = Record();
  return record ? record->Name : std::string();
}

std::string TKyrgPlayerItem::GetTitle() const {
  if (TitleOverride != UseDataBase) return TitleOverride;
  const TKyrPlayerItem* record = Record();
  return record ? record->Title : std::string();
}

std::string TKyrgPlayerItem::FaceName() const {
  if (!FaceOverride.empty()) return FaceOverride;
  const TKyrPlayerItem* record = Record();
  return record ? record->FaceName : std::string();
}

int32_t TKyrgPlayerItem::FaceIndex() const {
  if (!FaceOverride.empty()) return FaceIndexOverride;
  const TKyrPlayerItem* record = Record();
  return record ? record->FaceIndex : 0;
}

std::string TKyrgPlayerItem::SpriteName() const {
  if (!SpriteOverride.empty()) return SpriteOverride;
  const TKyrPlayerItem* record = Record();
  return record ? record->CharSetName : std::string();
}

int32_t TKyrgPlayerItem::SpriteIndex() const {
  if (!SpriteOverride.empty()) return SpriteIndexOverride;
  const TKyrPlayerItem* record = Record();
  return record ? record->CharSetIndex : 0;
}

int32_t TKyrgPlayerItem::SpriteTranslucency() const {
  if (!SpriteOverride.empty()) return SpriteTranslucencyOverride;
  const TKyrPlayerItem* record = Record();
  return record && record->Transparent ? 3 : 0;
}

int32_t TKyrgPlayerItem::SkillTotal() const {
  return std::max(0, std::min(SkillCount, static_cast<int32_t>(Skills.Count16())));
}

int32_t TKyrgPlayerItem::SkillAt(int32_t index) const {
  if (index < 0 || index >= SkillTotal()) return 0;
  return Skills.U16(static_cast<size_t>(index));
}

bool TKyrgPlayerItem::KnowsSkill(int32_t skillId) const {
  for (int32_t i = 0; i < SkillTotal(); ++i)
    if (SkillAt(i) == skillId) return true;
  return false;
}

void TKyrgPlayerItem::LearnSkill(int32_t skillId) {
  if (skillId < 1 || skillId > 0xFFFF || KnowsSkill(skillId)) return;
  std::vector<uint16_t> skills;
  for (int32_t i = 0; i < SkillTotal(); ++i) skills.push_back(static_cast<uint16_t>(SkillAt(i)));
  skills.insert(std::upper_bound(skills.begin(), skills.end(), static_cast<uint16_t>(skillId)),
                static_cast<uint16_t>(skillId));
  Skills.Clear();
  for (size_t i = 0; i < skills.size(); ++i) Skills.SetU16(i, skills[i]);
  SkillCount = static_cast<int32_t>(skills.size());
}

int32_t TKyrgPlayerItem::EquippedItem(int32_t slot) const {
  return slot >= 0 && slot < 5 ? Equipment[static_cast<size_t>(slot)] : 0;
}

bool TKyrgPlayerItem::CanEquip(int32_t slot, int32_t itemId) const {
  if (itemId == 0) return true;
  if (!KyrItem || itemId < 0 || itemId > KyrItem->Count()) return false;
  const TKyrItemItem* item = KyrItem->Find(itemId);
  if (!item || !item->HeroAllowed(ID)) return false;
  const TKyrPlayerItem* record = Record();
  bool twoWeapons = record && record->TwoWeapons;
  switch (slot) {
  case 0:
    return item->ItemType == itWeapon;
  case 1:
    return item->ItemType == (twoWeapons ? itWeapon : itShield);
  case 2:
    return item->ItemType == itArmour;
  case 3:
    return item->ItemType == itHelmet;
  case 4:
    return item->ItemType == itAccessory;
  default:
    return true;
  }
}

// ---------------------------------------------------------------------------------------------------
// The list

void TKyrgPlayer::Reset() {
  Clear();
  EnsureItems();
}

void TKyrgPlayer::EnsureItems() {
  if (!KyrPlayer) return;
  for (int32_t id = 1; id <= KyrPlayer->Count(); ++id)
    if (!Find(id)) Get(id).ResetFromDataBase();
}
