// The chunked record format: bounded streams, varints, the generic record and list reader and writer.
#include "data/Catalog.h"

#include <algorithm>
#include <unordered_map>

// ---------------------------------------------------------------------------------------------------
// Streams

void TCatalogReader::Seek(size_t position) {
  // The position just past the last byte is allowed: a chunk that ends with the data leaves the
  // reader there.
  if (position > Size_) throw EStreamReadError();
  Pos_ = position;
}

void TCatalogReader::Require(size_t count) const {
  // Compares with what is left instead of adding to Pos_, so a huge count cannot wrap around. This
  // relies on Pos_ never being beyond Size_.
  if (count > Size_ - Pos_) throw EStreamReadError();
}

void TCatalogReader::ThrowReadError() { throw EStreamReadError(); }

void TCatalogReader::Read(void* out, size_t count) {
  Require(count);
  // memcpy must not be given a null pointer even for 0 bytes, and an empty source may have one.
  if (count) std::memcpy(out, Data_ + Pos_, count);
  Pos_ += count;
}

void TCatalogWriter::Write(const void* data, size_t count) {
  const auto* bytes = static_cast<const uint8_t*>(data);
  Bytes.insert(Bytes.end(), bytes, bytes + count);
}

int VarIntSize(int32_t value) {
  uint32_t bits = static_cast<uint32_t>(value);
  int n = 1;
  // Counts the 7-bit groups needed. 127 takes one byte; 300 takes two, as 300 >> 7 is 2 and 300 >>
  // 14 is 0. A negative value has its top bit set as unsigned and so takes five.
  for (int k = 1; k <= 4; ++k)
    if (bits >> (7 * k)) ++n;
  return n;
}

int32_t ReadVarInt(TCatalogReader& reader) {
  // Most varints are one byte.
  uint8_t first = reader.ReadByte();
  if (!(first & 0x80)) return first;
  // The highest group comes first and each byte but the last carries 0x80. For 82 2C the value
  // starts at 2 and becomes 2 * 128 + 44 = 300.
  uint32_t value = first & 0x7F;
  for (;;) {
    uint8_t b = reader.ReadByte();
    // Unsigned arithmetic lets bits above 32 fall off the top without undefined behaviour. The
    // five bytes 8F FF FF FF 7F come out as -1.
    value = (value << 7) + (b & 0x7F);
    if (!(b & 0x80)) break;
  }
  return static_cast<int32_t>(value);
}

void WriteVarInt(TCatalogWriter& writer, int32_t value, bool withCount) {
  int n = VarIntSize(value);
  // The count is the length part of a chunk. It is at most 5, so a single byte is also a valid
  // varint for ReadChunks to read.
  if (withCount) writer.WriteByte(static_cast<uint8_t>(n));
  uint32_t bits = static_cast<uint32_t>(value);
  // Sends the highest group first; i is 0 only for the last byte, which goes out without the
  // continuation bit.
  for (int i = n - 1; i >= 0; --i) {
    uint8_t group = static_cast<uint8_t>((bits >> (7 * i)) & 0x7F);
    writer.WriteByte(i ? (group | 0x80) : group);
  }
}

std::string ReadVarString(TCatalogReader& reader) {
  int32_t count = ReadVarInt(reader);
  if (count < 0) throw EStreamReadError();
  // Checked before the string is made, so a false length in the data ends in a read error and not
  // in a large allocation.
  reader.Require(static_cast<size_t>(count));
  std::string text(static_cast<size_t>(count), '\0');
  reader.Read(text.data(), text.size());
  return text;
}

void WriteVarString(TCatalogWriter& writer, std::string_view text) {
  WriteVarInt(writer, static_cast<int32_t>(text.size()));
  writer.Write(text.data(), text.size());
}

// ---------------------------------------------------------------------------------------------------
// Buffers

uint8_t TByteBuffer::U8(size_t index, uint8_t fallback) const {
  return index < Bytes.size() ? Bytes[index] : fallback;
}

uint16_t TByteBuffer::U16(size_t index, uint16_t fallback) const {
  if (index >= Count16()) return fallback;
  // The low byte comes first: 34 12 is read as 0x1234. SetU16 writes in the same order.
  return static_cast<uint16_t>(Bytes[index * 2] | (Bytes[index * 2 + 1] << 8));
}

int32_t TByteBuffer::I32(size_t index, int32_t fallback) const {
  if (index >= Count32()) return fallback;
  uint32_t v = 0;
  // Goes from the last byte to the first, because the lowest byte is stored first; the unsigned v
  // keeps the shifts defined for negative values.
  for (int i = 3; i >= 0; --i) v = (v << 8) | Bytes[index * 4 + i];
  return static_cast<int32_t>(v);
}

