// Sheets, their colour tables and colour controls, and the board with every way of drawing onto it.
#include "media/VitrelSheet.h"

#include "base/Resources.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>
#include <numbers>
#include <string>

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#include <immintrin.h>
#endif

#include "base/Errors.h"
#include "base/FileSystem.h"
#include "base/ZanMath.h"
#include "env/ResourceFile.h"
#include "media/BmpReader.h"
#include "media/VitrelPng.h"
#include "media/VitrelXyz.h"

namespace {

// A full turn is divided into 256 steps, so entry 64 is a quarter turn. Users of the tables can
// then wrap an angle with & 255 instead of a remainder.
std::array<double, 256> MakeTable(bool cosine) {
  std::array<double, 256> table{};
  for (int i = 0; i < 256; ++i)
    table[i] = cosine ? std::cos(i * std::numbers::pi / 128) : std::sin(i * std::numbers::pi / 128);
  return table;
}

// Truncation and rounding of reals into a range where later integer arithmetic cannot overflow;
// a value that is not a number counts as 0.
constexpr double kCoordLimit = 1 << 30;
int TruncInt(double value) {
  // Only a NaN differs from itself. It is caught first because limiting works by comparisons,
  // which are false for a NaN, and converting one to an integer is undefined.
  if (!(value == value)) return 0;
  return static_cast<int>(Trunc(Clamp(value, -kCoordLimit, kCoordLimit)));
}
int RoundInt(double value) {
  if (!(value == value)) return 0;
  return static_cast<int>(RoundHalfEven(Clamp(value, -kCoordLimit, kCoordLimit)));
}
// A 16.16 fixed-point value; values beyond 32 bits wrap as 32-bit integers do.
uint32_t Fixed(double value) {
  if (!(value == value)) return 0;
  // The limit stays below 2^53, where doubles still hold integers exactly, and far inside int64_t.
  // The final cast keeps the low 32 bits, so -0.5 in 16.16 (-32768) becomes 0xFFFF8000 and adding
  // steps to it later still gives the right sum modulo 2^32.
  return static_cast<uint32_t>(static_cast<int64_t>(Trunc(Clamp(value, -9.0e15, 9.0e15))));
}

// Clips a 1:1 copy of `source` (inside a srcW x srcH image) to (x, y) of a dstW x dstH image.
// On success `source` and (x, y) are the visible part.
bool ClipCopy(int& x, int& y, TRect& source, int srcW, int srcH, int dstW, int dstH) {
  // The work is done in 64 bits, since differences of extreme int coordinates would overflow in
  // 32.
  int64_t sl = source.Left, st = source.Top, sr = source.Right, sb = source.Bottom;
  int64_t dx = x, dy = y;
  // Cutting the source on its left moves the target right by the same amount: a source starting at
  // -3 is drawn from x + 3.
  if (sl < 0) dx -= sl, sl = 0;
  if (st < 0) dy -= st, st = 0;
  sr = std::min<int64_t>(sr, srcW);
  sb = std::min<int64_t>(sb, srcH);
  // The reverse case: a target at -5 drops the first five source columns and starts at 0.
  if (dx < 0) sl -= dx, dx = 0;
  if (dy < 0) st -= dy, dy = 0;
  // The far edges come last because the room left depends on the near edges already moved. A 10
  // wide source drawn at x = -3 onto a 5 wide image has sl = 3 and dx = 0 by now, so sr becomes 8
  // and five columns remain.
  sr = std::min<int64_t>(sr, sl + (dstW - dx));
  sb = std::min<int64_t>(sb, st + (dstH - dy));
  // The arguments are still untouched here, so a caller that gets false must not treat them as
  // clipped.
  if (sr <= sl || sb <= st) return false;
  source = TRect{static_cast<int>(sl), static_cast<int>(st), static_cast<int>(sr), static_cast<int>(sb)};
  x = static_cast<int>(dx);
  y = static_cast<int>(dy);
  return true;
}

// Rectangles that do not meet give a right or bottom edge before the left or top one; the result
// is not normalised to an empty rectangle at some fixed place.
TRect Intersect(const TRect& a, const TRect& b) {
  return TRect{std::max(a.Left, b.Left), std::max(a.Top, b.Top), std::min(a.Right, b.Right),
               std::min(a.Bottom, b.Bottom)};
}

// ---- Pixel kernels ---------------------------------------------------------------------------

enum TDrawMode { kOpaque = 0, kTransparent = 1, kBlend = 2, kBlendTransparent = 3 };

// What one sheet drawing needs per pixel: the colour table, the mode and the blend weights.
// Blending weighs the sheet colour a with w = opacity + 1 and the board pixel d with v = 257 - w
// per channel: ((w a + v d) & 0xFFFF) >> 8. The weights add up to 257, not 256.
struct TDrawContext {
  // Not owned. It must point to 256 entries, since the kernels index it with a whole byte and make
  // no range check.
  const uint16_t* Colors;
  // An OR of the mode bits: 1 leaves the board alone at index 0, 2 blends, and 3 does both.
  int Mode;
  uint16_t W, V;
};

// Turns the sheet's settings into kernel parameters. Opacity 255 leaves the blend bit out, so
// opaque sheets take the plain copy. Opacity 0 still blends, with weights 1 and 256: (a + 256 d)
// >> 8 is d again because a channel is at most 63. The colour table must be up to date before this
// is used for drawing.
TDrawContext MakeContext(const TVitrelSheet& sheet) {
  const int opacity = Clamp(sheet.Opacity, 0, 255);
  TDrawContext c{sheet.Colors().data(), (sheet.Transparent ? kTransparent : 0) | (opacity < 255 ? kBlend : 0),
                 static_cast<uint16_t>(opacity + 1), static_cast<uint16_t>(256 - opacity)};
  return c;
}

// Works on the 5-6-5 channels separately. With opacity 128 the weights are 129 and 128, so red 31
// over red 0 gives 3999 >> 8 = 15. The largest sums, 257 x 31 and 257 x 63, shift down to 31 and
// 63, so no channel can spill into its neighbour.
inline uint16_t BlendPixel(uint16_t a, uint16_t d, unsigned w, unsigned v) {
  const unsigned r = (w * (a >> 11) + v * (d >> 11)) >> 8;
  const unsigned g = (w * ((a >> 5) & 63) + v * ((d >> 5) & 63)) >> 8;
  const unsigned b = (w * (a & 31) + v * (d & 31)) >> 8;
  return static_cast<uint16_t>(r << 11 | g << 5 | b);
}

// The mode is a template argument so that its tests are settled at compile time and the pixel loop
// carries only the work of its own mode.
template <int Mode> inline void Plot(uint16_t* d, uint8_t index, const TDrawContext& c) {
  if constexpr ((Mode & kTransparent) != 0)
    if (index == 0) return;
  if constexpr ((Mode & kBlend) != 0)
    *d = BlendPixel(c.Colors[index], *d, c.W, c.V);
  else
    *d = c.Colors[index];
}

// Eight 16-bit lanes; every channel sum fits in 16 bits (at most 257 x 63).
typedef uint16_t TLanes __attribute__((vector_size(16)));

// Must give the same results as BlendPixel, which finishes the rows that RowBlend starts with
// this. Each sum is shifted down by 8 before it moves to its channel's place, so the fraction is
// dropped and cannot leak into the channel below.
inline TLanes BlendLanes(TLanes a, TLanes d, uint16_t w, uint16_t v) {
  const TLanes r = ((w * (a >> 11) + v * (d >> 11)) >> 8) << 11;
  const TLanes g = ((w * ((a >> 5) & 63) + v * ((d >> 5) & 63)) >> 8) << 5;
  const TLanes b = (w * (a & 31) + v * (d & 31)) >> 8;
  return r | g | b;
}

// Eight look-ups per step, straight into the board row.
void RowOpaque(uint16_t* __restrict d, const uint8_t* __restrict s, int n,
               const uint16_t* __restrict colors) {
  int i = 0;
  for (; i + 8 <= n; i += 8) {
    d[i] = colors[s[i]];
    d[i + 1] = colors[s[i + 1]];
    d[i + 2] = colors[s[i + 2]];
    d[i + 3] = colors[s[i + 3]];
    d[i + 4] = colors[s[i + 4]];
    d[i + 5] = colors[s[i + 5]];
    d[i + 6] = colors[s[i + 6]];
    d[i + 7] = colors[s[i + 7]];
  }
  for (; i < n; ++i) d[i] = colors[s[i]];
}

// Subtracting 1 from each byte sets the top bit of a zero byte through the borrow, and & ~q
// discards bytes whose top bit was already set. For 0x11002233 the difference is 0x0FFF2132 and
// the result 0x00800000, so a zero is reported; for 0x11223344 the result is 0.
inline bool HasZeroByte(uint32_t q) { return ((q - 0x01010101u) & ~q & 0x80808080u) != 0; }

// Sorts the indexes in groups of four: all zero is skipped, none zero is copied without tests, and
// only mixed groups are tested pixel by pixel. This pays off because sprites tend to have long
// runs of either kind.
void RowTransparent(uint16_t* d, const uint8_t* s, int n, const uint16_t* colors) {
  int i = 0;
  for (; i + 4 <= n; i += 4) {
    uint32_t q;
    // The row may start at any address, so the four bytes are copied out rather than read through
    // a uint32_t pointer.
    std::memcpy(&q, s + i, 4);
    if (q == 0) continue;
    if (!HasZeroByte(q)) {
      RowOpaque(d + i, s + i, 4, colors);
      continue;
    }
    for (int k = 0; k < 4; ++k)
      if (s[i + k]) d[i + k] = colors[s[i + k]];
  }
  for (; i < n; ++i)
    if (s[i]) d[i] = colors[s[i]];
}

// Blends in blocks: the sheet colours are looked up into a small buffer, then mixed eight at a time.
template <bool SkipZero> void RowBlend(uint16_t* d, const uint8_t* s, int n, const TDrawContext& c) {
  constexpr int kBlock = 256;
  // The fixed block keeps the buffer on the stack whatever the row width. Its size is a multiple
  // of 8, so only the last block of a row can leave pixels for the scalar loop.
  alignas(16) uint16_t colors[kBlock];
  while (n > 0) {
    const int count = std::min(n, kBlock);
    // Index 0 is looked up as well, even when it is to be skipped; its colour is discarded later
    // by the mask or the test.
    RowOpaque(colors, s, count, c.Colors);
    int i = 0;
    for (; i + 8 <= count; i += 8) {
      TLanes a, under;
      // The board address need not be aligned to 16 bytes, hence the copies in and out of the
      // vectors.
      std::memcpy(&a, colors + i, 16);
      std::memcpy(&under, d + i, 16);
      TLanes mixed = BlendLanes(a, under, c.W, c.V);
      if constexpr (SkipZero) {
        TLanes index = {s[i], s[i + 1], s[i + 2], s[i + 3], s[i + 4], s[i + 5], s[i + 6], s[i + 7]};
        const TLanes keep = index == 0; // all ones where the board pixel stays
        mixed = (mixed & ~keep) | (under & keep);
      }
      // All eight pixels are written back, and the skipped ones get the value just read. So two
      // threads must not draw into the same eight pixels, even where the sheet is transparent.
      std::memcpy(d + i, &mixed, 16);
    }
    for (; i < count; ++i)
      if (!SkipZero || s[i]) d[i] = BlendPixel(colors[i], d[i], c.W, c.V);
    d += count;
    s += count;
    n -= count;
  }
}

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
// Tells DrawRows further down that the wide kernels are compiled in; the condition must stay the
// same as the one around the intrinsics header.
#define ZAN_WIDE_KERNELS 1

// Processors with 512-bit word permutes look up 32 pixels at once: the 256 colours sit in eight
// registers, four two-register permutes each pick one quarter of the table by the low six bits of
// the index, and bits 6 and 7 choose among the four. The results equal the portable loops bit for
// bit; rows of any width end in masked loads and stores, so nothing outside the row is touched.
#define ZAN_WIDE __attribute__((target("avx512f,avx512bw,avx512vl")))

// The 256 colours in order, 32 to a register: colour i is lane i & 31 of Q[i >> 5].
struct TWideTable {
  __m512i Q[8];
};

ZAN_WIDE inline TWideTable LoadWideTable(const uint16_t* colors) {
  TWideTable t;
  for (int k = 0; k < 8; ++k) t.Q[k] = _mm512_loadu_si512(colors + 32 * k);
  return t;
}

ZAN_WIDE inline __m512i LookUpWide(const TWideTable& t, __m512i index) {
  // Bits 0 to 4 of the index pick a lane and bit 5 picks the register of the pair; higher bits are
  // ignored. So r0 is right for indexes 0 to 63, r1 for 64 to 127, r2 for 128 to 191 and r3 for
  // the rest, and all four are computed for every lane.
  const __m512i r0 = _mm512_permutex2var_epi16(t.Q[0], index, t.Q[1]);
  const __m512i r1 = _mm512_permutex2var_epi16(t.Q[2], index, t.Q[3]);
  const __m512i r2 = _mm512_permutex2var_epi16(t.Q[4], index, t.Q[5]);
  const __m512i r3 = _mm512_permutex2var_epi16(t.Q[6], index, t.Q[7]);
  // Index bits 6 and 7 moved to the sign bit of each lane.
  const __mmask32 bit6 = _mm512_movepi16_mask(_mm512_slli_epi16(index, 9));
  const __mmask32 bit7 = _mm512_movepi16_mask(_mm512_slli_epi16(index, 8));
  // A set mask bit picks the second operand. Index 200 has low six bits 8 and both bits 6 and 7
  // set, so it ends with lane 8 of r3, which is colour 192 + 8.
  return _mm512_mask_blend_epi16(bit7, _mm512_mask_blend_epi16(bit6, r0, r1),
                                 _mm512_mask_blend_epi16(bit6, r2, r3));
}

// ((w a + v d) & 0xFFFF) >> 8 per channel in 16-bit lanes; no channel sum exceeds 257 x 63.
ZAN_WIDE inline __m512i BlendWide(__m512i a, __m512i d, __m512i w, __m512i v) {
  // The masks cut out the 5-bit blue and the 6-bit green. Red needs none, as a logical shift by 11
  // leaves nothing above it.
  const __m512i m5 = _mm512_set1_epi16(31), m6 = _mm512_set1_epi16(63);
  const __m512i r = _mm512_add_epi16(_mm512_mullo_epi16(w, _mm512_srli_epi16(a, 11)),
                                     _mm512_mullo_epi16(v, _mm512_srli_epi16(d, 11)));
  const __m512i g = _mm512_add_epi16(_mm512_mullo_epi16(w, _mm512_and_si512(_mm512_srli_epi16(a, 5), m6)),
                                     _mm512_mullo_epi16(v, _mm512_and_si512(_mm512_srli_epi16(d, 5), m6)));
  const __m512i b = _mm512_add_epi16(_mm512_mullo_epi16(w, _mm512_and_si512(a, m5)),
                                     _mm512_mullo_epi16(v, _mm512_and_si512(d, m5)));
  // The sums stay below 2^13 (red, blue) and 2^14 (green), so bits 8 and up of each land in place
  // with one shift; two bitwise selects (0xCA: mask ? first : second) join the channels.
  const __m512i rg = _mm512_ternarylogic_epi32(_mm512_set1_epi16(static_cast<short>(0xF800)),
                                               _mm512_slli_epi16(r, 3), _mm512_srli_epi16(g, 3), 0xCA);
  // The mask takes bits 5 to 15 from rg and the rest from blue. This also removes the fraction
  // bits that the green shift left in the low five bits.
  return _mm512_ternarylogic_epi32(_mm512_set1_epi16(static_cast<short>(0xFFE0)), rg, _mm512_srli_epi16(b, 8),
                                   0xCA);
}

// 32 pixels of one mode; a partial block (Full false) reads and writes only the first bits of
// `lanes`.
template <int Mode, bool Full>
ZAN_WIDE inline void PlotWide(uint16_t* d, const uint8_t* s, __mmask32 lanes, const TWideTable& t, __m512i w,
                              __m512i v) {
  // The masked load does not touch bytes whose mask bit is clear, so a short tail at the very end
  // of the pixel buffer is not read past its end.
  const __m256i bytes =
      Full ? _mm256_loadu_si256(reinterpret_cast<const __m256i*>(s)) : _mm256_maskz_loadu_epi8(lanes, s);
  const __m512i index = _mm512_cvtepu8_epi16(bytes);
  __m512i colours = LookUpWide(t, index);
  constexpr bool masked = !Full || (Mode & kTransparent) != 0;
  // Lanes with index 0 drop out of the mask, which then governs both the board read and the write.
  if constexpr ((Mode & kTransparent) != 0) lanes &= _mm512_test_epi16_mask(index, index);
  if constexpr ((Mode & kBlend) != 0) {
    // Lanes outside the mask read as 0 and are blended to nonsense, which does no harm because the
    // store below uses the same mask.
    const __m512i under = masked ? _mm512_maskz_loadu_epi16(lanes, d) : _mm512_loadu_si512(d);
    colours = BlendWide(colours, under, w, v);
  }
  if constexpr (masked)
    _mm512_mask_storeu_epi16(d, lanes, colours);
  else
    _mm512_storeu_si512(d, colours);
}

// `rows` rows of n pixels; the table is loaded into registers once for all of them.
template <int Mode>
ZAN_WIDE void RowsWide(uint16_t* d, ptrdiff_t dStride, const uint8_t* s, ptrdiff_t sStride, int rows, int n,
                       const TDrawContext& c) {
  // The registers hold a copy of the table, so the colours cannot change halfway through a
  // drawing.
  const TWideTable t = LoadWideTable(c.Colors);
  const __m512i w = _mm512_set1_epi16(static_cast<short>(c.W)),
                v = _mm512_set1_epi16(static_cast<short>(c.V));
  const int full = n & ~31;
  // One bit for each pixel left over. For n = 70, full is 64 and the tail mask is (1 << 6) - 1 =
  // 0x3F; for a multiple of 32 it is 0 and the partial block is skipped.
  const __mmask32 tail = (__mmask32{1} << (n & 31)) - 1;
  for (int row = 0; row < rows; ++row, d += dStride, s += sStride) {
    for (int i = 0; i < full; i += 32) PlotWide<Mode, true>(d + i, s + i, ~__mmask32{0}, t, w, v);
    if (tail != 0) PlotWide<Mode, false>(d + full, s + full, tail, t, w, v);
  }
}

// Asked once: whether this processor (and its operating system) runs the wide kernels.
bool HasWideKernels() {
  static const bool has = [] {
    __builtin_cpu_init();
    // These three match the target attribute of the wide kernels. A kernel that uses a further
    // extension needs it added in both places, or it would stop with an illegal instruction on
    // processors without it.
    return __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw") &&
           __builtin_cpu_supports("avx512vl");
  }();
  return has;
}
#endif

// Draws `rows` rows of n contiguous indexes onto n contiguous board pixels each; the strides are
// in pixels (a source stride of 0 draws the same indexes on every row).
void DrawRows(uint16_t* d, ptrdiff_t dStride, const uint8_t* s, ptrdiff_t sStride, int rows, int n,
              const TDrawContext& c) {
  // The kernels below rely on a positive n, for instance when the wide rows split it into full
  // blocks and a tail.
  if (rows <= 0 || n <= 0) return;
#ifdef ZAN_WIDE_KERNELS
  // Very short rows are not worth loading the table into registers.
  if (n >= 16 && HasWideKernels()) {
    // The mode is resolved once for the whole rectangle here. The default case is
    // kBlendTransparent, the one combination of the two bits that remains.
    switch (c.Mode) {
    case kOpaque:
      return RowsWide<kOpaque>(d, dStride, s, sStride, rows, n, c);
    case kTransparent:
      return RowsWide<kTransparent>(d, dStride, s, sStride, rows, n, c);
    case kBlend:
      return RowsWide<kBlend>(d, dStride, s, sStride, rows, n, c);
    default:
      return RowsWide<kBlendTransparent>(d, dStride, s, sStride, rows, n, c);
    }
  }
#endif
  // The portable path, for short rows and other processors. It must give exactly the same pixels
  // as the wide kernels, or a picture would change its look with the width it is clipped to.
  for (int row = 0; row < rows; ++row, d += dStride, s += sStride) {
    switch (c.Mode) {
    case kOpaque:
      RowOpaque(d, s, n, c.Colors);
      break;
    case kTransparent:
      RowTransparent(d, s, n, c.Colors);
      break;
    case kBlend:
      RowBlend<false>(d, s, n, c);
      break;
    default:
      RowBlend<true>(d, s, n, c);
      break;
    }
  }
}

// Source positions for each destination pixel of a proportional stretch over [0, count):
// map[i] = (i + offset) x sourceSize div destSize + sourceStart.
std::vector<int> StretchMap(int count, int64_t offset, int64_t sourceSize, int64_t destSize,
                            int64_t sourceStart) {
  // A negative count gives an empty map; destSize must not be 0. Stretching 2 source pixels to 5
  // gives 0, 0, 0, 1, 1. If the first 3 target pixels are clipped away, offset 3 makes the map
  // start at 3 x 2 / 5 = 1, so clipping does not shift the picture.
  std::vector<int> map(static_cast<size_t>(std::max(count, 0)));
  for (int i = 0; i < count; ++i)
    map[i] = static_cast<int>((i + offset) * sourceSize / destSize + sourceStart);
  return map;
}

// The first and one-past-last positions of a non-decreasing map whose values lie in [low, high).
void ValidRange(const std::vector<int>& map, int low, int high, int& first, int& last) {
  // Only the ends are trimmed, which is why the map has to be non-decreasing. For -1, 0, 0, 1, 2
  // and the range [0, 2) the result is first = 1, last = 4. When no value fits, first equals last.
  first = 0;
  last = static_cast<int>(map.size());
  while (first < last && map[first] < low) ++first;
  while (last > first && map[last - 1] >= high) --last;
}

// Works backwards: each board pixel is turned by the opposite angle about (x, y), divided by the
// zoom and offset by the half size to find its source pixel, so the result has no holes. The box
// left..right, top..bottom must already be clipped to the board; pixels of the box outside the
// picture are rejected one by one.
template <int Mode>
void RotateRows(TVitrelBoard& board, const TVitrelSheet& sheet, const TRect& inside, int left, int right,
                int top, int bottom, double x, double y, double cs, double sn, double z, double hw, double hh,
                int srcLeft, int srcTop, const TDrawContext& c) {
  // One board pixel to the right moves the source position by (cs / z, -sn / z), so the inner loop
  // needs only two additions per pixel.
  const uint32_t du = Fixed(cs * 65536 / z), dv = Fixed(-sn * 65536 / z);
  const unsigned insideW = static_cast<unsigned>(inside.Width()),
                 insideH = static_cast<unsigned>(inside.Height());
  for (int py = top; py < bottom; ++py) {
    // Each row starts from the exact formula again, so the rounding error of the steps builds up
    // along one row at most and not down the picture.
    uint32_t u = Fixed((((left - x) * cs + (py - y) * sn) / z + hw + srcLeft) * 65536);
    uint32_t v = Fixed(((-sn * (left - x) + (py - y) * cs) / z + hh + srcTop) * 65536);
    uint16_t* d = board.ScanLine(py);
    for (int px = left; px < right; ++px, u += du, v += dv) {
      // Unsigned subtraction folds two tests into one: column 4 with inside.Left = 10 wraps to
      // 4294967290, which fails su < insideW just as a column too far right does.
      const unsigned su = (u >> 16) - static_cast<unsigned>(inside.Left);
      const unsigned sv = (v >> 16) - static_cast<unsigned>(inside.Top);
      if (su < insideW && sv < insideH)
        Plot<Mode>(d + px, sheet.ScanLine(inside.Top + sv)[inside.Left + su], c);
    }
  }
}

// Saturation, tone and brightness steps of the colour table for one channel of maximum m.
inline int Tone(int k, int m, int t) {
  // 100 is neutral, 0 gives black and 200 the full channel. With k = 10 and m = 31, t = 150 gives
  // 10 + 21 x 50 / 100 = 20 and t = 50 gives 5. For t from 0 to 200 the result stays within 0 to
  // m.
  if (t > 100) return k + (m - k) * (t - 100) / 100;
  if (t < 100) return k * t / 100;
  return k;
}

} // namespace

