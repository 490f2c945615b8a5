// The player's own screens drawn with the built-in system graphic.
#include "host/PlayerLook.h"

#include "base/CodePage.h"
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
  // The fill below takes a raw pixel value from the graphic's sheet, so the canvas must carry the
  // same palette for that value to mean the same colour.
  Canvas_.Palette = Graphic_.Sheet.Palette;
  Canvas_.UpdateColors();
  Canvas_.Transparent = false;
  // The screen's ground is the graphic's background colour, as a game's title shows it.
  Canvas_.FillRect(Canvas_.BoundsRect(), Graphic_.Sheet.ScanLine(32)[0]);
  // Arrows are queued apart from the canvas; left in place, the last screen's would be drawn again
  // by Show.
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
    const size_t length = GameCodePage().CharLength(text, p);
    // The 18 reserves room for three dots of 6 pixels each. With a width of 60 and twelve
    // half-width letters (72 pixels), seven letters are kept: 42 + 18 = 60. The dots are added
    // even when nothing fits, so the width should be at least 18.
    if (TextWidth(cut) + TextWidth(text.substr(p, length)) + 18 > width) break;
    cut += text.substr(p, length);
    p += length;
  }
  Text(x, y, cut + "...", color);
}

void TPlayerLook::Show(TVitrelBoard& board) {
  board.Brightness = 100;
  // The canvas covers the board first; the arrows go straight onto the board, so they must follow
  // it.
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
  const TCodePage& page = GameCodePage();
  for (size_t p = 0; p < text.size();) {
    const size_t length = page.CharLength(text, p);
    // Width follows the byte length in the game's code page: two single-byte characters and one
    // double-byte one give 6 + 6 + 12 = 24.
    width += length == 2 ? 12 : 6;
    p += length;
  }
  return width;
}

std::string TPlayerLook::Utf8Text(std::string_view utf8) {
  std::string shown;
  size_t p = 0;
  while (p < utf8.size()) {
    const std::optional<char32_t> point = NextUtf8CodePoint(utf8, p);
    if (!point) {
      // A malformed sequence: one byte of it is shown as '?', and reading goes on after it.
      ++p;
      shown += '?';
      continue;
    }
    // Control characters skip the conversion and so end as '?'. The result suits only the code
    // page in force at the call.
    const auto converted = *point < 0x20 || *point == 0x7F ? std::nullopt : GameCodePage().Encode(*point);
    shown += converted && !converted->empty() ? *converted : std::string("?");
  }
  return shown;
}
