// Lossless game text <-> UTF-8 conversion with raw-byte escapes, cached per character and code page.
#include "TextCodec.h"

#include "base/CodePage.h"
#include "base/Errors.h"

#include <array>
#include <memory>
#include <mutex>
#include <optional>
#include <unordered_map>

namespace {

// The UTF-8 form of one character (one or two bytes) of a code page, or empty when it has none that
// converts back to the same bytes. Filled lazily, once per character.
class TCharTable {
public:
  explicit TCharTable(const TCodePage& page) : Page_(page) {}

  const std::string& ToUtf8(uint16_t code) {
    std::lock_guard lock(Mutex_);
    auto& slot = Forward_[code];
    if (!slot) {
      std::string bytes;
      if (code > 0xFF) bytes += static_cast<char>(code >> 8);
      bytes += static_cast<char>(code & 0xFF);
      std::string value;
      const char32_t cp = Page_.Decode(bytes);
      if (cp != TCodePage::Invalid && Page_.Encode(cp) == bytes) AppendUtf8(value, cp);
      slot = value;
    }
    return *slot;
  }

  std::optional<std::string> FromCodePoint(char32_t cp) { return Page_.Encode(cp); }

private:
  const TCodePage& Page_;
  std::mutex Mutex_;
  std::array<std::optional<std::string>, 65536> Forward_;
};

TCharTable& Table(const TCodePage& page) {
  static std::mutex mutex;
  static std::array<std::unique_ptr<TCharTable>, TCodePage::Supported.size()> tables;
  std::lock_guard lock(mutex);
  for (size_t i = 0; i < TCodePage::Supported.size(); ++i)
    if (TCodePage::Supported[i] == page.Number()) {
      if (!tables[i]) tables[i] = std::make_unique<TCharTable>(page);
      return *tables[i];
    }
  throw EInternalError("no text table for code page " + page.Name());
}

// Plain ASCII converts to itself in every code page; the backslash and the tilde go through the
// table, as some code pages show other characters there.
bool IsPlainAscii(unsigned char c) { return c >= 0x20 && c < 0x7F && c != 0x5C && c != 0x7E; }

} // namespace

std::string GameTextToUtf8(std::string_view text, const TCodePage& codePage) {
  TCharTable& table = Table(codePage);
  std::string out;
  out.reserve(text.size() + text.size() / 2);
  size_t i = 0;
  while (i < text.size()) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    if (IsPlainAscii(c)) {
      out += static_cast<char>(c);
      ++i;
      continue;
    }
    const bool lead = codePage.IsLeadByte(c);
    if (lead && i + 1 < text.size()) {
      const uint16_t code = static_cast<uint16_t>((c << 8) | static_cast<unsigned char>(text[i + 1]));
      const std::string& utf8 = table.ToUtf8(code);
      if (!utf8.empty()) {
        out += utf8;
        i += 2;
        continue;
      }
    }
    const std::string& single = lead ? std::string() : table.ToUtf8(c);
    if (!single.empty())
      out += single;
    else
      AppendUtf8(out, kRawByteEscapeBase + c);
    ++i;
  }
  return out;
}

std::string Utf8ToGameText(std::string_view utf8, const TCodePage& codePage) {
  TCharTable& table = Table(codePage);
  std::string out;
  out.reserve(utf8.size());
  size_t pos = 0;
  while (pos < utf8.size()) {
    const unsigned char c = static_cast<unsigned char>(utf8[pos]);
    if (IsPlainAscii(c)) {
      out += static_cast<char>(c);
      ++pos;
      continue;
    }
    const auto cp = NextUtf8CodePoint(utf8, pos);
    if (!cp) throw EZanError("Text is not valid UTF-8: " + std::string(utf8));
    if (*cp >= kRawByteEscapeBase && *cp <= kRawByteEscapeBase + 0xFF) {
      out += static_cast<char>(*cp - kRawByteEscapeBase);
      continue;
    }
    auto bytes = table.FromCodePoint(*cp);
    if (!bytes || bytes->empty())
      throw EZanError("Text has no code page " + codePage.Name() + " form: " + std::string(utf8));
    out += *bytes;
  }
  return out;
}
