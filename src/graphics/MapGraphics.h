// What a loaded map unit draws with: its tile renderer and its character sprite cache.
#pragma once

#include "data/MapUnit.h"
#include "graphics/CharSetGraphic.h"
#include "graphics/ChipSetGraphic.h"

// The drawing side of a map unit, owned by it (TKyrMap::SetGraphics): loading a map hands its
// chipset to ChipSet and its event graphics to CharSet.
class TKyrMapGraphicSet : public TKyrMapGraphics {
public:
  void PrepareChipSet(const TKyrChipSetItem& chipSet) override { ChipSet.SetChipSet(&chipSet); }
  void ClearMarks() override { CharSet.ClearMarks(); }
  void Acquire(const std::string& fileName) override { CharSet.Acquire(fileName); }
  void Purge() override { CharSet.Purge(); }

  TKyrChipSetGraphic ChipSet;
  TKyrCharSetGraphic CharSet;
};

// The graphics of a map unit, or null when it has none (or one of another kind).
inline TKyrMapGraphicSet* MapGraphicsOf(const TKyrMap* map) {
  return map != nullptr ? dynamic_cast<TKyrMapGraphicSet*>(map->Graphics()) : nullptr;
}

// The graphics of a map unit, given to it first when it has none.
TKyrMapGraphicSet& EnsureMapGraphics(TKyrMap& map);
