// The chunked record format that carries every data file: varints, records, lists, and the field tables.
#pragma once

// How to declare a record
// -----------------------
// A record derives from TCatalogBaseItem (or TCatalogItem when it is a list element with ID and Name),
// holds its fields as plain members, and describes its chunks once in a static table. The generic
// reader and writer, Clear, Assign and any tool that walks records (the JSON dump/build) all work from
// that table; no record writes a switch over chunk IDs.
//
//   // header
//   class TKyrMusic : public TCatalogBaseItem {
//   public:
//     std::string Name;
//     int32_t Volume = 0;
//     TKyrMusic() { Clear(); }                 // only the most derived class calls Clear
//     const TCatalogTable& Table() const override;
//   };
//
//   // source
//   const TCatalogTable& TKyrMusic::Table() const {
//     using T = TKyrMusic;
//     static const TCatalogTable table("music", {
//         FieldString<&T::Name>(1, "name", "(OFF)"),   // Clear text, written even when empty
//         FieldInt<&T::Volume>(3, "volume", 100),      // Clear value = writer's default
//     });
//     return table;
//   }
//
// Field helpers (the template arguments are a path: member pointers, array indexes and member pointers
// of nested structs, e.g. FieldString<&T::Shops, 0, &TKyrVocabularyShop::Greeting>):
//   FieldInt<path>(id, name, clear [, writeDefault])   int32_t; omitted when equal to writeDefault
//                                                      (CatalogMaxInt: always written)
//   FieldFlag<path>(id, name, clear [, writeDefault])  uint8_t; omitted when equal to writeDefault
//   FieldReal<path>(id, name, clear [, writeDefault])  double
//   FieldString<path>(id, name, clearText [, omitEmpty])
//   FieldBytes<path>(id, name [, fill])                any trivially copyable member (a byte, an enum,
//                                                      std::array of integers); Clear sets every
//                                                      element to fill; always written
//   FieldBuffer<path>(id, name [, elementWidth])       TByteBuffer (variable size); Clear empties it
//   FieldList<path>(id, name)                          a member derived from TCatalog
//   FieldRecord<path>(id, name)                        a member derived from TCatalogBaseItem
// Modifiers: .WriteWhen(fn) adds a condition to writing the chunk (the reader always accepts it).
// Rules the table cannot hold go into overrides: Clear (call the base first: it resets every table
// field and the unknown chunks), AfterLoad (decode after reading), BeforeSave (encode before writing),
// or GetVarData for an answer that depends on what was read so far (call the base for other IDs).
// A list element class needs a constructor taking its ID (explicit TKyrXItem(int32_t id = 0)) that
// calls Clear after the ID is set; its list is TCatalogList<TKyrXItem>, or, for a database list whose
// lookups raise the list's own message, class TKyrX : public TCatalogCheckedList<TKyrXItem, "Invalid X"> {}.

#include "base/Errors.h"

#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

static_assert(std::endian::native == std::endian::little,
              "fixed-size chunks are copied as they lie in memory");

// The text of every failed read of a data file: truncated data, a length beyond the data, a bad signature.
class EStreamReadError : public EZanError {
public:
  EStreamReadError() : EZanError("Stream read error") {}
};

constexpr int32_t CatalogMaxInt = 2147483647;

// Value kinds of a chunk; the numbers are part of the format's description.
enum TCatalogKind : uint8_t {
  vkInteger = 0,
  vkBytes = 1,
  vkBuffer = 2,
  vkString = 3,
  vkList = 4,
  vkRecord = 5,
  vkBoolean = 6,
  vkReal = 7,
  vkNone = 8,
};

// ---------------------------------------------------------------------------------------------------
// Streams

// Reads from a byte block in memory; every read is bounded and a read past the end raises
// EStreamReadError. The block must outlive the reader.
class TCatalogReader {
public:
  TCatalogReader(const uint8_t* data, size_t size) : Data_(data), Size_(size) {}
  explicit TCatalogReader(const std::vector<uint8_t>& bytes) : Data_(bytes.data()), Size_(bytes.size()) {}

