// The panorama's offsets and their placement against the camera.
#include "world/KyrgPanorama.h"

#include "data/MapUnit.h"
#include "env/ResourceFile.h"
#include "media/VitrelSheet.h"
#include "world/KyrgCharacter.h"
#include "world/KyrgMap.h"

#include <algorithm>
#include <cstring>

TKyrgPanorama* KyrgPanorama = nullptr;

void TKyrgPanorama::Clear() {
  TCatalogBaseItem::Clear();
  OffsetX = OffsetY = 0;
  PictureWidth = PictureHeight = 0;
  Sheet.SetSize(0, 0);
}

// The extra border lets a cell crossing the picture's right or bottom edge be copied in one piece.
constexpr int PanoramaBorder = 16;

void TKyrgPanorama::Load() {
  PictureWidth = PictureHeight = 0;
  Sheet.SetSize(0, 0);
  if (KyrgMap && KyrgMap->PanoramaEnabled()) {
    const std::string& name = KyrgMap->GetPanoramaName();
    if (name.empty()) {
      Sheet.SetSize(32, 32);
      Sheet.Clear();
      PictureWidth = PictureHeight = 16;
    } else {
      TVitrelSheet picture;
      picture.AutoSize = true;
      // A picture that cannot be read leaves the map without a panorama rather than ending the game
      // (a loaded game may name one the folder no longer has).
      picture.LoadFromFile(FindResourceFile(name, PanoramaFolder, ImageExtensions), false);
      const int w = picture.Width(), h = picture.Height();
      if (w > 0 && h > 0) {
        PictureWidth = w;
        PictureHeight = h;
        Sheet.SetSize(w + PanoramaBorder, h + PanoramaBorder);
        Sheet.Palette = picture.Palette;
        // The left columns repeated after the right edge, then the top rows (with those columns)
        // after the bottom; pictures narrower than the border repeat as often as it takes.
        for (int y = 0; y < h + PanoramaBorder; ++y) {
          const uint8_t* from = picture.ScanLine(y % h);
          uint8_t* to = Sheet.ScanLine(y);
          // The row again from each multiple of the width: pixel x takes picture pixel x mod w.
          for (int x = 0; x < w + PanoramaBorder; x += w)
            std::memcpy(to + x, from, static_cast<size_t>(std::min(w, w + PanoramaBorder - x)));
        }
        Sheet.UpdateColors();
      }
    }
  }
  Reposition();
}

namespace {
int32_t WrapOffset(int64_t value, int32_t pictureSize) {
  if (pictureSize <= 0) return 0;
  int64_t range = int64_t(pictureSize) * 32;
  return static_cast<int32_t>(((value % range) + range) % range);
}

// c * camera * 2 div a: the camera's share of the scroll range applied to the picture's extra size.
int32_t AxisOffset(int32_t mapTiles, int32_t viewTiles, int32_t pictureSize, int32_t viewPixels,
                   int32_t camera) {
  int64_t a = (int64_t(mapTiles) - viewTiles) * 16;
  if (a == 0) return 0;
  int64_t c = std::min<int64_t>(a, std::max<int64_t>(0, pictureSize - viewPixels));
  return static_cast<int32_t>(c * camera * 2 / a);
}
} // namespace

void TKyrgPanorama::SetOffsetX(int32_t value) { OffsetX = WrapOffset(value, PictureWidth); }
void TKyrgPanorama::SetOffsetY(int32_t value) { OffsetY = WrapOffset(value, PictureHeight); }

void TKyrgPanorama::Reposition() {
  if (!KyrgMap) return;
  bool loopX = !KyrgMap->PanoramaName.empty() ? KyrgMap->PanoramaLoopX : (KyrMap && KyrMap->PanoramaLoopX);
  bool loopY = !KyrgMap->PanoramaName.empty() ? KyrgMap->PanoramaLoopY : (KyrMap && KyrMap->PanoramaLoopY);
  if (!loopX && !KyrgMap->LoopsX())
    SetOffsetX(AxisOffset(KyrgMap->Width(), 20, PictureWidth, 320, KyrgMap->CameraX));
  if (!loopY && !KyrgMap->LoopsY())
    SetOffsetY(AxisOffset(KyrgMap->Height(), 15, PictureHeight, 240, KyrgMap->CameraY));
}

void TKyrgPanorama::MapScrolled(uint8_t direction, int32_t amount) {
  if (!KyrgMap) return;
  const bool horizontal = direction == drLeft || direction == drRight;
  if (horizontal ? !KyrgMap->PanoramaLoopsX() : !KyrgMap->PanoramaLoopsY()) {
    Reposition();
    return;
  }
  const int64_t delta = (direction == drDown || direction == drRight) ? int64_t(amount) : -int64_t(amount);
  if (horizontal)
    OffsetX = WrapOffset(OffsetX + delta, PictureWidth);
  else
    OffsetY = WrapOffset(OffsetY + delta, PictureHeight);
}

