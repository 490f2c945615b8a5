// Fuzz target for save files: the container format (signature, section framing, the chunk records
// and lists of every section, read and written again) and the full game-state loader.
// Links: zan_world
#include "data/Catalog.h"
#include "data/DataBaseObj.h"
#include "data/MapTree.h"
#include "data/SaveData.h"
#include "world/SaveData.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace {
// A record with no chunk table keeps every chunk it reads, so it walks any section's chunk structure.
class TAnyRecord : public TCatalogItem {
public:
  explicit TAnyRecord(int32_t id = 0) : TCatalogItem(id) {}
};

// The sections stored as lists: pictures, heroes, teleport list and common-event states.
bool IsListSection(int32_t id) { return id == 103 || id == 108 || id == 110 || id == 114; }

void RewriteContainer(const uint8_t* data, size_t size) {
  TCatalogWriter rewritten;
  WriteSaveSignature(rewritten);
  ForEachSaveSection(data, size, [&](const TSaveSection& section) {
    TCatalogReader reader(section.Data, section.Size);
    std::vector<uint8_t> again;
    if (IsListSection(section.Id)) {
      TCatalogList<TAnyRecord> list;
      list.LoadFromStream(reader);
      again = list.SaveToBytes();
    } else {
      TAnyRecord record;
      record.LoadFromStream(reader);
      again = record.SaveToBytes();
    }
    WriteSaveSection(rewritten, section.Id, again);
    return true;
  });
  // What was read must read again.
  ForEachSaveSection(rewritten.Bytes.data(), rewritten.Bytes.size(),
                     [](const TSaveSection&) { return true; });
}

// A game with the default database and an empty map tree; no map unit is loaded, so a load never
// reaches for files.
struct TWorld {
  TKyrDataBase DataBase;
  TKyrMapTree MapTree;
  std::unique_ptr<TKyrgSaveData> SaveData;
  TWorld() {
    KyrMapTree = &MapTree;
    SaveData = std::make_unique<TKyrgSaveData>();
  }
};
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static TWorld world;
  const std::vector<uint8_t> bytes(data, data + size);
  try {
    RewriteContainer(data, size);
  } catch (const EZanError&) {
  }
  try {
    world.SaveData->LoadHeaderFromBytes(bytes);
  } catch (const EZanError&) {
  }
  try {
    world.SaveData->LoadFromBytes(bytes);
    // A state that loaded saves and loads again.
    world.SaveData->LoadFromBytes(world.SaveData->SaveToBytes());
  } catch (const EZanError&) {
  }
  return 0;
}
