// Save files made by hand for tests: the signature and a header section only, as far as the list
// of saves reads them.
#pragma once

#include "data/SaveData.h"
#include "support/ChunkWriter.h"

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

// A file with the signature and a header saved at `saveTime` (days, as the file stores it), naming
// the leader and the leader's level where they are given.
inline std::vector<uint8_t> HeaderOnlySave(double saveTime, const std::string& leader = "",
                                           int32_t level = 0) {
  uint8_t raw[8];
  std::memcpy(raw, &saveTime, sizeof raw);
  TChunkWriter header;
  header.Chunk(1, std::vector<uint8_t>(raw, raw + 8));
  if (!leader.empty()) header.StringChunk(11, leader);
  if (level != 0) header.IntChunk(12, level);
  header.End();
  TChunkWriter file;
  file.Text(SaveDataSignature).VarInt(FirstSaveSection).VarInt(static_cast<int32_t>(header.Bytes.size()));
  file.Raw(header.Bytes);
  return file.Bytes;
}
