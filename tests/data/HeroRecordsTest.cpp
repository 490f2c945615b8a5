// Heroes, skills and items: default curves, rank and set arrays, learning, item lookups.
#include "data/HeroRecords.h"
#include "support/ChunkWriter.h"

#include <gtest/gtest.h>

namespace {

// Checks how hero, skill and item records decode from hand-built chunk streams, and what their
// lookups answer at and beyond the edges of the data. Most tests build bytes with TChunkWriter,
// load them into a record and query it; others set the fields directly. Two tests drive the
// counted-array helpers, where a count and its byte buffer may disagree, and the last two load
// whole hero lists. Bytes16 supplies 16-bit arrays with the low byte first, so 300 becomes 0x2C,
// 0x01.
std::vector<uint8_t> Bytes16(std::initializer_list<uint16_t> values) {
  std::vector<uint8_t> bytes;
  for (uint16_t v : values) {
    bytes.push_back(static_cast<uint8_t>(v));
    bytes.push_back(static_cast<uint8_t>(v >> 8));
  }
  return bytes;
}

// The lone zero byte is the closing chunk ID, so the load meets no field and each value expected
// here is a default.
TEST(HeroRecord, DefaultsOfAFreshHero) {
  TKyrPlayerItem hero(1);
  hero.LoadFromBytes({0x00});
  EXPECT_EQ(hero.InitialLevel, 1);
  EXPECT_EQ(hero.MaxLevel, 50);
  EXPECT_EQ(hero.CriticalEnabled, 1);
  EXPECT_EQ(hero.CriticalRate, 30);
  EXPECT_EQ(hero.ExpBase, 30);
  EXPECT_EQ(hero.ExpGrowth, 30);
  EXPECT_EQ(hero.ExpExtra, 0);
  EXPECT_EQ(hero.UnarmedAnimation, 1);
  EXPECT_EQ(hero.Learnings.Count(), 0);
  for (int slot = 0; slot < EquipSlotCount; ++slot) EXPECT_EQ(hero.InitialEquip(slot), 0);
}

// The three default tables, spot-checked at both ends and in the middle for every parameter.
TEST(HeroRecord, RecordWithoutCurvesHasTheDefaultTables) {
  TKyrPlayerItem hero(1);
  hero.LoadFromBytes(TChunkWriter().StringChunk(1, "Alex").End().Bytes);
  struct {
    int32_t param, level, value;
  } cases[] = {
      {hpMaxHp, 1, 40},     {hpMaxHp, 2, 43},    {hpMaxHp, 25, 215},   {hpMaxHp, 50, 600},
      {hpMaxMp, 1, 40},     {hpMaxMp, 49, 568},  {hpAttack, 1, 15},    {hpAttack, 20, 47},
      {hpAttack, 50, 150},  {hpDefence, 1, 15},  {hpDefence, 50, 150}, {hpSpirit, 1, 20},
      {hpSpirit, 11, 50},   {hpSpirit, 50, 300}, {hpAgility, 1, 20},   {hpAgility, 49, 284},
      {hpAgility, 50, 300}, {hpDefence, 37, 93},
  };
  for (const auto& c : cases) EXPECT_EQ(hero.Param(c.param, c.level), c.value) << c.param << "@" << c.level;
}

// Parameters run from 0 to 5 and levels from 1 to 50. Each pair breaks just one of these bounds,
// and the lookup must answer 0 instead of indexing outside the table.
TEST(HeroRecord, ParameterLookupsOutsideTheCurvesGiveZero) {
  TKyrPlayerItem hero(1);
  // Spelling out std::pair on the first element fixes the list's element type; the bare braces
  // after it convert to that type.
  for (auto [param, level] : {std::pair{-1, 1}, {6, 1}, {0, 0}, {0, 51}, {5, -3}})
    EXPECT_EQ(hero.Param(param, level), 0) << param << "@" << level;
  // Slots run from 0 to 4, so -1 and 5 are the nearest values outside on either side.
  EXPECT_EQ(hero.InitialEquip(-1), 0);
  EXPECT_EQ(hero.InitialEquip(5), 0);
}

TEST(HeroRecord, CurveChunkOfTheWrongSizeIsIgnored) {
  // A full table is 6 parameters x 50 levels x 2 bytes = 600 bytes, so 598 is one value short. The
  // 0x11 filling would show up as 0x1111 if part of the chunk were copied over the defaults.
  std::vector<uint8_t> shortCurves(598, 0x11);
  TKyrPlayerItem hero(1);
  hero.LoadFromBytes(TChunkWriter().Chunk(31, shortCurves).End().Bytes);
  EXPECT_EQ(hero.Param(hpMaxHp, 1), 40);
  EXPECT_EQ(hero.Param(hpAttack, 50), 150);

  // A full-size chunk is taken parameter-major: element p * 50 + (level - 1).
  std::vector<uint8_t> curves(600, 0);
  // Level 10 is element 9 of its parameter's row, and doubling the element index gives the byte
  // offset. The low byte 0x34 comes first, so the pair reads as 0x1234.
  curves[(hpSpirit * 50 + 9) * 2] = 0x34;
  curves[(hpSpirit * 50 + 9) * 2 + 1] = 0x12;
  hero.LoadFromBytes(TChunkWriter().Chunk(31, curves).End().Bytes);
  EXPECT_EQ(hero.Param(hpSpirit, 10), 0x1234);
  // The default here was 40. Zero shows that a full-size chunk replaces the whole table, including
  // entries whose stored value is 0.
  EXPECT_EQ(hero.Param(hpMaxHp, 1), 0);
}

TEST(HeroRecord, StartingEquipmentBySlot) {
  TKyrPlayerItem hero(1);
  // Five values, one per slot in slot order. 300 does not fit in one byte, so slot 3 also proves
  // that both bytes are read.
  hero.LoadFromBytes(TChunkWriter().Chunk(51, Bytes16({7, 0, 9, 300, 2})).End().Bytes);
  EXPECT_EQ(hero.InitialEquip(0), 7);
  EXPECT_EQ(hero.InitialEquip(1), 0);
  EXPECT_EQ(hero.InitialEquip(3), 300);
  EXPECT_EQ(hero.InitialEquip(4), 2);
}

TEST(HeroRecord, SkillsKnownAtTheStartingLevel) {
  // Entries (level 5, skill 3) and (level 1, skill 2): at level 3 only skill 2.
  TChunkWriter list;
  // The list starts with its entry count, then gives each entry as ID, chunks and closing zero.
  // Entry 1 holds level 5 and skill 3, entry 2 holds level 1 and skill 2.
  list.VarInt(2).VarInt(1).IntChunk(1, 5).IntChunk(2, 3).End().VarInt(2).IntChunk(1, 1).IntChunk(2, 2).End();
  TKyrPlayerItem hero(1);
  hero.LoadFromBytes(TChunkWriter().Chunk(63, list).End().Bytes);
  ASSERT_EQ(hero.Learnings.Count(), 2);
  EXPECT_EQ(hero.SkillsUpToLevel(3), std::vector<int32_t>{2});
  // The result follows the order of the list, not the learning level: skill 3 comes first although
  // it is learnt later.
  EXPECT_EQ(hero.SkillsUpToLevel(5), (std::vector<int32_t>{3, 2}));
  EXPECT_TRUE(hero.SkillsUpToLevel(0).empty());
}

// The hero's own name for the command counts only while OwnSkillName is set. Until then the
// caller's fallback is returned, even though SkillName is filled in.
TEST(HeroRecord, SkillCommandName) {
  TKyrPlayerItem hero(1);
  hero.SkillName = "Magic";
  EXPECT_EQ(hero.SkillCommandName("Skill"), "Skill");
  hero.OwnSkillName = 1;
  EXPECT_EQ(hero.SkillCommandName("Skill"), "Magic");
}

TEST(HeroRecord, RanksDefaultToCWhereTheArrayIsSilent) {
  // Count 3 but only two bytes: ID 3 lies inside the count and beyond the buffer.
  TKyrPlayerItem hero(1);
  hero.LoadFromBytes(TChunkWriter()
                         .IntChunk(71, 3)
                         .Chunk(72, {RankA, RankE})
                         .IntChunk(73, 1)
                         .Chunk(74, {RankB, RankD, RankD})
                         .End()
                         .Bytes);
  // IDs start at 1, so ID n reads byte n - 1. ID 0 would fall before the buffer and gets the
  // fallback like the IDs past the end.
  EXPECT_EQ(hero.StatusRank(1), RankA);
  EXPECT_EQ(hero.StatusRank(2), RankE);
  EXPECT_EQ(hero.StatusRank(3), RankC);
  EXPECT_EQ(hero.StatusRank(4), RankC);
  EXPECT_EQ(hero.StatusRank(0), RankC);
  EXPECT_EQ(hero.AttribRank(1), RankB);
  EXPECT_EQ(hero.AttribRank(2), RankC); // beyond the count although the buffer has it
}

TEST(CountedArrays, SettingAnEntryGrowsWithFallbacks) {
  // The buffer holds more than the count says: entries beyond the count are not kept.
  int32_t count = 2;
  TByteBuffer bytes;
  bytes.Bytes = {0, 1, 9, 9, 9, 9, 9};
  // Sets ID 4 to 3 with fallback 2. The two counted entries {0, 1} stay, the leftover 9s are
  // dropped, ID 3 is filled with 2, and ID 4 gets its value.
  SetCountedEntry(count, bytes, 4, 3, 2);
  EXPECT_EQ(count, 4);
  EXPECT_EQ(bytes.Bytes, (std::vector<uint8_t>{0, 1, 2, 3}));
  // ID 0 has no place in the array, so the call must leave the count alone.
  SetCountedEntry(count, bytes, 0, 4, 2);
  EXPECT_EQ(count, 4);
}

TEST(CountedArrays, ShorteningCutsTrailingDefaultsAndTheExcess) {
  // The limit applies before the trailing fallbacks are cut. In the third case {2, 0, 2, 2, 1} is
  // first limited to {2, 0, 2}, and the last 2 then equals the fallback and goes too.
  struct {
    int32_t count;
    std::vector<uint8_t> bytes;
    uint8_t fallback;
    int32_t limit;
    std::vector<uint8_t> expected;
  } cases[] = {
      {5, {2, 0, 2, 2, 2}, 2, 10, {2, 0}},
      {5, {2, 0, 2, 2, 1}, 2, 10, {2, 0, 2, 2, 1}},
      {5, {2, 0, 2, 2, 1}, 2, 3, {2, 0}},
      {4, {1, 0}, 0, 10, {1}},   // entries beyond the buffer read as the fallback
      {1, {0, 0, 1}, 0, 10, {}}, // entries beyond the count too
      {-3, {1, 1}, 0, 10, {}},   // a negative count holds nothing
  };
  for (auto& c : cases) {
    int32_t count = c.count;
    TByteBuffer bytes;
    bytes.Bytes = c.bytes;
    ShortenCountedArray(count, bytes, c.fallback, c.limit);
    EXPECT_EQ(bytes.Bytes, c.expected);
    // Count and buffer must agree afterwards, even where they started out different.
    EXPECT_EQ(count, static_cast<int32_t>(c.expected.size()));
  }
}

TEST(SkillRecord, DefaultsAndSetMembership) {
  TKyrSkillItem skill(1);
  skill.LoadFromBytes({0x00});
  EXPECT_EQ(skill.SwitchId, 1);
  EXPECT_EQ(skill.AnimationId, 1);
  EXPECT_EQ(skill.Sound.Name, "(OFF)");
  EXPECT_EQ(skill.MenuUsable, 1);
  EXPECT_EQ(skill.BattleUsable, 0);
  EXPECT_EQ(skill.SpiritInfluence, 3);
  EXPECT_EQ(skill.Variance, 4);
  EXPECT_EQ(skill.SuccessRate, 100);

  // Chunks 41 and 42 are the count and bytes of the condition set, 43 and 44 those of the
  // attribute set. The byte 5 for condition 3 is there to show that a nonzero value other than 1
  // still means membership.
  skill.LoadFromBytes(
      TChunkWriter().IntChunk(41, 3).Chunk(42, {1, 0, 5, 1}).IntChunk(43, 9).Chunk(44, {0, 1}).End().Bytes);
  EXPECT_FALSE(skill.HasStatus(0));
  EXPECT_TRUE(skill.HasStatus(1));
  EXPECT_FALSE(skill.HasStatus(2));
  EXPECT_TRUE(skill.HasStatus(3));
  EXPECT_FALSE(skill.HasStatus(4)); // beyond the count
  EXPECT_TRUE(skill.HasAttrib(2));
  EXPECT_FALSE(skill.HasAttrib(3)); // inside the count, beyond the buffer
}

TEST(SkillRecord, SoundRecordIsRead) {
  TChunkWriter sound;
  // The nested sound record needs its own closing zero, apart from the skill's. Its tempo is left
  // out and must keep the default 100.
  sound.StringChunk(1, "Fire").IntChunk(3, 80).End();
  TKyrSkillItem skill(1);
  skill.LoadFromBytes(TChunkWriter().Chunk(16, sound).End().Bytes);
  EXPECT_EQ(skill.Sound.Name, "Fire");
  EXPECT_EQ(skill.Sound.Volume, 80);
  EXPECT_EQ(skill.Sound.Tempo, 100);
}

TEST(SkillRecord, HalvedMpCostRoundsUp) {
  TKyrSkillItem skill(1);
  // Odd costs tell the rounding apart: 7 halves to 3.5 and becomes 4, and a cost of 1 stays 1
  // instead of turning free.
  for (auto [cost, halved] : {std::pair{0, 0}, {1, 1}, {7, 4}, {8, 4}}) {
    skill.MpCost = cost;
    EXPECT_EQ(skill.EffectiveMpCost(false), cost);
    EXPECT_EQ(skill.EffectiveMpCost(true), halved);
  }
}

TEST(ItemRecord, DefaultsAndUses) {
  TKyrItemItem item(1);
  item.LoadFromBytes({0x00});
  EXPECT_EQ(item.Uses, 1);
  EXPECT_TRUE(item.IsConsumedOnUse());
  EXPECT_EQ(item.HitRate, 90);
  EXPECT_EQ(item.AnimationId, 1);
  EXPECT_EQ(item.SkillId, 1);
  EXPECT_EQ(item.SwitchId, 1);
  EXPECT_EQ(item.MenuUsable, 1);

  // A stored 0 must override the default of 1. Zero uses means that the item is not used up.
  item.LoadFromBytes(TChunkWriter().IntChunk(6, 0).End().Bytes);
  EXPECT_EQ(item.Uses, 0);
  EXPECT_FALSE(item.IsConsumedOnUse());
}

TEST(ItemRecord, TypeLookups) {
  // Each item type with its equipment slot, where -1 stands for none. Type 11 checks that a value
  // outside the named ones falls into no category.
  struct {
    uint8_t type;
    int32_t slot;
    bool weapon, armour, menuUsable;
  } cases[] = {
      {itCommon, -1, false, false, false},  {itWeapon, 0, true, false, false},
      {itShield, 1, false, true, false},    {itArmour, 2, false, true, false},
      {itHelmet, 3, false, true, false},    {itAccessory, 4, false, true, false},
      {itMedicine, -1, false, false, true}, {itBook, -1, false, false, true},
      {itSeed, -1, false, false, true},     {itSpecial, -1, false, false, false},
      {itSwitch, -1, false, false, true},   {11, -1, false, false, false},
  };
  for (const auto& c : cases) {
    TKyrItemItem item(1);
    item.LoadFromBytes(TChunkWriter().Chunk(3, {c.type}).End().Bytes);
    EXPECT_EQ(item.EquipSlot(), c.slot) << int(c.type);
    EXPECT_EQ(item.IsWeapon(), c.weapon) << int(c.type);
    EXPECT_EQ(item.IsArmour(), c.armour) << int(c.type);
    EXPECT_EQ(item.MenuUsableByType(), c.menuUsable) << int(c.type);
  }
  TKyrItemItem item(1);
  // For this type the answer also depends on the MenuUsable field. The table row above passes
  // because the field defaults to 1; clearing it turns the answer to false.
  item.ItemType = itSwitch;
  item.MenuUsable = 0;
  EXPECT_FALSE(item.MenuUsableByType());
}

TEST(ItemRecord, TwoHandedOnlyForWeapons) {
  TKyrItemItem item(1);
  item.LoadFromBytes(TChunkWriter().Chunk(3, {itWeapon}).Chunk(15, {1}).End().Bytes);
  EXPECT_TRUE(item.IsTwoHandedWeapon());
  // The two-handed byte is still set here, so only the type check can make this false.
  item.ItemType = itShield;
  EXPECT_FALSE(item.IsTwoHandedWeapon());
  // The two-handed byte is a one-byte chunk: another length is ignored.
  item.LoadFromBytes(TChunkWriter().Chunk(3, {itWeapon}).Chunk(15, {1, 0}).End().Bytes);
  // The first load had set the byte to 1. False therefore also shows that loading resets the field
  // before the chunk of the wrong length is passed over.
  EXPECT_FALSE(item.IsTwoHandedWeapon());
}

TEST(ItemRecord, OnlyMedicineOfScopeOneActsOnTheWholeParty) {
  struct TCase {
    uint8_t Type, Scope;
    bool WholeParty;
  };
  // A scope byte beyond the two the editor writes acts on one member, in the menu and in battle.
  for (const TCase& test :
       {TCase{itMedicine, 0, false}, TCase{itMedicine, 1, true}, TCase{itMedicine, 2, false},
        TCase{itMedicine, 255, false}, TCase{itCommon, 1, false}, TCase{itSpecial, 1, false}}) {
    TKyrItemItem item(1);
    item.ItemType = test.Type;
    item.MedicineScope = test.Scope;
    EXPECT_EQ(item.MedicineForWholeParty(), test.WholeParty) << int(test.Type) << " " << int(test.Scope);
  }
}

TEST(ItemRecord, HeroPermissionIsAllowedBeyondTheArray) {
  TKyrItemItem item(1);
  // Chunk 61 gives the count and chunk 62 the bytes. The count of 3 over two bytes leaves hero 3
  // without a stored entry.
  item.LoadFromBytes(TChunkWriter().IntChunk(61, 3).Chunk(62, {1, 0}).End().Bytes);
  EXPECT_TRUE(item.HeroAllowed(1));
  EXPECT_FALSE(item.HeroAllowed(2));
  EXPECT_TRUE(item.HeroAllowed(3)); // inside the count, beyond the buffer
  EXPECT_TRUE(item.HeroAllowed(4)); // beyond the count
  EXPECT_FALSE(item.HeroAllowed(0));
  // Growing from {1, 0} to six entries fills heroes 3 to 5 with 1, the allowed fallback, so
  // forbidding hero 6 changes nobody else.
  item.SetHeroAllowed(6, false);
  EXPECT_EQ(item.HeroSetCount, 6);
  EXPECT_EQ(item.HeroSet.Bytes, (std::vector<uint8_t>{1, 0, 1, 1, 1, 0}));
}

TEST(ItemRecord, ConditionAndAttributeSets) {
  TKyrItemItem item(1);
  item.LoadFromBytes(
      TChunkWriter().IntChunk(63, 2).Chunk(64, {0, 1, 1}).IntChunk(65, 1).Chunk(66, {1}).End().Bytes);
  EXPECT_FALSE(item.HasStatus(0));
  EXPECT_FALSE(item.HasStatus(1));
  EXPECT_TRUE(item.HasStatus(2));
  EXPECT_FALSE(item.HasStatus(3)); // the buffer has it, the count does not
  EXPECT_TRUE(item.HasAttrib(1));
  EXPECT_FALSE(item.HasAttrib(2));
  EXPECT_FALSE(item.HasAttrib(-5));
}

TEST(ItemRecord, SellPriceIsHalfRoundedTowardZero) {
  TKyrItemItem item(1);
  // 15 halves to 7.5 and gives 7, and a price of 1 sells for nothing.
  for (auto [price, sell] : {std::pair{0, 0}, {1, 0}, {15, 7}, {100, 50}}) {
    item.Price = price;
    EXPECT_EQ(item.SellPrice(), sell);
  }
}

TEST(ItemRecord, ShortenArraysTrimsSetsButNotHeroes) {
  TKyrItemItem item(1);
  // The two calls build {0, 1, 0, 0, 0}. Shortening drops the three trailing zeros, which say the
  // same as a missing entry, and leaves {0, 1}.
  item.SetStatus(2, true);
  item.SetStatus(5, false);
  item.SetAttrib(4, true);
  item.SetHeroAllowed(3, true);
  item.ShortenArrays(10, 3);
  EXPECT_EQ(item.StatusSetCount, 2);
  EXPECT_EQ(item.StatusSet.Bytes, (std::vector<uint8_t>{0, 1}));
  EXPECT_EQ(item.AttribSetCount, 0); // its only member lies beyond the three attributes
  // The hero set keeps all three entries even though each equals its allowed fallback.
  EXPECT_EQ(item.HeroSetCount, 3);
}

TEST(HeroList, LoadsInAscendingOrderAndLooksUp) {
  TKyrPlayer heroes;
  TChunkWriter list;
  // The entries are stored as IDs 5, 1 and 2, the last one with no fields, so the loaded order
  // must come from sorting by ID.
  list.VarInt(3).VarInt(5).StringChunk(1, "E").End().VarInt(1).StringChunk(1, "A").End().VarInt(2).End();
  heroes.LoadFromBytes(list.Bytes);
  ASSERT_EQ(heroes.Count(), 3);
  EXPECT_EQ(heroes.Items(0)->Name, "A");
  EXPECT_EQ(heroes.CheckedGet(5).Name, "E");
  // Three heroes are loaded but none has ID 3: CheckedGet takes an ID, while Items takes a
  // position.
  EXPECT_THROW(heroes.CheckedGet(3), EZanError);
}

TEST(HeroList, TruncatedListIsLeftEmpty) {
  TKyrPlayer heroes;
  heroes.Get(1).Name = "kept?";
  TChunkWriter list;
  list.VarInt(2).VarInt(1).StringChunk(1, "A").End().VarInt(2).StringChunk(1, "cut");
  std::vector<uint8_t> bytes = list.Bytes;
  // Removes the last two letters of "cut", so the stream ends inside the second hero's name.
  bytes.resize(bytes.size() - 2);
  EXPECT_THROW(heroes.LoadFromBytes(bytes), EStreamReadError);
  // The failed load must drop both the hero present before it and the first entry, which had been
  // read in full.
  EXPECT_EQ(heroes.Count(), 0);
}

} // namespace
