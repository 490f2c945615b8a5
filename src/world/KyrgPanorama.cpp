// The panorama's offsets and their placement against the camera.
#include "world/KyrgPanorama.h"

#include "data/MapUnit.h"
#include "world/KyrgMap.h"

#include <algorithm>

TKyrgPanorama* KyrgPanorama = nullptr;

void TKyrgPanorama::Clear() {
  TCatalogBaseItem::Clear();
  OffsetX = OffsetY = 0;
  PictureWidth = PictureHeight = 0;
  Sheet.SetSize(0, 0);
}

void TKyrgPanorama::Load() {
  PictureWidth = PictureHeight = 0;
  Sheet.SetSize(0, 0);
  Reposition();
}

namespace {
int32_t WrapOffset(int32_t value, int32_t pictureSize) {
  if (pictureSize <= 0) return 0;
  int64_t range = int64_t(pictureSize) * 32;
  return static_cast<int32_t>(((int64_t(value) % range) + range) % range);
}

// c * camera * 2 div a: the camera's share of the scroll range applied to the picture's extra size.
int32_t AxisOffset(int32_t mapTiles, int32_t viewTiles, int32_t pictureSize, int32_t viewPixels,
                   int32_t camera) {
  int64_t a = int64_t(mapTiles - viewTiles) * 16;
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
