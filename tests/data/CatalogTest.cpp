// Varints, the generic record reader and writer over field tables, and the sorted list.
#include "data/Catalog.h"
#include "support/ChunkWriter.h"

#include <gtest/gtest.h>

namespace {

using Bytes = std::vector<uint8_t>;

// A record holding one field of every kind, with non-trivial defaults.
class TSampleNested : public TCatalogBaseItem {
public:
  int32_t Value = 0;
  TSampleNested() { Clear(); }
  const TCatalogTable& Table() const override {
    using T = TSampleNested;
    static const TCatalogTable table("nested", {FieldInt<&T::Value>(1, "value", 7)});
    return table;
  }
};

class TSampleItem : public TCatalogItem {
public:
  int32_t Power = 0;
  explicit TSampleItem(int32_t id = 0) : TCatalogItem(id) { Clear(); }
  const TCatalogTable& Table() const override {
    using T = TSampleItem;
    static const TCatalogTable table("sample_item", {
                                                        FieldString<&T::Name>(1, "name", "", true),
                                                        FieldInt<&T::Power>(2, "power", 10),
                                                    });
    return table;
  }
};
using TSampleList = TCatalogList<TSampleItem>;

enum class TSampleEnum : uint8_t { A, B, C };

class TSampleRecord : public TCatalogBaseItem {
public:
  int32_t Number = 0;
  int32_t AlwaysWritten = 0;
  uint8_t Small = 0;
  TSampleEnum Choice = TSampleEnum::A;
  std::array<uint16_t, 3> Words{};
  TByteBuffer Block;
  std::string Title;
  std::string Note;
  TSampleList Things;
  TSampleNested Inner;
  uint8_t Flag = 0;
  double Ratio = 0;

  TSampleRecord() { Clear(); }
  const TCatalogTable& Table() const override {
    using T = TSampleRecord;
    static const TCatalogTable table("sample", {
                                                   FieldInt<&T::Number>(1, "number", 5),
                                                   FieldInt<&T::AlwaysWritten>(2, "always", 1, CatalogMaxInt),
                                                   FieldBytes<&T::Small>(3, "small", 4),
                                                   FieldBytes<&T::Choice>(4, "choice", 1),
                                                   FieldBytes<&T::Words>(5, "words", 9),
                                                   FieldBuffer<&T::Block>(6, "block", 2),
                                                   FieldString<&T::Title>(7, "title", "untitled", true),
                                                   FieldString<&T::Note>(8, "note", ""),
                                                   FieldList<&T::Things>(9, "things"),
                                                   FieldRecord<&T::Inner>(10, "inner"),
                                                   FieldFlag<&T::Flag>(11, "flag", 1),
                                                   FieldReal<&T::Ratio>(12, "ratio", 1.5),
                                               });
    return table;
  }
};

// Only defaulted kinds: integers, flags, reals, omit-empty strings.
class TDefaultsOnly : public TCatalogBaseItem {
public:
  int32_t A = 0;
  uint8_t B = 0;
  double C = 0;
  std::string D;
  TDefaultsOnly() { Clear(); }
  const TCatalogTable& Table() const override {
    using T = TDefaultsOnly;
    static const TCatalogTable table("defaults", {
                                                     FieldInt<&T::A>(1, "a", -3),
                                                     FieldFlag<&T::B>(2, "b", 1),
                                                     FieldReal<&T::C>(3, "c", 100.0),
                                                     FieldString<&T::D>(4, "d", "", true),
                                                 });
    return table;
  }
};

Bytes WriteInt(int32_t value) {
  TCatalogWriter w;
  WriteVarInt(w, value);
  return w.Bytes;
}

} // namespace

