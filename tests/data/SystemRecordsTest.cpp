// Music and sound choices, the system record with its test party, the vocabulary and the name lists.
#include "data/SystemRecords.h"
#include "support/ChunkWriter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

namespace {
using Bytes = std::vector<uint8_t>;

// The bytes of a music or sound record that holds its defaults.
Bytes OffRecord() { return TChunkWriter().StringChunk(1, "(OFF)").End().Bytes; }
} // namespace

// The one-byte record holds just the end ID 0, so every value checked here comes from the load
// falling back to defaults. The same object is then loaded a second time, which also shows that a
// load replaces the name left by the one before.
TEST(KyrMusic, EmptyRecordReadsDefaultsAndWritesOnlyTheName) {
  TKyrMusic m;
  m.LoadFromBytes(Bytes{0x00});
  EXPECT_EQ(m.Name, "(OFF)");
  EXPECT_TRUE(m.IsOff());
  EXPECT_EQ(m.FadeIn, 0);
  EXPECT_EQ(m.Volume, 100);
  EXPECT_EQ(m.Tempo, 100);
  EXPECT_EQ(m.Balance, 50);
  // Writing leaves out the four numbers while they hold their defaults, but the name goes out even
  // as "(OFF)".
  EXPECT_EQ(m.SaveToBytes(), OffRecord());

  // A name chunk of length 0 is an empty file name, not silence, and is written as such.
  m.LoadFromBytes(TChunkWriter().Chunk(1, Bytes{}).End().Bytes);
  EXPECT_EQ(m.Name, "");
  EXPECT_FALSE(m.IsOff());
  // Leaving out the empty name would turn it into "(OFF)" on the next read, because a missing
  // chunk 1 means the default.
  EXPECT_EQ(m.SaveToBytes(), TChunkWriter().Chunk(1, Bytes{}).End().Bytes);
}

TEST(KyrMusic, CopyAndEqualityCoverEveryField) {
  TKyrMusic a;
  a.Name = "Battle1";
  a.FadeIn = 1500;
  a.Volume = 80;
  a.Tempo = 120;
  a.Balance = 10;
  TKyrMusic b;
  EXPECT_FALSE(a == b);
  b.Assign(a);
  EXPECT_TRUE(a == b);
  // Each round starts from a new copy of a and changes one field, so an equality that skipped a
  // field fails with that field's index. Rounds 0 to 3 raise a number; round 4 changes the name
  // and must not index ints, which has four entries.
  for (int field = 0; field < 5; ++field) {
    TKyrMusic c = a;
    int32_t* ints[] = {&c.FadeIn, &c.Volume, &c.Tempo, &c.Balance};
    if (field == 4)
      c.Name += "x";
    else
      ++*ints[field];
    EXPECT_FALSE(a == c) << field;
  }
  // All five fields differ from their defaults here, so none is left out of the bytes and the
  // round trip covers them all.
  Bytes bytes = a.SaveToBytes();
  TKyrMusic back;
  back.LoadFromBytes(bytes);
  EXPECT_TRUE(back == a);
  EXPECT_EQ(back.SaveToBytes(), bytes);
}

TEST(KyrSound, HasNoFadeChunk) {
  TKyrSound s;
  EXPECT_EQ(s.SaveToBytes(), OffRecord());
  // Chunk 2 is not a sound field: it is kept aside and the fields keep their defaults.
  s.LoadFromBytes(
      TChunkWriter().StringChunk(1, "Cursor1").IntChunk(2, 9).IntChunk(3, 70).IntChunk(5, 0).End().Bytes);
  EXPECT_EQ(s.Name, "Cursor1");
  EXPECT_EQ(s.Volume, 70);
  EXPECT_EQ(s.Tempo, 100);
  EXPECT_EQ(s.Balance, 0);
  EXPECT_EQ(s.UnknownChunks.count(2), 1u);
  TKyrSound t;
  t.Assign(s);
  EXPECT_TRUE(t == s);
}

TEST(KyrSystem, DefaultsAndTheirExactBytes) {
  TKyrSystem sys;
  EXPECT_EQ(sys.StartPartySize, 1);
  EXPECT_EQ(sys.StartPartyHero(0), 1);
  EXPECT_EQ(sys.EditorSelection, 1);
  EXPECT_EQ(sys.EditorSelection2, 1);
  EXPECT_TRUE(sys.TitleMusic.IsOff());
  EXPECT_TRUE(sys.ItemSound.IsOff());
  EXPECT_EQ(sys.SaveCount, 0);

  // The expected bytes are built by hand in rising ID order. Chunk 22 is the party array as 16-bit
  // elements with the low byte first, so {1, 0} is the single hero 1. Music and sound records are
  // written in full even when off, and the six chunks from 61 hold one zero byte each.
  TChunkWriter expect;
  expect.Chunk(22, {1, 0});
  for (int id = 31; id <= 38; ++id) expect.Chunk(id, OffRecord());
  for (int id = 41; id <= 52; ++id) expect.Chunk(id, OffRecord());
  for (int id = 61; id <= 66; ++id) expect.Chunk(id, {0});
  expect.Chunk(82, {1}).Chunk(85, {0}).IntChunk(91, 1).End();
  EXPECT_EQ(sys.SaveToBytes(), expect.Bytes);
  EXPECT_EQ(sys.SaveCount, 1);
}

