// Fuzz target: the MIDI file reader and a few seconds of sequencing of whatever it accepts.
// Links: zan_platform_sdl
#include "media/platform/sdl/FluidSequence.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace {
// A sink that only swallows what the sequencer sends.
class TNullSink : public IMidiSink {
public:
  void ChannelMessage(uint8_t, uint8_t, uint8_t) override {}
  void SystemExclusive(const uint8_t*, size_t) override {}
  void NotesOff() override {}
  void Render(float* out, int frames) override {
    for (int i = 0; i < 2 * frames; ++i) out[i] = 0.0f;
  }
};
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  auto sequence = ParseMidiFile(data, size);
  if (!sequence) return 0;
  TMidiSequencer sequencer(std::move(sequence), 8000);
  sequencer.SetTempoPercent(1000);
  TNullSink sink;
  std::vector<float> buffer(2 * 512);
  for (int i = 0; i < 64; ++i) sequencer.Render(sink, buffer.data(), 512);
  return 0;
}
