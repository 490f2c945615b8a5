// Tests of the save file: round trips of every section, slot names, the save counters of the map and
// the database, heroes new to the database, the header alone, damaged files, interrupted saves and
// the documents folder for a read-only game.
#include "world/SaveData.h"

#include "base/FileSystem.h"
#include "data/DataBaseObj.h"
#include "data/MapTree.h"
#include "data/MapUnit.h"
#include "env/GameEnvironment.h"
#include "support/GameBuilder.h"
#include "support/IndexedBmp.h"
#include "support/TempDir.h"
#include "world/KyrgCommonEvent.h"
#include "world/KyrgMap.h"
#include "world/KyrgPanorama.h"
#include "world/KyrgParty.h"
#include "world/KyrgPartyInfo.h"
#include "world/KyrgPicture.h"
#include "world/KyrgPlayer.h"
#include "world/KyrgSaveHeader.h"
#include "world/KyrgScreen.h"
#include "world/KyrgScripter.h"
#include "world/KyrgSystem.h"
#include "world/KyrgTeleport.h"
#include "world/LoadedGameFixture.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <memory>

namespace fs = std::filesystem;

namespace {

using TBytes = std::vector<uint8_t>;

// Appends a default-made line after the given ones, so a script made from one command holds two
// lines and index 1 is the closing one.
TKyrEventScriptList ScriptOf(std::vector<TKyrEventScriptLine> lines) {
  TKyrEventScriptList script;
  for (auto& line : lines) script.Add(std::move(line));
  script.Add(TKyrEventScriptLine{});
  return script;
}

// A game of three heroes, two common events and one 30 x 20 map with three events, written to a
// folder and loaded as the player would, with a save-data container over it.
class SaveDataTest : public TLoadedGameFixture {
protected:
  void SetUp() override {
    TLoadedGameFixture::SetUp();
    TKyrDataBase& db = Game.DataBase();
    for (int32_t id = 1; id <= 3; ++id) {
      TKyrPlayerItem& hero = db.Player->Get(id);
      hero.Name = "Hero" + std::to_string(id);
      hero.FaceName = "Face" + std::to_string(id);
      hero.FaceIndex = id;
      hero.InitialLevel = id;
    }
    db.System->StartPartySize = 2;
    db.System->StartParty.SetU16(0, 1);
    db.System->StartParty.SetU16(1, 2);
    for (int32_t id = 1; id <= 2; ++id) {
      TKyrCommonEventItem& ce = db.CommonEvent->Get(id);
      ce.Trigger = TKyrCommonEventItem::TriggerParallel;
      TGameBuilder::SetScript(ce, {TKyrEventScriptLine{10110, 0, "hello", {}}});
    }
    Game.AddMap(1, 30, 20);
    for (int32_t e = 1; e <= 3; ++e) Game.AddEvent(1, e * 2, e + 1);
    Game.SetStart(1, 4, 5);
    db.Animation->Get(1).Name = "Sparks";
    for (const char* name : {"Picture/Picture0.bmp", "Picture/Picture1.bmp"})
      Dir.Write(name, MakeIndexedBmp(8, 6, {}, [](int x, int y) { return static_cast<uint8_t>(x + y); }));
    GameFolderName = "MyGame";
    LoadGame();
    Save->Clock = [] { return 45123.75; };
  }

  void WriteGame() { Game.Write(Dir.Path()); }

  // A new game on the start map with the map unit loaded and its events in place.
  void StartGame() {
    Save->NewGame();
    KyrgMap->EnterMap(true);
  }

