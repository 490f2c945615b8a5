// Conversions between code-page-932 bytes (the text of every game file) and UTF-8, for the edges
// of the program: file names on disk, JSON output, font lookup.
#pragma once

#include <optional>
#include <string>
#include <string_view>

// The whole text converted, or nothing when some byte sequence is not valid code page 932.
std::optional<std::string> Cp932ToUtf8(std::string_view cp932);
// The whole text converted, or nothing when some character has no code-page-932 form.
std::optional<std::string> Utf8ToCp932(std::string_view utf8);
// Converts what converts; every byte that does not is replaced by U+FFFD (for display only).
std::string Cp932ToUtf8Lossy(std::string_view cp932);
// True for a byte that starts a two-byte code-page-932 character.
constexpr bool IsCp932LeadByte(unsigned char c) {
  return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC);
}
