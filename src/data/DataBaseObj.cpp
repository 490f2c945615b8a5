// Loading of the database file into its fifteen sections, and the globals that point at them.
#include "data/DataBaseObj.h"

#include "base/FileSystem.h"

#include <system_error>
#include <type_traits>

// Builds the fifteen section objects, points the globals at them, and moves their contents between
// memory and the bytes of the database file. The section list macro is expanded again for each
// step, so construction, publishing, release and the guard cover the same sections in the same
// order. LoadDataBase decides whether old contents are reset, then LoadFromBytes hands each chunk
// to its list or record through Sections(); SaveToBytes goes the other way. A new database takes
// the globals over, so a temporary one needs a guard made before it.
TKyrDataBase* KyrDataBase = nullptr;
#define ZAN_DATABASE_GLOBAL(M, id, name) TKyr##M* Kyr##M = nullptr;
ZAN_DATABASE_SECTIONS(ZAN_DATABASE_GLOBAL)
#undef ZAN_DATABASE_GLOBAL

TKyrDataBase::TKyrDataBase() {
  // Every section is made before any global points here, so a failure leaves the globals as they were.
#define ZAN_DATABASE_MAKE(M, id, name) M = std::make_unique<TKyr##M>();
  ZAN_DATABASE_SECTIONS(ZAN_DATABASE_MAKE)
#undef ZAN_DATABASE_MAKE
  KyrDataBase = this;
#define ZAN_DATABASE_PUBLISH(M, id, name) Kyr##M = M.get();
  ZAN_DATABASE_SECTIONS(ZAN_DATABASE_PUBLISH)
#undef ZAN_DATABASE_PUBLISH
  ResetDataBase();
}

namespace {
// The comparison has to precede reset(), after which owned.get() is null. A global already taken
// over by another database is left alone.
template <class T> void Release(std::unique_ptr<T>& owned, T*& global) {
  if (global == owned.get()) global = nullptr;
  owned.reset();
}

// A section is a list or a record by the class that holds it.
template <class T> TKyrDataBase::TSection SectionOf(int32_t id, const char* name, T* section) {
  // The branch not taken is dropped at compile time, so a list need not convert to a record
  // pointer, nor a record to a list pointer.
  if constexpr (std::is_base_of_v<TCatalog, T>)
    return {id, name, section, nullptr};
  else
    return {id, name, nullptr, section};
}
} // namespace

TKyrDataBase::~TKyrDataBase() {
  // The sections go in ID order, and the globals only when they still point here.
#define ZAN_DATABASE_RELEASE(M, id, name) Release(M, Kyr##M);
  ZAN_DATABASE_SECTIONS(ZAN_DATABASE_RELEASE)
#undef ZAN_DATABASE_RELEASE
  if (KyrDataBase == this) KyrDataBase = nullptr;
}

// The position in the result is the ID minus 11, which LoadFromBytes relies on. The pointers stay
// owned by this object.
std::vector<TKyrDataBase::TSection> TKyrDataBase::Sections() const {
  return {
#define ZAN_DATABASE_SECTION(M, id, name) SectionOf(id, name, M.get()),
      ZAN_DATABASE_SECTIONS(ZAN_DATABASE_SECTION)
#undef ZAN_DATABASE_SECTION
  };
}

void TKyrDataBase::ResetDataBase() {
  for (const TSection& s : Sections()) {
    if (s.List) {
      s.List->Clear();
      s.List->AddNew();
    } else {
      s.Record->Clear();
    }
  }
  UnknownSections.clear();
  // A size of 0 makes the next LoadDataBase reset the sections, whatever file it finds.
  FileSize = 0;
  FileTime = 0;
}

std::vector<std::string> TKyrDataBase::CountWarnings() const {
  std::vector<std::string> warnings;
  for (const TSection& s : Sections()) {
    if (s.List) CollectCountWarnings(*s.List, s.Name, warnings);
    if (s.Record) CollectCountWarnings(*s.Record, s.Name, warnings);
  }
  if (System->StartPartySize > 4)
    warnings.push_back("system.start_party_size = " + std::to_string(System->StartPartySize) +
                       ": a party holds at most 4 heroes; only the first 4 join");
  return warnings;
}

