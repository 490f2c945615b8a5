// Hero, skill and item records: chunk tables, the default parameter curves and the array lookups.
#include "data/HeroRecords.h"

#include <algorithm>

// ---------------------------------------------------------------------------------------------------
// Rank and set arrays

uint8_t CountedEntry(int32_t count, const TByteBuffer& bytes, int32_t id, uint8_t fallback) {
  // Ids start at 1, and an id past count gets the fallback even where the buffer holds more bytes.
  // With count 2, bytes {1, 0, 1} and fallback 0, id 3 gives 0, not 1.
  if (id < 1 || id > count) return fallback;
  // The fallback goes along to U8 because count and the buffer are separate fields, so count may
  // be larger than the number of bytes held.
  return bytes.U8(static_cast<size_t>(id - 1), fallback);
}

namespace {
// The entries the array holds as seen through its lookups, `length` of them.
std::vector<uint8_t> Effective(int32_t count, const TByteBuffer& bytes, uint8_t fallback, int32_t length) {
  // Without the clamp, the cast would turn a negative length into a huge size.
  std::vector<uint8_t> entries(static_cast<size_t>(std::max(length, 0)));
  for (size_t i = 0; i < entries.size(); ++i)
    entries[i] = CountedEntry(count, bytes, static_cast<int32_t>(i) + 1, fallback);
  return entries;
}
} // namespace

// Stores one entry by rebuilding the array, so the buffer then holds exactly count bytes. Entries
// between the old end and id take the fallback: count 2, bytes {1, 0}, id 5, value 1 and fallback
// 0 become {1, 0, 0, 0, 1} with count 5. An id below 1 changes nothing.
void SetCountedEntry(int32_t& count, TByteBuffer& bytes, int32_t id, uint8_t value, uint8_t fallback) {
  if (id < 1) return;
  // A value equal to the fallback still makes the array grow up to id; ShortenCountedArray takes
  // such tails off again. A negative count is treated as 0.
  int32_t length = std::max(std::max(count, 0), id);
  // Effective must see the old count. If count were raised first, leftover bytes past the old end
  // would be read as entries instead of the fallback.
  bytes.Bytes = Effective(count, bytes, fallback, length);
  bytes.Bytes[static_cast<size_t>(id - 1)] = value;
  count = length;
}

// Cuts the array to limit entries, then drops the tail of fallback values, which lookups return
// anyway. With fallback 0 and limit 4, the entries {0, 1, 0, 0, 1} become {0, 1} with count 2.
// What lay past the limit is lost: id 5 now reads as 0. A limit of 0 or less empties the array.
void ShortenCountedArray(int32_t& count, TByteBuffer& bytes, uint8_t fallback, int32_t limit) {
  std::vector<uint8_t> entries = Effective(count, bytes, fallback, std::min(std::max(count, 0), limit));
  while (!entries.empty() && entries.back() == fallback) entries.pop_back();
  // Taken before the move, since the size of entries cannot be relied on afterwards.
  count = static_cast<int32_t>(entries.size());
  bytes.Bytes = std::move(entries);
}

// Any non-zero byte counts as membership, and the fallback 0 means that ids below 1 or past
// StatusSetCount are not in the set.
bool TKyrConditionSetItem::HasStatus(int32_t conditionId) const {
  return CountedEntry(StatusSetCount, StatusSet, conditionId, 0) != 0;
}

bool TKyrConditionSetItem::HasAttrib(int32_t attributeId) const {
  return CountedEntry(AttribSetCount, AttribSet, attributeId, 0) != 0;
}

// Removing a member writes 0 without shortening the array, and removing an id past the end even
// appends zeros up to it. Lookups answer the same either way; ShortenArrays drops the zeros.
void TKyrConditionSetItem::SetStatus(int32_t conditionId, bool member) {
  SetCountedEntry(StatusSetCount, StatusSet, conditionId, member ? 1 : 0, 0);
}

void TKyrConditionSetItem::SetAttrib(int32_t attributeId, bool member) {
  SetCountedEntry(AttribSetCount, AttribSet, attributeId, member ? 1 : 0, 0);
}