TEST(VarInt, EncodesTheDocumentedExamplesAndReadsThemBack) {
  struct Case {
    int32_t value;
    Bytes bytes;
  };
  for (const Case& c : {Case{0, {0x00}},
                        {127, {0x7F}},
                        {128, {0x81, 0x00}},
                        {300, {0x82, 0x2C}},
                        {16383, {0xFF, 0x7F}},
                        {16384, {0x81, 0x80, 0x00}},
                        {2097151, {0xFF, 0xFF, 0x7F}},
                        {268435455, {0xFF, 0xFF, 0xFF, 0x7F}},
                        {268435456, {0x81, 0x80, 0x80, 0x80, 0x00}},
                        {CatalogMaxInt, {0x87, 0xFF, 0xFF, 0xFF, 0x7F}},
                        {-1, {0x8F, 0xFF, 0xFF, 0xFF, 0x7F}}}) {
    EXPECT_EQ(WriteInt(c.value), c.bytes) << c.value;
    EXPECT_EQ(VarIntSize(c.value), static_cast<int>(c.bytes.size())) << c.value;
    TCatalogReader r(c.bytes);
    EXPECT_EQ(ReadVarInt(r), c.value);
    EXPECT_TRUE(r.AtEnd());
  }
}

TEST(VarInt, LongFormsLoseTheHighBitsAndTruncationIsAnError) {
  // Six groups: the top group is pushed out of the 32 bits.
  Bytes longForm{0xFF, 0x80, 0x80, 0x80, 0x80, 0x05};
  TCatalogReader r(longForm);
  EXPECT_EQ(ReadVarInt(r), 5);
  // Leading zero groups are harmless.
  Bytes padded{0x80, 0x80, 0x01};
  TCatalogReader p(padded);
  EXPECT_EQ(ReadVarInt(p), 1);

  Bytes cut{0x81, 0x80};
  TCatalogReader c(cut);
  EXPECT_THROW(ReadVarInt(c), EStreamReadError);
  TCatalogReader empty(nullptr, 0);
  EXPECT_THROW(ReadVarInt(empty), EStreamReadError);

  TCatalogWriter w;
  WriteVarInt(w, 300, true);
  EXPECT_EQ(w.Bytes, (Bytes{0x02, 0x82, 0x2C}));
}

TEST(VarString, CountThenBytesAndBoundsChecked) {
  TCatalogWriter w;
  WriteVarString(w, "KyrDataBase");
  EXPECT_EQ(w.Bytes.size(), 12u);
  EXPECT_EQ(w.Bytes[0], 11);
  TCatalogReader r(w.Bytes);
  EXPECT_EQ(ReadVarString(r), "KyrDataBase");

  for (const Bytes& bad :
       {Bytes{0x05, 'a', 'b'}, Bytes{0x8F, 0xFF, 0xFF, 0xFF, 0x7F}, Bytes{0x87, 0xFF, 0xFF, 0xFF, 0x7F}}) {
    TCatalogReader b(bad);
    EXPECT_THROW(ReadVarString(b), EStreamReadError);
  }
}

TEST(CatalogRecord, ClearSetsEveryTableDefault) {
  TSampleRecord r;
  EXPECT_EQ(r.Number, 5);
  EXPECT_EQ(r.AlwaysWritten, 1);
  EXPECT_EQ(r.Small, 4);
  EXPECT_EQ(r.Choice, TSampleEnum::B);
  EXPECT_EQ(r.Words, (std::array<uint16_t, 3>{9, 9, 9}));
  EXPECT_TRUE(r.Block.Empty());
  EXPECT_EQ(r.Title, "untitled");
  EXPECT_EQ(r.Inner.Value, 7);
  EXPECT_EQ(r.Flag, 1);
  EXPECT_EQ(r.Ratio, 1.5);
}

TEST(CatalogRecord, AllDefaultsWriteTheSingleZeroByte) {
  TDefaultsOnly r;
  EXPECT_EQ(r.SaveToBytes(), Bytes{0x00});
  r.A = -1;
  // An integer chunk of -1: ID, then length 5, then the five bytes.
  EXPECT_EQ(r.SaveToBytes(), (Bytes{0x01, 0x05, 0x8F, 0xFF, 0xFF, 0xFF, 0x7F, 0x00}));
}