  size_t Position() const { return Pos_; }
  size_t Size() const { return Size_; }
  size_t Remaining() const { return Size_ - Pos_; }
  bool AtEnd() const { return Pos_ >= Size_; }
  const uint8_t* Data() const { return Data_; }
  // Moves to an absolute position; a position beyond the end raises EStreamReadError.
  void Seek(size_t position);
  uint8_t ReadByte() {
    if (Pos_ >= Size_) ThrowReadError();
    return Data_[Pos_++];
  }
  void Read(void* out, size_t count);
  // Raises EStreamReadError unless `count` more bytes are there.
  void Require(size_t count) const;

private:
  [[noreturn]] static void ThrowReadError();

  const uint8_t* Data_;
  size_t Size_;
  size_t Pos_ = 0;
};

// Appends to a growing byte block.
class TCatalogWriter {
public:
  void WriteByte(uint8_t b) { Bytes.push_back(b); }
  void Write(const void* data, size_t count);
  void Write(const std::vector<uint8_t>& bytes) { Write(bytes.data(), bytes.size()); }
  size_t Size() const { return Bytes.size(); }

  std::vector<uint8_t> Bytes;
};

// Number of bytes the varint form of `value` takes (1 to 5; every negative value takes 5).
int VarIntSize(int32_t value);
// Reads a varint: 7-bit groups, most significant first, bit 7 set on all but the last byte. Any number
// of bytes is accepted; bits pushed above bit 31 are lost.
int32_t ReadVarInt(TCatalogReader& reader);
// Writes a varint; with `withCount` a single byte holding the varint's byte count comes first (the
// length of an integer chunk).
void WriteVarInt(TCatalogWriter& writer, int32_t value, bool withCount = false);
// A varint byte count followed by that many raw bytes.
std::string ReadVarString(TCatalogReader& reader);
void WriteVarString(TCatalogWriter& writer, std::string_view text);

// ---------------------------------------------------------------------------------------------------
// Variable-size blocks

// The memory of a vkBuffer chunk: raw bytes, read at whatever length the file gives. The element
// accessors read little-endian values and yield the fallback outside the block, so a count chunk that
// disagrees with the block's length can never lead past it.
class TByteBuffer {
public:
  std::vector<uint8_t> Bytes;

  size_t Size() const { return Bytes.size(); }
  bool Empty() const { return Bytes.empty(); }
  void Clear() { Bytes.clear(); }
  // Number of whole elements of the given width.
  size_t Count8() const { return Bytes.size(); }
  size_t Count16() const { return Bytes.size() / 2; }
  size_t Count32() const { return Bytes.size() / 4; }
  uint8_t U8(size_t index, uint8_t fallback = 0) const;
  uint16_t U16(size_t index, uint16_t fallback = 0) const;
  int32_t I32(size_t index, int32_t fallback = 0) const;
  // Setters grow the block (filling with `fill` bytes) when the index lies beyond it.
  void SetU8(size_t index, uint8_t value, uint8_t fill = 0);
  void SetU16(size_t index, uint16_t value);
  void SetI32(size_t index, int32_t value);
  // Resizes to `count` elements of `width` bytes; new bytes are `fill`.
  void Resize(size_t count, size_t width, uint8_t fill = 0) { Bytes.resize(count * width, fill); }

  bool operator==(const TByteBuffer&) const = default;
};

// ---------------------------------------------------------------------------------------------------
// Field descriptors

class TCatalogBaseItem;
class TCatalog;

// Where the value of one chunk ID lives and of what kind it is (what GetVarData answers).
struct TCatalogVarData {
  uint8_t Kind = vkNone;
  void* Data = nullptr; // vkInteger int32_t*, vkBytes raw memory, vkBuffer TByteBuffer*, vkString
                        // std::string*, vkList TCatalog*, vkRecord TCatalogBaseItem*, vkBoolean
                        // uint8_t*, vkReal double*
  int32_t Size = 0;
  int32_t DefaultInt = 0;
  uint8_t DefaultByte = 0;
  double DefaultReal = 0;
  bool OmitEmpty = false;

