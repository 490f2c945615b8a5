// The system graphic: loading, windows, cursor, text, arrows, timer, marks and vehicle shadow.
#include "graphics/GR_System.h"

#include "base/CodePage.h"
#include "base/Errors.h"
#include "base/ZanMath.h"
#include "env/GameEnvironment.h"
#include "env/ResourceFile.h"
#include "graphics/ExFont.h"
#include "media/VitrelDraw.h"

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

// Pieces of the graphic.
constexpr int WallpaperSize = 32;
// Three kinds of 32-pixel-wide blocks follow the wallpaper along the top of the graphic: the frame
// at x 32, the two cursor blink frames at 64 and 96, and the marks from 128.
constexpr int FrameX = 32;
constexpr int CursorX = 64;
constexpr int MarkX = 128;
constexpr int DigitX = 32, DigitY = 32, DigitWidth = 8, DigitHeight = 16;
constexpr int ColonX = 112;
constexpr int ShadowPieceX = 128, ShadowPieceY = 32, ShadowPieceSize = 16;
// Twenty colour cells in two rows of ten fill the bottom of the graphic exactly: 10 × 16 = 160
// wide, and 48 + 2 × 16 = 80 high.
constexpr int ColorBandY = 48, ColorCellSize = 16;
// The largest frame count the timer holds (99:59 and 59 frames).
constexpr int MaxTimerFrames = 359999;

// The offset of edge piece i inside a 32 by 32 block: odd pieces at 16, even ones at 8.
constexpr int EdgeOffset(int i) { return (i % 2 != 0) ? 16 : 8; }

bool IsLetter(unsigned char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

// A position outside the sheet reads as 0, the transparent index, so callers need no bounds checks
// of their own.
uint8_t PixelAt(const TVitrelSheet& sheet, int x, int y) {
  if (x < 0 || y < 0 || x >= sheet.Width() || y >= sheet.Height()) return 0;
  return sheet.ScanLine(y)[x];
}

// Pixels outside the sheet are dropped, which is what lets DrawText run glyphs and shadows over
// any edge of its target.
void SetPixel(TVitrelSheet& sheet, int x, int y, uint8_t index) {
  if (x < 0 || y < 0 || x >= sheet.Width() || y >= sheet.Height()) return;
  sheet.ScanLine(y)[x] = index;
}

// The device is looked up at each call, so the overloads without a board raise EInternalError when
// there is none.
TVitrelBoard& DeviceBoard() {
  if (VitrelDraw == nullptr) throw EInternalError("no display device to draw on");
  return VitrelDraw->Board();
}

} // namespace

// Comparing the decoded character instead of its bytes makes the test work for any two-byte code
// page. One-byte characters never qualify.
bool IsEdgePunctuation(std::string_view character, const TCodePage& page) {
  if (character.size() != 2) return false;
  const char32_t cp = page.Decode(character);
  return cp == U'、' || cp == U'。' || cp == U'，' || cp == U'．';
}

bool IsEdgePunctuation(std::string_view character) {
  return IsEdgePunctuation(character, TCodePage::Get(932));
}

// The sheet gets its full size before any graphic is loaded, because DrawWindow reads wallpaper
// rows from it without a bounds check. The initial font name is not the mincho one, so the engine
// starts with the gothic face, in line with a FontChoice_ of 0.
TKyrSystemGraphic::TKyrSystemGraphic(TFontFiles fonts) : Fonts_(std::move(fonts)) {
  Sheet.SetSize(GraphicWidth, GraphicHeight);
  Sheet.Transparent = true;
  LoadExFont(GlyphSheet_);
  Fonts_.SetFontName(std::string(InitialGlyphFontName));
}

// The name is checked although the file is opened by its resolved path. A refused name or a failed
// load throws before the wallpaper mode and font are touched, so those two keep their former
// values.
void TKyrSystemGraphic::Apply(const TKyrgSystemGraphicChoice& choice) {
  if (!IsSafeResourceName(choice.Name)) throw EZanError("File not found: " + choice.Name);
  LoadGraphicFile(choice.Path);
  TileWallpaper = choice.WallpaperMode != 0;
  SetFont(choice.FontSelect);
}

void TKyrSystemGraphic::LoadGraphic(const std::string& name) {
  // A name that would leave the "System" folder is never opened.
  if (!IsSafeResourceName(name)) throw EZanError("File not found: " + name);
  LoadGraphicFile(FindResourceFile(name, SystemFolder, ImageExtensions));
}

void TKyrSystemGraphic::LoadGraphicFile(const std::string& path) {
  // The sheet keeps its 160 by 80 whatever the file's size: a smaller picture leaves index 0.
  Sheet.AutoSize = false;
  Sheet.SetSize(GraphicWidth, GraphicHeight);
  Sheet.LoadFromFile(path, true);
  Sheet.Transparent = true;
}

