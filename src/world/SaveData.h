// The save-data container: it creates and owns every game-state object, resets them for a new game,
// and writes and reads the save files of the fifteen slots.
#pragma once

#include "data/SaveData.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <vector>

class TKyrgSaveHeader;
class TKyrgSystem;
class TKyrgScreen;
class TKyrgPicture;
class TKyrgParty;
class TKyrgShip;
class TKyrgPlayer;
class TKyrgPartyInfo;
class TKyrgTeleport;
class TKyrgMap;
class TKyrgPanorama;
class TKyrgScripter;
class TKyrgCommonEvent;
class TKyrgMonster;
class TKyrgBattleScripter;
class TCatalogBaseItem;
class TCatalog;

// Owns the game-state objects and points their globals at them for its lifetime. The objects are reset,
// never recreated, when a game starts, is loaded or the player resets.
class TKyrgSaveData {
public:
  TKyrgSaveData();
  ~TKyrgSaveData();
  TKyrgSaveData(const TKyrgSaveData&) = delete;
  TKyrgSaveData& operator=(const TKyrgSaveData&) = delete;

  // Every game-state object back to the start of a game, in creation order.
  void ResetGameState();
  // The transfer of a new game to the start tile (map, x, y), performed at once.
  using TTransferFunction = std::function<void(int32_t, int32_t, int32_t)>;
  // Resets and transfers the party to the map tree's start tile, through `transfer` when given (the
  // field scene's), else by the party's own move; "Create Start Party Position" when the start map
  // is 0.
  void NewGame(const TTransferFunction& transfer = {});

  // The folder of the save files: the game folder, or, when that cannot be written, the documents
  // folder joined with the game folder's name. Created with its parents.
  std::filesystem::path SaveFolder() const;
  std::filesystem::path SaveFilePath(int32_t slot) const;

  // Writes the slot's file; the previous file stays intact until the new one is complete on disk.
  void SaveGame(int32_t slot);
  // False when the slot has no file. Otherwise resets the game state, reads the file and returns true;
  // a damaged file raises its error (a file whose sections are cut off does so before the reset).
  bool LoadGame(int32_t slot);
  // Only the header (section 100): true when read, false for a missing or damaged file. Nothing else
  // of the game state is touched.
  bool ReadSaveHeader(int32_t slot);

  // The file image of the game state as it is now (header filled, save counters copied first).
  std::vector<uint8_t> SaveToBytes();
  // Reads a file image over the reset game state, with every step a load takes.
  void LoadFromBytes(const std::vector<uint8_t>& bytes);
  // Reads only the header of a file image; raises what the image's damage raises.
  void LoadHeaderFromBytes(const std::vector<uint8_t>& bytes);
  // The fifteen sections as they would be written now (no header fill, no counters copied), by ID.
  std::vector<std::pair<int32_t, std::vector<uint8_t>>> SectionBytes();

  // Replaces the temporary file over the save; tests put a failing one here.
  TRenameFunction Rename = RenameReplacing;
  // The time stored in the header.
  std::function<double()> Clock;

  std::unique_ptr<TKyrgSaveHeader> SaveHeader;
  std::unique_ptr<TKyrgSystem> System;
  std::unique_ptr<TKyrgScreen> Screen;
  std::unique_ptr<TKyrgPicture> Picture;
  std::unique_ptr<TKyrgParty> Party;
  std::unique_ptr<TKyrgShip> Boat;
  std::unique_ptr<TKyrgShip> Ship;
  std::unique_ptr<TKyrgShip> Airship;
  std::unique_ptr<TKyrgPlayer> Player;
  std::unique_ptr<TKyrgPartyInfo> PartyInfo;
  std::unique_ptr<TKyrgTeleport> Teleport;
  std::unique_ptr<TKyrgMap> Map;
  std::unique_ptr<TKyrgPanorama> Panorama;
  std::unique_ptr<TKyrgScripter> Scripter;
  std::unique_ptr<TKyrgCommonEvent> CommonEvent;
  std::unique_ptr<TKyrgMonster> Monster;
  std::unique_ptr<TKyrgBattleScripter> BattleScripter;

private:
  struct TSectionObject {
    int32_t Id;
    TCatalogBaseItem* Record;
    TCatalog* List;
  };
  std::vector<TSectionObject> Sections() const;
  void ReadSection(const TSaveSection& section);
  void FinishLoad();
  bool MapCounterMatches() const;
  bool DataBaseCounterMatches() const;
};

extern TKyrgSaveData* KyrgSaveData;