  void SetInteger(int32_t* data, int32_t defaultValue);
  void SetString(std::string* data, bool omitEmpty);
  void SetBoolean(uint8_t* data, uint8_t defaultValue);
  void SetReal(double* data, double defaultValue);
  // vkBytes (raw memory of `size` bytes), vkBuffer (a TByteBuffer), vkList (a TCatalog) or vkRecord
  // (a TCatalogBaseItem).
  void SetField(uint8_t kind, void* data, int32_t size);
};

// One row of a record's chunk table. Built with the Field* helpers below; read by the generic reader,
// writer and Clear, and by tools that walk any record by field name.
struct TCatalogField {
  int32_t Id = 0;
  TCatalogKind Kind = vkNone;
  const char* Name = "";
  // The field inside a record (see TCatalogVarData::Data for the pointer type of each kind).
  void* (*Address)(TCatalogBaseItem&) = nullptr;
  int32_t Size = 0;       // vkBytes: the member's byte size; vkBoolean 1; vkReal 8
  int32_t ClearInt = 0;   // the value Clear sets: vkInteger, vkBoolean, and each element of vkBytes
  int32_t DefaultInt = 0; // the writer's default (vkInteger, vkBoolean): an equal value is not written
  double ClearReal = 0;
  double DefaultReal = 0;
  const char* ClearText = ""; // vkString: the text Clear sets
  bool OmitEmpty = false;     // vkString: not written while empty
  uint8_t ElementWidth = 1;   // vkBytes, vkBuffer: bytes per element (1, 2 or 4), for tools
  bool ElementSigned = false; // vkBytes, vkBuffer: elements are signed, for tools
  void (*ResetBytes)(TCatalogBaseItem&, int32_t fill) = nullptr; // vkBytes: sets every element
  bool (*WriteCondition)(const TCatalogBaseItem&) = nullptr;     // extra condition for writing

  constexpr TCatalogField WriteWhen(bool (*condition)(const TCatalogBaseItem&)) const {
    TCatalogField f = *this;
    f.WriteCondition = condition;
    return f;
  }

  // Generic value access for tools; each raises EInternalError when used on the wrong kind.
  int32_t GetInt(TCatalogBaseItem& record) const; // vkInteger, vkBoolean, and one-element vkBytes
  void SetInt(TCatalogBaseItem& record, int32_t value) const;
  double GetReal(TCatalogBaseItem& record) const;
  void SetReal(TCatalogBaseItem& record, double value) const;
  std::string& String(TCatalogBaseItem& record) const;
  // The raw bytes of a vkBytes or vkBuffer field.
  std::vector<uint8_t> GetBytes(TCatalogBaseItem& record) const;
  // False (and nothing changed) when a vkBytes field is given a block of another size.
  bool SetBytes(TCatalogBaseItem& record, const std::vector<uint8_t>& bytes) const;
  // The elements of a vkBytes or vkBuffer field at ElementWidth and ElementSigned (a trailing partial
  // element of a buffer is dropped).
  std::vector<int64_t> GetElements(TCatalogBaseItem& record) const;
  // False when a vkBytes field is given the wrong element count.
  bool SetElements(TCatalogBaseItem& record, const std::vector<int64_t>& elements) const;
  TCatalog& List(TCatalogBaseItem& record) const;
  TCatalogBaseItem& Record(TCatalogBaseItem& record) const;
};

// The chunk table of one record class: fields by ID (1 to 999, each once) in ascending order, found by
// ID in constant time. A table may extend the table of a base class.
class TCatalogTable {
public:
  TCatalogTable(const char* name, std::initializer_list<TCatalogField> fields);
  TCatalogTable(const char* name, const TCatalogTable& base, std::initializer_list<TCatalogField> fields);
  // Rows put together by code (rows of repeated groups); any order, as above.
  TCatalogTable(const char* name, std::vector<TCatalogField> fields);

