// Tests of the game-state records' chunk tables (which chunks a reset record writes), the teleport
// list's keys and the interpreter's key variable in both its stored forms.
#include "world/KyrgCommonEvent.h"
#include "world/KyrgMap.h"
#include "world/KyrgParty.h"
#include "world/KyrgPartyInfo.h"
#include "world/KyrgPicture.h"
#include "world/KyrgPlayer.h"
#include "world/KyrgSaveHeader.h"
#include "world/KyrgScreen.h"
#include "world/KyrgScripter.h"
#include "world/KyrgTeleport.h"

#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <memory>
#include <optional>

namespace {

std::vector<int32_t> WrittenChunks(TCatalogBaseItem& record) {
  std::vector<uint8_t> bytes = record.SaveToBytes();
  TCatalogReader reader(bytes);
  std::vector<int32_t> ids;
  for (int32_t id; (id = ReadVarInt(reader)) != 0;) {
    ids.push_back(id);
    int32_t length = ReadVarInt(reader);
    reader.Seek(reader.Position() + static_cast<size_t>(length));
  }
  return ids;
}

// A reset record leaves out every chunk at its writer default; the ones always written are the fixed
// size chunks, nested records and lists, and the values whose default is "always".
TEST(KyrgRecordsTest, ResetRecordsWriteOnlyTheirAlwaysWrittenChunks) {
  const std::vector<int32_t> character = {11, 12, 13, 21, 22, 33, 35, 37, 41};
  auto with = [](std::vector<int32_t> ids, std::initializer_list<int32_t> more) {
    ids.insert(ids.end(), more);
    return ids;
  };
  struct {
    const char* Name;
    std::function<std::unique_ptr<TCatalogBaseItem>()> Make;
    std::vector<int32_t> Chunks;
  } cases[] = {
      {"party", [] { return std::make_unique<TKyrgParty>(); }, character},
      {"boat", [] { return std::make_unique<TKyrgShip>(TKyrgVehicleKind::Boat); }, with(character, {101})},
      // Without a map unit the event has no page, which makes it through (chunk 51).
      {"event state", [] { return std::make_unique<TKyrgEventItem>(3); }, with(character, {51, 108})},
      {"screen", [] { return std::make_unique<TKyrgScreen>(); }, {}},
      {"picture", [] { return std::make_unique<TKyrgPictureItem>(1); }, {}},
      {"header", [] { return std::make_unique<TKyrgSaveHeader>(); }, {}},
      {"hero", [] { return std::make_unique<TKyrgPlayerItem>(1); }, {1, 2, 31, 32, 33, 34, 51, 61, 71, 72}},
      {"party info", [] { return std::make_unique<TKyrgPartyInfo>(); }, {1, 2, 11, 12, 13, 14}},
      {"teleport", [] { return std::make_unique<TKyrgTeleportItem>(2); }, {}},
      {"map", [] { return std::make_unique<TKyrgMap>(); }, {11, 21, 22}},
      {"interpreter", [] { return std::make_unique<TKyrgScripter>(); }, {1}},
      {"frame", [] { return std::make_unique<TKyrgScriptData>(1); }, {}},
      {"common event state", [] { return std::make_unique<TKyrgCommonEventItem>(1); }, {1}},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.Name);
    std::unique_ptr<TCatalogBaseItem> record = c.Make();
    EXPECT_EQ(WrittenChunks(*record), c.Chunks);
  }
}

TEST(KyrgRecordsTest, ResetValuesDifferFromWriterDefaultsWhereTheyShould) {
  TKyrgParty party;
  EXPECT_EQ(party.MoveSpeed, 4);
  EXPECT_EQ(party.CameraOffsetX, 2304);
  EXPECT_EQ(party.CameraTargetY, 1792);
  TKyrgShip airship(TKyrgVehicleKind::Airship);
  EXPECT_EQ(airship.MoveSpeed, 5);
  EXPECT_EQ(airship.Direction, 3);
  EXPECT_EQ(airship.Facing, 3);
  TKyrgMap map;
  EXPECT_EQ(map.EncounterRateOverride, -1);
  for (int i = 0; i < TileSubstCount; ++i) ASSERT_EQ(map.LowerSubst[i], i);
  TKyrgPlayerItem hero(1);
  EXPECT_EQ(hero.NameOverride, "\x01");
  EXPECT_EQ(hero.Level, 1);
  TKyrgPicture pictures;
  EXPECT_EQ(pictures.Count(), 20);
}

// The party keeps the kind it rides as its number (chunk 103), whatever number a save held; a
// number outside the kinds names no vehicle and is written back unchanged.
TEST(KyrgRecordsTest, ThePartysVehicleKindIsSavedAsItsNumber) {
  struct TCase {
    int32_t Number;
    TKyrgVehicleKind Kind;
  };
  for (const TCase& c : {TCase{0, TKyrgVehicleKind::OnFoot}, TCase{1, TKyrgVehicleKind::Boat},
                         TCase{2, TKyrgVehicleKind::Ship}, TCase{3, TKyrgVehicleKind::Airship}}) {
    TKyrgParty party;
    party.SetVehicleKind(c.Kind);
    EXPECT_EQ(party.VehicleKindNumber, c.Number);
    TKyrgParty loaded;
    loaded.LoadFromBytes(party.SaveToBytes());
    EXPECT_EQ(loaded.VehicleKind(), c.Kind) << c.Number;
  }
  TKyrgParty odd;
  odd.VehicleKindNumber = 7;
  EXPECT_EQ(KyrgVehicle(odd.VehicleKind()), nullptr);
  TKyrgParty loaded;
  const std::vector<uint8_t> bytes = odd.SaveToBytes();
  loaded.LoadFromBytes(bytes);
  EXPECT_EQ(loaded.VehicleKindNumber, 7);
  EXPECT_EQ(loaded.SaveToBytes(), bytes);
}