void TByteBuffer::SetU8(size_t index, uint8_t value, uint8_t fill) {
  // Writing past the end grows the buffer, and the bytes skipped over get the fill value: setting
  // index 5 of a 2-byte buffer fills bytes 2 to 4.
  if (index >= Bytes.size()) Bytes.resize(index + 1, fill);
  Bytes[index] = value;
}

void TByteBuffer::SetU16(size_t index, uint16_t value) {
  if (index * 2 + 2 > Bytes.size()) Bytes.resize(index * 2 + 2, 0);
  Bytes[index * 2] = static_cast<uint8_t>(value);
  Bytes[index * 2 + 1] = static_cast<uint8_t>(value >> 8);
}

void TByteBuffer::SetI32(size_t index, int32_t value) {
  // Grows to the end of the element only, with zeros in any gap, so index 2 on an empty buffer
  // gives 12 bytes.
  if (index * 4 + 4 > Bytes.size()) Bytes.resize(index * 4 + 4, 0);
  uint32_t v = static_cast<uint32_t>(value);
  for (int i = 0; i < 4; ++i) Bytes[index * 4 + i] = static_cast<uint8_t>(v >> (8 * i));
}

// ---------------------------------------------------------------------------------------------------
// Descriptors

void TCatalogVarData::SetInteger(int32_t* data, int32_t defaultValue) {
  Kind = vkInteger;
  Data = data;
  // An integer has no fixed size in the data, since it is stored as a varint; only the fixed-size
  // kinds have their Size compared with the chunk's length.
  Size = 0;
  DefaultInt = defaultValue;
}

void TCatalogVarData::SetString(std::string* data, bool omitEmpty) {
  Kind = vkString;
  Data = data;
  Size = 0;
  OmitEmpty = omitEmpty;
}

void TCatalogVarData::SetBoolean(uint8_t* data, uint8_t defaultValue) {
  Kind = vkBoolean;
  Data = data;
  Size = 1;
  DefaultByte = defaultValue;
}

void TCatalogVarData::SetReal(double* data, double defaultValue) {
  Kind = vkReal;
  Data = data;
  Size = 8;
  DefaultReal = defaultValue;
}

void TCatalogVarData::SetField(uint8_t kind, void* data, int32_t size) {
  Kind = kind;
  Data = data;
  Size = size;
  // With an integer kind this default makes WriteCatalogChunk write every value but CatalogMaxInt,
  // 0 included.
  DefaultInt = CatalogMaxInt;
}

namespace {
[[noreturn]] void WrongKind(const TCatalogField& f) {
  throw EInternalError(std::string("field '") + f.Name + "' used as a value of another kind");
}

int64_t LoadElement(const uint8_t* p, int width, bool isSigned) {
  uint64_t v = 0;
  for (int i = width - 1; i >= 0; --i) v = (v << 8) | p[i];
  // Fills the bits above the element with its sign: FE FF at width 2 is 0xFFFE, bit 15 is set, and
  // the result is -2. Width 8 has no bits to fill and is left out because a shift by 64 is
  // undefined.
  if (isSigned && width < 8 && (v >> (width * 8 - 1)) & 1) v |= ~uint64_t{0} << (width * 8);
  return static_cast<int64_t>(v);
}

void StoreElement(uint8_t* p, int width, int64_t value) {
  uint64_t v = static_cast<uint64_t>(value);
  for (int i = 0; i < width; ++i) p[i] = static_cast<uint8_t>(v >> (8 * i));
}
} // namespace

// The address is untyped, so the switch on Kind is what keeps each cast right. The other accessors
// check Kind before their casts for the same reason.
int32_t TCatalogField::GetInt(TCatalogBaseItem& record) const {
  void* p = Address(record);
  switch (Kind) {
  case vkInteger:
    return *static_cast<int32_t*>(p);
  case vkBoolean:
    return *static_cast<uint8_t*>(p);
  case vkBytes:
    // Bytes count as an integer only when the field is a single element of at most 4 bytes; arrays
    // go through GetElements.
    if (Size == ElementWidth && ElementWidth <= 4)
      return static_cast<int32_t>(LoadElement(static_cast<uint8_t*>(p), ElementWidth, ElementSigned));
    break;
  default:
    break;
  }
  WrongKind(*this);
}