void TKyrgPanorama::Update() {
  if (!KyrgMap) return;
  // Speeds are small in any game; the square is taken wide so that no stored value can overflow.
  auto step = [](int32_t speed) {
    const int64_t square = int64_t(speed) * speed;
    return speed < 0 ? square : -square;
  };
  if (KyrgMap->PanoramaLoopsX() && KyrgMap->PanoramaScrollsX())
    if (const int32_t s = KyrgMap->PanoramaScrollSpeedX(); s != 0)
      OffsetX = WrapOffset(OffsetX + step(s), PictureWidth);
  if (KyrgMap->PanoramaLoopsY() && KyrgMap->PanoramaScrollsY())
    if (const int32_t s = KyrgMap->PanoramaScrollSpeedY(); s != 0)
      OffsetY = WrapOffset(OffsetY + step(s), PictureHeight);
}

namespace {
int WrapInto(int64_t v, int64_t size) {
  // A cell of the view lies at most one picture size away from the origin's wrapped place.
  if (v >= 0 && v < size) return static_cast<int>(v);
  if (v >= size && v < 2 * size) return static_cast<int>(v - size);
  if (v < 0 && v >= -size) return static_cast<int>(v + size);
  const int64_t r = v % size;
  return static_cast<int>(r < 0 ? r + size : r);
}
} // namespace

int TKyrgPanorama::OriginX(int shakeX) {
  // Worked out again only when the offset, the shake or the picture changed (once a frame at most).
  if (OriginKeyX_.Offset != OffsetX || OriginKeyX_.Shake != shakeX || OriginKeyX_.Size != PictureWidth) {
    OriginKeyX_ = {OffsetX, shakeX, PictureWidth};
    OriginX_ = WrapInto(int64_t(OffsetX / 32) + PictureWidth - shakeX, PictureWidth);
  }
  return OriginX_;
}

int TKyrgPanorama::OriginY(int shakeY) {
  if (OriginKeyY_.Offset != OffsetY || OriginKeyY_.Shake != shakeY || OriginKeyY_.Size != PictureHeight) {
    OriginKeyY_ = {OffsetY, shakeY, PictureHeight};
    OriginY_ = WrapInto(int64_t(OffsetY / 32) + PictureHeight - shakeY, PictureHeight);
  }
  return OriginY_;
}

void TKyrgPanorama::DrawCell(TVitrelBoard& board, int x, int y, int shakeX, int shakeY) {
  if (!KyrgMap || !KyrgMap->PanoramaEnabled() || PictureWidth < 1 || PictureHeight < 1) return;
  const int sx = WrapInto(OriginX(shakeX) + x, PictureWidth);
  const int sy = WrapInto(OriginY(shakeY) + y, PictureHeight);
  if (Sheet.Transparent || Sheet.Opacity < 255 || sx + 16 > Sheet.Width() || sy + 16 > Sheet.Height()) {
    board.Draw(x, y, Sheet, Bounds(sx, sy, 16, 16));
    return;
  }
  // The same pixels as drawing the sheet: its colours with the board's brightness taken over first.
  if (Sheet.Brightness != board.Brightness) {
    Sheet.Brightness = board.Brightness;
    Sheet.UpdateColors();
  }
  if (DrawnVersion_ != Sheet.ColorVersion() + 1) {
    const size_t width = static_cast<size_t>(Sheet.Width());
    DrawnColors_.resize(width * static_cast<size_t>(Sheet.Height()));
    const uint16_t* colors = Sheet.Colors().data();
    for (int row = 0; row < Sheet.Height(); ++row) {
      const uint8_t* indexes = Sheet.ScanLine(row);
      uint16_t* out = DrawnColors_.data() + width * static_cast<size_t>(row);
      for (size_t i = 0; i < width; ++i) out[i] = colors[indexes[i]];
    }
    DrawnVersion_ = Sheet.ColorVersion() + 1;
  }
  const size_t width = static_cast<size_t>(Sheet.Width());
  const uint16_t* source = DrawnColors_.data() + width * static_cast<size_t>(sy) + sx;
  if (x >= 0 && y >= 0 && x + 16 <= board.Width() && y + 16 <= board.Height()) {
    // The common case, a whole cell inside the board: rows of a fixed length.
    for (int row = 0; row < 16; ++row)
      std::memcpy(board.ScanLine(y + row) + x, source + width * static_cast<size_t>(row),
                  16 * sizeof(uint16_t));
    return;
  }
  const int left = std::max(0, -x), right = std::min(16, board.Width() - x);
  const int top = std::max(0, -y), bottom = std::min(16, board.Height() - y);
  if (left >= right || top >= bottom) return;
  for (int row = top; row < bottom; ++row)
    std::memcpy(board.ScanLine(y + row) + x + left, source + width * static_cast<size_t>(row) + left,
                static_cast<size_t>(right - left) * sizeof(uint16_t));
}