TEST(KyrgRecordsTest, VehicleCommandsNameTheVehiclesFromZero) {
  EXPECT_EQ(VehicleOfCommand(0), TKyrgVehicleKind::Boat);
  EXPECT_EQ(VehicleOfCommand(1), TKyrgVehicleKind::Ship);
  EXPECT_EQ(VehicleOfCommand(2), TKyrgVehicleKind::Airship);
  for (int64_t number : {int64_t(-1), int64_t(3), int64_t(INT32_MAX), int64_t(INT32_MIN)})
    EXPECT_EQ(VehicleOfCommand(number), std::nullopt) << number;
}

TEST(KyrgRecordsTest, TeleportDestinationsKeepTheirMapNumbers) {
  TKyrgTeleport list;
  for (int32_t map : {2, 3, 5}) list.SetTeleport(map, map, 1, false, 0);
  list.RemoveTeleport(3);
  ASSERT_EQ(list.Count(), 3);
  EXPECT_EQ(list.Find(2)->TargetX, 2);
  EXPECT_EQ(list.Find(3), nullptr);
  EXPECT_EQ(list.Find(5)->TargetX, 5);
  list.RemoveTeleport(0);
  EXPECT_NE(list.Find(0), nullptr);
  // The escape point survives a load of a list that lacks it.
  TKyrgTeleport other;
  other.Delete(0);
  other.SetTeleport(4, 1, 1, true, 2);
  other.Delete(0);
  std::vector<uint8_t> bytes = other.SaveToBytes();
  list.LoadFromBytes(bytes);
  EXPECT_NE(list.Find(0), nullptr);
  EXPECT_EQ(list.Find(4)->SwitchId, 2);
}

TEST(KyrgRecordsTest, KeyVariableKeepsTheOneByteFormAndWidensAboveIt) {
  struct {
    int32_t Value;
    size_t ChunkSize;
  } cases[] = {{0, 0}, {7, 1}, {255, 1}, {256, 4}, {70000, 4}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Value);
    TKyrgScripter scripter;
    scripter.KeyVariable = c.Value;
    std::vector<uint8_t> bytes = scripter.SaveToBytes();
    TKyrgScripter loaded;
    loaded.KeyVariable = 99;
    loaded.LoadFromBytes(bytes);
    EXPECT_EQ(loaded.KeyVariable, c.Value);
    EXPECT_EQ(loaded.KeyVariableBytes.Size(), c.ChunkSize);
  }
  // A one-byte chunk as older files store it: 22, length 1, value.
  TKyrgScripter old;
  old.LoadFromBytes({1, 1, 0, 22, 1, 200, 0});
  EXPECT_EQ(old.KeyVariable, 200);
}

TEST(KyrgRecordsTest, FramesKeepAPrivateCopyOfTheirScript) {
  TKyrEventScriptList script;
  script.Add(TKyrEventScriptLine{10110, 0, "a", {1}});
  script.Add(TKyrEventScriptLine{});
  TKyrgScripter scripter;
  scripter.Start(4, script);
  script.Items(0)->Text = "changed";
  ASSERT_TRUE(scripter.IsRunning());
  EXPECT_EQ(scripter.Frames.Top()->Script.Items(0)->Text, "a");
  EXPECT_EQ(scripter.Frames.Top()->EventId, 4);
  scripter.Frames.Pop();
  EXPECT_FALSE(scripter.IsRunning());
  EXPECT_THROW(scripter.Frames.CheckedIndex(0), EZanError);
}

TEST(KyrgRecordsTest, PartyInventoryAndMembersStayBoundedByTheirCounts) {
  TKyrgPartyInfo info;
  info.AddItems(5, 60);
  info.AddItems(5, 60);
  info.AddItems(2, 1);
  EXPECT_EQ(info.ItemCount(5), 99);
  EXPECT_EQ(info.ItemIdAt(0), 2);
  info.RemoveItems(2, 1);
  EXPECT_EQ(info.ItemTotal(), 1);
  for (int32_t hero : {1, 2, 3, 4, 5, 2}) info.AddMember(hero);
  EXPECT_EQ(info.MemberTotal(), 4);
  info.RemoveMember(2);
  EXPECT_EQ(info.MemberId(1), 3);
  // A count larger than its array, as a damaged file may give, never reads past the array.
  info.ItemKinds = 1000;
  info.MemberCount = 1000;
  EXPECT_EQ(info.ItemTotal(), 1);
  EXPECT_EQ(info.MemberTotal(), 3);
  EXPECT_EQ(info.ItemIdAt(500), 0);
  info.SetTimer(3);
  EXPECT_EQ(info.TimerFrames, 239);
}

} // namespace