void TCatalogField::SetInt(TCatalogBaseItem& record, int32_t value) const {
  void* p = Address(record);
  switch (Kind) {
  case vkInteger:
    *static_cast<int32_t*>(p) = value;
    return;
  case vkBoolean:
    *static_cast<uint8_t*>(p) = static_cast<uint8_t>(value);
    return;
  case vkBytes:
    if (Size == ElementWidth && ElementWidth <= 4) {
      StoreElement(static_cast<uint8_t*>(p), ElementWidth, value);
      return;
    }
    break;
  default:
    break;
  }
  WrongKind(*this);
}

double TCatalogField::GetReal(TCatalogBaseItem& record) const {
  if (Kind != vkReal) WrongKind(*this);
  return *static_cast<double*>(Address(record));
}

void TCatalogField::SetReal(TCatalogBaseItem& record, double value) const {
  if (Kind != vkReal) WrongKind(*this);
  *static_cast<double*>(Address(record)) = value;
}

std::string& TCatalogField::String(TCatalogBaseItem& record) const {
  if (Kind != vkString) WrongKind(*this);
  return *static_cast<std::string*>(Address(record));
}

std::vector<uint8_t> TCatalogField::GetBytes(TCatalogBaseItem& record) const {
  if (Kind == vkBuffer) return static_cast<TByteBuffer*>(Address(record))->Bytes;
  if (Kind != vkBytes) WrongKind(*this);
  const auto* p = static_cast<const uint8_t*>(Address(record));
  return std::vector<uint8_t>(p, p + Size);
}

// A buffer takes bytes of any length, while a fixed field takes exactly Size bytes. On another
// length it returns false and the record stays as it was.
bool TCatalogField::SetBytes(TCatalogBaseItem& record, const std::vector<uint8_t>& bytes) const {
  if (Kind == vkBuffer) {
    static_cast<TByteBuffer*>(Address(record))->Bytes = bytes;
    return true;
  }
  if (Kind != vkBytes) WrongKind(*this);
  if (bytes.size() != static_cast<size_t>(Size)) return false;
  std::memcpy(Address(record), bytes.data(), bytes.size());
  return true;
}

std::vector<int64_t> TCatalogField::GetElements(TCatalogBaseItem& record) const {
  std::vector<uint8_t> bytes = GetBytes(record);
  std::vector<int64_t> elements;
  for (size_t i = 0; i + ElementWidth <= bytes.size(); i += ElementWidth)
    elements.push_back(LoadElement(bytes.data() + i, ElementWidth, ElementSigned));
  return elements;
}

bool TCatalogField::SetElements(TCatalogBaseItem& record, const std::vector<int64_t>& elements) const {
  std::vector<uint8_t> bytes(elements.size() * ElementWidth);
  for (size_t i = 0; i < elements.size(); ++i)
    StoreElement(bytes.data() + i * ElementWidth, ElementWidth, elements[i]);
  // SetBytes decides whether the count fits: a fixed field of five 4-byte elements refuses four or
  // six of them and keeps its old content.
  return SetBytes(record, bytes);
}

TCatalog& TCatalogField::List(TCatalogBaseItem& record) const {
  if (Kind != vkList) WrongKind(*this);
  return *static_cast<TCatalog*>(Address(record));
}

TCatalogBaseItem& TCatalogField::Record(TCatalogBaseItem& record) const {
  if (Kind != vkRecord) WrongKind(*this);
  return *static_cast<TCatalogBaseItem*>(Address(record));
}

// ---------------------------------------------------------------------------------------------------
// Tables

TCatalogTable::TCatalogTable(const char* name, std::initializer_list<TCatalogField> fields)
    : Name_(name), Fields_(fields) {
  Build();
}

TCatalogTable::TCatalogTable(const char* name, std::vector<TCatalogField> fields)
    : Name_(name), Fields_(std::move(fields)) {
  Build();
}

TCatalogTable::TCatalogTable(const char* name, const TCatalogTable& base,
                             std::initializer_list<TCatalogField> fields)
    : Name_(name), Fields_(base.Fields_) {
  // The base's fields are copied and the new ones added behind them; Build then sorts them
  // together, so added IDs may lie between the base's, but an ID used by both throws.
  Fields_.insert(Fields_.end(), fields.begin(), fields.end());
  Build();
}

