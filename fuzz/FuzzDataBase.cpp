// Fuzz target: the database loader never crashes, hangs or reads past its data, fails only with the
// read error, and whatever it accepts settles after one rewrite.
#include "data/DataBaseObj.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<uint8_t> bytes(data, data + size);
  TKyrDataBase db;
  try {
    db.LoadFromBytes(bytes);
  } catch (const EZanError& e) {
    if (std::strcmp(e.what(), "Stream read error") != 0) {
      std::fprintf(stderr, "unexpected message: %s\n", e.what());
      std::abort();
    }
    return 0;
  }
  // A value the writer leaves out may read back as another one (a troop or hero ID 0 reads as 1), so
  // a file settles after one rewrite: from then on writing and reading change nothing.
  auto rewrite = [](const std::vector<uint8_t>& in) {
    TKyrDataBase copy;
    copy.LoadFromBytes(in);
    copy.System->CountSaves = false;
    return copy.SaveToBytes();
  };
  db.System->CountSaves = false;
  // Like any caller, the target catches the read error; here it is a finding: what the writer wrote
  // must read back.
  try {
    std::vector<uint8_t> settled = rewrite(db.SaveToBytes());
    if (rewrite(settled) != settled) {
      std::fprintf(stderr, "a written database does not read back the same\n");
      std::abort();
    }
  } catch (const EZanError& e) {
    std::fprintf(stderr, "a written database cannot be read back: %s\n", e.what());
    std::abort();
  }
  return 0;
}