  const char* Name() const { return Name_; }
  const std::vector<TCatalogField>& Fields() const { return Fields_; }
  const TCatalogField* FindField(int32_t id) const;
  const TCatalogField* FindField(std::string_view name) const;

  // The table of a record with no chunks of its own.
  static const TCatalogTable& Empty();

private:
  void Build();

  const char* Name_;
  std::vector<TCatalogField> Fields_;
  std::array<int16_t, 1000> Index_{};
};

// ---------------------------------------------------------------------------------------------------
// Records

// The chunks of IDs a record does not know, by ID, with the map's interface. Most records have none,
// so the map is made only when the first one is stored and a record without them pays one pointer.
class TUnknownChunks {
public:
  using TMap = std::map<int32_t, std::vector<uint8_t>>;
  using key_type = TMap::key_type;
  using mapped_type = TMap::mapped_type;
  using value_type = TMap::value_type;
  using size_type = TMap::size_type;
  using iterator = TMap::iterator;
  using const_iterator = TMap::const_iterator;

  TUnknownChunks() = default;
  TUnknownChunks(const TMap& map) { *this = map; }
  TUnknownChunks(const TUnknownChunks& other) { *this = other; }
  TUnknownChunks(TUnknownChunks&&) noexcept = default;
  TUnknownChunks& operator=(const TUnknownChunks& other) {
    if (this != &other) *this = other.Map();
    return *this;
  }
  TUnknownChunks& operator=(TUnknownChunks&&) noexcept = default;
  TUnknownChunks& operator=(const TMap& map) {
    if (map.empty())
      Map_.reset();
    else if (&map != Map_.get())
      Map_ = std::make_unique<TMap>(map);
    return *this;
  }

  // The chunks as a map (an empty one when there are none).
  const TMap& Map() const { return Map_ ? *Map_ : EmptyMap(); }
  operator const TMap&() const { return Map(); }

  bool empty() const { return !Map_ || Map_->empty(); }
  size_type size() const { return Map_ ? Map_->size() : 0; }
  size_type count(int32_t id) const { return Map_ ? Map_->count(id) : 0; }
  iterator begin() { return Map_ ? Map_->begin() : EmptyMap().begin(); }
  iterator end() { return Map_ ? Map_->end() : EmptyMap().end(); }
  const_iterator begin() const { return Map().begin(); }
  const_iterator end() const { return Map().end(); }
  iterator find(int32_t id) { return Map_ ? Map_->find(id) : end(); }
  const_iterator find(int32_t id) const { return Map().find(id); }
  mapped_type& at(int32_t id) { return Own().at(id); }
  const mapped_type& at(int32_t id) const { return Map().at(id); }
  mapped_type& operator[](int32_t id) { return Own()[id]; }
  template <class... Args> std::pair<iterator, bool> emplace(Args&&... args) {
    return Own().emplace(std::forward<Args>(args)...);
  }
  std::pair<iterator, bool> insert(const value_type& value) { return Own().insert(value); }
  template <class V> std::pair<iterator, bool> insert_or_assign(int32_t id, V&& value) {
    return Own().insert_or_assign(id, std::forward<V>(value));
  }
  size_type erase(int32_t id) { return Map_ ? Map_->erase(id) : 0; }
  iterator erase(iterator it) { return Map_->erase(it); }
  void clear() { Map_.reset(); }

  bool operator==(const TUnknownChunks& other) const { return Map() == other.Map(); }
  bool operator==(const TMap& other) const { return Map() == other; }

private:
  TMap& Own() {
    if (!Map_) Map_ = std::make_unique<TMap>();
    return *Map_;
  }
  // A map that is never changed: begin and end of a record without unknown chunks.
  static TMap& EmptyMap();

  std::unique_ptr<TMap> Map_;
};

// A record that reads and writes itself chunk by chunk. Chunks of IDs it does not know are kept (ID and
// raw bytes) and written back in their place, so a record read and written again loses nothing.
class TCatalogBaseItem {
public:
  TCatalogBaseItem() = default;
  TCatalogBaseItem(const TCatalogBaseItem&) = default;
  TCatalogBaseItem& operator=(const TCatalogBaseItem&) = default;
  virtual ~TCatalogBaseItem() = default;