TEST(CatalogRecord, WritesInIdOrderWithKindRules) {
  TSampleRecord r;
  r.Title = "";
  TChunkWriter expect;
  expect
      .IntChunk(2, 1) // forced by the MaxInt default
      .Chunk(3, {4})  // bytes are always written
      .Chunk(4, {1})
      .Chunk(5, {9, 0, 9, 0, 9, 0})
      .Chunk(6, Bytes{}) // an empty buffer too
      .Chunk(8, Bytes{}) // a string that is not omit-empty
      .Chunk(9, {0x00})  // an empty list: count 0
      .Chunk(10, {0x00}) // a record of defaults: its closing zero
      .End();
  EXPECT_EQ(r.SaveToBytes(), expect.Bytes);
}

TEST(CatalogRecord, NonDefaultValuesSurviveWriteReadWrite) {
  TSampleRecord r;
  r.Number = -70000;
  r.AlwaysWritten = 123456;
  r.Small = 200;
  r.Choice = TSampleEnum::C;
  r.Words = {1, 0xFFFF, 300};
  r.Block.Bytes = {1, 2, 3};
  r.Title = "\x83\x65\x83\x58\x83\x67"; // code-page-932 bytes kept as they are
  r.Note = "n";
  r.Things.Get(3).Power = 4;
  r.Things.Get(1).Name = "first";
  r.Inner.Value = 0;
  r.Flag = 0;
  r.Ratio = -0.25;
  Bytes first = r.SaveToBytes();

  TSampleRecord back;
  back.LoadFromBytes(first);
  EXPECT_EQ(back.Number, -70000);
  EXPECT_EQ(back.AlwaysWritten, 123456);
  EXPECT_EQ(back.Small, 200);
  EXPECT_EQ(back.Choice, TSampleEnum::C);
  EXPECT_EQ(back.Words, r.Words);
  EXPECT_EQ(back.Block, r.Block);
  EXPECT_EQ(back.Title, r.Title);
  ASSERT_EQ(back.Things.Count(), 2);
  EXPECT_EQ(back.Things.Items(0)->Name, "first");
  EXPECT_EQ(back.Things.Items(1)->ID, 3);
  EXPECT_EQ(back.Things.Items(1)->Power, 4);
  EXPECT_EQ(back.Inner.Value, 0);
  EXPECT_EQ(back.Flag, 0);
  EXPECT_EQ(back.Ratio, -0.25);
  EXPECT_EQ(back.SaveToBytes(), first);

  TSampleRecord copy;
  copy.Assign(r);
  EXPECT_EQ(copy.SaveToBytes(), first);
}

TEST(CatalogRecord, ReaderRulesForLengthsRepeatsAndUnknownChunks) {
  TChunkWriter in;
  in.Chunk(1, {0x82, 0x2C, 0xAA, 0xBB}) // an integer chunk longer than its varint
      .Chunk(3, {1, 2})                 // a 1-byte field given 2 bytes: ignored
      .Chunk(5, {1, 0, 2, 0})           // a 6-byte field given 4: ignored
      .Chunk(7, Bytes{})                // empty string over a non-empty default
      .Chunk(11, {0, 0})                // a flag of length 2: ignored
      .Chunk(12, {0, 0, 0, 0})          // a real of length 4: ignored
      .Chunk(500, {9, 9, 9})            // unknown: kept
      .IntChunk(2, 8)
      .IntChunk(2, 9)                            // repeated: read again over the earlier value
      .Chunk(10, {0x01, 0x01, 0x03, 0x00, 0xEE}) // nested record with trailing bytes in its chunk
      .End();
  TSampleRecord r;
  r.LoadFromBytes(in.Bytes);
  EXPECT_EQ(r.Number, 300);
  EXPECT_EQ(r.Small, 4);
  EXPECT_EQ(r.Words, (std::array<uint16_t, 3>{9, 9, 9}));
  EXPECT_EQ(r.Title, "");
  EXPECT_EQ(r.Flag, 1);
  EXPECT_EQ(r.Ratio, 1.5);
  EXPECT_EQ(r.AlwaysWritten, 9);
  EXPECT_EQ(r.Inner.Value, 3);
  ASSERT_EQ(r.UnknownChunks.count(500), 1u);
  EXPECT_EQ(r.UnknownChunks[500], (Bytes{9, 9, 9}));

  // The unknown chunk is written back in its ID order; a fresh load forgets it.
  Bytes out = r.SaveToBytes();
  TChunkWriter tail;
  tail.Chunk(500, {9, 9, 9}).End();
  ASSERT_GE(out.size(), tail.Bytes.size());
  EXPECT_TRUE(
      std::equal(tail.Bytes.begin(), tail.Bytes.end(), out.end() - static_cast<long>(tail.Bytes.size())));
  r.LoadFromBytes(Bytes{0x00});
  EXPECT_TRUE(r.UnknownChunks.empty());
  EXPECT_EQ(r.Number, 5);
}

