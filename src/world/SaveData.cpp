// The save-data container: creation order, reset, the save folder, and the sections of a save file
// with the steps each takes while a game is loaded.
#include "world/SaveData.h"

#include "base/FileSystem.h"
#include "data/DataBaseObj.h"
#include "data/MapTree.h"
#include "data/MapUnit.h"
#include "env/GameEnvironment.h"
#include "env/ResourceFile.h"
#include "world/KyrgBattleScripter.h"
#include "world/KyrgCommonEvent.h"
#include "world/KyrgMap.h"
#include "world/KyrgMonster.h"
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

#include <optional>

namespace fs = std::filesystem;

TKyrgSaveData* KyrgSaveData = nullptr;

namespace {
template <class T> void Publish(T*& global, const std::unique_ptr<T>& object) { global = object.get(); }
template <class T> void Withdraw(T*& global, const std::unique_ptr<T>& object) {
  if (global == object.get()) global = nullptr;
}

enum : int32_t {
  secHeader = 100,
  secSystem = 101,
  secScreen = 102,
  secPicture = 103,
  secParty = 104,
  secBoat = 105,
  secShip = 106,
  secAirship = 107,
  secPlayer = 108,
  secPartyInfo = 109,
  secTeleport = 110,
  secMap = 111,
  secPanorama = 112,
  secScripter = 113,
  secCommonEvent = 114,
};

void LoadSection(TCatalogBaseItem& record, const TSaveSection& section) {
  TCatalogReader reader(section.Data, section.Size);
  record.LoadFromStream(reader);
}

void LoadSection(TCatalog& list, const TSaveSection& section) {
  TCatalogReader reader(section.Data, section.Size);
  list.LoadFromStream(reader);
}
} // namespace

// Each object is created and published before the next, since later ones read earlier ones while
// they reset (the party information its heroes, the map its party).
TKyrgSaveData::TKyrgSaveData() : Clock(&CurrentSaveTime) {
  SaveHeader = std::make_unique<TKyrgSaveHeader>();
  Publish(KyrgSaveHeader, SaveHeader);
  System = std::make_unique<TKyrgSystem>();
  Publish(KyrgSystem, System);
  Screen = std::make_unique<TKyrgScreen>();
  Publish(KyrgScreen, Screen);
  Picture = std::make_unique<TKyrgPicture>();
  Publish(KyrgPicture, Picture);
  Party = std::make_unique<TKyrgParty>();
  Publish(KyrgParty, Party);
  Boat = std::make_unique<TKyrgShip>(TKyrgVehicleKind::Boat);
  Publish(KyrgBoat, Boat);
  Ship = std::make_unique<TKyrgShip>(TKyrgVehicleKind::Ship);
  Publish(KyrgShip, Ship);
  Airship = std::make_unique<TKyrgShip>(TKyrgVehicleKind::Airship);
  Publish(KyrgAirship, Airship);
  Player = std::make_unique<TKyrgPlayer>();
  Publish(KyrgPlayer, Player);
  PartyInfo = std::make_unique<TKyrgPartyInfo>();
  Publish(KyrgPartyInfo, PartyInfo);
  Teleport = std::make_unique<TKyrgTeleport>();
  Publish(KyrgTeleport, Teleport);
  Map = std::make_unique<TKyrgMap>();
  Publish(KyrgMap, Map);
  Panorama = std::make_unique<TKyrgPanorama>();
  Publish(KyrgPanorama, Panorama);
  Scripter = std::make_unique<TKyrgScripter>();
  Publish(KyrgScripter, Scripter);
  CommonEvent = std::make_unique<TKyrgCommonEvent>();
  Publish(KyrgCommonEvent, CommonEvent);
  Monster = std::make_unique<TKyrgMonster>();
  Publish(KyrgMonster, Monster);
  BattleScripter = std::make_unique<TKyrgBattleScripter>();
  Publish(KyrgBattleScripter, BattleScripter);
  KyrgSaveData = this;
  ResetGameState();
}

TKyrgSaveData::~TKyrgSaveData() {
  if (KyrgSaveData == this) KyrgSaveData = nullptr;
  Withdraw(KyrgBattleScripter, BattleScripter);
  Withdraw(KyrgMonster, Monster);
  Withdraw(KyrgCommonEvent, CommonEvent);
  Withdraw(KyrgScripter, Scripter);
  Withdraw(KyrgPanorama, Panorama);
  Withdraw(KyrgMap, Map);
  Withdraw(KyrgTeleport, Teleport);
  Withdraw(KyrgPartyInfo, PartyInfo);
  Withdraw(KyrgPlayer, Player);
  Withdraw(KyrgAirship, Airship);
  Withdraw(KyrgShip, Ship);
  Withdraw(KyrgBoat, Boat);
  Withdraw(KyrgParty, Party);
  Withdraw(KyrgPicture, Picture);
  Withdraw(KyrgScreen, Screen);
  Withdraw(KyrgSystem, System);
  Withdraw(KyrgSaveHeader, SaveHeader);
}