void TKyrSystemGraphic::SetFont(int choice) {
  FontChoice_ = choice;
  Fonts_.SetFontName(std::string(choice != 0 ? MinchoFontName : GothicFontName));
}

// The pixel holds a palette index, not a colour. An entry with red 0x12, green 0x34 and blue 0x56
// gives 0x123456.
uint32_t TKyrSystemGraphic::BackgroundColor() const {
  const TPaletteEntry& entry = Sheet.Palette[PixelAt(Sheet, 0, 32)];
  return (static_cast<uint32_t>(entry.Red) << 16) | (static_cast<uint32_t>(entry.Green) << 8) | entry.Blue;
}

uint8_t TKyrSystemGraphic::ShadowColor() const { return PixelAt(Sheet, 16, 32); }

// Sheet is public and its flag may have been changed elsewhere, so transparency is set again for
// each piece.
void TKyrSystemGraphic::DrawPiece(TVitrelSheet& target, int x, int y, int sourceX, int sourceY, int width,
                                  int height) {
  Sheet.Transparent = true;
  target.Draw(x, y, Sheet, Bounds(sourceX, sourceY, width, height));
}

// The wallpaper goes down first and opaque, copied as raw palette indices with index 0 included;
// the frame pieces then go over it. Nothing is drawn for an empty size.
void TKyrSystemGraphic::DrawWindow(TVitrelSheet& target, int x, int y, int width, int height) {
  if (width <= 0 || height <= 0) return;
  // The wallpaper column of each target column inside the sheet, worked out once for every row: a
  // save screen opens fifteen windows of the screen's width at once.
  const int64_t firstColumn = std::max<int64_t>(0, -int64_t(x));
  // The sums are 64-bit so that a far-off position cannot overflow. With x = 300, a width of 100
  // and a target 320 wide, only columns 0 to 19 remain; with x = -10 the first one is 10.
  const int64_t endColumn = std::min<int64_t>(width, int64_t(target.Width()) - x);
  std::vector<int> columns;
  if (endColumn > firstColumn) columns.reserve(static_cast<size_t>(endColumn - firstColumn));
  for (int64_t j = firstColumn; j < endColumn; ++j)
    columns.push_back(static_cast<int>(TileWallpaper ? j % WallpaperSize : j * WallpaperSize / width));
  for (int i = 0; i < height && !columns.empty(); ++i) {
    const int ty = y + i;
    if (ty < 0 || ty >= target.Height()) continue;
    // Stretching maps row i to i × 32 / height, which stays below 32 because i is below height: in
    // a window 64 high, row 63 reads wallpaper row 31.
    const int sy = TileWallpaper ? i % WallpaperSize : static_cast<int>(int64_t(i) * WallpaperSize / height);
    const uint8_t* source = Sheet.ScanLine(sy);
    // This pointer never starts left of the row, since firstColumn is -x whenever x is negative.
    uint8_t* line = target.ScanLine(ty) + x + firstColumn;
    for (size_t k = 0; k < columns.size(); ++k) line[k] = source[columns[k]];
  }
  // A window smaller than one corner piece in either direction keeps its wallpaper but gets no
  // frame.
  if (width < 8 || height < 8) return;
  // The count rounds up, so the edge pieces leave no gap when the width is no multiple of 8. At
  // width 100, n is 13 and pieces 1 to 11 reach column 95, while the right corner starts at 92.
  const int n = (width + 7) / 8;
  for (int i = 1; i <= n - 2; ++i) {
    DrawPiece(target, x + 8 * i, y, FrameX + EdgeOffset(i), 0, 8, 8);
    DrawPiece(target, x + 8 * i, y + height - 8, FrameX + EdgeOffset(i), 24, 8, 8);
  }
  const int m = (height + 7) / 8;
  for (int i = 1; i <= m - 2; ++i) {
    DrawPiece(target, x, y + 8 * i, FrameX, EdgeOffset(i), 8, 8);
    DrawPiece(target, x + width - 8, y + 8 * i, FrameX + 24, EdgeOffset(i), 8, 8);
  }
  // The corners come last so that they lie on top where an edge piece runs into them.
  DrawPiece(target, x, y, FrameX, 0, 8, 8);
  DrawPiece(target, x + width - 8, y, FrameX + 24, 0, 8, 8);
  DrawPiece(target, x, y + height - 8, FrameX, 24, 8, 8);
  DrawPiece(target, x + width - 8, y + height - 8, FrameX + 24, 24, 8, 8);
}

