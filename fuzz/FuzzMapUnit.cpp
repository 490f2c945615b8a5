// Fuzz target: the map unit loader never crashes, hangs or reads past its data, fails only with its
// own messages, keeps its layers consistent, and what it accepts settles after one rewrite.
#include "data/DataBaseObj.h"
#include "data/MapUnit.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  TKyrDataBase db; // one chipset, ID 1
  TKyrMap map;
  try {
    map.LoadFileBytes(data, size);
  } catch (const EZanError& e) {
    if (std::strcmp(e.what(), "Stream read error") != 0 &&
        std::strcmp(e.what(), "Invalid ChipSet Name") != 0) {
      std::fprintf(stderr, "unexpected message: %s\n", e.what());
      std::abort();
    }
    return 0;
  }
  // A layer has the size it had when its chunk was read (or that of Clear); its lookups stay in range
  // at and around its edges and at the map's.
  for (const TKyrMapLayer* layer : {&map.LowerLayer, &map.UpperLayer}) {
    if (layer->Width() < 0 || layer->Height() < 0) std::abort();
    for (int y : {-1, 0, layer->Height() - 1, layer->Height(), map.Height - 1, map.Height})
      for (int x : {-1, 0, layer->Width() - 1, layer->Width(), map.Width - 1, map.Width}) {
        int tile = layer->Tile(x, y);
        if (tile < -1 || tile > 65535) std::abort();
        if ((x < 0 || y < 0 || x >= layer->Width() || y >= layer->Height()) && !map.LoopsX() &&
            !map.LoopsY() && tile != -1)
          std::abort();
      }
  }
  // Writing a map the size a file can describe must give back the same map.
  if (uint64_t(std::max(map.Width, 0)) * uint64_t(std::max(map.Height, 0)) * 2 > (uint64_t(1) << 22))
    return 0;
  // A hero ID 0 in a page condition is left out by the writer and reads back as 1, so a file settles
  // after one rewrite.
  auto rewrite = [](const std::vector<uint8_t>& in) {
    TKyrMap copy;
    copy.ParseFileBytes(in.data(), in.size());
    copy.CountSaves = false;
    return copy.SaveFileBytes();
  };
  map.CountSaves = false;
  // Like any caller, the target catches the read error; here it is a finding: what the writer wrote
  // must read back.
  try {
    std::vector<uint8_t> settled = rewrite(map.SaveFileBytes());
    if (rewrite(settled) != settled) {
      std::fprintf(stderr, "a written map unit does not read back the same\n");
      std::abort();
    }
  } catch (const EZanError& e) {
    std::fprintf(stderr, "a written map unit cannot be read back: %s\n", e.what());
    std::abort();
  }
  return 0;
}
