// Write, read and write again over a large generated game: every record type, non-default values.
#include "data/DataBaseObj.h"
#include "data/MapTree.h"
#include "data/MapUnit.h"
#include "support/GameBuilder.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

namespace {

// Generates a game, writes its database, map tree and maps to bytes, reads those into fresh
// objects and requires a second write to give the same bytes; the last test goes through a folder
// on disk instead. The sizes set here fix the numbers the tests expect: four items, three maps and
// five events on each map.
TGeneratedGameSize LargeGame() {
  TGeneratedGameSize size;
  size.ItemsPerSection = 4;
  size.Maps = 3;
  size.EventsPerMap = 5;
  return size;
}

} // namespace

TEST(RoundTrip, GeneratedDataBaseIsByteIdenticalAfterReadAndWrite) {
  TGameBuilder game;
  GenerateGame(game, LargeGame());
  std::vector<uint8_t> first = game.DataBase().SaveToBytes();

  TDataBaseGlobalsGuard guard;
  TKyrDataBase db;
  db.LoadFromBytes(first);
  // Spot checks that the values really are not the defaults.
  EXPECT_EQ(db.Item->Count(), 4);
  EXPECT_NE(db.Player->CheckedGet(2).Name, "");
  EXPECT_GT(db.CommonEvent->CheckedGet(3).Script.Count(), 1);
  EXPECT_NE(db.System->SaveCount, 0);
  // Each counted save raises SaveCount, so with counting left on the second write would hold a
  // higher count than the first and the bytes would differ.
  db.System->CountSaves = false;
  std::vector<uint8_t> second = db.SaveToBytes();
  ASSERT_EQ(second.size(), first.size());
  // Compared inside EXPECT_TRUE so that a mismatch does not print both byte vectors in full.
  EXPECT_TRUE(second == first);
}

TEST(RoundTrip, GeneratedMapTreeAndMapsAreByteIdenticalAfterReadAndWrite) {
  TGameBuilder game;
  GenerateGame(game, LargeGame());
  std::vector<uint8_t> tree = game.MapTree().SaveFileBytes();
  TKyrMapTree readTree;
  readTree.TemporaryFolder.clear();
  readTree.LoadFileBytes(tree);
  EXPECT_EQ(readTree.Count(), 5); // the root, three maps and an area
  EXPECT_EQ(readTree.SaveFileBytes(), tree);

  for (int32_t id = 1; id <= 3; ++id) {
    std::vector<uint8_t> map = game.Map(id).SaveFileBytes();
    TKyrMap read;
    read.ParseFileBytes(map.data(), map.size());
    EXPECT_EQ(read.Width, 30);
    EXPECT_EQ(read.Events.Count(), 5);
    // Column 29 is the last one of a map 30 tiles wide.
    EXPECT_GE(read.LowerTile(29, 19), 5000);
    read.CountSaves = false;
    EXPECT_TRUE(read.SaveFileBytes() == map) << "map " << id;
  }
}

TEST(RoundTrip, WrittenGameFolderLoadsAsThePlayerLoadsIt) {
  TTempDir dir;
  TGameBuilder game;
  GenerateGame(game, LargeGame());
  game.Write(dir.Path());

  TDataBaseGlobalsGuard guard;
  TKyrDataBase db;
  db.LoadDataBase(dir.Path());
  TKyrMapTree tree;
  tree.TemporaryFolder.clear();
  tree.Load(dir.Path());
  EXPECT_EQ(tree.StartPosition.Party().MapId, 1);
  for (int32_t id = 1; id <= 3; ++id) {
    TKyrMap map;
    map.Load(dir.Path(), id);
    EXPECT_EQ(map.ID, id);
  }
}
