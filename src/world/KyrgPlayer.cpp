// Hero states: the chunk table, the starting state from the hero record and the overrides.
#include "world/KyrgPlayer.h"

#include "base/Random.h"
#include "base/ZanMath.h"
#include "data/DataBaseObj.h"
#include "world/KyrMessagePool.h"
#include "world/KyrgLookups.h"
#include "world/KyrgMonster.h"
#include "world/KyrgPartyInfo.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

// Keeps the changing state of the heroes and answers questions about them by combining that state
// with the fixed record found in KyrPlayer under the same ID. Overrides, level, experience,
// bonuses, skills and equipment are stored, while names, maxima and battle traits are worked out
// on each call, so a change takes effect at once. Experience drives the level, and a rising level
// teaches skills from the record. Equipment changes trade items with KyrgPartyInfo and then settle
// two-handed weapons. In battle, ChooseAction rates the known skills and the plain attack against
// KyrgMonster and the party and leaves its result in Action. A hero must be filled by
// ResetFromDataBase or from stored data before these answers mean much.
TKyrgPlayer* KyrgPlayer = nullptr;

namespace {
// Levels a hero can reach at most, whatever a damaged record claims (the experience table has 50).
constexpr int32_t LevelCap = 999;
// ExpForLevel answers 1000000, one more than this, for a level out of reach, so no amount of
// experience can satisfy it.
constexpr int32_t MaxExperience = 999999;
// Bounds the stored bonus in ChangeBonus, in both directions. The finished statistics have their
// own limits.
constexpr int32_t BonusLimit = 999;

// Takes 64 bits so that callers can add or subtract two 32-bit values first and clamp afterwards.
// The sum must be widened before the addition, as the callers do with int64_t.
int32_t ClampTo(int64_t value, int32_t low, int32_t high) {
  return static_cast<int32_t>(Clamp<int64_t>(value, low, high));
}

} // namespace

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

// Built on the first call and shared by all heroes, so it may hold only field descriptions and
// nothing that belongs to one hero. The number at the start of each row identifies the field in
// stored data, so changing one cuts the link to data already written.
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

// Looked up anew each time and never kept, so a hero holds no pointer into KyrPlayer. The result
// is null while that table is absent or has no entry for this ID, and callers need a fallback for
// it.
const TKyrPlayerItem* TKyrgPlayerItem::Record() const { return KyrPlayer ? KyrPlayer->Find(ID) : nullptr; }

// ---------------------------------------------------------------------------------------------------
// Name, title, graphic and face

std::string TKyrgPlayerItem::GetName() const {
  // The marker UseDataBase, not an empty string, means that the record's name applies.
  if (NameOverride != UseDataBase) return NameOverride;
  const TKyrPlayerItem* record = Record();
  return record ? record->Name : std::string();
}

void TKyrgPlayerItem::SetName(const std::string& name) {
  const TKyrPlayerItem* record = Record();
  // Setting the name the record already has puts the marker back, so the hero follows the record
  // again instead of holding a copy. Without a record the name is stored as given.
  NameOverride = record && name == record->Name ? UseDataBase : name;
}

std::string TKyrgPlayerItem::GetTitle() const {
  if (TitleOverride != UseDataBase) return TitleOverride;
  const TKyrPlayerItem* record = Record();
  return record ? record->Title : std::string();
}

void TKyrgPlayerItem::SetTitle(const std::string& title) {
  const TKyrPlayerItem* record = Record();
  // The same rule as for the name: a title equal to the record's is stored as the marker.
  TitleOverride = record && title == record->Title ? UseDataBase : title;
}

void TKyrgPlayerItem::SetSprite(const std::string& name, int32_t index, bool translucent) {
  const TKyrPlayerItem* record = Record();
  // The override is dropped only if name, index and translucency all match the record. One
  // difference stores all three, because the getters take them as a set.
  if (record && name == record->CharSetName && index == record->CharSetIndex &&
      translucent == (record->Transparent != 0)) {
    SpriteOverride.clear();
    SpriteIndexOverride = 0;
    SpriteTranslucencyOverride = 0;
    return;
  }
  SpriteOverride = name;
  SpriteIndexOverride = index;
  // Translucency is kept as a level, 0 for opaque and 3 for translucent. SpriteTranslucency turns
  // the record's flag into the same two values.
  SpriteTranslucencyOverride = translucent ? 3 : 0;
}

std::string TKyrgPlayerItem::SpriteName() const {
  if (!SpriteOverride.empty()) return SpriteOverride;
  const TKyrPlayerItem* record = Record();
  return record ? record->CharSetName : std::string();
}

int32_t TKyrgPlayerItem::SpriteIndex() const {
  // The name decides for the index and the translucency too. With an empty SpriteOverride the
  // stored index is ignored, so the graphic never mixes an override with the record.
  if (!SpriteOverride.empty()) return SpriteIndexOverride;
  const TKyrPlayerItem* record = Record();
  return record ? record->CharSetIndex : 0;
}

int32_t TKyrgPlayerItem::SpriteTranslucency() const {
  if (!SpriteOverride.empty()) return SpriteTranslucencyOverride;
  const TKyrPlayerItem* record = Record();
  return record && record->Transparent ? 3 : 0;
}