// A limit below the highest id in use removes real members. The fallback 0 has to match the one in
// HasStatus and HasAttrib, or trimmed entries would read back differently.
void TKyrConditionSetItem::ShortenArrays(int32_t conditionCount, int32_t attributeCount) {
  ShortenCountedArray(StatusSetCount, StatusSet, 0, conditionCount);
  ShortenCountedArray(AttribSetCount, AttribSet, 0, attributeCount);
}

// ---------------------------------------------------------------------------------------------------
// Heroes

const std::array<uint16_t, HeroParamCount * HeroLevelCount>& DefaultHeroParams() {
  // The lambda runs at the first call; later calls return a reference to the same constant array.
  static const std::array<uint16_t, HeroParamCount* HeroLevelCount> params = [] {
    static constexpr uint16_t TableA[HeroLevelCount] = {
        40,  43,  49,  55,  60,  66,  72,  79,  85,  92,  98,  105, 112, 120, 127, 135, 143,
        151, 160, 168, 177, 186, 195, 205, 215, 225, 236, 247, 258, 269, 281, 293, 305, 318,
        331, 345, 359, 373, 388, 404, 419, 436, 453, 471, 489, 508, 527, 547, 568, 600};
    static constexpr uint16_t TableB[HeroLevelCount] = {
        15, 16, 18, 19, 20,  22,  23,  25,  26,  28,  30,  31,  33,  35,  37,  38, 40,
        42, 44, 47, 49, 51,  53,  55,  58,  60,  63,  65,  68,  71,  74,  77,  80, 83,
        86, 89, 93, 96, 100, 103, 107, 111, 115, 119, 124, 128, 133, 138, 143, 150};
    static constexpr uint16_t TableC[HeroLevelCount] = {
        20,  22,  25,  28,  31,  34,  37,  40,  43,  46,  50,  53,  57,  61,  64,  68,  72,
        76,  81,  85,  89,  94,  98,  103, 108, 113, 119, 124, 129, 135, 141, 147, 153, 160,
        166, 173, 180, 187, 194, 202, 210, 218, 227, 236, 245, 254, 264, 274, 284, 300};
    // Parameters go in pairs: 0 and 1 follow TableA, 2 and 3 TableB, 4 and 5 TableC.
    const uint16_t* tables[HeroParamCount] = {TableA, TableA, TableB, TableB, TableC, TableC};
    std::array<uint16_t, HeroParamCount * HeroLevelCount> result{};
    // One block of HeroLevelCount values per parameter, levels in order within it. Param and
    // SetParam index by the same layout, so it must change in all three places together. With 50
    // levels, parameter 2 at level 3 lies at 2 * 50 + 2 = 102 and gets 18.
    for (int p = 0; p < HeroParamCount; ++p)
      std::copy(tables[p], tables[p] + HeroLevelCount, result.begin() + p * HeroLevelCount);
    return result;
  }();
  return params;
}

const TCatalogTable& TKyrPlayerLearningItem::Table() const {
  using T = TKyrPlayerLearningItem;
  // Built at the first call and shared by all records of this type. Each entry ties a chunk number
  // to a member through a member pointer fixed at compile time.
  static const TCatalogTable table("hero_learning", {
                                                        FieldInt<&T::Level>(1, "level", 1),
                                                        FieldInt<&T::SkillId>(2, "skill", 1),
                                                    });
  return table;
}