void TKyrDataBase::LoadDataBase(const std::filesystem::path& gameFolder) {
  std::filesystem::path path = FindPathNoCase(gameFolder, FileName).value_or(gameFolder / FileName);
  std::vector<uint8_t> bytes = ReadWholeFile(path, DataBaseFileLimit);
  // The error_code form keeps a failed time query from throwing; the stamp then counts as 0.
  std::error_code ec;
  auto time = std::filesystem::last_write_time(path, ec);
  int64_t stamp = ec ? 0 : static_cast<int64_t>(time.time_since_epoch().count());
  auto size = static_cast<int64_t>(bytes.size());
  if (size != FileSize || stamp != FileTime || FileSize == 0) {
    ResetDataBase();
    FileSize = size;
    FileTime = stamp;
  }
  try {
    NameFileOnError(path.filename().string(), [&] { LoadFromBytes(bytes); });
  } catch (...) {
    // A failed load must not make the next load of the same file skip the reset.
    FileSize = 0;
    FileTime = 0;
    throw;
  }
}

void TKyrDataBase::LoadFromBytes(const std::vector<uint8_t>& bytes) {
  TCatalogReader reader(bytes);
  if (ReadVarString(reader) != Signature) throw EStreamReadError();
  std::vector<TSection> sections = Sections();
  while (!reader.AtEnd()) {
    int32_t id = ReadVarInt(reader);
    int32_t length = ReadVarInt(reader);
    // A varint can decode to a negative number, which the cast below would turn into a huge size.
    if (length < 0) throw EStreamReadError();
    reader.Require(static_cast<size_t>(length));
    size_t start = reader.Position();
    if (id >= 11 && id <= 25) {
      // A section is read from its own bytes alone, never from the sections after it.
      const TSection& s = sections[static_cast<size_t>(id - 11)];
      TCatalogReader section(bytes.data() + start, static_cast<size_t>(length));
      if (s.List)
        s.List->LoadFromStream(section);
      else
        s.Record->LoadFromStream(section);
    } else {
      UnknownSections[id] = std::vector<uint8_t>(bytes.begin() + static_cast<std::ptrdiff_t>(start),
                                                 bytes.begin() + static_cast<std::ptrdiff_t>(start + length));
    }
    // Reading a section does not move this reader, so the seek is what steps over the payload,
    // even if the section left bytes unread.
    reader.Seek(start + static_cast<size_t>(length));
  }
}

std::vector<uint8_t> TKyrDataBase::SaveToBytes() {
  TCatalogWriter out;
  WriteVarString(out, Signature);
  // The map sorts by ID: an unknown chunk 5 is written before section 11, a chunk 30 after section
  // 25.
  std::map<int32_t, std::vector<uint8_t>> chunks = UnknownSections;
  for (const TSection& s : Sections()) {
    TCatalogWriter payload;
    if (s.List)
      s.List->SaveToStream(payload);
    else
      s.Record->SaveToStream(payload);
    chunks[s.Id] = std::move(payload.Bytes);
  }
  for (const auto& [id, payload] : chunks) {
    WriteVarInt(out, id);
    WriteVarInt(out, static_cast<int32_t>(payload.size()));
    out.Write(payload);
  }
  return std::move(out.Bytes);
}

TKyrDataBaseGlobalsGuard::TKyrDataBaseGlobalsGuard() : DataBase_(KyrDataBase) {
#define ZAN_DATABASE_KEEP(M, id, name) M##_ = Kyr##M;
  ZAN_DATABASE_SECTIONS(ZAN_DATABASE_KEEP)
#undef ZAN_DATABASE_KEEP
}

// Has to run after the temporary database is gone, because that destructor nulls the globals
// pointing at it. Declare the guard first, as locals are destroyed in reverse order.
TKyrDataBaseGlobalsGuard::~TKyrDataBaseGlobalsGuard() {
  KyrDataBase = DataBase_;
#define ZAN_DATABASE_RESTORE(M, id, name) Kyr##M = M##_;
  ZAN_DATABASE_SECTIONS(ZAN_DATABASE_RESTORE)
#undef ZAN_DATABASE_RESTORE
}