TEST(CatalogRecord, DamagedInputRaisesTheReadError) {
  TChunkWriter good;
  good.IntChunk(1, 300).StringChunk(7, "abc").Chunk(9, TChunkWriter().VarInt(1).VarInt(1).End()).End();
  // Every cut of a valid record fails cleanly.
  for (size_t cut = 0; cut < good.Bytes.size(); ++cut) {
    Bytes part(good.Bytes.begin(), good.Bytes.begin() + static_cast<long>(cut));
    TSampleRecord r;
    EXPECT_THROW(r.LoadFromBytes(part), EStreamReadError) << cut;
  }
  struct Case {
    const char* what;
    Bytes bytes;
  };
  for (const Case& c : {Case{"length beyond the data", {0x07, 0x7F, 'a', 0x00}},
                        Case{"negative length", {0x63, 0x8F, 0xFF, 0xFF, 0xFF, 0x7D, 0x00}},
                        Case{"huge length", {0x06, 0x87, 0xFF, 0xFF, 0xFF, 0x7F, 0x00}},
                        Case{"no closing zero", {0x01, 0x01, 0x05}}}) {
    TSampleRecord r;
    EXPECT_THROW(r.LoadFromBytes(c.bytes), EStreamReadError) << c.what;
  }
}

// A nested list or record ends inside its own chunk: one whose closing byte lies beyond the chunk is
// a read error, even when the chunks after it would supply the missing bytes.
TEST(CatalogRecord, NestedListsAndRecordsAreReadFromTheirChunkAlone) {
  struct Case {
    const char* what;
    int32_t id;
    Bytes payload; // lacks its last byte, a 00
  };
  for (const Case& c : {Case{"record", 10, TChunkWriter().IntChunk(1, 3).Bytes},
                        Case{"list", 9, TChunkWriter().VarInt(1).VarInt(4).StringChunk(1, "ab").Bytes}}) {
    // Alone, and followed by a chunk whose first byte would close the nested one.
    for (bool followed : {false, true}) {
      TChunkWriter file;
      file.Chunk(c.id, c.payload);
      if (followed) file.Raw({0x00});
      file.End();
      TSampleRecord r;
      EXPECT_THROW(r.LoadFromBytes(file.Bytes), EStreamReadError) << c.what << (followed ? " followed" : "");
    }
  }
  // A nested record may leave bytes of its chunk unread; the reader goes on after the chunk.
  TSampleRecord r;
  r.LoadFromBytes(TChunkWriter()
                      .Chunk(10, TChunkWriter().IntChunk(1, 3).End().Raw({0x01, 0x02}))
                      .IntChunk(1, 9)
                      .End()
                      .Bytes);
  EXPECT_EQ(r.Inner.Value, 3);
  EXPECT_EQ(r.Number, 9);
}

