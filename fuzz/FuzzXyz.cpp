// Fuzz target: the XYZ reader on arbitrary bytes must decode or raise its error, nothing else.
#include <cstddef>
#include <cstdint>

#include "media/VitrelXyz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  try {
    TVitrelXyz xyz;
    xyz.LoadFromMemory(data, size);
  } catch (const EZanError&) {
  }
  return 0;
}
