// The font engine: one character of the game's code page at a time rendered without smoothing,
// white on black, into the 12 by 12 glyph board of the text drawing.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

class TCodePage;
class TVitrelBoard;
struct TUserSettings;

// The font files behind the two font choices. The full-width faces hold JIS X 0208 (kanji, kana,
// full-width symbols); the half-width faces hold ASCII and the half-width katakana of JIS X 0201.
// A face with a Unicode character map is looked up by Unicode, any other one by its native code
// (the JIS code for the full-width faces, the byte itself for the half-width ones). The two
// Unicode faces draw the text of every other code page (and what the Japanese faces lack): the
// half-width one single-byte characters in 6-pixel cells, the full-width one two-byte characters.
struct TFontFiles {
  std::string Gothic, Mincho;
  std::string Ascii, Katakana;
  std::string UnicodeHalf, UnicodeFull;

  // The 12-pixel faces of Debian's xfonts-shinonome and xfonts-efont-unicode.
  static TFontFiles Default();
  // The defaults with every font file the user's settings name put in place.
  static TFontFiles FromSettings(const TUserSettings& settings);
};

// The font names the text drawing selects (the fonts of the runtime package); every other name
// falls back to the gothic face.
inline constexpr std::string_view GothicFontName = "Tengoth";
inline constexpr std::string_view MinchoFontName = "Tenmin";

// Renders characters with FreeType. Faces are opened on first use; a face whose file is missing
// or unreadable draws nothing (one warning on stderr for each such file). A character no face has,
// and bytes that are no character, are drawn as a box the width of their cell, so that nothing
// goes missing unseen; control bytes and a lone lead byte draw nothing. Rendered glyphs are cached.
class TFontEngine {
public:
  explicit TFontEngine(TFontFiles files = TFontFiles::Default());
  ~TFontEngine();
  TFontEngine(const TFontEngine&) = delete;
  TFontEngine& operator=(const TFontEngine&) = delete;

  // Selects the full-width face: "Tenmin" the mincho one, any other name the gothic one.
  void SetFontName(const std::string& name);
  const std::string& FontName() const { return FontName_; }
  const TFontFiles& Files() const { return Files_; }

  // Draws the character (one byte, or a lead and a trail byte of the code page) in white with the
  // top-left corner of its 12-pixel cell at (x, y), clipped to the board. False when nothing was
  // drawn (a blank glyph such as the space, a control byte).
  bool DrawChar(TVitrelBoard& board, int x, int y, std::string_view character, const TCodePage& page);
  // The same in code page 932.
  bool DrawChar(TVitrelBoard& board, int x, int y, std::string_view character);

private:
  struct TImpl;
  std::unique_ptr<TImpl> Impl_;
  TFontFiles Files_;
  std::string FontName_;
};

// The JIS X 0208 code (row + 0x20 in the high byte, cell + 0x20 in the low byte) of a Shift-JIS
// pair, or 0 when the two bytes are no valid pair.
uint16_t ShiftJisToJis(uint8_t lead, uint8_t trail);
