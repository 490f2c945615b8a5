// The parallax background behind the transparent parts of the lower map layer. Nothing of it is
// saved: after a load the picture is taken again from the map's settings.
#pragma once

#include "data/Catalog.h"
#include "media/VitrelSheet.h"

#include <cstdint>

class TKyrgPanorama : public TCatalogBaseItem {
public:
  TKyrgPanorama() { Clear(); }
  // No chunks: the section is the single closing byte.
  void Clear() override;

  int32_t OffsetX = 0; // thirty-seconds of a pixel, 0 to 32 * PictureWidth - 1
  int32_t OffsetY = 0;
  int32_t PictureWidth = 0;
  int32_t PictureHeight = 0;
  TVitrelSheet Sheet; // the picture with 16 pixels of its left and top edges repeated after it

  // Takes the picture of the map's panorama setting and repositions it. Seam: reading the picture
  // file belongs to the panorama drawing; until it exists the panorama has no picture (size 0).
  void Load();
  void SetOffsetX(int32_t value);
  void SetOffsetY(int32_t value);
  // On an axis where neither the map nor the panorama loops, the picture's extra size is crossed
  // exactly over the map's scroll range.
  void Reposition();
};

extern TKyrgPanorama* KyrgPanorama;