// Filled at program start, so static initialisers in other source files cannot count on the tables
// being ready.
const std::array<double, 256> Sine = MakeTable(false);
const std::array<double, 256> Cosine = MakeTable(true);

// ---- TVitrelColorControl ---------------------------------------------------------------------

TVitrelColorControl& TVitrelColorControl::operator=(const TVitrelColorControl& other) {
  // Owner_ is deliberately not part of the copy: the control goes on reporting to its own sheet.
  // The colour table is not rebuilt either, so whoever assigns a control has to see to that.
  Red = other.Red, Green = other.Green, Blue = other.Blue, Saturation = other.Saturation;
  FlashRed = other.FlashRed, FlashGreen = other.FlashGreen, FlashBlue = other.FlashBlue;
  FlashLevel = other.FlashLevel;
  return *this;
}

// 100 is the neutral value of the three tones and of the saturation, and flash level 0 switches
// the flash off.
void TVitrelColorControl::Reset(bool update) { SetAll(100, 100, 100, 100, 0, 0, 0, 0, update); }

void TVitrelColorControl::SetTone(int red, int green, int blue, int saturation, bool update) {
  SetAll(red, green, blue, saturation, FlashRed, FlashGreen, FlashBlue, FlashLevel, update);
}

void TVitrelColorControl::SetFlash(int red, int green, int blue, int level, bool update) {
  SetAll(Red, Green, Blue, Saturation, red, green, blue, level, update);
}

