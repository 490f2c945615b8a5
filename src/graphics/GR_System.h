// The system graphic: window wallpaper and frame, cursor, arrows, timer digits, marks, vehicle
// shadow and the text colours, and the drawing of the game's text with them.
#pragma once

#include "graphics/FontEngine.h"
#include "graphics/SystemGraphicChoice.h"
#include "media/VitrelSheet.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

class TCodePage;

// The font name of the glyph board until SetFont is first called ("ＭＳ ゴシック" in code page 932).
inline constexpr std::string_view InitialGlyphFontName =
    "\x82\x6C\x82\x72\x20\x83\x53\x83\x56\x83\x62\x83\x4E";

// The four punctuation marks that may still be drawn when they reach the right edge of a sheet:
// "、", "。", "，" and "．".
bool IsEdgePunctuation(std::string_view character, const TCodePage& page);
bool IsEdgePunctuation(std::string_view character); // in code page 932

// The game's system graphic, a 160 by 80 sheet that holds every piece of the user interface.
// Windows and cursors are drawn into window sheets that share its palette; text is rendered one
// character at a time in white into a 12 by 12 glyph board and its lit pixels are painted with a
// 12 by 12 colour texture of the graphic, over a one-pixel shadow. The game-system state owns the
// one instance and hands it every change of the effective graphic, wallpaper mode and font.
class TKyrSystemGraphic : public IKyrgSystemGraphic {
public:
  static constexpr int GraphicWidth = 160, GraphicHeight = 80;
  static constexpr int GlyphSize = 12;
  static constexpr int GlyphSheetWidth = 156, GlyphSheetHeight = 48;

  // Loads the built-in glyph picture "EXFONT"; raises when it is missing.
  explicit TKyrSystemGraphic(TFontFiles fonts = TFontFiles::Default());

  // IKyrgSystemGraphic: loads the effective graphic, then sets the wallpaper mode and the font.
  void Apply(const TKyrgSystemGraphicChoice& choice) override;

  // Looks the name up in the "System" folder and loads it into Sheet, raising the picture
  // loader's error when it is missing or unreadable. An empty name leaves the sheet cleared.
  void LoadGraphic(const std::string& name);
  // Loads an already resolved path (an empty path leaves the sheet cleared).
  void LoadGraphicFile(const std::string& path);
  // 0 selects the gothic font ("Tengoth"), anything else the mincho one ("Tenmin").
  void SetFont(int choice);
  int FontChoice() const { return FontChoice_; }
  const std::string& GlyphFontName() const { return Fonts_.FontName(); }

  // The 24-bit colour (0xRRGGBB) of the palette entry of pixel (0, 32): the colour screens are
  // cleared with.
  uint32_t BackgroundColor() const;
  // The palette index of pixel (16, 32), the text shadow; 0 means no shadow.
  uint8_t ShadowColor() const;

  // Wallpaper and frame into a sheet that carries the graphic's palette.
  void DrawWindow(TVitrelSheet& target, int x, int y, int width, int height);
  // The selection cursor (blink frame 0 or 1) into the rectangle of a window sheet.
  void DrawCursor(TVitrelSheet& target, const TRect& rect, int frame);
  // Text (bytes of the game's code page) into a sheet that carries the graphic's palette, in colour 0 to 19
  // (other values wrap into that range).
  void DrawText(TVitrelSheet& target, int x, int y, std::string_view text, int color);

  // Pieces drawn straight onto a board (the display device's when none is given), with index 0
  // of the graphic transparent.
  void DrawUpArrow(TVitrelBoard& board, int x, int y);
  void DrawDownArrow(TVitrelBoard& board, int x, int y);
  // "MM:SS" of a frame count (60 per second); the colon shows in the second half of each second.
  void DrawTimer(TVitrelBoard& board, int x, int y, int frames);
  // The 8 by 8 mark of a column (animation frame) and row (kind), both 0 to 3.
  void DrawMark(TVitrelBoard& board, int x, int y, int column, int row);
  // Both 16 by 16 shadow layers at an opacity of strength div 4.
  void DrawVehicleShadow(TVitrelBoard& board, int x, int y, int strength);
  void DrawUpArrow(int x, int y);
  void DrawDownArrow(int x, int y);
  void DrawTimer(int x, int y, int frames);
  void DrawMark(int x, int y, int column, int row);
  void DrawVehicleShadow(int x, int y, int strength);

  // The system graphic, 160 by 80; index 0 is transparent for every piece drawn from it.
  TVitrelSheet Sheet;
  // False stretches the wallpaper over a window, true tiles it.
  bool TileWallpaper = false;

  const TVitrelSheet& GlyphSheet() const { return GlyphSheet_; }
  // The scratch board every character is rendered into (white on black).
  const TVitrelBoard& GlyphBoard() const { return GlyphBoard_; }

private:
  // Renders one character into the cleared glyph board: a "$" letter from the glyph picture,
  // anything else with the font.
  void RenderGlyph(std::string_view character, bool builtIn);
  void DrawPiece(TVitrelSheet& target, int x, int y, int sourceX, int sourceY, int width, int height);

  TVitrelSheet GlyphSheet_;
  TVitrelBoard GlyphBoard_{GlyphSize, GlyphSize};
  TFontEngine Fonts_;
  int FontChoice_ = 0;
};