void TCatalogTable::Build() {
  // WriteChunks walks the fields in this order to write ascending IDs, so the sorting is needed
  // for the output and not only for lookup.
  std::stable_sort(Fields_.begin(), Fields_.end(),
                   [](const TCatalogField& a, const TCatalogField& b) { return a.Id < b.Id; });
  // -1 marks an ID without a field; the other entries are positions in the sorted Fields_, which
  // is why the index is filled after the sort.
  Index_.fill(-1);
  for (size_t i = 0; i < Fields_.size(); ++i) {
    int32_t id = Fields_[i].Id;
    // The range tests come first so that Index_ is never read with an ID outside it.
    if (id < 1 || id > 999 || Index_[id] >= 0)
      throw EInternalError(std::string("chunk table ") + Name_ + ": bad or repeated chunk ID " +
                           std::to_string(id));
    Index_[id] = static_cast<int16_t>(i);
  }
}

const TCatalogField* TCatalogTable::FindField(int32_t id) const {
  if (id < 1 || id > 999 || Index_[id] < 0) return nullptr;
  return &Fields_[Index_[id]];
}

const TCatalogField* TCatalogTable::FindField(std::string_view name) const {
  for (const TCatalogField& f : Fields_)
    if (name == f.Name) return &f;
  return nullptr;
}

const TCatalogTable& TCatalogTable::Empty() {
  // Made on first use. No ID is found in it, so a record that overrides neither Table nor
  // GetVarData keeps its chunks as unknown ones.
  static const TCatalogTable table("empty", {});
  return table;
}

// ---------------------------------------------------------------------------------------------------
// Records

TUnknownChunks::TMap& TUnknownChunks::EmptyMap() {
  static TMap empty;
  return empty;
}

const TCatalogTable& TCatalogBaseItem::Table() const { return TCatalogTable::Empty(); }

void TCatalogBaseItem::GetVarData(int32_t id, TCatalogVarData& data, bool reading) {
  const TCatalogField* f = Table().FindField(id);
  // Leaves data as the caller made it. ReadChunks and WriteCatalogChunk pass a fresh one, and
  // their default branches then handle the ID as an unknown chunk.
  if (!f) return;
  // The condition holds back writing only; a chunk found in the data is read whether or not the
  // condition holds.
  if (!reading && f->WriteCondition && !f->WriteCondition(*this)) return;
  data.Kind = f->Kind;
  data.Data = f->Address(*this);
  data.Size = f->Size;
  // The defaults are filled in for every kind, as the writer looks only at the one that belongs to
  // Kind.
  data.DefaultInt = f->DefaultInt;
  data.DefaultByte = static_cast<uint8_t>(f->DefaultInt);
  data.DefaultReal = f->DefaultReal;
  data.OmitEmpty = f->OmitEmpty;
}

void TCatalogBaseItem::Clear() {
  // Sets what a field holds when the data has no chunk for it. ClearInt and ClearReal are kept
  // apart from DefaultInt and DefaultReal, the values that are left out on writing.
  for (const TCatalogField& f : Table().Fields()) {
    void* p = f.Address(*this);
    switch (f.Kind) {
    case vkInteger:
      *static_cast<int32_t*>(p) = f.ClearInt;
      break;
    case vkBytes:
      f.ResetBytes(*this, f.ClearInt);
      break;
    case vkBuffer:
      static_cast<TByteBuffer*>(p)->Clear();
      break;
    case vkString:
      *static_cast<std::string*>(p) = f.ClearText;
      break;
    case vkList:
      static_cast<TCatalog*>(p)->Clear();
      break;
    case vkRecord:
      static_cast<TCatalogBaseItem*>(p)->Clear();
      break;
    case vkBoolean:
      *static_cast<uint8_t*>(p) = static_cast<uint8_t>(f.ClearInt);
      break;
    case vkReal:
      *static_cast<double*>(p) = f.ClearReal;
      break;
    default:
      break;
    }
  }
  // Kept chunks belong to the data loaded before; left in place they would be written out with the
  // next content.
  UnknownChunks.clear();
}

void TCatalogBaseItem::Assign(const TCatalogBaseItem& source) {
  // Loading clears this record first, so copying a record onto itself is stopped here.
  if (&source == this) return;
  // Writing a record only refreshes its encoded forms from its decoded ones; the source's value is kept.
  TCatalogWriter writer;
  const_cast<TCatalogBaseItem&>(source).WriteRecord(writer);
  TCatalogReader reader(writer.Bytes);
  LoadFromStream(reader);
}

void TCatalogBaseItem::LoadFromStream(TCatalogReader& reader) {
  // The constructor has already set a new record's fields, so the first load may skip Clear. The
  // flag is dropped at once, and each later load starts from cleared fields.
  if (JustCreated_)
    JustCreated_ = false;
  else
    Clear();
  ReadChunks(reader);
  // Reached only when every chunk was read; a read error leaves the record partly loaded and
  // without this step.
  AfterLoad();
}

void TCatalogBaseItem::SaveToStream(TCatalogWriter& writer) { WriteRecord(writer); }

