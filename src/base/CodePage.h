// The code page a game's text is written in: which bytes begin two-byte characters, the decoding
// of game text into Unicode code points where it is drawn or shown, and the way back for the few
// texts the program itself puts into game text (the name grid's letters).
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

// One code page. Instances are shared and immutable to their users (Get); the decoding of a
// two-byte character is looked up once through iconv and kept in a per-lead-byte table.
class TCodePage {
public:
  // The code pages the player handles, Japanese first (it is the default).
  static constexpr std::array<int, 7> Supported{932, 1250, 1251, 1252, 949, 936, 950};
  static constexpr int Default = 932;
  // Decode gives this for bytes that are no character of the code page.
  static constexpr char32_t Invalid = 0xFFFFFFFF;

  // The shared instance of a supported code page; raises EZanError "Unknown code page: N".
  static const TCodePage& Get(int number);
  // The number named by "1251", "cp1251", "windows-1251", "shift_jis", "gbk", "big5", "uhc" and the
  // like (letter case and "-"/"_" ignored); nothing for an unknown name.
  static std::optional<int> ParseName(std::string_view name);

  int Number() const { return Number_; }
  // "932", "1251": the number as the player prints and stores it.
  std::string Name() const { return std::to_string(Number_); }
  bool IsDoubleByte() const { return DoubleByte_; }
  // A byte that begins a two-byte character. Single-byte code pages have none.
  bool IsLeadByte(unsigned char c) const { return Lead_[c]; }
  // A byte that may stand second in a two-byte character.
  bool IsTrailByte(unsigned char c) const { return Trail_[c]; }
  // The bytes of the character at pos: two for a lead byte with any byte after it, else one.
  size_t CharLength(std::string_view text, size_t pos) const {
    return pos + 1 < text.size() && IsLeadByte(static_cast<unsigned char>(text[pos])) ? 2 : 1;
  }

  // The code point of one single-byte character, or Invalid.
  char32_t DecodeByte(unsigned char c) const { return Bytes_[c]; }
  // The code point of a lead and a trail byte, or Invalid.
  char32_t DecodePair(unsigned char lead, unsigned char trail) const;
  // The code point of a character of one or two bytes, or Invalid.
  char32_t Decode(std::string_view character) const;
  // The bytes of a code point in this code page, or nothing when it has none.
  std::optional<std::string> Encode(char32_t codePoint) const;

  // Whole texts to and from UTF-8; nothing when some part does not convert.
  std::optional<std::string> ToUtf8(std::string_view text) const;
  std::optional<std::string> FromUtf8(std::string_view utf8) const;
  // For display only: what does not decode becomes U+FFFD, one for each byte.
  std::string ToUtf8Lossy(std::string_view text) const;

  TCodePage(const TCodePage&) = delete;
  TCodePage& operator=(const TCodePage&) = delete;
  ~TCodePage();

private:
  explicit TCodePage(int number);
  using TRow = std::array<char32_t, 256>;
  const TRow& Row(unsigned char lead) const;
  // Whole text to UTF-8; what does not decode ends the conversion, or with `lossy` becomes U+FFFD, one
  // for each byte.
  std::optional<std::string> DecodeText(std::string_view text, bool lossy) const;

  int Number_;
  std::string IconvName_;
  bool DoubleByte_ = false;
  std::array<bool, 256> Lead_{};
  std::array<bool, 256> Trail_{};
  TRow Bytes_{};
  mutable std::array<std::once_flag, 256> RowOnce_;
  mutable std::array<std::unique_ptr<TRow>, 256> Rows_;
  mutable std::mutex EncodeMutex_;
  mutable std::unordered_map<char32_t, std::optional<std::string>> Encoded_;
};

// The code page the running game's text is read in: 932 until the game's is chosen at start-up.
// Every part that decodes game text (drawing, the terminal, file names) reads it from here.
extern int GameCodePageNumber;
const TCodePage& GameCodePage();

// Appends the UTF-8 form of a code point.
void AppendUtf8(std::string& out, char32_t codePoint);
// The code point of the UTF-8 sequence at pos, moving pos past it; nothing for a malformed one.
std::optional<char32_t> NextUtf8CodePoint(std::string_view text, size_t& pos);