TEST(CatalogList, ItemsComeSortedAndRepeatedIdsLoadIntoOneItem) {
  TChunkWriter in;
  in.VarInt(4);
  in.VarInt(5).IntChunk(2, 50).End();
  in.VarInt(2).IntChunk(2, 20).End();
  in.VarInt(5).StringChunk(1, "again").End(); // the same item again: cleared and read anew
  in.VarInt(1).End();
  TSampleList list;
  list.LoadFromBytes(in.Bytes);
  ASSERT_EQ(list.Count(), 3);
  EXPECT_EQ(list.Items(0)->ID, 1);
  EXPECT_EQ(list.Items(1)->ID, 2);
  EXPECT_EQ(list.Items(1)->Power, 20);
  EXPECT_EQ(list.Items(2)->ID, 5);
  EXPECT_EQ(list.Items(2)->Name, "again");
  EXPECT_EQ(list.Items(2)->Power, 10);
  EXPECT_EQ(list.Items(3), nullptr);
  EXPECT_EQ(list.Items(-1), nullptr);

  Bytes written = list.SaveToBytes();
  TChunkWriter expect;
  expect.VarInt(3).VarInt(1).End().VarInt(2).IntChunk(2, 20).End().VarInt(5).StringChunk(1, "again").End();
  EXPECT_EQ(written, expect.Bytes);
}

TEST(CatalogList, FailedLoadLeavesTheListEmpty) {
  TSampleList list;
  list.AddNew();
  TChunkWriter in;
  in.VarInt(3).VarInt(1).End().VarInt(2).IntChunk(2, 20); // second item cut off
  EXPECT_THROW(list.LoadFromBytes(in.Bytes), EStreamReadError);
  EXPECT_EQ(list.Count(), 0);

  // A count far beyond the data ends in the read error too, not in a long loop.
  TChunkWriter many;
  many.VarInt(CatalogMaxInt).VarInt(1).End();
  EXPECT_THROW(list.LoadFromBytes(many.Bytes), EStreamReadError);
  EXPECT_EQ(list.Count(), 0);
}

TEST(CatalogList, FindGetAddNewDelete) {
  TSampleList list;
  EXPECT_EQ(list.Find(1), nullptr);
  EXPECT_EQ(list.AddNew().ID, 1);
  list.Get(2);
  list.Get(7);
  // Find of 7 is not at index 6: found by the search; 8 is above the last and none at once.
  EXPECT_EQ(list.Find(7), list.Items(2));
  EXPECT_EQ(list.Find(8), nullptr);
  EXPECT_EQ(list.Find(3), nullptr);
  EXPECT_EQ(list.Find(0), nullptr);
  EXPECT_EQ(list.AddNew().ID, 8);
  TSampleItem& mid = list.Get(4);
  EXPECT_EQ(list.Items(2), &mid);
  EXPECT_EQ(&list.Get(4), &mid);
  EXPECT_THROW(list.CheckedFind(3, "Invalid Sample"), EZanError);
  try {
    list.CheckedFind(5, "Invalid Sample");
  } catch (const EZanError& e) {
    EXPECT_STREQ(e.what(), "Invalid Sample");
  }
  EXPECT_EQ(&list.CheckedAt(0, "x"), list.Items(0));
  EXPECT_THROW(list.CheckedAt(5, "x"), EZanError);

  TSampleList five;
  for (int i = 0; i < 5; ++i) five.AddNew().Power = i + 1;
  five.Delete(3);
  ASSERT_EQ(five.Count(), 4);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(five.Items(i)->ID, i + 1);
  EXPECT_EQ(five.Items(2)->Power, 4); // the old item 4 is now 3
  five.Delete(9);                     // absent: nothing happens
  EXPECT_EQ(five.Count(), 4);
}

TEST(CatalogList, AssignCopiesItemsById) {
  TSampleList a;
  a.Get(2).Power = 22;
  a.Get(9).Name = "nine";
  TSampleList b;
  b.AddNew();
  b.Assign(a);
  ASSERT_EQ(b.Count(), 2);
  EXPECT_EQ(b.Items(0)->ID, 2);
  EXPECT_EQ(b.Items(0)->Power, 22);
  EXPECT_EQ(b.Find(9)->Name, "nine");
}

