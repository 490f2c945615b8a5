// Tests of the game-system state: its save encoding, overrides, switches and variables, music and
// sound through the recording sound back end, the system graphic hand-over and the message face.
#include "world/KyrgSystem.h"

#include "data/DataBaseObj.h"
#include "env/GameEnvironment.h"
#include "env/ResourceFile.h"
#include "media/VitrelDraw.h"
#include "media/platform/headless/HeadlessDisplay.h"
#include "media/platform/headless/RecordingCadenza.h"
#include "support/TempDir.h"
#include "world/FaceSheetFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

namespace {

using TBytes = std::vector<uint8_t>;

// The arguments run name, fade-in, volume, tempo, balance, so a test that wants another volume
// must pass the fade-in too, as in Music("Cave", 0, 70). All five fields are set because override
// and play tests compare whole records.
TKyrMusic Music(const std::string& name, int fadeIn = 0, int volume = 100, int tempo = 100,
                int balance = 50) {
  TKyrMusic music;
  music.Name = name;
  music.FadeIn = fadeIn;
  music.Volume = volume;
  music.Tempo = tempo;
  music.Balance = balance;
  return music;
}

// A sound has no fade-in, so the second argument here is the volume: Sound("Heal", 90) is a
// quieter sound, while Music("Heal", 90) would be a 90 fade-in at full volume.
TKyrSound Sound(const std::string& name, int volume = 100, int tempo = 100, int balance = 50) {
  TKyrSound sound;
  sound.Name = name;
  sound.Volume = volume;
  sound.Tempo = tempo;
  sound.Balance = balance;
  return sound;
}

// A graphic object standing in for the window skin: it remembers every choice it was given.
class TFakeSystemGraphic : public IKyrgSystemGraphic {
public:
  // The log is borrowed. The graphic itself is handed to the system, which lives until TearDown,
  // while the log may be a local of the test body; nothing may call Apply once that body has
  // ended.
  explicit TFakeSystemGraphic(std::vector<TKyrgSystemGraphicChoice>* log) : Log_(log) {}
  void Apply(const TKyrgSystemGraphicChoice& choice) override { Log_->push_back(choice); }

private:
  std::vector<TKyrgSystemGraphicChoice>* Log_;
};

// Gives each test a fresh temporary game folder, a filled database, a recording sound back end and
// one system state that is also published through the global KyrgSystem.
class KyrgSystemTest : public ::testing::Test {
protected:
  // The order matters: the folder, the sound back end and the database are in place before the
  // system is created, so whatever it reads or reserves comes from this fixture.
  void SetUp() override {
    // The trailing slash is part of the value, since Path and the expected file names append the
    // subfolder directly.
    GameFolder = Folder.Path().string() + "/";
    CadenzaBind(&Cadenza);
    TKyrSystem& db = *DataBase.System;
    db.TitleMusic = Music("Title1");
    // Spelled out in full because the override test later sets exactly this record, volume 90
    // included, and expects it to count as equal.
    db.BattleMusic = Music("Battle1", 0, 90, 100, 50);
    db.GameOverMusic = Music("Over1");
    db.CursorSound = Sound("Cursor1");
    db.DecisionSound = Sound("Decide1");
    db.CancelSound = Sound("Cancel1");
    db.BuzzerSound = Sound("Buzzer1");
    db.BattleStartSound = Sound("Encounter1");
    // The two transitions set here are non-zero, so a stored 0 can be told from the database's own
    // value. Slots not set here, such as MapShow, are expected to give 0.
    db.MapEraseTransition = 3;
    db.BattleEndShowTransition = 7;
    db.SystemGraphic = "Skin1";
    // Wallpaper 1 and font 0 differ from each other, so a test that stores the opposite pair can
    // see whether the stored or the database value is used.
    db.WallpaperMode = 1;
    db.FontSelect = 0;
    System = std::make_unique<TKyrgSystem>();
    KyrgSystem = System.get();
  }
  // Takes things down in reverse: the global pointer goes first so it never dangles, then the
  // system while its sound back end is still bound, and then the binding, before the Cadenza
  // member is destroyed.
  void TearDown() override {
    KyrgSystem = nullptr;
    System.reset();
    CadenzaBind(nullptr);
    ResetGameEnvironment();
  }
  // Builds the full name the system is expected to find. It adds no slash after GameFolder, which
  // already ends in one.
  std::string Path(const std::string& folder, const std::string& file) const {
    return GameFolder + folder + "/" + file;
  }