TEST(KyrSystem, EveryWriteCountsUnlessCountingIsOff) {
  TKyrSystem sys;
  sys.SaveCount = 41;
  sys.SaveToBytes();
  EXPECT_EQ(sys.SaveCount, 42);
  TKyrSystem back;
  // This second write raises the count from 42 to 43, and the reader gets 43: the count is raised
  // before it is stored, not after.
  back.LoadFromBytes(sys.SaveToBytes());
  EXPECT_EQ(back.SaveCount, 43);

  // With counting on, two writes in a row would differ in the stored count, so a comparison of
  // their bytes needs it off.
  back.CountSaves = false;
  Bytes once = back.SaveToBytes();
  EXPECT_EQ(back.SaveToBytes(), once);
  EXPECT_EQ(back.SaveCount, 43);
  // Copying a record does not count as saving it.
  TKyrSystem copy;
  copy.Assign(sys);
  EXPECT_EQ(sys.SaveCount, 43);
  EXPECT_EQ(copy.SaveCount, 43);
}

// A hero is returned only for an index that is at least 0, below the stored count and backed by a
// complete element; otherwise the result is 0. In the first case the bytes 2, 1 give 2 + 1 * 256 =
// 258. In the last the count of -5 hides hero 4 even at index 0.
TEST(KyrSystem, StartingPartyLookupStaysInsideCountAndArray) {
  struct Case {
    int32_t count;
    Bytes heroes;
    std::vector<int32_t> expected; // for indexes -1 .. 3
  };
  for (const Case& c : {Case{3, {4, 0, 2, 1, 9, 0}, {0, 4, 258, 9, 0}},
                        Case{3, {4, 0, 2, 0}, {0, 4, 2, 0, 0}},       // array shorter than the count
                        Case{1, {4, 0, 2, 0, 3, 0}, {0, 4, 0, 0, 0}}, // count shorter than the array
                        Case{2, {4, 0, 7}, {0, 4, 0, 0, 0}},          // a trailing half element
                        Case{-5, {4, 0}, {0, 0, 0, 0, 0}}}) {
    TKyrSystem sys;
    sys.LoadFromBytes(TChunkWriter().IntChunk(21, c.count).Chunk(22, c.heroes).End().Bytes);
    for (int32_t i = -1; i <= 3; ++i)
      EXPECT_EQ(sys.StartPartyHero(i), c.expected[static_cast<size_t>(i + 1)]) << c.count << " index " << i;
  }
}

TEST(KyrSystem, NonDefaultRecordSurvivesWriteReadWrite) {
  TKyrSystem sys;
  sys.CountSaves = false;
  sys.BoatGraphic = "Vehicle";
  sys.AirshipIndex = 3;
  sys.SystemGraphic = "System1";
  sys.StartPartySize = 2;
  // The default array holds one hero, so setting index 1 lengthens it. StartPartySize has to be 2
  // as well, or StartPartyHero(1) would give 0.
  sys.StartParty.SetU16(1, 3);
  sys.BattleMusic.Name = "Battle2";
  sys.BattleMusic.Volume = 90;
  sys.EvadeSound.Balance = 0;
  sys.BattleEndShowTransition = 7;
  sys.FontSelect = 1;
  sys.TestBackground = "Grass";
  sys.TestParty.AddNew().Level = 12;
  sys.TestParty.Items(0)->SetEquipment(2, 30);
  sys.SaveCount = 5;
  Bytes first = sys.SaveToBytes();
  TKyrSystem back;
  // Both objects need counting off: otherwise the final write would store 6 instead of 5 and
  // differ from the first.
  back.CountSaves = false;
  back.LoadFromBytes(first);
  EXPECT_EQ(back.BoatGraphic, "Vehicle");
  EXPECT_EQ(back.StartPartyHero(1), 3);
  // The indexed lookups count from 0 in chunk order: eight music records, 31 to 38, make index 7
  // the last, so 8 gives null. Vehicles count from 1 for the boat to 3 for the airship, and an
  // index outside gives an empty string.
  EXPECT_EQ(back.MusicAt(1)->Name, "Battle2");
  EXPECT_EQ(*back.TransitionAt(5), 7);
  EXPECT_EQ(back.SoundAt(9)->Balance, 0);
  EXPECT_EQ(back.MusicAt(8), nullptr);
  EXPECT_EQ(back.SoundAt(-1), nullptr);
  EXPECT_EQ(back.VehicleGraphic(1), "Vehicle");
  EXPECT_EQ(back.VehicleIndex(3), 3);
  EXPECT_EQ(back.VehicleGraphic(4), "");
  ASSERT_EQ(back.TestParty.Count(), 1);
  EXPECT_EQ(back.TestParty.Items(0)->Equipment(2), 30);
  EXPECT_EQ(back.SaveToBytes(), first);
}

