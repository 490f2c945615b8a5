// The parallax background behind the transparent parts of the lower map layer. Nothing of it is
// saved: after a load the picture is taken again from the map's settings.
#pragma once

#include "data/Catalog.h"
#include "media/VitrelSheet.h"

#include <cstdint>
#include <vector>

class TVitrelBoard;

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

  // Takes the picture of the map's panorama setting (a cleared 16 by 16 one when it names none; no
  // picture when the map has no panorama) and repositions it.
  void Load();
  // Back to the picture's origin, as every map starts: a looping panorama's scrolling does not carry
  // over from the map before.
  void ResetScrolling() { OffsetX = OffsetY = 0; }
  void SetOffsetX(int32_t value);
  void SetOffsetY(int32_t value);
  // On an axis where neither the map nor the panorama loops, the picture's extra size is crossed
  // exactly over the map's scroll range.
  void Reposition();
  // The map's camera moved by an amount in sixteenths of a pixel (direction drDown, drLeft, drRight
  // or drUp): a looping axis moves the picture at half the map's speed, the others are placed again.
  void MapScrolled(uint8_t direction, int32_t amount);
  // Once a frame: the auto-scroll of a looping panorama, by the square of its speed.
  void Update();
  // The 16 by 16 piece of the picture behind the screen cell at (x, y), the screen shake applied.
  void DrawCell(TVitrelBoard& board, int x, int y, int shakeX, int shakeY);

private:
  // The picture pixel drawn at the board's (0, 0), wrapped into the picture, for an offset and shake.
  int OriginX(int shakeX);
  int OriginY(int shakeY);
  struct TOriginKey {
    int32_t Offset = -1, Shake = 0, Size = 0;
  };
  TOriginKey OriginKeyX_, OriginKeyY_;
  int OriginX_ = 0, OriginY_ = 0;
  // The board colour of every picture pixel, made again whenever the sheet's colours change: an
  // opaque picture's cells (up to some 300 a frame) are then plain row copies.
  std::vector<uint16_t> DrawnColors_;
  uint64_t DrawnVersion_ = 0; // the sheet's colour version DrawnColors_ was made at, plus 1
};

extern TKyrgPanorama* KyrgPanorama;
