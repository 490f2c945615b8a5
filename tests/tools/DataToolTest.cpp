// Tests of the zan-data tool: dump and build identity, the text escape, error paths and the game check.
#include "zan-data/DataTool.h"
#include "base/FileSystem.h"
#include "data/KyrCommandCodes.h"
#include "support/GameBuilder.h"
#include "support/TempDir.h"
#include "zan-data/DataFiles.h"
#include "zan-data/TextCodec.h"

#include <gtest/gtest.h>

#include <sstream>

namespace {

// Runs the data tool inside the test process and checks its results, its exit codes and the text
// of its errors. Many tests send bytes through a dump to JSON and back through a build, then
// compare them with the source. Games come from TGameBuilder and are written into a TTempDir,
// where some tests then damage or remove single files. RunTool captures both output streams of a
// command, while other tests call the dump, build and check functions directly.
struct TRun {
  int Code;
  std::string Out, Err;
};

// The tool writes to the streams it is given, so no child process is needed to see its output.
TRun RunTool(const std::vector<std::string>& args) {
  std::ostringstream out, err;
  int code = RunDataTool(args, out, err);
  return {code, out.str(), err.str()};
}

// The two maps are relied on elsewhere: tests name Map0001.kmu and Map0002.kmu and expect four
// checked files.
TGeneratedGameSize ToolGame() {
  TGeneratedGameSize size;
  size.ItemsPerSection = 3;
  size.Maps = 2;
  size.EventsPerMap = 3;
  return size;
}

} // namespace

TEST(TextCodec, ConvertibleTextIsReadableAndEveryByteStringComesBack) {
  // In code page 932 these byte pairs are the hiragana and the katakana letter A.
  EXPECT_EQ(GameTextToUtf8("Hero \x82\xa0\x83\x41"), "Hero \xe3\x81\x82\xe3\x82\xa2");
  const std::string cases[] = {
      std::string("\x80\xff\xa0", 3),     // bytes with no character
      std::string("\x82", 1),             // a lead byte at the end
      std::string("\x82\x20z", 3),        // a lead byte before a byte that cannot follow it
      std::string("\\C[1]~", 6),          // control-code backslashes and the tilde
      std::string("a\0b\n", 4),           // control characters
      std::string("\x87\x90\x81\xe0", 4), // two codes of one character: each keeps its own bytes
      std::string("\xf0\x40", 2),         // user-defined area
  };
  // Besides coming back unchanged, the converted text must be fit for a JSON document, so dumping
  // it may not throw.
  for (const std::string& raw : cases) {
    std::string utf8 = GameTextToUtf8(raw);
    EXPECT_EQ(Utf8ToGameText(utf8), raw) << utf8;
    EXPECT_NO_THROW((void)TJson(utf8).dump());
  }
  // The byte that has no character becomes a private-use character that carries it in its low
  // bits: 0x80 gives 10FF80.
  EXPECT_EQ(GameTextToUtf8("\x80"), "\xf4\x8f\xbe\x80"); // U+10FF80
}

TEST(TextCodec, AllTwoByteSequencesSurviveTheTrip) {
  std::string all;
  // The leads include 0xA1 to 0xDF, which are single-byte katakana. All 31744 pairs stand in one
  // string, so a trail that does not fit its lead also meets the bytes of the next pair.
  for (int lead = 0x81; lead <= 0xFC; ++lead)
    for (int trail = 0x00; trail <= 0xFF; ++trail) {
      all += static_cast<char>(lead);
      all += static_cast<char>(trail);
    }
  // A plain truth check keeps a failure from printing over 60000 bytes.
  EXPECT_TRUE(Utf8ToGameText(GameTextToUtf8(all)) == all);
}

TEST(TextCodec, TextWithoutACodePageFormIsRejected) {
  // The first text is valid UTF-8 with no counterpart in code page 932; the second is a lead byte
  // without its continuation.
  EXPECT_THROW(Utf8ToGameText("\xf0\x9f\x98\x80"), EZanError); // an emoji
  EXPECT_THROW(Utf8ToGameText("\xc3"), EZanError);             // cut-off UTF-8
}

