// Small movies made at test time: an uncompressed AVI whose pictures are 24-bit DIB frames drawn by
// a function, with an optional 16-bit PCM sound track. Header-only.
#pragma once

#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

// Builds an AVI file in memory from a spec: a header list with one stream list per track, then the
// sound and picture chunks, then an index of them. Open writes a tag with a zero size and returns
// where that size stands; Close fills it in, so nested chunks must be closed from the inside out.
// MakeTestMovie asks the spec's Pixel function for each pixel, so it must be set when there are
// pictures to draw. StandardTestMovie supplies a ready spec whose pictures can be told apart by
// colour.
struct TTestMovieColour {
  uint8_t R, G, B;
};

struct TTestMovieSpec {
  int Width = 64, Height = 48;
  // Used as a divisor for picture time and sound length, so it must not be 0.
  int FramesPerSecond = 10;
  int Frames = 3;
  // The colour of pixel (x, y) of picture `frame`.
  std::function<TTestMovieColour(int frame, int x, int y)> Pixel;
  // Mono 16-bit sound at this rate with a square wave of this amplitude; no track when 0.
  int SoundRate = 0;
  // Written as a signed 16-bit sample and its negative, so keep it within 0 to 32767.
  int SoundAmplitude = 8000;
};

namespace test_movie_detail {
// The lowest byte goes first, as RIFF files want it, whatever the byte order of the machine.
inline void Put32(std::vector<uint8_t>& out, uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}
inline void Put16(std::vector<uint8_t>& out, uint16_t v) {
  out.push_back(static_cast<uint8_t>(v));
  out.push_back(static_cast<uint8_t>(v >> 8));
}
inline void PutTag(std::vector<uint8_t>& out, const char* tag) { out.insert(out.end(), tag, tag + 4); }
// Overwrites four bytes that must already be there; it does not grow the buffer.
inline void Set32(std::vector<uint8_t>& out, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) out[at + i] = static_cast<uint8_t>(v >> (8 * i));
}
// Starts a chunk or list; returns where its size goes.
inline size_t Open(std::vector<uint8_t>& out, const char* tag, const char* listType = nullptr) {
  PutTag(out, tag);
  const size_t at = out.size();
  Put32(out, 0);
  // The list type comes after the size field and so counts as part of the list's content.
  if (listType) PutTag(out, listType);
  return at;
}
inline void Close(std::vector<uint8_t>& out, size_t at) {
  // The size leaves out the tag and the size field itself: the 14 values of the avih chunk give
  // 56.
  Set32(out, at, static_cast<uint32_t>(out.size() - at - 4));
  // RIFF chunks start at even offsets. The padding byte comes after the size is set, so this chunk
  // does not count it but the list around it does.
  if (out.size() % 2) out.push_back(0);
}
} // namespace test_movie_detail

