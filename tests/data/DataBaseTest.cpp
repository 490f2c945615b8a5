// The database file: signature, sections in any order, the reset rule, globals and checked lookups.
#include "base/FileSystem.h"
#include "data/DataBaseObj.h"
#include "data/MapTree.h"
#include "data/MapUnit.h"
#include "support/ChunkWriter.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <functional>
#include <random>

namespace {
using Bytes = std::vector<uint8_t>;

TChunkWriter Signature() { return std::move(TChunkWriter().Text("KyrDataBase")); }

// A list section payload with items of the given IDs, each holding only a name chunk.
Bytes NamedList(std::vector<std::pair<int32_t, std::string>> items) {
  TChunkWriter w;
  w.VarInt(static_cast<int32_t>(items.size()));
  for (auto& [id, name] : items) w.VarInt(id).StringChunk(1, name).End();
  return w.Bytes;
}

std::string ErrorOf(const std::function<void()>& f) {
  try {
    f();
  } catch (const EZanError& e) {
    return e.what();
  }
  return "";
}
} // namespace

TEST(DataBase, CreatesTheGlobalsWithOneDefaultItemEach) {
  {
    TKyrDataBase db;
    EXPECT_EQ(KyrDataBase, &db);
    EXPECT_EQ(KyrPlayer, db.Player.get());
    EXPECT_EQ(KyrCommonEvent, db.CommonEvent.get());
    for (const TKyrDataBase::TSection& s : db.Sections()) {
      if (!s.List) continue;
      ASSERT_EQ(s.List->Count(), 1) << s.Name;
      EXPECT_EQ(s.List->Items(0)->ID, 1) << s.Name;
    }
    EXPECT_EQ(db.Sections().size(), 15u);
    EXPECT_EQ(KyrSystem->StartPartyHero(0), 1);
    EXPECT_EQ(db.FileSize, 0);
  }
  EXPECT_EQ(KyrDataBase, nullptr);
  EXPECT_EQ(KyrPlayer, nullptr);
  EXPECT_EQ(KyrVocabulary, nullptr);
  EXPECT_EQ(KyrCommonEvent, nullptr);
}

// The loader finds a section by its ID's place in the list, and tools by its name.
TEST(DataBase, SectionsRunFrom11To25WithTheirNamesAndKinds) {
  TKyrDataBase db;
  const std::vector<TKyrDataBase::TSection> sections = db.Sections();
  ASSERT_EQ(sections.size(), 15u);
  for (size_t i = 0; i < sections.size(); ++i) {
    EXPECT_EQ(sections[i].Id, static_cast<int32_t>(11 + i));
    EXPECT_NE((sections[i].List != nullptr), (sections[i].Record != nullptr)) << sections[i].Name;
  }
  struct Case {
    int32_t id;
    const char* name;
    const void* section;
    bool record;
  };
  for (const Case& c :
       {Case{11, "heroes", KyrPlayer, false}, Case{15, "troops", KyrMonGroup, false},
        Case{16, "terrain", KyrGround, false}, Case{19, "animations", KyrAnimation, false},
        Case{21, "vocabulary", KyrVocabulary, true}, Case{22, "system", KyrSystem, true},
        Case{24, "variables", KyrVariable, false}, Case{25, "common_events", KyrCommonEvent, false}}) {
    const TKyrDataBase::TSection& s = sections[static_cast<size_t>(c.id - 11)];
    EXPECT_STREQ(s.Name, c.name) << c.id;
    const void* held = c.record ? static_cast<const void*>(s.Record) : static_cast<const void*>(s.List);
    EXPECT_EQ(held, c.section) << c.name;
  }
}

TEST(DataBase, SignatureOnlyLoadsTheDefaults) {
  TKyrDataBase db;
  KyrSwitch->Get(7).Name = "left over";
  db.LoadFromBytes(Signature().Bytes);
  // Loading bytes alone does not reset: the reset belongs to the file rule.
  EXPECT_EQ(KyrSwitch->Count(), 2);
  db.ResetDataBase();
  db.LoadFromBytes(Signature().Bytes);
  EXPECT_EQ(KyrSwitch->Count(), 1);
  EXPECT_EQ(KyrPlayer->Count(), 1);
}

