// Tests of the map tree: file layout, checked lookups, inherited settings, areas and start positions.
#include "data/MapTree.h"
#include "data/DataBaseObj.h"
#include "support/ChunkWriter.h"
#include "support/GameBuilder.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <fstream>

namespace {

// A tree with the root, maps 1 (top level), 2 (below 1), 3 (below 2) and an area 4 below map 1.
void MakeChain(TKyrMapTree& tree) {
  // Get adds an entry when the ID is not there yet, which is how the empty tree is filled here;
  // CheckedGet raises an error instead. The parents form the path 3 -> 2 -> 1 -> 0, and the
  // inheritance tests climb it.
  tree.Get(0).EntryType = metRoot;
  for (int32_t id = 1; id <= 3; ++id) {
    TKyrMapTreeItem& item = tree.Get(id);
    item.EntryType = metMap;
    item.ParentId = id - 1;
    // Only the three maps go into the display order. The root and area 4 stay in the list without
    // a place in it.
    tree.TreeOrder.push_back(id);
  }
  TKyrMapTreeItem& area = tree.Get(4);
  area.EntryType = metArea;
  area.ParentId = 1;
  // Left, top, right, bottom. With the right and bottom edges excluded this covers x 2 to 4 and y
  // 3 to 5.
  area.AreaRect = {2, 3, 5, 6};
}

// Builds the smallest complete file, in the order the loader reads it: signature, counted map
// list, counted tree order, editor map, start record. The caller chooses the order, so it can name
// a map that the list does not hold.
std::vector<uint8_t> TreeFile(const std::vector<int32_t>& order) {
  TChunkWriter w;
  w.Text(MapTreeSignature);
  // Two maps, IDs 0 and 1, with no chunks of their own.
  w.VarInt(2).VarInt(0).End().VarInt(1).End();
  // The count must come first, since the IDs after it have no end mark of their own.
  w.VarInt(static_cast<int32_t>(order.size()));
  for (int32_t id : order) w.VarInt(id);
  w.VarInt(1);                           // the editor's current map
  w.IntChunk(1, 1).IntChunk(2, 4).End(); // the party starts on map 1 at x 4
  return w.Bytes;
}

} // namespace

TEST(MapTreeFile, ReadsListOrderEditorMapAndStart) {
  TKyrMapTree tree;
  std::vector<uint8_t> bytes = TreeFile({1, 0});
  bytes.push_back(0x55); // bytes after the start record are not read
  tree.LoadFileBytes(bytes);
  ASSERT_EQ(tree.Count(), 2);
  EXPECT_EQ(tree.TreeOrder, (std::vector<int32_t>{1, 0}));
  EXPECT_EQ(tree.EditorMapId, 1);
  EXPECT_EQ(tree.StartPosition.Party().MapId, 1);
  EXPECT_EQ(tree.StartPosition.Party().X, 4);
  // The start record has no chunks for the vehicles, so they keep map 0.
  EXPECT_EQ(tree.StartPosition.Vehicle(2).MapId, 0);
  EXPECT_EQ(tree.StartPosition.Vehicle(4).MapId, 0);
}

TEST(MapTreeFile, TreeOrderNamingAMissingMapFailsWithInvalidMap) {
  TKyrMapTree tree;
  try {
    // The list holds only IDs 0 and 1, so the 7 in the order refers to nothing. The bytes
    // themselves are well formed, which is why this is an EZanError with its own text and not a
    // stream error.
    tree.LoadFileBytes(TreeFile({1, 7}));
    FAIL() << "no error";
  } catch (const EZanError& e) {
    EXPECT_STREQ(e.what(), "Invalid Map");
  }
}