const TCatalogTable& TKyrPlayerItem::Table() const {
  using T = TKyrPlayerItem;
  // The numbers identify chunks in the data, so renumbering an entry would stop it matching data
  // already written. Chunks 71 and 73 hold the entry counts for the arrays in 72 and 74, and
  // CountedEntry needs both halves. The params entry names no default values, which is why Clear
  // supplies the curves itself.
  static const TCatalogTable table("hero", {
                                               FieldString<&T::Name>(1, "name", "", true),
                                               FieldString<&T::Title>(2, "title", "", true),
                                               FieldString<&T::CharSetName>(3, "charset", "", true),
                                               FieldInt<&T::CharSetIndex>(4, "charset_index", 0),
                                               FieldFlag<&T::Transparent>(5, "transparent", 0),
                                               FieldInt<&T::InitialLevel>(7, "initial_level", 1),
                                               FieldInt<&T::MaxLevel>(8, "max_level", 50),
                                               FieldFlag<&T::CriticalEnabled>(9, "critical_enabled", 1),
                                               FieldInt<&T::CriticalRate>(10, "critical_rate", 30),
                                               FieldString<&T::FaceName>(15, "face", "", true),
                                               FieldInt<&T::FaceIndex>(16, "face_index", 0),
                                               FieldFlag<&T::TwoWeapons>(21, "two_weapons", 0),
                                               FieldFlag<&T::FixedEquipment>(22, "fixed_equipment", 0),
                                               FieldFlag<&T::AutoBattle>(23, "auto_battle", 0),
                                               FieldFlag<&T::StrongDefence>(24, "strong_defence", 0),
                                               FieldBytes<&T::Params>(31, "params"),
                                               FieldInt<&T::ExpBase>(41, "exp_base", 30),
                                               FieldInt<&T::ExpGrowth>(42, "exp_growth", 30),
                                               FieldInt<&T::ExpExtra>(43, "exp_extra", 0),
                                               FieldBytes<&T::InitialEquipment>(51, "initial_equipment"),
                                               FieldInt<&T::UnarmedAnimation>(56, "unarmed_animation", 1),
                                               FieldList<&T::Learnings>(63, "learnings"),
                                               FieldFlag<&T::OwnSkillName>(66, "own_skill_name", 0),
                                               FieldString<&T::SkillName>(67, "skill_name", "", true),
                                               FieldInt<&T::StatusRankCount>(71, "status_rank_count", 0),
                                               FieldBuffer<&T::StatusRanks>(72, "status_ranks"),
                                               FieldInt<&T::AttribRankCount>(73, "attrib_rank_count", 0),
                                               FieldBuffer<&T::AttribRanks>(74, "attrib_ranks"),
                                           });
  return table;
}

void TKyrPlayerItem::Clear() {
  TCatalogItem::Clear();
  // Assigned after the base Clear, so the default curves stand whatever that call did to Params.
  Params = DefaultHeroParams();
}

// The parameter counts from 0 but the level from 1, hence the - 1 in the index. Outside either
// range the result is 0, which a caller cannot tell from a stored 0. The upper bound is
// HeroLevelCount, not the hero's own MaxLevel.
int32_t TKyrPlayerItem::Param(int32_t param, int32_t level) const {
  if (param < 0 || param >= HeroParamCount || level < 1 || level > HeroLevelCount) return 0;
  return Params[static_cast<size_t>(param * HeroLevelCount + level - 1)];
}

void TKyrPlayerItem::SetParam(int32_t param, int32_t level, int32_t value) {
  if (param < 0 || param >= HeroParamCount || level < 1 || level > HeroLevelCount) return;
  // The cast keeps the low 16 bits, so the value should lie within 0 to 65535: 70000 would be
  // stored as 4464.
  Params[static_cast<size_t>(param * HeroLevelCount + level - 1)] = static_cast<uint16_t>(value);
}

int32_t TKyrPlayerItem::InitialEquip(int32_t slot) const {
  // A slot outside the array gives 0, and that includes the -1 EquipSlot returns for items that
  // are not equipment.
  return slot >= 0 && slot < EquipSlotCount ? InitialEquipment[static_cast<size_t>(slot)] : 0;
}

// The result follows the order of Learnings, not of the levels, with each skill at its first
// matching entry. Entries (level 1, skill 5), (level 3, skill 7) and (level 2, skill 5) give {5}
// for level 2 and {5, 7} for level 3.
std::vector<int32_t> TKyrPlayerItem::SkillsUpToLevel(int32_t level) const {
  std::vector<int32_t> skills;
  for (int32_t i = 0; i < Learnings.Count(); ++i) {
    const TKyrPlayerLearningItem& entry = *Learnings.Items(i);
    // The level is checked per entry, so a skill listed twice counts as learned from the lower of
    // its two levels.
    if (entry.Level <= level && std::find(skills.begin(), skills.end(), entry.SkillId) == skills.end())
      skills.push_back(entry.SkillId);
  }
  return skills;
}

// ---------------------------------------------------------------------------------------------------
// Skills