  TBytes SlotBytes(int32_t slot) { return ReadWholeFile(Save->SaveFilePath(slot)); }
};

// Every field of every saved object away from its default, keeping what a load puts back by rule:
// the party on the loaded map with the look of its first member, event states and heroes by the IDs
// the data has, 20 pictures, the vehicles' kinds and graphics, no message face (there is no face file).
void FillGameState(TKyrgSaveData& save) {
  TRecordFiller filler(11);
  filler.Fill(*save.System);
  save.System->FaceName.clear();
  filler.Fill(*save.Screen);
  // A playing map animation takes its record again on a load, and a picture its file.
  save.Screen->AnimationId = 1;
  // The remainder alternates the names: picture 0 takes Picture0, picture 1 takes Picture1,
  // picture 2 takes Picture0 again. Both files were written by SetUp.
  for (int32_t i = 0; i < save.Picture->Count(); ++i) {
    filler.Fill(*save.Picture->Items(i));
    save.Picture->Items(i)->FileName = "Picture" + std::to_string(i % 2);
  }
  int32_t x = 7, y = 8;
  // Fill writes over the place too, so the map and position are set afterwards. (7, 8) lies inside
  // the 30 x 20 map.
  filler.Fill(*save.Party);
  save.Party->MapId = 1;
  save.Party->X = x;
  save.Party->Y = y;
  for (TKyrgShip* vehicle : {save.Boat.get(), save.Ship.get(), save.Airship.get()}) {
    filler.Fill(*vehicle);
    // Fill may have changed the kind, and the graphic follows from it, so the kind is put back
    // before ApplyGraphic.
    vehicle->Kind = vehicle->ID;
    vehicle->ApplyGraphic();
  }
  for (int32_t i = 0; i < save.Player->Count(); ++i) filler.Fill(*save.Player->Items(i));
  filler.Fill(*save.PartyInfo);
  // Heroes 3 and 1, in that order, differ from the starting party of 1 and 2, so a load that
  // merely rebuilt the starting party would be noticed. The graphic is refreshed last because it
  // comes from the first member, here hero 3.
  save.PartyInfo->MemberCount = 2;
  save.PartyInfo->Members.Clear();
  save.PartyInfo->Members.SetU16(0, 3);
  save.PartyInfo->Members.SetU16(1, 1);
  save.PartyInfo->RefreshPartyGraphic();
  filler.FillList(*save.Teleport, 3);
  // The escape point is kept apart from the list of teleport targets, so filling the list does not
  // reach it.
  filler.Fill(save.Teleport->EscapePoint());
  for (int32_t i = 0; i < save.Map->Events.Count(); ++i) {
    TKyrgEventItem& event = *save.Map->Events.Items(i);
    // A load matches event states to the map's events by ID, so the ID has to survive the fill.
    // The interpreter is started after the fill so that its script is a real one.
    int32_t id = event.ID;
    filler.Fill(event);
    event.ID = id;
    event.Parallel.Start(id, ScriptOf({TKyrEventScriptLine{11410, 1, "", {1, 2}}}));
  }
  TKyrgMap& map = *save.Map;
  map.CameraX = 512;
  map.CameraY = 768;
  map.EncounterRateOverride = 40;
  map.ChipSetOverride = 1;
  map.LowerSubst[5] = 9;
  map.UpperSubst[7] = 3;
  map.PanoramaName = "Sky";
  map.PanoramaLoopX = map.PanoramaLoopY = map.PanoramaAutoScrollX = map.PanoramaAutoScrollY = 1;
  map.PanoramaSpeedX = -3;
  map.PanoramaSpeedY = 2;
  filler.Fill(*save.Scripter);
  TKyrgScriptData& frame = save.Scripter->Frames.Push();
  // The text starts with two bytes above 0x7F and one parameter is negative, so the round trip
  // also covers text beyond ASCII and numbers below zero. The second hex escape ends at the t,
  // which is no hex digit.
  frame.SetScript(ScriptOf({TKyrEventScriptLine{10110, 0, "\x82\xa0text", {3, -4}}}));
  // The script has one command and the closing line, so index 1 means the command is already
  // behind the frame.
  frame.LineIndex = 1;
  frame.EventId = 2;
  frame.BranchResults.SetU8(2, 255);
  // Set after Fill, which would write over it. The round trip test checks for this very number.
  save.Scripter->KeyVariable = 300;
  for (int32_t i = 0; i < save.CommonEvent->Count(); ++i) {
    TKyrgCommonEventItem& ce = *save.CommonEvent->Items(i);
    filler.Fill(ce);
    ce.Parallel.Start(0, ScriptOf({TKyrEventScriptLine{12010, 0, "", {5}}}));
  }
}

// Compares three states: the sections of a new game, those of the filled game, and those after a
// reset and a load. The first pair shows that the fill reached each section, the second that
// nothing was lost on the way.
TEST_F(SaveDataTest, EverySectionRoundTripsByteForByte) {
  StartGame();
  std::vector<std::pair<int32_t, TBytes>> fresh = Save->SectionBytes();
  FillGameState(*Save);
  TBytes first = Save->SaveToBytes();
  // Taken after SaveToBytes, so these sections show the state as that save left it, its header
  // included.
  std::vector<std::pair<int32_t, TBytes>> written = Save->SectionBytes();
  ASSERT_EQ(written.size(), 15u);
  for (size_t i = 0; i < written.size(); ++i) {
    // The sections are numbered without gaps in the order written, 100 for the first and 114 for
    // the fifteenth.
    EXPECT_EQ(written[i].first, 100 + static_cast<int32_t>(i));
    // Nothing of the panorama is saved: its section is the closing byte alone.
    if (written[i].first == 112)
      EXPECT_EQ(written[i].second, TBytes{0});
    else
      EXPECT_NE(written[i].second, fresh[i].second) << "section " << written[i].first << " kept its defaults";
  }

  // Clears the filled state first, so that a value the load fails to restore cannot pass by still
  // being there.
  Save->ResetGameState();
  Save->LoadFromBytes(first);
  EXPECT_EQ(Save->SectionBytes(), written);
  // Saving the loaded state must give the same file again, which catches a value that is read but
  // written back differently.
  EXPECT_EQ(Save->SaveToBytes(), first);
  EXPECT_EQ(KyrgScripter->KeyVariable, 300);
  EXPECT_EQ(KyrgScripter->Frames.Top()->Script.Items(0)->Text, "\x82\xa0text");
  EXPECT_EQ(KyrgSaveHeader->SaveTime, 45123.75);
}

TEST_F(SaveDataTest, SlotFilesAreNamedByTwoDigitNumber) {
  struct {
    int32_t Slot;
    const char* Name;
  } cases[] = {{1, "Save01.ksd"}, {3, "Save03.ksd"}, {15, "Save15.ksd"}};
  StartGame();
  for (const auto& c : cases) {
    EXPECT_EQ(SaveFileName(c.Slot), c.Name);
    Save->SaveGame(c.Slot);
    EXPECT_TRUE(fs::is_regular_file(Dir.Path() / c.Name)) << c.Name;
  }
  // A finished save has moved its temporary file to the final name, so nothing is left at the
  // temporary one.
  EXPECT_FALSE(fs::exists(TemporarySaveName(Dir.Path() / "Save03.ksd")));
  // Slot 2 was never written. A missing file is an ordinary answer of false, unlike a damaged one,
  // for which LoadGame raises.
  EXPECT_FALSE(Save->LoadGame(2));
  EXPECT_FALSE(Save->ReadSaveHeader(2));
}

TEST_F(SaveDataTest, SavedGameLoadsBackIntoAFreshState) {
  StartGame();
  KyrgParty->MoveTo(1, 12, 9);
  KyrgSystem->SetSwitch(5, true);
  KyrgSystem->SetVariable(3, 42);
  KyrgPartyInfo->AddItems(4, 7);
  KyrgPartyInfo->GainGold(1234);
  KyrgTeleport->SetEscapePoint(1, 2, 3, true, 9);
  Save->SaveGame(4);
  Save->ResetGameState();
  // Proves that the reset really took the switch back, so the checks after the load can only be
  // met from the file.
  ASSERT_FALSE(KyrgSystem->GetSwitch(5));
  ASSERT_TRUE(Save->LoadGame(4));
  EXPECT_EQ(KyrgParty->X, 12);
  EXPECT_EQ(KyrgParty->Y, 9);
  EXPECT_TRUE(KyrgSystem->GetSwitch(5));
  EXPECT_EQ(KyrgSystem->GetVariable(3), 42);
  EXPECT_EQ(KyrgPartyInfo->ItemCount(4), 7);
  EXPECT_EQ(KyrgPartyInfo->Gold, 1234);
  EXPECT_EQ(KyrgTeleport->EscapePoint().TargetX, 2);
  EXPECT_EQ(KyrgMap->Events.Count(), 3);
  // Compares pointers: the loaded state of event 2 must be tied to the definition in the map unit
  // now loaded, not to a copy or an older one.
  EXPECT_EQ(KyrgMap->Events.Items(1)->Definition, KyrMap->Events.Find(2));
  EXPECT_EQ(KyrgPicture->Count(), 20);
}

// A map file saved again since the game was: fresh events, an idle interpreter, but the party's
// place, switches and variables as saved. With the same file, the events and the interpreter stay.
TEST_F(SaveDataTest, MapSaveCounterDecidesOverEventsAndInterpreter) {
  // The unchanged case has to come first, because the other one rewrites the map in Dir with a
  // raised counter. Each pass starts a new game, so nothing of the first reaches the second.
  for (bool mapChanged : {false, true}) {
    SCOPED_TRACE(mapChanged ? "map changed" : "map unchanged");
    StartGame();
    KyrgParty->MoveTo(1, 11, 12);
    KyrgSystem->SetSwitch(2, true);
    KyrgSystem->SetVariable(7, -5);
    TKyrgEventItem& event = KyrgMap->Events.CheckedGet(2);
    event.X = 20;
    event.Started = 1;
    event.Active = 0;
    KyrgScripter->Start(2, ScriptOf({TKyrEventScriptLine{10110, 0, "wait", {}}}));
    KyrgScripter->WaitFrames = 30;
    Save->SaveGame(1);
    if (mapChanged) {
      // The counter is raised after SaveGame, so the save still holds the old number and the load
      // finds the two unequal.
      Game.Map(1).SaveCounter += 1;
      WriteGame();
    }
    ASSERT_TRUE(Save->LoadGame(1));
    EXPECT_EQ(KyrgParty->X, 11);
    EXPECT_EQ(KyrgParty->Y, 12);
    EXPECT_TRUE(KyrgSystem->GetSwitch(2));
    EXPECT_EQ(KyrgSystem->GetVariable(7), -5);
    const TKyrgEventItem& loaded = KyrgMap->Events.CheckedGet(2);
    ASSERT_EQ(KyrgMap->Events.Count(), 3);
    // Event 2 was moved from X 4 to X 20 before the save. A changed map places it afresh at 4, an
    // unchanged one keeps 20.
    EXPECT_EQ(loaded.X, mapChanged ? 4 : 20);
    EXPECT_EQ(loaded.Started, mapChanged ? 0 : 1);
    EXPECT_EQ(loaded.Active, mapChanged ? 1 : 0);
    EXPECT_EQ(KyrgScripter->IsRunning(), !mapChanged);
    EXPECT_EQ(KyrgScripter->WaitFrames, mapChanged ? 0 : 30);
  }
}

TEST_F(SaveDataTest, DataBaseSaveCounterDecidesOverCommonEvents) {
  for (bool dataBaseChanged : {false, true}) {
    SCOPED_TRACE(dataBaseChanged ? "database changed" : "database unchanged");
    StartGame();
    KyrgCommonEvent->Item(2).Parallel.Start(0, ScriptOf({TKyrEventScriptLine{12010, 0, "", {1}}}));
    // The frame now stands on the closing line. The interpreter still counts as running as long as
    // the frame is there.
    KyrgCommonEvent->Item(2).Parallel.Frames.Top()->LineIndex = 1;
    Save->SaveGame(1);
    // Raises the counter of the database in memory. No file is written, since the load compares
    // the save with the database already loaded.
    if (dataBaseChanged) KyrSystem->SaveCount += 1;
    ASSERT_TRUE(Save->LoadGame(1));
    ASSERT_EQ(KyrgCommonEvent->Count(), 2);
    EXPECT_EQ(KyrgCommonEvent->Item(2).Parallel.IsRunning(), !dataBaseChanged);
    // The map's own state does not depend on the database.
    EXPECT_EQ(KyrgParty->MapId, 1);
  }
}

TEST_F(SaveDataTest, HeroesAndCommonEventsNewToTheDataBaseStartFresh) {
  StartGame();
  KyrgPlayer->CheckedGet(1).Level = 9;
  Save->SaveGame(1);
  // Get makes the entry when the ID is new. This happens after the save, so the file knows three
  // heroes and the database four.
  TKyrPlayerItem& hero = KyrPlayer->Get(4);
  hero.Name = "Newcomer";
  hero.InitialLevel = 5;
  // Parameter 0 at level 5 is set to 321. The hero starts at level 5, so a fresh state must show
  // 321 as its Hp.
  hero.SetParam(0, 5, 321);
  // An entry left at its defaults is enough here, as only the number of common events is checked.
  KyrCommonEvent->Get(3);
  ASSERT_TRUE(Save->LoadGame(1));
  ASSERT_EQ(KyrgPlayer->Count(), 4);
  EXPECT_EQ(KyrgPlayer->CheckedGet(1).Level, 9);
  EXPECT_EQ(KyrgPlayer->CheckedGet(4).Level, 5);
  EXPECT_EQ(KyrgPlayer->CheckedGet(4).Hp, 321);
  EXPECT_EQ(KyrgPlayer->CheckedGet(4).GetName(), "Newcomer");
  EXPECT_EQ(KyrgCommonEvent->Count(), 3);
}

TEST_F(SaveDataTest, HeaderShowsTheLeaderAndTheFacesOfExistingMembers) {
  StartGame();
  KyrgPlayer->CheckedGet(1).Hp = 77;
  Save->SaveGame(6);
  // SaveGame has already filled the header object, so it is emptied to make sure the values
  // checked below come from the file.
  KyrgSaveHeader->Clear();
  ASSERT_TRUE(Save->ReadSaveHeader(6));
  EXPECT_EQ(KyrgSaveHeader->LeaderName, "Hero1");
  EXPECT_EQ(KyrgSaveHeader->LeaderLevel, 1);
  EXPECT_EQ(KyrgSaveHeader->LeaderHp, 77);
  EXPECT_EQ(KyrgSaveHeader->FaceName(0), "Face1");
  EXPECT_EQ(KyrgSaveHeader->FaceIndex(1), 2);
  EXPECT_EQ(KyrgSaveHeader->FaceName(2), "");
  // Index 4 lies past the fourth and last face and gives an empty name instead of an error.
  EXPECT_EQ(KyrgSaveHeader->FaceName(4), "");
  EXPECT_EQ(KyrgSaveHeader->SaveTime, 45123.75);
  // Two members: the chunks of faces 3 and 4 are not written at all.
  TBytes headerBytes = KyrgSaveHeader->SaveToBytes();
  TCatalogReader reader(headerBytes);
  std::vector<int32_t> ids;
  // Each chunk is an ID, a length and that many bytes, and an ID of 0 closes the record. The loop
  // notes the ID and jumps over the contents. Each face takes two chunks: 21 and 22 for the first
  // member, 23 and 24 for the second.
  for (int32_t id; (id = ReadVarInt(reader)) != 0;) {
    ids.push_back(id);
    int32_t length = ReadVarInt(reader);
    reader.Seek(reader.Position() + static_cast<size_t>(length));
  }
  EXPECT_EQ(ids, (std::vector<int32_t>{1, 11, 12, 13, 21, 22, 23, 24}));
}

TEST_F(SaveDataTest, SignatureAndHeaderSectionAreEnoughForTheHeader) {
  StartGame();
  TKyrgSaveHeader header;
  header.LeaderName = "Alone";
  header.LeaderLevel = 12;
  TCatalogWriter out;
  WriteSaveSignature(out);
  // The file ends after section 100, so ReadSaveHeader must not ask for any of the sections a full
  // save has.
  WriteSaveSection(out, 100, header.SaveToBytes());
  Dir.Write("Save07.ksd", out.Bytes);
  KyrgSystem->SetVariable(1, 99);
  ASSERT_TRUE(Save->ReadSaveHeader(7));
  EXPECT_EQ(KyrgSaveHeader->LeaderName, "Alone");
  EXPECT_EQ(KyrgSaveHeader->LeaderLevel, 12);
  EXPECT_EQ(KyrgSystem->GetVariable(1), 99) << "reading a header touches nothing else";
}

TEST_F(SaveDataTest, DamagedFilesRaiseOnLoadAndShowNoHeader) {
  StartGame();
  Save->SaveGame(1);
  TBytes good = SlotBytes(1);
  TCatalogWriter overlong;
  WriteSaveSignature(overlong);
  // Section 100 claims 1000 bytes, but only 20 follow, so the length itself must be checked
  // against what is left of the file.
  WriteVarInt(overlong, 100);
  WriteVarInt(overlong, 1000);
  overlong.Write(good.data() + 14, 20);
  // Damage after the header does not stop the header from being shown; reading only the header
  // never looks further.
  struct {
    const char* Name;
    TBytes Bytes;
    bool HeaderReadable;
  } cases[] = {
      {"empty", {}, false},
      {"signature cut", TBytes(good.begin(), good.begin() + 5), false},
      {"inside the header", TBytes(good.begin(), good.begin() + 16), false},
      {"inside the last section", TBytes(good.begin(), good.end() - 1), true},
      {"wrong signature",
       [&] {
         TBytes b = good;
         // Only one byte of the signature changes. The rest stays whole, so nothing but the
         // signature can be the cause of the error.
         b[1] = 'X';
         return b;
       }(),
       false},
      {"section longer than the file", overlong.Bytes, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    Dir.Write("Save02.ksd", c.Bytes);
    // Set anew for each case, as a mark that a reset of the running game would wipe out.
    KyrgSystem->SetVariable(1, 5);
    EXPECT_THROW(Save->LoadGame(2), EStreamReadError);
    // A file cut off is found out before the game in progress is reset.
    EXPECT_EQ(KyrgSystem->GetVariable(1), 5);
    EXPECT_EQ(Save->ReadSaveHeader(2), c.HeaderReadable);
    // A header that cannot be read leaves the object empty. The case before the wrong signature
    // shows Hero1, so a name left over from it would be caught here.
    EXPECT_EQ(KyrgSaveHeader->LeaderName, c.HeaderReadable ? "Hero1" : "");
  }
}

TEST_F(SaveDataTest, DamagedRecordInsideASectionRaises) {
  StartGame();
  // A frame whose script block ends in the middle of a line.
  TCatalogWriter frames;
  WriteVarInt(frames, 1);
  WriteVarInt(frames, 1);
  WriteVarInt(frames, 2);
  WriteVarInt(frames, 2);
  frames.WriteByte(0x81);
  frames.WriteByte(0x81);
  WriteVarInt(frames, 0);
  TCatalogWriter scripter;
  WriteVarInt(scripter, 1);
  WriteVarInt(scripter, static_cast<int32_t>(frames.Size()));
  scripter.Write(frames.Bytes);
  WriteVarInt(scripter, 0);
  TCatalogWriter out;
  WriteSaveSignature(out);
  WriteSaveSection(out, 113, scripter.Bytes);
  Dir.Write("Save05.ksd", out.Bytes);
  EXPECT_THROW(Save->LoadGame(5), EStreamReadError);
  // Event states the map unit does not know.
  TKyrgMap map;
  map.Events.Get(9);
  TKyrgParty party;
  party.MapId = 1;
  TCatalogWriter bad;
  WriteSaveSignature(bad);
  WriteSaveSection(bad, 104, party.SaveToBytes());
  WriteSaveSection(bad, 111, map.SaveToBytes());
  Dir.Write("Save05.ksd", bad.Bytes);
  try {
    Save->LoadGame(5);
    ADD_FAILURE() << "no error";
  } catch (const EZanError& e) {
    EXPECT_STREQ(e.what(), "Invalid Event Name (Save05.ksd)");
  }
}

TEST_F(SaveDataTest, FailedReplaceLeavesThePreviousSaveIntact) {
  StartGame();
  KyrgPartyInfo->GainGold(10);
  Save->SaveGame(1);
  TBytes before = SlotBytes(1);
  KyrgPartyInfo->GainGold(500);
  // Rename is the last step of a save, the one that puts the finished temporary file in place of
  // the old save. Making it fail imitates a save interrupted at the latest moment.
  Save->Rename = [](const fs::path&, const fs::path&) { throw EZanError("Cannot write file: disk full"); };
  EXPECT_THROW(Save->SaveGame(1), EZanError);
  EXPECT_EQ(SlotBytes(1), before);
  EXPECT_FALSE(fs::exists(TemporarySaveName(Save->SaveFilePath(1))));
  Save->Rename = RenameReplacing;
  Save->SaveGame(1);
  ASSERT_TRUE(Save->LoadGame(1));
  // The failed save did not touch the game in memory, so the gold is still 10 + 500 and the second
  // try stores 510.
  EXPECT_EQ(KyrgPartyInfo->Gold, 510);
}

// Whatever lies at the temporary name is never written through nor, when it is a folder, removed:
// a stale file or link is replaced by a file made afresh, a folder makes the save fail.
TEST_F(SaveDataTest, TheTemporaryFileIsMadeAfreshNeverThroughALink) {
  StartGame();
  KyrgPartyInfo->GainGold(10);
  Save->SaveGame(1);
  const fs::path save = Save->SaveFilePath(1);
  const fs::path temporary = TemporarySaveName(save);
  TTempDir elsewhere;
  const fs::path target = elsewhere.Write("precious.txt", "keep me");
  struct {
    const char* Name;
    std::function<void()> Place;
  } stale[] = {
      {"link to another file", [&] { fs::create_symlink(target, temporary); }},
      {"link to nowhere", [&] { fs::create_symlink(elsewhere.Path() / "missing", temporary); }},
      {"file left by a crash", [&] { Dir.Write(temporary.filename().string(), "half a save"); }},
  };
  for (const auto& c : stale) {
    SCOPED_TRACE(c.Name);
    c.Place();
    // One more gold in each round, 11, 12 and 13, makes each save different, so the load below
    // proves that this round's file was written.
    KyrgPartyInfo->GainGold(1);
    int32_t gold = KyrgPartyInfo->Gold;
    Save->SaveGame(1);
    EXPECT_EQ(ReadWholeFile(target), TBytes({'k', 'e', 'e', 'p', ' ', 'm', 'e'}));
    EXPECT_FALSE(fs::exists(elsewhere.Path() / "missing"));
    // symlink_status looks at the link itself. A plain exists follows it and would report a link
    // to nowhere as absent even if it were still there.
    EXPECT_FALSE(fs::exists(fs::symlink_status(temporary)));
    // Had the link itself been renamed into place, the save would now be a link.
    EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(save)));
    ASSERT_TRUE(Save->LoadGame(1));
    EXPECT_EQ(KyrgPartyInfo->Gold, gold);
  }