  // The record's chunk table; the base has none.
  virtual const TCatalogTable& Table() const;
  // Fills `data` for chunk `id` from the table; leaves Kind at vkNone for an unknown ID, and, while
  // writing, for a field whose write condition does not hold.
  virtual void GetVarData(int32_t id, TCatalogVarData& data, bool reading);
  // The IDs (1 to 999) outside the table that an override of GetVarData answers while writing, in any
  // order; the writer asks GetVarData only for these, the table's IDs and the unknown chunks' IDs.
  // None by default.
  virtual void ExtraWriteIds(std::vector<int32_t>& ids) const { (void)ids; }
  // Sets every table field to its Clear value and forgets unknown chunks.
  virtual void Clear();
  // Makes this record a copy of `source` (of the same class) by writing and reading it.
  virtual void Assign(const TCatalogBaseItem& source);
  // Clear, then chunks up to the closing 00, then AfterLoad. A nested list or record is read from the
  // bytes of its chunk alone: one that does not end inside its chunk is a read error.
  virtual void LoadFromStream(TCatalogReader& reader);
  // BeforeSave, then the chunks of IDs 1 to 999 in order, then 00.
  virtual void SaveToStream(TCatalogWriter& writer);

  // Convenience wrappers over a whole byte block.
  void LoadFromBytes(const std::vector<uint8_t>& bytes);
  std::vector<uint8_t> SaveToBytes();

  // To be called after fields were set through the table (as a build tool does): decodes packed fields
  // such as scripts and routes from their chunks again, as a load does. Otherwise the next write
  // would encode the old decoded form over the new chunk bytes.
  void FieldsChanged() { AfterLoad(); }

  // Chunks of IDs (1 to 999) that the table does not know, as read.
  TUnknownChunks UnknownChunks;

protected:
  // Called after the chunks of a load have been read (decoding of packed fields).
  virtual void AfterLoad() {}
  // Called before the chunks are written (encoding of packed fields back into their chunks).
  virtual void BeforeSave() {}
  // The chunk loop of LoadFromStream and SaveToStream without Clear, AfterLoad, BeforeSave.
  void ReadChunks(TCatalogReader& reader);
  void WriteChunks(TCatalogWriter& writer);
  // Writes the whole record as SaveToStream does, but never through an override of SaveToStream.
  void WriteRecord(TCatalogWriter& writer) {
    BeforeSave();
    WriteChunks(writer);
  }

private:
  friend class TCatalog;
  // Set by a list around the load of an item it has just made: the item is in its Clear state
  // already (its constructor cleared it), so the load skips the second Clear.
  bool JustCreated_ = false;
};

// Writes chunk `id` of a record as the record answers for it now: a table field unless it equals its
// writer's default, else an unknown chunk of that ID, else nothing. The record writer calls it for
// each ID that can answer, in ascending order.
void WriteCatalogChunk(TCatalogBaseItem& record, TCatalogWriter& writer, int32_t id);

// Counts that say more than their record holds, for the data tool's check: an integer chunk followed
// by the buffer it counts (chunks n and n + 1, as every count-and-array pair is laid out) whose value
// is negative or beyond the buffer's entries. The readers never go past the buffer whatever the count
// says; these values only show a damaged or hand-made file. Each finding is one line
// "PATH.FIELD = VALUE: ...", below nested records and list items ("heroes[3].status_rank_count").
void CollectCountWarnings(TCatalogBaseItem& record, const std::string& path,
                          std::vector<std::string>& warnings);
void CollectCountWarnings(TCatalog& list, const std::string& path, std::vector<std::string>& warnings);

// A list element: a record with an ID (written by the enclosing list, never a chunk) and a Name (which
// most classes map to chunk 1).
class TCatalogItem : public TCatalogBaseItem {
public:
  explicit TCatalogItem(int32_t id = 0) : ID(id) {}
  virtual void SetID(int32_t id) { ID = id; }