void TCatalogBaseItem::LoadFromBytes(const std::vector<uint8_t>& bytes) {
  TCatalogReader reader(bytes);
  LoadFromStream(reader);
}

std::vector<uint8_t> TCatalogBaseItem::SaveToBytes() {
  TCatalogWriter writer;
  SaveToStream(writer);
  // The writer is local, so its bytes can be moved out; returning the member without the move
  // would copy them.
  return std::move(writer.Bytes);
}

// A record is a run of ID, length and content, ended by ID 0. The bytes 05 02 82 2C 00 set the
// integer field 5 to 300 and end the record. Chunks may come in any order, and for a repeated
// integer ID the later value stays.
void TCatalogBaseItem::ReadChunks(TCatalogReader& reader) {
  for (;;) {
    int32_t id = ReadVarInt(reader);
    if (id == 0) return;
    int32_t length = ReadVarInt(reader);
    // A negative length would move the reader backwards and could loop for ever; a length past the
    // end means the data is cut off.
    if (length < 0) throw EStreamReadError();
    reader.Require(static_cast<size_t>(length));
    size_t start = reader.Position();
    size_t size = static_cast<size_t>(length);
    TCatalogVarData d;
    // Asked through the virtual call for each chunk, so an override can redirect an ID or change
    // its description before the content is read.
    GetVarData(id, d, true);
    switch (d.Kind) {
    case vkInteger:
      // The varint is read as such; a chunk may state a length longer than the varint.
      *static_cast<int32_t*>(d.Data) = ReadVarInt(reader);
      break;
    case vkBytes:
    case vkBoolean:
    case vkReal:
      // A fixed-size chunk of another length is ignored and the field keeps its value.
      if (length == d.Size) reader.Read(d.Data, size);
      break;
    case vkBuffer: {
      // Copied straight from the data (the length was checked above).
      const uint8_t* from = reader.Data() + start;
      static_cast<TByteBuffer*>(d.Data)->Bytes.assign(from, from + size);
      break;
    }
    case vkString: {
      static_cast<std::string*>(d.Data)->assign(reinterpret_cast<const char*>(reader.Data() + start), size);
      break;
    }
    case vkList:
    case vkRecord: {
      // A nested list or record is read from its chunk alone: running past the chunk's end is a read
      // error, never a read of the bytes that follow it.
      TCatalogReader nested(reader.Data() + start, size);
      if (d.Kind == vkList)
        static_cast<TCatalog*>(d.Data)->LoadFromStream(nested);
      else
        static_cast<TCatalogBaseItem*>(d.Data)->LoadFromStream(nested);
      break;
    }
    default:
      // Content for IDs without a field is kept so that it is written back. IDs outside 1 to 999
      // are skipped, as WriteChunks writes none of them.
      if (id >= 1 && id <= 999)
        UnknownChunks[id] = std::vector<uint8_t>(reader.Data() + start, reader.Data() + start + size);
      break;
    }
    // The stated length decides where the next chunk starts, however much the field consumed.
    // Without this, an ignored chunk or an integer shorter than its length would leave the reader
    // in the middle of the content.
    reader.Seek(start + size);
  }
}

