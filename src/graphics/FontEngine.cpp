// The FreeType glyph renderer behind the text drawing: face selection, code conversion from the
// game's code page, monochrome rendering, the box of a missing character and the glyph cache.
#include "graphics/FontEngine.h"

#include "base/CodePage.h"
#include "base/Cp932.h"
#include "base/TerminalText.h"
#include "env/Settings.h"
#include "media/VitrelSheet.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <array>
#include <filesystem>
#include <iostream>
#include <optional>
#include <unordered_map>

namespace {

constexpr int CellSize = 12;
constexpr const char* FontFolder = "/usr/share/fonts/X11/misc/";

enum TFaceSlot : int { fsGothic, fsMincho, fsAscii, fsKatakana, fsUnicodeHalf, fsUnicodeFull, FaceSlotCount };
// Cache slots of glyphs that are not one face's: characters by code point (whatever face has them)
// and the two boxes.
constexpr uint32_t HalfCodePointSlot = 0x10, FullCodePointSlot = 0x11, BoxSlot = 0x12;

// One rendered glyph: the lit pixels of its 12 by 12 cell, one bit per column (bit j = column j).
struct TGlyph {
  std::array<uint16_t, CellSize> Rows{};
  bool Lit = false;
};

// The box drawn for a character no face has: the outline of its cell, one pixel in from the edges.
TGlyph BoxGlyph(bool fullWidth) {
  TGlyph glyph;
  const int left = fullWidth ? 1 : 0, right = fullWidth ? 10 : 4;
  for (int y = 1; y <= 10; ++y)
    for (int x = left; x <= right; ++x)
      if (y == 1 || y == 10 || x == left || x == right)
        glyph.Rows[y] = static_cast<uint16_t>(glyph.Rows[y] | (1u << x));
  glyph.Lit = true;
  return glyph;
}

// Control characters are no text to draw.
bool IsControl(char32_t cp) { return cp < 0x20 || (cp >= 0x7F && cp <= 0x9F); }
// Nor are the control bytes of the ASCII range, whatever the code page makes of them.
bool IsControlByte(unsigned char c) { return c < 0x20 || c == 0x7F; }

// The single Unicode code point of a UTF-8 text, or nothing.
std::optional<uint32_t> SingleCodePoint(const std::string& utf8) {
  if (utf8.empty()) return std::nullopt;
  const auto* s = reinterpret_cast<const unsigned char*>(utf8.data());
  uint32_t cp = 0;
  size_t length = 0;
  if (s[0] < 0x80) {
    cp = s[0];
    length = 1;
  } else if ((s[0] & 0xE0) == 0xC0) {
    cp = s[0] & 0x1F;
    length = 2;
  } else if ((s[0] & 0xF0) == 0xE0) {
    cp = s[0] & 0x0F;
    length = 3;
  } else if ((s[0] & 0xF8) == 0xF0) {
    cp = s[0] & 0x07;
    length = 4;
  } else {
    return std::nullopt;
  }
  if (utf8.size() != length) return std::nullopt;
  for (size_t i = 1; i < length; ++i) cp = (cp << 6) | (s[i] & 0x3F);
  return cp;
}

} // namespace

uint16_t ShiftJisToJis(uint8_t lead, uint8_t trail) {
  if (!IsCp932LeadByte(lead)) return 0;
  if (trail < 0x40 || trail == 0x7F || trail > 0xFC) return 0;
  // Each lead byte covers two rows: trail bytes below 0x9F the odd row, the rest the even one.
  int row = (lead - (lead <= 0x9F ? 0x70 : 0xB0)) * 2;
  int cell;
  if (trail < 0x9F) {
    row -= 1;
    cell = trail - (trail >= 0x80 ? 0x20 : 0x1F);
  } else {
    cell = trail - 0x7E;
  }
  // Lead bytes from 0xF0 on (the user-defined area) lie beyond the 94 rows.
  if (row < 0x21 || row > 0x7E) return 0;
  return static_cast<uint16_t>((row << 8) | cell);
}

