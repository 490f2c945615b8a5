// Terrain, attributes, conditions (with condition 1's own defaults) and battle animations with their
// decode-once rule.
#include "data/BattleRecords.h"
#include "support/ChunkWriter.h"

#include <gtest/gtest.h>

namespace {

// A lone zero byte is a record that ends at once, so what is read are the defaults. Vehicles are
// numbered 1 to 3, and a number outside that range is answered with false instead of an error.
TEST(TerrainRecord, DefaultsAndVehicles) {
  TKyrGroundItem terrain(1);
  terrain.LoadFromBytes({0x00});
  EXPECT_EQ(terrain.EncounterRate, 100);
  EXPECT_EQ(terrain.BushMode, bmNone);
  EXPECT_FALSE(terrain.VehiclePassable(1));
  EXPECT_FALSE(terrain.VehiclePassable(2));
  EXPECT_TRUE(terrain.VehiclePassable(3));
  EXPECT_TRUE(terrain.AirshipLandable);
  EXPECT_FALSE(terrain.VehiclePassable(0));
  EXPECT_FALSE(terrain.VehiclePassable(4));
  // Chunk 5 opens the terrain to vehicle 1 and chunk 7 closes it to vehicle 3, each turning a
  // default round, so neither result could come from an ignored chunk.
  terrain.LoadFromBytes(TChunkWriter().Chunk(5, {1}).Chunk(7, {0}).Chunk(11, {bmHigh}).End().Bytes);
  EXPECT_TRUE(terrain.VehiclePassable(1));
  EXPECT_FALSE(terrain.VehiclePassable(3));
  EXPECT_EQ(terrain.BushMode, bmHigh);
}

// A rank outside 0 to 4 has the rate 0. A stored rate may be negative and is kept as it is, and
// ranks without a chunk keep their defaults, as A does with 300 after the load.
TEST(AttributeRecord, RatesByRank) {
  TKyrAttribItem attribute(1);
  int32_t expected[] = {300, 200, 100, 50, 0};
  for (int32_t rank = 0; rank < 5; ++rank) EXPECT_EQ(attribute.Rate(rank), expected[rank]);
  EXPECT_EQ(attribute.Rate(5), 0);
  EXPECT_EQ(attribute.Rate(-1), 0);
  attribute.LoadFromBytes(
      TChunkWriter().Chunk(2, {acMagical}).IntChunk(13, 75).IntChunk(15, -20).End().Bytes);
  EXPECT_EQ(attribute.Class, acMagical);
  EXPECT_EQ(attribute.Rate(RankC), 75);
  EXPECT_EQ(attribute.Rate(RankE), -20);
  EXPECT_EQ(attribute.Rate(RankA), 300);
}

// These are the values for any ID but 1, whose differing defaults have their own test below. The
// chances fall from 100 at the first rank to 0 at the fifth, and a rank past the end gives 0 too.
TEST(ConditionRecord, OrdinaryDefaults) {
  TKyrStatusItem condition(2);
  condition.LoadFromBytes({0x00});
  EXPECT_EQ(condition.Duration, sdBattle);
  EXPECT_EQ(condition.Color, 6);
  EXPECT_EQ(condition.Priority, 50);
  EXPECT_EQ(condition.Restriction, srNone);
  int32_t chances[] = {100, 80, 60, 30, 0};
  for (int32_t rank = 0; rank < 5; ++rank) EXPECT_EQ(condition.Chance(rank), chances[rank]);
  EXPECT_EQ(condition.Chance(5), 0);
  EXPECT_EQ(condition.HitRate, 100);
}

TEST(ConditionRecord, ConditionOneHasItsOwnDefaults) {
  // The first item of a condition list, loaded without chunks 2 to 5.
  TChunkWriter list;
  // A list is its count, then for each item the ID, its chunks and an end mark. Both items store
  // nothing but a name, so every difference between them below comes from the ID.
  list.VarInt(2).VarInt(1).StringChunk(1, "Dead").End().VarInt(2).StringChunk(1, "Poison").End();
  TKyrStatus conditions;
  conditions.LoadFromBytes(list.Bytes);
  const TKyrStatusItem& dead = conditions.CheckedGet(1);
  EXPECT_EQ(dead.Duration, sdPersistent);
  EXPECT_EQ(dead.Color, 5);
  EXPECT_EQ(dead.Priority, 100);
  EXPECT_EQ(dead.Restriction, srCannotAct);
  const TKyrStatusItem& poison = conditions.CheckedGet(2);
  EXPECT_EQ(poison.Duration, sdBattle);
  EXPECT_EQ(poison.Color, 6);
  EXPECT_EQ(poison.Priority, 50);
  EXPECT_EQ(poison.Restriction, srNone);
}

// The two messages are dropped while loading, by ID: the same bytes loaded into condition 3 keep
// them. The neighbouring chunks 51, 52 and 55 show that reading goes on correctly past the dropped
// ones.
TEST(ConditionRecord, ConditionOneLosesItsAlreadyAndTurnMessages) {
  std::vector<uint8_t> bytes = TChunkWriter()
                                   .StringChunk(51, "falls")
                                   .StringChunk(52, "dies")
                                   .StringChunk(53, "is already dead")
                                   .StringChunk(54, "lies there")
                                   .StringChunk(55, "revives")
                                   .End()
                                   .Bytes;
  TKyrStatusItem dead(1);
  dead.LoadFromBytes(bytes);
  EXPECT_EQ(dead.HeroMessage, "falls");
  EXPECT_EQ(dead.MonsterMessage, "dies");
  EXPECT_EQ(dead.AlreadyMessage, "");
  EXPECT_EQ(dead.TurnMessage, "");
  EXPECT_EQ(dead.RecoveryMessage, "revives");
  TKyrStatusItem other(3);
  other.LoadFromBytes(bytes);
  EXPECT_EQ(other.AlreadyMessage, "is already dead");
  EXPECT_EQ(other.TurnMessage, "lies there");
}

// Condition 1 reads a missing colour as 5 and priority as 100, so the writer writes both whatever they
// hold: every value survives a write and a read, the table's defaults 6 and 50 too.
TEST(ConditionRecord, ConditionOneValuesSurviveAWriteAndARead) {
  // The pair 6 and 50 is the critical one: if the writer left them out as table defaults, the
  // reader would fill in 5 and 100 for condition 1. The pair 5 and 100 tests the opposite mistake,
  // leaving out condition 1's own defaults.
  struct {
    int32_t color, priority;
  } cases[] = {{6, 50}, {5, 100}, {0, 0}, {7, 99}};
  for (const auto& c : cases) {
    TKyrStatusItem dead(1);
    dead.Color = c.color;
    dead.Priority = c.priority;
    TKyrStatusItem copy(1);
    copy.LoadFromBytes(dead.SaveToBytes());
    EXPECT_EQ(copy.Color, c.color);
    EXPECT_EQ(copy.Priority, c.priority);
  }
}

// The editor leaves out only values equal to the table's defaults, so its condition 1 carries chunks 2
// to 5 with the knocked-out values; such a list is written back byte for byte.
TEST(ConditionRecord, AConditionListWrittenByTheEditorComesBackByteForByte) {
  // The chunks stand in rising order of their numbers, the order the writer must reproduce for the
  // bytes to match.
  TChunkWriter editor;
  editor.VarInt(2);
  editor.VarInt(1)
      .StringChunk(1, "Knocked out")
      .Chunk(2, {sdPersistent})
      .IntChunk(3, 5)
      .IntChunk(4, 100)
      .Chunk(5, {srCannotAct})
      .StringChunk(51, "falls")
      .End();
  // Poison carries chunks 2 and 5 though they hold its default values, but not 3 and 4. To match,
  // the writer must always write the duration and restriction, and leave out an ordinary
  // condition's colour of 6 and priority of 50.
  editor.VarInt(2).StringChunk(1, "Poison").Chunk(2, {sdBattle}).Chunk(5, {srNone}).IntChunk(61, 10).End();
  TKyrStatus conditions;
  conditions.LoadFromBytes(editor.Bytes);
  EXPECT_EQ(conditions.CheckedGet(1).Color, 5);
  EXPECT_EQ(conditions.CheckedGet(1).Priority, 100);
  EXPECT_EQ(conditions.SaveToBytes(), editor.Bytes);
  // A fresh condition 1 writes the same four chunks as the editor's.
  TKyrStatusItem fresh(1);
  EXPECT_EQ(fresh.SaveToBytes(), TChunkWriter()
                                     .Chunk(2, {sdPersistent})
                                     .IntChunk(3, 5)
                                     .IntChunk(4, 100)
                                     .Chunk(5, {srCannotAct})
                                     .End()
                                     .Bytes);
}

// Frames are counted from 0 by Items but from 1 by FrameAt, which matches their IDs. That is why
// FrameAt(20) is the last of the twenty, and FrameAt(21) returns null instead of throwing.
TEST(AnimationRecord, DefaultsHaveTwentyEmptyFrames) {
  TKyrAnimationItem animation(1);
  animation.LoadFromBytes({0x00});
  ASSERT_EQ(animation.Frames.Count(), TKyrAnimationItem::DefaultFrameCount);
  for (int32_t i = 0; i < animation.Frames.Count(); ++i) {
    EXPECT_EQ(animation.Frames.Items(i)->ID, i + 1);
    EXPECT_EQ(animation.Frames.Items(i)->Cells.Count(), 0);
  }
  EXPECT_EQ(animation.Timings.Count(), 0);
  EXPECT_EQ(animation.Placement, apOnTargets);
  EXPECT_EQ(animation.Anchor, aaBottom);
  EXPECT_EQ(animation.AnchorRise(), 0);
  EXPECT_NE(animation.FrameAt(20), nullptr);
  EXPECT_EQ(animation.FrameAt(21), nullptr);
}

TEST(AnimationRecord, CellsAndTimings) {
  // The record is built from the inside out, since each nested list goes into its parent's chunk
  // as finished bytes: cells into a frame, the sound into a timing, and both lists into the
  // animation.
  TChunkWriter cells;
  // One cell with ID 1: image 7, x -10 and a transparency of 50. Zoom, saturation and the shown
  // flag are left out and must come back as 100, 100 and 1.
  cells.VarInt(1).VarInt(1).IntChunk(2, 7).IntChunk(3, -10).IntChunk(10, 50).End();
  TChunkWriter frames;
  frames.VarInt(1).VarInt(1).Chunk(1, cells).End();
  TChunkWriter sound;
  sound.StringChunk(1, "Slash").End();
  TChunkWriter timings;
  // Only the red part of the flash is stored, so green and strength must keep their default of 31.
  timings.VarInt(1).VarInt(1).IntChunk(1, 3).Chunk(2, sound).Chunk(3, {afScreen}).IntChunk(4, 10).End();
  TKyrAnimationItem animation(1);
  animation.LoadFromBytes(TChunkWriter()
                              .StringChunk(2, "Sword")
                              .Chunk(6, timings)
                              .Chunk(10, {aaTop})
                              .Chunk(12, frames)
                              .End()
                              .Bytes);
  EXPECT_EQ(animation.FileName, "Sword");
  EXPECT_EQ(animation.AnchorRise(), 24);
  ASSERT_EQ(animation.Frames.Count(), 1); // the stored frames replace the twenty defaults
  // FrameAt counts from 1 and Items from 0, so this is the first cell of the first frame.
  const TKyrAnimationCellItem& cell = *animation.FrameAt(1)->Cells.Items(0);
  EXPECT_EQ(cell.Shown, 1);
  EXPECT_EQ(cell.Cell, 7);
  EXPECT_EQ(cell.X, -10);
  EXPECT_EQ(cell.Zoom, 100);
  EXPECT_EQ(cell.Saturation, 100);
  EXPECT_EQ(cell.Opacity(), 127);
  const TKyrAnimationTimingItem& timing = *animation.Timings.Items(0);
  EXPECT_EQ(timing.Frame, 3);
  EXPECT_EQ(timing.Sound.Name, "Slash");
  EXPECT_EQ(timing.Flash, afScreen);
  EXPECT_EQ(timing.FlashRed, 10);
  EXPECT_EQ(timing.FlashGreen, 31);
  EXPECT_EQ(timing.FlashStrength, 31);
}

// Opacity is 255 * (100 - transparency) / 100 with the fraction dropped: 1 gives 252.45 and so
// 252, 50 gives 127. Transparency is held between 0 and 100 first, so 150 does not go negative and
// -10 does not pass 255.
TEST(AnimationRecord, CellOpacity) {
  TKyrAnimationCellItem cell(1);
  for (auto [transparency, opacity] :
       {std::pair{0, 255}, {50, 127}, {100, 0}, {150, 0}, {-10, 255}, {1, 252}}) {
    cell.Transparency = transparency;
    EXPECT_EQ(cell.Opacity(), opacity) << transparency;
  }
}

// The encoded list of two animations named by `names`.
std::vector<uint8_t> AnimationList(const std::vector<std::string>& names) {
  TChunkWriter list;
  // IDs run from 1 without gaps, so item i of the list has ID i + 1, and the tests below rely on
  // that.
  list.VarInt(static_cast<int32_t>(names.size()));
  for (size_t i = 0; i < names.size(); ++i)
    list.VarInt(static_cast<int32_t>(i) + 1).StringChunk(1, names[i]).End();
  return list.Bytes;
}

// The list remembers the bytes of its last load and skips decoding when the same ones arrive. It
// saves from those bytes as well, so the change made straight to a field here does not reach the
// saved list.
TEST(AnimationList, UnchangedBytesAreNotDecodedAgain) {
  TKyrAnimation animations;
  std::vector<uint8_t> bytes = AnimationList({"Fire", "Ice"});
  animations.LoadFromBytes(bytes);
  // The pointer is kept to show that the second load leaves the object itself in place, not merely
  // an equal one.
  TKyrAnimationItem* fire = animations.Find(1);
  ASSERT_NE(fire, nullptr);
  EXPECT_FALSE(fire->MustDecode());
  // A mark in memory shows whether the second load decodes: it would be overwritten.
  fire->FileName = "marked";
  animations.LoadFromBytes(bytes);
  EXPECT_EQ(animations.Find(1), fire); // the same object, kept
  EXPECT_EQ(fire->FileName, "marked");
  EXPECT_EQ(animations.Count(), 2);
  // Saving writes the kept bytes unchanged.
  EXPECT_EQ(animations.SaveToBytes(), bytes);
}

// Ice and Sun are equally long, so the lists differ in content but not in size: a comparison by
// length alone would keep the old names.
TEST(AnimationList, ChangedBytesOfTheSameLengthAreDecoded) {
  TKyrAnimation animations;
  animations.LoadFromBytes(AnimationList({"Fire", "Ice"}));
  animations.LoadFromBytes(AnimationList({"Fire", "Sun"}));
  EXPECT_EQ(animations.CheckedGet(1).Name, "Fire");
  EXPECT_EQ(animations.CheckedGet(2).Name, "Sun");
  EXPECT_EQ(animations.SaveToBytes(), AnimationList({"Fire", "Sun"}));
}

// Positions count from 0 and IDs from 1, so position 1 holds B with ID 2. An unknown ID gives null
// from Find, whereas a position out of range, negative ones included, throws.
TEST(AnimationList, ShorterListDropsItemsFromTheEnd) {
  TKyrAnimation animations;
  animations.LoadFromBytes(AnimationList({"A", "B", "C", "D"}));
  animations.LoadFromBytes(AnimationList({"A", "B"}));
  EXPECT_EQ(animations.Count(), 2);
  EXPECT_EQ(animations.Find(3), nullptr);
  EXPECT_EQ(animations.CheckedGetIndex(1).Name, "B");
  EXPECT_THROW(animations.CheckedGetIndex(2), EZanError);
  EXPECT_THROW(animations.CheckedGetIndex(-1), EZanError);
}

// The count stays at 3, so dropping items from the end would not be enough: the item with ID 3 has
// to give way to the stored ID 7.
TEST(AnimationList, IdsMissingFromTheFileDoNotSurvive) {
  TKyrAnimation animations;
  animations.LoadFromBytes(AnimationList({"A", "B", "C"}));
  // Three stored items again, but with IDs 1, 2 and 7.
  TChunkWriter list;
  list.VarInt(3).VarInt(1).StringChunk(1, "A").End().VarInt(2).StringChunk(1, "B").End();
  list.VarInt(7).StringChunk(1, "G").End();
  animations.LoadFromBytes(list.Bytes);
  EXPECT_EQ(animations.Count(), 3);
  EXPECT_EQ(animations.Find(3), nullptr);
  EXPECT_EQ(animations.CheckedGet(7).Name, "G");
}

TEST(AnimationList, FailedLoadLeavesTheListEmpty) {
  TKyrAnimation animations;
  animations.LoadFromBytes(AnimationList({"A", "B"}));
  std::vector<uint8_t> bytes = AnimationList({"A", "Changed"});
  // Cuts off the end mark of the second item, so the reader runs out of bytes after the first item
  // has been read whole.
  bytes.pop_back();
  EXPECT_THROW(animations.LoadFromBytes(bytes), EStreamReadError);
  // Neither the earlier A and B nor the half-read new list remains, so a caller that catches the
  // error has no mixture of the two to deal with.
  EXPECT_EQ(animations.Count(), 0);
}

// SaveItem and LoadItem work on one item at a position counted from 0 and bypass the kept bytes:
// the edited file name is saved without a call of Invalidate, and bytes equal to those already
// loaded are read again.
TEST(AnimationList, SingleItemOperationsAlwaysDecodeAndEncode) {
  TKyrAnimation animations;
  std::vector<uint8_t> bytes = AnimationList({"Fire"});
  animations.LoadFromBytes(bytes);
  TKyrAnimationItem& fire = animations.CheckedGet(1);
  fire.FileName = "changed";

  TCatalogWriter item;
  animations.SaveItem(0, item);
  TKyrAnimationItem copy(1);
  copy.LoadFromBytes(item.Bytes);
  EXPECT_EQ(copy.FileName, "changed");

  // The count and the ID are both 1 and take one byte each, so the item's own chunks begin at the
  // third byte.
  std::vector<uint8_t> record(bytes.begin() + 2, bytes.end()); // after the count and the ID
  TCatalogReader reader(record);
  animations.LoadItem(0, reader);
  // The record has no file name chunk, so decoding sets the field back to its empty default. The
  // reference from before the load still reaches the item, which is filled in place.
  EXPECT_EQ(fire.FileName, "");
  // The end mark has been read too, which leaves a reader standing at the start of whatever
  // follows.
  EXPECT_EQ(reader.Position(), record.size());
}

TEST(AnimationRecord, InvalidateAndAssignWriteTheFields) {
  TKyrAnimationItem animation(1);
  animation.LoadFromBytes(TChunkWriter().StringChunk(1, "Old").End().Bytes);
  animation.Name = "New";
  TKyrAnimationItem copy(1);
  // Assign must take the current fields, not the bytes the source was loaded from, which still say
  // Old.
  copy.Assign(animation);
  EXPECT_EQ(copy.Name, "New");
  // The name was changed through a plain field after a load, so the item is told to encode itself
  // again before saving. Were the old bytes written, the load into the copy would bring Old back.
  animation.Invalidate();
  copy.LoadFromBytes(animation.SaveToBytes());
  EXPECT_EQ(copy.Name, "New");
}

} // namespace
