// The drawing side of a map unit.
#include "graphics/MapGraphics.h"

TKyrMapGraphicSet& EnsureMapGraphics(TKyrMap& map) {
  if (TKyrMapGraphicSet* graphics = MapGraphicsOf(&map)) return *graphics;
  auto graphics = std::make_unique<TKyrMapGraphicSet>();
  TKyrMapGraphicSet& result = *graphics;
  map.SetGraphics(std::move(graphics));
  return result;
}