void TKyrgSaveData::ResetGameState() {
  SaveHeader->Clear();
  System->Reset();
  Screen->Clear();
  // Every slot is emptied: a picture of an earlier game must not show in the next one.
  Picture->Reset();
  Party->Clear();
  Boat->Clear();
  Ship->Clear();
  Airship->Clear();
  Player->Reset();
  PartyInfo->Clear();
  Teleport->Clear();
  Map->Clear();
  Panorama->Clear();
  Scripter->Clear();
  CommonEvent->Clear();
  Monster->Clear();
  BattleScripter->Clear();
}

void TKyrgSaveData::NewGame(const TTransferFunction& transfer) {
  ResetGameState();
  TKyrStartPoint start = KyrMapTree ? KyrMapTree->StartPosition.Party() : TKyrStartPoint{};
  if (start.MapId == 0) throw EZanError("Create Start Party Position");
  if (transfer)
    transfer(start.MapId, start.X, start.Y);
  else
    Party->MoveTo(start.MapId, start.X, start.Y);
}

// ---------------------------------------------------------------------------------------------------
// Files

fs::path TKyrgSaveData::SaveFolder() const {
  fs::path folder;
  if (ExeReadOnly)
    folder = fs::path(GetDocumentsFolder()) / GameFolderName / "";
  else
    folder = fs::path(GameFolder);
  if (!folder.empty()) {
    std::error_code ec;
    fs::create_directories(folder, ec);
    if (ec && !fs::is_directory(folder)) throw EZanError("Cannot create file: " + folder.string());
  }
  return folder;
}

fs::path TKyrgSaveData::SaveFilePath(int32_t slot) const { return SaveFolder() / SaveFileName(slot); }

void TKyrgSaveData::SaveGame(int32_t slot) {
  fs::path path = SaveFilePath(slot);
  WriteFileReplacing(path, SaveToBytes(), Rename);
}

namespace {
// The slot's file as it lies on disk (its name may differ in letter case), or none.
std::optional<fs::path> ExistingSaveFile(const fs::path& path) {
  if (auto found = FindPathNoCase(path.parent_path(), path.filename().string())) return found;
  std::error_code ec;
  if (fs::is_regular_file(path, ec)) return path;
  return std::nullopt;
}
} // namespace

bool TKyrgSaveData::LoadGame(int32_t slot) {
  std::optional<fs::path> file = ExistingSaveFile(SaveFilePath(slot));
  if (!file) return false;
  const std::vector<uint8_t> bytes = ReadWholeFile(*file, SaveFileLimit);
  NameFileOnError(ShownPath(file->string()), [&] { LoadFromBytes(bytes); });
  return true;
}

bool TKyrgSaveData::ReadSaveHeader(int32_t slot) {
  SaveHeader->Clear();
  try {
    std::optional<fs::path> file = ExistingSaveFile(SaveFilePath(slot));
    if (!file) return false;
    LoadHeaderFromBytes(ReadWholeFile(*file, SaveFileLimit));
    return true;
  } catch (const std::exception&) {
    // A slot that cannot be read shows as empty, never half filled.
    SaveHeader->Clear();
    return false;
  }
}

// ---------------------------------------------------------------------------------------------------
// Sections

std::vector<TKyrgSaveData::TSectionObject> TKyrgSaveData::Sections() const {
  return {
      {secHeader, SaveHeader.get(), nullptr},
      {secSystem, System.get(), nullptr},
      {secScreen, Screen.get(), nullptr},
      {secPicture, nullptr, Picture.get()},
      {secParty, Party.get(), nullptr},
      {secBoat, Boat.get(), nullptr},
      {secShip, Ship.get(), nullptr},
      {secAirship, Airship.get(), nullptr},
      {secPlayer, nullptr, Player.get()},
      {secPartyInfo, PartyInfo.get(), nullptr},
      {secTeleport, nullptr, Teleport.get()},
      {secMap, Map.get(), nullptr},
      {secPanorama, Panorama.get(), nullptr},
      {secScripter, Scripter.get(), nullptr},
      {secCommonEvent, nullptr, CommonEvent.get()},
  };
}