const TCatalogTable& TKyrSkillItem::Table() const {
  using T = TKyrSkillItem;
  // CollectTexts walks this same table, so a text member without an entry here would also be
  // missing from the gathered texts. The pairs 41/42 and 43/44 are a count and its array, and must
  // be kept in step.
  static const TCatalogTable table("skill", {
                                                FieldString<&T::Name>(1, "name", "", true),
                                                FieldString<&T::Description>(2, "description", "", true),
                                                FieldString<&T::UseMessage1>(3, "use_message1", "", true),
                                                FieldString<&T::UseMessage2>(4, "use_message2", "", true),
                                                FieldInt<&T::FailureMessage>(7, "failure_message", 0),
                                                FieldBytes<&T::SkillType>(8, "type"),
                                                FieldInt<&T::MpCost>(11, "mp_cost", 0),
                                                FieldBytes<&T::Scope>(12, "scope"),
                                                FieldInt<&T::SwitchId>(13, "switch", 1),
                                                FieldInt<&T::AnimationId>(14, "animation", 1),
                                                FieldRecord<&T::Sound>(16, "sound"),
                                                FieldFlag<&T::MenuUsable>(18, "menu_usable", 1),
                                                FieldFlag<&T::BattleUsable>(19, "battle_usable", 0),
                                                FieldInt<&T::AttackInfluence>(21, "attack_influence", 0),
                                                FieldInt<&T::SpiritInfluence>(22, "spirit_influence", 3),
                                                FieldInt<&T::Variance>(23, "variance", 4),
                                                FieldInt<&T::BaseEffect>(24, "base_effect", 0),
                                                FieldInt<&T::SuccessRate>(25, "success_rate", 100),
                                                FieldFlag<&T::AffectsHp>(31, "affects_hp", 0),
                                                FieldFlag<&T::AffectsMp>(32, "affects_mp", 0),
                                                FieldFlag<&T::AffectsAttack>(33, "affects_attack", 0),
                                                FieldFlag<&T::AffectsDefence>(34, "affects_defence", 0),
                                                FieldFlag<&T::AffectsSpirit>(35, "affects_spirit", 0),
                                                FieldFlag<&T::AffectsAgility>(36, "affects_agility", 0),
                                                FieldFlag<&T::Absorbs>(37, "absorbs", 0),
                                                FieldFlag<&T::IgnoresDefence>(38, "ignores_defence", 0),
                                                FieldInt<&T::StatusSetCount>(41, "status_set_count", 0),
                                                FieldBuffer<&T::StatusSet>(42, "status_set"),
                                                FieldInt<&T::AttribSetCount>(43, "attrib_set_count", 0),
                                                FieldBuffer<&T::AttribSet>(44, "attrib_set"),
                                                FieldFlag<&T::ChangesResistance>(45, "changes_resistance", 0),
                                            });
  return table;
}

// ---------------------------------------------------------------------------------------------------
// Items