TEST(DataBase, BadSignaturesAreReadErrors) {
  TKyrDataBase db;
  for (const Bytes& bad :
       {Bytes{}, TChunkWriter().Text("KyrDataBasf").Bytes, TChunkWriter().Text("KyrData").Bytes,
        TChunkWriter().Text("KyrMapTree").Bytes, Bytes{0x0B, 'K', 'y', 'r'}}) {
    EXPECT_EQ(ErrorOf([&] { db.LoadFromBytes(bad); }), "Stream read error");
  }
}

TEST(DataBase, SectionsInAnyOrderUnknownSkippedRepeatsReadAgain) {
  TChunkWriter file = Signature();
  file.Chunk(24, NamedList({{1, "Gold"}, {2, "Steps"}}));
  file.Chunk(99, {1, 2, 3});                                      // unknown section
  file.Chunk(23, NamedList({{1, "first copy"}, {9, "dropped"}})); // replaced below
  file.Chunk(21, TChunkWriter().StringChunk(95, "G").StringChunk(5, "Won").End());
  file.Chunk(23, NamedList({{1, "Door"}, {2, "Chest"}}));
  file.Chunk(21, TChunkWriter().StringChunk(5, "Victory").End()); // cleared and read again
  file.Chunk(22, TChunkWriter().IntChunk(91, 17).End());
  TKyrDataBase db;
  db.LoadFromBytes(file.Bytes);
  ASSERT_EQ(KyrSwitch->Count(), 2);
  EXPECT_EQ(KyrSwitch->CheckedGet(2).Name, "Chest");
  EXPECT_EQ(KyrSwitch->Find(9), nullptr);
  EXPECT_EQ(KyrVariable->CheckedGet(2).Name, "Steps");
  EXPECT_EQ(KyrVocabulary->Victory, "Victory");
  EXPECT_EQ(KyrVocabulary->Currency, "");
  EXPECT_EQ(KyrSystem->SaveCount, 17);
  EXPECT_EQ(db.UnknownSections.at(99), (Bytes{1, 2, 3}));
  // Untouched sections keep their default item.
  EXPECT_EQ(KyrItem->Count(), 1);

  // Writing puts every section in ID order; the unknown one is kept.
  KyrSystem->CountSaves = false;
  Bytes written = db.SaveToBytes();
  TKyrDataBase again;
  again.LoadFromBytes(written);
  KyrSystem->CountSaves = false;
  EXPECT_EQ(again.SaveToBytes(), written);
  EXPECT_EQ(KyrSwitch->CheckedGet(1).Name, "Door");
}

TEST(DataBase, CheckedLookupsRaiseTheirMessagesInGapsAndOutside) {
  TKyrDataBase db;
  TChunkWriter file = Signature();
  file.Chunk(11, NamedList({{1, "Alex"}, {2, "Brian"}, {5, "Cleo"}}));
  db.LoadFromBytes(file.Bytes);
  EXPECT_EQ(KyrPlayer->CheckedGet(5).Name, "Cleo");
  for (int32_t id : {0, 3, 4, 6, -1})
    EXPECT_EQ(ErrorOf([&] { KyrPlayer->CheckedGet(id); }), "Invalid Hero") << id;

  struct Case {
    std::function<void()> lookup;
    const char* message;
  };
  for (const Case& c : {Case{[] { KyrSkill->CheckedGet(2); }, "Invalid Skill"},
                        Case{[] { KyrItem->CheckedGet(2); }, "Invalid Item"},
                        Case{[] { KyrMonster->CheckedGet(2); }, "Invalid Monster Chara"},
                        Case{[] { KyrMonGroup->CheckedGet(2); }, "Invalid Monsters Group"},
                        Case{[] { KyrGround->CheckedGet(2); }, "Invalid Terrain"},
                        Case{[] { KyrAttrib->CheckedGet(2); }, "Invalid Attribute Name"},
                        Case{[] { KyrStatus->CheckedGet(2); }, "Invalid Condition"},
                        Case{[] { KyrAnimation->CheckedGet(2); }, "Invalid Name Of Battle Animations"},
                        Case{[] { KyrChipSet->CheckedGet(2); }, "Invalid ChipSet Name"},
                        Case{[] { KyrSwitch->CheckedGet(2); }, "Invalid Switch"},
                        Case{[] { KyrVariable->CheckedGet(2); }, "Invalid Variable"},
                        Case{[] { KyrCommonEvent->CheckedGet(2); }, "Invalid Common Event"},
                        Case{[] { KyrCommonEvent->CheckedIndex(1); }, "Invalid Common Event"}})
    EXPECT_EQ(ErrorOf(c.lookup), c.message);
}