  int32_t ID;
  std::string Name;
};

// ---------------------------------------------------------------------------------------------------
// Lists

// A list of owned items kept in strictly ascending ID order whatever order the file gives. A list that
// fails while loading is left empty and the error passes on.
class TCatalog {
public:
  // Makes a new item with the given ID, set to its defaults (the class's virtual constructor).
  using TFactory = std::unique_ptr<TCatalogItem> (*)(int32_t id);

  explicit TCatalog(TFactory factory) : Factory_(factory) {}
  TCatalog(const TCatalog&) = delete;
  TCatalog& operator=(const TCatalog&) = delete;
  virtual ~TCatalog() = default;

  int32_t Count() const { return static_cast<int32_t>(Items_.size()); }
  // The item at a 0-based index, or none outside 0..Count-1.
  TCatalogItem* Items(int32_t index) const;
  // The item with that ID, or none.
  TCatalogItem* Find(int32_t id) const;
  // The item with that ID, created in its sorted place when absent.
  TCatalogItem& Get(int32_t id);
  // Appends an item with the last ID plus one (1 for an empty list).
  TCatalogItem& AddNew();
  // Frees the item with that ID; every later item's ID drops by one, so IDs stay without gaps.
  void Delete(int32_t id);
  virtual void Clear() { Items_.clear(); }
  // Clears, then for each source item gets the item with the same ID and assigns it.
  virtual void Assign(const TCatalog& source);
  // Load or save the item at a 0-based index.
  virtual void LoadItem(int32_t index, TCatalogReader& reader);
  virtual void SaveItem(int32_t index, TCatalogWriter& writer);
  // Count, then (ID, record) pairs.
  virtual void LoadFromStream(TCatalogReader& reader);
  virtual void SaveToStream(TCatalogWriter& writer);

  void LoadFromBytes(const std::vector<uint8_t>& bytes);
  std::vector<uint8_t> SaveToBytes();

  std::unique_ptr<TCatalogItem> CreateItem(int32_t id) const { return Factory_(id); }
  // Name of the item class's table (for tools).
  const char* ItemTableName() const;

protected:
  // The index of the first item whose ID is not below `id`.
  size_t LowerBound(int32_t id) const;

  TFactory Factory_;
  std::vector<std::unique_ptr<TCatalogItem>> Items_;
};

// A list of one item class, with typed access and the checked lookups of the database lists.
template <class TItem> class TCatalogList : public TCatalog {
public:
  TCatalogList() : TCatalog(&Make) {}

  TItem* Items(int32_t index) const { return static_cast<TItem*>(TCatalog::Items(index)); }
  TItem* Find(int32_t id) const { return static_cast<TItem*>(TCatalog::Find(id)); }
  TItem& Get(int32_t id) { return static_cast<TItem&>(TCatalog::Get(id)); }
  TItem& AddNew() { return static_cast<TItem&>(TCatalog::AddNew()); }

  // The item with that ID; raises EZanError(message) when there is none.
  TItem& CheckedFind(int32_t id, const char* message) const {
    TItem* item = Find(id);
    if (!item) throw EZanError(message);
    return *item;
  }
  // The item at a 0-based index; raises EZanError(message) outside the list.
  TItem& CheckedAt(int32_t index, const char* message) const {
    TItem* item = Items(index);
    if (!item) throw EZanError(message);
    return *item;
  }

private:
  static std::unique_ptr<TCatalogItem> Make(int32_t id) { return std::make_unique<TItem>(id); }
};

// A message given as a template argument (the text a checked list raises).
template <size_t N> struct TCatalogMessage {
  char Text[N]{};
  constexpr TCatalogMessage(const char (&text)[N]) {
    for (size_t i = 0; i < N; ++i) Text[i] = text[i];
  }
};

