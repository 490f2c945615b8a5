// The database file: its fifteen sections and the global pointers through which all game data is read.
#pragma once

#include "data/BattleRecords.h"
#include "data/Catalog.h"
#include "data/ChipSetRecords.h"
#include "data/EventRecords.h"
#include "data/HeroRecords.h"
#include "data/MonsterRecords.h"
#include "data/SystemRecords.h"

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <vector>

// The database "ZAN_RT.kdb": the signature "KyrDataBase", then top-level chunks up to the end of the
// file (no closing zero), one per section 11 to 25. The object owns the fifteen section objects and
// points the globals below at them for its lifetime; it never writes the file while playing.
class TKyrDataBase {
public:
  static constexpr const char* FileName = "ZAN_RT.kdb";
  static constexpr const char* Signature = "KyrDataBase";

  // One section of the file: a list or a record (the other pointer is null).
  struct TSection {
    int32_t Id;
    const char* Name; // a stable identifier for tools ("heroes", "system", ...)
    TCatalog* List;
    TCatalogBaseItem* Record;
  };

  TKyrDataBase();
  ~TKyrDataBase();
  TKyrDataBase(const TKyrDataBase&) = delete;
  TKyrDataBase& operator=(const TKyrDataBase&) = delete;

  // Every list gets one default item with ID 1, the two records are cleared, the remembered file
  // size and time are forgotten.
  void ResetDataBase();
  // Loads ZAN_RT.kdb from the game folder (found without regard to letter case). The sections are reset
  // first unless the file's size and time equal those of the last load (the battle animations then
  // keep what they decoded). Raises EZanError "File not found: <path>" for a missing file and
  // EStreamReadError for a bad signature or damaged data; sections read before the failure keep it.
  void LoadDataBase(const std::filesystem::path& gameFolder);
  // Reads a whole database image (signature and sections) without the reset rule.
  void LoadFromBytes(const std::vector<uint8_t>& bytes);
  // Writes a database image: signature, the sections 11 to 25 and any unknown sections, in ID order.
  // The system record's save counter grows unless its CountSaves is off.
  std::vector<uint8_t> SaveToBytes();

  // The fifteen sections in ID order.
  std::vector<TSection> Sections() const;
  // Counts in the sections that say more than their records hold (see CollectCountWarnings), and a
  // starting party larger than a party can be: what the data tool's check reports as warnings.
  std::vector<std::string> CountWarnings() const;

  std::unique_ptr<TKyrPlayer> Player;           // 11 heroes
  std::unique_ptr<TKyrSkill> Skill;             // 12
  std::unique_ptr<TKyrItem> Item;               // 13
  std::unique_ptr<TKyrMonster> Monster;         // 14
  std::unique_ptr<TKyrMonGroup> MonGroup;       // 15 troops
  std::unique_ptr<TKyrGround> Ground;           // 16 terrain
  std::unique_ptr<TKyrAttrib> Attrib;           // 17 attributes
  std::unique_ptr<TKyrStatus> Status;           // 18 conditions
  std::unique_ptr<TKyrAnimation> Animation;     // 19 battle animations
  std::unique_ptr<TKyrChipSet> ChipSet;         // 20
  std::unique_ptr<TKyrVocabulary> Vocabulary;   // 21
  std::unique_ptr<TKyrSystem> System;           // 22
  std::unique_ptr<TKyrSwitch> Switch;           // 23 switch names
  std::unique_ptr<TKyrVariable> Variable;       // 24 variable names
  std::unique_ptr<TKyrCommonEvent> CommonEvent; // 25

  // Byte size and modification time of the file as of the last load (0 before the first). The time is
  // the file system's own clock count, finer than seconds, so a rewrite within a second is noticed.
  int64_t FileSize = 0;
  int64_t FileTime = 0;
  // Top-level chunks of IDs other than 11 to 25, kept for tools and written back by SaveToBytes.
  std::map<int32_t, std::vector<uint8_t>> UnknownSections;
};

extern TKyrDataBase* KyrDataBase;
extern TKyrPlayer* KyrPlayer;
extern TKyrSkill* KyrSkill;
extern TKyrItem* KyrItem;
extern TKyrMonster* KyrMonster;
extern TKyrMonGroup* KyrMonGroup;
extern TKyrGround* KyrGround;
extern TKyrAttrib* KyrAttrib;
extern TKyrStatus* KyrStatus;
extern TKyrAnimation* KyrAnimation;
extern TKyrChipSet* KyrChipSet;
extern TKyrVocabulary* KyrVocabulary;
extern TKyrSystem* KyrSystem;
extern TKyrSwitch* KyrSwitch;
extern TKyrVariable* KyrVariable;
extern TKyrCommonEvent* KyrCommonEvent;

// Keeps the database globals as they were while code makes a database of its own (a new
// TKyrDataBase takes the globals over): restores them when it goes out of scope.
class TKyrDataBaseGlobalsGuard {
public:
  TKyrDataBaseGlobalsGuard();
  ~TKyrDataBaseGlobalsGuard();
  TKyrDataBaseGlobalsGuard(const TKyrDataBaseGlobalsGuard&) = delete;
  TKyrDataBaseGlobalsGuard& operator=(const TKyrDataBaseGlobalsGuard&) = delete;

private:
  TKyrDataBase* DataBase_;
  TKyrPlayer* Player_;
  TKyrSkill* Skill_;
  TKyrItem* Item_;
  TKyrMonster* Monster_;
  TKyrMonGroup* MonGroup_;
  TKyrGround* Ground_;
  TKyrAttrib* Attrib_;
  TKyrStatus* Status_;
  TKyrAnimation* Animation_;
  TKyrChipSet* ChipSet_;
  TKyrVocabulary* Vocabulary_;
  TKyrSystem* System_;
  TKyrSwitch* Switch_;
  TKyrVariable* Variable_;
  TKyrCommonEvent* CommonEvent_;
};