void TVitrelColorControl::SetAll(int red, int green, int blue, int saturation, int flashRed, int flashGreen,
                                 int flashBlue, int flashLevel, bool update) {
  // Equal values return before the update flag is looked at. After a change stored with update
  // false, repeating the same values with update true does not rebuild the table; UpdateColors has
  // to be called on the sheet.
  if (red == Red && green == Green && blue == Blue && saturation == Saturation && flashRed == FlashRed &&
      flashGreen == FlashGreen && flashBlue == FlashBlue && flashLevel == FlashLevel)
    return;
  Red = red, Green = green, Blue = blue, Saturation = saturation;
  FlashRed = flashRed, FlashGreen = flashGreen, FlashBlue = flashBlue, FlashLevel = flashLevel;
  // The fields are stored first because UpdateColors reads them back. A control without an owner
  // just keeps its values.
  if (update && Owner_) Owner_->UpdateColors();
}

// ---- TVitrelSheet ----------------------------------------------------------------------------

namespace {
// Frees the old pixels before the new ones are made, so a resize never holds both at once.
template <class TPixel> void ReplacePixels(std::vector<TPixel>& pixels, int width, int height) {
  pixels.clear();
  pixels.shrink_to_fit();
  pixels.assign(static_cast<size_t>(width) * height, 0);
}
} // namespace