  // A folder at the temporary name (even an empty one) stays, the save fails and the old one is intact.
  TBytes before = SlotBytes(1);
  fs::create_directory(temporary);
  KyrgPartyInfo->GainGold(500);
  try {
    Save->SaveGame(1);
    ADD_FAILURE() << "no error";
  } catch (const EZanError& e) {
    EXPECT_EQ(std::string(e.what()), "Cannot create file: " + temporary.string());
  }
  EXPECT_TRUE(fs::is_directory(temporary));
  EXPECT_EQ(SlotBytes(1), before);
}

TEST_F(SaveDataTest, ASaveKeepsThePermissionBitsOfTheOneItReplaces) {
  StartGame();
  Save->SaveGame(1);
  const fs::path save = Save->SaveFilePath(1);
  // The new file replaces the old one by a rename and would bring its own mode along. None of
  // these four is 0644, which a new file gets under the common umask of 022, so the mode has to be
  // carried over on purpose.
  for (fs::perms mode : {fs::perms(0600), fs::perms(0640), fs::perms(0664), fs::perms(0604)}) {
    fs::permissions(save, mode);
    Save->SaveGame(1);
    EXPECT_EQ(fs::status(save).permissions(), mode) << std::oct << static_cast<int>(mode);
  }
}

// A save file past the size limit is refused before it is read (the sparse file takes no disk).
TEST_F(SaveDataTest, AnOversizedSaveIsRefusedUnread) {
  StartGame();
  Save->SaveGame(3);
  // One byte over the limit. The front of the file is still a good save, so size is the only
  // ground for refusing it, even for the header alone.
  fs::resize_file(Save->SaveFilePath(3), SaveFileLimit + 1);
  try {
    Save->LoadGame(3);
    ADD_FAILURE() << "no error";
  } catch (const EZanError& e) {
    EXPECT_EQ(std::string(e.what()), "File too large: " + Save->SaveFilePath(3).string());
  }
  EXPECT_FALSE(Save->ReadSaveHeader(3));
}

