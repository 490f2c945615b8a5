// Chipsets: tile numbers to chipset indexes, default tables, the writer's omissions, lookups.
#include "data/ChipSetRecords.h"
#include "support/ChunkWriter.h"

#include <gtest/gtest.h>

namespace {

// Below 3000 the index is the tile divided by 1000. From 3000 and from 4000 each block of 50 tiles
// shares one index: 4599 gives 6 + 599 / 50 = 17. From 5000 each tile has its own index, 5143
// giving 18 + 143 = 161. Upper tiles count from 10000 and stop at 143. Division drops the fraction
// towards zero, so -1 gives 0 but -1500 gives -1.
TEST(ChipIndex, TileNumbersMapToTheirIndexes) {
  struct {
    int32_t tile, index;
  } cases[] = {
      {0, 0},       {999, 0},     {1000, 1},    {2999, 2},   {3000, 3},    {3049, 3},
      {3050, 4},    {3100, 5},    {3999, 22},   {4000, 6},   {4049, 6},    {4050, 7},
      {4599, 17},   {4999, 25},   {5000, 18},   {5143, 161}, {9999, 5017}, {10000, 0},
      {10143, 143}, {10144, 143}, {10500, 143}, {-1, 0},     {-1500, -1},
  };
  for (const auto& c : cases) EXPECT_EQ(ChipIndexOfTile(c.tile), c.index) << c.tile;
}

TEST(ChipSetRecord, RecordWithoutTablesHasTheDefaults) {
  TKyrChipSetItem chipset(1);
  chipset.LoadFromBytes(TChunkWriter().StringChunk(1, "World").End().Bytes);
  for (int32_t i = 0; i < ChipSetLowerCount; ++i) {
    EXPECT_EQ(chipset.TerrainAt(i), 1) << i;
    EXPECT_EQ(chipset.LowerFlagsAt(i), 15) << i;
  }
  // Upper index 0 has its own default, 31, so the loop below starts at 1.
  EXPECT_EQ(chipset.UpperFlagsAt(0), 31);
  for (int32_t i = 1; i < ChipSetUpperCount; ++i) EXPECT_EQ(chipset.UpperFlagsAt(i), 15) << i;
  EXPECT_EQ(chipset.WaterOrder, 0);
  EXPECT_EQ(chipset.WaterSpeed, 0);
}

TEST(ChipSetRecord, TablesAreReadAtTheirExactSizesOnly) {
  // 162 entries of two bytes each, low byte first: 0x2C + 0x01 * 256 = 300. Tile 5000 reads index
  // 18.
  std::vector<uint8_t> terrain(324, 0);
  terrain[2 * 18] = 0x2C; // index 18: terrain 300
  terrain[2 * 18 + 1] = 0x01;
  std::vector<uint8_t> lower(162, 0);
  lower[161] = psDown | psUp;
  std::vector<uint8_t> upper(144, psAbove);
  TKyrChipSetItem chipset(1);
  chipset.LoadFromBytes(TChunkWriter().Chunk(3, terrain).Chunk(4, lower).Chunk(5, upper).End().Bytes);
  EXPECT_EQ(chipset.TerrainOfTile(5000), 300);
  // The stored 0 replaces the default terrain of 1.
  EXPECT_EQ(chipset.TerrainOfTile(0), 0);
  EXPECT_EQ(chipset.LowerFlagsOfTile(5143), psDown | psUp);
  EXPECT_EQ(chipset.UpperFlagsOfTile(10000), psAbove);

  // One byte short: the chunk is ignored and the defaults stay.
  terrain.pop_back();
  lower.pop_back();
  upper.pop_back();
  // The same record is loaded again, so these results also show that a load drops the tables read
  // before it.
  chipset.LoadFromBytes(TChunkWriter().Chunk(3, terrain).Chunk(4, lower).Chunk(5, upper).End().Bytes);
  EXPECT_EQ(chipset.TerrainOfTile(5000), 1);
  EXPECT_EQ(chipset.LowerFlagsOfTile(5143), 15);
  EXPECT_EQ(chipset.UpperFlagsOfTile(10000), 31);
}

TEST(ChipSetRecord, LookupsByTileNumber) {
  TKyrChipSetItem chipset(1);
  // Index 6 covers tiles 4000 to 4049, so 4049 sees the change while 4050, at index 7, keeps the
  // default.
  chipset.Terrain[6] = 4;
  chipset.LowerFlags[7] = 0x21;
  chipset.UpperFlags[143] = psCounter;
  EXPECT_EQ(chipset.TerrainOfTile(4049), 4);
  EXPECT_EQ(chipset.TerrainOfTile(4050), 1);
  EXPECT_EQ(chipset.LowerFlagsOfTile(4050), 0x21);
  EXPECT_EQ(chipset.UpperFlagsOfTile(10143), psCounter);
  EXPECT_EQ(chipset.UpperFlagsOfTile(10500), psCounter);
  // 9999 lies past the lower tables: every lookup gives 0.
  EXPECT_EQ(chipset.TerrainOfTile(9999), 0);
  EXPECT_EQ(chipset.LowerFlagsOfTile(9999), 0);
  EXPECT_EQ(chipset.UpperFlagsOfTile(9999), 0);
  // A number of the other layer gives 0 too.
  EXPECT_EQ(chipset.TerrainOfTile(10005), 0);
  EXPECT_EQ(chipset.LowerFlagsOfTile(10005), 0);
  EXPECT_EQ(chipset.UpperFlagsOfTile(5000), 0);
  // Direct index lookups give 0 just outside each table too: 162 lower entries, 144 upper ones.
  EXPECT_EQ(chipset.TerrainAt(-1), 0);
  EXPECT_EQ(chipset.TerrainAt(162), 0);
  EXPECT_EQ(chipset.UpperFlagsAt(144), 0);
}

// Which of the chunks 3, 4, 5 a record is written with.
std::vector<bool> TablesWritten(TKyrChipSetItem& chipset) {
  std::vector<bool> written(3, false);
  std::vector<uint8_t> bytes = chipset.SaveToBytes();
  TCatalogReader reader(bytes);
  // Chunks are an ID, a length and that many bytes; ID 0 ends the record.
  for (int32_t id = ReadVarInt(reader); id != 0; id = ReadVarInt(reader)) {
    int32_t length = ReadVarInt(reader);
    if (id >= 3 && id <= 5) written[static_cast<size_t>(id - 3)] = true;
    // Skips the payload, whose bytes would otherwise be taken for the next chunk's ID.
    reader.Seek(reader.Position() + static_cast<size_t>(length));
  }
  return written;
}

TEST(ChipSetRecord, WriterLeavesOutUntouchedTables) {
  TKyrChipSetItem chipset(1);
  EXPECT_EQ(TablesWritten(chipset), (std::vector<bool>{false, false, false}));
  // With the name also at its default, only the end mark is left.
  EXPECT_EQ(chipset.SaveToBytes(), (std::vector<uint8_t>{0x00}));

  // Index 0 of the upper table is not looked at.
  chipset.UpperFlags[0] = 0;
  EXPECT_EQ(TablesWritten(chipset), (std::vector<bool>{false, false, false}));
  chipset.UpperFlags[143] = 0;
  EXPECT_EQ(TablesWritten(chipset), (std::vector<bool>{false, false, true}));

  // Restores the default tables; otherwise the changed upper table would still be written and set
  // the third flag.
  chipset.Clear();
  chipset.Terrain[161] = 2;
  EXPECT_EQ(TablesWritten(chipset), (std::vector<bool>{true, false, false}));
  chipset.Clear();
  chipset.LowerFlags[0] = 0;
  EXPECT_EQ(TablesWritten(chipset), (std::vector<bool>{false, true, false}));
}

TEST(ChipSetRecord, ReaderAcceptsTablesHoldingTheDefaults) {
  // An editor may still write default tables: they are read, and left out when written again.
  std::vector<uint8_t> terrain(324, 0);
  // Sets the low byte of each entry and leaves the high byte 0, so each terrain is 1.
  for (size_t i = 0; i < terrain.size(); i += 2) terrain[i] = 1;
  TKyrChipSetItem chipset(1);
  chipset.LoadFromBytes(TChunkWriter().Chunk(3, terrain).Chunk(4, std::vector<uint8_t>(162, 15)).End().Bytes);
  EXPECT_EQ(chipset.TerrainAt(100), 1);
  EXPECT_EQ(chipset.SaveToBytes(), (std::vector<uint8_t>{0x00}));
}

TEST(ChipSetRecord, WaterAnimation) {
  TKyrChipSetItem chipset(1);
  std::vector<int32_t> frames;
  for (int32_t step = 0; step < 6; ++step) frames.push_back(chipset.WaterFrame(step));
  // Order 0 swings back and forth, repeating after four steps; order 1 below runs 0, 1, 2 and
  // starts over.
  EXPECT_EQ(frames, (std::vector<int32_t>{0, 1, 2, 1, 0, 1}));
  EXPECT_EQ(chipset.WaterTicksPerFrame(), 24);
  chipset.WaterOrder = 1;
  chipset.WaterSpeed = 3;
  // The next loop appends, so the first six frames must go.
  frames.clear();
  for (int32_t step = 0; step < 6; ++step) frames.push_back(chipset.WaterFrame(step));
  EXPECT_EQ(frames, (std::vector<int32_t>{0, 1, 2, 0, 1, 2}));
  EXPECT_EQ(chipset.WaterTicksPerFrame(), 12);
}

} // namespace