void WriteCatalogChunk(TCatalogBaseItem& record, TCatalogWriter& writer, int32_t id) {
  TCatalogVarData d;
  record.GetVarData(id, d, false);
  switch (d.Kind) {
  case vkInteger: {
    int32_t value = *static_cast<int32_t*>(d.Data);
    // A value equal to the default produces no chunk at all, neither ID nor length.
    if (value == d.DefaultInt) break;
    WriteVarInt(writer, id);
    // Writes the length byte and the value together: 300 becomes 02 82 2C.
    WriteVarInt(writer, value, true);
    break;
  }
  case vkBytes:
    // Fixed bytes have no default to compare with and are written whatever they hold.
    WriteVarInt(writer, id);
    WriteVarInt(writer, d.Size);
    writer.Write(d.Data, static_cast<size_t>(d.Size));
    break;
  case vkBuffer: {
    const auto& buffer = *static_cast<TByteBuffer*>(d.Data);
    // An empty buffer is still written, with length 0.
    WriteVarInt(writer, id);
    WriteVarInt(writer, static_cast<int32_t>(buffer.Size()));
    writer.Write(buffer.Bytes);
    break;
  }
  case vkString: {
    const auto& text = *static_cast<std::string*>(d.Data);
    // Unless the field omits it, an empty string is written with length 0, which keeps it apart
    // from a missing chunk that would leave the clear text.
    if (text.empty() && d.OmitEmpty) break;
    WriteVarInt(writer, id);
    WriteVarString(writer, text);
    break;
  }
  case vkList:
  case vkRecord: {
    // The length stands before the content and is known only once the content is written, so it
    // goes to a writer of its own first. An empty list still gives a chunk, holding its count of
    // 0.
    TCatalogWriter nested;
    if (d.Kind == vkList)
      static_cast<TCatalog*>(d.Data)->SaveToStream(nested);
    else
      static_cast<TCatalogBaseItem*>(d.Data)->SaveToStream(nested);
    WriteVarInt(writer, id);
    WriteVarInt(writer, static_cast<int32_t>(nested.Size()));
    writer.Write(nested.Bytes);
    break;
  }
  case vkBoolean: {
    uint8_t value = *static_cast<uint8_t*>(d.Data);
    if (value == d.DefaultByte) break;
    WriteVarInt(writer, id);
    WriteVarInt(writer, 1);
    writer.WriteByte(value);
    break;
  }
  case vkReal: {
    double value = *static_cast<double*>(d.Data);
    if (value == d.DefaultReal) break;
    WriteVarInt(writer, id);
    WriteVarInt(writer, 8);
    writer.Write(d.Data, 8);
    break;
  }
  default: {
    // Also reached when a write condition holds a field back; nothing is written then unless bytes
    // were kept under that ID.
    auto it = record.UnknownChunks.find(id);
    if (it == record.UnknownChunks.end()) break;
    WriteVarInt(writer, id);
    WriteVarInt(writer, static_cast<int32_t>(it->second.size()));
    writer.Write(it->second);
    break;
  }
  }
}

void TCatalogBaseItem::WriteChunks(TCatalogWriter& writer) {
  // Only three sources of IDs can yield a chunk: the table, the unknown chunks and the IDs an
  // override names. They are merged in ascending order, each ID once, which writes exactly what asking
  // for every ID from 1 to 999 would, without a thousand lookups per record.
  const std::vector<TCatalogField>& fields = Table().Fields();
  size_t field = 0;
  std::vector<int32_t> extra;
  ExtraWriteIds(extra);
  if (!extra.empty()) {
    // Drops IDs that ReadChunks would not keep; sorting and removing repeats then lets the loop
    // below walk the list once.
    std::erase_if(extra, [](int32_t id) { return id < 1 || id > 999; });
    std::sort(extra.begin(), extra.end());
    extra.erase(std::unique(extra.begin(), extra.end()), extra.end());
  }
  size_t next = 0;
  // One above the highest valid ID, so it means that none of the sources has anything left.
  constexpr int32_t None = 1000;
  int32_t last = 0;
  for (;;) {
    // Each round takes the lowest ID above last from the three sources. With fields 1 and 3, an
    // extra 3 and an unknown 2 it writes 1, 2, 3; the second 3 is passed over because last is
    // already 3.
    int32_t id = None;
    while (field < fields.size() && fields[field].Id <= last) ++field;
    if (field < fields.size()) id = fields[field].Id;
    while (next < extra.size() && extra[next] <= last) ++next;
    if (next < extra.size()) id = std::min(id, extra[next]);
    // Looked up afresh each time: writing a chunk must not leave a stale iterator behind, whatever
    // an override does to the unknown chunks.
    if (!UnknownChunks.empty()) {
      auto it = UnknownChunks.Map().upper_bound(last);
      if (it != UnknownChunks.Map().end()) id = std::min(id, it->first);
    }
    if (id >= None) break;
    WriteCatalogChunk(*this, writer, id);
    last = id;
  }
  // The ID 0 at which ReadChunks stops; even a record with everything at its default is written as
  // this one byte.
  WriteVarInt(writer, 0);
}

// ---------------------------------------------------------------------------------------------------
// Lists

TCatalogItem* TCatalog::Items(int32_t index) const {
  if (index < 0 || index >= Count()) return nullptr;
  return Items_[static_cast<size_t>(index)].get();
}

size_t TCatalog::LowerBound(int32_t id) const {
  // Needs the items in ascending ID order, which every change to the list has to keep. Gives
  // Count() when all IDs are lower.
  auto it = std::lower_bound(
      Items_.begin(), Items_.end(), id,
      [](const std::unique_ptr<TCatalogItem>& item, int32_t value) { return item->ID < value; });
  return static_cast<size_t>(it - Items_.begin());
}