TEST_F(SaveDataTest, ReadOnlyGameSavesUnderTheDocumentsFolder) {
  TTempDir home;
  fs::create_directories(home.Path() / "Documents");
  std::string oldHome = std::getenv("HOME") ? std::getenv("HOME") : "";
  const char* oldConfig = std::getenv("XDG_CONFIG_HOME");
  // Copied into a string because the pointer from getenv may not survive the changes below. Later
  // the pointer serves only to tell whether the variable was set.
  std::string savedConfig = oldConfig ? oldConfig : "";
  setenv("HOME", home.Path().c_str(), 1);
  // With this variable gone, the search for the documents folder depends on the temporary home
  // alone and not on the settings of whoever runs the tests.
  unsetenv("XDG_CONFIG_HOME");
  ExeReadOnly = true;
  StartGame();
  KyrgSystem->SetVariable(2, 8);
  Save->SaveGame(3);
  fs::path expected = home.Path() / "Documents" / "MyGame" / "Save03.ksd";
  EXPECT_TRUE(fs::is_regular_file(expected));
  EXPECT_FALSE(fs::exists(Dir.Path() / "Save03.ksd"));
  // The load has to look in the same documents folder as the save, since the game folder holds no
  // slot 3.
  Save->ResetGameState();
  EXPECT_TRUE(Save->LoadGame(3));
  EXPECT_EQ(KyrgSystem->GetVariable(2), 8);
  setenv("HOME", oldHome.c_str(), 1);
  if (oldConfig) setenv("XDG_CONFIG_HOME", savedConfig.c_str(), 1);
}