// Works like the window frame, but also fills the middle. Any frame other than 0 picks the second
// block.
void TKyrSystemGraphic::DrawCursor(TVitrelSheet& target, const TRect& rect, int frame) {
  const int width = rect.Width(), height = rect.Height();
  if (width < 8 || height < 8) return;
  const int s = CursorX + 32 * (frame != 0 ? 1 : 0);
  const int n = (width + 7) / 8, m = (height + 7) / 8;
  // The middle is tiled from the inner 16 by 16 pixels of the block, alternating its 8-pixel
  // quarters. It precedes the edges and corners because its last row and column can reach under
  // them.
  for (int i = 1; i <= m - 2; ++i)
    for (int j = 1; j <= n - 2; ++j)
      DrawPiece(target, rect.Left + 8 * j, rect.Top + 8 * i, s + EdgeOffset(j), EdgeOffset(i), 8, 8);
  for (int i = 1; i <= n - 2; ++i) {
    DrawPiece(target, rect.Left + 8 * i, rect.Top, s + EdgeOffset(i), 0, 8, 8);
    DrawPiece(target, rect.Left + 8 * i, rect.Bottom - 8, s + EdgeOffset(i), 24, 8, 8);
  }
  for (int i = 1; i <= m - 2; ++i) {
    DrawPiece(target, rect.Left, rect.Top + 8 * i, s, EdgeOffset(i), 8, 8);
    DrawPiece(target, rect.Right - 8, rect.Top + 8 * i, s + 24, EdgeOffset(i), 8, 8);
  }
  DrawPiece(target, rect.Left, rect.Top, s, 0, 8, 8);
  DrawPiece(target, rect.Right - 8, rect.Top, s + 24, 0, 8, 8);
  DrawPiece(target, rect.Left, rect.Bottom - 8, s, 24, 8, 8);
  DrawPiece(target, rect.Right - 8, rect.Bottom - 8, s + 24, 24, 8, 8);
}

// When builtIn is set, the character must be the two bytes "$" and a letter, since the second byte
// is read unchecked. A character without a glyph leaves the cleared board, which DrawText paints
// as nothing.
void TKyrSystemGraphic::RenderGlyph(std::string_view character, bool builtIn) {
  GlyphBoard_.Clear();
  if (!builtIn) {
    Fonts_.DrawChar(GlyphBoard_, 0, 0, character, GameCodePage());
    return;
  }
  int gx = 0, gy = 0;
  if (!ExFontGlyphOrigin(character[1], gx, gy)) return;
  GlyphSheet_.Transparent = false;
  GlyphBoard_.Draw(0, 0, GlyphSheet_, Bounds(gx, gy, GlyphSize, GlyphSize));
}

void TKyrSystemGraphic::DrawText(TVitrelSheet& target, int x, int y, std::string_view text, int color) {
  // Colours wrap into 0-19: colour 23 draws like colour 3.
  const int c = ((color % 20) + 20) % 20;
  // The 12 by 12 texture starts 2 pixels right and 4 down in its cell. Colour 13 gives tx = 50 and
  // ty = 68, so its last row is 79, the bottom of the graphic.
  const int tx = ColorCellSize * (c % 10) + 2;
  const int ty = ColorBandY + ColorCellSize * (c / 10) + 4;
  const uint8_t shadow = ShadowColor();
  const int w = target.Width();
  const auto byteAt = [&](size_t i) { return static_cast<unsigned char>(text[i]); };
  // The game's code page says which bytes pair up; single-byte pages have no lead bytes.
  const TCodePage& page = GameCodePage();

  size_t p = 0;
  while (p < text.size()) {
    const unsigned char b = byteAt(p);
    if (b == 0x01) { // the narrow space
      p += 1;
      x += 3;
      continue;
    }
    int k = 1;           // byte length for the advance and the right-edge rule
    size_t consumed = 1; // bytes taken from the text
    bool draw = true, builtIn = false;
    std::string_view character = text.substr(p, 1);
    if (page.IsLeadByte(b)) {
      if (p + 1 < text.size() && page.IsTrailByte(byteAt(p + 1))) {
        k = 2;
        consumed = 2;
        character = text.substr(p, 2);
      } else {
        draw = false; // a lead byte without its trail byte is a one-byte space
      }
    } else if (b == '$' && p + 1 < text.size()) {
      // "$A" draws a built-in glyph and advances 12 pixels. "$$" takes two bytes but advances 6.
      // Before anything else, as in "$5", the "$" is drawn as itself and the next byte is handled
      // on its own.
      const unsigned char next = byteAt(p + 1);
      if (IsLetter(next)) {
        k = 2;
        consumed = 2;
        builtIn = true;
        character = text.substr(p, 2);
      } else if (next == '$') {
        consumed = 2; // "$$" is one "$" of one byte's width
      }
    }
    if (draw) {
      RenderGlyph(character, builtIn);
      // In a sheet 320 wide the limit is x = 308 for one byte and 302 for a pair. At exactly the
      // limit only the four punctuation marks are drawn. A character that is left out still
      // advances x.
      const int edge = w - 6 * k - 6;
      if (x < edge || (x == edge && IsEdgePunctuation(character, page))) {
        for (int i = 0; i < GlyphSize; ++i) {
          const uint16_t* glyphLine = GlyphBoard_.ScanLine(i);
          for (int j = 0; j < GlyphSize; ++j) {
            if (glyphLine[j] == 0) continue;
            // One pass is enough for shadow and text: a shadow pixel lands one row further down,
            // and if that spot is lit too, its own colour is painted over it later.
            if (shadow != 0) SetPixel(target, x + 1 + j, y + 3 + i, shadow);
            SetPixel(target, x + j, y + 2 + i, PixelAt(Sheet, tx + j, ty + i));
          }
        }
      }
    }
    p += consumed;
    x += 6 * k;
  }
}

