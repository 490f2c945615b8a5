// Fuzz target for the save file's container format: the signature, the section framing and the chunk
// records and lists inside each section, read and written again.
#include "data/Catalog.h"
#include "data/SaveData.h"

#include <cstdint>
#include <cstring>

namespace {
// A record with no chunk table keeps every chunk it reads, so it walks any section's chunk structure.
class TAnyRecord : public TCatalogItem {
public:
  explicit TAnyRecord(int32_t id = 0) : TCatalogItem(id) {}
};

// The sections stored as lists: pictures, heroes, teleport list and common-event states.
bool IsListSection(int32_t id) { return id == 103 || id == 108 || id == 110 || id == 114; }
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  try {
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
  } catch (const EZanError&) {
  }
  return 0;
}