TVitrelSheet::TVitrelSheet() = default;

TVitrelSheet::TVitrelSheet(int width, int height) { SetSize(width, height); }

// A copy made new keeps the source's colour version; an assignment moves past both (below).
TVitrelSheet::TVitrelSheet(const TVitrelSheet& other) {
  *this = other;
  ColorVersion_ = other.ColorVersion_;
}

TVitrelSheet& TVitrelSheet::operator=(const TVitrelSheet& other) {
  if (this == &other) return *this;
  Palette = other.Palette;
  Transparent = other.Transparent;
  Opacity = other.Opacity;
  AutoSize = other.AutoSize;
  ObjectColor = other.ObjectColor;
  ScreenColor = other.ScreenColor;
  Brightness = other.Brightness;
  Width_ = other.Width_;
  Height_ = other.Height_;
  Pixels_ = other.Pixels_;
  Colors_ = other.Colors_;
  ColorMemo_.reset();
  ColorVersion_ = std::max(ColorVersion_, other.ColorVersion_) + 1;
  return *this;
}

void TVitrelSheet::SetSize(int width, int height) {
  width = std::max(width, 0);
  height = std::max(height, 0);
  if (width == Width_ && height == Height_) return;
  if (static_cast<size_t>(width) * static_cast<size_t>(height) > kMaxPictureBytes)
    throw EInvalidGraphic("Image too large");
  ReplacePixels(Pixels_, width, height);
  Width_ = width;
  Height_ = height;
}

void TVitrelSheet::Clear() {
  std::fill(Pixels_.begin(), Pixels_.end(), uint8_t{0});
  Palette = {};
  Colors_ = {};
  if (ColorMemo_) ColorMemo_->Current = -1;
  ++ColorVersion_;
}

void TVitrelSheet::FreeImage() {
  Pixels_.clear();
  Pixels_.shrink_to_fit();
  Width_ = Height_ = 0;
}

// Changes the palette only. Drawing uses the derived colour table, so the change shows after
// UpdateColors; this lets many entries be set for the price of one rebuild.
void TVitrelSheet::SetPaletteEntry(int index, uint8_t red, uint8_t green, uint8_t blue) {
  if (index < 0 || index > 255) return;
  Palette[index].Red = red;
  Palette[index].Green = green;
  Palette[index].Blue = blue;
}

TVitrelSheet::TColorKey TVitrelSheet::ColorKey() const {
  // The controls may carry any value a file or a script gave; each is taken within its meaningful
  // range (percentages 0 to 200, flash colours 0 to 31, flash levels 0 to 32), so no sum or product
  // in the table can overflow.
  const auto percent = [](int object, int screen) {
    return static_cast<int16_t>(Clamp<int64_t>(int64_t(object) + screen - 100, 0, 200));
  };
  TColorKey key;
  auto& v = key.Values;
  v[0] = percent(ObjectColor.Red, ScreenColor.Red);
  v[1] = percent(ObjectColor.Green, ScreenColor.Green);
  v[2] = percent(ObjectColor.Blue, ScreenColor.Blue);
  v[3] = percent(ObjectColor.Saturation, ScreenColor.Saturation);
  v[4] = static_cast<int16_t>(Clamp(Brightness, 0, 200));
  size_t k = 5;
  for (const TVitrelColorControl* control : {&ObjectColor, &ScreenColor}) {
    const int level = Clamp(control->FlashLevel, 0, 32);
    v[k++] = static_cast<int16_t>(level);
    v[k++] = static_cast<int16_t>(level > 0 ? Clamp(control->FlashRed, 0, 31) : 0);
    v[k++] = static_cast<int16_t>(level > 0 ? Clamp(control->FlashGreen, 0, 31) : 0);
    v[k++] = static_cast<int16_t>(level > 0 ? Clamp(control->FlashBlue, 0, 31) : 0);
  }
  return key;
}

