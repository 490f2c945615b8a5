// Fuzz target: the wave decoder, with its bounds on sample rate and decoded length.
// Links: zan_platform_sdl
#include "media/platform/sdl/SdlCadenzaDecode.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::vector<uint8_t> bytes(data, data + size);
  const TWaveDecoding decoded = DecodeWave(bytes);
  // Whatever decodes is within the cap and in whole stereo frames.
  if (decoded.Sound &&
      (decoded.Sound->Frames() > MaxDecodedWaveFrames || decoded.Sound->Samples.size() % 2 != 0))
    std::abort();
  if (decoded.Sound && !decoded.Refusal.empty()) std::abort();
  return 0;
}