inline std::vector<uint8_t> MakeTestMovie(const TTestMovieSpec& spec) {
  using namespace test_movie_detail;
  // DIB rows are padded to a multiple of 4 bytes: a width of 5 needs 15 bytes and takes 16.
  const int stride = (spec.Width * 3 + 3) / 4 * 4;
  const uint32_t frameBytes = static_cast<uint32_t>(stride * spec.Height);
  const bool sound = spec.SoundRate > 0;
  // Whole samples only: 22050 at 10 pictures a second gives 2205, but at 12 it gives 1837 and
  // drops the half.
  const int samplesPerFrame = sound ? spec.SoundRate / spec.FramesPerSecond : 0;
  std::vector<uint8_t> out;
  const size_t riff = Open(out, "RIFF", "AVI ");
  const size_t hdrl = Open(out, "LIST", "hdrl");
  const size_t avih = Open(out, "avih");
  // Microseconds per picture: 100000 at 10 pictures a second.
  Put32(out, static_cast<uint32_t>(1000000 / spec.FramesPerSecond));
  Put32(out, frameBytes * static_cast<uint32_t>(spec.FramesPerSecond));
  Put32(out, 0);
  Put32(out, 0x10); // has an index
  Put32(out, static_cast<uint32_t>(spec.Frames));
  Put32(out, 0);
  Put32(out, sound ? 2 : 1);
  Put32(out, frameBytes);
  Put32(out, static_cast<uint32_t>(spec.Width));
  Put32(out, static_cast<uint32_t>(spec.Height));
  for (int i = 0; i < 4; ++i) Put32(out, 0);
  Close(out, avih);
  {
    const size_t strl = Open(out, "LIST", "strl");
    const size_t strh = Open(out, "strh");
    PutTag(out, "vids");
    PutTag(out, "DIB ");
    Put32(out, 0);
    Put32(out, 0);
    Put32(out, 0);
    // Scale 1 with the next value as rate: rate divided by scale is the pictures per second.
    Put32(out, 1);
    Put32(out, static_cast<uint32_t>(spec.FramesPerSecond));
    Put32(out, 0);
    Put32(out, static_cast<uint32_t>(spec.Frames));
    Put32(out, frameBytes);
    Put32(out, 0xFFFFFFFFu);
    Put32(out, 0);
    Put16(out, 0);
    Put16(out, 0);
    Put16(out, static_cast<uint16_t>(spec.Width));
    Put16(out, static_cast<uint16_t>(spec.Height));
    Close(out, strh);
    const size_t strf = Open(out, "strf");
    Put32(out, 40);
    Put32(out, static_cast<uint32_t>(spec.Width));
    Put32(out, static_cast<uint32_t>(spec.Height)); // bottom-up rows
    Put16(out, 1);
    Put16(out, 24);
    Put32(out, 0);
    Put32(out, frameBytes);
    for (int i = 0; i < 4; ++i) Put32(out, 0);
    Close(out, strf);
    Close(out, strl);
  }
  // The sound list must come second, because the data chunks name their stream by its place here:
  // 00 for pictures, 01 for sound.
  if (sound) {
    const size_t strl = Open(out, "LIST", "strl");
    const size_t strh = Open(out, "strh");
    PutTag(out, "auds");
    Put32(out, 0);
    Put32(out, 0);
    Put32(out, 0);
    Put32(out, 0);
    Put32(out, 2);                                         // scale: block align
    Put32(out, static_cast<uint32_t>(spec.SoundRate * 2)); // rate: bytes per second
    Put32(out, 0);
    // The length counts blocks of 2 bytes, which for mono 16-bit sound is the number of samples.
    Put32(out, static_cast<uint32_t>(samplesPerFrame * spec.Frames));
    Put32(out, static_cast<uint32_t>(samplesPerFrame * 2));
    Put32(out, 0xFFFFFFFFu);
    Put32(out, 2);
    for (int i = 0; i < 4; ++i) Put16(out, 0);
    Close(out, strh);
    const size_t strf = Open(out, "strf");
    Put16(out, 1); // PCM
    Put16(out, 1);
    Put32(out, static_cast<uint32_t>(spec.SoundRate));
    Put32(out, static_cast<uint32_t>(spec.SoundRate * 2));
    Put16(out, 2);
    Put16(out, 16);
    Close(out, strf);
    Close(out, strl);
  }
  Close(out, hdrl);
  struct TIndexEntry {
    const char* Tag;
    uint32_t Offset, Size;
  };
  std::vector<TIndexEntry> index;
  const size_t movi = Open(out, "LIST", "movi");
  // Index offsets count from the "movi" tag, which follows the 4-byte size field, so the first
  // chunk is at offset 4.
  const size_t moviTag = movi + 4;
  for (int f = 0; f < spec.Frames; ++f) {
    if (sound) {
      // Noted before Open, while the end of the buffer is still where the chunk's tag will go.
      index.push_back(
          {"01wb", static_cast<uint32_t>(out.size() - moviTag), static_cast<uint32_t>(samplesPerFrame * 2)});
      const size_t chunk = Open(out, "01wb");
      // The wave changes sign after 20 samples, a period of 40: about 551 Hz at a rate of 22050.
      // It starts afresh with each picture.
      for (int i = 0; i < samplesPerFrame; ++i)
        Put16(out, static_cast<uint16_t>(
                       static_cast<int16_t>((i / 20) % 2 ? spec.SoundAmplitude : -spec.SoundAmplitude)));
      Close(out, chunk);
    }
    index.push_back({"00db", static_cast<uint32_t>(out.size() - moviTag), frameBytes});
    const size_t chunk = Open(out, "00db");
    // The positive height in the header means the bottom row is stored first, while Pixel counts y
    // from the top.
    for (int row = spec.Height - 1; row >= 0; --row) {
      for (int x = 0; x < spec.Width; ++x) {
        const TTestMovieColour c = spec.Pixel(f, x, row);
        out.push_back(c.B);
        out.push_back(c.G);
        out.push_back(c.R);
      }
      for (int p = spec.Width * 3; p < stride; ++p) out.push_back(0);
    }
    Close(out, chunk);
  }
  Close(out, movi);
  const size_t idx1 = Open(out, "idx1");
  for (const TIndexEntry& entry : index) {
    PutTag(out, entry.Tag);
    // The key frame flag: uncompressed pictures can each be shown without an earlier one.
    Put32(out, 0x10);
    Put32(out, entry.Offset);
    Put32(out, entry.Size);
  }
  Close(out, idx1);
  Close(out, riff);
  return out;
}

// The colours of the standard test movie: picture n is filled with kTestMovieColours[n % 4], with a
// white square in its top-left quarter.
inline const TTestMovieColour kTestMovieColours[4] = {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {255, 255, 0}};
// The defaults give 0.6 seconds of film; a sound rate of 0 leaves the sound track out.
inline TTestMovieSpec StandardTestMovie(int frames = 6, int fps = 10, int soundRate = 22050) {
  TTestMovieSpec spec;
  spec.Frames = frames;
  spec.FramesPerSecond = fps;
  spec.SoundRate = soundRate;
  spec.Pixel = [](int frame, int x, int y) {
    // The size stays at the spec's 64 x 48, so the square covers a quarter of each side.
    if (x < 16 && y < 12) return TTestMovieColour{255, 255, 255};
    return kTestMovieColours[frame % 4];
  };
  return spec;
}