TEST_F(SaveDataTest, NewGameNeedsAStartPosition) {
  Save->NewGame();
  EXPECT_EQ(KyrgParty->MapId, 1);
  EXPECT_EQ(KyrgParty->X, 4);
  EXPECT_EQ(KyrgParty->Y, 5);
  EXPECT_EQ(KyrgPartyInfo->MemberTotal(), 2);
  EXPECT_EQ(KyrgPlayer->Count(), 3);
  EXPECT_EQ(KyrgCommonEvent->Count(), 2);
  // Point 0 is the party's start. Emptying it leaves no map to start on, which NewGame must
  // refuse.
  Tree.StartPosition.Points[0] = {};
  try {
    Save->NewGame();
    ADD_FAILURE() << "no error";
  } catch (const EZanError& e) {
    EXPECT_STREQ(e.what(), "Create Start Party Position");
  }
}

TEST_F(SaveDataTest, ContainerPublishesAndWithdrawsTheGlobals) {
  EXPECT_EQ(KyrgSaveData, Save.get());
  EXPECT_EQ(KyrgParty, Save->Party.get());
  EXPECT_EQ(KyrgAirship->Kind, 3);
  // The destructor has to clear the globals, or they would point at freed objects. A container
  // made afterwards publishes its own.
  Save.reset();
  EXPECT_EQ(KyrgSaveData, nullptr);
  EXPECT_EQ(KyrgParty, nullptr);
  EXPECT_EQ(KyrgSystem, nullptr);
  Save = std::make_unique<TKyrgSaveData>();
  EXPECT_EQ(KyrgMap, Save->Map.get());
}

} // namespace