TEST(DataToolDumpBuild, EveryFileOfAGeneratedGameComesBackByteIdentical) {
  TTempDir dir;
  TGameBuilder game;
  GenerateGame(game, ToolGame());
  game.Write(dir.Path() / "game");
  for (const std::string name : {"ZAN_RT.kdb", "ZAN_RT.kmt", "Map0001.kmu", "Map0002.kmu"}) {
    std::string source = (dir.Path() / "game" / name).string();
    std::string json = (dir.Path() / (name + ".json")).string();
    std::string rebuilt = (dir.Path() / name).string();
    TRun dump = RunTool({"dump", source, "-o", json});
    // Stops the test here, since the steps below need the file this command writes.
    ASSERT_EQ(dump.Code, 0) << dump.Err;
    TRun build = RunTool({"build", json, rebuilt});
    ASSERT_EQ(build.Code, 0) << build.Err;
    EXPECT_TRUE(ReadWholeFile(rebuilt) == ReadWholeFile(source)) << name;
  }
}

TEST(DataToolDumpBuild, DumpNamesFieldsLeavesOutDefaultsAndDecodesScripts) {
  TGameBuilder game;
  TKyrMap& map = game.AddMap(1, 3, 2);
  // In a map 3 wide, tile (2, 1) has index 1 * 3 + 2 = 5, the last of the six values expected
  // below.
  map.LowerLayer.SetTile(2, 1, 5007);
  // One line is given, but SetScript adds the end line, hence the code 0 expected at script index
  // 1.
  game.AddEvent(1, 2, 1, "Guard", {TKyrEventScriptLine{10110, 0, "Hello \x82\xa0", {}}});
  // The 5 is the value that must appear as "switch" in the dumped command.
  map.Events.Items(0)->Pages.Items(0)->Route.Commands.push_back({32, 5, "", 0, "", 0, 0, 0});
  // A chunk number the map has no field for: its bytes must show up as hex under "unknown" and
  // survive the build.
  map.UnknownChunks[500] = {0xDE, 0xAD};
  TJson j = DumpDataFile(map.SaveFileBytes());
  EXPECT_EQ(j["format"], "map_unit");
  const TJson& m = j["map"];
  EXPECT_EQ(m.at("width"), 3);
  EXPECT_FALSE(m.contains("chipset")); // the default is left out
  EXPECT_EQ(m.at("lower_layer"), TJson({0, 0, 0, 0, 0, 5007}));
  const TJson& page = m.at("events").at(0).at("pages").at(0);
  EXPECT_EQ(page.at("graphic_name"), "Guard");
  EXPECT_EQ(page.at("script").at(0).at("text"), "Hello \xe3\x81\x82");
  EXPECT_EQ(page.at("script").at(1).at("code"), 0);
  // The script is listed decoded, so its stored length must not appear beside it.
  EXPECT_FALSE(page.contains("script_length"));
  EXPECT_EQ(page.at("route").at("commands").at(0).at("switch"), 5);
  EXPECT_EQ(m.at("unknown").at("500"), "dead");
  // Going through printed text also tests that printing and parsing lose nothing.
  std::vector<uint8_t> rebuilt = BuildDataFile(TJson::parse(PrintJson(j)));
  map.CountSaves = false;
  EXPECT_TRUE(rebuilt == map.SaveFileBytes());
}

TEST(DataToolDumpBuild, ScriptLinesCarryTheirCommandsNameWhichBuildLeavesAside) {
  TGameBuilder game;
  TKyrMap& map = game.AddMap(1, 3, 2);
  game.AddEvent(1, 0, 0, "",
                {{KyrCmd::ShowMessage, 0, "Hi", {}},
                 {KyrCmd::MessageLine, 0, "there", {}},
                 {KyrCmd::ConditionalBranch, 0, "", {0, 1, 0}},
                 {19999, 1, "", {}},
                 {KyrCmd::BranchEnd, 0, "", {}}});
  map.CountSaves = false;
  const std::vector<uint8_t> bytes = map.SaveFileBytes();
  TJson j = DumpDataFile(bytes);
  TJson& script = j["map"]["events"][0]["pages"][0]["script"];
  struct TCase {
    size_t Line;
    const char* Command;
  };
  for (const TCase& c : {TCase{0, "ShowMessage"}, TCase{1, "MessageLine"}, TCase{2, "ConditionalBranch"},
                         TCase{4, "BranchEnd"}, TCase{5, "EndOfScript"}})
    EXPECT_EQ(script.at(c.Line).at("command"), c.Command) << c.Line;
  EXPECT_FALSE(script.at(3).contains("command")) << "a code without a name has none";
  // The code decides: a name edited, taken away or of another type changes nothing.
  script[0]["command"] = "Wait";
  script[2].erase("command");
  script[4]["command"] = 7;
  EXPECT_TRUE(BuildDataFile(TJson::parse(PrintJson(j))) == bytes);
}

