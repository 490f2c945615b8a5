// The record writer visits only the IDs that can answer, yet writes every record byte for byte as
// asking for each ID from 1 to 999 in turn does.
#include "data/BattleRecords.h"
#include "data/Catalog.h"
#include "data/ChipSetRecords.h"
#include "data/EventRecords.h"
#include "data/HeroRecords.h"
#include "data/MapTree.h"
#include "data/MapUnit.h"
#include "data/MonsterRecords.h"
#include "data/SystemRecords.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <ostream>
#include <string>

namespace {

using Bytes = std::vector<uint8_t>;

// Reaches the protected steps of a write on any record: the same pointers to members the writer uses.
struct TWriteAccess : TCatalogBaseItem {
  static void RunBeforeSave(TCatalogBaseItem& record) { (record.*(&TWriteAccess::BeforeSave))(); }
  static Bytes Chunks(TCatalogBaseItem& record) {
    TCatalogWriter writer;
    (record.*(&TWriteAccess::WriteChunks))(writer);
    return writer.Bytes;
  }
};

// The reference: the writer as it was, asking the record for every chunk ID from 1 to 999 in turn
// (each chunk encoded by the one per-chunk writer both walks share). Nested lists and records are
// written through their own SaveToStream, as the writer does; each nested record class has a case of
// its own below.
Bytes ReferenceChunks(TCatalogBaseItem& record) {
  TCatalogWriter writer;
  for (int32_t id = 1; id <= 999; ++id) WriteCatalogChunk(record, writer, id);
  WriteVarInt(writer, 0);
  return std::move(writer.Bytes);
}

// Sets every table field away from its writer's default (seeded by `salt` so that list items differ),
// giving lists two items and filling nested records the same way down to `depth` levels.
void FillNonDefault(TCatalogBaseItem& record, int32_t salt, int depth = 2) {
  for (const TCatalogField& f : record.Table().Fields()) {
    int32_t n = f.Id * 31 + salt;
    switch (f.Kind) {
    case vkInteger:
      f.SetInt(record, f.DefaultInt == CatalogMaxInt ? n : f.DefaultInt + 1 + n % 50);
      break;
    case vkBoolean:
      f.SetInt(record, f.DefaultInt ? 0 : 1);
      break;
    case vkReal:
      f.SetReal(record, f.DefaultReal + 1.25 + n % 7);
      break;
    case vkString:
      f.String(record) = "s" + std::to_string(n);
      break;
    case vkBytes: {
      Bytes bytes(static_cast<size_t>(f.Size));
      for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<uint8_t>(n + i);
      f.SetBytes(record, bytes);
      break;
    }
    case vkBuffer:
      f.SetBytes(record, Bytes{static_cast<uint8_t>(n), 2, 3, 4, static_cast<uint8_t>(f.Id)});
      break;
    case vkList:
      if (depth > 0) {
        TCatalog& list = f.List(record);
        FillNonDefault(list.Get(1), salt + 1, depth - 1);
        FillNonDefault(list.Get(4), salt + 2, depth - 1);
      }
      break;
    case vkRecord:
      if (depth > 0) FillNonDefault(f.Record(record), salt + 3, depth - 1);
      break;
    default:
      break;
    }
  }
}

// Unknown chunks before, between and after the table's IDs, at the last ID a file may use, and at the
// table's own IDs (written in a field's place only while the field's write condition keeps it out).
void AddUnknownChunks(TCatalogBaseItem& record) {
  const std::vector<TCatalogField>& fields = record.Table().Fields();
  int32_t previous = 0;
  for (const TCatalogField& f : fields) {
    if (f.Id > previous + 1) record.UnknownChunks[f.Id - 1] = Bytes{0xAB, static_cast<uint8_t>(f.Id)};
    if (f.WriteCondition) record.UnknownChunks[f.Id] = Bytes{0xCD};
    previous = f.Id;
  }
  if (!fields.empty()) record.UnknownChunks[fields.front().Id] = Bytes{0xEE, 0xEF};
  if (previous < 998) record.UnknownChunks[previous + 2] = Bytes{};
  record.UnknownChunks[999] = Bytes{1, 2, 3};
  // Never written: outside the range of chunk IDs.
  record.UnknownChunks[1000] = Bytes{9};
}

struct TRecordCase {
  const char* Name;
  std::function<std::unique_ptr<TCatalogBaseItem>()> Make;
};
// A row prints as its name in failure messages.
void PrintTo(const TRecordCase& c, std::ostream* out) { *out << c.Name; }

template <class T> TRecordCase Case(const char* name, [[maybe_unused]] int32_t id = 1) {
  if constexpr (std::is_constructible_v<T, int32_t>)
    return {name, [id] { return std::unique_ptr<TCatalogBaseItem>(std::make_unique<T>(id)); }};
  else
    return {name, [] { return std::unique_ptr<TCatalogBaseItem>(std::make_unique<T>()); }};
}

const std::vector<TRecordCase>& RecordCases() {
  static const std::vector<TRecordCase> cases = {
      Case<TKyrGroundItem>("Ground"),
      Case<TKyrAttribItem>("Attrib"),
      Case<TKyrStatusItem>("StatusKnockedOut", KnockedOutCondition),
      Case<TKyrStatusItem>("StatusOther", 2),
      Case<TKyrAnimationCellItem>("AnimationCell"),
      Case<TKyrAnimationPatternItem>("AnimationPattern"),
      Case<TKyrAnimationTimingItem>("AnimationTiming"),
      Case<TKyrAnimationItem>("Animation"),
      Case<TKyrChipSetItem>("ChipSet"),
      Case<TKyrMoveRoute>("MoveRoute"),
      Case<TKyrEventCondition>("EventCondition"),
      Case<TKyrEventPageItem>("EventPage"),
      Case<TKyrEventItem>("Event"),
      Case<TKyrCommonEventItem>("CommonEvent"),
      Case<TKyrPlayerLearningItem>("PlayerLearning"),
      Case<TKyrPlayerItem>("Player"),
      Case<TKyrSkillItem>("Skill"),
      Case<TKyrItemItem>("Item"),
      Case<TKyrEncountItem>("Encount"),
      Case<TKyrMapTreeItem>("MapTreeItem"),
      Case<TKyrMapStartPosition>("MapStartPosition"),
      Case<TKyrMap>("MapUnit"),
      Case<TKyrMonsterActItem>("MonsterAct"),
      Case<TKyrMonsterItem>("Monster"),
      Case<TKyrMonGroupMonsterItem>("MonGroupMonster"),
      Case<TKyrBattleEventTrigger>("BattleEventTrigger"),
      Case<TKyrBattleEventPageItem>("BattleEventPage"),
      Case<TKyrMonGroupItem>("MonGroup"),
      Case<TKyrMusic>("Music"),
      Case<TKyrSound>("Sound"),
      Case<TKyrTestPlayerItem>("TestPlayer"),
      Case<TKyrSystem>("System"),
      Case<TKyrVocabulary>("Vocabulary"),
      Case<TKyrSwitchItem>("Switch"),
      Case<TKyrVariableItem>("Variable"),
  };
  return cases;
}

// Encodes packed fields once, then writes with both walks.
void ExpectSameChunks(TCatalogBaseItem& record) {
  TWriteAccess::RunBeforeSave(record);
  Bytes expected = ReferenceChunks(record);
  EXPECT_EQ(TWriteAccess::Chunks(record), expected);
}

class CatalogWriteOrder : public ::testing::TestWithParam<TRecordCase> {};

TEST_P(CatalogWriteOrder, ClearedRecordWritesAsTheFullWalk) {
  auto record = GetParam().Make();
  ExpectSameChunks(*record);
}

TEST_P(CatalogWriteOrder, FilledRecordWithUnknownChunksWritesAsTheFullWalk) {
  auto record = GetParam().Make();
  FillNonDefault(*record, 5);
  AddUnknownChunks(*record);
  ExpectSameChunks(*record);
  // The unknown chunks really are in the output: every one inside the ID range that no field answers.
  Bytes written = TWriteAccess::Chunks(*record);
  Bytes cleared = [&] {
    auto fresh = GetParam().Make();
    FillNonDefault(*fresh, 5);
    TWriteAccess::RunBeforeSave(*fresh);
    return TWriteAccess::Chunks(*fresh);
  }();
  EXPECT_GT(written.size(), cleared.size());
}

TEST_P(CatalogWriteOrder, ValuesAtTheirDefaultsAreOmittedAlike) {
  // Filled, then every integer, flag and real put back to its writer's default: both walks leave the
  // same chunks out.
  auto record = GetParam().Make();
  FillNonDefault(*record, 9);
  for (const TCatalogField& f : record->Table().Fields()) {
    if (f.Kind == vkInteger && f.DefaultInt != CatalogMaxInt) f.SetInt(*record, f.DefaultInt);
    if (f.Kind == vkBoolean) f.SetInt(*record, f.DefaultInt);
    if (f.Kind == vkReal) f.SetReal(*record, f.DefaultReal);
    if (f.Kind == vkString) f.String(*record).clear();
  }
  record->UnknownChunks[999] = Bytes{7};
  ExpectSameChunks(*record);
}

TEST_P(CatalogWriteOrder, RecordReadBackFromItsOutputWritesTheSame) {
  // What a load keeps as unknown chunks is written back in place, as before.
  auto record = GetParam().Make();
  FillNonDefault(*record, 3);
  AddUnknownChunks(*record);
  Bytes first = record->SaveToBytes();
  auto copy = GetParam().Make();
  copy->LoadFromBytes(first);
  ExpectSameChunks(*copy);
}

INSTANTIATE_TEST_SUITE_P(EveryRecord, CatalogWriteOrder, ::testing::ValuesIn(RecordCases()),
                         [](const ::testing::TestParamInfo<TRecordCase>& info) { return info.param.Name; });

// A record whose override answers an ID outside its table, which it names as an extra write ID; and
// one that changes a table field's default while writing, as the knocked-out condition does.
class TOverrideRecord : public TCatalogBaseItem {
public:
  int32_t Value = 0;
  int32_t Hidden = 0;
  bool ShowHidden = true;
  TOverrideRecord() { Clear(); }
  const TCatalogTable& Table() const override {
    using T = TOverrideRecord;
    static const TCatalogTable table("override", {
                                                     FieldInt<&T::Value>(10, "value", 0),
                                                 });
    return table;
  }
  void GetVarData(int32_t id, TCatalogVarData& data, bool reading) override {
    if (id == 5 && ShowHidden) {
      data.SetInteger(&Hidden, 0);
      return;
    }
    TCatalogBaseItem::GetVarData(id, data, reading);
    if (id == 10 && !reading) data.DefaultInt = 3;
  }
  void ExtraWriteIds(std::vector<int32_t>& ids) const override {
    // In any order, repeated and out of range: the writer sorts and filters them.
    ids.insert(ids.end(), {700, 5, 5, 0, 1200, 10});
  }
};

TEST(CatalogWriteOrderOverrides, ExtraIdsAndChangedDefaultsWriteAsTheFullWalk) {
  struct TRow {
    int32_t Value, Hidden;
    bool ShowHidden;
  };
  for (TRow row : {TRow{3, 0, true}, TRow{4, 9, true}, TRow{0, 9, false}, TRow{3, 200, true}}) {
    SCOPED_TRACE(std::to_string(row.Value) + "/" + std::to_string(row.Hidden));
    TOverrideRecord record;
    record.Value = row.Value;
    record.Hidden = row.Hidden;
    record.ShowHidden = row.ShowHidden;
    record.UnknownChunks[5] = Bytes{0x55};
    record.UnknownChunks[6] = Bytes{0x66};
    record.UnknownChunks[700] = Bytes{0x70};
    ExpectSameChunks(record);
  }
}

TEST(CatalogWriteOrderOverrides, ExtraIdIsWrittenInAscendingPlace) {
  TOverrideRecord record;
  record.Value = 1;
  record.Hidden = 2;
  record.UnknownChunks[7] = Bytes{0x77};
  // 05: hidden (length 1, varint 02), 07: unknown (01 77), 10: value (01 01), then the end.
  EXPECT_EQ(record.SaveToBytes(), (Bytes{5, 1, 2, 7, 1, 0x77, 10, 1, 1, 0}));
}

} // namespace