TEST(KyrTestPlayer, EquipmentKeepsOnlyTheLowHalfOfEachChunk) {
  // As the editor writes them: each slot's chunk carries the next slot's ID in its upper half, and the
  // last one whatever followed it.
  TChunkWriter in;
  // Slot n is stored in chunk 11 + n. Chunk 11 holds 5 + 7 * 65536 = 458757, which reads as item 5
  // with slot 1's item 7 above it. Chunk 13 is absent, so slot 2 reads 0. The upper half 0x1234
  // does not match slot 4's item 9, so a write that rebuilt the upper halves would change the
  // bytes.
  in.IntChunk(1, 4)
      .IntChunk(2, 20)
      .IntChunk(11, 5 | (7 << 16))
      .IntChunk(12, 7)
      .IntChunk(14, 8 | (0x1234 << 16))
      .IntChunk(15, 9 | (0x7ABC << 16))
      .End();
  TKyrTestPlayerItem member(1);
  member.LoadFromBytes(in.Bytes);
  EXPECT_EQ(member.HeroId, 4);
  EXPECT_EQ(member.Level, 20);
  EXPECT_EQ(member.Equipment(0), 5);
  EXPECT_EQ(member.Equipment(1), 7);
  EXPECT_EQ(member.Equipment(2), 0);
  EXPECT_EQ(member.Equipment(3), 8);
  EXPECT_EQ(member.Equipment(4), 9);
  EXPECT_EQ(member.Equipment(5), 0);
  EXPECT_EQ(member.Equipment(-1), 0);
  // Nothing is lost on the way back.
  EXPECT_EQ(member.SaveToBytes(), in.Bytes);

  // A slot changed by the program is written the way the editor writes it.
  member.SetEquipment(1, 0);
  EXPECT_EQ(member.Equipment(0), 5);
  EXPECT_EQ(member.Equipment(1), 0);
  TKyrTestPlayerItem back(1);
  back.LoadFromBytes(member.SaveToBytes());
  for (int slot = 0; slot < 5; ++slot) EXPECT_EQ(back.Equipment(slot), member.Equipment(slot)) << slot;
  // Clearing slot 1 also had to refresh the upper half of slot 0's chunk, which goes from 458757
  // to plain 5.
  EXPECT_EQ(back.EquipmentChunks[0], 5);
  EXPECT_EQ(back.EquipmentChunks[1], 0);
}

TEST(KyrVocabulary, EveryTermIsWrittenAndSetsAreChosenByStyle) {
  TKyrVocabulary v;
  Bytes empty = v.SaveToBytes();
  TCatalogReader r(empty);
  std::vector<int32_t> ids;
  // Each term is an ID followed by a length. The loop reads no text, so it stays in step only
  // because every length is 0; the end ID 0 stops it.
  for (int32_t id = ReadVarInt(r); id != 0; id = ReadVarInt(r)) {
    EXPECT_EQ(ReadVarInt(r), 0) << id;
    ids.push_back(id);
  }
  ASSERT_EQ(ids.size(), v.Table().Fields().size());
  EXPECT_EQ(ids.front(), 1);
  EXPECT_EQ(ids.back(), 153);
  EXPECT_TRUE(std::find(ids.begin(), ids.end(), 54) != ids.end());
  EXPECT_TRUE(std::find(ids.begin(), ids.end(), 94) == ids.end());

  // The IDs pick the set as well as the term: 64 and 77 are the same text for shop styles 1 and 2,
  // while 84 and 85 are the last term of inn style 0 and the first of style 1. ID 200 belongs to
  // no term and has to survive as an unknown chunk.
  TChunkWriter in;
  in.StringChunk(5, "Victory!")
      .StringChunk(41, "Welcome")
      .StringChunk(64, "Thanks B")
      .StringChunk(77, "Thanks C")
      .StringChunk(84, "Cancel A")
      .StringChunk(85, "Hello B")
      .StringChunk(95, "G")
      .StringChunk(153, "No")
      .StringChunk(200, "kept")
      .End();
  v.LoadFromBytes(in.Bytes);
  EXPECT_EQ(v.Victory, "Victory!");
  EXPECT_EQ(v.Currency, "G");
  EXPECT_EQ(v.No, "No");
  ASSERT_NE(v.Shop(0), nullptr);
  EXPECT_EQ(v.Shop(0)->Greeting, "Welcome");
  EXPECT_EQ(v.Shop(1)->Sold, "Thanks B");
  EXPECT_EQ(v.Shop(2)->Sold, "Thanks C");
  EXPECT_EQ(v.Inn(0)->CancelChoice, "Cancel A");
  EXPECT_EQ(v.Inn(1)->GreetingBeforePrice, "Hello B");
  EXPECT_EQ(v.Shop(3), nullptr);
  EXPECT_EQ(v.Shop(-1), nullptr);
  EXPECT_EQ(v.Inn(2), nullptr);

  TKyrVocabulary back;
  back.LoadFromBytes(v.SaveToBytes());
  EXPECT_EQ(back.Shop(1)->Sold, "Thanks B");
  EXPECT_EQ(back.UnknownChunks.at(200), Bytes({'k', 'e', 'p', 't'}));
  EXPECT_EQ(back.SaveToBytes(), v.SaveToBytes());
}