void TVitrelSheet::UpdateColors() {
  // Every call is a new colour version, as when the table is computed, whether or not it changed.
  ++ColorVersion_;
  const TColorKey key = ColorKey();
  if (!ColorMemo_) ColorMemo_ = std::make_unique<TColorMemo>();
  TColorMemo& memo = *ColorMemo_;
  // Four bytes an entry without padding: compared as one block.
  static_assert(sizeof(TPaletteEntry) == 4);
  if (memo.Count > 0 && std::memcmp(memo.Palette.data(), Palette.data(), sizeof Palette) == 0) {
    if (memo.Current >= 0 && memo.Keys[static_cast<size_t>(memo.Current)] == key) return;
    for (int i = 0; i < memo.Count; ++i)
      if (memo.Keys[static_cast<size_t>(i)] == key) {
        Colors_ = memo.Tables[static_cast<size_t>(i)];
        memo.Current = i;
        return;
      }
  } else {
    memo.Palette = Palette;
    memo.Count = memo.Next = 0;
    memo.Current = -1;
  }
  const int tr = key.Values[0], tg = key.Values[1], tb = key.Values[2], ts = key.Values[3];
  const int p = key.Values[4];
  // After saturation every step works on one channel alone, so it is worked out once for each of
  // the 32 or 64 values a channel can have.
  const auto channel = [&](int k, int m, int tone, int flash) {
    k = Tone(k, m, tone);
    const int scale = m == 63 ? 2 : 1;
    for (size_t c = 5; c < 13; c += 4) {
      const int level = key.Values[c];
      if (level > 0)
        k = (level * scale * key.Values[c + 1 + static_cast<size_t>(flash)] + (32 - level) * k) / 32;
    }
    if (p < 100)
      k = k * p / 100;
    else if (p > 100)
      k = k + (p - 100) * (m - k) / 100;
    // Out-of-range control values must not spill into the neighbouring channel.
    return Clamp(k, 0, m);
  };
  std::array<uint16_t, 32> reds, blues;
  std::array<uint16_t, 64> greens;
  for (int k = 0; k < 32; ++k) {
    reds[static_cast<size_t>(k)] = static_cast<uint16_t>(channel(k, 31, tr, 0) << 11);
    blues[static_cast<size_t>(k)] = static_cast<uint16_t>(channel(k, 31, tb, 2));
  }
  for (int k = 0; k < 64; ++k)
    greens[static_cast<size_t>(k)] = static_cast<uint16_t>(channel(k, 63, tg, 1) << 5);
  for (int i = 0; i < 256; ++i) {
    int r = Palette[i].Red >> 3, g = Palette[i].Green >> 2, b = Palette[i].Blue >> 3;
    // Saturation: the gray takes green with its 6-bit value, and green moves by twice the gray. The
    // results stay within each channel's range.
    if (ts != 100) {
      const int gray = (3 * r + 3 * g + b) / 10;
      if (ts < 100) {
        r = ((100 - ts) * gray + ts * r) / 100;
        g = ((100 - ts) * 2 * gray + ts * g) / 100;
        b = ((100 - ts) * gray + ts * b) / 100;
      } else {
        r = Clamp(((200 - ts) * r + (ts - 100) * (3 * r - 2 * gray)) / 100, 0, 31);
        g = Clamp(((200 - ts) * g + (ts - 100) * (3 * g - 4 * gray)) / 100, 0, 63);
        b = Clamp(((200 - ts) * b + (ts - 100) * (3 * b - 2 * gray)) / 100, 0, 31);
      }
    }
    Colors_[i] = static_cast<uint16_t>(reds[static_cast<size_t>(r)] | greens[static_cast<size_t>(g)] |
                                       blues[static_cast<size_t>(b)]);
  }
  // Kept in the first free place, else in place of the oldest.
  int slot = memo.Count;
  if (memo.Count < TColorMemo::Size) {
    ++memo.Count;
  } else {
    slot = memo.Next;
    memo.Next = (memo.Next + 1) % TColorMemo::Size;
  }
  memo.Keys[static_cast<size_t>(slot)] = key;
  memo.Tables[static_cast<size_t>(slot)] = Colors_;
  memo.Current = slot;
}

// Turns the hue of the stored palette itself, through hue, saturation and value and back. Unlike
// the colour controls this is not undone by a reset, and repeated small turns add up their
// rounding errors.
void TVitrelSheet::RotateHue(int degrees) {
  if (degrees != 0) {
    // Index 0 is left out, as it is the index that transparent drawing skips.
    for (int i = 1; i < 256; ++i) {
      TPaletteEntry& e = Palette[i];
      const int red = e.Red, green = e.Green, blue = e.Blue;
      const int value = std::max({red, green, blue});
      const int delta = value - std::min({red, green, blue});
      const int saturation = value == 0 ? 0 : delta * 255 / value;
      // Saturation is 0 exactly when delta is 0, since even delta 1 at value 255 gives 1. So grays
      // leave here and the divisions by delta below cannot meet a zero.
      if (saturation == 0) {
        e.Red = e.Green = e.Blue = static_cast<uint8_t>(value);
        continue;
      }
      double hue;
      if (red == value)
        hue = 60 * (static_cast<double>(green - blue) / delta);
      else if (green == value)
        hue = 60 * (static_cast<double>(blue - red) / delta + 2);
      else
        hue = 60 * (static_cast<double>(red - green) / delta + 4);
      if (hue < 0) hue += 360;
      int turned = static_cast<int>(RoundHalfEven(degrees + hue) % 360);
      // The remainder takes the sign of the sum: -90 degrees on hue 30 gives -60, which becomes
      // 300.
      if (turned < 0) turned += 360;
      const double h = turned / 60.0;
      const int sector = static_cast<int>(h);
      const double f = h - sector;
      const double l = static_cast<double>(saturation) * value / 255;
      const double m = static_cast<double>(RoundHalfEven(f * l));
      const double lo = value - l;
      double rgb[3];
      // Each sector has one channel at the top, one at the bottom and one on the ramp m. Pure red
      // (255, 0, 0) turned by 120 degrees has hue 120, sector 2 and m = 0, which gives (0, 255,
      // 0).
      switch (sector) {
      case 0:
        rgb[0] = value, rgb[1] = lo + m, rgb[2] = lo;
        break;
      case 1:
        rgb[0] = value - m, rgb[1] = value, rgb[2] = lo;
        break;
      case 2:
        rgb[0] = lo, rgb[1] = value, rgb[2] = lo + m;
        break;
      case 3:
        rgb[0] = lo, rgb[1] = value - m, rgb[2] = value;
        break;
      case 4:
        rgb[0] = lo + m, rgb[1] = lo, rgb[2] = value;
        break;
      default:
        rgb[0] = value, rgb[1] = lo, rgb[2] = value - m;
        break;
      }
      e.Red = static_cast<uint8_t>(Clamp<int64_t>(RoundHalfEven(rgb[0]), 0, 255));
      e.Green = static_cast<uint8_t>(Clamp<int64_t>(RoundHalfEven(rgb[1]), 0, 255));
      e.Blue = static_cast<uint8_t>(Clamp<int64_t>(RoundHalfEven(rgb[2]), 0, 255));
    }
  }
  // Also runs for 0 degrees, so the call brings the table up to date in any case.
  UpdateColors();
}

void TVitrelSheet::LoadFromBitmap(const TVitrelBitmap& bitmap, TPoint origin) {
  if (bitmap.Format() != TPixelFormat::Indexed8) throw EInvalidGraphic("An image format is illegal");
  // Without AutoSize the sheet keeps its size, and pixels the picture does not reach keep their
  // old values. The loading methods therefore clear the sheet first.
  if (AutoSize) SetSize(bitmap.Width(), bitmap.Height());
  // Sheet pixel (i, j) takes picture pixel (origin + i, origin + j) where that exists.
  int x = 0, y = 0;
  // A window of the sheet's size placed in the picture at origin. With origin.X = -2, ClipCopy
  // moves the target to x = 2 and the first two columns stay as they are.
  TRect source = Bounds(origin.X, origin.Y, Width_, Height_);
  if (ClipCopy(x, y, source, bitmap.Width(), bitmap.Height(), Width_, Height_))
    for (int row = 0; row < source.Height(); ++row)
      std::memcpy(ScanLine(y + row) + x, bitmap.ScanLine(source.Top + row) + source.Left,
                  static_cast<size_t>(source.Width()));
  Palette = bitmap.Palette;
  UpdateColors();
}

