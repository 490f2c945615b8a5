// Monsters with their actions, troops with members, terrain sets and battle event pages.
#include "data/MonsterRecords.h"
#include "support/ChunkWriter.h"

#include <gtest/gtest.h>

namespace {

// Checks monsters with their actions and troops with their members, terrain sets and battle pages.
// Fresh or empty records establish the defaults, then small chunk streams override chosen fields,
// and the lookups are asked about values on both sides of each limit. The turn, weight and
// exhaustion rules are tested with plain numbers. The troop tests nest streams, from script and
// trigger into a page and from the page into a troop, so each inner record must be complete before
// it is wrapped.
TEST(MonsterRecord, DefaultsAndTheDefaultAction) {
  TKyrMonsterItem monster(1);
  for (int32_t v :
       {monster.MaxHp, monster.MaxMp, monster.Attack, monster.Defence, monster.Spirit, monster.Agility})
    EXPECT_EQ(v, 10);
  EXPECT_EQ(monster.DropChance, 100);
  EXPECT_EQ(monster.CriticalRate, 30);
  EXPECT_EQ(monster.HitRate(), 90);
  ASSERT_EQ(monster.Actions.Count(), 1);
  const TKyrMonsterActItem& act = *monster.Actions.Items(0);
  EXPECT_EQ(act.ID, 1);
  EXPECT_EQ(act.Kind, TKyrMonsterActKind::Basic);
  EXPECT_EQ(act.Basic, TKyrMonsterBasicAct::Attack);
  EXPECT_EQ(act.Rating, 50);
  EXPECT_EQ(act.SkillId, 1);
  EXPECT_EQ(act.TransformInto, 1);
  EXPECT_EQ(act.ConditionSwitch, 1);

  // A record without chunk 42 keeps the default action; an empty list chunk leaves none to draw.
  monster.LoadFromBytes({0x00});
  EXPECT_EQ(monster.Actions.Count(), 1);
  monster.LoadFromBytes(TChunkWriter().Chunk(42, {0x00}).End().Bytes);
  EXPECT_EQ(monster.Actions.Count(), 0);
}

TEST(MonsterRecord, RanksDefaultToBForConditionsAndCForAttributes) {
  TKyrMonsterItem monster(1);
  EXPECT_EQ(monster.StatusRank(1), RankB);
  EXPECT_EQ(monster.AttribRank(1), RankC);
  // Chunk 32 holds a single byte under a count of 2, so condition 2 has no stored rank and reads
  // as B.
  monster.LoadFromBytes(
      TChunkWriter().IntChunk(31, 2).Chunk(32, {RankE}).IntChunk(33, 1).Chunk(34, {RankA}).End().Bytes);
  EXPECT_EQ(monster.StatusRank(1), RankE);
  EXPECT_EQ(monster.StatusRank(2), RankB);
  EXPECT_EQ(monster.AttribRank(1), RankA);
  EXPECT_EQ(monster.AttribRank(2), RankC);
  // Only {E} is stored, so setting entry 4 gives {E, B, B, D}, with the gap filled by the
  // condition fallback.
  monster.SetStatusRank(4, RankD);
  EXPECT_EQ(monster.StatusRankCount, 4);
  EXPECT_EQ(monster.StatusRank(3), RankB);
  // The limit of 3 conditions cuts off the D, after which the two trailing B entries equal the
  // fallback and go as well. Only the E is left.
  monster.ShortenArrays(3, 5);
  EXPECT_EQ(monster.StatusRankCount, 1);
}

TEST(MonsterRecord, MissesOftenLowersTheHitRate) {
  TKyrMonsterItem monster(1);
  monster.LoadFromBytes(TChunkWriter().Chunk(26, {1}).End().Bytes);
  EXPECT_EQ(monster.HitRate(), 70);
}

TEST(MonsterAction, TurnCondition) {
  // The condition holds on the first turn and then at each further interval: 3 and 2 give turns 2,
  // 5, 8 and 11. An interval of 0 leaves just the first turn, and a negative one holds on no
  // tested turn, not even the first.
  struct {
    int32_t interval, first;
    std::vector<int32_t> holds, fails;
  } cases[] = {
      {3, 2, {2, 5, 8, 11}, {0, 1, 3, 4, 6, 7}},
      {0, 2, {2}, {0, 1, 3, 4, 5}},
      {1, 0, {0, 1, 2, 9}, {}},
      {2, 4, {4, 6, 8}, {0, 2, 3, 5}}, // not before the first turn, though the remainder matches
      {-2, 2, {}, {2, 4}},
  };
  for (const auto& c : cases) {
    for (int32_t turn : c.holds)
      EXPECT_TRUE(TurnConditionHolds(c.interval, c.first, turn))
          << c.interval << "/" << c.first << " @" << turn;
    for (int32_t turn : c.fails)
      EXPECT_FALSE(TurnConditionHolds(c.interval, c.first, turn))
          << c.interval << "/" << c.first << " @" << turn;
  }
  TKyrMonsterActItem act(1);
  // Chunk 6 is the interval and chunk 7 the first turn, so turn 5 = 2 + 3 matches and turn 6 does
  // not.
  act.LoadFromBytes(TChunkWriter().Chunk(5, {mcTurn}).IntChunk(6, 3).IntChunk(7, 2).End().Bytes);
  EXPECT_TRUE(act.TurnHolds(5));
  EXPECT_FALSE(act.TurnHolds(6));
}

TEST(MonsterAction, WeightIsRatingPlusTenMinusHighestNeverNegative) {
  TKyrMonsterActItem act(1);
  act.Rating = 50;
  // 50 + 10 - 50 = 10. Against a highest rating of 80 the sum would be -20, which is raised to 0.
  EXPECT_EQ(act.Weight(50), 10);
  EXPECT_EQ(act.Weight(55), 5);
  EXPECT_EQ(act.Weight(60), 0);
  EXPECT_EQ(act.Weight(80), 0);
}

TEST(MonsterAction, RangeIncludesBothEnds) {
  TKyrMonsterActItem act(1);
  act.Param1 = 20;
  act.Param2 = 50;
  EXPECT_TRUE(act.InRange(20));
  EXPECT_TRUE(act.InRange(50));
  EXPECT_FALSE(act.InRange(19));
  EXPECT_FALSE(act.InRange(51));
}

TEST(PartyExhaustionTest, FormulaAndZeroSums) {
  // The arguments are HP, maximum HP, MP and maximum MP. HP weighs twice as much as MP, and the
  // result is 100 minus the percentage left.
  EXPECT_EQ(PartyExhaustion(100, 100, 50, 50), 0);
  EXPECT_EQ(PartyExhaustion(0, 100, 0, 50), 100);
  // HP half, MP full: (0.5 x 2 + 1) x 100 / 3 = 66.67, truncated 66.
  EXPECT_EQ(PartyExhaustion(50, 100, 30, 30), 34);
  // No MP at all: the zero maximum counts as 1.
  EXPECT_EQ(PartyExhaustion(100, 100, 0, 0), 34);
}

TEST(TroopRecord, DefaultsHaveNoMembersAndOneEmptyPage) {
  TKyrMonGroupItem troop(1);
  troop.LoadFromBytes({0x00});
  EXPECT_EQ(troop.Members.Count(), 0);
  ASSERT_EQ(troop.Pages.Count(), 1);
  const TKyrBattleEventPageItem& page = *troop.Pages.Items(0);
  EXPECT_EQ(page.ID, 1);
  EXPECT_FALSE(page.Trigger.CanStart());
  // A fresh script already has one line, yet HasScript is false: the line count alone does not
  // tell whether there is anything to run.
  EXPECT_EQ(page.Script.Count(), 1);
  EXPECT_FALSE(page.HasScript());
  // Page counts from 1 and returns the stored page itself, not a copy. Numbers outside the list
  // give a null pointer.
  EXPECT_EQ(troop.Page(1), &page);
  EXPECT_EQ(troop.Page(2), nullptr);
  EXPECT_EQ(troop.Page(0), nullptr);
}

TEST(TroopRecord, TerrainSet) {
  TKyrMonGroupItem troop(1);
  // Without chunks 4 and 5 the troop is met everywhere.
  for (int32_t terrain : {1, 2, 50, 1000}) EXPECT_TRUE(troop.TerrainAllowed(terrain));
  troop.LoadFromBytes(TChunkWriter().IntChunk(4, 3).Chunk(5, {1, 0}).End().Bytes);
  EXPECT_TRUE(troop.TerrainAllowed(1));
  EXPECT_FALSE(troop.TerrainAllowed(2));
  EXPECT_TRUE(troop.TerrainAllowed(3)); // inside the count, beyond the buffer
  EXPECT_TRUE(troop.TerrainAllowed(4));
}

TEST(TroopRecord, MembersAndBattlePage) {
  TChunkWriter members;
  // The second member stores only its hidden byte, so its monster ID must come from the default 1.
  members.VarInt(2)
      .VarInt(1)
      .IntChunk(1, 7)
      .IntChunk(2, 120)
      .IntChunk(3, 88)
      .End()
      .VarInt(2)
      .Chunk(4, {1})
      .End();
  TChunkWriter trigger;
  // Both conditions share one flag byte. Chunk 2 is switch A, and chunks 6 and 7 give interval 2
  // from turn 1, which is why turn 3 holds below.
  trigger.Chunk(1, {btSwitchA | btTurn}).IntChunk(2, 12).IntChunk(6, 2).IntChunk(7, 1).End();
  // Script: one line 10110 with text "Hi" and parameter -1, then the end line.
  TChunkWriter script;
  script.VarInt(10110).VarInt(0).Text("Hi").VarInt(1).VarInt(-1);
  // The end line is four zeros: code, indent, text length and parameter count.
  script.VarInt(0).VarInt(0).VarInt(0).VarInt(0);
  TChunkWriter page;
  // Chunk 11 carries the script's length in bytes and has to match what chunk 12 holds.
  page.Chunk(2, trigger).IntChunk(11, static_cast<int32_t>(script.Bytes.size())).Chunk(12, script).End();
  TChunkWriter pages;
  pages.VarInt(1).VarInt(1).Raw(page.Bytes);

  TKyrMonGroupItem troop(4);
  troop.LoadFromBytes(TChunkWriter().StringChunk(1, "Slimes").Chunk(2, members).Chunk(11, pages).End().Bytes);
  EXPECT_EQ(troop.Name, "Slimes");
  ASSERT_EQ(troop.Members.Count(), 2);
  EXPECT_EQ(troop.Members.Items(0)->MonsterId, 7);
  EXPECT_EQ(troop.Members.Items(0)->X, 120);
  EXPECT_EQ(troop.Members.Items(0)->Y, 88);
  EXPECT_EQ(troop.Members.Items(0)->Hidden, 0);
  EXPECT_EQ(troop.Members.Items(1)->MonsterId, 1);
  EXPECT_EQ(troop.Members.Items(1)->Hidden, 1);

  TKyrBattleEventPageItem* loaded = troop.Page(1);
  ASSERT_NE(loaded, nullptr);
  EXPECT_TRUE(loaded->Trigger.CanStart());
  EXPECT_TRUE(loaded->Trigger.Has(btSwitchA));
  EXPECT_FALSE(loaded->Trigger.Has(btSwitchB));
  EXPECT_EQ(loaded->Trigger.SwitchA, 12);
  EXPECT_EQ(loaded->Trigger.ExhaustionHigh, 100);
  EXPECT_TRUE(loaded->Trigger.TurnHolds(3));
  ASSERT_EQ(loaded->Script.Count(), 2);
  EXPECT_EQ(loaded->Script.Items(0)->Code, 10110);
  EXPECT_EQ(loaded->Script.Items(0)->Text, "Hi");
  EXPECT_EQ(loaded->Script.Items(0)->Param(0), -1);
  EXPECT_TRUE(loaded->HasScript());
}

TEST(TroopRecord, ScriptCutOffInsideItsBufferIsAReadError) {
  TChunkWriter script;
  script.VarInt(10110).VarInt(0).Text("Hello"); // no parameter count
  TChunkWriter page;
  // The declared length equals the bytes present, so the chunk itself is complete. The error must
  // come from decoding the line inside it.
  page.IntChunk(11, static_cast<int32_t>(script.Bytes.size())).Chunk(12, script).End();
  TKyrBattleEventPageItem item(1);
  EXPECT_THROW(item.LoadFromBytes(page.Bytes), EStreamReadError);
}

TEST(TroopRecord, BattleTriggerDefaults) {
  TKyrBattleEventTrigger trigger;
  // With no flag set the page cannot start, whatever the other trigger fields hold.
  trigger.LoadFromBytes({0x00});
  EXPECT_EQ(trigger.Flags, 0);
  EXPECT_FALSE(trigger.CanStart());
  EXPECT_EQ(trigger.SwitchA, 1);
  EXPECT_EQ(trigger.SwitchB, 1);
  EXPECT_EQ(trigger.VariableId, 1);
  EXPECT_EQ(trigger.ExhaustionHigh, 100);
  EXPECT_EQ(trigger.MonsterHpHigh, 100);
  EXPECT_EQ(trigger.HeroId, 1);
  EXPECT_EQ(trigger.HeroHpHigh, 100);
}

} // namespace