TFontFiles TFontFiles::Default() {
  const std::string folder = FontFolder;
  return TFontFiles{folder + "shnmk12.pcf.gz",   folder + "shnmk12min.pcf.gz", folder + "shnm6x12a.pcf.gz",
                    folder + "shnm6x12r.pcf.gz", folder + "h12.pcf.gz",        folder + "f12.pcf.gz"};
}

TFontFiles TFontFiles::FromSettings(const TUserSettings& settings) {
  TFontFiles files = Default();
  if (!settings.GothicFont.empty()) files.Gothic = settings.GothicFont;
  if (!settings.MinchoFont.empty()) files.Mincho = settings.MinchoFont;
  if (!settings.AsciiFont.empty()) files.Ascii = settings.AsciiFont;
  if (!settings.KatakanaFont.empty()) files.Katakana = settings.KatakanaFont;
  return files;
}

struct TFontEngine::TImpl {
  struct TFace {
    FT_Face Face = nullptr;
    bool Tried = false;
    bool Unicode = false;
    int Ascender = 10;
  };

  FT_Library Library = nullptr;
  std::array<TFace, FaceSlotCount> Faces{};
  std::array<std::string, FaceSlotCount> Paths;
  // Glyphs by face slot (high 8 bits) and code (low 24 bits).
  std::unordered_map<uint32_t, TGlyph> Cache;

  explicit TImpl(const TFontFiles& files) {
    Paths = {files.Gothic, files.Mincho, files.Ascii, files.Katakana, files.UnicodeHalf, files.UnicodeFull};
    if (FT_Init_FreeType(&Library) != 0) {
      Library = nullptr;
      std::cerr << "zanplayer: the font engine could not be started; text is not drawn\n";
    }
  }

  ~TImpl() {
    for (TFace& face : Faces)
      if (face.Face != nullptr) FT_Done_Face(face.Face);
    if (Library != nullptr) FT_Done_FreeType(Library);
  }

  // The face of a slot, opened on first use; null when it cannot be had.
  TFace* Face(int slot) {
    TFace& face = Faces[slot];
    if (!face.Tried) {
      face.Tried = true;
      if (Library != nullptr) Open(face, Paths[slot]);
    }
    return face.Face != nullptr ? &face : nullptr;
  }

  void Open(TFace& face, const std::string& path) {
    // Only a regular file is handed to the font library: a FIFO would block it for ever.
    std::error_code ec;
    if (path.empty() || !std::filesystem::is_regular_file(path, ec) ||
        FT_New_Face(Library, path.c_str(), 0, &face.Face) != 0) {
      face.Face = nullptr;
      std::cerr << "zanplayer: cannot open the font file \"" << TerminalText(path)
                << "\"; its characters are not drawn\n";
      return;
    }
    // Bitmap faces carry fixed strikes: take the 12-pixel one (or the first) when no exact size fits.
    if (FT_Set_Pixel_Sizes(face.Face, 0, CellSize) != 0 && face.Face->num_fixed_sizes > 0) {
      int best = 0;
      for (int i = 0; i < face.Face->num_fixed_sizes; ++i)
        if (face.Face->available_sizes[i].height == CellSize) best = i;
      FT_Select_Size(face.Face, best);
    }
    face.Unicode = FT_Select_Charmap(face.Face, FT_ENCODING_UNICODE) == 0;
    // The kanji faces have one character map without a Unicode encoding: their native JIS codes.
    if (!face.Unicode && face.Face->num_charmaps > 0) FT_Set_Charmap(face.Face, face.Face->charmaps[0]);
    face.Ascender = static_cast<int>(face.Face->size->metrics.ascender >> 6);
  }

  // The glyph index of a code in a face, trying the alternatives in order.
  static FT_UInt GlyphIndex(const TFace& face, std::initializer_list<uint32_t> codes) {
    for (uint32_t code : codes) {
      if (code == 0) continue;
      const FT_UInt index = FT_Get_Char_Index(face.Face, code);
      if (index != 0) return index;
    }
    return 0;
  }