std::vector<std::pair<int32_t, std::vector<uint8_t>>> TKyrgSaveData::SectionBytes() {
  std::vector<std::pair<int32_t, std::vector<uint8_t>>> sections;
  for (const TSectionObject& s : Sections())
    sections.emplace_back(s.Id, s.Record ? s.Record->SaveToBytes() : s.List->SaveToBytes());
  return sections;
}

std::vector<uint8_t> TKyrgSaveData::SaveToBytes() {
  SaveHeader->Fill(Clock ? Clock() : 0.0);
  Party->StoreSaveCounters();
  TCatalogWriter out;
  WriteSaveSignature(out);
  for (const auto& [id, payload] : SectionBytes()) WriteSaveSection(out, id, payload);
  return std::move(out.Bytes);
}

bool TKyrgSaveData::MapCounterMatches() const {
  return Party->MapSaveCount == (KyrMap ? KyrMap->SaveCounter : 0);
}

bool TKyrgSaveData::DataBaseCounterMatches() const {
  return Party->DataBaseSaveCount == (KyrSystem ? KyrSystem->SaveCount : 0);
}

void TKyrgSaveData::LoadFromBytes(const std::vector<uint8_t>& bytes) {
  // The framing is checked before anything is reset, so a file cut off in the middle leaves the game
  // in progress as it was.
  ForEachSaveSection(bytes.data(), bytes.size(), [](const TSaveSection&) { return true; });
  ResetGameState();
  ForEachSaveSection(bytes.data(), bytes.size(), [this](const TSaveSection& section) {
    ReadSection(section);
    return true;
  });
  FinishLoad();
}

void TKyrgSaveData::LoadHeaderFromBytes(const std::vector<uint8_t>& bytes) {
  ForEachSaveSection(bytes.data(), bytes.size(), [this](const TSaveSection& section) {
    if (section.Id != secHeader) return true;
    LoadSection(*SaveHeader, section);
    return false;
  });
}

void TKyrgSaveData::ReadSection(const TSaveSection& section) {
  switch (section.Id) {
  case secHeader:
    LoadSection(*SaveHeader, section);
    break;
  case secSystem:
    // Its load rebuilds the system graphic and reloads the message face.
    LoadSection(*System, section);
    break;
  case secScreen:
    LoadSection(*Screen, section);
    break;
  case secPicture:
    // Each picture takes its image again as it is read.
    LoadSection(*Picture, section);
    break;
  case secParty: {
    LoadSection(*Party, section);
    // The map unit the party stands on is loaded now, before the map section, whose event states and
    // interpreter are checked against it. Arriving gives the party the standard camera offsets; a
    // loaded game keeps the ones it was saved with, as it keeps its camera.
    if (KyrMap && Party->MapId != 0) {
      int32_t offsetX = Party->CameraOffsetX, offsetY = Party->CameraOffsetY;
      Map->EnterMap(false);
      Party->CameraOffsetX = offsetX;
      Party->CameraOffsetY = offsetY;
    }
    break;
  }
  case secBoat:
  case secShip:
  case secAirship: {
    TKyrgShip& vehicle = section.Id == secBoat ? *Boat : section.Id == secShip ? *Ship : *Airship;
    LoadSection(vehicle, section);
    vehicle.ApplyGraphic();
    break;
  }
  case secPlayer:
    LoadSection(*Player, section);
    // Heroes added to the database since the game was saved start fresh.
    Player->EnsureItems();
    break;
  case secPartyInfo:
    LoadSection(*PartyInfo, section);
    break;
  case secTeleport:
    LoadSection(*Teleport, section);
    break;
  case secMap: {
    bool matches = MapCounterMatches();
    Map->ReadEventStates = matches;
    try {
      LoadSection(*Map, section);
    } catch (...) {
      Map->ReadEventStates = true;
      throw;
    }
    Map->ReadEventStates = true;
    Map->ChipSet = KyrChipSet ? KyrChipSet->Find(Map->ChipSetId()) : nullptr;
    if (matches) Map->LinkEvents();
    break;
  }
  case secPanorama:
    LoadSection(*Panorama, section);
    break;
  case secScripter:
    // A map file saved again in the editor may have moved the lines the interpreter points into.
    Scripter->Clear();
    if (MapCounterMatches()) LoadSection(*Scripter, section);
    break;
  case secCommonEvent:
    if (DataBaseCounterMatches()) LoadSection(*CommonEvent, section);
    CommonEvent->EnsureItems();
    break;
  default:
    break;
  }
}

void TKyrgSaveData::FinishLoad() {
  // The panorama's picture follows the map's settings as loaded.
  Panorama->Load();
  Screen->ReloadAnimation();
}