TEST(DataToolDumpBuild, UnconvertibleBytesInTextsSurviveDumpAndBuild) {
  TKyrMap map;
  // The length is given because the last three bytes are not plain text; 0x82 stands at the end as
  // a lead byte with nothing after it.
  map.PanoramaName = std::string("Sky\x80\xff\x82", 6);
  map.CountSaves = false;
  std::vector<uint8_t> bytes = map.SaveFileBytes();
  TJson j = DumpDataFile(bytes);
  EXPECT_TRUE(BuildDataFile(TJson::parse(PrintJson(j))) == bytes);
}

TEST(DataToolDumpBuild, BadDocumentsNameThePlaceOfTheFault) {
  struct Case {
    const char* Json;
    const char* Message;
  };
  // The expected messages give the path to the wrong value where there is one, such as
  // maps[0].area. 5000000000 is an integer but exceeds the 32-bit limit of 2147483647, and
  // tree_order names map 4, which the document does not contain.
  const Case cases[] = {
      {R"({"format":"map_tree","maps":[{"id":1,"area":[1,2,3]}]})", "maps[0].area: expected 4 values"},
      {R"({"format":"map_tree","maps":[{"id":1,"colour":3}]})", "maps[0].colour: unknown field"},
      {R"({"format":"map_tree","maps":[],"tree_order":[4]})", "Invalid Map"},
      {R"({"format":"map_unit","map":{"width":"wide"}})", "map.width: expected an integer"},
      {R"({"format":"map_unit","map":{"width":5000000000}})", "map.width: value 5000000000 out of range"},
      {R"({"format":"database","heroes":[{"id":1,"name":"\ud83d\ude00"}]})",
       "Text has no code page 932 form"},
      {R"({"format":"database","weapons":[]})", "weapons: unknown section"},
      {R"({"format":"replay"})", "format: expected one of"},
  };
  for (const Case& c : cases) {
    try {
      BuildDataFile(TJson::parse(c.Json));
      // Reached only if the build throws nothing. It records a failure without leaving the loop,
      // so the remaining cases still run.
      ADD_FAILURE() << "no error for " << c.Json;
    } catch (const EZanError& e) {
      EXPECT_NE(std::string(e.what()).find(c.Message), std::string::npos) << e.what();
    }
  }
}

TEST(DataToolCommands, UsageErrorsPrintTheUsageAndExitWithTwo) {
  TRun r = RunTool({});
  EXPECT_EQ(r.Code, 2);
  for (const char* command : {"dump", "build", "check"})
    EXPECT_NE(r.Err.find(command), std::string::npos) << r.Err;
  for (const std::vector<std::string>& bad :
       std::vector<std::vector<std::string>>{{"frobnicate"}, {"dump"}, {"build", "a.json"}, {"--bogus"}})
    EXPECT_EQ(RunTool(bad).Code, 2) << bad[0];
  r = RunTool({"--help"});
  EXPECT_EQ(r.Code, 0);
  EXPECT_NE(r.Out.find("check"), std::string::npos) << r.Out;
  // --version needs no command.
  r = RunTool({"--version"});
  EXPECT_EQ(r.Code, 0) << r.Err;
  EXPECT_EQ(r.Out.rfind("zan-data ", 0), 0u) << r.Out;
}

TEST(DataToolCommands, DumpOfAnUnknownOrDamagedFileFailsWithItsName) {
  TTempDir dir;
  dir.Write("notes.txt", std::string("hello"));
  TRun unknown = RunTool({"dump", (dir.Path() / "notes.txt").string()});
  // The command line was correct and the file was not, so the code is 1 and not the 2 of a usage
  // error.
  EXPECT_EQ(unknown.Code, 1);
  EXPECT_NE(unknown.Err.find("notes.txt: not a game data file"), std::string::npos) << unknown.Err;
  TKyrMap map;
  std::vector<uint8_t> bytes = map.SaveFileBytes();
  // With only the last byte gone the file is still recognised as a map unit, so the failure comes
  // from reading it.
  bytes.pop_back();
  dir.Write("Map0001.kmu", bytes);
  TRun damaged = RunTool({"dump", (dir.Path() / "Map0001.kmu").string()});
  EXPECT_EQ(damaged.Code, 1);
  EXPECT_NE(damaged.Err.find("Map0001.kmu: Stream read error"), std::string::npos) << damaged.Err;
  EXPECT_NE(RunTool({"frobnicate"}).Code, 0);
}