  TGlyph Render(TFace& face, FT_UInt glyphIndex) {
    TGlyph glyph;
    if (glyphIndex == 0 || FT_Load_Glyph(face.Face, glyphIndex, FT_LOAD_RENDER | FT_LOAD_TARGET_MONO) != 0)
      return glyph;
    const FT_GlyphSlot slot = face.Face->glyph;
    const FT_Bitmap& bitmap = slot->bitmap;
    const int top = face.Ascender - slot->bitmap_top;
    for (unsigned row = 0; row < bitmap.rows; ++row) {
      const int y = top + static_cast<int>(row);
      if (y < 0 || y >= CellSize) continue;
      const unsigned char* line = bitmap.buffer + static_cast<ptrdiff_t>(row) * bitmap.pitch;
      for (unsigned column = 0; column < bitmap.width; ++column) {
        const int x = slot->bitmap_left + static_cast<int>(column);
        if (x < 0 || x >= CellSize) continue;
        const bool lit = bitmap.pixel_mode == FT_PIXEL_MODE_MONO
                             ? (line[column >> 3] & (0x80 >> (column & 7))) != 0
                             : line[column] >= 128;
        if (lit) {
          glyph.Rows[y] = static_cast<uint16_t>(glyph.Rows[y] | (1u << x));
          glyph.Lit = true;
        }
      }
    }
    return glyph;
  }

  const TGlyph* Box(bool fullWidth) {
    const uint32_t key = (BoxSlot << 24) | (fullWidth ? 1u : 0u);
    if (auto found = Cache.find(key); found != Cache.end()) return &found->second;
    return &Cache.emplace(key, BoxGlyph(fullWidth)).first->second;
  }

  // The glyph of a code point from the Unicode face of its width, or a box when that face lacks it.
  TGlyph CodePointGlyph(char32_t cp, bool fullWidth) {
    if (TFace* face = Face(fullWidth ? fsUnicodeFull : fsUnicodeHalf); face && face->Unicode)
      if (const FT_UInt index = GlyphIndex(*face, {static_cast<uint32_t>(cp)}); index != 0)
        return Render(*face, index);
    return BoxGlyph(fullWidth);
  }

  // The glyph of a character of a code page other than 932: decoded, then drawn by code point.
  const TGlyph* UnicodeGlyph(std::string_view character, const TCodePage& page) {
    const bool fullWidth = character.size() == 2;
    const char32_t cp = page.Decode(character);
    if (cp == TCodePage::Invalid) {
      if (!fullWidth && IsControlByte(static_cast<unsigned char>(character[0]))) return nullptr;
      return Box(fullWidth);
    }
    if (IsControl(cp)) return nullptr;
    const uint32_t key = ((fullWidth ? FullCodePointSlot : HalfCodePointSlot) << 24) | cp;
    if (auto found = Cache.find(key); found != Cache.end()) return &found->second;
    return &Cache.emplace(key, CodePointGlyph(cp, fullWidth)).first->second;
  }

  const TGlyph* Glyph(int fullWidthSlot, std::string_view character, const TCodePage& page) {
    if (character.empty() || character.size() > 2) return nullptr;
    if (page.Number() != 932) return UnicodeGlyph(character, page);
    return Glyph932(fullWidthSlot, character, page);
  }

  // What the Japanese faces lack: the Unicode faces by code point, else a box. Control bytes and
  // the byte 0xA0 (the pad of the name grid's first letter) stay blank.
  TGlyph Fallback932(std::string_view character, const TCodePage& page) {
    const bool fullWidth = character.size() == 2;
    const char32_t cp = page.Decode(character);
    if (cp == TCodePage::Invalid) {
      const unsigned char first = static_cast<unsigned char>(character[0]);
      if (!fullWidth && (IsControlByte(first) || first == 0xA0)) return TGlyph{};
      return BoxGlyph(fullWidth);
    }
    if (IsControl(cp)) return TGlyph{};
    return CodePointGlyph(cp, fullWidth);
  }