const TCatalogTable& TKyrItemItem::Table() const {
  using T = TKyrItemItem;
  // Three count and array pairs sit at 61/62, 63/64 and 65/66. The hero set differs in meaning
  // from a plain membership set: with a count of 0, HeroAllowed lets every valid hero id through.
  static const TCatalogTable table("item", {
                                               FieldString<&T::Name>(1, "name", "", true),
                                               FieldString<&T::Description>(2, "description", "", true),
                                               FieldBytes<&T::ItemType>(3, "type"),
                                               FieldInt<&T::Price>(5, "price", 0),
                                               FieldInt<&T::Uses>(6, "uses", 1),
                                               FieldInt<&T::AttackBonus>(11, "attack_bonus", 0),
                                               FieldInt<&T::DefenceBonus>(12, "defence_bonus", 0),
                                               FieldInt<&T::SpiritBonus>(13, "spirit_bonus", 0),
                                               FieldInt<&T::AgilityBonus>(14, "agility_bonus", 0),
                                               FieldBytes<&T::TwoHanded>(15, "two_handed"),
                                               FieldInt<&T::AttackMpCost>(16, "attack_mp_cost", 0),
                                               FieldInt<&T::HitRate>(17, "hit_rate", 90),
                                               FieldInt<&T::CriticalBonus>(18, "critical_bonus", 0),
                                               FieldInt<&T::AnimationId>(20, "animation", 1),
                                               FieldFlag<&T::FirstStrike>(21, "first_strike", 0),
                                               FieldFlag<&T::AttackTwice>(22, "attack_twice", 0),
                                               FieldFlag<&T::AttackAll>(23, "attack_all", 0),
                                               FieldFlag<&T::IgnoresEvasion>(24, "ignores_evasion", 0),
                                               FieldFlag<&T::PreventsCritical>(25, "prevents_critical", 0),
                                               FieldFlag<&T::RaisesEvasion>(26, "raises_evasion", 0),
                                               FieldFlag<&T::HalvesMpCost>(27, "halves_mp_cost", 0),
                                               FieldFlag<&T::NoTerrainDamage>(28, "no_terrain_damage", 0),
                                               FieldBytes<&T::MedicineScope>(31, "medicine_scope"),
                                               FieldInt<&T::HpRecoveryRate>(32, "hp_recovery_rate", 0),
                                               FieldInt<&T::HpRecovery>(33, "hp_recovery", 0),
                                               FieldInt<&T::MpRecoveryRate>(34, "mp_recovery_rate", 0),
                                               FieldInt<&T::MpRecovery>(35, "mp_recovery", 0),
                                               FieldFlag<&T::FieldOnly>(37, "field_only", 0),
                                               FieldFlag<&T::KnockedOutOnly>(38, "knocked_out_only", 0),
                                               FieldInt<&T::SeedMaxHp>(41, "seed_max_hp", 0),
                                               FieldInt<&T::SeedMaxMp>(42, "seed_max_mp", 0),
                                               FieldInt<&T::SeedAttack>(43, "seed_attack", 0),
                                               FieldInt<&T::SeedDefence>(44, "seed_defence", 0),
                                               FieldInt<&T::SeedSpirit>(45, "seed_spirit", 0),
                                               FieldInt<&T::SeedAgility>(46, "seed_agility", 0),
                                               FieldBytes<&T::SpecialMessage>(51, "special_message"),
                                               FieldInt<&T::SkillId>(53, "skill", 1),
                                               FieldInt<&T::SwitchId>(55, "switch", 1),
                                               FieldFlag<&T::MenuUsable>(57, "menu_usable", 1),
                                               FieldFlag<&T::BattleUsable>(58, "battle_usable", 0),
                                               FieldInt<&T::HeroSetCount>(61, "hero_set_count", 0),
                                               FieldBuffer<&T::HeroSet>(62, "hero_set"),
                                               FieldInt<&T::StatusSetCount>(63, "status_set_count", 0),
                                               FieldBuffer<&T::StatusSet>(64, "status_set"),
                                               FieldInt<&T::AttribSetCount>(65, "attrib_set_count", 0),
                                               FieldBuffer<&T::AttribSet>(66, "attrib_set"),
                                               FieldInt<&T::StatusChance>(67, "status_chance", 0),
                                           });
  return table;
}

bool TKyrItemItem::HeroAllowed(int32_t heroId) const {
  // Needed because CountedEntry would answer such an id with the fallback 1 and so allow it.
  if (heroId < 1) return false;
  // The fallback 1 allows heroes past the end of the array. HeroSetCount 2 with bytes {1, 0} shuts
  // out hero 2 but lets in heroes 1 and 3.
  return CountedEntry(HeroSetCount, HeroSet, heroId, 1) != 0;
}

// The gap is filled with 1 to agree with HeroAllowed. Barring hero 4 on an empty set gives {1, 1,
// 1, 0} with count 4; a fallback of 0 would bar heroes 1 to 3 as well.
void TKyrItemItem::SetHeroAllowed(int32_t heroId, bool allowed) {
  SetCountedEntry(HeroSetCount, HeroSet, heroId, allowed ? 1 : 0, 1);
}

// Relies on the equipment types having consecutive values from itWeapon to itAccessory, so that
// the subtraction numbers the slots from 0, the weapon's. Reordering those constants would move
// items to other slots.
int32_t TKyrItemItem::EquipSlot() const {
  return ItemType >= itWeapon && ItemType <= itAccessory ? ItemType - itWeapon : -1;
}

// The type decides first, and the MenuUsable flag matters for switch items alone. Medicines, books
// and seeds pass even with the flag at 0, while the types left to the default are refused even
// with it at 1.
bool TKyrItemItem::MenuUsableByType() const {
  switch (ItemType) {
  case itMedicine:
  case itBook:
  case itSeed:
    return true;
  case itSwitch:
    return MenuUsable != 0;
  default:
    return false;
  }
}
