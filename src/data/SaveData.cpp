// Save file framing and slot names.
#include "data/SaveData.h"

#include <cstdio>
#include <cstring>

namespace fs = std::filesystem;

std::string SaveFileName(int32_t slot) {
  char name[32];
  // The precision pads the number to two digits but does not cut longer ones: slot 3 gives
  // Save03.ksd and slot 120 gives Save120.ksd. An int32_t of any value fits in the 32 characters.
  std::snprintf(name, sizeof name, "Save%.2d.ksd", static_cast<int>(slot));
  return name;
}

void WriteSaveSignature(TCatalogWriter& out) { WriteVarString(out, SaveDataSignature); }

void WriteSaveSection(TCatalogWriter& out, int32_t id, const std::vector<uint8_t>& payload) {
  WriteVarInt(out, id);
  WriteVarInt(out, static_cast<int32_t>(payload.size()));
  out.Write(payload);
}

void ForEachSaveSection(const uint8_t* data, size_t size,
                        const std::function<bool(const TSaveSection&)>& handler) {
  TCatalogReader reader(data, size);
  if (ReadVarString(reader) != SaveDataSignature) throw EStreamReadError();
  while (!reader.AtEnd()) {
    TSaveSection section;
    section.Id = ReadVarInt(reader);
    int32_t length = ReadVarInt(reader);
    if (length < 0) throw EStreamReadError();
    reader.Require(static_cast<size_t>(length));
    // The section points into the caller's buffer and copies nothing, so a handler that keeps it
    // must keep that buffer alive too. Require has already rejected a length that runs past the
    // end.
    section.Data = data + reader.Position();
    section.Size = static_cast<size_t>(length);
    reader.Seek(reader.Position() + section.Size);
    if (!handler(section)) return;
  }
}