TEST(DataToolCheck, AGoodGamePassesAndEachDamagedFileIsReportedByName) {
  TTempDir dir;
  TGameBuilder game;
  GenerateGame(game, ToolGame());
  game.Write(dir.Path());
  TRun good = RunTool({"check", dir.Path().string()});
  EXPECT_EQ(good.Code, 0) << good.Err;
  EXPECT_NE(good.Out.find("4 files checked, 0 failed"), std::string::npos) << good.Out;

  std::vector<uint8_t> map2 = ReadWholeFile(dir.Path() / "Map0002.kmu");
  map2.resize(map2.size() / 2);
  dir.Write("Map0002.kmu", map2);
  game.Map(1).ChipSetId = 99;
  game.Map(1).SaveToFile(dir.Path() / "Map0001.kmu");
  TRun bad = RunTool({"check", dir.Path().string()});
  EXPECT_EQ(bad.Code, 1);
  EXPECT_NE(bad.Err.find("Map0002.kmu: Stream read error\n"), std::string::npos)
      << "each line names its file once: " << bad.Err;
  EXPECT_NE(bad.Err.find("Map0001.kmu: Invalid ChipSet Name\n"), std::string::npos) << bad.Err;
  EXPECT_NE(bad.Out.find("2 failed"), std::string::npos) << bad.Out;

  std::filesystem::remove(dir.Path() / "Map0002.kmu");
  TRun missing = RunTool({"check", dir.Path().string()});
  EXPECT_NE(missing.Err.find("Map0002.kmu: File not found"), std::string::npos) << missing.Err;
}

// Counts that say more than their records hold load (the player bounds them) and are reported as
// warnings naming the file and the field; they do not fail the check.
TEST(DataToolCheck, CountsBeyondWhatTheirRecordsHoldAreWarnings) {
  TTempDir dir;
  TGameBuilder game;
  game.DataBase().Player->Get(1).Name = "Alex";
  game.DataBase().System->StartPartySize = 2147483647;
  game.DataBase().System->StartParty.SetU16(0, 1);
  TKyrPlayerItem& hero = game.DataBase().Player->Get(2);
  hero.SetStatusRank(2, 1);
  hero.StatusRankCount = -1;
  game.DataBase().Item->Get(1).HeroSetCount = 1000000;
  game.AddMap(1).Height = 0;
  game.SetStart(1, 2, 2);
  game.Write(dir.Path());
  TRun run = RunTool({"check", dir.Path().string()});
  EXPECT_EQ(run.Code, 0) << run.Err;
  EXPECT_NE(run.Out.find("3 files checked, 0 failed, 5 warnings"), std::string::npos) << run.Out;
  EXPECT_NE(run.Err.find("ZAN_RT.kdb: warning: system.start_party_size = 2147483647"), std::string::npos)
      << run.Err;

  TCheckResult result = CheckGameFolder(dir.Path());
  std::vector<std::string> lines;
  for (const TCheckFailure& w : result.Warnings) lines.push_back(w.File + ": " + w.Message);
  EXPECT_EQ(lines,
            (std::vector<std::string>{
                "ZAN_RT.kdb: heroes[2].status_rank_count = -1: status_ranks holds 2; a negative count "
                "is read as 0",
                "ZAN_RT.kdb: items[1].hero_set_count = 1000000: hero_set holds 0; only those count",
                "ZAN_RT.kdb: system.start_party_size = 2147483647: start_party holds 1; only those count",
                "ZAN_RT.kdb: system.start_party_size = 2147483647: a party holds at most 4 heroes; "
                "only the first 4 join",
                "Map0001.kmu: map size 20 x 0: a map needs at least one tile each way",
            }));
  EXPECT_TRUE(result.Failures.empty());
}

TEST(DataToolCheck, AGameWithoutStartPositionOrDataBaseFails) {
  TTempDir dir;
  TGameBuilder game;
  // No SetStart follows, so the tree is written without a start position.
  game.AddMap(1);
  game.Write(dir.Path());
  std::filesystem::remove(dir.Path() / "ZAN_RT.kdb");
  TCheckResult result = CheckGameFolder(dir.Path());
  // Must hold before the two entries are read by index. The missing database must not keep the
  // start position from being checked.
  ASSERT_EQ(result.Failures.size(), 2u);
  EXPECT_EQ(result.Failures[0].File, "ZAN_RT.kdb");
  EXPECT_EQ(result.Failures[1].Message, "Create Start Party Position");
}

