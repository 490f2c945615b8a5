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

// The fifteen sections of the database in ID order: the member of TKyrDataBase (of type TKyr<Member>),
// which the global Kyr<Member> points at, its chunk ID, and the stable name tools give it.
#define ZAN_DATABASE_SECTIONS(X)                                                                             \
  X(Player, 11, "heroes")                                                                                    \
  X(Skill, 12, "skills")                                                                                     \
  X(Item, 13, "items")                                                                                       \
  X(Monster, 14, "monsters")                                                                                 \
  X(MonGroup, 15, "troops")                                                                                  \
  X(Ground, 16, "terrain")                                                                                   \
  X(Attrib, 17, "attributes")                                                                                \
  X(Status, 18, "conditions")                                                                                \
  X(Animation, 19, "animations")                                                                             \
  X(ChipSet, 20, "chipsets")                                                                                 \
  X(Vocabulary, 21, "vocabulary")                                                                            \
  X(System, 22, "system")                                                                                    \
  X(Switch, 23, "switches")                                                                                  \
  X(Variable, 24, "variables")                                                                               \
  X(CommonEvent, 25, "common_events")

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

#define ZAN_DATABASE_MEMBER(M, id, name) std::unique_ptr<TKyr##M> M;
  ZAN_DATABASE_SECTIONS(ZAN_DATABASE_MEMBER)
#undef ZAN_DATABASE_MEMBER

  // Byte size and modification time of the file as of the last load (0 before the first). The time is
  // the file system's own clock count, finer than seconds, so a rewrite within a second is noticed.
  int64_t FileSize = 0;
  int64_t FileTime = 0;
  // Top-level chunks of IDs other than 11 to 25, kept for tools and written back by SaveToBytes.
  std::map<int32_t, std::vector<uint8_t>> UnknownSections;
};

extern TKyrDataBase* KyrDataBase;
#define ZAN_DATABASE_GLOBAL(M, id, name) extern TKyr##M* Kyr##M;
ZAN_DATABASE_SECTIONS(ZAN_DATABASE_GLOBAL)
#undef ZAN_DATABASE_GLOBAL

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
#define ZAN_DATABASE_KEPT(M, id, name) TKyr##M* M##_;
  ZAN_DATABASE_SECTIONS(ZAN_DATABASE_KEPT)
#undef ZAN_DATABASE_KEPT
};