TEST(CatalogTable, ToolsWalkFieldsByNameAndKind) {
  TSampleRecord r;
  const TCatalogTable& t = r.Table();
  EXPECT_STREQ(t.Name(), "sample");
  ASSERT_EQ(t.Fields().size(), 12u);
  EXPECT_EQ(t.FindField("number")->Id, 1);
  EXPECT_EQ(t.FindField(99), nullptr);
  EXPECT_EQ(t.FindField("nope"), nullptr);

  t.FindField("number")->SetInt(r, 42);
  EXPECT_EQ(r.Number, 42);
  t.FindField("small")->SetInt(r, 17);
  EXPECT_EQ(r.Small, 17);
  EXPECT_EQ(t.FindField("choice")->GetInt(r), 1);
  EXPECT_EQ(t.FindField("flag")->GetInt(r), 1);
  t.FindField("ratio")->SetReal(r, 2.0);
  EXPECT_EQ(r.Ratio, 2.0);
  t.FindField("title")->String(r) = "x";
  EXPECT_EQ(r.Title, "x");

  const TCatalogField& words = *t.FindField("words");
  EXPECT_EQ(words.ElementWidth, 2);
  EXPECT_EQ(words.GetElements(r), (std::vector<int64_t>{9, 9, 9}));
  EXPECT_FALSE(words.SetElements(r, {1, 2}));
  EXPECT_TRUE(words.SetElements(r, {1, 2, 65535}));
  EXPECT_EQ(r.Words, (std::array<uint16_t, 3>{1, 2, 65535}));
  EXPECT_THROW(words.GetInt(r), EInternalError);

  const TCatalogField& block = *t.FindField("block");
  EXPECT_TRUE(block.SetElements(r, {258, 3}));
  EXPECT_EQ(r.Block.Bytes, (Bytes{2, 1, 3, 0}));
  EXPECT_EQ(r.Block.U16(0), 258);
  EXPECT_EQ(r.Block.U16(2, 77), 77);

  TCatalog& things = t.FindField("things")->List(r);
  EXPECT_STREQ(things.ItemTableName(), "sample_item");
  TCatalogItem& item = things.Get(3);
  item.Table().FindField("power")->SetInt(item, 1);
  EXPECT_EQ(r.Things.Find(3)->Power, 1);
  TCatalogBaseItem& inner = t.FindField("inner")->Record(r);
  EXPECT_STREQ(inner.Table().Name(), "nested");
}

TEST(CatalogTable, RejectsRepeatedOrOutOfRangeIds) {
  struct TBad : TCatalogBaseItem {
    int32_t A = 0;
  };
  EXPECT_THROW(TCatalogTable("bad", {FieldInt<&TBad::A>(3, "a", 0), FieldInt<&TBad::A>(3, "b", 0)}),
               EInternalError);
  EXPECT_THROW(TCatalogTable("bad", {FieldInt<&TBad::A>(1000, "a", 0)}), EInternalError);
}

TEST(CatalogList, ManyItemsListedBackwardsLoadSorted) {
  TChunkWriter in;
  const int32_t n = 50000;
  in.VarInt(n + 1);
  in.VarInt(n + 10).End(); // an ascending start, then everything backwards
  for (int32_t id = n; id >= 1; --id) in.VarInt(id).IntChunk(2, id).End();
  TSampleList list;
  list.LoadFromBytes(in.Bytes);
  ASSERT_EQ(list.Count(), n + 1);
  for (int32_t i = 0; i < n; ++i) {
    ASSERT_EQ(list.Items(i)->ID, i + 1);
    ASSERT_EQ(list.Items(i)->Power, i + 1);
  }
  EXPECT_EQ(list.Items(n)->ID, n + 10);
  EXPECT_EQ(list.Find(n + 10)->Power, 10);
  // The same ID again after the list turned unordered still loads into its one item.
  TChunkWriter again;
  again.VarInt(3).VarInt(4).End().VarInt(2).End().VarInt(4).IntChunk(2, 44).End();
  list.LoadFromBytes(again.Bytes);
  ASSERT_EQ(list.Count(), 2);
  EXPECT_EQ(list.Find(4)->Power, 44);
}