  TTempDir Folder;
  TKyrDataBase DataBase;
  TRecordingCadenza Cadenza;
  std::unique_ptr<TKyrgSystem> System;
};

// ---------------------------------------------------------------------------------------------------
// Reset values and the save encoding

TEST_F(KyrgSystemTest, ResetGivesTheValuesOfANewGame) {
  // These fields are moved away from their reset values first, so the checks below show that Reset
  // writes them and not merely that a new object starts that way.
  System->SceneId = 5;
  System->FrameCount = 77;
  System->MessagePosition = 0;
  System->MenuAllowed = 0;
  System->LastSaveSlot = 9;
  System->SetSwitch(3, true);
  System->SetSystemMusic(msBattle, Music("Other"));
  System->Reset();
  TKyrgSystem& s = *System;
  EXPECT_EQ(0, s.SceneId);
  EXPECT_EQ(0, s.FrameCount);
  EXPECT_EQ("", s.SystemGraphicName);
  // SetSwitch(3) had grown the store to three switches; Reset drops the store itself and does not
  // just turn the switches off.
  EXPECT_EQ(0, s.SwitchCount);
  EXPECT_TRUE(s.Switches.Empty());
  EXPECT_EQ(0, s.VariableCount);
  EXPECT_EQ(0, s.MessageTransparent);
  EXPECT_EQ(2, s.MessagePosition);
  EXPECT_EQ(1, s.MessageAutoPosition);
  EXPECT_EQ(0, s.MessageKeepEvents);
  EXPECT_EQ("", s.FaceName);
  EXPECT_EQ(0, s.EventMessage);
  EXPECT_EQ(0, s.MusicStopped);
  EXPECT_EQ("", s.CurrentMusic.Name);
  EXPECT_EQ("", s.MemorizedMusic.Name);
  // An empty name is the mark for "no override", so the effective music and sound then come from
  // the database.
  for (int slot = 0; slot < KyrgMusicSlotCount; ++slot) EXPECT_EQ("", s.MusicOverride(slot)->Name) << slot;
  for (int slot = 0; slot < KyrgSoundSlotCount; ++slot) EXPECT_EQ("", s.SoundOverride(slot)->Name) << slot;
  // For transitions the mark is 255, because 0 is a usable transition number.
  for (uint8_t t : s.Transitions) EXPECT_EQ(255, t);
  EXPECT_EQ(1, s.TeleportAllowed);
  EXPECT_EQ(1, s.EscapeAllowed);
  EXPECT_EQ(1, s.SaveAllowed);
  EXPECT_EQ(1, s.MenuAllowed);
  EXPECT_EQ(0, s.SaveCount);
  EXPECT_EQ(1, s.LastSaveSlot);
  // The effective value, not the stored field: the "Other" override is gone, so the database's
  // battle music shows through again.
  EXPECT_EQ("Battle1", s.SystemMusic(msBattle).Name);
}

// Pins the exact bytes: 7 at the start, 12 music and 12 sound records of 5 bytes, 6 transitions of
// 3 bytes and the end mark, 7 + 60 + 60 + 18 + 1 = 146. A new chunk that is written at its reset
// value changes this.
TEST_F(KyrgSystemTest, ResetRecordIsWrittenWithOnlyItsAlwaysWrittenChunks) {
  System->Reset();
  // Each chunk is ID, length, payload. The arrays 32 and 34 are written even when empty, whereas
  // their counts, chunks 31 and 33, are left out at 0.
  TBytes expected = {1, 1, 0, 32, 0, 34, 0};
  // Music records 71 to 82: a name chunk of length 0, then the record's end.
  for (uint8_t id = 71; id <= 82; ++id) expected.insert(expected.end(), {id, 3, 1, 0, 0});
  for (uint8_t id = 91; id <= 102; ++id) expected.insert(expected.end(), {id, 3, 1, 0, 0});
  // The payload is the plain byte 255. As a variable-length number it would take two bytes, so
  // transitions are stored as raw bytes.
  for (uint8_t id = 111; id <= 116; ++id) expected.insert(expected.end(), {id, 1, 255});
  // The closing 0 ends the section, just as a 0 ends each nested record above.
  expected.push_back(0);
  EXPECT_EQ(expected, System->SaveToBytes());
}

// Sets values away from their defaults across the section, saves, loads into a second object and
// saves again. The byte comparison also covers fields without a check of their own, such as
// FaceIndex or VehicleReturnMusic.
TEST_F(KyrgSystemTest, SaveSectionRoundTripsByteForByte) {
  TKyrgSystem& s = *System;
  s.Reset();
  s.SceneId = 6;
  s.FrameCount = -5; // a wrapped counter
  s.SystemGraphicName = "Skin2";
  s.WallpaperMode = 1;
  s.FontSelect = 1;
  s.SetSwitch(1, true);
  s.SetSwitch(10, true);
  s.SetVariable(2, -999999);
  s.SetVariable(4, 123456);
  s.MessageTransparent = 1;
  s.MessagePosition = 0;
  s.MessageAutoPosition = 0;
  s.MessageKeepEvents = 1;
  // FaceName stays empty, so loading has no face picture to look for; the face file has its own
  // test below.
  s.FaceRight = 1;
  s.FaceIndex = 5;
  s.EventMessage = 1;
  s.MusicStopped = 1;
  s.CurrentMusic = Music("Town", 1500, 80, 110, 30);
  s.VehicleReturnMusic = Music("Field");
  // "(OFF)" is a real choice, silence, and must survive as a name. It is not the same as an empty
  // name.
  s.BattleReturnMusic = Music("(OFF)");
  s.MemorizedMusic = Music("Cave", 0, 70);
  s.SetSystemMusic(msVictory, Music("Fanfare"));
  s.SetSystemMusic(msAirship, Music("Sky", 0, 60));
  s.SetSystemSound(TKyrgSoundSlot::Item, Sound("Heal", 90, 120, 40));
  s.SetSystemSound(TKyrgSoundSlot::Cursor, Sound("Tick"));
  s.SetTransition(TKyrgTransitionSlot::BattleStartErase, 12);
  s.TeleportAllowed = 0;
  s.SaveAllowed = 0;
  s.MapBattleBackground = "Grass";
  s.SaveCount = 3;
  s.LastSaveSlot = 15;

  const TBytes bytes = s.SaveToBytes();
  TKyrgSystem loaded;
  loaded.LoadFromBytes(bytes);
  // Comparing bytes catches a field that is saved but not loaded: it would fall back to its
  // default and change the second output.
  EXPECT_EQ(bytes, loaded.SaveToBytes());

  EXPECT_EQ(6, loaded.SceneId);
  EXPECT_EQ(-5, loaded.FrameCount);
  EXPECT_EQ("Skin2", loaded.SystemGraphicName);
  EXPECT_TRUE(loaded.GetSwitch(10));
  // Switch 9 lies inside the ten slots created by setting switch 10 but was never set itself.
  EXPECT_FALSE(loaded.GetSwitch(9));
  EXPECT_EQ(10, loaded.SwitchCount);
  EXPECT_EQ(-999999, loaded.GetVariable(2));
  EXPECT_EQ(123456, loaded.GetVariable(4));
  EXPECT_EQ(Music("Town", 1500, 80, 110, 30), loaded.CurrentMusic);
  EXPECT_EQ("(OFF)", loaded.BattleReturnMusic.Name);
  EXPECT_EQ("Fanfare", loaded.SystemMusic(msVictory).Name);
  // No battle override was saved, so the loaded game takes the database's music. The MapErase
  // transition below falls back to the database's 3 in the same way.
  EXPECT_EQ("Battle1", loaded.SystemMusic(msBattle).Name);
  EXPECT_EQ(Sound("Heal", 90, 120, 40), loaded.SystemSound(TKyrgSoundSlot::Item));
  EXPECT_EQ(12, loaded.Transition(TKyrgTransitionSlot::BattleStartErase));
  EXPECT_EQ(3, loaded.Transition(TKyrgTransitionSlot::MapErase));
  EXPECT_EQ(0, loaded.TeleportAllowed);
  EXPECT_EQ(1, loaded.EscapeAllowed);
  EXPECT_EQ("Grass", loaded.MapBattleBackground);
  EXPECT_EQ(15, loaded.LastSaveSlot);
}

// Checks chunk IDs and number encoding against hand-written bytes, which a round trip cannot do: a
// wrong ID used by both save and load would still round-trip.
TEST_F(KyrgSystemTest, ChunksUseTheirSaveNumbers) {
  System->Reset();
  System->FrameCount = 300;
  System->SetVariable(1, -1);
  System->SetSwitch(2, true);
  // Slot 1 is the reset value and its chunk is then left out, as the reset record shows, so the
  // test needs another number.
  System->LastSaveSlot = 2;
  const TBytes bytes = System->SaveToBytes();
  // Finds the run anywhere in the output, so neighbouring chunks in one run must be adjacent, but
  // their place in the section is not checked.
  const auto contains = [&](const TBytes& run) {
    return std::search(bytes.begin(), bytes.end(), run.begin(), run.end()) != bytes.end();
  };
  // Numbers are split into groups of seven bits, highest first, with the top bit set on all but
  // the last byte: 300 = 2 * 128 + 44 gives 0x82, 0x2C.
  EXPECT_TRUE(contains({11, 2, 0x82, 0x2C}));                       // frame count 300
  EXPECT_TRUE(contains({31, 1, 2, 32, 2, 0, 1}));                   // two switch slots, the second on
  EXPECT_TRUE(contains({33, 1, 1, 34, 4, 0xFF, 0xFF, 0xFF, 0xFF})); // one variable, little-endian -1
  // The ID follows the same rule: 132 = 1 * 128 + 4 gives 0x81, 0x04. Then come the length 1 and
  // the value 2.
  EXPECT_TRUE(contains({0x81, 0x04, 1, 2}));                        // last save slot 2 (ID 132 as a varint)
}

TEST_F(KyrgSystemTest, CountsAndArraysOfAFileAreBoundedByBoth) {
  // Switch count 5 with a 2-byte array; variable count 1 with an 8-byte array.
  const TBytes bytes = {31, 1, 5, 32, 2, 1, 1, 33, 1, 1, 34, 8, 7, 0, 0, 0, 9, 0, 0, 0, 0};
  System->LoadFromBytes(bytes);
  EXPECT_TRUE(System->GetSwitch(2));
  // Switch 3 is within the count of 5 but beyond the two stored bytes, so it reads off.
  EXPECT_FALSE(System->GetSwitch(3));
  EXPECT_FALSE(System->GetSwitch(5));
  EXPECT_EQ(7, System->GetVariable(1));
  EXPECT_EQ(0, System->GetVariable(2)); // beyond the count, though inside the array
  // Growing past the count brings new variables in at 0, not the stale bytes of the file.
  System->SetVariable(3, 1);
  EXPECT_EQ(0, System->GetVariable(2));
  EXPECT_EQ(1, System->GetVariable(3));
  // The count of 5 already covers switch 4, yet the array holds two bytes. The write has to extend
  // the array, and the gap at switch 3 must be filled with off.
  System->SetSwitch(4, true);
  EXPECT_TRUE(System->GetSwitch(4));
  EXPECT_FALSE(System->GetSwitch(3));
}

// ---------------------------------------------------------------------------------------------------
// Switches and variables

TEST_F(KyrgSystemTest, SwitchesIgnoreNumbersBelowOneAndGrowOnWrite) {
  // Numbers start at 1. Writes to 0 or below are dropped and must not grow the store.
  System->SetSwitch(0, true);
  System->SetSwitch(-4, true);
  EXPECT_EQ(0, System->SwitchCount);
  EXPECT_FALSE(System->GetSwitch(0));
  System->SetSwitch(7, true);
  // A write grows the store to exactly the number written, one byte per switch.
  EXPECT_EQ(7, System->SwitchCount);
  EXPECT_EQ(7u, System->Switches.Size());
  for (int n = 1; n <= 6; ++n) EXPECT_FALSE(System->GetSwitch(n)) << n;
  EXPECT_TRUE(System->GetSwitch(7));
  // Reading past the end gives off and does not grow the store.
  EXPECT_FALSE(System->GetSwitch(8));
  System->SetSwitch(7, false);
  EXPECT_FALSE(System->GetSwitch(7));
  // Turning the last switch off does not shrink the store again.
  EXPECT_EQ(7, System->SwitchCount);
}

TEST_F(KyrgSystemTest, VariablesReadZeroOutsideTheStore) {
  System->SetVariable(3, 42);
  // Dropped, as for switches: the table expects variable 0 to read 0, not 5.
  System->SetVariable(0, 5);
  struct TCase {
    int32_t Number, Value;
  };
  // The last number is the largest 32-bit integer. Turned into a byte offset at four bytes per
  // variable it would overflow, so the range has to be checked before the multiplication.
  const TCase cases[] = {{-1, 0}, {0, 0}, {1, 0}, {3, 42}, {4, 0}, {1000, 0}, {2147483647, 0}};
  for (const TCase& c : cases) EXPECT_EQ(c.Value, System->GetVariable(c.Number)) << c.Number;
  // The count is still 3 after the reads, so looking at variable 1000 created nothing.
  EXPECT_EQ(3, System->VariableCount);
}

TEST_F(KyrgSystemTest, ResizeZeroFillsAndStrayHugeNumbersAreIgnored) {
  System->SetSwitch(3, true);
  System->SetVariable(2, 9);
  // Shrinking to 2 and growing to 5 must bring switch 3 back as off; its old value may not survive
  // in the bytes cut away. Variable 2 is put through the same below.
  System->ResizeSwitches(2);
  System->ResizeSwitches(5);
  EXPECT_FALSE(System->GetSwitch(3));
  EXPECT_EQ(5, System->SwitchCount);
  System->ResizeVariables(1);
  System->ResizeVariables(4);
  EXPECT_EQ(0, System->GetVariable(2));
  // A negative size counts as 0 and empties the store.
  System->ResizeVariables(-3);
  EXPECT_EQ(0, System->VariableCount);

  // One past the limit is ignored and does not grow the store, which keeps a stray number in the
  // game data from claiming a huge block of memory.
  System->SetSwitch(TKyrgSystem::MaxSwitchCount + 1, true);
  System->SetVariable(2000000000, 1);
  EXPECT_EQ(5, System->SwitchCount);
  EXPECT_EQ(0, System->VariableCount);
  // The limit itself is still a valid number.
  System->SetVariable(TKyrgSystem::MaxVariableCount, 8);
  EXPECT_EQ(8, System->GetVariable(TKyrgSystem::MaxVariableCount));
}

// Stores as a file may leave them, with counts beyond their bytes and a variable block cut inside a
// value: what lies beyond reads off and 0, a write lands at its number and reads back, and values
// are kept as four little-endian bytes.
TEST_F(KyrgSystemTest, StoresShorterThanTheirCountsReadEmptyAndTakeWrites) {
  System->SwitchCount = 10;
  System->Switches.Bytes = {1, 0, 1};
  System->VariableCount = 10;
  // Six bytes hold variable 1 whole, 0x2A = 42, and just two of the four bytes of variable 2,
  // which therefore reads 0 and not a value made from half its bytes.
  System->Variables.Bytes = {0x2A, 0, 0, 0, 0xFF, 0xFF};
  EXPECT_TRUE(System->GetSwitch(3));
  EXPECT_FALSE(System->GetSwitch(4));
  EXPECT_FALSE(System->GetSwitch(10));
  EXPECT_EQ(42, System->GetVariable(1));
  EXPECT_EQ(0, System->GetVariable(2));
  EXPECT_EQ(0, System->GetVariable(10));
  System->SetSwitch(6, true);
  EXPECT_TRUE(System->GetSwitch(6));
  EXPECT_FALSE(System->GetSwitch(5));
  System->SetVariable(2, 0);
  EXPECT_EQ(0, System->GetVariable(2));
  System->SetVariable(4, -123456);
  EXPECT_EQ(-123456, System->GetVariable(4));
  // The bytes of the cut value never surface as variable 2 once it was written.
  EXPECT_EQ(0, System->GetVariable(2));
  EXPECT_EQ(0, System->GetVariable(3));
  // Writing variable 4 extends the block to 4 * 4 = 16 bytes and not to the 40 that the count of
  // 10 would call for.
  ASSERT_EQ(16u, System->Variables.Size());
  // Variable 4 starts at byte (4 - 1) * 4 = 12.
  const std::vector<uint8_t> fourth(System->Variables.Bytes.begin() + 12, System->Variables.Bytes.end());
  // -123456 is 0xFFFE1DC0 as a 32-bit pattern, stored lowest byte first.
  EXPECT_EQ((std::vector<uint8_t>{0xC0, 0x1D, 0xFE, 0xFF}), fourth);
  EXPECT_EQ(10, System->VariableCount);
}

// A signed increment past the largest integer is undefined in C++, so the counter must wrap as a
// bit pattern: 0x7FFFFFFF becomes 0x80000000 and 0xFFFFFFFF becomes 0.
TEST_F(KyrgSystemTest, FrameCounterWrapsAsA32BitPattern) {
  System->FrameCount = 2147483647;
  System->CountFrame();
  // Written as a subtraction because 2147483648 does not fit an int, so its negation would not be
  // an int constant.
  EXPECT_EQ(-2147483647 - 1, System->FrameCount);
  System->FrameCount = -1;
  System->CountFrame();
  EXPECT_EQ(0, System->FrameCount);
}

// ---------------------------------------------------------------------------------------------------
// Overrides

TEST_F(KyrgSystemTest, MusicEqualToTheDataBaseStoresNoOverride) {
  // BattleMusic is the stored override, SystemMusic the effective record. The two agree while an
  // override exists and part once it is cleared.
  System->SetSystemMusic(msBattle, Music("Boss"));
  EXPECT_EQ("Boss", System->BattleMusic.Name);
  EXPECT_EQ("Boss", System->SystemMusic(msBattle).Name);
  // Setting the very record the database holds clears the override instead of storing a copy.
  System->SetSystemMusic(msBattle, Music("Battle1", 0, 90, 100, 50));
  EXPECT_EQ("", System->BattleMusic.Name);
  // A later change of the database's battle music shows in the saved game.
  const TBytes saved = System->SaveToBytes();
  // Changed after saving: a copy of "Battle1" in the save would still show after loading.
  DataBase.System->BattleMusic = Music("Battle2");
  TKyrgSystem loaded;
  loaded.LoadFromBytes(saved);
  EXPECT_EQ("Battle2", loaded.SystemMusic(msBattle).Name);
  // Only a full match counts: the same name at another volume is an override.
  System->SetSystemMusic(msBattle, Music("Battle2", 0, 50));
  EXPECT_EQ("Battle2", System->BattleMusic.Name);
  EXPECT_EQ(50, System->SystemMusic(msBattle).Volume);
}

TEST_F(KyrgSystemTest, EveryMusicSlotHasItsOwnOverride) {
  for (int slot = 0; slot < KyrgMusicSlotCount; ++slot) {
    // A different name for each slot, so two slots sharing a field would be noticed.
    System->SetSystemMusic(slot, Music("Slot" + std::to_string(slot)));
  }
  // This order is the slot numbering, from 0 for the title to 7 for game over; the loop compares
  // by index.
  const TKyrMusic* fields[] = {&System->TitleMusic,   &System->BattleMusic,  &System->VictoryMusic,
                               &System->InnMusic,     &System->BoatMusic,    &System->ShipMusic,
                               &System->AirshipMusic, &System->GameOverMusic};
  for (int slot = 0; slot < KyrgMusicSlotCount; ++slot) {
    EXPECT_EQ("Slot" + std::to_string(slot), fields[slot]->Name) << slot;
    // The pointers must match: MusicOverride gives the field itself, so a write through it changes
    // the state.
    EXPECT_EQ(fields[slot], System->MusicOverride(slot));
  }
  // A slot outside 0 to 7 gives null here, while SystemMusic, which has no record to return,
  // throws.
  EXPECT_EQ(nullptr, System->MusicOverride(8));
  EXPECT_EQ(nullptr, System->MusicOverride(-1));
  EXPECT_THROW(System->SystemMusic(8), EInternalError);
}

TEST_F(KyrgSystemTest, TransitionOverrideNeverStores255) {
  struct TCase {
    TKyrgTransitionSlot Slot;
    uint8_t Set, Stored, Effective;
  };
  const TCase cases[] = {
      {TKyrgTransitionSlot::MapErase, 3, 255, 3}, // the database's own value
      {TKyrgTransitionSlot::MapErase, 4, 4, 4},   // another value
      {TKyrgTransitionSlot::MapErase, 0, 0, 0},   // 0 differs from the database's 3
      {TKyrgTransitionSlot::MapShow, 0, 255, 0},  // the database's 0
      {TKyrgTransitionSlot::BattleEndShow, 7, 255, 7}, {TKyrgTransitionSlot::BattleEndShow, 19, 19, 19},
  };
  // The rows run on one system and build on each other. MapErase goes from no override to 4 and
  // then to 0, so the row with 0 also shows that an existing override is replaced.
  for (const TCase& c : cases) {
    System->SetTransition(c.Slot, c.Set);
    const int slot = static_cast<int>(c.Slot);
    EXPECT_EQ(c.Stored, System->Transitions[slot]) << slot << " " << int(c.Set);
    EXPECT_EQ(c.Effective, System->Transition(c.Slot)) << slot << " " << int(c.Set);
  }
}

TEST_F(KyrgSystemTest, ReservedSystemSoundsFollowTheirOverride) {
  // Reset reserves the cursor, decision, cancel and buzzer sounds, which sets the starting point
  // for the log checks below.
  System->Reset();
  EXPECT_EQ((std::set<std::string>{"Cursor1", "Decide1", "Cancel1", "Buzzer1"}), Cadenza.ReservedSounds());
  Cadenza.ClearLog();

  System->SetSystemSound(TKyrgSoundSlot::Cursor, Sound("Tick"));
  // The old file is released before the new one is reserved, and the other three slots cause no
  // calls.
  EXPECT_EQ((std::vector<std::string>{"CancelSound Cursor1", "ReserveSound Tick"}), Cadenza.Log());
  EXPECT_EQ((std::set<std::string>{"Tick", "Decide1", "Cancel1", "Buzzer1"}), Cadenza.ReservedSounds());

  // Sounds beyond the first four are not reserved.
  Cadenza.ClearLog();
  System->SetSystemSound(TKyrgSoundSlot::BattleStart, Sound("Alarm"));
  EXPECT_TRUE(Cadenza.Log().empty());
  EXPECT_EQ("Alarm", System->SystemSound(TKyrgSoundSlot::BattleStart).Name);

  // Back to the database's: no override, and the reservation follows.
  Cadenza.ClearLog();
  System->SetSystemSound(TKyrgSoundSlot::Cursor, Sound("Cursor1"));
  EXPECT_EQ("", System->SystemSounds[static_cast<int>(TKyrgSoundSlot::Cursor)].Name);
  EXPECT_EQ((std::vector<std::string>{"CancelSound Tick", "ReserveSound Cursor1"}), Cadenza.Log());
}

TEST_F(KyrgSystemTest, SharedReservedFileStaysReservedWhileUsed) {
  System->Reset();
  // Decision and cancel now both use Decide1. Changing one of them must not release a file the
  // other still needs.
  System->SetSystemSound(TKyrgSoundSlot::Cancel, Sound("Decide1"));
  Cadenza.ClearLog();
  System->SetSystemSound(TKyrgSoundSlot::Decision, Sound("Other"));
  // The cancel sound still uses Decide1.
  EXPECT_EQ((std::vector<std::string>{"ReserveSound Other"}), Cadenza.Log());
  EXPECT_EQ(1u, Cadenza.ReservedSounds().count("Decide1"));
}

TEST_F(KyrgSystemTest, ResetDropsReservationsOfTheGameBefore) {
  System->Reset();
  // Without a release in the next Reset, "Honk" would remain in the set beside the database's four
  // sounds.
  System->SetSystemSound(TKyrgSoundSlot::Buzzer, Sound("Honk"));
  System->Reset();
  EXPECT_EQ((std::set<std::string>{"Cursor1", "Decide1", "Cancel1", "Buzzer1"}), Cadenza.ReservedSounds());
}

TEST_F(KyrgSystemTest, ReserveSystemSoundsAfterAMovieReservesAllFourAgain) {
  System->Reset();
  // Closing and reopening the wave output stands for what happens around a movie. The sound names
  // have not changed since Reset, yet each of the four must be requested again.
  Cadenza.TermWave();
  Cadenza.InitWave();
  Cadenza.ClearLog();
  System->ReserveSystemSounds();
  EXPECT_EQ((std::vector<std::string>{"ReserveSound Cursor1", "ReserveSound Decide1", "ReserveSound Cancel1",
                                      "ReserveSound Buzzer1"}),
            Cadenza.Log());
}

// ---------------------------------------------------------------------------------------------------
// Music and sound

TEST_F(KyrgSystemTest, PlayMusicRestartsOnlyWhenNeeded) {
  // The recording back end logs calls and plays nothing, so a few bytes are enough; what counts is
  // that the file can be found.
  Folder.Write("Music/Town.mid", std::string("MThd"));
  const std::string town = Path("Music", "Town.mid");
  // One request and the calls it must cause. FadeOutFirst starts a fade-out beforehand, outside
  // the checked log.
  struct TStep {
    const char* What;
    TKyrMusic Music;
    bool Force;
    bool FadeOutFirst;
    std::vector<std::string> Log;
  };
  // The steps depend on each other: each starts from the music the one before left behind. The
  // file starts again when the name differs, the music was stopped or the call is forced;
  // otherwise volume, speed and balance alone are sent. "town" finds the same file as "Town" but
  // counts as a different name, so it restarts.
  const TStep steps[] = {
      {"first request",
       Music("Town", 800, 90, 100, 50),
       false,
       false,
       {"PlayMusic " + town, "FadeInMusic 800", "SetMusicVolume 90", "SetMusicSpeed 100",
        "SetMusicPanpot 50"}},
      {"volume only",
       Music("Town", 800, 40, 100, 50),
       false,
       false,
       {"SetMusicVolume 40", "SetMusicSpeed 100", "SetMusicPanpot 50"}},
      {"after a fade-out",
       Music("Town", 800, 40, 100, 50),
       false,
       true,
       {"PlayMusic " + town, "FadeInMusic 800", "SetMusicVolume 40", "SetMusicSpeed 100",
        "SetMusicPanpot 50"}},
      {"forced",
       Music("Town", 0, 40, 120, 20),
       true,
       false,
       {"PlayMusic " + town, "FadeInMusic 0", "SetMusicVolume 40", "SetMusicSpeed 120", "SetMusicPanpot 20"}},
      {"name differs in letter case",
       Music("town"),
       false,
       false,
       {"PlayMusic " + town, "FadeInMusic 0", "SetMusicVolume 100", "SetMusicSpeed 100",
        "SetMusicPanpot 50"}},
      {"silence",
       Music("(OFF)", 0, 100),
       false,
       false,
       {"StopMusic", "SetMusicVolume 100", "SetMusicSpeed 100", "SetMusicPanpot 50"}},
      {"silence again",
       Music("(OFF)", 0, 70),
       false,
       false,
       {"SetMusicVolume 70", "SetMusicSpeed 100", "SetMusicPanpot 50"}},
  };
  for (const TStep& step : steps) {
    // The fade-out marks the music as stopped, which is why the same name is started afresh in
    // that step.
    if (step.FadeOutFirst) System->FadeOutMusic(1000);
    Cadenza.ClearLog();
    System->PlayMusic(step.Music, step.Force);
    EXPECT_EQ(step.Log, Cadenza.Log()) << step.What;
    EXPECT_EQ(step.Music, System->CurrentMusic) << step.What;
    // The stopped mark is cleared by a request for "(OFF)" too; silence is then the current music.
    EXPECT_EQ(0, System->MusicStopped) << step.What;
  }
}

TEST_F(KyrgSystemTest, PlayingTheCurrentMusicRecordItselfIsSafe) {
  System->PlayMusic(Music("Town", 0, 80));
  System->StopMusic();
  Cadenza.ClearLog();
  // The argument is the very record the call updates, so its name and settings must not be lost
  // before they are used.
  System->PlayMusic(System->CurrentMusic);
  ASSERT_FALSE(Cadenza.Log().empty());
  // No music file was written in this test, so the back end receives the bare name.
  EXPECT_EQ("PlayMusic Town", Cadenza.Log()[0]);
  EXPECT_EQ(80, System->CurrentMusic.Volume);
}

TEST_F(KyrgSystemTest, PlayMusicRestartsTheFrameSchedule) {
  auto display = std::make_unique<THeadlessDisplay>();
  // Ownership moves into the draw object on the next line. This pointer remains usable for as long
  // as that object lives.
  THeadlessDisplay* headless = display.get();
  TVitrelDraw draw(std::move(display));
  // The global points at a local, so it must be cleared again before the test body ends.
  VitrelDraw = &draw;
  // Moves the clock without a frame being drawn. The base time can then catch up only if PlayMusic
  // takes it anew, which keeps time spent starting music from counting as late frames.
  headless->VirtualClock().Advance(5000);
  const uint32_t before = draw.BaseTime();
  System->PlayMusic(Music("Town"));
  EXPECT_GE(draw.BaseTime(), before + 5000);
  EXPECT_EQ(0, draw.FramesInSecond());
  VitrelDraw = nullptr;
}

TEST_F(KyrgSystemTest, FadeOutHappensOnceAndStopMarksTheMusicStopped) {
  System->PlayMusic(Music("Town"));
  Cadenza.ClearLog();
  System->FadeOutMusic(2000);
  // The music already counts as stopped after the first fade-out, so the second is dropped and
  // does not shorten the running one.
  System->FadeOutMusic(500);
  EXPECT_EQ((std::vector<std::string>{"FadeOutMusic 2000"}), Cadenza.Log());
  EXPECT_EQ(1, System->MusicStopped);
  Cadenza.ClearLog();
  // Unlike the fade-out, a stop is passed on each time, even after a fade-out, since the music may
  // still be sounding.
  System->StopMusic();
  System->StopMusic();
  EXPECT_EQ((std::vector<std::string>{"StopMusic", "StopMusic"}), Cadenza.Log());
  EXPECT_EQ(1, System->MusicStopped);
}

TEST_F(KyrgSystemTest, PlaySoundPassesPathVolumeTempoAndBalance) {
  Folder.Write("Sound/Door.wav", std::string("RIFF"));
  Folder.Write("Sound/Bell.mid", std::string("MThd"));
  System->PlaySound(Sound("Door", 80, 150, 10));
  // "(OFF)" reaches the back end as no call at all, hence two log entries for three requests.
  System->PlaySound(Sound("(OFF)"));
  System->PlaySound(Sound("Bell")); // sounds are looked up as wave files only
  EXPECT_EQ((std::vector<std::string>{"PlaySoundEx " + Path("Sound", "Door.wav") + " 80 150 10",
                                      "PlaySoundEx Bell 100 100 50"}),
            Cadenza.Log());
  Cadenza.ClearLog();
  // No override is set for this slot, so the database's sound is played with its own volume, tempo
  // and balance.
  System->PlaySystemSound(TKyrgSoundSlot::BattleStart);
  EXPECT_EQ((std::vector<std::string>{"PlaySoundEx Encounter1 100 100 50"}), Cadenza.Log());
}

TEST_F(KyrgSystemTest, MusicPathPrefersMidOverWave) {
  Folder.Write("Music/Theme.wav", std::string("RIFF"));
  EXPECT_EQ(Path("Music", "Theme.wav"), TKyrgSystem::MusicPath("Theme"));
  Folder.Write("Music/Theme.mid", std::string("MThd"));
  // The folder has changed since the first lookup, so the finder is cleared before it is asked
  // again. It may be null, hence the check.
  if (ResourceFinder != nullptr) ResourceFinder->Clear();
  EXPECT_EQ(Path("Music", "Theme.mid"), TKyrgSystem::MusicPath("Theme"));
  // A name without a file comes back unchanged, which is why other tests see bare names in the
  // log. An empty name stays empty.
  EXPECT_EQ("Missing", TKyrgSystem::MusicPath("Missing"));
  EXPECT_EQ("", TKyrgSystem::SoundPath(""));
}

// ---------------------------------------------------------------------------------------------------
// System graphic

TEST_F(KyrgSystemTest, SystemGraphicOverrideAndItsHandOver) {
  std::vector<TKyrgSystemGraphicChoice> applied;
  Folder.Write("System/Skin2.png", std::string("x"));
  // Attaching alone hands over the current choice, so a graphic that arrives late still starts
  // with the right skin.
  System->AttachSystemGraphic(std::make_unique<TFakeSystemGraphic>(&applied));
  ASSERT_EQ(1u, applied.size());
  EXPECT_EQ("Skin1", applied.back().Name);
  EXPECT_EQ(1, applied.back().WallpaperMode);

  System->SetSystemGraphic("Skin2", 0, 1);
  EXPECT_EQ("Skin2", System->SystemGraphicName);
  ASSERT_EQ(2u, applied.size());
  EXPECT_EQ("Skin2", applied.back().Name);
  EXPECT_EQ(Path("System", "Skin2.png"), applied.back().Path);
  EXPECT_EQ(0, applied.back().WallpaperMode);
  EXPECT_EQ(1, applied.back().FontSelect);

  // All three equal to the database's: no override.
  System->SetSystemGraphic("Skin1", 1, 0);
  EXPECT_EQ("", System->SystemGraphicName);
  // The stored options are cleared along with the name. The stored mode is 0 here while the
  // effective one is the database's 1.
  EXPECT_EQ(0, System->WallpaperMode);
  EXPECT_EQ("Skin1", System->EffectiveSystemGraphicName());
  EXPECT_EQ(1, System->EffectiveWallpaperMode());
  // The same file with another font is an override of all three.
  System->SetSystemGraphic("Skin1", 1, 1);
  EXPECT_EQ("Skin1", System->SystemGraphicName);
  EXPECT_EQ(1, System->EffectiveFontSelect());
  // One hand-over from attaching and one from each of the three SetSystemGraphic calls, including
  // the one that removed the override.
  EXPECT_EQ(4u, applied.size());

  // Loading a save and a reset hand the effective choice over again.
  System->SetSystemGraphic("Skin2", 0, 0);
  const TBytes saved = System->SaveToBytes();
  System->Reset();
  EXPECT_EQ("Skin1", applied.back().Name);
  System->LoadFromBytes(saved);
  EXPECT_EQ("Skin2", applied.back().Name);
  EXPECT_EQ(0, applied.back().WallpaperMode);
}

TEST_F(KyrgSystemTest, OverrideOptionsMatterOnlyWithAGraphicName) {
  // Both options are the opposite of the database's. Without a graphic name they must be ignored,
  // since name, wallpaper and font are overridden together or not at all.
  System->WallpaperMode = 0;
  System->FontSelect = 1;
  EXPECT_EQ(1, System->EffectiveWallpaperMode());
  EXPECT_EQ(0, System->EffectiveFontSelect());
}

// Uses no fixture, so there is no database object. The first check guards against one left behind
// by another test, which would make the rest meaningless.
TEST(KyrgSystemNoDataBaseTest, WorksWithTheDefaultsOfAnEmptyDataBase) {
  ASSERT_EQ(nullptr, KyrSystem);
  TKyrgSystem system;
  system.Reset();
  EXPECT_EQ("(OFF)", system.SystemMusic(msTitle).Name);
  EXPECT_EQ(0, system.Transition(TKyrgTransitionSlot::MapShow));
  // Without a database the default transition is 0, so setting 0 matches it and stores the
  // no-override mark.
  system.SetTransition(TKyrgTransitionSlot::MapShow, 0);
  EXPECT_EQ(255, system.Transitions[static_cast<int>(TKyrgTransitionSlot::MapShow)]);
}

// ---------------------------------------------------------------------------------------------------
// Message face

TEST_F(KyrgSystemTest, FaceLoadsTheChosenCell) {
  Folder.Write("FaceSet/Hero.bmp", FaceSheetBmp());
  struct TCase {
    int Index;
    bool Flipped;
  };
  // The first cell, one from the middle, the last of the 16 and one mirrored cell.
  const TCase cases[] = {{0, false}, {5, false}, {15, false}, {6, true}};
  for (const TCase& c : cases) {
    System->SetFace("Hero", c.Index, 1, c.Flipped);
    const TVitrelSheet& face = System->FaceSheet();
    ASSERT_EQ(48, face.Width());
    ASSERT_EQ(48, face.Height());
    EXPECT_TRUE(face.Transparent);
    // Each cell is filled with its index + 1 and has a column of 200 at its right edge, which
    // mirroring moves to the left. Cell 6 flipped reads 200 at x = 0 and 7 elsewhere.
    const int marker = c.Flipped ? 0 : 47;
    for (int y : {0, 23, 47}) {
      // Both edges and their inner neighbours are read, so a cell cut out one pixel off would
      // show.
      for (int x : {0, 1, 46, 47}) {
        const int expected = x == marker ? 200 : c.Index + 1;
        EXPECT_EQ(expected, face.ScanLine(y)[x]) << "cell " << c.Index << " at " << x << "," << y;
      }
    }
    EXPECT_EQ(1, System->FaceRight);
  }
  EXPECT_EQ("Hero", System->FaceName);
}

TEST_F(KyrgSystemTest, NoFaceOrNoSuchCellLeavesTheSheetEmpty) {
  Folder.Write("FaceSet/Hero.bmp", FaceSheetBmp());
  const auto blank = [&]() { return System->FaceSheet().IsBlank(System->FaceSheet().BoundsRect()); };
  System->SetFace("Hero", 2, 0, false);
  // Makes sure a face was loaded first, so the blank results below do not come from a sheet that
  // was never filled.
  ASSERT_FALSE(blank());
  System->SetFace("", 2, 0, false);
  EXPECT_TRUE(blank());
  System->SetFace("Hero", -1, 0, false);
  EXPECT_TRUE(blank());
  System->SetFace("Hero", 16, 0, false); // below the last row of the file
  EXPECT_TRUE(blank());
  // Multiplying this index up to a pixel position would overflow, so it has to be turned away
  // before that.
  System->SetFace("Hero", 2147483647, 0, false);
  EXPECT_TRUE(blank());
}

// A name without a file is an error, unlike an empty name or a cell outside the sheet, which just
// leave the face blank.
TEST_F(KyrgSystemTest, MissingFaceFileRaisesThePictureError) {
  EXPECT_THROW(System->SetFace("Nobody", 0, 0, false), EZanError);
}

TEST_F(KyrgSystemTest, FaceShowsOnlyInMessagesOfEvents) {
  Folder.Write("FaceSet/Hero.bmp", FaceSheetBmp());
  System->SetFace("Hero", 1, 0, false);
  EXPECT_FALSE(System->FaceVisible()); // a message the system opens (level-up, battle)
  // The face needs both a name and an event message; the checks take away first the one and then
  // the other.
  System->EventMessage = 1;
  EXPECT_TRUE(System->FaceVisible());
  System->SetFace("", 0, 0, false);
  EXPECT_FALSE(System->FaceVisible());
}

TEST_F(KyrgSystemTest, LoadingASaveReloadsTheFace) {
  Folder.Write("FaceSet/Hero.bmp", FaceSheetBmp());
  System->SetFace("Hero", 3, 0, false);
  const TBytes saved = System->SaveToBytes();
  TKyrgSystem loaded;
  EXPECT_TRUE(loaded.FaceSheet().IsBlank(loaded.FaceSheet().BoundsRect()));
  loaded.LoadFromBytes(saved);
  // Cell 3 is filled with 4, and x = 10 lies away from the marker column. The name and index alone
  // would not be enough: loading must fill the sheet as well.
  EXPECT_EQ(4, loaded.FaceSheet().ScanLine(10)[10]);
  System->Reset();
  EXPECT_TRUE(System->FaceSheet().IsBlank(System->FaceSheet().BoundsRect()));
}

TEST_F(KyrgSystemTest, TruncatedSaveSectionRaisesTheStreamError) {
  // The switch and the music give the section an array and a filled nested record, so some cuts
  // fall inside those and not just between chunks.
  System->SetSwitch(3, true);
  System->PlayMusic(Music("Town"));
  const TBytes bytes = System->SaveToBytes();
  // Tries lengths 0, 7, 14 and so on, stopping at least two bytes short of the full section. Even
  // empty input must raise the error and not load as a new game.
  for (size_t length = 0; length + 1 < bytes.size(); length += 7) {
    // A new object for each length, so nothing from an interrupted load carries over to the next.
    TKyrgSystem loaded;
    EXPECT_THROW(loaded.LoadFromBytes(TBytes(bytes.begin(), bytes.begin() + length)), EStreamReadError)
        << length;
  }
}

} // namespace
