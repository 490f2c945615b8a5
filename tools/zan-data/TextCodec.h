// Lossless conversion of game text, in the game's code page, to UTF-8 for JSON and back.
#pragma once

#include "base/CodePage.h"

#include <string>
#include <string_view>

// Every byte sequence that has no character in the code page, or whose character would not come
// back as the same bytes, is written as one code point U+10FF00 + byte (a private-use range no code
// page produces), so any byte string survives the trip to UTF-8 and back unchanged.
constexpr char32_t kRawByteEscapeBase = 0x10FF00;

// Game text to UTF-8 with raw-byte escapes.
std::string GameTextToUtf8(std::string_view text,
                           const TCodePage& codePage = TCodePage::Get(TCodePage::Default));
// UTF-8 (possibly with raw-byte escapes) back to game text; raises EZanError
// "Text has no code page N form: <text>" for a character the code page cannot hold.
std::string Utf8ToGameText(std::string_view utf8,
                           const TCodePage& codePage = TCodePage::Get(TCodePage::Default));