// A database list whose lookups raise EZanError with the list's own message ("Invalid Hero") for an ID
// or a 0-based index it does not hold.
template <class TItem, TCatalogMessage Missing> class TCatalogCheckedList : public TCatalogList<TItem> {
public:
  TItem& CheckedGet(int32_t id) const { return this->CheckedFind(id, Missing.Text); }
  TItem& CheckedIndex(int32_t index) const { return this->CheckedAt(index, Missing.Text); }
};

// ---------------------------------------------------------------------------------------------------
// Field helpers (see the top of this file)

namespace CatalogDetail {
template <class M> struct MemberOf;
template <class C, class V> struct MemberOf<V C::*> { using Owner = C; };

template <class Obj> constexpr Obj& Walk(Obj& obj) { return obj; }
template <class Obj, class Step, class... Rest> constexpr auto& Walk(Obj& obj, Step step, Rest... rest) {
  if constexpr (std::is_member_object_pointer_v<Step>)
    return Walk(obj.*step, rest...);
  else
    return Walk(obj[step], rest...);
}

template <auto First, auto... Rest> auto& Resolve(TCatalogBaseItem& record) {
  using Owner = typename MemberOf<decltype(First)>::Owner;
  static_assert(std::is_base_of_v<TCatalogBaseItem, Owner>, "a field path starts at a record member");
  return Walk(static_cast<Owner&>(record).*First, Rest...);
}

template <auto... Path>
using ValueOf = std::remove_reference_t<decltype(Resolve<Path...>(std::declval<TCatalogBaseItem&>()))>;

template <auto... Path> void* Address(TCatalogBaseItem& record) { return &Resolve<Path...>(record); }
template <auto... Path> void* ListAddress(TCatalogBaseItem& record) {
  return static_cast<TCatalog*>(&Resolve<Path...>(record));
}
template <auto... Path> void* RecordAddress(TCatalogBaseItem& record) {
  return static_cast<TCatalogBaseItem*>(&Resolve<Path...>(record));
}

template <class V> struct ElementOf { using Type = V; };
template <class E, size_t N> struct ElementOf<std::array<E, N>> { using Type = E; };
template <class E, size_t N> struct ElementOf<E[N]> { using Type = E; };
template <class V> struct Scalar { using Type = V; };
template <class V>
requires std::is_enum_v<V>
struct Scalar<V> {
  using Type = std::underlying_type_t<V>;
};

template <auto... Path> void ResetBytes(TCatalogBaseItem& record, int32_t fill) {
  auto& value = Resolve<Path...>(record);
  using V = std::remove_reference_t<decltype(value)>;
  using E = typename ElementOf<V>::Type;
  if constexpr (std::is_same_v<E, V>)
    value = static_cast<V>(fill);
  else
    for (auto& element : value) element = static_cast<E>(fill);
}
} // namespace CatalogDetail

namespace CatalogDetail {
// The part every field row shares: where it is in the record, its chunk ID, kind and name.
inline TCatalogField Row(int32_t id, TCatalogKind kind, const char* name,
                         void* (*address)(TCatalogBaseItem&)) {
  TCatalogField f;
  f.Id = id;
  f.Kind = kind;
  f.Name = name;
  f.Address = address;
  return f;
}

// An integer or flag row: the value Clear sets and the writer's default.
inline TCatalogField ValueRow(int32_t id, TCatalogKind kind, const char* name,
                              void* (*address)(TCatalogBaseItem&), int32_t clear, int32_t writeDefault) {
  TCatalogField f = Row(id, kind, name, address);
  f.Size = kind == vkBoolean ? 1 : 0;
  f.ClearInt = clear;
  f.DefaultInt = writeDefault;
  return f;
}
} // namespace CatalogDetail

template <auto... Path>
TCatalogField FieldInt(int32_t id, const char* name, int32_t clear, int32_t writeDefault) {
  static_assert(std::is_same_v<CatalogDetail::ValueOf<Path...>, int32_t>, "an integer chunk maps an int32_t");
  return CatalogDetail::ValueRow(id, vkInteger, name, &CatalogDetail::Address<Path...>, clear, writeDefault);
}
template <auto... Path> TCatalogField FieldInt(int32_t id, const char* name, int32_t clear) {
  return FieldInt<Path...>(id, name, clear, clear);
}

