// The web build's character converter, in place of the C library's: UTF-8, UTF-32LE and the game
// code pages, from tables the desktop's C library wrote at build time (make-tables.py), so that text
// decodes and encodes in the page exactly as on the desktop.
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <iconv.h>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace {
// This marker and Lead lie above 0x10FFFF, the last Unicode code point, so neither can be mistaken
// for a decoded character.
constexpr uint32_t Invalid = 0xFFFFFFFF;
constexpr uint32_t Lead = 0xFFFFFFFE;
constexpr long TableLimit = 4 << 20;
// Where the build put the tables (in the page: beside the game, in its packed file system).
const char* const TableFolder = ZAN_WEB_ICONV_TABLES;

// Decoding looks a byte up in Single; the value Lead there sends the lookup on to that byte's
// entry in Rows, indexed by the second byte. Encodings is the way back, read separately from the
// file, so it need not mirror the decoding side.
struct TTable {
  uint32_t Single[256];
  std::map<uint8_t, std::vector<uint32_t>> Rows;
  std::map<uint32_t, std::string> Encodings;
};

// Assembles the value byte by byte, lowest first, so neither alignment nor the machine's byte
// order matters: 42 30 00 00 gives 0x3042.
uint32_t ReadU32(const unsigned char* p) {
  return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

// Expects a 4-byte tag, 256 single-byte values, a row of 256 values per lead byte, then a count
// and that many 8-byte encoding records. Returns null when the file cannot be opened, has another
// tag or ends too early.
std::unique_ptr<TTable> LoadTable(int number) {
  const std::string path = TableFolder + std::string("CP") + std::to_string(number) + ".bin";
  FILE* file = std::fopen(path.c_str(), "rb");
  if (!file) return nullptr;
  std::vector<unsigned char> bytes;
  unsigned char buffer[65536];
  size_t got;
  while ((got = std::fread(buffer, 1, sizeof buffer, file)) > 0 && bytes.size() < size_t(TableLimit))
    bytes.insert(bytes.end(), buffer, buffer + got);
  std::fclose(file);
  size_t pos = 0;
  auto need = [&](size_t n) { return pos + n <= bytes.size(); };
  if (!need(4 + 1024) || std::memcmp(bytes.data(), "ZCP1", 4) != 0) return nullptr;
  pos = 4;
  auto table = std::make_unique<TTable>();
  for (int b = 0; b < 256; ++b, pos += 4) table->Single[b] = ReadU32(&bytes[pos]);
  for (int b = 0; b < 256; ++b) {
    // Rows are stored just for lead bytes, in ascending order, so a skipped byte must leave pos
    // where it is.
    if (table->Single[b] != Lead) continue;
    if (!need(1024)) return nullptr;
    std::vector<uint32_t> row(256);
    for (int t = 0; t < 256; ++t, pos += 4) row[t] = ReadU32(&bytes[pos]);
    table->Rows.emplace(uint8_t(b), std::move(row));
  }
  if (!need(4)) return nullptr;
  const uint32_t count = ReadU32(&bytes[pos]);
  pos += 4;
  // Dividing the remaining size avoids the overflow that count * 8 could cause; with 20 bytes
  // left, at most 2 records are accepted. The loop below relies on this and checks no bounds
  // itself.
  if (count > (bytes.size() - pos) / 8) return nullptr;
  for (uint32_t i = 0; i < count; ++i, pos += 8) {
    const uint8_t length = bytes[pos + 4];
    // A record is a 4-byte code point, a length and 3 bytes of room, so a greater length would
    // read beyond the record.
    if (length < 1 || length > 3) return nullptr;
    table->Encodings.emplace(ReadU32(&bytes[pos]),
                             std::string(reinterpret_cast<const char*>(&bytes[pos + 5]), length));
  }
  return table;
}

// The tables are read once for the whole run and never change.
const TTable* TableOf(int number) {
  static std::mutex lock;
  static std::map<int, std::unique_ptr<TTable>> tables;
  std::lock_guard guard(lock);
  auto found = tables.find(number);
  // A failed load is stored as null too, so a missing table is not looked for again. Entries are
  // not erased, which keeps the returned pointer valid after the lock is released.
  if (found == tables.end()) found = tables.emplace(number, LoadTable(number)).first;
  return found->second.get();
}

enum class TKind { Utf8, Utf32Le, CodePage };
struct TCharset {
  TKind Kind = TKind::Utf8;
  const TTable* Table = nullptr;
};

// Compares names without case, hyphens or underscores: "Windows-1252" becomes "WINDOWS1252" and
// selects table 1252. A code page whose table cannot be loaded counts as an unknown name.
bool Named(const char* name, TCharset& charset) {
  std::string n;
  for (const char* p = name; *p; ++p)
    if (*p != '-' && *p != '_') n += char(*p >= 'a' && *p <= 'z' ? *p - 32 : *p);
  if (n == "UTF8") {
    charset.Kind = TKind::Utf8;
    return true;
  }
  if (n == "UTF32LE") {
    charset.Kind = TKind::Utf32Le;
    return true;
  }
  std::string digits;
  if (n.rfind("CP", 0) == 0)
    digits = n.substr(2);
  else if (n.rfind("WINDOWS", 0) == 0)
    digits = n.substr(7);
  // Five digits at most keep std::stoi within the range of int.
  if (digits.empty() || digits.size() > 5 || digits.find_first_not_of("0123456789") != std::string::npos)
    return false;
  charset.Kind = TKind::CodePage;
  charset.Table = TableOf(std::stoi(digits));
  return charset.Table != nullptr;
}

struct TConverter {
  TCharset From, To;
};

// Decodes one character: its code point and length, 0 length with errno set when it cannot.
uint32_t Decode(const TCharset& from, const unsigned char* in, size_t left, size_t& length) {
  // Zero length is the sign of failure, since the returned 0 is also the valid code point U+0000.
  length = 0;
  if (from.Kind == TKind::Utf32Le) {
    // EINVAL means the input ends inside a character, and EILSEQ that the bytes present are wrong.
    if (left < 4) return errno = EINVAL, 0;
    const uint32_t cp = ReadU32(in);
    if (cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return errno = EILSEQ, 0;
    length = 4;
    return cp;
  }
  if (from.Kind == TKind::Utf8) {
    const unsigned char c = in[0];
    int extra;
    uint32_t cp;
    if (c < 0x80) {
      length = 1;
      return c;
    } else if (c >= 0xC2 && c <= 0xDF) {
      extra = 1;
      cp = c & 0x1F;
    } else if (c >= 0xE0 && c <= 0xEF) {
      extra = 2;
      cp = c & 0x0F;
    } else if (c >= 0xF0 && c <= 0xF4) {
      extra = 3;
      cp = c & 0x07;
    } else {
      return errno = EILSEQ, 0;
    }
    // Bytes are checked in order, so E3 81 alone is incomplete, while E3 41 is already invalid.
    // The full E3 81 82 yields 0x3, 0xC1 and then 0x3042.
    for (int i = 1; i <= extra; ++i) {
      if (size_t(i) >= left) return errno = EINVAL, 0;
      if ((in[i] & 0xC0) != 0x80) return errno = EILSEQ, 0;
      cp = cp << 6 | (in[i] & 0x3F);
    }
    // Indexed by the number of continuation bytes, this rejects overlong forms: E0 80 80 would
    // give 0, below 0x800.
    static constexpr uint32_t Smallest[] = {0, 0x80, 0x800, 0x10000};
    if (cp < Smallest[extra] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return errno = EILSEQ, 0;
    length = size_t(extra) + 1;
    return cp;
  }
  const uint32_t single = from.Table->Single[in[0]];
  if (single == Lead) {
    if (left < 2) return errno = EINVAL, 0;
    // The loader stores a row for every byte marked Lead, so at() finds one.
    const uint32_t pair = from.Table->Rows.at(in[0])[in[1]];
    if (pair == Invalid) return errno = EILSEQ, 0;
    length = 2;
    return pair;
  }
  if (single == Invalid) return errno = EILSEQ, 0;
  length = 1;
  return single;
}

// Encodes one code point; false with errno set when it has no encoding here.
bool Encode(const TCharset& to, uint32_t cp, std::string& out) {
  out.clear();
  if (to.Kind == TKind::Utf32Le) {
    // Lowest byte first, with no byte order mark.
    for (int i = 0; i < 4; ++i) out += char((cp >> (8 * i)) & 0xFF);
    return true;
  }
  if (to.Kind == TKind::Utf8) {
    if (cp < 0x80) {
      out += char(cp);
    } else if (cp < 0x800) {
      out += char(0xC0 | cp >> 6);
      out += char(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
      out += char(0xE0 | cp >> 12);
      out += char(0x80 | ((cp >> 6) & 0x3F));
      out += char(0x80 | (cp & 0x3F));
    } else {
      out += char(0xF0 | cp >> 18);
      out += char(0x80 | ((cp >> 12) & 0x3F));
      out += char(0x80 | ((cp >> 6) & 0x3F));
      out += char(0x80 | (cp & 0x3F));
    }
    return true;
  }
  const auto found = to.Table->Encodings.find(cp);
  if (found == to.Table->Encodings.end()) return errno = EILSEQ, false;
  out = found->second;
  return true;
}
} // namespace

extern "C" iconv_t iconv_open(const char* to, const char* from) {
  auto converter = std::make_unique<TConverter>();
  // Both names must resolve, so a converter that is handed out has a table wherever its kind is
  // CodePage.
  if (!to || !from || !Named(to, converter->To) || !Named(from, converter->From)) {
    errno = EINVAL;
    return reinterpret_cast<iconv_t>(-1);
  }
  // Ownership passes to the caller until iconv_close deletes the converter.
  return reinterpret_cast<iconv_t>(converter.release());
}

extern "C" size_t iconv(iconv_t cd, char** in, size_t* inLeft, char** out, size_t* outLeft) {
  if (cd == reinterpret_cast<iconv_t>(-1) || !cd) return errno = EBADF, size_t(-1);
  const TConverter& converter = *reinterpret_cast<TConverter*>(cd);
  // No state is kept between calls: a reset has nothing to do.
  if (!in || !*in) return 0;
  std::string encoded;
  while (*inLeft > 0) {
    size_t length = 0;
    const uint32_t cp = Decode(converter.From, reinterpret_cast<const unsigned char*>(*in), *inLeft, length);
    // The pointers and counts still describe the start of the failing character, with everything
    // before it converted, so the caller can resume there.
    if (length == 0) return size_t(-1);
    if (!Encode(converter.To, cp, encoded)) return size_t(-1);
    // Checked before copying, so a character is not split across output buffers; the caller can go
    // on with more room.
    if (!out || !*out || encoded.size() > *outLeft) return errno = E2BIG, size_t(-1);
    std::memcpy(*out, encoded.data(), encoded.size());
    *out += encoded.size();
    *outLeft -= encoded.size();
    *in += length;
    *inLeft -= length;
  }
  return 0;
}

extern "C" int iconv_close(iconv_t cd) {
  if (cd == reinterpret_cast<iconv_t>(-1) || !cd) return errno = EBADF, -1;
  delete reinterpret_cast<TConverter*>(cd);
  return 0;
}