TCatalogItem* TCatalog::Find(int32_t id) const {
  // Ends the search early for IDs past the last one, and keeps back() from being called on an
  // empty list.
  if (Items_.empty() || id > Items_.back()->ID) return nullptr;
  // The usual case: IDs 1..n without gaps.
  if (id >= 1 && id <= Count() && Items_[static_cast<size_t>(id - 1)]->ID == id)
    return Items_[static_cast<size_t>(id - 1)].get();
  // Reached when the list has gaps or does not start at 1: with IDs 1, 2, 5 the ID 5 is not at
  // position 4, so it is searched for.
  size_t i = LowerBound(id);
  if (i < Items_.size() && Items_[i]->ID == id) return Items_[i].get();
  return nullptr;
}

TCatalogItem& TCatalog::Get(int32_t id) {
  // Never fails: a missing ID gets a new item. One above the last is appended without a search,
  // which makes filling a list in ascending order cheap.
  if (Items_.empty() || id > Items_.back()->ID) {
    Items_.push_back(CreateItem(id));
    return *Items_.back();
  }
  if (TCatalogItem* found = Find(id)) return *found;
  size_t i = LowerBound(id);
  // Inserted before the first higher ID to keep the order: with 1, 2, 5 the new 4 goes to position
  // 2.
  auto it = Items_.insert(Items_.begin() + static_cast<std::ptrdiff_t>(i), CreateItem(id));
  return **it;
}

TCatalogItem& TCatalog::AddNew() {
  int32_t id = Items_.empty() ? 1 : Items_.back()->ID + 1;
  Items_.push_back(CreateItem(id));
  return *Items_.back();
}

void TCatalog::Delete(int32_t id) {
  size_t i = LowerBound(id);
  if (i >= Items_.size() || Items_[i]->ID != id) return;
  Items_.erase(Items_.begin() + static_cast<std::ptrdiff_t>(i));
  // Every later item moves down by one ID: deleting 2 from 1, 2, 3, 4 leaves 1, 2, 3, and the old
  // 3 is now found as 2. IDs held elsewhere are not adjusted. The ascending order survives, gaps
  // included.
  for (size_t j = i; j < Items_.size(); ++j) Items_[j]->SetID(Items_[j]->ID - 1);
}

void TCatalog::Assign(const TCatalog& source) {
  // Has to come before Clear, which would otherwise empty the source itself.
  if (&source == this) return;
  Clear();
  for (const auto& item : source.Items_) Get(item->ID).Assign(*item);
}

void TCatalog::LoadItem(int32_t index, TCatalogReader& reader) {
  // An index outside the list reads nothing and leaves the reader where it was.
  if (TCatalogItem* item = Items(index)) item->LoadFromStream(reader);
}

void TCatalog::SaveItem(int32_t index, TCatalogWriter& writer) {
  if (TCatalogItem* item = Items(index)) item->SaveToStream(writer);
}

namespace {
// Loads an item the list has just made; the flag spares it the Clear its constructor already did, and
// never outlives the call (an item class may load without the base class's LoadFromStream).
void LoadNewItem(TCatalogItem& item, TCatalogReader& reader, bool& flag) {
  // The flag is the item's own JustCreated_, passed by reference; it must be set before the load,
  // which looks at it first.
  flag = true;
  try {
    item.LoadFromStream(reader);
  } catch (...) {
    flag = false;
    throw;
  }
  flag = false;
}
} // namespace