TEST(DataToolSaveFiles, ASaveFileComesBackByteIdenticalThroughDumpAndBuild) {
  // Signature, a header section with a hero name, and an unknown section kept as it is.
  TCatalogWriter file;
  WriteVarString(file, "KyrSaveData");
  // Built apart because its byte count has to be written ahead of it.
  TCatalogWriter header;
  WriteVarInt(header, 11);
  WriteVarString(header, "Alex");
  header.WriteByte(0);
  // A section is its number, its length in bytes and then its content.
  WriteVarInt(file, 100);
  WriteVarInt(file, static_cast<int32_t>(header.Bytes.size()));
  file.Write(header.Bytes);
  // The same form again: number 140, length 1 and a single zero byte.
  WriteVarInt(file, 140);
  WriteVarInt(file, 1);
  file.WriteByte(0);
  TJson dumped = DumpDataFile(file.Bytes);
  EXPECT_EQ(dumped["format"], "save");
  EXPECT_EQ(BuildDataFile(dumped), file.Bytes);
}

namespace {
// A fresh database as the player writes it, without the save counter moving.
std::vector<uint8_t> WriterBytes(TKyrDataBase& db) {
  db.System->CountSaves = false;
  return db.SaveToBytes();
}
} // namespace

TEST(DataToolDumpBuild, AnAnimationWithEmptyFramesAndDefaultsComesBackByteIdentical) {
  TKyrDataBaseGlobalsGuard guard;
  TKyrDataBase db;
  TKyrAnimation& animations = *db.Animation;
  // 1: twenty empty frames, no timings, placement 0 and anchor 2 (every always-written chunk at its
  // default). 2: one cell at its defaults among empty frames, a timing with the silent sound, and
  // placement and anchor changed.
  animations.Items(0)->Name = "Empty";
  TKyrAnimationItem& hit = animations.AddNew();
  hit.Name = "Hit";
  hit.Frames.Clear();
  for (int i = 0; i < 3; ++i) hit.Frames.AddNew();
  hit.Frames.Items(1)->Cells.AddNew();
  hit.Timings.AddNew();
  hit.Placement = apScreen;
  hit.Anchor = aaTop;
  std::vector<uint8_t> bytes = WriterBytes(db);

  TJson dumped = DumpDataFile(bytes);
  EXPECT_EQ(dumped["animations"].at(0), TJson({{"id", 1}, {"name", "Empty"}}));
  EXPECT_TRUE(BuildDataFile(TJson::parse(PrintJson(dumped))) == bytes);
  // Defaults spelt out in the document are left out of the file, as the writer leaves them out.
  TJson& cell = dumped["animations"].at(1).at("frames").at(1).at("cells").at(0);
  cell["zoom"] = 100;
  cell["shown"] = true;
  EXPECT_TRUE(BuildDataFile(dumped) == bytes);
}

TEST(DataToolDumpBuild, FieldsLeftOutOfADocumentAreWrittenAsTheWriterWritesThem) {
  // An item given by its ID alone, in every list of the database: the encoded item carries every chunk
  // the writer always writes (lists, records, fixed-size fields), and so does the built file.
  TKyrDataBaseGlobalsGuard guard;
  TKyrDataBase expected;
  for (const TKyrDataBase::TSection& s : expected.Sections()) {
    if (!s.List) continue;
    SCOPED_TRACE(s.Name);
    TCatalogWriter encoded;
    EncodeListJson(TJson::parse(R"([{"id": 2}])"), *s.List, encoded, s.Name);
    std::unique_ptr<TCatalogItem> fresh = s.List->CreateItem(2);
    TCatalogWriter written;
    WriteVarInt(written, 1);
    WriteVarInt(written, 2);
    fresh->SaveToStream(written);
    EXPECT_TRUE(encoded.Bytes == written.Bytes);
  }
  TJson document = {{"format", "database"}};
  for (const TKyrDataBase::TSection& s : expected.Sections())
    document[s.Name] = s.List ? TJson::parse(R"([{"id": 1}])") : TJson::object();
  EXPECT_TRUE(BuildDataFile(document) == WriterBytes(expected));
}

