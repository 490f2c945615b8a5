// Monster and troop records: chunk tables, the default action and page, and the condition helpers.
#include "data/MonsterRecords.h"

#include "base/ZanMath.h"

#include <algorithm>

// Describes monsters, troops and battle pages to the catalog code through tables that tie a chunk
// number to a member, a text name and, in many rows, a default, and supplies the small
// calculations that battle conditions need. A troop owns its members and pages, and a page owns
// one trigger, so the tables nest through FieldList and FieldRecord. The turn rule that starts
// here serves both monster actions and battle triggers, which pass in their own interval and first
// turn, so a change to it alters both.
bool TurnConditionHolds(int32_t interval, int32_t firstTurn, int32_t turn) {
  // Zero has to be dealt with before the last line, where it would be a division by zero.
  if (interval == 0) return turn == firstTurn;
  if (interval < 0) return false;
  // Equal remainders pick out the repeats, and the first test drops matches that come too early.
  // With interval 3 and first turn 5, turns 5, 8 and 11 hold, while turn 2 has the same remainder
  // but is refused.
  return turn >= firstTurn && turn % interval == firstTurn % interval;
}

// HP weighs twice as much as MP, so full sums give (2 + 1) x 100 / 3 = 100 and an exhaustion of 0.
// With HP 50 of 100 and MP 25 of 100 the condition is 41.67, cut to 41, and the result is 59.
int32_t PartyExhaustion(int64_t hpSum, int64_t maxHpSum, int64_t mpSum, int64_t maxMpSum) {
  // Replacing the zero avoids a division by zero. A party with no MP at all then scores 0 for its
  // MP part, so even at full HP its condition is 66.67 and its exhaustion 34.
  if (maxHpSum == 0) maxHpSum = 1;
  if (maxMpSum == 0) maxMpSum = 1;
  double condition = (static_cast<double>(hpSum) / static_cast<double>(maxHpSum) * 2 +
                      static_cast<double>(mpSum) / static_cast<double>(maxMpSum)) *
                     100 / 3;
  // The fraction is cut from the condition before the subtraction, so a fractional exhaustion is
  // rounded up: 58.33 becomes 59.
  return static_cast<int32_t>(100 - Trunc(condition));
}

// ---------------------------------------------------------------------------------------------------
// Monsters

const TCatalogTable& TKyrMonsterActItem::Table() const {
  using T = TKyrMonsterActItem;
  // Built on the first call and shared by all actions. The rows name members, not addresses inside
  // one object, which is what makes the sharing possible.
  static const TCatalogTable table("monster_action",
                                   {
                                       FieldBytes<&T::Kind>(1, "kind"),
                                       FieldBytes<&T::Basic>(2, "basic"),
                                       FieldInt<&T::SkillId>(3, "skill", 1),
                                       FieldInt<&T::TransformInto>(4, "transform_into", 1),
                                       FieldBytes<&T::Condition>(5, "condition"),
                                       FieldInt<&T::Param1>(6, "param1", 0),
                                       FieldInt<&T::Param2>(7, "param2", 0),
                                       FieldInt<&T::ConditionSwitch>(8, "condition_switch", 1),
                                       FieldFlag<&T::SetsSwitchOn>(9, "sets_switch_on", 0),
                                       FieldInt<&T::SwitchOnId>(10, "switch_on", 1),
                                       FieldFlag<&T::SetsSwitchOff>(11, "sets_switch_off", 0),
                                       FieldInt<&T::SwitchOffId>(12, "switch_off", 1),
                                       FieldInt<&T::Rating>(13, "rating", 50),
                                   });
  return table;
}

// With a highest rating of 50, an action rated 50 weighs 10, one rated 41 weighs 1, and one rated
// 40 or less weighs 0 and so has no share in the draw.
int32_t TKyrMonsterActItem::Weight(int32_t highestRating) const {
  // Widened to 64 bits before the arithmetic, because a rating near the 32-bit limit would
  // overflow when 10 is added.
  int64_t weight = static_cast<int64_t>(Rating) + 10 - highestRating;
  return static_cast<int32_t>(Clamp<int64_t>(weight, 0, CatalogMaxInt));
}

const TCatalogTable& TKyrMonsterItem::Table() const {
  using T = TKyrMonsterItem;
  // The defaults here repeat the member initialisers in the class, so a changed default has to be
  // changed in both places. The ranks are stored as a count and a buffer in separate chunks.
  static const TCatalogTable table("monster", {
                                                  FieldString<&T::Name>(1, "name", "", true),
                                                  FieldString<&T::GraphicName>(2, "graphic", "", true),
                                                  FieldInt<&T::Hue>(3, "hue", 0),
                                                  FieldInt<&T::MaxHp>(4, "max_hp", 10),
                                                  FieldInt<&T::MaxMp>(5, "max_mp", 10),
                                                  FieldInt<&T::Attack>(6, "attack", 10),
                                                  FieldInt<&T::Defence>(7, "defence", 10),
                                                  FieldInt<&T::Spirit>(8, "spirit", 10),
                                                  FieldInt<&T::Agility>(9, "agility", 10),
                                                  FieldFlag<&T::Transparent>(10, "transparent", 0),
                                                  FieldInt<&T::Exp>(11, "exp", 0),
                                                  FieldInt<&T::Gold>(12, "gold", 0),
                                                  FieldInt<&T::DropItem>(13, "drop_item", 0),
                                                  FieldInt<&T::DropChance>(14, "drop_chance", 100),
                                                  FieldFlag<&T::CriticalEnabled>(21, "critical_enabled", 0),
                                                  FieldInt<&T::CriticalRate>(22, "critical_rate", 30),
                                                  FieldFlag<&T::MissesOften>(26, "misses_often", 0),
                                                  FieldFlag<&T::Unused>(28, "unused", 0),
                                                  FieldInt<&T::StatusRankCount>(31, "status_rank_count", 0),
                                                  FieldBuffer<&T::StatusRanks>(32, "status_ranks"),
                                                  FieldInt<&T::AttribRankCount>(33, "attrib_rank_count", 0),
                                                  FieldBuffer<&T::AttribRanks>(34, "attrib_ranks"),
                                                  FieldList<&T::Actions>(42, "actions"),
                                              });
  return table;
}