void TCatalog::LoadFromStream(TCatalogReader& reader) {
  Clear();
  try {
    int32_t count = ReadVarInt(reader);
    // Every item takes at least two bytes (its ID and the 00 that ends it), so a hostile count
    // reserves no more than the data could fill.
    if (count > 0)
      Items_.reserve(Items_.size() + std::min(static_cast<size_t>(count), reader.Remaining() / 2));
    // Items in ascending order are appended. Once an ID comes out of order, every item is also found
    // by ID through a hash index, new items are appended and the list is sorted once at the end; a
    // repeated ID loads into the item made first, as getting each ID in turn would. A file listing
    // many items backwards thus costs no shift of the whole list per item.
    bool sorted = true;
    std::unordered_map<int32_t, TCatalogItem*> byId; // every item, once the order is broken
    // A count of 0 or below runs no round, so the list stays empty after the Clear above.
    for (int32_t i = 0; i < count; ++i) {
      int32_t id = ReadVarInt(reader);
      if (sorted) {
        if (Items_.empty() || id > Items_.back()->ID) {
          // Added before it is loaded, so the list already owns the item if the load throws.
          Items_.push_back(CreateItem(id));
          LoadNewItem(*Items_.back(), reader, Items_.back()->JustCreated_);
          continue;
        }
        // A repeated ID while the order still holds: the item is loaded again, and the base
        // class's load clears it first, so its fields are not mixed with the earlier ones.
        if (TCatalogItem* found = Find(id)) {
          found->LoadFromStream(reader);
          continue;
        }
        // With IDs 1, 2, 4, 3 the 3 is neither higher than the last nor present, so the order
        // breaks here. The item itself falls through to the append below.
        sorted = false;
        byId.reserve(Items_.capacity());
        // The pointers stay valid while Items_ grows and is sorted, because only the unique_ptrs
        // move and not the items they own.
        for (auto& item : Items_) byId.emplace(item->ID, item.get());
      } else if (auto it = byId.find(id); it != byId.end()) {
        it->second->LoadFromStream(reader);
        continue;
      }
      Items_.push_back(CreateItem(id));
      // Entered in the index as well, so that a later repeat finds this item; Find cannot be used
      // while the list is unsorted.
      byId.emplace(id, Items_.back().get());
      LoadNewItem(*Items_.back(), reader, Items_.back()->JustCreated_);
    }
    // Restores the order that LowerBound and Find depend on. No two items share an ID here, so the
    // sort need not be stable.
    if (!sorted)
      std::sort(Items_.begin(), Items_.end(),
                [](const std::unique_ptr<TCatalogItem>& a, const std::unique_ptr<TCatalogItem>& b) {
                  return a->ID < b->ID;
                });
  } catch (...) {
    // A load that fails leaves an empty list, never one that is half filled or unsorted.
    Clear();
    throw;
  }
}

void TCatalog::SaveToStream(TCatalogWriter& writer) {
  WriteVarInt(writer, Count());
  for (int32_t i = 0; i < Count(); ++i) {
    // The ID is written in front of each item, so gaps in the numbering survive a save and a load.
    WriteVarInt(writer, Items_[static_cast<size_t>(i)]->ID);
    // Goes through the virtual SaveItem, so a list that overrides it decides how its items are
    // written here too.
    SaveItem(i, writer);
  }
}

void TCatalog::LoadFromBytes(const std::vector<uint8_t>& bytes) {
  TCatalogReader reader(bytes);
  LoadFromStream(reader);
}

std::vector<uint8_t> TCatalog::SaveToBytes() {
  TCatalogWriter writer;
  SaveToStream(writer);
  return std::move(writer.Bytes);
}

// Makes an item only to reach its virtual Table(), so the name is available for an empty list as
// well; the item is gone at the end of the expression.
const char* TCatalog::ItemTableName() const { return CreateItem(0)->Table().Name(); }

void CollectCountWarnings(TCatalogBaseItem& record, const std::string& path,
                          std::vector<std::string>& warnings) {
  const TCatalogTable& table = record.Table();
  const std::string prefix = path.empty() ? std::string() : path + ".";
  for (const TCatalogField& f : table.Fields()) {
    if (f.Kind == vkRecord) CollectCountWarnings(f.Record(record), prefix + f.Name, warnings);
    if (f.Kind == vkList) CollectCountWarnings(f.List(record), prefix + f.Name, warnings);
    if (f.Kind != vkInteger) continue;
    // An integer field whose next ID is a buffer is taken as the count of that buffer's elements;
    // other integers are passed over.
    const TCatalogField* buffer = table.FindField(f.Id + 1);
    if (!buffer || buffer->Kind != vkBuffer) continue;
    const int32_t count = f.GetInt(record);
    const size_t width = buffer->ElementWidth ? buffer->ElementWidth : 1;
    // Whole elements only: 7 bytes at width 2 hold 3, so a count of 3 passes and 4 gives a
    // warning.
    const size_t held = static_cast<TByteBuffer*>(buffer->Address(record))->Size() / width;
    // The sign is tested before the cast, which would turn a negative count into a huge one. A
    // count below what the buffer holds gives no warning.
    if (count >= 0 && static_cast<uint64_t>(count) <= held) continue;
    warnings.push_back(prefix + f.Name + " = " + std::to_string(count) + ": " + buffer->Name + " holds " +
                       std::to_string(held) +
                       (count < 0 ? "; a negative count is read as 0" : "; only those count"));
  }
}

void CollectCountWarnings(TCatalog& list, const std::string& path, std::vector<std::string>& warnings) {
  for (int32_t i = 0; i < list.Count(); ++i) {
    TCatalogItem& item = *list.Items(i);
    // Names the item by its ID, not its position. For a list at path "A" the field "B" of the item
    // with ID 3 is reported as "A[3].B".
    CollectCountWarnings(item, path + "[" + std::to_string(item.ID) + "]", warnings);
  }
}
