// Hand-made chunk bytes for tests.
#include "support/ChunkWriter.h"

// Appends encoded pieces to Bytes, each call returning the writer so that calls can be chained,
// with the lengths and IDs passing through this varint encoder, which treats a negative value as
// its unsigned 32-bit pattern and writes zero as one byte.
std::vector<uint8_t> TChunkWriter::EncodeVarInt(int32_t value) {
  uint32_t v = static_cast<uint32_t>(value);
  std::vector<uint8_t> groups;
  do {
    groups.insert(groups.begin(), static_cast<uint8_t>(v & 0x7F));
    v >>= 7;
  } while (v);
  // Marks all groups but the last as continued: 300 is 2 * 128 + 44 and becomes 0x82 0x2C.
  for (size_t i = 0; i + 1 < groups.size(); ++i) groups[i] |= 0x80;
  return groups;
}

TChunkWriter& TChunkWriter::VarInt(int32_t value) { return Raw(EncodeVarInt(value)); }

TChunkWriter& TChunkWriter::Raw(std::initializer_list<uint8_t> bytes) {
  Bytes.insert(Bytes.end(), bytes.begin(), bytes.end());
  return *this;
}

TChunkWriter& TChunkWriter::Raw(const std::vector<uint8_t>& bytes) {
  Bytes.insert(Bytes.end(), bytes.begin(), bytes.end());
  return *this;
}

TChunkWriter& TChunkWriter::Raw(const std::string& bytes) {
  Bytes.insert(Bytes.end(), bytes.begin(), bytes.end());
  return *this;
}

TChunkWriter& TChunkWriter::Text(const std::string& text) {
  // Counts bytes, not characters, so a double-byte character adds two.
  VarInt(static_cast<int32_t>(text.size()));
  return Raw(text);
}

TChunkWriter& TChunkWriter::Chunk(int32_t id, const std::vector<uint8_t>& payload) {
  VarInt(id);
  VarInt(static_cast<int32_t>(payload.size()));
  return Raw(payload);
}

TChunkWriter& TChunkWriter::Chunk(int32_t id, std::initializer_list<uint8_t> payload) {
  // The explicit vector selects the overload that does the writing.
  return Chunk(id, std::vector<uint8_t>(payload));
}

TChunkWriter& TChunkWriter::IntChunk(int32_t id, int32_t value) { return Chunk(id, EncodeVarInt(value)); }

TChunkWriter& TChunkWriter::StringChunk(int32_t id, const std::string& text) {
  return Chunk(id, std::vector<uint8_t>(text.begin(), text.end()));
}
