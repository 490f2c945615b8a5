// Writes raw chunk bytes by hand for tests, independently of the player's own writer.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

// Builds a byte block piece by piece: varints, strings, chunks and whole nested blocks.
class TChunkWriter {
public:
  // A varint in the file's form (7-bit groups, most significant first).
  TChunkWriter& VarInt(int32_t value);
  TChunkWriter& Raw(std::initializer_list<uint8_t> bytes);
  TChunkWriter& Raw(const std::vector<uint8_t>& bytes);
  TChunkWriter& Raw(const std::string& bytes);
  // A varint byte count and the bytes.
  TChunkWriter& Text(const std::string& text);
  // Chunk ID, payload length, payload.
  TChunkWriter& Chunk(int32_t id, const std::vector<uint8_t>& payload);
  TChunkWriter& Chunk(int32_t id, const TChunkWriter& payload) { return Chunk(id, payload.Bytes); }
  TChunkWriter& Chunk(int32_t id, std::initializer_list<uint8_t> payload);
  // An integer chunk: ID, the varint's length, the varint.
  TChunkWriter& IntChunk(int32_t id, int32_t value);
  // A string chunk: ID, length, bytes.
  TChunkWriter& StringChunk(int32_t id, const std::string& text);
  // The closing zero of a record.
  TChunkWriter& End() { return VarInt(0); }

  static std::vector<uint8_t> EncodeVarInt(int32_t value);

  std::vector<uint8_t> Bytes;
};