// The constructor calls this too, so a newly made monster already has an action to choose.
void TKyrMonsterItem::Clear() {
  TCatalogItem::Clear();
  // Added after the base reset, so that the list holds this entry alone.
  Actions.AddNew();
}

// ---------------------------------------------------------------------------------------------------
// Troops

const TCatalogTable& TKyrMonGroupMonsterItem::Table() const {
  using T = TKyrMonGroupMonsterItem;
  static const TCatalogTable table("troop_member", {
                                                       FieldInt<&T::MonsterId>(1, "monster", 1),
                                                       FieldInt<&T::X>(2, "x", 0),
                                                       FieldInt<&T::Y>(3, "y", 0),
                                                       FieldFlag<&T::Hidden>(4, "hidden", 0),
                                                   });
  return table;
}

const TCatalogTable& TKyrBattleEventTrigger::Table() const {
  using T = TKyrBattleEventTrigger;
  // The percentage windows default to 0 through 100, the full span. Interval 0 with first turn 0
  // holds on turn 0 only. These values matter only for conditions whose bit is set in Flags.
  static const TCatalogTable table("battle_trigger",
                                   {
                                       FieldBytes<&T::Flags>(1, "flags"),
                                       FieldInt<&T::SwitchA>(2, "switch_a", 1),
                                       FieldInt<&T::SwitchB>(3, "switch_b", 1),
                                       FieldInt<&T::VariableId>(4, "variable", 1),
                                       FieldInt<&T::VariableValue>(5, "variable_value", 0),
                                       FieldInt<&T::TurnInterval>(6, "turn_interval", 0),
                                       FieldInt<&T::TurnFirst>(7, "turn_first", 0),
                                       FieldInt<&T::ExhaustionLow>(8, "exhaustion_low", 0),
                                       FieldInt<&T::ExhaustionHigh>(9, "exhaustion_high", 100),
                                       FieldInt<&T::MonsterIndex>(10, "monster_index", 0),
                                       FieldInt<&T::MonsterHpLow>(11, "monster_hp_low", 0),
                                       FieldInt<&T::MonsterHpHigh>(12, "monster_hp_high", 100),
                                       FieldInt<&T::HeroId>(13, "hero", 1),
                                       FieldInt<&T::HeroHpLow>(14, "hero_hp_low", 0),
                                       FieldInt<&T::HeroHpHigh>(15, "hero_hp_high", 100),
                                   });
  return table;
}

const TCatalogTable& TKyrBattleEventPageItem::Table() const {
  using T = TKyrBattleEventPageItem;
  // The trigger is a nested record with its own table. The script members are not declared in this
  // class but come from the base page, and the length travels in a chunk apart from the bytes.
  static const TCatalogTable table("battle_page", {
                                                      FieldRecord<&T::Trigger>(2, "trigger"),
                                                      FieldInt<&T::ScriptLength>(11, "script_length", 4),
                                                      FieldBuffer<&T::ScriptBytes>(12, "script"),
                                                  });
  return table;
}

const TCatalogTable& TKyrMonGroupItem::Table() const {
  using T = TKyrMonGroupItem;
  static const TCatalogTable table("troop", {
                                                FieldString<&T::Name>(1, "name", "", true),
                                                FieldList<&T::Members>(2, "members"),
                                                FieldInt<&T::TerrainSetCount>(4, "terrain_set_count", 0),
                                                FieldBuffer<&T::TerrainSet>(5, "terrain_set"),
                                                FieldList<&T::Pages>(11, "pages"),
                                            });
  return table;
}

// The constructor runs this as well, so a new troop can answer a lookup of page 1. That page's
// trigger starts with no flags, so it cannot start until one is set.
void TKyrMonGroupItem::Clear() {
  TCatalogItem::Clear();
  Pages.AddNew();
}

// The final 1 is the value for a terrain without an entry, so only a stored 0 excludes the troop.
bool TKyrMonGroupItem::TerrainAllowed(int32_t terrainId) const {
  return CountedEntry(TerrainSetCount, TerrainSet, terrainId, 1) != 0;
}

// Count and buffer are passed together because they describe one set and must stay in step. The
// last argument is the same 1 that TerrainAllowed uses, so both agree on what an unset terrain
// means.
void TKyrMonGroupItem::SetTerrainAllowed(int32_t terrainId, bool allowed) {
  SetCountedEntry(TerrainSetCount, TerrainSet, terrainId, allowed ? 1 : 0, 1);
}
