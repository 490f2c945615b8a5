// Guards of the fast paths of the loaders: lists in any ID order and of hostile counts, items loaded
// without a second Clear, unknown chunks held only when present, and scripts kept encoded until used.
#include "data/Catalog.h"
#include "data/EventRecords.h"
#include "support/ChunkWriter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <random>

namespace {

using Bytes = std::vector<uint8_t>;

// A list element whose Clear puts a value the table does not give, so a load that skipped a Clear
// it needed would show.
class TGuardItem : public TCatalogItem {
public:
  int32_t Power = 0;
  int32_t Loads = 0; // not a chunk: counts AfterLoad
  explicit TGuardItem(int32_t id = 0) : TCatalogItem(id) { Clear(); }
  const TCatalogTable& Table() const override {
    using T = TGuardItem;
    static const TCatalogTable table("guard_item", {
                                                       FieldString<&T::Name>(1, "name", "none", true),
                                                       FieldInt<&T::Power>(2, "power", 10),
                                                   });
    return table;
  }
  void Clear() override {
    TCatalogItem::Clear();
    Loads = 0;
  }

protected:
  void AfterLoad() override { ++Loads; }
};
using TGuardList = TCatalogList<TGuardItem>;

std::string NameOf(int32_t id) {
  std::string name = std::to_string(id);
  name.insert(name.begin(), 'n');
  return name;
}

// A list of (ID, name) items in the given order.
Bytes ListBytes(const std::vector<int32_t>& ids) {
  TChunkWriter w;
  w.VarInt(static_cast<int32_t>(ids.size()));
  for (int32_t id : ids) w.VarInt(id).StringChunk(1, NameOf(id)).End();
  return w.Bytes;
}

void ExpectAscendingWithNames(const TGuardList& list, const std::vector<int32_t>& sortedIds) {
  ASSERT_EQ(list.Count(), static_cast<int32_t>(sortedIds.size()));
  for (int32_t i = 0; i < list.Count(); ++i) {
    const TGuardItem* item = list.Items(i);
    ASSERT_EQ(item->ID, sortedIds[static_cast<size_t>(i)]);
    ASSERT_EQ(item->Name, NameOf(item->ID));
    ASSERT_EQ(item->Power, 10);
    ASSERT_EQ(item->Loads, 1);
  }
}

TEST(CatalogListOrder, LargeListsInAnyOrderLoadSorted) {
  constexpr int32_t n = 100000;
  std::vector<int32_t> ascending(n);
  std::iota(ascending.begin(), ascending.end(), 1);
  std::vector<int32_t> descending(ascending.rbegin(), ascending.rend());
  std::vector<int32_t> shuffled = ascending;
  std::shuffle(shuffled.begin(), shuffled.end(), std::mt19937(5));
  // In order at first, then one step back, then in order again.
  std::vector<int32_t> oneBack = ascending;
  std::swap(oneBack[n / 2], oneBack[n / 2 + 1]);
  for (const auto* order : {&ascending, &descending, &shuffled, &oneBack}) {
    TGuardList list;
    list.LoadFromBytes(ListBytes(*order));
    ExpectAscendingWithNames(list, ascending);
    EXPECT_EQ(list.Find(n / 2)->ID, n / 2);
  }
}

TEST(CatalogListOrder, RepeatedIdsLoadAgainIntoTheSameItem) {
  // The second load of an ID clears the item first: chunks of the first load do not survive.
  for (const std::vector<int32_t>& order :
       {std::vector<int32_t>{1, 2, 2, 3}, std::vector<int32_t>{3, 1, 3, 2}, std::vector<int32_t>{3, 2, 1, 2},
        std::vector<int32_t>{1, 3, 2, 1}}) {
    TChunkWriter w;
    w.VarInt(static_cast<int32_t>(order.size()));
    std::vector<bool> seen(4, false);
    for (int32_t id : order) {
      w.VarInt(id);
      if (!seen[static_cast<size_t>(id)])
        w.IntChunk(2, 100 + id); // first time: a power only
      else
        w.StringChunk(1, "again"); // second time: a name only
      w.End();
      seen[static_cast<size_t>(id)] = true;
    }
    TGuardList list;
    list.LoadFromBytes(w.Bytes);
    ASSERT_EQ(list.Count(), 3);
    for (int32_t id = 1; id <= 3; ++id) {
      const TGuardItem& item = *list.Items(id - 1);
      EXPECT_EQ(item.ID, id);
      bool twice = std::count(order.begin(), order.end(), id) == 2;
      EXPECT_EQ(item.Power, twice ? 10 : 100 + id) << id;
      EXPECT_EQ(item.Name, twice ? "again" : "none") << id;
      EXPECT_EQ(item.Loads, 1) << id;
    }
  }
}

TEST(CatalogListOrder, HostileCountsFailCleanly) {
  // A count far beyond the data, in order and out of order: the read error, an empty list.
  for (const Bytes& data : {TChunkWriter().VarInt(CatalogMaxInt).VarInt(1).End().Bytes,
                            TChunkWriter().VarInt(CatalogMaxInt).VarInt(5).End().VarInt(2).End().Bytes,
                            TChunkWriter().VarInt(CatalogMaxInt).Bytes}) {
    TGuardList list;
    list.AddNew();
    EXPECT_THROW(list.LoadFromBytes(data), EStreamReadError);
    EXPECT_EQ(list.Count(), 0);
  }
  // A negative count is no items.
  TGuardList list;
  list.LoadFromBytes(TChunkWriter().VarInt(-3).Bytes);
  EXPECT_EQ(list.Count(), 0);
}

TEST(CatalogListOrder, ListKeepsItemsItsClearLeaves) {
  // A list whose Clear leaves an item: a file item of that ID loads into it (cleared first).
  class TKeepZero : public TCatalogList<TGuardItem> {
  public:
    void Clear() override {
      TCatalog::Clear();
      Get(0).Power = 55;
    }
  };
  TKeepZero list;
  list.LoadFromBytes(ListBytes({2, 0, 1}));
  ASSERT_EQ(list.Count(), 3);
  EXPECT_EQ(list.Items(0)->ID, 0);
  EXPECT_EQ(list.Items(0)->Power, 10);
  EXPECT_EQ(list.Items(0)->Name, "n0");
  EXPECT_EQ(list.Items(2)->Name, "n2");
}

TEST(CatalogUnknownChunks, HeldOnlyWhenPresentAndCopiedWithTheRecord) {
  TGuardItem plain(1);
  EXPECT_TRUE(plain.UnknownChunks.empty());
  EXPECT_EQ(plain.UnknownChunks.begin(), plain.UnknownChunks.end());
  EXPECT_EQ(plain.UnknownChunks.find(5), plain.UnknownChunks.end());
  EXPECT_EQ(plain.UnknownChunks.erase(5), 0u);

  TGuardItem item(1);
  item.LoadFromBytes(TChunkWriter().Chunk(7, {1, 2}).IntChunk(2, 3).Chunk(900, {9}).End().Bytes);
  ASSERT_EQ(item.UnknownChunks.size(), 2u);
  EXPECT_EQ(item.UnknownChunks.at(7), (Bytes{1, 2}));

  TGuardItem copy = item; // deep: changing the copy leaves the original
  copy.UnknownChunks[7] = {5};
  EXPECT_EQ(item.UnknownChunks.at(7), (Bytes{1, 2}));
  TGuardItem assigned(2);
  assigned.Assign(item);
  EXPECT_EQ(assigned.UnknownChunks, item.UnknownChunks);
  EXPECT_EQ(assigned.SaveToBytes(), item.SaveToBytes());

  item.Clear();
  EXPECT_TRUE(item.UnknownChunks.empty());
  EXPECT_EQ(item.SaveToBytes(), TGuardItem(1).SaveToBytes());
}

// A script line in the file's form.
TChunkWriter& Line(TChunkWriter& w, int32_t code, int32_t indent, const std::string& text,
                   std::initializer_list<int32_t> params) {
  w.VarInt(code).VarInt(indent).Text(text).VarInt(static_cast<int32_t>(params.size()));
  for (int32_t p : params) w.VarInt(p);
  return w;
}

TEST(EventScriptStorage, KeptBlockBehavesAsTheDecodedLines) {
  TChunkWriter s;
  Line(s, 10110, 0, "Hi", {});
  Line(s, 10310, 1, "", {0, 1, -5, 300});
  Line(s, 0, 0, "", {});
  TKyrEventScriptList kept;
  kept.Decode(s.Bytes);
  EXPECT_EQ(kept.Count(), 3);
  EXPECT_EQ(kept.Encode(), s.Bytes);

  TKyrEventScriptList other;
  other.Decode(s.Bytes);
  EXPECT_TRUE(kept == other);
  ASSERT_NE(other.Items(1), nullptr); // decodes the copy only
  EXPECT_EQ(other.Items(1)->Param(2), -5);
  EXPECT_EQ(other.Items(3), nullptr);
  EXPECT_TRUE(kept == other);
  EXPECT_EQ(other.Encode(), s.Bytes);

  // A change through the lines is what gets encoded.
  other.Lines()[0].Text = "Ho";
  EXPECT_FALSE(kept == other);
  TKyrEventScriptList copy = kept;
  copy.Add(TKyrEventScriptLine{});
  EXPECT_EQ(copy.Count(), 4);
  EXPECT_EQ(kept.Count(), 3);
  kept.Clear();
  EXPECT_EQ(kept.Count(), 0);
  EXPECT_TRUE(kept.Encode().empty());
}

TEST(EventScriptStorage, LongFormVarintsAreWrittenShort) {
  // Code 5 written with an empty leading group; the writer gives it back in one byte.
  Bytes longForm = {0x80, 0x05, 0x00, 0x00, 0x00};
  TKyrEventScriptList list;
  list.Decode(longForm);
  EXPECT_EQ(list.Count(), 1);
  EXPECT_EQ(list.Encode(), (Bytes{0x05, 0x00, 0x00, 0x00}));
  TKyrEventScriptList shortForm;
  shortForm.Decode(Bytes{0x05, 0x00, 0x00, 0x00});
  EXPECT_TRUE(list == shortForm);
}

TEST(EventScriptStorage, DamageIsFoundWhenTheScriptIsLoaded) {
  TChunkWriter good;
  Line(good, 10110, 0, "Hi", {1, 2});
  struct Case {
    const char* what;
    Bytes bytes;
  };
  Bytes cutText = good.Bytes;
  cutText.resize(4);
  Bytes cutParams = good.Bytes;
  cutParams.pop_back();
  TChunkWriter hugeCount;
  hugeCount.VarInt(1).VarInt(0).Text("").VarInt(CatalogMaxInt);
  TChunkWriter negativeText;
  negativeText.VarInt(1).VarInt(0).VarInt(-1);
  for (const Case& c :
       {Case{"cut text", cutText}, Case{"cut params", cutParams}, Case{"huge count", hugeCount.Bytes},
        Case{"negative text", negativeText.Bytes}, Case{"cut varint", Bytes{0x81}}}) {
    TKyrEventScriptList list;
    list.Decode(good.Bytes);
    EXPECT_THROW(list.Decode(c.bytes), EStreamReadError) << c.what;
    EXPECT_EQ(list.Count(), 0) << c.what;
    EXPECT_TRUE(list.Lines().empty()) << c.what;

    TChunkWriter record;
    record.IntChunk(21, static_cast<int32_t>(c.bytes.size())).Chunk(22, c.bytes).End();
    TKyrCommonEventItem common(1);
    EXPECT_THROW(common.LoadFromBytes(record.Bytes), EStreamReadError) << c.what;
  }
}

TEST(EventScriptStorage, LoadedCommonEventsSaveAsRead) {
  TChunkWriter s;
  for (int32_t i = 0; i < 50; ++i) Line(s, 10000 + i, i % 3, i % 2 ? "t" : "", {i, -i});
  Line(s, 0, 0, "", {});
  TChunkWriter list;
  list.VarInt(2);
  for (int32_t id : {2, 1})
    list.VarInt(id)
        .StringChunk(1, "ev")
        .IntChunk(21, static_cast<int32_t>(s.Bytes.size()))
        .Chunk(22, s.Bytes)
        .End();
  TKyrCommonEvent events;
  events.LoadFromBytes(list.Bytes);
  ASSERT_EQ(events.Count(), 2);
  EXPECT_TRUE(events.Items(0)->HasScript());
  EXPECT_EQ(events.Items(1)->Script.Count(), 51);
  Bytes saved = events.SaveToBytes();
  TKyrCommonEvent again;
  again.LoadFromBytes(saved);
  EXPECT_EQ(again.SaveToBytes(), saved);
  EXPECT_EQ(again.Items(0)->Script.Items(49)->Text, "t");
  EXPECT_TRUE(again.Items(1)->Script == events.Items(0)->Script);
}

} // namespace
