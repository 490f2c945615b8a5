// Rewrites data files with one integer set to a chosen value wherever it occurs: a field of a record
// class, or the stated count of a list. Every enclosing chunk length is fixed so the file still
// parses; the fields are taken from the records' own chunk tables.
#pragma once

#include "data/Catalog.h"
#include "support/ChunkWriter.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

// Names what to change: "<table>.<field>" for an integer field (or a one-byte field: a flag or an
// enumeration, which takes the value's low byte) of every record of that table,
// "<owner>.<field>#count" for the item count of every list in that field (a list at the top of a
// file is named by the file: "database.heroes#count").
class TFieldRewriter {
public:
  TFieldRewriter(std::string key, int32_t value) : Key_(std::move(key)), Value_(value) {}

  // How many places were changed (fields present or added, counts replaced).
  int Hits() const { return Hits_; }
  int32_t Value() const { return Value_; }

  static std::string FieldKey(const TCatalogTable& table, const TCatalogField& field) {
    return std::string(table.Name()) + "." + field.Name;
  }
  static std::string CountKey(const std::string& owner, const std::string& field) {
    return owner + "." + field + "#count";
  }

  // Every key below a record: its integer fields and those of the records and lists it holds.
  static void CollectKeys(TCatalogBaseItem& proto, std::vector<std::string>& keys,
                          std::vector<std::string>& byteKeys, std::set<std::string>& seenTables) {
    const TCatalogTable& table = proto.Table();
    if (!seenTables.insert(table.Name()).second) return;
    for (const TCatalogField& f : table.Fields()) {
      if (f.Kind == vkInteger) keys.push_back(FieldKey(table, f));
      if (IsByteField(f)) byteKeys.push_back(FieldKey(table, f));
      if (f.Kind == vkRecord) CollectKeys(f.Record(proto), keys, byteKeys, seenTables);
      if (f.Kind == vkList) {
        keys.push_back(CountKey(table.Name(), f.Name));
        CollectListKeys(f.List(proto), keys, byteKeys, seenTables);
      }
    }
  }
  static void CollectListKeys(TCatalog& proto, std::vector<std::string>& keys,
                              std::vector<std::string>& byteKeys, std::set<std::string>& seenTables) {
    std::unique_ptr<TCatalogItem> item = proto.CreateItem(1);
    CollectKeys(*item, keys, byteKeys, seenTables);
  }
  static bool IsByteField(const TCatalogField& f) {
    return f.Kind == vkBoolean || (f.Kind == vkBytes && f.Size == 1);
  }

  // A record from `in` (up to and including its closing zero) onto `out`.
  void Record(TCatalogReader& in, TCatalogWriter& out, TCatalogBaseItem& proto) {
    const TCatalogTable& table = proto.Table();
    const TCatalogField* target = nullptr;
    for (const TCatalogField& f : table.Fields())
      if ((f.Kind == vkInteger || IsByteField(f)) && FieldKey(table, f) == Key_) target = &f;
    bool targetWritten = false;
    for (;;) {
      const int32_t id = ReadVarInt(in);
      if (id == 0) break;
      const int32_t length = ReadVarInt(in);
      in.Require(static_cast<size_t>(length));
      const size_t start = in.Position();
      TCatalogReader chunk(in.Data() + start, static_cast<size_t>(length));
      const TCatalogField* f = table.FindField(id);
      TCatalogWriter payload;
      if (f && f == target) {
        payload.Write(Payload(*target));
        targetWritten = true;
        ++Hits_;
      } else if (f && f->Kind == vkRecord) {
        Record(chunk, payload, f->Record(proto));
        payload.Write(chunk.Data() + chunk.Position(), chunk.Remaining());
      } else if (f && f->Kind == vkList) {
        List(chunk, payload, f->List(proto), CountKey(table.Name(), f->Name));
        payload.Write(chunk.Data() + chunk.Position(), chunk.Remaining());
      } else {
        payload.Write(chunk.Data(), chunk.Size());
      }
      in.Seek(start + static_cast<size_t>(length));
      WriteVarInt(out, id);
      WriteVarInt(out, static_cast<int32_t>(payload.Size()));
      out.Write(payload.Bytes);
    }
    if (target && !targetWritten) {
      // The writer left the field out at its default: the changed value goes in as a chunk of its own.
      WriteVarInt(out, target->Id);
      const std::vector<uint8_t> bytes = Payload(*target);
      WriteVarInt(out, static_cast<int32_t>(bytes.size()));
      out.Write(bytes);
      ++Hits_;
    }
    WriteVarInt(out, 0);
  }

  // A list (count, then ID and record pairs) from `in` onto `out`.
  void List(TCatalogReader& in, TCatalogWriter& out, TCatalog& proto, const std::string& countKey) {
    const int32_t count = ReadVarInt(in);
    if (countKey == Key_) {
      WriteVarInt(out, Value_);
      ++Hits_;
    } else {
      WriteVarInt(out, count);
    }
    for (int32_t i = 0; i < count; ++i) {
      const int32_t id = ReadVarInt(in);
      WriteVarInt(out, id);
      std::unique_ptr<TCatalogItem> item = proto.CreateItem(id);
      Record(in, out, *item);
    }
  }

  // A top-level integer of a file (outside any record) under its own key.
  int32_t Integer(TCatalogReader& in, TCatalogWriter& out, const std::string& key) {
    int32_t value = ReadVarInt(in);
    if (key == Key_) {
      value = Value_;
      ++Hits_;
    }
    WriteVarInt(out, value);
    return value;
  }

  // A file made of a signature and numbered sections up to its end (the database, a save). `section`
  // gives the record or list of a section ID (none: copied as it is) and the file's name for keys.
  struct TSectionProto {
    TCatalogBaseItem* Record = nullptr;
    TCatalog* List = nullptr;
    std::string Name;
  };
  std::vector<uint8_t> SectionedFile(const std::vector<uint8_t>& bytes, const std::string& fileName,
                                     const std::function<TSectionProto(int32_t)>& section) {
    TCatalogReader in(bytes);
    TCatalogWriter out;
    WriteVarString(out, ReadVarString(in));
    while (!in.AtEnd()) {
      const int32_t id = ReadVarInt(in);
      const int32_t length = ReadVarInt(in);
      in.Require(static_cast<size_t>(length));
      const size_t start = in.Position();
      TCatalogReader chunk(in.Data() + start, static_cast<size_t>(length));
      TCatalogWriter payload;
      const TSectionProto proto = section(id);
      if (proto.Record)
        Record(chunk, payload, *proto.Record);
      else if (proto.List)
        List(chunk, payload, *proto.List, CountKey(fileName, proto.Name));
      payload.Write(chunk.Data() + chunk.Position(), chunk.Remaining());
      in.Seek(start + static_cast<size_t>(length));
      WriteVarInt(out, id);
      WriteVarInt(out, static_cast<int32_t>(payload.Size()));
      out.Write(payload.Bytes);
    }
    return std::move(out.Bytes);
  }

private:
  std::vector<uint8_t> Payload(const TCatalogField& f) const {
    if (f.Kind == vkInteger) return TChunkWriter::EncodeVarInt(Value_);
    return {static_cast<uint8_t>(Value_)};
  }

  std::string Key_;
  int32_t Value_;
  int Hits_ = 0;
};
