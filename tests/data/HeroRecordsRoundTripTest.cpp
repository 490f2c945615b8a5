// Write-read-write identity, unknown chunks and truncated input for every hero, skill, item, monster,
// troop, terrain, attribute, condition, battle animation and chipset record.
#include "data/BattleRecords.h"
#include "data/ChipSetRecords.h"
#include "data/HeroRecords.h"
#include "data/MonsterRecords.h"
#include "support/ChunkWriter.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <set>

namespace {

// Moves every field of a record away from its writer's default, through its chunk table, so that
// every chunk has to be written and read back.
void FillRecord(TCatalogBaseItem& record, int depth);

void FillList(TCatalog& list, int depth) {
  list.Clear();
  if (depth > 3) return;
  // A gap between the IDs, so that the list's IDs travel too.
  for (int32_t id : {1, 3}) FillRecord(list.Get(id), depth + 1);
}

void FillRecord(TCatalogBaseItem& record, int depth) {
  for (const TCatalogField& f : record.Table().Fields()) {
    switch (f.Kind) {
    case vkInteger:
      // Odd IDs get a negative value: five-byte varints travel too.
      f.SetInt(record, f.Id % 2 ? -(f.Id * 37 + 5) : f.DefaultInt + 1000 + f.Id);
      break;
    case vkBoolean:
      f.SetInt(record, f.DefaultInt ? 0 : 1);
      break;
    case vkBytes: {
      std::vector<uint8_t> bytes = f.GetBytes(record);
      for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<uint8_t>(i * 7 + f.Id + 3);
      ASSERT_TRUE(f.SetBytes(record, bytes));
      break;
    }
    case vkBuffer:
      f.SetBytes(record, {1, 2, 3, static_cast<uint8_t>(f.Id)});
      break;
    case vkString:
      f.String(record) = std::string("text ") + f.Name + " \x82\xa0";
      break;
    case vkList:
      FillList(f.List(record), depth);
      break;
    case vkRecord:
      FillRecord(f.Record(record), depth + 1);
      break;
    default:
      break;
    }
  }
  // A script carrier encodes its lines over its script bytes when written.
  if (auto* carrier = dynamic_cast<TKyrBaseEventPageItem*>(&record)) {
    TKyrEventScriptLine line;
    line.Code = 10110;
    line.Indent = 0;
    line.Text = "hello";
    line.Params = {1, -1, 300};
    carrier->Script.Lines().insert(carrier->Script.Lines().begin(), line);
  }
}

// The chunk IDs at the top level of a record's encoding.
std::set<int32_t> TopLevelChunks(const std::vector<uint8_t>& bytes) {
  std::set<int32_t> ids;
  TCatalogReader reader(bytes);
  for (;;) {
    int32_t id = ReadVarInt(reader);
    if (id == 0) break;
    int32_t length = ReadVarInt(reader);
    ids.insert(id);
    reader.Seek(reader.Position() + static_cast<size_t>(length));
  }
  return ids;
}

// The record's encoding from its fields (a loaded animation would otherwise write its kept bytes).
std::vector<uint8_t> Encode(TCatalogBaseItem& record) {
  if (auto* animation = dynamic_cast<TKyrAnimationItem*>(&record)) {
    TCatalogWriter writer;
    animation->SaveEncoded(writer);
    return writer.Bytes;
  }
  return record.SaveToBytes();
}

struct TRecordKind {
  const char* Name;
  std::function<std::unique_ptr<TCatalogItem>()> Make;
};

const std::vector<TRecordKind>& RecordKinds() {
  static const std::vector<TRecordKind> kinds = {
      {"hero", [] { return std::make_unique<TKyrPlayerItem>(2); }},
      {"hero_learning", [] { return std::make_unique<TKyrPlayerLearningItem>(2); }},
      {"skill", [] { return std::make_unique<TKyrSkillItem>(2); }},
      {"item", [] { return std::make_unique<TKyrItemItem>(2); }},
      {"monster", [] { return std::make_unique<TKyrMonsterItem>(2); }},
      {"monster_action", [] { return std::make_unique<TKyrMonsterActItem>(2); }},
      {"troop", [] { return std::make_unique<TKyrMonGroupItem>(2); }},
      {"troop_member", [] { return std::make_unique<TKyrMonGroupMonsterItem>(2); }},
      {"battle_page", [] { return std::make_unique<TKyrBattleEventPageItem>(2); }},
      {"terrain", [] { return std::make_unique<TKyrGroundItem>(2); }},
      {"attribute", [] { return std::make_unique<TKyrAttribItem>(2); }},
      {"condition", [] { return std::make_unique<TKyrStatusItem>(2); }},
      {"animation", [] { return std::make_unique<TKyrAnimationItem>(2); }},
      {"animation_frame", [] { return std::make_unique<TKyrAnimationPatternItem>(2); }},
      {"animation_cell", [] { return std::make_unique<TKyrAnimationCellItem>(2); }},
      {"animation_timing", [] { return std::make_unique<TKyrAnimationTimingItem>(2); }},
      {"chipset", [] { return std::make_unique<TKyrChipSetItem>(2); }},
  };
  return kinds;
}

class RecordRoundTrip : public testing::TestWithParam<size_t> {
protected:
  const TRecordKind& Kind() const { return RecordKinds()[GetParam()]; }
};

TEST_P(RecordRoundTrip, EveryFieldIsWrittenAndReadBackByteForByte) {
  auto original = Kind().Make();
  ASSERT_STREQ(original->Table().Name(), Kind().Name);
  FillRecord(*original, 0);
  std::vector<uint8_t> first = original->SaveToBytes();

  std::set<int32_t> written = TopLevelChunks(first);
  for (const TCatalogField& f : original->Table().Fields())
    EXPECT_TRUE(written.count(f.Id)) << Kind().Name << " chunk " << f.Id << " (" << f.Name << ") not written";

  auto copy = Kind().Make();
  copy->LoadFromBytes(first);
  EXPECT_EQ(copy->SaveToBytes(), first);
  EXPECT_EQ(Encode(*copy), first);
}

TEST_P(RecordRoundTrip, EmptyRecordReadsAsAFreshOne) {
  auto fresh = Kind().Make();
  auto loaded = Kind().Make();
  FillRecord(*loaded, 0);
  loaded->LoadFromBytes({0x00});
  EXPECT_EQ(Encode(*loaded), Encode(*fresh));
}

TEST_P(RecordRoundTrip, UnknownChunksAreSkippedAndKept) {
  auto original = Kind().Make();
  FillRecord(*original, 0);
  std::vector<uint8_t> plain = original->SaveToBytes();

  // The same record with an unknown chunk in front: the known fields still load, and the unknown chunk
  // is written back in its ID's place (after every known chunk, before the closing zero).
  const std::vector<uint8_t> payload = {0xAA, 0x00, 0x80};
  TChunkWriter withUnknown;
  withUnknown.Chunk(998, payload).Raw(plain);
  auto loaded = Kind().Make();
  loaded->LoadFromBytes(withUnknown.Bytes);

  TChunkWriter expected;
  expected.Raw(std::vector<uint8_t>(plain.begin(), plain.end() - 1)).Chunk(998, payload).End();
  EXPECT_EQ(Encode(*loaded), expected.Bytes);
}

TEST_P(RecordRoundTrip, EveryTruncationIsAReadError) {
  auto original = Kind().Make();
  FillRecord(*original, 0);
  std::vector<uint8_t> bytes = original->SaveToBytes();
  for (size_t length = 0; length < bytes.size(); ++length) {
    std::vector<uint8_t> cut(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(length));
    auto loaded = Kind().Make();
    EXPECT_THROW(loaded->LoadFromBytes(cut), EStreamReadError) << Kind().Name << " cut at " << length;
  }
}

INSTANTIATE_TEST_SUITE_P(AllRecords, RecordRoundTrip, testing::Range<size_t>(0, RecordKinds().size()),
                         [](const testing::TestParamInfo<size_t>& info) {
                           return std::string(RecordKinds()[info.param].Name);
                         });

// Every database list of these records: a list with IDs 1, 2 and 5 refuses 0, the gap and the end.
struct TListKind {
  const char* Message;
  std::function<void(int32_t)> Lookup; // on a list holding IDs 1, 2 and 5
};

template <class TList> std::function<void(int32_t)> CheckedLookup() {
  auto list = std::make_shared<TList>();
  for (int32_t id : {1, 2, 5}) list->Get(id);
  return [list](int32_t id) { list->CheckedGet(id); };
}

TEST(DatabaseLists, CheckedLookupsRaiseTheirMessages) {
  const std::vector<TListKind> kinds = {
      {"Invalid Hero", CheckedLookup<TKyrPlayer>()},
      {"Invalid Skill", CheckedLookup<TKyrSkill>()},
      {"Invalid Item", CheckedLookup<TKyrItem>()},
      {"Invalid Monster Chara", CheckedLookup<TKyrMonster>()},
      {"Invalid Monsters Group", CheckedLookup<TKyrMonGroup>()},
      {"Invalid Terrain", CheckedLookup<TKyrGround>()},
      {"Invalid Attribute Name", CheckedLookup<TKyrAttrib>()},
      {"Invalid Condition", CheckedLookup<TKyrStatus>()},
      {"Invalid Name Of Battle Animations", CheckedLookup<TKyrAnimation>()},
      {"Invalid ChipSet Name", CheckedLookup<TKyrChipSet>()},
  };
  for (const TListKind& kind : kinds) {
    for (int32_t id : {0, -1, 3, 6}) {
      try {
        kind.Lookup(id);
        ADD_FAILURE() << kind.Message << ": ID " << id << " was found";
      } catch (const EZanError& e) {
        EXPECT_STREQ(e.what(), kind.Message);
      }
    }
    for (int32_t id : {1, 2, 5}) EXPECT_NO_THROW(kind.Lookup(id)) << kind.Message << " ID " << id;
  }
}

} // namespace