TEST(MapTreeFile, WrongSignatureAndEveryTruncationAreReadErrors) {
  TKyrMapTree tree;
  TChunkWriter bad;
  // After the signature comes a complete empty tree: no maps, no order, editor map 0 and an empty
  // start record. Only the signature text can make this load fail.
  bad.Text("KyrMapTreX").VarInt(0).VarInt(0).VarInt(0).End();
  EXPECT_THROW(tree.LoadFileBytes(bad.Bytes), EStreamReadError);
  std::vector<uint8_t> good = TreeFile({0, 1});
  // The loop stops before the full length, so even the longest part lacks the final end byte. The
  // order {0, 1} is valid, which keeps "Invalid Map" from hiding the read error. The same tree
  // object takes each load after the previous one failed.
  for (size_t cut = 0; cut < good.size(); ++cut) {
    std::vector<uint8_t> part(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(cut));
    EXPECT_THROW(tree.LoadFileBytes(part), EStreamReadError) << "cut at " << cut;
  }
}

TEST(MapTreeFile, WrittenTreeReadsBackTheSame) {
  TKyrMapTree tree;
  MakeChain(tree);
  tree.Get(2).Music.Name = "Town";
  tree.Get(2).MusicMode = mmPlay;
  tree.Get(3).Encounters.Get(1).MonGroupId = 9;
  tree.EditorMapId = 3;
  // Map 2, x 7, y 8. Index 3 of Points is the entry that Vehicle(3) returns below.
  tree.StartPosition.Points[3] = {2, 7, 8};
  std::vector<uint8_t> bytes = tree.SaveFileBytes();
  TKyrMapTree again;
  again.LoadFileBytes(bytes);
  EXPECT_EQ(again.CheckedGet(2).Music.Name, "Town");
  EXPECT_EQ(again.CheckedGet(3).Encounters.Items(0)->MonGroupId, 9);
  EXPECT_EQ(again.CheckedGet(4).AreaRect, (std::array<int32_t, 4>{2, 3, 5, 6}));
  EXPECT_EQ(again.StartPosition.Vehicle(3).X, 7);
  // Comparing the second save with the first also covers the fields that have no check of their
  // own above.
  EXPECT_EQ(again.SaveFileBytes(), bytes);
}

TEST(MapTreeLookups, CheckedLookupsRaiseInvalidMap) {
  TKyrMapTree tree;
  MakeChain(tree);
  EXPECT_EQ(tree.CheckedGet(3).ID, 3);
  EXPECT_EQ(tree.CheckedIndex(0).ID, 0);
  // The unary plus turns each lambda into a plain function pointer. Without it every lambda has
  // its own type and the braced list has no common element type to loop over. The tree holds five
  // entries at positions 0 to 4, so index 5 is the first one past the end.
  for (auto lookup :
       {+[](TKyrMapTree& t) { t.CheckedGet(9); }, +[](TKyrMapTree& t) { t.CheckedGet(-1); },
        +[](TKyrMapTree& t) { t.CheckedIndex(5); }, +[](TKyrMapTree& t) { t.CheckedIndex(-1); }}) {
    try {
      lookup(tree);
      // ADD_FAILURE lets the loop go on to the remaining lookups, where FAIL would leave the test
      // at the first one.
      ADD_FAILURE() << "no error";
    } catch (const EZanError& e) {
      EXPECT_STREQ(e.what(), "Invalid Map");
    }
  }
}

TEST(MapTreeInheritance, PermissionsComeFromTheNearestDecidingAncestor) {
  struct Case {
    uint8_t Map3, Map2, Map1;
    // An empty optional means that no map on the path decided, which callers must keep apart from
    // false, a real prohibition.
    std::optional<bool> Expected;
  };
  const Case cases[] = {
      {mpInherit, mpForbidden, mpAllowed, false},      // the parent forbids
      {mpAllowed, mpForbidden, mpForbidden, true},     // the map's own setting wins
      {mpInherit, mpInherit, mpAllowed, true},         // the grandparent decides
      {mpInherit, mpInherit, mpInherit, std::nullopt}, // up to the root nothing decides: unchanged
  };
  for (const Case& c : cases) {
    TKyrMapTree tree;
    MakeChain(tree);
    // This makes the last case meaningful: if the search reached the root, the result would be
    // false instead of empty.
    tree.Get(0).TeleportMode = mpForbidden; // the root is never consulted
    tree.Get(3).TeleportMode = c.Map3;
    tree.Get(2).TeleportMode = c.Map2;
    tree.Get(1).TeleportMode = c.Map1;
    EXPECT_EQ(tree.Permission(3, TKyrMapPermission::Teleport), c.Expected);
    // The three permissions are independent settings.
    EXPECT_EQ(tree.Permission(3, TKyrMapPermission::Escape), std::nullopt);
  }
}

