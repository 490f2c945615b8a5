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
  if (map.LowerLayer.Width() != std::max(map.Width, 0) || map.UpperLayer.Height() != std::max(map.Height, 0))
    std::abort();
  for (int y : {-1, 0, map.Height - 1, map.Height})
    for (int x : {-1, 0, map.Width - 1, map.Width}) {
      int lower = map.LowerTile(x, y), upper = map.UpperTile(x, y);
      if (lower < -1 || lower > 65535 || upper < -1 || upper > 65535) std::abort();
    }
  // Writing a map the size a file can describe must give back the same map.
  if (map.LowerLayer.ByteSize() > (uint64_t(1) << 22)) return 0;
  // A hero ID 0 in a page condition is left out by the writer and reads back as 1, so a file settles
  // after one rewrite.
  auto rewrite = [](const std::vector<uint8_t>& in) {
    TKyrMap copy;
    copy.ParseFileBytes(in.data(), in.size());
    copy.CountSaves = false;
    return copy.SaveFileBytes();
  };
  map.CountSaves = false;
  std::vector<uint8_t> settled = rewrite(map.SaveFileBytes());
  if (rewrite(settled) != settled) {
    std::fprintf(stderr, "a written map unit does not read back the same\n");
    std::abort();
  }
  return 0;
}
