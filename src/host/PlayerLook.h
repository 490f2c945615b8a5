// The look of the player's own screens (the game browser and the settings): framed boxes, a cursor
// and text drawn with the built-in system graphic and the player's fonts, whatever game is loaded.
#pragma once

#include "base/Geometry.h"
#include "graphics/GR_System.h"
#include "media/VitrelSheet.h"

#include <string>
#include <string_view>

class TVitrelBoard;

// Text colours of the built-in graphic.
enum TPlayerTextColor : int { ptcNormal = 0, ptcHint = 1, ptcMuted = 3, ptcWarning = 4 };

// Draws one whole screen at a time: Begin clears the canvas, the pieces go onto it, Show puts it on
// the board. Text is in the game's code page (932 while no game runs); Utf8Text converts what comes
// from outside (folder names).
class TPlayerLook {
public:
  // Loads the built-in system graphic "SYSTEM"; raises when it is missing or damaged.
  explicit TPlayerLook(const TFontFiles& fonts);

  void Begin();
  void Box(const TRect& rect);
  void Cursor(const TRect& rect, int frame);
  void Text(int x, int y, std::string_view text, int color = ptcNormal);
  // The text cut with "..." so that it takes at most `width` pixels.
  void TextFitted(int x, int y, std::string_view text, int width, int color = ptcNormal);
  void UpArrow(int x, int y) { Arrows_.push_back({x, y, true}); }
  void DownArrow(int x, int y) { Arrows_.push_back({x, y, false}); }
  void Show(TVitrelBoard& board);

  // Pixels a text takes: 6 for a half-width character, 12 for a full-width one.
  static int TextWidth(std::string_view text);
  // UTF-8 text made drawable: converted to the game's code page, a character without a form there
  // (and any control character) shown as '?'.
  static std::string Utf8Text(std::string_view utf8);

  TKyrSystemGraphic& Graphic() { return Graphic_; }

private:
  struct TArrow {
    int X, Y;
    bool Up;
  };
  TKyrSystemGraphic Graphic_;
  TVitrelSheet Canvas_;
  std::vector<TArrow> Arrows_;
};