namespace {
enum class TPictureKind { Bmp, Png, Xyz };

// The reader a file name asks for by its extension (letter case ignored).
TPictureKind KindOfName(const std::filesystem::path& name) {
  std::string extension = name.extension().string();
  std::transform(extension.begin(), extension.end(), extension.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  if (extension == ".png") return TPictureKind::Png;
  if (extension == ".xyz") return TPictureKind::Xyz;
  return TPictureKind::Bmp;
}
} // namespace

std::unique_ptr<TVitrelBitmap> ReadPicture(const uint8_t* data, size_t size,
                                           const std::filesystem::path& name) {
  // The first four bytes choose the reader; a file without them goes where its name points.
  TPictureKind kind = TPictureKind::Bmp;
  if (size < 4)
    kind = KindOfName(name);
  else if (IsPngSignature(data, size))
    kind = TPictureKind::Png;
  else if (IsXyzSignature(data, size))
    kind = TPictureKind::Xyz;
  std::unique_ptr<TVitrelBitmap> bitmap;
  if (kind == TPictureKind::Png) {
    auto png = std::make_unique<TVitrelPng>();
    png->LoadFromMemory(data, size);
    bitmap = std::move(png);
  } else if (kind == TPictureKind::Xyz) {
    auto xyz = std::make_unique<TVitrelXyz>();
    xyz->LoadFromMemory(data, size);
    bitmap = std::move(xyz);
  } else {
    bitmap = std::make_unique<TVitrelBitmap>();
    ReadBmp(data, size, *bitmap);
  }
  if (bitmap->IsEmpty()) throw EInvalidGraphic("A bitmap is empty");
  return bitmap;
}

void TVitrelSheet::LoadFromMemory(const uint8_t* data, size_t size, TPoint origin, bool raiseErrors) {
  Clear();
  try {
    LoadFromBitmap(*ReadPicture(data, size), origin);
  } catch (const EZanError&) {
    Clear();
    if (raiseErrors) throw;
  }
}

void TVitrelSheet::LoadFromResource(const std::string& name, bool raiseErrors) {
  Clear();
  const auto bytes = FindBuiltinResource(name);
  if (!bytes) {
    if (raiseErrors) throw EZanError("Resource not found: " + name);
    return;
  }
  LoadFromMemory(bytes->data(), bytes->size(), TPoint{0, 0}, raiseErrors);
}

void TVitrelSheet::LoadFromFile(const std::filesystem::path& fileName, TPoint origin, bool raiseErrors) {
  Clear();
  if (fileName.empty()) return;
  try {
    // A damaged picture's message says which one it is, as the lookup found it.
    NameFileOnError(ShownPath(fileName.string()), [&] {
      std::vector<uint8_t> bytes;
      try {
        bytes = ReadWholeFile(GameFilePath(fileName.string()), PictureFileLimit);
      } catch (const EFileError& error) {
        // A name the lookup found nowhere is said as it was looked for: its media folder, the
        // extensions tried and where.
        const std::string missing = MissingResourceText(fileName.string());
        if (missing.empty() || !std::string_view(error.what()).starts_with("File not found: ")) throw;
        throw EFileError("File not found: " + missing);
      }
      LoadFromBitmap(*ReadPicture(bytes.data(), bytes.size(), fileName), origin);
    });
  } catch (const EZanError&) {
    Clear();
    if (raiseErrors) throw;
  }
}

void TVitrelSheet::LoadFromFile(const std::filesystem::path& fileName, bool raiseErrors) {
  LoadFromFile(fileName, TPoint{0, 0}, raiseErrors);
}

void TVitrelSheet::Mirror() {
  for (int y = 0; y < Height_; ++y) std::reverse(ScanLine(y), ScanLine(y) + Width_);
}

bool TVitrelSheet::SameArea(const TRect& a, const TRect& b) const {
  if (a.Width() != b.Width() || a.Height() != b.Height()) return false;
  // Two empty areas of equal size count as the same wherever they lie, so this has to come before
  // the bounds test.
  if (a.IsEmpty()) return true;
  const TRect bounds = BoundsRect();
  // Both areas must lie wholly inside the sheet; one that sticks out is reported as different and
  // is not compared in part.
  if (Intersect(a, bounds) != a || Intersect(b, bounds) != b) return false;
  for (int y = 0; y < a.Height(); ++y)
    if (std::memcmp(ScanLine(a.Top + y) + a.Left, ScanLine(b.Top + y) + b.Left,
                    static_cast<size_t>(a.Width())) != 0)
      return false;
  return true;
}

// Tells whether the area holds nothing but index 0. Parts outside the sheet are ignored, so an
// area sharing no rows with it counts as blank, and as solid in IsSolid.
bool TVitrelSheet::IsBlank(const TRect& rect) const {
  const TRect r = Intersect(rect, BoundsRect());
  for (int y = r.Top; y < r.Bottom; ++y) {
    const uint8_t* row = ScanLine(y);
    if (std::any_of(row + r.Left, row + r.Right, [](uint8_t p) { return p != 0; })) return false;
  }
  return true;
}

bool TVitrelSheet::IsSolid(const TRect& rect) const {
  const TRect r = Intersect(rect, BoundsRect());
  for (int y = r.Top; y < r.Bottom; ++y) {
    const uint8_t* row = ScanLine(y);
    if (std::find(row + r.Left, row + r.Right, uint8_t{0}) != row + r.Right) return false;
  }
  return true;
}

void TVitrelSheet::FillRect(const TRect& rect, uint8_t index) {
  const TRect r = Intersect(rect, BoundsRect());
  for (int y = r.Top; y < r.Bottom; ++y) std::fill(ScanLine(y) + r.Left, ScanLine(y) + r.Right, index);
}

// Copies indexes, not colours: the two palettes are not matched, and the source's opacity plays no
// part. Only its Transparent flag matters.
void TVitrelSheet::Draw(int x, int y, const TVitrelSheet& source, const TRect& sourceRect) {
  TRect s = sourceRect;
  if (!ClipCopy(x, y, s, source.Width_, source.Height_, Width_, Height_)) return;
  const size_t width = static_cast<size_t>(s.Width());
  // Drawing a sheet onto itself goes through a copy of each row, bottom-up when moving down.
  std::vector<uint8_t> temp(&source == this ? width : 0);
  // Moving rows 0 to 9 down by 2 from the top would overwrite row 2 before it had been read, so
  // the order is reversed in that case.
  const bool upward = &source == this && y > s.Top;
  for (int k = 0; k < s.Height(); ++k) {
    const int row = upward ? s.Height() - 1 - k : k;
    const uint8_t* from = source.ScanLine(s.Top + row) + s.Left;
    // The width is at least 1 after clipping, so temp is empty only when two different sheets are
    // involved. The copy guards against overlap within one row.
    if (!temp.empty()) from = static_cast<const uint8_t*>(std::memcpy(temp.data(), from, width));
    uint8_t* to = ScanLine(y + row) + x;
    if (!source.Transparent) {
      std::memcpy(to, from, width);
    } else {
      for (size_t i = 0; i < width; ++i)
        if (from[i]) to[i] = from[i];
    }
  }
}

// ---- TVitrelBoard ----------------------------------------------------------------------------

namespace {
// Makes the sheet's colours follow the board's brightness before any pixel is written.
void SyncBrightness(const TVitrelBoard& board, TVitrelSheet& sheet) {
  // A rebuild covers the whole table and raises the version, so it is done only on a difference. A
  // sheet drawn in turn on boards of unequal brightness pays for it at every change.
  if (sheet.Brightness != board.Brightness) {
    sheet.Brightness = board.Brightness;
    sheet.UpdateColors();
  }
}
} // namespace

void TVitrelBoard::SetSize(int width, int height) {
  width = std::max(width, 0);
  height = std::max(height, 0);
  ReplacePixels(Pixels_, width, height);
  Width_ = width;
  Height_ = height;
}

void TVitrelBoard::Clear() { std::fill(Pixels_.begin(), Pixels_.end(), uint16_t{0}); }

void TVitrelBoard::FillRect(const TRect& rect, uint8_t red, uint8_t green, uint8_t blue) {
  // Past 0 and 200 every channel is black or white already; the clamp keeps the products in range.
  const int p = Clamp(Brightness, 0, 200);
  auto bright = [p](int k) {
    if (p < 100)
      k = k * p / 100;
    else if (p > 100)
      k = k + (p - 100) * (255 - k) / 100;
    return Clamp(k, 0, 255);
  };
  const uint16_t colour =
      static_cast<uint16_t>((bright(red) >> 3) << 11 | (bright(green) >> 2) << 5 | (bright(blue) >> 3));
  const TRect r = Intersect(rect, BoundsRect());
  if (r.Width() <= 0 || r.Height() <= 0) return;
  // The first row is written by copies that double the filled part and the others are copies of it:
  // the copies are vectorised in every build, a loop of 16-bit stores is not at -O2. Whole rows lie
  // one after the other, so a fill of the full width is one run.
  const bool wholeRows = r.Left == 0 && r.Right == Width_;
  const size_t width = static_cast<size_t>(r.Width()), rows = static_cast<size_t>(r.Height());
  const size_t run = wholeRows ? width * rows : width;
  uint16_t* const first = ScanLine(r.Top) + r.Left;
  first[0] = colour;
  for (size_t done = 1; done < run;) {
    const size_t part = std::min(done, run - done);
    std::memcpy(first + done, first, part * sizeof(uint16_t));
    done += part;
  }
  if (wholeRows) return;
  for (int y = r.Top + 1; y < r.Bottom; ++y)
    std::memcpy(ScanLine(y) + r.Left, first, width * sizeof(uint16_t));
}

void TVitrelBoard::DrawBoard(int x, int y, const TVitrelBoard& source, const TRect& sourceRect) {
  TRect s = sourceRect;
  if (!ClipCopy(x, y, s, source.Width_, source.Height_, Width_, Height_)) return;
  const bool upward = &source == this && y > s.Top;
  for (int k = 0; k < s.Height(); ++k) {
    const int row = upward ? s.Height() - 1 - k : k;
    // memmove covers a sideways move within the same rows, where source and target overlap; the
    // row order covers the vertical moves.
    std::memmove(ScanLine(y + row) + x, source.ScanLine(s.Top + row) + s.Left,
                 static_cast<size_t>(s.Width()) * sizeof(uint16_t));
  }
}

void TVitrelBoard::Draw(int x, int y, TVitrelSheet& sheet, const TRect& sourceRect) {
  SyncBrightness(*this, sheet);
  TRect s = sourceRect;
  if (!ClipCopy(x, y, s, sheet.Width(), sheet.Height(), Width_, Height_)) return;
  const TDrawContext c = MakeContext(sheet);
  DrawRows(ScanLine(y) + x, Width_, sheet.ScanLine(s.Top) + s.Left, sheet.Width(), s.Height(), s.Width(), c);
}

TVitrelDots::TVitrelDots(const TVitrelSheet& sheet, const TRect& sourceRect) : Source_(sourceRect) {
  const TRect area = Intersect(sourceRect, sheet.BoundsRect());
  Left_ = area.Right, Top_ = area.Bottom, Right_ = area.Left, Bottom_ = area.Top;
  if (!sheet.Transparent || area.Width() <= 0 || area.Height() <= 0 || area.Width() * area.Height() > 32 * 32)
    return;
  int count = 0;
  for (int sy = area.Top; sy < area.Bottom; ++sy)
    for (int sx = area.Left; sx < area.Right; ++sx) {
      const uint8_t index = sheet.ScanLine(sy)[sx];
      if (index == 0) continue;
      if (count == MaxDots) return;
      Dots_[static_cast<size_t>(count++)] = TDot{static_cast<int16_t>(sx), static_cast<int16_t>(sy), index};
      Left_ = std::min(Left_, sx), Top_ = std::min(Top_, sy);
      Right_ = std::max(Right_, sx + 1), Bottom_ = std::max(Bottom_, sy + 1);
    }
  Count_ = count;
}

void TVitrelBoard::DrawAtEach(std::span<const TPoint> places, TVitrelSheet& sheet, const TRect& sourceRect) {
  DrawAtEach(places, sheet, TVitrelDots(sheet, sourceRect));
}

void TVitrelBoard::DrawAtEach(std::span<const TPoint> places, TVitrelSheet& sheet,
                              const TVitrelDots& prepared) {
  SyncBrightness(*this, sheet);
  const TDrawContext c = MakeContext(sheet);
  const TRect& sourceRect = prepared.Source_;
  const int dotCount = prepared.Count_;
  const auto& dots = prepared.Dots_;
  constexpr int maxDots = TVitrelDots::MaxDots;
  using TDot = TVitrelDots::TDot;
  if (dotCount < 0) {
    for (const TPoint& place : places) {
      int x = place.X, y = place.Y;
      TRect s = sourceRect;
      if (!ClipCopy(x, y, s, sheet.Width(), sheet.Height(), Width_, Height_)) continue;
      DrawRows(ScanLine(y) + x, Width_, sheet.ScanLine(s.Top) + s.Left, sheet.Width(), s.Height(), s.Width(),
               c);
    }
    return;
  }
  if (dotCount == 0) return;
  for (const TPoint& place : places) {
    // Dot (sx, sy) of the sheet lands on (ox + sx, oy + sy) of the board; places whose dots all
    // miss the board cost this test only, and places that hold them all need no test per dot.
    const int64_t ox = int64_t(place.X) - sourceRect.Left, oy = int64_t(place.Y) - sourceRect.Top;
    if (ox + prepared.Right_ <= 0 || ox + prepared.Left_ >= Width_ || oy + prepared.Bottom_ <= 0 ||
        oy + prepared.Top_ >= Height_)
      continue;
    const bool inside = ox + prepared.Left_ >= 0 && ox + prepared.Right_ <= Width_ &&
                        oy + prepared.Top_ >= 0 && oy + prepared.Bottom_ <= Height_;
    // The dots on the board, blended eight at a time: they are distinct pixels, so the order of
    // their writes does not matter.
    std::array<uint16_t*, maxDots> targets;
    alignas(16) std::array<uint16_t, maxDots + 8> colours, under;
    int count = 0;
    for (int k = 0; k < dotCount; ++k) {
      const TDot& dot = dots[static_cast<size_t>(k)];
      const int64_t bx = ox + dot.X, by = oy + dot.Y;
      if (!inside && (bx < 0 || bx >= Width_ || by < 0 || by >= Height_)) continue;
      uint16_t* d =
          Pixels_.data() + static_cast<size_t>(by) * static_cast<size_t>(Width_) + static_cast<size_t>(bx);
      targets[static_cast<size_t>(count)] = d;
      colours[static_cast<size_t>(count)] = c.Colors[dot.Index];
      under[static_cast<size_t>(count)] = *d;
      ++count;
    }
    // The lanes past the last dot of the last group of eight are computed and dropped.
    for (int k = count; k % 8 != 0; ++k) colours[static_cast<size_t>(k)] = under[static_cast<size_t>(k)] = 0;
    if (!(c.Mode & kBlend)) {
      for (int k = 0; k < count; ++k) *targets[static_cast<size_t>(k)] = colours[static_cast<size_t>(k)];
      continue;
    }
    for (int k = 0; k < count; k += 8) {
      TLanes a, d;
      std::memcpy(&a, colours.data() + k, 16);
      std::memcpy(&d, under.data() + k, 16);
      const TLanes mixed = BlendLanes(a, d, c.W, c.V);
      for (int lane = 0; lane < 8 && k + lane < count; ++lane)
        *targets[static_cast<size_t>(k + lane)] = mixed[lane];
    }
  }
}

void TVitrelBoard::StretchDraw(const TRect& dest, TVitrelSheet& sheet, const TRect& sourceRect) {
  // Equal sizes need no position maps, so the rows can be drawn straight from the sheet.
  if (dest.Width() == sourceRect.Width() && dest.Height() == sourceRect.Height()) {
    Draw(dest.Left, dest.Top, sheet, sourceRect);
    return;
  }
  SyncBrightness(*this, sheet);
  const int64_t dw = dest.Width(), dh = dest.Height(), sw = sourceRect.Width(), sh = sourceRect.Height();
  // Empty or reversed rectangles draw nothing, which also keeps the divisors of the maps positive.
  if (dw <= 0 || dh <= 0 || sw <= 0 || sh <= 0) return;
  // The destination clipped to the board, then trimmed where it would sample outside the sheet.
  const int left = std::max(dest.Left, 0), top = std::max(dest.Top, 0);
  const int right = std::min(dest.Right, Width_), bottom = std::min(dest.Bottom, Height_);
  if (right <= left || bottom <= top) return;
  // The offset is the number of target columns cut off at the left, so the scale still refers to
  // the whole target rectangle.
  const std::vector<int> columns = StretchMap(right - left, left - dest.Left, sw, dw, sourceRect.Left);
  const std::vector<int> rows = StretchMap(bottom - top, top - dest.Top, sh, dh, sourceRect.Top);
  int c0, c1, r0, r1;
  ValidRange(columns, 0, sheet.Width(), c0, c1);
  ValidRange(rows, 0, sheet.Height(), r0, r1);
  if (c1 <= c0 || r1 <= r0) return;
  const TDrawContext c = MakeContext(sheet);
  std::vector<uint8_t> indexes(static_cast<size_t>(c1 - c0));
  const int* map = columns.data() + c0;
  const int count = c1 - c0;
  for (int j = r0, next; j < r1; j = next) {
    // Consecutive destination rows that sample the same source row draw its gathered indexes.
    next = j + 1;
    while (next < r1 && rows[next] == rows[j]) ++next;
    const uint8_t* source = sheet.ScanLine(rows[j]);
    for (int i = 0; i < count; ++i) indexes[i] = source[map[i]];
    // Source stride 0 repeats the gathered row. At double height each source row is gathered once
    // and drawn on two board rows.
    DrawRows(ScanLine(top + j) + left + c0, Width_, indexes.data(), 0, next - j, count, c);
  }
}

void TVitrelBoard::DrawZoom(double x, double y, TVitrelSheet& sheet, const TRect& sourceRect,
                            double halfWidth, double halfHeight, double zoom) {
  if (zoom == 1) {
    Draw(RoundInt(x - halfWidth), RoundInt(y - halfHeight), sheet, sourceRect);
    return;
  }
  // A zoom of 0 or less gives an empty or inverted rectangle: the stretch draws nothing, but the
  // sheet still takes the board's brightness there.
  const TRect dest{RoundInt(x - zoom * halfWidth), RoundInt(y - zoom * halfHeight),
                   RoundInt(x + zoom * halfWidth), RoundInt(y + zoom * halfHeight)};
  StretchDraw(dest, sheet, sourceRect);
}

void TVitrelBoard::DrawRotate(double x, double y, TVitrelSheet& sheet, const TRect& sourceRect,
                              double halfWidth, double halfHeight, int angle, double zoom) {
  // Written as a negation so that a NaN is refused along with 0 and negative zooms.
  if (!(zoom > 0)) return;
  SyncBrightness(*this, sheet);
  const double z = zoom, hw = halfWidth, hh = halfHeight;
  // The mask wraps any angle into the table, negative ones too: -64 becomes 192.
  const double sn = Sine[angle & 255], cs = Cosine[angle & 255];
  const double w = sourceRect.Width(), h = sourceRect.Height();
  // The four corners on the board, each truncated before the next is derived from it.
  const int x0 = TruncInt(x - z * (hw * cs - hh * sn)), y0 = TruncInt(y - z * (hw * sn + hh * cs));
  const int x1 = TruncInt(x0 + z * w * cs), y1 = TruncInt(y0 + z * w * sn);
  const int x2 = TruncInt(x0 - z * h * sn), y2 = TruncInt(y0 + z * h * cs);
  const int x3 = TruncInt(x2 + z * w * cs), y3 = TruncInt(y2 + z * w * sn);
  // The box around the turned corners, cut to the board. It also contains pixels beside the
  // picture, which RotateRows rejects.
  const int left = std::max(std::min({x0, x1, x2, x3}), 0), top = std::max(std::min({y0, y1, y2, y3}), 0);
  const int right = std::min(std::max({x0, x1, x2, x3}), Width_);
  const int bottom = std::min(std::max({y0, y1, y2, y3}), Height_);
  if (bottom - 1 < top || right <= left) return;
  // Sampling stays inside both the source rectangle and the sheet.
  const TRect inside = Intersect(sourceRect, sheet.BoundsRect());
  if (inside.IsEmpty()) return;
  const TDrawContext c = MakeContext(sheet);
  // The corner of the requested rectangle, not of the clipped one: the centre of rotation must
  // stay put when part of the rectangle lies outside the sheet.
  const int sl = sourceRect.Left, st = sourceRect.Top;
  switch (c.Mode) {
  case kOpaque:
    RotateRows<kOpaque>(*this, sheet, inside, left, right, top, bottom, x, y, cs, sn, z, hw, hh, sl, st, c);
    break;
  case kTransparent:
    RotateRows<kTransparent>(*this, sheet, inside, left, right, top, bottom, x, y, cs, sn, z, hw, hh, sl, st,
                             c);
    break;
  case kBlend:
    RotateRows<kBlend>(*this, sheet, inside, left, right, top, bottom, x, y, cs, sn, z, hw, hh, sl, st, c);
    break;
  default:
    RotateRows<kBlendTransparent>(*this, sheet, inside, left, right, top, bottom, x, y, cs, sn, z, hw, hh, sl,
                                  st, c);
    break;
  }
}

void TVitrelBoard::DrawWave(int x, int y, TVitrelSheet& sheet, const TRect& sourceRect, int halfWidth,
                            int halfHeight, int amplitude, int period, int phase, double zoom) {
  SyncBrightness(*this, sheet);
  if (period == 0) return;
  const int64_t sw = sourceRect.Width(), sh = sourceRect.Height();
  const int64_t left = x - TruncInt(halfWidth * zoom), top = y - TruncInt(halfHeight * zoom);
  const int64_t right = x + TruncInt(halfWidth * zoom), bottom = y + TruncInt(halfHeight * zoom);
  const int64_t dw = TruncInt(zoom * sw), dh = TruncInt(zoom * sh);
  if (right <= left || bottom <= top || dw <= 0 || dh <= 0 || sw <= 0 || sh <= 0) return;
  // Only rows are clipped against the board, and the source rows with them.
  const int64_t clipTop = std::max<int64_t>(top, 0), clipBottom = std::min<int64_t>(bottom, Height_);
  const int64_t clipHeight = clipBottom - clipTop;
  if (clipHeight <= 0) return;
  const int64_t sourceTop = sourceRect.Top + (clipTop - top) * sh / dh;
  const int64_t sourceEnd =
      std::min<int64_t>(sourceRect.Bottom, sourceRect.Top + ((clipBottom - top) * sh + dh - 1) / dh);
  const int64_t sourceHeight = sourceEnd - sourceTop;
  if (sourceHeight <= 0) return;
  if (dw > 1 << 20) return; // wider than any board could show
  std::vector<int> columns(static_cast<size_t>(dw));
  for (int64_t i = 0; i < dw; ++i)
    columns[i] = static_cast<int>(sourceRect.Left + std::min(sw - 1, sw * i / dw));
  int c0, c1;
  ValidRange(columns, 0, sheet.Width(), c0, c1);
  if (c1 <= c0) return;
  const TDrawContext c = MakeContext(sheet);
  std::vector<uint8_t> indexes(static_cast<size_t>(c1 - c0));
  for (int64_t j = 0; j < clipHeight; ++j) {
    const int64_t sourceRow =
        sourceTop + std::min(sourceHeight - 1, sh * (j + clipTop - top) / dh + sourceRect.Top - sourceTop);
    if (sourceRow < 0 || sourceRow >= sheet.Height()) continue;
    int64_t shift = 0;
    if (period > 0)
      shift = TruncInt(zoom * amplitude * Sine[(phase + sourceHeight * j * 256 / clipHeight / period) & 255]);
    // The shifted row is clipped against the board's left and right edges.
    const int64_t start = std::max<int64_t>(left + shift + c0, 0);
    const int64_t end = std::min<int64_t>(left + shift + c1, Width_);
    if (end <= start) continue;
    const uint8_t* source = sheet.ScanLine(static_cast<int>(sourceRow));
    const int64_t first = start - (left + shift);
    const int count = static_cast<int>(end - start);
    for (int i = 0; i < count; ++i) indexes[i] = source[columns[first + i]];
    DrawRows(ScanLine(static_cast<int>(clipTop + j)) + start, Width_, indexes.data(), 0, 1, count, c);
  }
}
