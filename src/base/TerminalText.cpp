// Escaping of outside text for the terminal.
#include "base/TerminalText.h"

#include "base/CodePage.h"

#include <cstdint>
#include <cstdio>
#include <optional>

namespace {

void AppendByteEscape(std::string& out, unsigned char byte) {
  char buffer[8];
  std::snprintf(buffer, sizeof buffer, "\\x%02x", byte);
  out += buffer;
}

// The code point of the UTF-8 sequence at `text[i]` and its length; nothing for a malformed,
// overlong or surrogate sequence.
std::optional<char32_t> DecodeUtf8(std::string_view text, size_t i, size_t& length) {
  const auto byte = [&](size_t k) { return static_cast<unsigned char>(text[k]); };
  const unsigned char first = byte(i);
  if (first < 0x80) {
    length = 1;
    return first;
  }
  char32_t code = 0, minimum = 0;
  if (first >= 0xC2 && first <= 0xDF) {
    length = 2, code = first & 0x1F, minimum = 0x80;
  } else if (first >= 0xE0 && first <= 0xEF) {
    length = 3, code = first & 0x0F, minimum = 0x800;
  } else if (first >= 0xF0 && first <= 0xF4) {
    length = 4, code = first & 0x07, minimum = 0x10000;
  } else {
    return std::nullopt;
  }
  if (i + length > text.size()) return std::nullopt;
  for (size_t k = 1; k < length; ++k) {
    if ((byte(i + k) & 0xC0) != 0x80) return std::nullopt;
    code = (code << 6) | (byte(i + k) & 0x3F);
  }
  if (code < minimum || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return std::nullopt;
  return code;
}

bool IsValidUtf8(std::string_view text) {
  for (size_t i = 0, length = 0; i < text.size(); i += length)
    if (!DecodeUtf8(text, i, length)) return false;
  return true;
}

// Characters a terminal acts on instead of showing: the C0 and C1 controls, DEL, and the marks,
// embeddings, overrides and isolates that reorder the text around them.
bool IsUnsafeCharacter(char32_t c) {
  return c < 0x20 || (c >= 0x7F && c <= 0x9F) || c == 0x200E || c == 0x200F || (c >= 0x202A && c <= 0x202E) ||
         (c >= 0x2066 && c <= 0x2069);
}

std::string FromUtf8(std::string_view text) {
  std::string out;
  for (size_t i = 0, length = 0; i < text.size(); i += length) {
    const char32_t c = *DecodeUtf8(text, i, length);
    if (length == 1 && IsUnsafeCharacter(c)) {
      AppendByteEscape(out, static_cast<unsigned char>(c));
    } else if (IsUnsafeCharacter(c)) {
      char buffer[16];
      std::snprintf(buffer, sizeof buffer, "\\u{%04x}", static_cast<unsigned>(c));
      out += buffer;
    } else {
      out.append(text.substr(i, length));
    }
  }
  return out;
}

// Text of the game's code page, decoded character by character.
std::string FromGameCodePage(std::string_view text) {
  const TCodePage& page = GameCodePage();
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (c >= 0x20 && c < 0x7F) {
      out += static_cast<char>(c);
      continue;
    }
    // A double-byte character, or a letter of a single-byte code page; what does not decode is
    // shown byte by byte.
    const size_t length = page.CharLength(text, i);
    if (c >= 0x80) {
      if (const char32_t cp = page.Decode(text.substr(i, length)); cp != TCodePage::Invalid) {
        std::string decoded;
        AppendUtf8(decoded, cp);
        out += FromUtf8(decoded);
        i += length - 1;
        continue;
      }
    }
    AppendByteEscape(out, c);
  }
  return out;
}

} // namespace

std::string TerminalText(std::string_view text) {
  return IsValidUtf8(text) ? FromUtf8(text) : FromGameCodePage(text);
}

std::string TerminalLine(std::string_view text) {
  std::string spaced(text);
  for (char& c : spaced)
    if (c == '\n' || c == '\r') c = ' ';
  return TerminalText(spaced);
}
