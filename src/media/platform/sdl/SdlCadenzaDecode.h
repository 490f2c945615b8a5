// Wave files decoded for the mixer, within bounds on what a file can make the decoder allocate.
#pragma once

#include "media/platform/sdl/WaveMixer.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// Sample rates a recording can have; a header stating another is damaged. At 1 Hz every byte of the
// file would become 44,100 frames.
constexpr int MinWaveRate = 1000;
constexpr int MaxWaveRate = 384000;
// The most stereo frames a decoded sound may hold, at its own rate and at the mixer rate: 128 MiB of
// samples, over twelve minutes at 44.1 kHz.
constexpr size_t MaxDecodedWaveFrames = size_t{1} << 25;

struct TWaveDecoding {
  // The sound in the mixer's format, or nullptr.
  std::shared_ptr<TPcmSound> Sound;
  // Why a readable wave was refused (a rate outside the range, a sound too long); empty when it
  // decoded and also when the bytes are no wave SDL can read, which is not worth a warning.
  std::string Refusal;
};

// Decodes a RIFF wave file (any encoding SDL reads) to the mixer's format. The header is checked
// before anything is decoded, so a refused file costs no more memory than its own bytes.
TWaveDecoding DecodeWave(const std::vector<uint8_t>& bytes);

// The same, without the reason: nullptr when the file cannot be decoded or is refused.
std::shared_ptr<TPcmSound> DecodeWaveFile(const std::vector<uint8_t>& bytes);