// Both arrows lie in the middle 16 by 16 pixels of the frame block, which DrawWindow never uses.
void TKyrSystemGraphic::DrawUpArrow(TVitrelBoard& board, int x, int y) {
  Sheet.Transparent = true;
  board.Draw(x, y, Sheet, Bounds(40, 8, 16, 8));
}

void TKyrSystemGraphic::DrawDownArrow(TVitrelBoard& board, int x, int y) {
  Sheet.Transparent = true;
  board.Draw(x, y, Sheet, Bounds(40, 16, 16, 8));
}

void TKyrSystemGraphic::DrawTimer(TVitrelBoard& board, int x, int y, int frames) {
  // The limits keep the minutes to two digits, which the fixed digit positions below depend on. A
  // negative count shows 00:00.
  frames = Clamp(frames, 0, MaxTimerFrames);
  char text[16];
  // 4530 frames give 4530 / 3600 = 1 minute and 75 % 60 = 15 seconds, "01:15"; the remainder of 30
  // frames turns the colon on.
  std::snprintf(text, sizeof text, "%.2d:%.2d", frames / 3600, (frames / 60) % 60);
  Sheet.Transparent = true;
  for (int position : {0, 1, 3, 4}) {
    const int digit = text[position] - '0';
    board.Draw(x + 8 * position, y, Sheet,
               Bounds(DigitX + DigitWidth * digit, DigitY, DigitWidth, DigitHeight));
  }
  if (frames % 60 >= 30) board.Draw(x + 16, y, Sheet, Bounds(ColonX, DigitY, DigitWidth, DigitHeight));
}

// Column and row must stay within 0 to 3: column 4 would start past the right side of the graphic,
// and row 4 would reach the shadow pieces.
void TKyrSystemGraphic::DrawMark(TVitrelBoard& board, int x, int y, int column, int row) {
  Sheet.Transparent = true;
  board.Draw(x, y, Sheet, Bounds(MarkX + 8 * column, 8 * row, 8, 8));
}

void TKyrSystemGraphic::DrawVehicleShadow(TVitrelBoard& board, int x, int y, int strength) {
  Sheet.Transparent = true;
  // A strength of 130 gives opacity 32; from 1020 upwards it is the full 255.
  Sheet.Opacity = Clamp(strength / 4, 0, 255);
  board.Draw(x, y, Sheet, Bounds(ShadowPieceX, ShadowPieceY, ShadowPieceSize, ShadowPieceSize));
  board.Draw(x, y, Sheet,
             Bounds(ShadowPieceX + ShadowPieceSize, ShadowPieceY, ShadowPieceSize, ShadowPieceSize));
  // Opacity belongs to the shared sheet, so it is put back to keep later pieces from being drawn
  // faint.
  Sheet.Opacity = 255;
}

void TKyrSystemGraphic::DrawUpArrow(int x, int y) { DrawUpArrow(DeviceBoard(), x, y); }
void TKyrSystemGraphic::DrawDownArrow(int x, int y) { DrawDownArrow(DeviceBoard(), x, y); }
void TKyrSystemGraphic::DrawTimer(int x, int y, int frames) { DrawTimer(DeviceBoard(), x, y, frames); }
void TKyrSystemGraphic::DrawMark(int x, int y, int column, int row) {
  DrawMark(DeviceBoard(), x, y, column, row);
}
void TKyrSystemGraphic::DrawVehicleShadow(int x, int y, int strength) {
  DrawVehicleShadow(DeviceBoard(), x, y, strength);
}
