// Fuzz target: the PNG reader on arbitrary bytes must decode or raise its error, nothing else.
#include <cstddef>
#include <cstdint>

#include "media/VitrelPng.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  try {
    TVitrelPng png;
    png.LoadFromMemory(data, size);
  } catch (const EZanError&) {
  }
  return 0;
}