template <auto... Path>
TCatalogField FieldFlag(int32_t id, const char* name, uint8_t clear, uint8_t writeDefault) {
  static_assert(std::is_same_v<CatalogDetail::ValueOf<Path...>, uint8_t>, "a flag chunk maps a uint8_t");
  return CatalogDetail::ValueRow(id, vkBoolean, name, &CatalogDetail::Address<Path...>, clear, writeDefault);
}
template <auto... Path> TCatalogField FieldFlag(int32_t id, const char* name, uint8_t clear) {
  return FieldFlag<Path...>(id, name, clear, clear);
}

template <auto... Path>
TCatalogField FieldReal(int32_t id, const char* name, double clear, double writeDefault) {
  static_assert(std::is_same_v<CatalogDetail::ValueOf<Path...>, double>, "a real chunk maps a double");
  TCatalogField f = CatalogDetail::Row(id, vkReal, name, &CatalogDetail::Address<Path...>);
  f.Size = 8;
  f.ClearReal = clear;
  f.DefaultReal = writeDefault;
  return f;
}
template <auto... Path> TCatalogField FieldReal(int32_t id, const char* name, double clear) {
  return FieldReal<Path...>(id, name, clear, clear);
}

template <auto... Path>
TCatalogField FieldString(int32_t id, const char* name, const char* clearText, bool omitEmpty = false) {
  static_assert(std::is_same_v<CatalogDetail::ValueOf<Path...>, std::string>, "a string chunk maps a string");
  TCatalogField f = CatalogDetail::Row(id, vkString, name, &CatalogDetail::Address<Path...>);
  f.ClearText = clearText;
  f.OmitEmpty = omitEmpty;
  return f;
}

template <auto... Path> TCatalogField FieldBytes(int32_t id, const char* name, int32_t fill = 0) {
  using V = CatalogDetail::ValueOf<Path...>;
  using E = typename CatalogDetail::Scalar<typename CatalogDetail::ElementOf<V>::Type>::Type;
  static_assert(std::is_trivially_copyable_v<V> && std::is_integral_v<E>,
                "a fixed-size chunk maps an integer, an enumeration or an array of integers");
  TCatalogField f = CatalogDetail::Row(id, vkBytes, name, &CatalogDetail::Address<Path...>);
  f.Size = static_cast<int32_t>(sizeof(V));
  f.ClearInt = fill;
  f.ElementWidth = static_cast<uint8_t>(sizeof(E));
  f.ElementSigned = std::is_signed_v<E>;
  f.ResetBytes = &CatalogDetail::ResetBytes<Path...>;
  return f;
}

template <auto... Path>
TCatalogField FieldBuffer(int32_t id, const char* name, uint8_t elementWidth = 1,
                          bool elementSigned = false) {
  static_assert(std::is_same_v<CatalogDetail::ValueOf<Path...>, TByteBuffer>,
                "a buffer chunk maps a TByteBuffer");
  TCatalogField f = CatalogDetail::Row(id, vkBuffer, name, &CatalogDetail::Address<Path...>);
  f.ElementWidth = elementWidth;
  f.ElementSigned = elementSigned;
  return f;
}

template <auto... Path> TCatalogField FieldList(int32_t id, const char* name) {
  static_assert(std::is_base_of_v<TCatalog, CatalogDetail::ValueOf<Path...>>, "a list chunk maps a TCatalog");
  return CatalogDetail::Row(id, vkList, name, &CatalogDetail::ListAddress<Path...>);
}

template <auto... Path> TCatalogField FieldRecord(int32_t id, const char* name) {
  static_assert(std::is_base_of_v<TCatalogBaseItem, CatalogDetail::ValueOf<Path...>>,
                "a record chunk maps a TCatalogBaseItem");
  return CatalogDetail::Row(id, vkRecord, name, &CatalogDetail::RecordAddress<Path...>);
}
