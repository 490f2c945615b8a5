// Decoding wave files: the header checked against the bounds, then SDL's reader and converter.
#include "media/platform/sdl/SdlCadenzaDecode.h"

#include <SDL.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <optional>

namespace {

uint32_t Little(const uint8_t* p, int bytes) {
  uint32_t value = 0;
  for (int i = bytes - 1; i >= 0; --i) value = (value << 8) | p[i];
  return value;
}

// What the header says, read the way SDL reads it: the first format chunk and the data chunk after
// it, the data cut to what the file holds.
struct TWaveHeader {
  uint32_t Tag = 0;
  uint32_t Channels = 0;
  uint32_t Rate = 0;
  uint32_t Bits = 0;
  bool HasFormat = false;
  bool HasData = false;
  uint64_t DataBytes = 0;
};

std::optional<TWaveHeader> ReadHeader(const std::vector<uint8_t>& bytes) {
  if (bytes.size() < 12 || std::memcmp(bytes.data(), "RIFF", 4) != 0 ||
      std::memcmp(bytes.data() + 8, "WAVE", 4) != 0)
    return std::nullopt;
  TWaveHeader header;
  size_t at = 12;
  while (bytes.size() - at >= 8) {
    const uint8_t* chunk = bytes.data() + at;
    const uint64_t size = Little(chunk + 4, 4);
    at += 8;
    const size_t available = static_cast<size_t>(std::min<uint64_t>(size, bytes.size() - at));
    const uint8_t* body = bytes.data() + at;
    if (std::memcmp(chunk, "fmt ", 4) == 0 && !header.HasFormat && available >= 16) {
      header.Tag = Little(body, 2);
      header.Channels = Little(body + 2, 2);
      header.Rate = Little(body + 4, 4);
      header.Bits = Little(body + 14, 2);
      // The extensible layout names the real encoding in the first two bytes of its sub-format.
      if (header.Tag == 0xFFFE && available >= 26) header.Tag = Little(body + 24, 2);
      header.HasFormat = true;
    } else if (std::memcmp(chunk, "data", 4) == 0 && header.HasFormat) {
      header.HasData = true;
      header.DataBytes = available;
      break;
    }
    // Chunks are padded to an even length.
    const uint64_t skip = size + (size & 1);
    if (skip >= bytes.size() - at) break;
    at += static_cast<size_t>(skip);
  }
  return header;
}

void PutLittle(uint8_t* p, uint32_t value) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<uint8_t>(value >> (8 * i));
}

// SDL allocates the length a chunk states before it finds the file shorter: a copy with the chunk
// that runs past the end (and the RIFF length) cut to what the file holds, or nothing when every
// length is true.
std::optional<std::vector<uint8_t>> WithTrueLengths(const std::vector<uint8_t>& bytes) {
  std::optional<std::vector<uint8_t>> fixed;
  const auto patch = [&](size_t at, uint64_t length) {
    if (!fixed) fixed = bytes;
    PutLittle(fixed->data() + at, static_cast<uint32_t>(length));
  };
  if (Little(bytes.data() + 4, 4) > bytes.size() - 8) patch(4, bytes.size() - 8);
  for (size_t at = 12; bytes.size() - at >= 8;) {
    const uint64_t size = Little(bytes.data() + at + 4, 4);
    const uint64_t available = bytes.size() - at - 8;
    if (size > available) {
      patch(at + 4, available);
      break;
    }
    at += 8 + static_cast<size_t>(size + (size & 1));
    if (at > bytes.size()) break;
  }
  return fixed;
}

std::string RateRefusal(uint64_t rate) {
  if (rate >= static_cast<uint64_t>(MinWaveRate) && rate <= static_cast<uint64_t>(MaxWaveRate)) return {};
  return "sample rate " + std::to_string(rate) + " Hz is outside " + std::to_string(MinWaveRate) + " to " +
         std::to_string(MaxWaveRate) + " Hz";
}

// Frames at the source rate, and what they become at the mixer rate, both within the cap.
std::string LengthRefusal(uint64_t frames, uint64_t rate) {
  const uint64_t resampled = (frames * MixerRate + rate / 2) / rate;
  const uint64_t most = std::max(frames, resampled);
  if (most <= MaxDecodedWaveFrames) return {};
  constexpr uint64_t FrameBytes = 2 * sizeof(int16_t);
  constexpr uint64_t MiB = uint64_t{1} << 20;
  return "decoded it would take " + std::to_string((most * FrameBytes + MiB - 1) / MiB) +
         " MB, more than the " + std::to_string(MaxDecodedWaveFrames * FrameBytes / MiB) +
         " MB a sound may take";
}