TEST(DataToolDumpBuild, AMapUnitAndAMapTreeLeftOutOfADocumentAreEncodedAsWritten) {
  // A map whose one event names its ID alone: the event's page list, the page with its script,
  // condition, route and graphic, and the map's layers are encoded as the writer writes them.
  TKyrMap expected;
  expected.CountSaves = false;
  expected.Events.Get(1);
  TKyrMap proto;
  proto.CountSaves = false;
  TCatalogWriter encoded;
  EncodeRecordJson(TJson::parse(R"({"events": [{"id": 1}]})"), proto, encoded, "map");
  EXPECT_TRUE(encoded.Bytes == expected.SaveToBytes());

  TKyrMapTree tree, treeProto;
  tree.Get(1);
  TCatalogWriter items;
  EncodeListJson(TJson::parse(R"([{"id": 1}])"), treeProto, items, "maps");
  EXPECT_TRUE(items.Bytes == tree.SaveToBytes());
  TCatalogWriter start;
  EncodeRecordJson(TJson::object(), treeProto.StartPosition, start, "start_position");
  EXPECT_TRUE(start.Bytes == tree.StartPosition.SaveToBytes());
}

// A database of a game in each code page: its texts read as letters of that code page in the JSON,
// one string of bytes that are no text in it kept by escapes, and the file built back byte for byte.
TEST(DataToolDumpBuild, ADataBaseInEachCodePageComesBackByteIdentical) {
  struct TCase {
    int CodePage;
    std::string Hero, HeroUtf8; // a hero's name as stored and as the JSON shows it
    std::string Invalid;        // bytes no character of the code page makes
  };
  const TCase cases[] = {
      {932, "\x83\x41\x83\x8C\x83\x62\x83\x4E\x83\x58", "アレックス", std::string("\x80\xA0\x82", 3)},
      {1250, "\xA3ukasz", "Łukasz", "\x81\x83"},
      {1251, "\xC8\xE2\xE0\xED", "Иван", "\x98"},
      {1252, "Zo\xEB", "Zoë", "\x81\x8D\x8F"},
      {949, "\xB9\xCE\xBC\xF6", "민수", "\xC9\x41\xFF"},
      {936, "\xD0\xA1\xC3\xF7", "小明", "\x80\xFF"},
      {950, "\xA4\x70\xA9\xFA", "小明", "\x80\xFF\xA3"},
  };
  TTempDir dir;
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.CodePage);
    TKyrDataBaseGlobalsGuard guard;
    TKyrDataBase db;
    db.Player->Get(1).Name = c.Hero;
    db.Player->Get(1).Title = c.Invalid;
    db.Vocabulary->TitleNewGame = c.Hero;
    const std::vector<uint8_t> bytes = WriterBytes(db);
    // Named on the command line, and the document keeps the choice for the way back.
    const std::string file = dir.Write("game" + std::to_string(c.CodePage) + "/ZAN_RT.kdb", bytes).string();
    const TRun dump = RunTool({"dump", file, "--encoding", std::to_string(c.CodePage)});
    ASSERT_EQ(dump.Code, 0) << dump.Err;
    const TJson document = TJson::parse(dump.Out);
    EXPECT_EQ(document["heroes"][0]["name"], c.HeroUtf8);
    if (c.CodePage != 932) {
      EXPECT_EQ(document["encoding"], c.CodePage);
    }
    const std::string json = dir.Write("db" + std::to_string(c.CodePage) + ".json", dump.Out).string();
    const std::string rebuilt = (dir.Path() / ("rebuilt" + std::to_string(c.CodePage) + ".kdb")).string();
    const TRun build = RunTool({"build", json, rebuilt});
    ASSERT_EQ(build.Code, 0) << build.Err;
    EXPECT_TRUE(ReadWholeFile(rebuilt, 1 << 20) == bytes);
    // The ZAN_RT.ini beside the file names it as well.
    dir.Write("game" + std::to_string(c.CodePage) + "/ZAN_RT.ini",
              "[zanplayer]\nEncoding=" + std::to_string(c.CodePage) + "\n");
    EXPECT_EQ(TJson::parse(RunTool({"dump", file}).Out)["heroes"][0]["name"], c.HeroUtf8);
    // Read in a wrong code page the same bytes still come back whole.
    const int wrong = c.CodePage == 1251 ? 1252 : 1251;
    EXPECT_TRUE(BuildDataFile(DumpDataFile(bytes, wrong)) == bytes);
  }
}