TEST(DataBase, DamagedSectionsFailCleanlyAndEarlierSectionsKeepTheirData) {
  TChunkWriter file = Signature();
  file.Chunk(23, NamedList({{1, "Door"}}));
  Bytes heroes = NamedList({{1, "Alex"}, {2, "Brian"}});
  file.Chunk(11, Bytes(heroes.begin(), heroes.end() - 3)); // the list is cut inside its chunk
  TKyrDataBase db;
  EXPECT_EQ(ErrorOf([&] { db.LoadFromBytes(file.Bytes); }), "Stream read error");
  EXPECT_EQ(KyrSwitch->CheckedGet(1).Name, "Door");
  EXPECT_EQ(KyrPlayer->Count(), 0);

  // A section whose stated length runs past the file, and one with a negative length.
  for (const Bytes& bad : {Signature().VarInt(23).VarInt(50).Raw(NamedList({{1, "x"}})).Bytes,
                           Signature().VarInt(60).VarInt(-4).Raw({0, 0, 0, 0}).Bytes}) {
    TKyrDataBase other;
    EXPECT_EQ(ErrorOf([&] { other.LoadFromBytes(bad); }), "Stream read error");
  }

  // Any cut of a whole database either loads (a cut between sections) or raises the read error.
  TKyrDataBase full;
  KyrVocabulary->Victory = "Won";
  KyrCommonEvent->Get(3).Name = "Intro";
  Bytes image = full.SaveToBytes();
  for (size_t cut = 0; cut < image.size(); cut += 3) {
    TKyrDataBase each;
    Bytes part(image.begin(), image.begin() + static_cast<long>(cut));
    std::string error = ErrorOf([&] { each.LoadFromBytes(part); });
    EXPECT_TRUE(error.empty() || error == "Stream read error") << cut << ": " << error;
  }
}

// A section is read from its own bytes: a 7-byte animation section whose second item lies beyond it
// fails alone and fails just the same when another section follows and could lend the bytes.
TEST(DataBase, ASectionNeverReadsIntoTheNextOne) {
  Bytes animations = TChunkWriter().VarInt(2).VarInt(1).StringChunk(1, "ab").End().Bytes;
  ASSERT_EQ(animations.size(), 7u);
  for (bool followed : {false, true}) {
    TChunkWriter file = Signature();
    file.Chunk(19, animations);
    if (followed) file.Chunk(30, Bytes{}); // an unknown section: ID 30, length 0
    TKyrDataBase db;
    EXPECT_EQ(ErrorOf([&] { db.LoadFromBytes(file.Bytes); }), "Stream read error") << followed;
    EXPECT_EQ(KyrAnimation->Count(), 0);
  }
  // The same section with its second item inside loads both.
  TChunkWriter file = Signature();
  file.Chunk(19, TChunkWriter().Raw(animations).VarInt(30).End().Bytes);
  TKyrDataBase db;
  db.LoadFromBytes(file.Bytes);
  ASSERT_EQ(KyrAnimation->Count(), 2);
  EXPECT_EQ(KyrAnimation->Items(1)->ID, 30);
}

// A data file past its kind's limit is refused before it is read; the files are sparse, so the test
// writes next to nothing.
TEST(DataFiles, OversizedFilesAreRefusedUnread) {
  TTempDir dir;
  TKyrDataBase db;
  struct Case {
    const char* Name;
    uint64_t Limit;
    std::function<void()> Load;
  };
  for (const Case& c : {Case{"ZAN_RT.kdb", DataBaseFileLimit, [&] { db.LoadDataBase(dir.Path()); }},
                        Case{"ZAN_RT.kmt", MapTreeFileLimit,
                             [&] {
                               TKyrMapTree tree;
                               tree.TemporaryFolder.clear();
                               tree.Load(dir.Path());
                             }},
                        Case{"Map0001.kmu", MapUnitFileLimit, [&] { TKyrMap().Load(dir.Path(), 1); }}}) {
    auto path = dir.Write(c.Name, "");
    std::filesystem::resize_file(path, c.Limit + 1);
    EXPECT_EQ(ErrorOf(c.Load), "File too large: " + path.string()) << c.Name;
  }
}