TEST(MapTreeInheritance, MusicAndBackgroundSources) {
  TKyrMapTree tree;
  MakeChain(tree);
  EXPECT_EQ(tree.MusicSource(3), nullptr);
  tree.Get(1).MusicMode = mmPlay;
  tree.Get(1).Music.Name = "Field";
  ASSERT_NE(tree.MusicSource(3), nullptr);
  EXPECT_EQ(tree.MusicSource(3)->ID, 1);
  // Keeping the current music is a decision too. The search from map 3 now stops at map 2,
  // although map 2 names no track and map 1 still has one.
  tree.Get(2).MusicMode = mmKeep;
  EXPECT_EQ(tree.MusicSource(3)->ID, 2);
  tree.Get(3).BackgroundMode = mbPicture;
  tree.Get(3).BackgroundName = "Cave";
  EXPECT_EQ(tree.BackgroundSource(3)->BackgroundName, "Cave");
  // The search only climbs, so the picture set on map 3 has no effect on its parent.
  EXPECT_EQ(tree.BackgroundSource(2), nullptr);
  // An unknown starting map is an error, unlike an unknown parent met on the way up, which just
  // ends the search.
  EXPECT_THROW(tree.MusicSource(99), EZanError);
}

TEST(MapTreeInheritance, ParentLoopsAndMissingParentsEndTheSearch) {
  TKyrMapTree tree;
  MakeChain(tree);
  tree.Get(1).ParentId = 3; // 3 -> 2 -> 1 -> 3 ...
  // No map in the loop decides, so the search has to notice that it is going round and give up
  // with an empty result.
  EXPECT_EQ(tree.Permission(3, TKyrMapPermission::Save), std::nullopt);
  tree.Get(1).ParentId = 42; // not in the tree
  tree.Get(1).SaveMode = mpInherit;
  EXPECT_EQ(tree.Permission(2, TKyrMapPermission::Save), std::nullopt);
}

TEST(MapTreeAreas, RectangleIncludesLeftTopAndExcludesRightBottom) {
  TKyrMapTreeItem area(1);
  area.AreaRect = {2, 3, 5, 6};
  // The grid reaches beyond all four edges. For example x 4 is inside and x 5, the stored right
  // edge, is not.
  for (int y = 0; y < 9; ++y)
    for (int x = 0; x < 9; ++x)
      EXPECT_EQ(area.AreaContains(x, y), x >= 2 && x <= 4 && y >= 3 && y <= 5) << x << "," << y;
}

TEST(MapTreeAreas, EncountersJoinTheMapsListAndContainingAreasBelowIt) {
  TKyrMapTree tree;
  MakeChain(tree);
  tree.Get(1).Encounters.Get(1).MonGroupId = 10;
  tree.Get(4).Encounters.Get(1).MonGroupId = 20;
  tree.Get(4).Encounters.Get(2).MonGroupId = 21;
  // It hangs below map 2, itself a child of map 1, so it also shows that map 1 takes areas from
  // its direct children only.
  TKyrMapTreeItem& elsewhere = tree.Get(5); // an area of another map covering the same tiles
  elsewhere.EntryType = metArea;
  elsewhere.ParentId = 2;
  elsewhere.AreaRect = {0, 0, 10, 10};
  elsewhere.Encounters.Get(1).MonGroupId = 30;
  // Tile 3,4 lies in area 4, so the map's own troop 10 comes first and the area's 20 and 21
  // follow. At 5,4 the tile is on the excluded right edge and only 10 remains. Map 2 gets 30
  // alone, because troops are not inherited from the parent map.
  EXPECT_EQ(tree.EncounterTroops(1, 3, 4), (std::vector<int32_t>{10, 20, 21}));
  EXPECT_EQ(tree.EncounterTroops(1, 5, 4), (std::vector<int32_t>{10}));
  EXPECT_EQ(tree.EncounterTroops(2, 5, 4), (std::vector<int32_t>{30}));
}

