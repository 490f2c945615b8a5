// Fuzz target: the map tree loader never crashes, hangs or reads past its data, fails only with its
// own messages, and what it accepts settles after one rewrite.
#include "data/MapTree.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  TKyrMapTree tree;
  tree.TemporaryFolder.clear(); // never touch real temporary copies
  try {
    tree.LoadFileBytes(data, size);
  } catch (const EZanError& e) {
    if (std::strcmp(e.what(), "Stream read error") != 0 && std::strcmp(e.what(), "Invalid Map") != 0) {
      std::fprintf(stderr, "unexpected message: %s\n", e.what());
      std::abort();
    }
    return 0;
  }
  // The lookups a game makes on a loaded tree must hold on any tree.
  for (int32_t i = 0; i < tree.Count(); ++i) {
    int32_t id = tree.Items(i)->ID;
    (void)tree.MusicSource(id);
    (void)tree.Permission(id, TKyrMapPermission::Teleport);
    (void)tree.EncounterTroops(id, 3, 4);
  }
  // A troop ID 0 is left out by the writer and reads back as 1, so a file settles after one rewrite.
  auto rewrite = [](const std::vector<uint8_t>& in) {
    TKyrMapTree copy;
    copy.TemporaryFolder.clear();
    copy.LoadFileBytes(in);
    return copy.SaveFileBytes();
  };
  // Like any caller, the target catches the read error; here it is a finding: what the writer wrote
  // must read back.
  try {
    std::vector<uint8_t> settled = rewrite(tree.SaveFileBytes());
    if (rewrite(settled) != settled) {
      std::fprintf(stderr, "a written map tree does not read back the same\n");
      std::abort();
    }
  } catch (const EZanError& e) {
    std::fprintf(stderr, "a written map tree cannot be read back: %s\n", e.what());
    std::abort();
  }
  return 0;
}