TEST(DataBase, LoadsFromTheGameFolderWhateverTheLetterCase) {
  TTempDir dir;
  TKyrDataBase db;
  std::string missing = ErrorOf([&] { db.LoadDataBase(dir.Path()); });
  EXPECT_NE(missing.find("ZAN_RT.kdb"), std::string::npos) << missing;

  TChunkWriter file = Signature();
  file.Chunk(23, NamedList({{1, "Door"}}));
  dir.Write("zan_rt.KDB", file.Bytes);
  db.LoadDataBase(dir.Path());
  EXPECT_EQ(KyrSwitch->CheckedGet(1).Name, "Door");
  EXPECT_EQ(db.FileSize, static_cast<int64_t>(file.Bytes.size()));
  EXPECT_NE(db.FileTime, 0);
}

TEST(DataBase, UnchangedFileIsNotResetChangedFileIs) {
  TTempDir dir;
  TKyrDataBase db;
  TChunkWriter file = Signature();
  file.Chunk(24, NamedList({{1, "Gold"}}));
  auto path = dir.Write("ZAN_RT.kdb", file.Bytes);
  db.LoadDataBase(dir.Path());
  // A section missing from the file keeps what memory holds while the file is unchanged...
  KyrSwitch->Get(5).Name = "in memory";
  db.LoadDataBase(dir.Path());
  EXPECT_NE(KyrSwitch->Find(5), nullptr);
  EXPECT_EQ(KyrVariable->CheckedGet(1).Name, "Gold");
  // ...and is reset once the file changes.
  file.Chunk(24, NamedList({{1, "Silver"}}));
  dir.Write("ZAN_RT.kdb", file.Bytes);
  db.LoadDataBase(dir.Path());
  EXPECT_EQ(KyrSwitch->Find(5), nullptr);
  EXPECT_EQ(KyrSwitch->Count(), 1);
  EXPECT_EQ(KyrVariable->CheckedGet(1).Name, "Silver");

  // A failed load forgets the file, so the next load of it resets again.
  dir.Write("ZAN_RT.kdb", Bytes{0x0B, 'K'});
  EXPECT_THROW(db.LoadDataBase(dir.Path()), EStreamReadError);
  EXPECT_EQ(db.FileSize, 0);
}

TEST(DataBase, MutatedImagesLoadOrRaiseTheReadErrorNeverWorse) {
  TKyrDataBase source;
  KyrSystem->CountSaves = false;
  KyrSystem->StartPartySize = 3;
  KyrSystem->StartParty.SetU16(2, 4);
  KyrSystem->TestParty.AddNew().SetEquipment(4, 9);
  KyrVocabulary->Shops[2].Sold = "Thanks";
  KyrSwitch->Get(3).Name = "Door";
  TKyrCommonEventItem& ce = KyrCommonEvent->Get(2);
  ce.Script.Clear();
  TKyrEventScriptLine line;
  line.Code = 10110;
  line.Text = "Hello";
  line.Params = {1, -1, 300};
  ce.Script.Add(line);
  ce.Script.Add(TKyrEventScriptLine{});
  for (int i = 0; i < 3; ++i) KyrPlayer->AddNew().Name = "Hero";
  Bytes image = source.SaveToBytes();

  std::mt19937 random(12345);
  for (int round = 0; round < 1000; ++round) {
    Bytes mutated = image;
    int edits = 1 + static_cast<int>(random() % 4);
    for (int e = 0; e < edits && !mutated.empty(); ++e) {
      size_t at = random() % mutated.size();
      switch (random() % 4) {
      case 0:
        mutated[at] = static_cast<uint8_t>(random());
        break;
      case 1:
        mutated[at] ^= static_cast<uint8_t>(1u << (random() % 8));
        break;
      case 2:
        mutated.erase(mutated.begin() + static_cast<long>(at));
        break;
      default:
        mutated.insert(mutated.begin() + static_cast<long>(at), static_cast<uint8_t>(random()));
        break;
      }
    }
    TKyrDataBase db;
    std::string error = ErrorOf([&] { db.LoadFromBytes(mutated); });
    ASSERT_TRUE(error.empty() || error == "Stream read error") << round << ": " << error;
    // Whatever loaded can be written again.
    KyrSystem->CountSaves = false;
    db.SaveToBytes();
  }
}