// The shop and inn texts are rows of repeated groups: each keeps its chunk ID, its name in the data
// tool's files and its member.
TEST(KyrVocabulary, ShopAndInnTextsKeepTheirChunkIdsAndNames) {
  // Shop groups start at 41, 54 and 67, a step of 13 with only 11 terms used, so "sold" is 41 + 10
  // = 51, then 64 and 77. Inn groups start at 80 and 85 with no gap between them.
  TKyrVocabulary v;
  struct Case {
    int32_t id;
    const char* name;
    std::string* member;
  };
  const Case cases[] = {
      {41, "shop0_greeting", &v.Shops[0].Greeting},
      {47, "shop0_buy_quantity_prompt", &v.Shops[0].BuyQuantityPrompt},
      {51, "shop0_sold", &v.Shops[0].Sold},
      {55, "shop1_greeting_again", &v.Shops[1].GreetingAgain},
      {63, "shop1_sell_quantity_prompt", &v.Shops[1].SellQuantityPrompt},
      {67, "shop2_greeting", &v.Shops[2].Greeting},
      {74, "shop2_bought", &v.Shops[2].Bought},
      {77, "shop2_sold", &v.Shops[2].Sold},
      {80, "inn0_greeting_before_price", &v.Inns[0].GreetingBeforePrice},
      {84, "inn0_cancel_choice", &v.Inns[0].CancelChoice},
      {87, "inn1_greeting_extra", &v.Inns[1].GreetingExtra},
      {89, "inn1_cancel_choice", &v.Inns[1].CancelChoice},
  };
  for (const Case& c : cases) {
    const TCatalogField* byId = v.Table().FindField(c.id);
    ASSERT_NE(byId, nullptr) << c.id;
    EXPECT_STREQ(byId->Name, c.name) << c.id;
    EXPECT_EQ(v.Table().FindField(c.name), byId) << c.name;
    // Addresses are compared because all the texts are empty here, and equal contents would not
    // show a row bound to the wrong member.
    EXPECT_EQ(&byId->String(v), c.member) << c.name;
  }
  // These IDs are the two unused places after each shop group and the one after the last inn
  // group.
  for (int32_t id : {52, 53, 65, 66, 78, 79, 90}) EXPECT_EQ(v.Table().FindField(id), nullptr) << id;
}

TEST(KyrNameLists, CheckedLookupsRaiseTheirMessages) {
  TKyrSwitch switches;
  // The list stores IDs 1 and 3, so lookup has to go by ID and not by position: 3 finds the second
  // entry, and 2 is a gap that must raise.
  switches.LoadFromBytes(
      TChunkWriter().VarInt(2).VarInt(1).StringChunk(1, "Door").End().VarInt(3).End().Bytes);
  EXPECT_EQ(switches.CheckedGet(1).Name, "Door");
  EXPECT_EQ(switches.CheckedGet(3).Name, "");
  // An empty name is not written.
  EXPECT_EQ(switches.SaveToBytes(),
            TChunkWriter().VarInt(2).VarInt(1).StringChunk(1, "Door").End().VarInt(3).End().Bytes);
  TKyrVariable variables;
  variables.AddNew();
  struct Case {
    std::function<void()> lookup;
    const char* message;
  };
  for (const Case& c : {Case{[&] { switches.CheckedGet(2); }, "Invalid Switch"},
                        Case{[&] { switches.CheckedGet(0); }, "Invalid Switch"},
                        Case{[&] { variables.CheckedGet(2); }, "Invalid Variable"}}) {
    try {
      c.lookup();
      // Reached only when the lookup returns without raising. It records a failure and lets the
      // remaining cases run.
      ADD_FAILURE() << c.message;
    } catch (const EZanError& e) {
      EXPECT_STREQ(e.what(), c.message);
    }
  }
}
