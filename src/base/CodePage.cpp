// The game code pages: byte classes, iconv-backed decoding with per-lead-byte tables, encoding.
#include "base/CodePage.h"

#include "base/Errors.h"

#include <cerrno>
#include <iconv.h>

namespace {

// Owns one iconv descriptor. Copying is deleted because two owners would close the same
// descriptor. A failed iconv_open does not throw, so callers must test Ok() before converting.
struct TIconv {
  iconv_t Cd;
  TIconv(const char* to, const char* from) : Cd(iconv_open(to, from)) {}
  ~TIconv() {
    if (Ok()) iconv_close(Cd);
  }
  TIconv(const TIconv&) = delete;
  TIconv& operator=(const TIconv&) = delete;
  bool Ok() const { return Cd != reinterpret_cast<iconv_t>(-1); }
};

// The one code point the bytes make, or Invalid when they make none, more than one, or leave
// bytes over.
char32_t DecodeWith(TIconv& cd, const unsigned char* bytes, size_t size) {
  // Callers reuse one descriptor for many characters, so it goes back to its initial state first;
  // a failed conversion must not colour the next one.
  iconv(cd.Cd, nullptr, nullptr, nullptr, nullptr);
  char in[2] = {static_cast<char>(bytes[0]), size > 1 ? static_cast<char>(bytes[1]) : '\0'};
  unsigned char out[16];
  char* src = in;
  size_t left = size;
  char* dst = reinterpret_cast<char*>(out);
  size_t room = sizeof out;
  if (iconv(cd.Cd, &src, &left, &dst, &room) == static_cast<size_t>(-1) || left != 0)
    return TCodePage::Invalid;
  // UTF-32LE takes four bytes for each code point and writes no byte order mark, so 4 means
  // exactly one. Eight bytes would be two code points, which a table slot cannot hold.
  if (sizeof out - room != 4) return TCodePage::Invalid;
  return static_cast<char32_t>(out[0]) | (static_cast<char32_t>(out[1]) << 8) |
         (static_cast<char32_t>(out[2]) << 16) | (static_cast<char32_t>(out[3]) << 24);
}

// The byte ranges (both ends included) of a double-byte code page: those that begin a character and
// those that may stand second in one. Every other code page is single-byte.
struct TByteRange {
  // High below Low makes the loop in SetRanges run zero times, so array slots left out of
  // DoubleByteRanges mark no byte, not even byte 0.
  int Low = 0, High = -1; // the default is empty
};
struct TByteRanges {
  int Number;
  TByteRange Lead[2];
  TByteRange Trail[3];
};

// Trail ranges reach down into ASCII (0x40 to 0x7E in 932), so a byte's role is known only when
// the text is walked from a character start.
const TByteRanges DoubleByteRanges[] = {
    {932, {{0x81, 0x9F}, {0xE0, 0xFC}}, {{0x40, 0x7E}, {0x80, 0xFC}}},
    {949, {{0x81, 0xFE}}, {{0x41, 0x5A}, {0x61, 0x7A}, {0x81, 0xFE}}},
    {936, {{0x81, 0xFE}}, {{0x40, 0x7E}, {0x80, 0xFE}}},
    {950, {{0x81, 0xFE}}, {{0x40, 0x7E}, {0xA1, 0xFE}}},
};

template <size_t N> void SetRanges(std::array<bool, 256>& set, const TByteRange (&ranges)[N]) {
  for (const TByteRange& range : ranges)
    for (int c = range.Low; c <= range.High; ++c) set[static_cast<size_t>(c)] = true;
}

// Folds ASCII letters only, independent of the locale: "Shift_JIS" becomes "shiftjis", the
// spelling the alias table uses.
std::string Normalised(std::string_view name) {
  std::string out;
  for (char c : name) {
    if (c == '-' || c == '_' || c == ' ') continue;
    out += (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
  }
  return out;
}

} // namespace

int GameCodePageNumber = TCodePage::Default;

// Looks the number up on every call, so a change takes effect at the next call, and an unsupported
// number throws from here.
const TCodePage& GameCodePage() { return TCodePage::Get(GameCodePageNumber); }

// The length follows from the size of the value: U+3042 takes three bytes, E3 81 82. The value is
// not checked, so callers must sort out Invalid first.
void AppendUtf8(std::string& out, char32_t cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

// Needs pos below the size of s. On failure pos stays where it was, so a loop over a text must
// stop or step on by itself.
std::optional<char32_t> NextUtf8CodePoint(std::string_view s, size_t& pos) {
  const unsigned char c = static_cast<unsigned char>(s[pos]);
  int extra;
  if (c < 0x80)
    extra = 0;
  else if ((c & 0xE0) == 0xC0)
    extra = 1;
  else if ((c & 0xF0) == 0xE0)
    extra = 2;
  else if ((c & 0xF8) == 0xF0)
    extra = 3;
  else
    return std::nullopt;
  // The remaining size counts the first byte too, so it must exceed the number of continuation
  // bytes.
  if (s.size() - pos <= static_cast<size_t>(extra)) return std::nullopt;
  // The mask keeps the payload bits of the first byte: 0x1F, 0x0F or 0x07 for one, two or three
  // further bytes, so E3 gives 3.
  char32_t cp = extra == 0 ? c : c & (0x3F >> extra);
  for (int i = 1; i <= extra; ++i) {
    const unsigned char t = static_cast<unsigned char>(s[pos + static_cast<size_t>(i)]);
    if ((t & 0xC0) != 0x80) return std::nullopt;
    cp = (cp << 6) | (t & 0x3F);
  }
  pos += static_cast<size_t>(extra) + 1;
  return cp;
}

// Lead_ must be filled before the byte table, which gives lead bytes Invalid because they are no
// character alone. A number missing from DoubleByteRanges leaves both sets empty and so makes a
// single-byte page.
TCodePage::TCodePage(int number) : Number_(number), IconvName_("CP" + std::to_string(number)) {
  for (const TByteRanges& ranges : DoubleByteRanges) {
    if (ranges.Number != number) continue;
    SetRanges(Lead_, ranges.Lead);
    SetRanges(Trail_, ranges.Trail);
  }
  for (bool lead : Lead_) DoubleByte_ = DoubleByte_ || lead;
  TIconv cd("UTF-32LE", IconvName_.c_str());
  for (int c = 0; c < 256; ++c) {
    const unsigned char byte = static_cast<unsigned char>(c);
    Bytes_[byte] = cd.Ok() && !Lead_[byte] ? DecodeWith(cd, &byte, 1) : Invalid;
  }
}

TCodePage::~TCodePage() = default;

const TCodePage& TCodePage::Get(int number) {
  // One instance per code page for the whole run; built on first use.
  static std::array<std::once_flag, Supported.size()> once;
  static std::array<std::unique_ptr<TCodePage>, Supported.size()> pages;
  for (size_t i = 0; i < Supported.size(); ++i) {
    if (Supported[i] != number) continue;
    // Threads asking for the same page at once wait until it is built. Plain new is used because
    // make_unique cannot reach the private constructor.
    std::call_once(once[i], [&] { pages[i].reset(new TCodePage(number)); });
    return *pages[i];
  }
  throw EZanError("Unknown code page: " + std::to_string(number));
}

std::optional<int> TCodePage::ParseName(std::string_view name) {
  std::string n = Normalised(name);
  for (const char* prefix : {"windows", "cp", "ms"})
    if (n.rfind(prefix, 0) == 0 && n.size() > std::char_traits<char>::length(prefix) &&
        n[std::char_traits<char>::length(prefix)] >= '0' && n[std::char_traits<char>::length(prefix)] <= '9')
      n = n.substr(std::char_traits<char>::length(prefix));
  // The whole remainder must match: "cp1251" has shrunk to "1251" and is found, while "932x" is
  // not.
  for (int number : Supported)
    if (n == std::to_string(number)) return number;
  static const std::pair<const char*, int> aliases[] = {
      {"shiftjis", 932}, {"sjis", 932},    {"windows31j", 932}, {"uhc", 949},
      {"euckr", 949},    {"ksc5601", 949}, {"gbk", 936},        {"gb2312", 936},
      {"euccn", 936},    {"big5", 950},    {"latin1", 1252},    {"iso88591", 1252}};
  for (const auto& [alias, number] : aliases)
    if (n == alias) return number;
  return std::nullopt;
}

const TCodePage::TRow& TCodePage::Row(unsigned char lead) const {
  // Each row is built once, even with several threads reading. It is stored only when complete and
  // never replaced, so the returned reference stays valid as long as the page.
  std::call_once(RowOnce_[lead], [&] {
    auto row = std::make_unique<TRow>();
    // Trail bytes outside the page's ranges keep this value, as does the whole row when iconv does
    // not know the page.
    row->fill(Invalid);
    TIconv cd("UTF-32LE", IconvName_.c_str());
    if (cd.Ok()) {
      for (int t = 0; t < 256; ++t) {
        if (!Trail_[static_cast<size_t>(t)]) continue;
        const unsigned char pair[2] = {lead, static_cast<unsigned char>(t)};
        (*row)[static_cast<size_t>(t)] = DecodeWith(cd, pair, 2);
      }
    }
    Rows_[lead] = std::move(row);
  });
  return *Rows_[lead];
}

char32_t TCodePage::DecodePair(unsigned char lead, unsigned char trail) const {
  // Testing both bytes first also keeps rows from being built for bytes that begin no pair.
  if (!Lead_[lead] || !Trail_[trail]) return Invalid;
  return Row(lead)[trail];
}

char32_t TCodePage::Decode(std::string_view character) const {
  const auto* bytes = reinterpret_cast<const unsigned char*>(character.data());
  if (character.size() == 1) return DecodeByte(bytes[0]);
  if (character.size() == 2) return DecodePair(bytes[0], bytes[1]);
  return Invalid;
}

// The lock covers the lookup, the conversion and the insertion. Failures are remembered as well,
// so a code point the page lacks is tried through iconv only once.
std::optional<std::string> TCodePage::Encode(char32_t codePoint) const {
  std::lock_guard lock(EncodeMutex_);
  if (auto found = Encoded_.find(codePoint); found != Encoded_.end()) return found->second;
  std::optional<std::string> result;
  TIconv cd(IconvName_.c_str(), "UTF-32LE");
  if (cd.Ok() && codePoint <= 0x10FFFF) {
    // Laid out low byte first by hand to match UTF-32LE on any host: U+3042 becomes 42 30 00 00.
    char in[4] = {static_cast<char>(codePoint & 0xFF), static_cast<char>((codePoint >> 8) & 0xFF),
                  static_cast<char>((codePoint >> 16) & 0xFF), static_cast<char>((codePoint >> 24) & 0xFF)};
    char out[8];
    char* src = in;
    size_t left = sizeof in;
    char* dst = out;
    size_t room = sizeof out;
    // Success needs all input used and at least one byte written, so an empty string is never
    // returned as an encoding.
    if (iconv(cd.Cd, &src, &left, &dst, &room) != static_cast<size_t>(-1) && left == 0 && room < sizeof out)
      result = std::string(out, sizeof out - room);
  }
  Encoded_.emplace(codePoint, result);
  return result;
}

std::optional<std::string> TCodePage::ToUtf8(std::string_view text) const { return DecodeText(text, false); }

std::optional<std::string> TCodePage::FromUtf8(std::string_view utf8) const {
  std::string out;
  out.reserve(utf8.size());
  for (size_t p = 0; p < utf8.size();) {
    const auto cp = NextUtf8CodePoint(utf8, p);
    if (!cp) return std::nullopt;
    // ASCII is copied as it stands, which spares the common case the lock and the map lookup in
    // Encode.
    if (*cp < 0x80) {
      out += static_cast<char>(*cp);
      continue;
    }
    const auto bytes = Encode(*cp);
    if (!bytes) return std::nullopt;
    out += *bytes;
  }
  return out;
}

// Dereferencing holds because DecodeText returns nothing only when lossy is false.
std::string TCodePage::ToUtf8Lossy(std::string_view text) const { return *DecodeText(text, true); }

std::optional<std::string> TCodePage::DecodeText(std::string_view text, bool lossy) const {
  std::string out;
  out.reserve(text.size());
  for (size_t p = 0; p < text.size();) {
    const size_t length = CharLength(text, p);
    const char32_t cp = Decode(text.substr(p, length));
    if (cp != Invalid) {
      AppendUtf8(out, cp);
      p += length;
    } else if (lossy) {
      out += "\xEF\xBF\xBD";
      // Steps one byte even if a pair failed, so the second byte gets its own chance. In 932 the
      // bytes 81 20 give U+FFFD and then a space.
      p += 1;
    } else {
      return std::nullopt;
    }
  }
  return out;
}