TEST(MapTreeRecords, EncounterTroopClearsToOneButTheWriterLeavesOutZero) {
  TKyrEncountItem item(1);
  EXPECT_EQ(item.MonGroupId, 1);
  // Chunk 1, length 1, value 1, then the end byte: the default is written out although a reader
  // would assume it anyway.
  EXPECT_EQ(item.SaveToBytes(), (std::vector<uint8_t>{0x01, 0x01, 0x01, 0x00}));
  item.MonGroupId = 0;
  // Zero is the value left out. A reader then finds no chunk and keeps 1, so a troop of 0 does not
  // survive a save and load, as the lines below show.
  EXPECT_EQ(item.SaveToBytes(), (std::vector<uint8_t>{0x00}));
  TKyrEncountItem back(1);
  back.LoadFromBytes({0x00});
  EXPECT_EQ(back.MonGroupId, 1);
}

TEST(MapTreeRecords, ClearedItemDefaults) {
  TKyrMapTreeItem item(5);
  EXPECT_EQ(item.EncounterSteps, 25);
  EXPECT_EQ(item.Music.Name, "(OFF)");
  EXPECT_EQ(item.EntryType, metRoot);
  // With right and bottom excluded, an all-zero rectangle contains no tile.
  EXPECT_EQ(item.AreaRect, (std::array<int32_t, 4>{}));
}

TEST(MapTreeFolder, LoadFindsTheFileIgnoringCaseAndNamesAMissingFile) {
  TTempDir dir;
  TGameBuilder game;
  game.AddMap(1);
  game.SetStart(1, 3, 4);
  // The name differs in case from the ZAN_RT.kmt that the error message below must contain, so an
  // exact match would miss it on a case-sensitive file system.
  dir.Write("zan_rt.KMT", game.MapTree().SaveFileBytes());
  TKyrMapTree tree;
  tree.TemporaryFolder.clear();
  tree.Load(dir.Path());
  EXPECT_EQ(tree.StartPosition.Party().Y, 4);

  TTempDir empty;
  try {
    tree.Load(empty.Path());
    FAIL() << "no error";
  } catch (const EZanError& e) {
    EXPECT_NE(std::string(e.what()).find("ZAN_RT.kmt"), std::string::npos) << e.what();
  }
}

TEST(MapTreeFolder, ReloadRemovesTemporaryCopiesOfTheMapsItHeld) {
  TTempDir game, temp;
  TGameBuilder builder;
  builder.AddMap(1);
  builder.AddMap(2);

  game.Write(MapTreeFileName, builder.MapTree().SaveFileBytes());
  TKyrMapTree tree;
  tree.TemporaryFolder = temp.Path();
  temp.Write("Map0001.kmu", std::string("copy"));
  tree.Load(game.Path()); // the first load held no maps: nothing is removed
  EXPECT_TRUE(std::filesystem::exists(temp.Path() / "Map0001.kmu"));
  temp.Write("Map0009.kmu", std::string("other"));
  // A mark exists only in memory. The reload has to replace the item, so the mark must be gone
  // afterwards.
  tree.Get(1).Marked = true;
  // Now the tree holds map 1 from the first load, so its copy goes. No map 9 was added, so that
  // copy stays, and map 2 having no copy is not an error.
  tree.Load(game.Path());
  EXPECT_FALSE(std::filesystem::exists(temp.Path() / "Map0001.kmu"));
  EXPECT_TRUE(std::filesystem::exists(temp.Path() / "Map0009.kmu"));
  EXPECT_FALSE(tree.CheckedGet(1).Marked);
}
