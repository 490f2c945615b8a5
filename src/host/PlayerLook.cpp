// The player's own screens drawn with the built-in system graphic.
#include "host/PlayerLook.h"

#include "base/Cp932.h"
#include "media/VitrelDraw.h"

TPlayerLook::TPlayerLook(const TFontFiles& fonts) : Graphic_(fonts) {
  Graphic_.Sheet.AutoSize = false;
  Graphic_.Sheet.SetSize(TKyrSystemGraphic::GraphicWidth, TKyrSystemGraphic::GraphicHeight);
  Graphic_.Sheet.LoadFromResource("SYSTEM", true);
  Graphic_.Sheet.Transparent = true;
  Graphic_.TileWallpaper = false;
  Graphic_.SetFont(0);
}

void TPlayerLook::Begin() {
  Canvas_.SetSize(TVitrelDraw::BoardWidth, TVitrelDraw::BoardHeight);
  Canvas_.Palette = Graphic_.Sheet.Palette;
  Canvas_.UpdateColors();
  Canvas_.Transparent = false;
  // The screen's ground is the graphic's background colour, as a game's title shows it.
  Canvas_.FillRect(Canvas_.BoundsRect(), Graphic_.Sheet.ScanLine(32)[0]);
  Arrows_.clear();
}

void TPlayerLook::Box(const TRect& rect) {
  Graphic_.DrawWindow(Canvas_, rect.Left, rect.Top, rect.Width(), rect.Height());
}

void TPlayerLook::Cursor(const TRect& rect, int frame) { Graphic_.DrawCursor(Canvas_, rect, frame); }

void TPlayerLook::Text(int x, int y, std::string_view text, int color) {
  Graphic_.DrawText(Canvas_, x, y, text, color);
}

void TPlayerLook::TextFitted(int x, int y, std::string_view text, int width, int color) {
  if (TextWidth(text) <= width) {
    Text(x, y, text, color);
    return;
  }
  std::string cut;
  size_t p = 0;
  while (p < text.size()) {
    const size_t length = IsCp932LeadByte(static_cast<unsigned char>(text[p])) && p + 1 < text.size() ? 2 : 1;
    if (TextWidth(cut) + TextWidth(text.substr(p, length)) + 18 > width) break;
    cut += text.substr(p, length);
    p += length;
  }
  Text(x, y, cut + "...", color);
}

void TPlayerLook::Show(TVitrelBoard& board) {
  board.Brightness = 100;
  board.Draw(0, 0, Canvas_, Canvas_.BoundsRect());
  for (const TArrow& arrow : Arrows_) {
    if (arrow.Up)
      Graphic_.DrawUpArrow(board, arrow.X, arrow.Y);
    else
      Graphic_.DrawDownArrow(board, arrow.X, arrow.Y);
  }
}

int TPlayerLook::TextWidth(std::string_view text) {
  int width = 0;
  for (size_t p = 0; p < text.size(); ++p) {
    const auto b = static_cast<unsigned char>(text[p]);
    if (IsCp932LeadByte(b) && p + 1 < text.size()) {
      width += 12;
      ++p;
    } else {
      width += 6;
    }
  }
  return width;
}

std::string TPlayerLook::Utf8Text(std::string_view utf8) {
  std::string shown;
  size_t p = 0;
  while (p < utf8.size()) {
    const auto b = static_cast<unsigned char>(utf8[p]);
    const size_t length = b < 0x80 ? 1 : b >= 0xF0 ? 4 : b >= 0xE0 ? 3 : b >= 0xC0 ? 2 : 1;
    const std::string_view character = utf8.substr(p, length);
    p += length;
    if (length == 1 && (b < 0x20 || b >= 0x7F)) {
      shown += '?';
      continue;
    }
    const auto converted = Utf8ToCp932(character);
    shown += converted && !converted->empty() ? *converted : std::string("?");
  }
  return shown;
}
