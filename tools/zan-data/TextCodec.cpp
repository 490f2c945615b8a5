// Lossless code-page-932 <-> UTF-8 conversion with raw-byte escapes, cached per character.
#include "TextCodec.h"

#include "base/Cp932.h"
#include "base/Errors.h"

#include <array>
#include <mutex>
#include <optional>
#include <unordered_map>

namespace {

// Picks the shortest form for the code point and puts six bits into each following byte. U+3042
// takes three bytes: E3 81 82.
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

// Decodes one UTF-8 code point at `pos` and moves past it; nothing for a malformed sequence.
std::optional<char32_t> NextCodePoint(std::string_view s, size_t& pos) {
  // The leading bits tell how many bytes follow. The caller must make sure that `pos` is inside
  // the text.
  unsigned char c = s[pos];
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
  if (s.size() - pos <= static_cast<size_t>(extra)) return std::nullopt;
  // The mask keeps the payload bits of the first byte: 0x1F, 0x0F or 0x07 for one, two or three
  // following bytes.
  char32_t cp = extra == 0 ? c : c & (0x3F >> extra);
  for (int i = 1; i <= extra; ++i) {
    unsigned char t = s[pos + i];
    if ((t & 0xC0) != 0x80) return std::nullopt;
    cp = (cp << 6) | (t & 0x3F);
  }
  // `pos` moves only after the whole sequence has been read, so a failure leaves it at the first
  // byte.
  pos += extra + 1;
  return cp;
}

// The UTF-8 form of one code-page-932 character (one or two bytes), or empty when it has none that
// converts back to the same bytes. Filled lazily: conversions go through iconv once per character.
class TCharTable {
public:
  const std::string& ToUtf8(uint16_t code) {
    std::lock_guard lock(Mutex_);
    // An unset slot has not been tried yet; an empty string records that the character has no
    // usable form. The returned reference outlives the lock because a slot is filled once and the
    // array does not move.
    auto& slot = Forward_[code];
    if (!slot) {
      std::string bytes;
      if (code > 0xFF) bytes += static_cast<char>(code >> 8);
      bytes += static_cast<char>(code & 0xFF);
      auto utf8 = Cp932ToUtf8(bytes);
      std::string value;
      if (utf8 && !utf8->empty()) {
        // Some characters have several codes in this code page, and only one of them can come back
        // from UTF-8. The others are treated as having no form, so GameTextToUtf8 escapes their
        // bytes.
        auto back = Utf8ToCp932(*utf8);
        if (back && *back == bytes) value = *utf8;
      }
      slot = value;
    }
    return *slot;
  }

  std::optional<std::string> FromCodePoint(char32_t cp, std::string_view utf8) {
    std::lock_guard lock(Mutex_);
    auto it = Backward_.find(cp);
    // Failed conversions are stored too, so an unsupported character is not converted again.
    if (it == Backward_.end()) it = Backward_.emplace(cp, Utf8ToCp932(utf8)).first;
    return it->second;
  }

private:
  std::mutex Mutex_;
  std::array<std::optional<std::string>, 65536> Forward_;
  std::unordered_map<char32_t, std::optional<std::string>> Backward_;
};

TCharTable& Table() {
  static TCharTable table;
  return table;
}

} // namespace

std::string GameTextToUtf8(std::string_view cp932) {
  std::string out;
  out.reserve(cp932.size() + cp932.size() / 2);
  size_t i = 0;
  while (i < cp932.size()) {
    unsigned char c = cp932[i];
    // 0x5C and 0x7E go through the table because Shift JIS variants disagree on whether they are
    // ASCII.
    if (c >= 0x20 && c < 0x7F && c != 0x5C && c != 0x7E) {
      out += static_cast<char>(c); // plain ASCII converts to itself
      ++i;
      continue;
    }
    if (IsCp932LeadByte(c) && i + 1 < cp932.size()) {
      uint16_t code = static_cast<uint16_t>((c << 8) | static_cast<unsigned char>(cp932[i + 1]));
      const std::string& utf8 = Table().ToUtf8(code);
      if (!utf8.empty()) {
        out += utf8;
        i += 2;
        continue;
      }
    }
    // A lead byte gets here when it ends the text or its pair has no form. It is escaped alone,
    // and the next byte is then read afresh as a possible character.
    const std::string& single = IsCp932LeadByte(c) ? std::string() : Table().ToUtf8(c);
    if (!single.empty())
      out += single;
    else
      AppendUtf8(out, kRawByteEscapeBase + c);
    ++i;
  }
  return out;
}

std::string Utf8ToGameText(std::string_view utf8) {
  std::string out;
  out.reserve(utf8.size());
  size_t pos = 0;
  while (pos < utf8.size()) {
    unsigned char c = utf8[pos];
    if (c >= 0x20 && c < 0x7F && c != 0x5C && c != 0x7E) {
      out += static_cast<char>(c);
      ++pos;
      continue;
    }
    size_t start = pos;
    auto cp = NextCodePoint(utf8, pos);
    if (!cp) throw EZanError("Text is not valid UTF-8: " + std::string(utf8));
    // Undoes the escape: base + 0x81 becomes the single byte 0x81. This is tested before the table
    // lookup, as these code points stand for bytes and not for characters.
    if (*cp >= kRawByteEscapeBase && *cp <= kRawByteEscapeBase + 0xFF) {
      out += static_cast<char>(*cp - kRawByteEscapeBase);
      continue;
    }
    auto bytes = Table().FromCodePoint(*cp, utf8.substr(start, pos - start));
    if (!bytes || bytes->empty()) throw EZanError("Text has no code page 932 form: " + std::string(utf8));
    out += *bytes;
  }
  return out;
}