// The refusal the header alone decides, before SDL allocates anything.
std::string HeaderRefusal(const TWaveHeader& header) {
  if (!header.HasFormat) return {};
  if (std::string rate = RateRefusal(header.Rate); !rate.empty()) return rate;
  if (!header.HasData || header.Channels == 0) return {};
  // ADPCM packs a sample into four bits; an encoding with no size stated is counted the same way, so
  // the estimate is never below what SDL will make of it.
  const bool adpcm = header.Tag == 0x0002 || header.Tag == 0x0011;
  const uint64_t bits = adpcm || header.Bits == 0 ? 4 : header.Bits;
  return LengthRefusal(header.DataBytes * 8 / (bits * header.Channels), header.Rate);
}

} // namespace

TWaveDecoding DecodeWave(const std::vector<uint8_t>& bytes) {
  const std::optional<TWaveHeader> header = ReadHeader(bytes);
  if (!header || bytes.size() > static_cast<size_t>(INT_MAX)) return {};
  if (std::string refusal = HeaderRefusal(*header); !refusal.empty()) return {nullptr, std::move(refusal)};

  const std::optional<std::vector<uint8_t>> fixed = WithTrueLengths(bytes);
  const std::vector<uint8_t>& input = fixed ? *fixed : bytes;
  SDL_RWops* rw = SDL_RWFromConstMem(input.data(), static_cast<int>(input.size()));
  if (!rw) return {};
  SDL_AudioSpec spec{};
  Uint8* buffer = nullptr;
  Uint32 length = 0;
  if (!SDL_LoadWAV_RW(rw, 1, &spec, &buffer, &length)) return {};
  std::unique_ptr<Uint8, decltype(&SDL_FreeWAV)> owned(buffer, &SDL_FreeWAV);
  // A wave without samples is no sound (and has no buffer to convert).
  if (length == 0 || buffer == nullptr || spec.channels == 0) return {};
  // What SDL read is checked again: it is what the rest is sized by.
  if (std::string rate = RateRefusal(spec.freq < 0 ? 0 : static_cast<uint64_t>(spec.freq)); !rate.empty())
    return {nullptr, std::move(rate)};
  const uint64_t frameBytes = static_cast<uint64_t>(SDL_AUDIO_BITSIZE(spec.format) / 8) * spec.channels;
  if (frameBytes == 0) return {};
  if (std::string tooLong = LengthRefusal(length / frameBytes, static_cast<uint64_t>(spec.freq));
      !tooLong.empty())
    return {nullptr, std::move(tooLong)};

  // SDL converts the encoding and the channels; the rate is changed here, since SDL's stream
  // resampler holds back the last few hundred frames of a short sound.
  SDL_AudioCVT cvt;
  if (SDL_BuildAudioCVT(&cvt, spec.format, spec.channels, spec.freq, AUDIO_S16SYS, 2, spec.freq) < 0)
    return {};
  if (length > static_cast<Uint32>(INT_MAX / std::max(1, cvt.len_mult))) return {};
  std::vector<uint8_t> work(static_cast<size_t>(length) * static_cast<size_t>(cvt.len_mult));
  std::memcpy(work.data(), buffer, length);
  owned.reset();
  cvt.buf = work.data();
  cvt.len = static_cast<int>(length);
  if (cvt.needed && SDL_ConvertAudio(&cvt) != 0) return {};
  const size_t converted = cvt.needed ? static_cast<size_t>(cvt.len_cvt) : length;
  TPcmSound native;
  native.Samples.resize(converted / (2 * sizeof(int16_t)) * 2);
  std::memcpy(native.Samples.data(), work.data(), native.Samples.size() * sizeof(int16_t));
  work = {};
  auto sound = std::make_shared<TPcmSound>(ResampleToMixerRate(std::move(native), spec.freq));
  if (sound->Frames() == 0) return {};
  return {std::move(sound), {}};
}

std::shared_ptr<TPcmSound> DecodeWaveFile(const std::vector<uint8_t>& bytes) {
  return DecodeWave(bytes).Sound;
}