void TKyrgPlayerItem::SetFace(const std::string& name, int32_t index) {
  const TKyrPlayerItem* record = Record();
  // Works like SetSprite: a full match clears both fields, and FaceOverride alone tells the
  // getters whether the pair counts.
  if (record && name == record->FaceName && index == record->FaceIndex) {
    FaceOverride.clear();
    FaceIndexOverride = 0;
    return;
  }
  FaceOverride = name;
  FaceIndexOverride = index;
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

std::string TKyrgPlayerItem::SkillCommandName() const {
  // The vocabulary's general term is passed to the record, which settles the final wording. A hero
  // without a record gets the general term itself.
  const std::string term = KyrVocabulary ? KyrVocabulary->CommandSkill : std::string();
  const TKyrPlayerItem* record = Record();
  return record ? record->SkillCommandName(term) : term;
}

// ---------------------------------------------------------------------------------------------------
// Level and experience

int32_t TKyrgPlayerItem::ExpForLevel(int32_t level) const {
  const TKyrPlayerItem* record = Record();
  if (!record || level <= 1) return 0;
  // One level above the cap is let through because GainLevels and LoseLevels may ask for it.
  level = std::min(level, LevelCap + 1);
  // Extended precision for each step, 64-bit reals kept between steps. The starting inflation too:
  // worked in 64-bit reals, 0.78 + 1.5 rounds above 2.28 and a curve of base 25 needs 82 for level 3
  // instead of 81.
  long double sum = 0;
  double base = record->ExpBase;
  double inflation = static_cast<double>(record->ExpGrowth * 0.01L + 1.5L);
  for (int32_t i = 1; i < level; ++i) {
    // A curve so steep that its values leave the reals has long passed the cap.
    if (!std::isfinite(base) || std::fabs(base) > 1e15) return 1000000;
    // Only the whole part of base is added, while base itself carries its fraction into the next
    // step. The size check above has to come first, since converting a real too large for 64 bits
    // is undefined.
    sum = sum + record->ExpExtra + static_cast<long double>(static_cast<int64_t>(base));
    base = static_cast<double>(static_cast<long double>(base) * inflation);
    // The factor depends on the wanted level, not on the step i. For level 10 it is 0.82, so an
    // excess over 1 of 1.0 shrinks to 0.82 and then 0.6724. The total for one level therefore
    // can't be continued to get the next; each is summed from the start.
    inflation = static_cast<double>((level * 0.002L + 0.8L) * (static_cast<long double>(inflation) - 1) + 1);
    if (sum > 999999) return 1000000;
  }
  // Only a curve of negative values can end below 0; no level needs less than none.
  return sum < 0 ? 0 : static_cast<int32_t>(sum);
}

int32_t TKyrgPlayerItem::MaxLevel() const {
  const TKyrPlayerItem* record = Record();
  if (!record) return 1;
  // Searches downward for the highest level whose need fits into MaxExperience. If the record
  // allows 99 but level 99 answers 1000000, level 98 is tried next. Level 1 needs 0 and passes, so
  // the last return serves only a record whose maximum is below 1.
  for (int32_t level = std::min(record->MaxLevel, LevelCap); level >= 1; --level)
    if (ExpForLevel(level) <= MaxExperience) return level;
  return 1;
}

// Experience is set first, then the level catches up one at a time, then the skills of the gained
// levels are learned. The level never falls here, even when GainLevels passes a negative amount.
void TKyrgPlayerItem::GainExp(int32_t amount, bool show) {
  Experience = ClampTo(int64_t(Experience) + amount, 0, MaxExperience);
  // A level from a damaged file is taken into the range a hero can have before it counts up.
  Level = std::clamp(Level, 1, LevelCap);
  const int32_t oldLevel = Level;
  // Taken once before the loop, as MaxLevel tries levels from the top and doesn't depend on the
  // current level.
  const int32_t maxLevel = MaxLevel();
  while (Level < maxLevel && Experience >= ExpForLevel(Level + 1)) ++Level;
  if (Level > oldLevel) {
    if (show && KyrMessagePool) {
      const std::string levelWord = KyrVocabulary ? KyrVocabulary->LevelWord : std::string();
      const std::string levelUp = KyrVocabulary ? KyrVocabulary->LevelUp : std::string();
      KyrMessagePool->Push(GetName() + "  " + levelWord + "\x01" + std::to_string(Level) + "\x01" + levelUp);
    }
    if (const TKyrPlayerItem* record = Record())
      for (int32_t i = 0; i < record->Learnings.Count(); ++i) {
        const TKyrPlayerLearningItem& entry = *record->Learnings.Items(i);
        // Only levels passed just now count: a rise from 4 to 7 takes the entries for 5, 6 and 7.
        // The old level is excluded because its skills were due earlier.
        if (entry.Level <= oldLevel || entry.Level > Level) continue;
        LearnSkill(entry.SkillId);
        if (show && KyrMessagePool) {
          const TKyrSkillItem* skill = KyrgSkillRecord(entry.SkillId);
          KyrMessagePool->Push((skill ? skill->Name : std::string()) +
                               (KyrVocabulary ? KyrVocabulary->SkillLearned : std::string()));
        }
      }
    // An empty message follows the level and skill messages of this hero. It is pushed only if a
    // level was gained.
    if (show && KyrMessagePool) KyrMessagePool->Push(std::string());
  }
  // Comes last because the maxima depend on the level just reached.
  LimitToMaxima();
}

// The counterpart of GainExp, with the level counting down until its need is met. If level 3 needs
// 80, a hero there with 90 who loses 20 has 70 and drops to level 2. Skills learned on the way up
// stay known.
void TKyrgPlayerItem::LoseExp(int32_t amount) {
  Experience = ClampTo(int64_t(Experience) - amount, 0, MaxExperience);
  Level = std::clamp(Level, 1, LevelCap);
  while (Level > 1 && Experience < ExpForLevel(Level)) --Level;
  LimitToMaxima();
}

void TKyrgPlayerItem::GainLevels(int32_t count, bool show) {
  // The level is changed through experience, so both always move together. With level 3 needing
  // 80, a hero at level 1 with 10 points and a count of 2 gains 80 - 10 = 70 and lands exactly on
  // the threshold.
  const int32_t target = ClampTo(int64_t(Level) + count, 1, LevelCap + 1);
  GainExp(ExpForLevel(target) - Experience, show);
}

void TKyrgPlayerItem::LoseLevels(int32_t count) {
  // Experience falls to the exact need of the target level, so progress within the old level is
  // lost as well.
  const int32_t target = ClampTo(int64_t(Level) - count, 1, LevelCap + 1);
  LoseExp(Experience - ExpForLevel(target));
}

// ---------------------------------------------------------------------------------------------------
// Statistics

namespace {
// Without a record the curve counts as 0, which leaves the bonuses and the lower limits of the
// callers to decide the value.
int32_t CurveValue(const TKyrPlayerItem* record, int32_t param, int32_t level) {
  return record ? record->Param(param, level) : 0;
}
} // namespace

int32_t TKyrgPlayerItem::MaxHp() const {
  return ClampTo(int64_t(CurveValue(Record(), hpMaxHp, Level)) + MaxHpBonus, 1, 999);
}

int32_t TKyrgPlayerItem::MaxMp() const {
  // Unlike the other statistics this one may be 0, so code that divides by MaxMp has to test it
  // first, as TargetRating does.
  return ClampTo(int64_t(CurveValue(Record(), hpMaxMp, Level)) + MaxMpBonus, 0, 999);
}

namespace {
// Adds one bonus over all slots, with the callable naming the member to read. Slots whose item has
// no record add nothing, and penalties count as negative values.
template <class TBonus> int64_t EquipmentBonus(const TKyrgPlayerItem& hero, TBonus bonus) {
  int64_t sum = 0;
  for (int32_t slot = 0; slot < EquipSlotCount; ++slot)
    if (const TKyrItemItem* item = hero.EquippedRecord(slot)) sum += bonus(*item);
  return sum;
}
} // namespace

int32_t TKyrgPlayerItem::BaseAttack() const {
  // Curve, permanent bonus and equipment are summed before the limits apply: 50 + 10 + 25 for a
  // weapon - 5 for an accessory gives 80. BaseDefence, BaseSpirit and BaseAgility follow the same
  // pattern.
  return ClampTo(CurveValue(Record(), hpAttack, Level) + int64_t(AttackBonus) +
                     EquipmentBonus(*this, [](const TKyrItemItem& i) { return i.AttackBonus; }),
                 1, 999);
}

int32_t TKyrgPlayerItem::BaseDefence() const {
  return ClampTo(CurveValue(Record(), hpDefence, Level) + int64_t(DefenceBonus) +
                     EquipmentBonus(*this, [](const TKyrItemItem& i) { return i.DefenceBonus; }),
                 1, 999);
}

int32_t TKyrgPlayerItem::BaseSpirit() const {
  return ClampTo(CurveValue(Record(), hpSpirit, Level) + int64_t(SpiritBonus) +
                     EquipmentBonus(*this, [](const TKyrItemItem& i) { return i.SpiritBonus; }),
                 1, 999);
}

int32_t TKyrgPlayerItem::BaseAgility() const {
  return ClampTo(CurveValue(Record(), hpAgility, Level) + int64_t(AgilityBonus) +
                     EquipmentBonus(*this, [](const TKyrItemItem& i) { return i.AgilityBonus; }),
                 1, 999);
}

void TKyrgPlayerItem::ChangeBonus(TKyrgStatistic statistic, int32_t amount) {
  int32_t* bonus = nullptr;
  switch (statistic) {
  case TKyrgStatistic::MaxHp:
    bonus = &MaxHpBonus;
    break;
  case TKyrgStatistic::MaxMp:
    bonus = &MaxMpBonus;
    break;
  case TKyrgStatistic::Attack:
    bonus = &AttackBonus;
    break;
  case TKyrgStatistic::Defence:
    bonus = &DefenceBonus;
    break;
  case TKyrgStatistic::Spirit:
    bonus = &SpiritBonus;
    break;
  case TKyrgStatistic::Agility:
    bonus = &AgilityBonus;
    break;
  default:
    break;
  }
  // The bonus is limited on its own, not by the resulting statistic. With a curve value of 600 and
  // a bonus of 999, MaxHp is 999; taking 100 away leaves 899, and 600 + 899 still gives 999.
  if (bonus) *bonus = ClampTo(int64_t(*bonus) + amount, -BonusLimit, BonusLimit);
  // A lowered maximum may leave the current values above it, so they are brought in line right
  // after the change.
  LimitToMaxima();
}

// ---------------------------------------------------------------------------------------------------
// Skills

int32_t TKyrgPlayerItem::SkillTotal() const {
  // The count and the list are stored as separate fields and may disagree. The smaller one wins: a
  // count of 5 with 3 stored entries gives 3, and a negative count gives 0.
  return std::max(0, std::min(SkillCount, static_cast<int32_t>(Skills.Count16())));
}

int32_t TKyrgPlayerItem::SkillAt(int32_t index) const {
  // 0 stands for no skill; LearnSkill accepts no ID below 1.
  if (index < 0 || index >= SkillTotal()) return 0;
  return Skills.U16(static_cast<size_t>(index));
}

bool TKyrgPlayerItem::KnowsSkill(int32_t skillId) const {
  for (int32_t i = 0; i < SkillTotal(); ++i)
    if (SkillAt(i) == skillId) return true;
  return false;
}

namespace {
// Writes list and count together so that SkillTotal sees the new list whole. The buffer is cleared
// first, or a shorter list would leave old entries at its end.
void StoreSkills(TKyrgPlayerItem& hero, const std::vector<uint16_t>& skills) {
  hero.Skills.Clear();
  for (size_t i = 0; i < skills.size(); ++i) hero.Skills.SetU16(i, skills[i]);
  hero.SkillCount = static_cast<int32_t>(skills.size());
}
} // namespace

void TKyrgPlayerItem::LearnSkill(int32_t skillId) {
  // Entries are 16 bits wide, so a larger ID would be cut to a different skill. A known skill is
  // ignored, which keeps the list free of repeats.
  if (skillId < 1 || skillId > 0xFFFF || KnowsSkill(skillId)) return;
  std::vector<uint16_t> skills;
  for (int32_t i = 0; i < SkillTotal(); ++i) skills.push_back(static_cast<uint16_t>(SkillAt(i)));
  // Inserted before the first larger ID to keep ascending order: 5 learned into 3, 9 gives 3, 5,
  // 9. The search relies on the list already being in that order.
  skills.insert(std::upper_bound(skills.begin(), skills.end(), static_cast<uint16_t>(skillId)),
                static_cast<uint16_t>(skillId));
  StoreSkills(*this, skills);
}

void TKyrgPlayerItem::ForgetSkill(int32_t skillId) {
  if (!KnowsSkill(skillId)) return;
  std::vector<uint16_t> skills;
  for (int32_t i = 0; i < SkillTotal(); ++i)
    if (SkillAt(i) != skillId) skills.push_back(static_cast<uint16_t>(SkillAt(i)));
  StoreSkills(*this, skills);
}

// ---------------------------------------------------------------------------------------------------
// Equipment

int32_t TKyrgPlayerItem::EquippedItem(int32_t slot) const {
  return slot >= 0 && slot < EquipSlotCount ? Equipment[static_cast<size_t>(slot)] : 0;
}

bool TKyrgPlayerItem::HasEquipped(int32_t itemId) const {
  // Empty slots hold 0, so without this test a search for 0 would report a find.
  if (itemId == 0) return false;
  return std::find(Equipment.begin(), Equipment.end(), itemId) != Equipment.end();
}

const TKyrItemItem* TKyrgPlayerItem::EquippedRecord(int32_t slot) const {
  return KyrgItemRecord(EquippedItem(slot));
}

bool TKyrgPlayerItem::TwoWeapons() const {
  const TKyrPlayerItem* record = Record();
  return record && record->TwoWeapons;
}

// Maps a slot to the item type it takes. The types are numbered in slot order starting at
// itWeapon, but slot 1 takes a weapon too for a hero with two weapons. -1 means no such slot.
int32_t TKyrgPlayerItem::SlotItemType(int32_t slotKind) const {
  if (slotKind == 1 && TwoWeapons()) return itWeapon;
  return slotKind >= 0 && slotKind < EquipSlotCount ? slotKind + itWeapon : -1;
}

bool TKyrgPlayerItem::CanEquip(int32_t slot, int32_t itemId) const {
  // 0 means taking the item off, which is always allowed. Equip and TwoHandRule depend on this to
  // empty a slot.
  if (itemId == 0) return true;
  if (!KyrItem || itemId < 0 || itemId > KyrItem->Count()) return false;
  const TKyrItemItem* item = KyrItem->Find(itemId);
  if (!item || !item->HeroAllowed(ID)) return false;
  // With a slot outside the range, only the hero's permission is asked and the item type is left
  // open.
  if (slot < 0 || slot >= EquipSlotCount) return true;
  return item->ItemType == SlotItemType(slot);
}

// A two-handed weapon can't share slots 0 and 1 with anything. The slot just changed keeps its
// item and the other is emptied, so a two-handed weapon put into slot 0 removes what slot 1 holds,
// and the reverse.
void TKyrgPlayerItem::TwoHandRule(int32_t slot, bool withInventory) {
  if (slot != 0 && slot != 1) return;
  const TKyrItemItem* first = EquippedRecord(0);
  const TKyrItemItem* second = EquippedRecord(1);
  if (EquippedItem(0) == 0 || EquippedItem(1) == 0) return;
  if (!(first && first->IsTwoHandedWeapon()) && !(second && second->IsTwoHandedWeapon())) return;
  const int32_t other = 1 - slot;
  if (withInventory)
    Equip(other, 0);
  else
    Equipment[static_cast<size_t>(other)] = 0;
}

void TKyrgPlayerItem::Equip(int32_t slot, int32_t itemId) {
  if (slot < 0 || slot >= EquipSlotCount) return;
  const int32_t current = EquippedItem(slot);
  // A refused item or one already in the slot moves nothing between the hero and the party.
  if (CanEquip(slot, itemId) && itemId != current) {
    // The old item goes back to the party and the new one leaves it, so equipping moves items and
    // doesn't create them. Without a party only the slot changes.
    if (KyrgPartyInfo) KyrgPartyInfo->AddItems(current, 1);
    Equipment[static_cast<size_t>(slot)] = static_cast<uint16_t>(itemId);
    if (KyrgPartyInfo) KyrgPartyInfo->RemoveItems(itemId, 1);
  }
  TwoHandRule(slot, true);
}

int32_t TKyrgPlayerItem::SlotForItem(int32_t itemId) const {
  const TKyrItemItem* item = KyrgItemRecord(itemId);
  if (!item || item->ItemType < itWeapon || item->ItemType > itAccessory) return -1;
  const int32_t slot = item->ItemType - itWeapon;
  // A weapon goes to slot 1 only if the hero uses two weapons, slot 1 is empty, and both the held
  // weapon and the new one are one-handed. In other cases it goes to slot 0 and replaces what is
  // there.
  if (slot != 0 || !TwoWeapons() || EquippedItem(1) != 0) return slot;
  const TKyrItemItem* held = EquippedRecord(0);
  if (held && held->IsWeapon() && !held->IsTwoHandedWeapon() && !item->IsTwoHandedWeapon()) return 1;
  return slot;
}

void TKyrgPlayerItem::SetEquipmentRaw(int32_t slot, int32_t itemId) {
  if (slot < 0 || slot >= EquipSlotCount) return;
  // Stores without asking permission and without touching the inventory. The value is limited to
  // what a slot can hold, so -1 becomes 0 and 70000 becomes 65535.
  Equipment[static_cast<size_t>(slot)] = static_cast<uint16_t>(std::clamp(itemId, 0, 0xFFFF));
  TwoHandRule(slot, false);
}

int32_t TKyrgPlayerItem::EquippableCount(int32_t slotKind) const {
  // Starts at 1 for the choice of an empty slot. With two fitting items the count is 3, and
  // EquippableAt answers 0 for index 2, which Equip takes as removal. Both methods must filter
  // items alike for this to hold.
  int32_t count = 1;
  if (!KyrgPartyInfo) return count;
  const int32_t slot = SlotItemType(slotKind) == itWeapon ? 0 : slotKind;
  for (int32_t i = 0; i < KyrgPartyInfo->ItemTotal(); ++i)
    if (const int32_t id = KyrgPartyInfo->ItemIdAt(i);
        slot >= 0 && slot < EquipSlotCount && CanEquip(slot, id))
      ++count;
  return count;
}

int32_t TKyrgPlayerItem::EquippableAt(int32_t slotKind, int32_t index) const {
  if (!KyrgPartyInfo || index < 0) return 0;
  const int32_t slot = SlotItemType(slotKind) == itWeapon ? 0 : slotKind;
  if (slot < 0 || slot >= EquipSlotCount) return 0;
  for (int32_t i = 0; i < KyrgPartyInfo->ItemTotal(); ++i) {
    const int32_t id = KyrgPartyInfo->ItemIdAt(i);
    // The index is counted down only on fitting items, because the right side runs only after
    // CanEquip succeeds. Index 1 skips the first match and returns the second.
    if (CanEquip(slot, id) && index-- == 0) return id;
  }
  return 0;
}

// ---------------------------------------------------------------------------------------------------
// The unit's answers

template <class TVisit> void TKyrgPlayerItem::ForEachWeapon(TVisit visit) const {
  // Only slots 0 and 1 can take weapons. An unarmed hero gets no visit at all, which the callers
  // use to tell no weapon from a weapon with a value of 0.
  for (int32_t slot = 0; slot < 2; ++slot)
    if (const TKyrItemItem* item = EquippedRecord(slot); item && item->IsWeapon()) visit(*item);
}

template <class TVisit> void TKyrgPlayerItem::ForEachArmour(TVisit visit) const {
  for (int32_t slot = 0; slot < EquipSlotCount; ++slot)
    if (const TKyrItemItem* item = EquippedRecord(slot); item && item->IsArmour()) visit(*item);
}

int32_t TKyrgPlayerItem::AttributeRank(int32_t attributeId) const {
  const TKyrPlayerItem* record = Record();
  int32_t rank = record ? record->AttribRank(attributeId) : RankC;
  for (int32_t slot = 0; slot < EquipSlotCount; ++slot)
    if (const TKyrItemItem* item = EquippedRecord(slot);
        item && !item->IsWeapon() && item->HasAttrib(attributeId)) {
      ++rank;
      // Stops at the first match, so several pieces with the same attribute raise the rank by one
      // step in total. Rank 2 becomes 3, and 4 stays 4. Weapons don't count here.
      break;
    }
  return std::clamp(rank, 0, 4);
}

int32_t TKyrgPlayerItem::ConditionRank(int32_t conditionId) const {
  const TKyrPlayerItem* record = Record();
  return record ? record->StatusRank(conditionId) : RankC;
}

bool TKyrgPlayerItem::WeaponHasAttribute(int32_t attributeId) const {
  bool has = false;
  ForEachWeapon([&](const TKyrItemItem& item) { has = has || item.HasAttrib(attributeId); });
  return has;
}

int32_t TKyrgPlayerItem::WeaponConditionChance(int32_t conditionId) const {
  int32_t chance = 0;
  ForEachWeapon([&](const TKyrItemItem& item) {
    // The best single weapon counts and chances aren't added: 30 and 50 give 50.
    if (item.HasStatus(conditionId)) chance = std::max(chance, item.StatusChance);
  });
  return chance;
}

int32_t TKyrgPlayerItem::ArmourConditionGuard(int32_t conditionId) const {
  int32_t chance = 0;
  ForEachArmour([&](const TKyrItemItem& item) {
    if (item.HasStatus(conditionId)) chance = std::max(chance, item.StatusChance);
  });
  return chance;
}

double TKyrgPlayerItem::CriticalRate() const {
  const TKyrPlayerItem* record = Record();
  // A chance of 1 in less than one is a critical hit every time.
  double rate = record && record->CriticalEnabled ? 100.0 / std::max(1, record->CriticalRate) : 0.0;
  int32_t bonus = 0;
  bool any = false;
  ForEachWeapon([&](const TKyrItemItem& item) {
    // The first weapon's bonus is taken as it is and only later ones are compared. Starting from 0
    // would hide a negative bonus. A chance of 1 in 25 gives 4 percent, and a bonus of 10 makes it
    // 14.
    bonus = any ? std::max(bonus, item.CriticalBonus) : item.CriticalBonus;
    any = true;
  });
  return rate + bonus;
}

int32_t TKyrgPlayerItem::HitRate() const {
  int32_t rate = 0;
  bool any = false;
  ForEachWeapon([&](const TKyrItemItem& item) {
    rate = any ? std::max(rate, item.HitRate) : item.HitRate;
    any = true;
  });
  // 90 is the rate of bare hands. The flag is needed because a weapon may have a hit rate of 0,
  // which must not turn into 90.
  return any ? rate : 90;
}

bool TKyrgPlayerItem::StrongDefence() const {
  const TKyrPlayerItem* record = Record();
  return record && record->StrongDefence;
}

namespace {
// One weapon with the trait is enough, and the search ends there. AnyArmour does the same for
// armour, and the trait methods below only choose the flag.
template <class TFlag> bool AnyWeapon(const TKyrgPlayerItem& hero, TFlag flag) {
  for (int32_t slot = 0; slot < EquipSlotCount; ++slot)
    if (const TKyrItemItem* item = hero.EquippedRecord(slot); item && item->IsWeapon() && flag(*item))
      return true;
  return false;
}
template <class TFlag> bool AnyArmour(const TKyrgPlayerItem& hero, TFlag flag) {
  for (int32_t slot = 0; slot < EquipSlotCount; ++slot)
    if (const TKyrItemItem* item = hero.EquippedRecord(slot); item && item->IsArmour() && flag(*item))
      return true;
  return false;
}
} // namespace

bool TKyrgPlayerItem::StrikesFirst() const {
  return AnyWeapon(*this, [](const TKyrItemItem& i) { return i.FirstStrike != 0; });
}
bool TKyrgPlayerItem::AttacksTwice() const {
  return AnyWeapon(*this, [](const TKyrItemItem& i) { return i.AttackTwice != 0; });
}
bool TKyrgPlayerItem::AttacksAll() const {
  return AnyWeapon(*this, [](const TKyrItemItem& i) { return i.AttackAll != 0; });
}
bool TKyrgPlayerItem::IgnoresEvasion() const {
  return AnyWeapon(*this, [](const TKyrItemItem& i) { return i.IgnoresEvasion != 0; });
}
bool TKyrgPlayerItem::NoCriticalTaken() const {
  return AnyArmour(*this, [](const TKyrItemItem& i) { return i.PreventsCritical != 0; });
}
bool TKyrgPlayerItem::RaisesEvasion() const {
  return AnyArmour(*this, [](const TKyrItemItem& i) { return i.RaisesEvasion != 0; });
}
bool TKyrgPlayerItem::HalfMpCost() const {
  return AnyArmour(*this, [](const TKyrItemItem& i) { return i.HalvesMpCost != 0; });
}
bool TKyrgPlayerItem::NoTerrainDamage() const {
  return AnyArmour(*this, [](const TKyrItemItem& i) { return i.NoTerrainDamage != 0; });
}

int32_t TKyrgPlayerItem::MpPerAttack() const {
  int64_t sum = 0;
  // Here the costs of both weapons add up, unlike the hit rate: 3 and 2 make 5.
  ForEachWeapon([&](const TKyrItemItem& item) { sum += item.AttackMpCost; });
  return ClampTo(sum, INT32_MIN, INT32_MAX);
}

bool TKyrgPlayerItem::CanUseItem(int32_t itemId) const {
  const TKyrItemItem* item = KyrgItemRecord(itemId);
  if (!item) return false;
  // Medicine is open to every hero; other item types need the hero's permission. Whether it can be
  // used at this moment is for the party to say.
  if (item->ItemType != itMedicine && !item->HeroAllowed(ID)) return false;
  return KyrgPartyInfo && KyrgPartyInfo->ItemUsableNow(itemId);
}

// ---------------------------------------------------------------------------------------------------
// Battle helpers

bool TKyrgPlayerItem::CanBeCommanded() const {
  const TKyrPlayerItem* record = Record();
  // Heroes set to automatic battle take no command even when able to act.
  return CanAct() && !(record && record->AutoBattle);
}

int32_t TKyrgPlayerItem::AttackAnimation() const {
  if (const TKyrItemItem* first = EquippedRecord(0); first && first->IsWeapon()) return first->AnimationId;
  // The item in slot 1 counts only for a hero with two weapons. If neither slot provides a weapon,
  // the record's unarmed animation is used.
  if (const TKyrItemItem* second = EquippedRecord(1); TwoWeapons() && second && second->IsWeapon())
    return second->AnimationId;
  const TKyrPlayerItem* record = Record();
  return record ? record->UnarmedAnimation : 0;
}

int32_t TKyrgPlayerItem::SecondAttackAnimation() const {
  // Both slots must be filled. A lone weapon in slot 1 is already covered by AttackAnimation and
  // would otherwise show twice.
  if (!TwoWeapons() || EquippedItem(0) == 0 || EquippedItem(1) == 0) return 0;
  const TKyrItemItem* second = EquippedRecord(1);
  return second ? second->AnimationId : 0;
}

int32_t TKyrgPlayerItem::PartyIndex() const {
  if (!KyrgPartyInfo) return -1;
  for (int32_t i = 0; i < KyrgPartyInfo->MemberTotal(); ++i)
    if (KyrgPartyInfo->MemberId(i) == ID) return i;
  return -1;
}

// ---------------------------------------------------------------------------------------------------
// The automatic choice

namespace {
// These four helpers give 0 or null while the troop or the party doesn't exist, so the rating
// loops simply run over nothing.
int32_t TroopSize() { return KyrgMonster ? KyrgMonster->Count() : 0; }
const TKyrgUnitItem* TroopMember(int32_t index) { return KyrgMonster ? KyrgMonster->Items(index) : nullptr; }
int32_t PartySize() { return KyrgPartyInfo ? KyrgPartyInfo->MemberTotal() : 0; }
const TKyrgUnitItem* PartyMember(int32_t index) {
  return KyrgPartyInfo ? KyrgPartyInfo->Member(index) : nullptr;
}

// The position of the first monster of the troop that is alive, or -1.
int32_t FirstLivingMonster() {
  for (int32_t i = 0; i < TroopSize(); ++i)
    if (const TKyrgUnitItem* m = TroopMember(i); m && m->IsAlive()) return i;
  return -1;
}

bool IsFirstLivingMonster(const TKyrgUnitItem& unit) {
  const int32_t first = FirstLivingMonster();
  // Compares addresses, because two monsters of the troop may be of the same kind.
  return first >= 0 && TroopMember(first) == &unit;
}

double RandomFraction() { return Random(100) / 100.0; }
} // namespace

// Rates one skill on one target by the share of HP it changes, less a part for its MP cost. There
// is no chance in it, so the same situation gives the same rating.
double TKyrgPlayerItem::TargetRating(const TKyrSkillItem& skill, const TKyrgUnitItem& target) const {
  if (skill.TargetsAllies()) {
    if (target.Hp > 0) {
      if (!skill.AffectsHp || target.MaxHp() <= 0) return 0;
      // Healing counts only up to the missing HP. At 150 of 200 HP an effect of 80 counts as 50,
      // so 0.25; a cost of 10 from 100 MP takes off 0.0125 and leaves 0.2375. An ally at full HP
      // rates 0.
      const int32_t effect =
          std::min<int64_t>(SkillEffect(skill, target), int64_t(target.MaxHp()) - target.Hp);
      double rating = static_cast<double>(effect) / target.MaxHp();
      if (MaxMp() > 0) rating = std::max(rating - static_cast<double>(skill.MpCost) / MaxMp() / 8, 0.0);
      return rating;
    }
    // A fallen ally matters only to a skill that deals with KnockedOutCondition. A base effect of
    // 100 rates 1.1, above any healing, which can't exceed 1.
    return skill.HasStatus(KnockedOutCondition) ? skill.BaseEffect / 1000.0 + 1 : 0;
  }
  if (!target.IsAlive() || !skill.AffectsHp) return 0;
  const int32_t effect = std::min(SkillEffect(skill, target), target.Hp);
  double rating = static_cast<double>(effect) / target.Hp;
  // The effect is capped at the target's HP, so exactly 1 means a defeat and is raised to 1.5.
  // With a cost of 20 from 100 MP it becomes 1.45, and for the first living monster 1.45 * 1.5 +
  // 0.5 = 2.675.
  if (rating == 1) rating = 1.5;
  if (MaxMp() > 0) rating = std::max(rating - static_cast<double>(skill.MpCost) / MaxMp() / 4, 0.0);
  if (IsFirstLivingMonster(target)) rating = rating * 1.5 + 0.5;
  return rating;
}

double TKyrgPlayerItem::SkillRating(const TKyrSkillItem& skill) const {
  if (skill.SkillType != stNormal || !CanUseSkill(skill.ID)) return 0;
  double rating = 0;
  switch (skill.Scope) {
  case ssOneEnemy:
  case ssAllEnemies:
    for (int32_t i = 0; i < TroopSize(); ++i)
      if (const TKyrgUnitItem* m = TroopMember(i)) {
        const double r = TargetRating(skill, *m);
        // A skill for one target is worth its best target, a skill for all the sum: three monsters
        // at 0.3 each give 0.9. The party branch below does the same.
        rating = skill.Scope == ssOneEnemy ? std::max(rating, r) : rating + r;
      }
    break;
  case ssSelf:
    rating = TargetRating(skill, *this);
    break;
  default:
    for (int32_t i = 0; i < PartySize(); ++i)
      if (const TKyrgUnitItem* h = PartyMember(i)) {
        const double r = TargetRating(skill, *h);
        rating = skill.Scope == ssOneAlly ? std::max(rating, r) : rating + r;
      }
    break;
  }
  // Chance varies only skills that have some use. One rated 0 stays at 0 and so can't be chosen.
  return rating > 0 ? rating + RandomFraction() : rating;
}

double TKyrgPlayerItem::MonsterAttackRating(int32_t troopIndex) const {
  const TKyrgUnitItem* monster = TroopMember(troopIndex);
  if (!monster || !monster->IsAlive()) return 0;
  // Follows the enemy part of TargetRating without an MP cost, then weighs the result by 1.5.
  // Damage of 40 to 80 HP is 0.5, for the first living monster 1.25, and ends at 1.875 plus the
  // random part.
  const int32_t damage = std::min(AttackDamage(*monster), monster->Hp);
  double rating = static_cast<double>(damage) / monster->Hp;
  if (rating == 1) rating = 1.5;
  if (IsFirstLivingMonster(*monster)) rating = rating * 1.5 + 0.5;
  return rating > 0 ? RandomFraction() + rating * 1.5 : rating;
}

double TKyrgPlayerItem::AttackRating() const {
  double rating = 0;
  // Each call draws new random parts, so this value only weighs the attack against skills.
  // ChooseAction rates the monsters again to pick the target.
  for (int32_t i = 0; i < TroopSize(); ++i) rating = std::max(rating, MonsterAttackRating(i));
  return rating;
}

// The order of the tests is the order of precedence: restraint, then berserk, then confusion, and
// only a hero free of them weighs skills against the attack.
void TKyrgPlayerItem::ChooseAction() {
  using A = TKyrgUnitActItem;
  // Clears the last choice first, since the branches below set only the fields they need.
  Action.Reset();
  if (!NotRestrained()) {
    Action.Kind = A::akNone;
    return;
  }
  auto plainAttack = [this](uint8_t scope, int32_t target) {
    Action.Kind = A::akBasic;
    Action.Basic = A::baAttack;
    Action.Scope = scope;
    Action.TargetIndex = target;
  };
  if (IsBerserk()) {
    plainAttack(A::asOneMonster, Random(TroopSize()));
    return;
  }
  if (IsConfused()) {
    plainAttack(A::asOneHero, Random(PartySize()));
    return;
  }

  std::vector<double> ratings;
  double best = 0;
  for (int32_t i = 0; i < SkillTotal(); ++i) {
    const TKyrSkillItem* skill = KyrgSkillRecord(SkillAt(i));
    // A skill without a record still gets an entry, so a position in ratings equals the position
    // in the skill list.
    ratings.push_back(skill ? SkillRating(*skill) : 0);
    best = std::max(best, ratings.back());
  }
  const double attack = AttackRating();
  // A tie goes to the plain attack. As the attack never rates below 0, a chosen skill rates above
  // 0 and so has a record for the lookup below.
  if (best > attack) {
    // best is an exact copy of one entry, so comparing reals for equality finds it. Among equals
    // the first in the list is taken.
    const size_t chosen =
        static_cast<size_t>(std::find(ratings.begin(), ratings.end(), best) - ratings.begin());
    const TKyrSkillItem& skill = KyrSkill->CheckedGet(SkillAt(static_cast<int32_t>(chosen)));
    Action.Kind = A::akSkill;
    Action.SkillId = skill.ID;
    // The highest rated target of one side; ties and all-zero ratings keep the first.
    auto bestOf = [&](int32_t count, auto member) {
      int32_t index = 0;
      double top = 0;
      for (int32_t i = 0; i < count; ++i)
        if (const TKyrgUnitItem* unit = member(i)) {
          const double r = TargetRating(skill, *unit);
          if (r > top) {
            top = r;
            index = i;
          }
        }
      return index;
    };
    switch (skill.Scope) {
    case ssOneEnemy:
      Action.Scope = A::asOneMonster;
      Action.TargetIndex = bestOf(TroopSize(), TroopMember);
      break;
    case ssAllEnemies:
      Action.Scope = A::asAllMonsters;
      break;
    case ssSelf:
      Action.Scope = A::asOneHero;
      // PartyIndex is -1 for a hero outside the party, which is no valid target position.
      Action.TargetIndex = std::max(0, PartyIndex());
      break;
    case ssOneAlly:
      Action.Scope = A::asOneHero;
      Action.TargetIndex = bestOf(PartySize(), PartyMember);
      break;
    default:
      Action.Scope = A::asAllHeroes;
      break;
    }
    return;
  }
  // Weapons that strike everyone need no target, so the search below is skipped.
  if (AttacksAll()) {
    plainAttack(A::asAllMonsters, 0);
    return;
  }
  // Position 0 remains the target if no monster rates above 0.
  int32_t target = 0;
  double top = 0;
  for (int32_t i = 0; i < TroopSize(); ++i)
    if (const double r = MonsterAttackRating(i); r > top) {
      top = r;
      target = i;
    }
  plainAttack(A::asOneMonster, target);
}

// ---------------------------------------------------------------------------------------------------
// Creation from the record

void TKyrgPlayerItem::ResetFromDataBase() {
  Clear();
  const TKyrPlayerItem* record = Record();
  if (!record) return;
  Level = std::clamp(record->InitialLevel, 1, LevelCap);
  Experience = ExpForLevel(Level);
  Hp = record->Param(hpMaxHp, Level);
  Mp = record->Param(hpMaxMp, Level);
  // LearnSkill sorts the skills and drops repeats, whatever order the record gives them in.
  for (int32_t skill : record->SkillsUpToLevel(Level)) LearnSkill(skill);
  for (int32_t slot = 0; slot < EquipSlotCount; ++slot) {
    const int32_t item = record->InitialEquip(slot);
    // Written straight into the slot so that starting equipment takes nothing from the party. An
    // item the hero may not wear leaves the slot empty.
    Equipment[static_cast<size_t>(slot)] = CanEquip(slot, item) ? static_cast<uint16_t>(item) : 0;
  }
}

// ---------------------------------------------------------------------------------------------------
// The list

void TKyrgPlayer::Reset() {
  Clear();
  // After clearing, all heroes are missing, so each one is built anew from its record.
  EnsureItems();
}

void TKyrgPlayer::EnsureItems() {
  if (!KyrPlayer) return;
  // IDs start at 1. Only missing heroes are created, so those already present, such as loaded
  // ones, keep their state and repeated calls change nothing.
  for (int32_t id = 1; id <= KyrPlayer->Count(); ++id)
    if (!Find(id)) Get(id).ResetFromDataBase();
}