  // The glyph of one code-page-932 character in the given full-width slot (gothic or mincho).
  const TGlyph* Glyph932(int fullWidthSlot, std::string_view character, const TCodePage& page) {
    const auto* bytes = reinterpret_cast<const unsigned char*>(character.data());
    int slot;
    uint32_t native;
    if (character.size() == 1) {
      native = bytes[0];
      if (native >= 0x20 && native <= 0x7E) {
        slot = fsAscii;
      } else if (native >= 0xA1 && native <= 0xDF) {
        slot = fsKatakana;
      } else {
        if (IsControlByte(static_cast<unsigned char>(native))) return nullptr;
        slot = FaceSlotCount; // no Japanese face: the fallback alone
      }
    } else if (character.size() == 2) {
      slot = fullWidthSlot;
      native = ShiftJisToJis(bytes[0], bytes[1]);
      if (native == 0) {
        // The rows beyond the 94 JIS rows (user area and vendor extensions) have no JIS code; only a
        // Unicode face can draw them. They are cached under their own two bytes above 0xFFFF.
        const bool pair =
            IsCp932LeadByte(bytes[0]) && bytes[1] >= 0x40 && bytes[1] <= 0xFC && bytes[1] != 0x7F;
        if (!pair) return Box(true);
        native = 0x10000u | (static_cast<uint32_t>(bytes[0]) << 8) | bytes[1];
      }
    } else {
      return nullptr; // a code-page-932 character is one or two bytes: anything else draws nothing
    }
    const uint32_t key = (static_cast<uint32_t>(slot) << 24) | native;
    if (auto found = Cache.find(key); found != Cache.end()) return &found->second;
    TGlyph glyph;
    bool found = false;
    if (TFace* face = slot < FaceSlotCount ? Face(slot) : nullptr) {
      FT_UInt index = 0;
      if (!face->Unicode) {
        if (native <= 0xFFFF) index = GlyphIndex(*face, {native});
      } else if (slot == fsAscii) {
        // Code page 932 shows 0x5C as the yen sign and 0x7E as the overline.
        if (native == 0x5C) {
          index = GlyphIndex(*face, {0xA5, 0x5C});
        } else if (native == 0x7E) {
          index = GlyphIndex(*face, {0x203E, 0x7E});
        } else {
          index = GlyphIndex(*face, {native});
        }
      } else if (slot == fsKatakana) {
        index = GlyphIndex(*face, {0xFF61 + (native - 0xA1)});
      } else if (auto utf8 = Cp932ToUtf8(character)) {
        if (auto cp = SingleCodePoint(*utf8)) index = GlyphIndex(*face, {*cp});
      }
      found = index != 0;
      glyph = Render(*face, index);
    }
    if (!found) glyph = Fallback932(character, page);
    return &Cache.emplace(key, glyph).first->second;
  }
};

TFontEngine::TFontEngine(TFontFiles files)
    : Impl_(std::make_unique<TImpl>(files)), Files_(std::move(files)), FontName_(GothicFontName) {}

TFontEngine::~TFontEngine() = default;

void TFontEngine::SetFontName(const std::string& name) { FontName_ = name; }

bool TFontEngine::DrawChar(TVitrelBoard& board, int x, int y, std::string_view character) {
  return DrawChar(board, x, y, character, TCodePage::Get(932));
}

bool TFontEngine::DrawChar(TVitrelBoard& board, int x, int y, std::string_view character,
                           const TCodePage& page) {
  const int slot = FontName_ == MinchoFontName ? fsMincho : fsGothic;
  const TGlyph* glyph = Impl_->Glyph(slot, character, page);
  if (glyph == nullptr || !glyph->Lit) return false;
  for (int i = 0; i < CellSize; ++i) {
    const int py = y + i;
    if (py < 0 || py >= board.Height() || glyph->Rows[i] == 0) continue;
    uint16_t* line = board.ScanLine(py);
    for (int j = 0; j < CellSize; ++j) {
      const int px = x + j;
      if (px >= 0 && px < board.Width() && (glyph->Rows[i] & (1u << j)) != 0) line[px] = 0xFFFF;
    }
  }
  return true;
}
