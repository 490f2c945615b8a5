// The twenty screen transitions, one step at a time, and the board operations they are made of.
#include "base/Random.h"
#include "base/ZanMath.h"
#include "scenes/KyrScene.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <numbers>
#include <utility>

namespace {

constexpr int W = TKyrScene::ScreenWidth, H = TKyrScene::ScreenHeight;
// The screen in 4 by 4 cells for the block transitions.
constexpr int CellColumns = W / 4, CellCount = (W / 4) * (H / 4);

// sin(k * pi / 128): angles in 256ths of a turn.
const std::array<double, 256>& SineTable() {
  static const std::array<double, 256> table = [] {
    std::array<double, 256> t{};
    for (int k = 0; k < 256; ++k) t[k] = std::sin(k * std::numbers::pi / 128);
    return t;
  }();
  return table;
}

// Black rows and columns outside the picture: the copies clip to the board instead.
void CopyRows(TVitrelBoard& to, const TVitrelBoard& from, int top, int bottom) {
  CopyBoardRect(to, 0, top, from, TRect{0, top, W, bottom});
}
void CopyColumns(TVitrelBoard& to, const TVitrelBoard& from, int left, int right) {
  CopyBoardRect(to, left, 0, from, TRect{left, 0, right, H});
}
void CopySame(TVitrelBoard& to, const TVitrelBoard& from, const TRect& rect) {
  CopyBoardRect(to, rect.Left, rect.Top, from, rect);
}

} // namespace

void CopyBoardRect(TVitrelBoard& to, int x, int y, const TVitrelBoard& from, const TRect& source) {
  TRect src = source;
  // Clip the source against its own board, moving the destination along.
  if (src.Left < 0) x -= src.Left, src.Left = 0;
  if (src.Top < 0) y -= src.Top, src.Top = 0;
  src.Right = std::min(src.Right, from.Width());
  src.Bottom = std::min(src.Bottom, from.Height());
  // Then the destination against its board, moving the source along.
  if (x < 0) src.Left -= x, x = 0;
  if (y < 0) src.Top -= y, y = 0;
  int width = std::min(src.Right - src.Left, to.Width() - x);
  int height = std::min(src.Bottom - src.Top, to.Height() - y);
  if (width <= 0 || height <= 0) return;
  for (int row = 0; row < height; ++row)
    std::memmove(to.ScanLine(y + row) + x, from.ScanLine(src.Top + row) + src.Left, width * sizeof(uint16_t));
}

void CopyBoard(TVitrelBoard& to, int x, int y, const TVitrelBoard& from) {
  CopyBoardRect(to, x, y, from, TRect{0, 0, from.Width(), from.Height()});
}

void StretchBoardRect(TVitrelBoard& to, const TVitrelBoard& from, const TRect& source) {
  TRect src{std::max(source.Left, 0), std::max(source.Top, 0), std::min(source.Right, from.Width()),
            std::min(source.Bottom, from.Height())};
  if (src.IsEmpty() || to.Width() <= 0 || to.Height() <= 0) return;
  std::vector<int> columns(to.Width());
  for (int x = 0; x < to.Width(); ++x) columns[x] = src.Left + x * src.Width() / to.Width();
  int previous = -1;
  for (int y = 0; y < to.Height(); ++y) {
    int sourceRow = src.Top + y * src.Height() / to.Height();
    uint16_t* out = to.ScanLine(y);
    if (sourceRow == previous) {
      std::memcpy(out, to.ScanLine(y - 1), to.Width() * sizeof(uint16_t));
      continue;
    }
    const uint16_t* in = from.ScanLine(sourceRow);
    for (int x = 0; x < to.Width(); ++x) out[x] = in[columns[x]];
    previous = sourceRow;
  }
}

int CrossFadeWeight(int step) { return 256 - static_cast<int>(Trunc(step * 6.4)); }

namespace {

// On x86-64 GCC builds the blend is also compiled for AVX2 and for AVX-512 (x86-64-v4), and the best
// the processor runs is chosen when the program starts; the results are the same bit for bit.
#if defined(__x86_64__) && defined(__GNUC__) && !defined(__clang__)
#define ZAN_PIXEL_LOOP __attribute__((target_clones("arch=x86-64-v4", "avx2", "default")))
#else
#define ZAN_PIXEL_LOOP
#endif

// w * a + (257 - w) * b is computed as 257 * b + w * (a - b): one multiplication a channel. The
// exact result lies in 0 to 257 * 63 < 2^14, so 16-bit arithmetic that wraps in between still
// ends on it, and the loop runs in 16-bit vector lanes.
ZAN_PIXEL_LOOP void CrossFadeRow(uint16_t* __restrict out, const uint16_t* __restrict a,
                                 const uint16_t* __restrict b, int width, uint16_t w) {
  using u16 = uint16_t;
  for (int x = 0; x < width; ++x) {
    const u16 pa = a[x], pb = b[x];
    const u16 ra = pa >> 11, rb = pb >> 11;
    const u16 ga = (pa >> 5) & 63, gb = (pb >> 5) & 63;
    const u16 ba = pa & 31, bb = pb & 31;
    const u16 r =
        static_cast<u16>(static_cast<u16>(rb * 257) + static_cast<u16>(w * static_cast<u16>(ra - rb))) >> 8;
    const u16 g =
        static_cast<u16>(static_cast<u16>(gb * 257) + static_cast<u16>(w * static_cast<u16>(ga - gb))) >> 8;
    const u16 c =
        static_cast<u16>(static_cast<u16>(bb * 257) + static_cast<u16>(w * static_cast<u16>(ba - bb))) >> 8;
    out[x] = static_cast<u16>((r << 11) | (g << 5) | c);
  }
}

} // namespace

void CrossFadeBoards(TVitrelBoard& board, const TVitrelBoard& from, const TVitrelBoard& to, int weight) {
  int width = std::min({board.Width(), from.Width(), to.Width()});
  int height = std::min({board.Height(), from.Height(), to.Height()});
  // The weights add up to 257, so a full weight of 256 still lets a trace of the new picture in.
  const uint16_t w = static_cast<uint16_t>(Clamp(weight, 0, 256));
  for (int y = 0; y < height; ++y)
    CrossFadeRow(board.ScanLine(y), from.ScanLine(y), to.ScanLine(y), width, w);
}

namespace {

// A row of a mosaic picks a source column for each pixel; three ways of building it give the same
// row and suit different block sizes.
void GatherRow(uint16_t* __restrict out, const uint16_t* __restrict in, const int* __restrict columns,
               int width) {
  for (int x = 0; x < width; ++x) out[x] = in[columns[x]];
}

// Blocks of two: wherever pixels x to x + 3 take columns c, c, c + 2, c + 2, one 64-bit read of
// columns c to c + 3 gives the four pixels by doubling the first and third. Which stretches of a row
// can go that way depends only on the column map, so it is worked out once for all rows.
struct TPairSpan {
  int Start, End; // [Start, End) in steps of four when Pairs, else pixel by pixel
  bool Pairs;
};

std::vector<TPairSpan> PlanPairs(const std::vector<int>& columns, int inWidth) {
  std::vector<TPairSpan> spans;
  const int width = static_cast<int>(columns.size());
  for (int x = 0; x < width;) {
    const int c = columns[x];
    // `inWidth` keeps the 64-bit read inside the source row.
    const bool pairs = x + 4 <= width && c + 4 <= inWidth && columns[x + 1] == c && columns[x + 2] == c + 2 &&
                       columns[x + 3] == c + 2;
    const int next = x + (pairs ? 4 : 1);
    if (!spans.empty() && spans.back().Pairs == pairs && spans.back().End == x)
      spans.back().End = next;
    else
      spans.push_back(TPairSpan{x, next, pairs});
    x = next;
  }
  return spans;
}

void PairRow(uint16_t* __restrict out, const uint16_t* __restrict in, const int* __restrict columns,
             const std::vector<TPairSpan>& spans) {
  for (const TPairSpan& span : spans) {
    if (!span.Pairs) {
      for (int x = span.Start; x < span.End; ++x) out[x] = in[columns[x]];
      continue;
    }
    const uint16_t* from = in + columns[span.Start];
    for (int x = span.Start; x < span.End; x += 4, from += 4) {
      uint64_t q;
      std::memcpy(&q, from, sizeof q);
      q &= 0x0000FFFF0000FFFFu;
      q |= q << 16;
      std::memcpy(out + x, &q, sizeof q);
    }
  }
}

// Large blocks: each run of equal columns is a fill, four pixels per store.
void FillRow(uint16_t* __restrict out, const uint16_t* __restrict in, const int* __restrict columns,
             int width) {
  for (int x = 0; x < width;) {
    const int column = columns[x];
    const uint16_t pixel = in[column];
    int end = x + 1;
    while (end < width && columns[end] == column) ++end;
    if (end - x < 4) {
      std::fill(out + x, out + end, pixel);
    } else {
      const uint64_t four = pixel * uint64_t{0x0001000100010001u};
      int i = x;
      for (; i + 4 <= end; i += 4) std::memcpy(out + i, &four, sizeof four);
      // The last store may overlap the one before; it stays inside the run.
      if (i < end) std::memcpy(out + end - 4, &four, sizeof four);
    }
    x = end;
  }
}

} // namespace

void MosaicBoard(TVitrelBoard& board, const TVitrelBoard& from, int size, int offset) {
  int a = std::max(size, 1);
  int width = std::min(board.Width(), from.Width());
  int height = std::min(board.Height(), from.Height());
  if (width <= 0 || height <= 0) return;
  auto sample = [&](int coordinate, int last) {
    return Clamp(a * ((offset + coordinate) / a) - a / 2, 0, last);
  };
  std::vector<int> columns(width);
  for (int x = 0; x < width; ++x) columns[x] = sample(x, from.Width() - 1);
  const size_t bytes = static_cast<size_t>(width) * sizeof(uint16_t);
  const std::vector<TPairSpan> spans = a == 2 ? PlanPairs(columns, from.Width()) : std::vector<TPairSpan>{};
  int previous = -1;
  for (int y = 0; y < height; ++y) {
    int sourceRow = sample(y, from.Height() - 1);
    uint16_t* out = board.ScanLine(y);
    // Rows of one block are the same: copy the row above instead of sampling again.
    if (sourceRow == previous) {
      std::memcpy(out, board.ScanLine(y - 1), bytes);
      continue;
    }
    const uint16_t* in = from.ScanLine(sourceRow);
    if (a == 1 && columns[width - 1] - columns[0] == width - 1)
      std::memcpy(out, in + columns[0], bytes); // no block and no clamped edge: a plain copy
    else if (a == 2)
      PairRow(out, in, columns.data(), spans);
    else if (a < 16)
      GatherRow(out, in, columns.data(), width);
    else
      FillRow(out, in, columns.data(), width);
    previous = sourceRow;
  }
}

int WaveShift(int amplitude, int y) {
  int index = ((16 * amplitude + 8 * y) % 256 + 256) % 256;
  return static_cast<int>(Trunc(SineTable()[index] * 2 * amplitude));
}

void WaveBoard(TVitrelBoard& board, const TVitrelBoard& from, int amplitude) {
  int width = std::min(board.Width(), from.Width());
  int height = std::min(board.Height(), from.Height());
  for (int y = 0; y < height; ++y) {
    int s = WaveShift(amplitude, y);
    const uint16_t* in = from.ScanLine(y);
    uint16_t* out = board.ScanLine(y);
    int shift = std::min(std::abs(s), width);
    int kept = width - shift;
    if (s >= 0) {
      // Shifted left: the last pixels of the row become black.
      std::memcpy(out, in + shift, kept * sizeof(uint16_t));
      std::fill(out + kept, out + width, uint16_t{0});
    } else {
      std::fill(out, out + shift, uint16_t{0});
      std::memcpy(out + shift, in, kept * sizeof(uint16_t));
    }
  }
}

TKyrTransition::TKyrTransition(TTransitionDirection direction, int type, const TVitrelBoard& from,
                               const TVitrelBoard& to, TPoint zoomCentre)
    : Direction_(direction), Type_(type), From_(from), To_(to), ZoomCentre_(zoomCentre) {
  if (Type_ < ttRandomBlocks || Type_ > ttBlocksUpward) return;
  BlockOrder_.resize(CellCount);
  for (int n = 0; n < CellCount; ++n) BlockOrder_[n] = Type_ == ttBlocksUpward ? CellCount - 1 - n : n;
  if (Type_ == ttRandomBlocks) {
    for (int p = 0; p < CellCount; ++p) std::swap(BlockOrder_[p], BlockOrder_[Random(CellCount)]);
  } else {
    // A loose shuffle: each of the middle two thirds swaps with a cell at most 800 positions
    // before or after it, so the blocks still run from one edge to the other.
    for (int p = 800; p < 4000; ++p) std::swap(BlockOrder_[p], BlockOrder_[p - 800 + Random(1600)]);
  }
}

void TKyrTransition::Step(TVitrelBoard& board, int i) {
  const bool show = Direction_ == tdShow;
  switch (Type_) {
  case ttFade:
    CrossFadeBoards(board, From_, To_, CrossFadeWeight(i));
    break;
  case ttRandomBlocks:
  case ttBlocksDownward:
  case ttBlocksUpward: {
    constexpr int perStep = CellCount / (StepCount - 1);
    if (i < 0 || i >= StepCount - 1) break;
    for (int p = perStep * i; p < perStep * (i + 1); ++p) {
      int n = BlockOrder_[p];
      int x = 4 * (n % CellColumns), y = 4 * (n / CellColumns);
      CopySame(board, To_, TRect{x, y, x + 4, y + 4});
    }
    break;
  }
  case ttBlinds:
    // Each band of 8 rows gets one row every 5 steps: closing from its top when erasing,
    // opening from its bottom when showing.
    for (int b = 0; b < H / 8; ++b) {
      int row = show ? 8 * b + 7 - i / 5 : 8 * b + i / 5;
      CopyRows(board, To_, row, row + 1);
    }
    break;
  case ttHorizontalStripes:
    CopyRows(board, To_, 6 * i, 6 * i + 3);
    CopyRows(board, To_, 237 - 6 * i, 240 - 6 * i);
    break;
  case ttVerticalStripes:
    CopyColumns(board, To_, 8 * i, 8 * i + 4);
    CopyColumns(board, To_, 316 - 8 * i, 320 - 8 * i);
    break;
  case ttClosingFrame:
    CopyRows(board, To_, 3 * i, 3 * i + 3);
    CopyRows(board, To_, 240 - 3 * i, 243 - 3 * i);
    CopyColumns(board, To_, 4 * i, 4 * i + 4);
    CopyColumns(board, To_, 320 - 4 * i, 324 - 4 * i);
    break;
  case ttGrowingRectangle:
    CopySame(board, To_, Bounds(160 - 4 * i, 120 - 3 * i, 8 * i, 6 * i));
    break;
  case ttScrollUp:
    CopyBoard(board, 0, -6 * i, From_);
    CopyBoard(board, 0, 240 - 6 * i, To_);
    break;
  case ttScrollDown:
    CopyBoard(board, 0, 6 * i - 240, To_);
    CopyBoard(board, 0, 6 * i, From_);
    break;
  case ttScrollLeft:
    CopyBoard(board, -8 * i, 0, From_);
    CopyBoard(board, 320 - 8 * i, 0, To_);
    break;
  case ttScrollRight:
    CopyBoard(board, 8 * i - 320, 0, To_);
    CopyBoard(board, 8 * i, 0, From_);
    break;
  case ttVerticalSplit:
    if (show) {
      CopyBoardRect(board, 0, 3 * i - 120, To_, TRect{0, 0, W, 120});
      CopyBoardRect(board, 0, 240 - 3 * i, To_, TRect{0, 120, W, H});
      CopyBoardRect(board, 0, 3 * i, From_, TRect{0, 3 * i, W, 240 - 3 * i});
    } else {
      CopyBoardRect(board, 0, -3 * i, From_, TRect{0, 0, W, 120});
      CopyBoardRect(board, 0, 120 + 3 * i, From_, TRect{0, 120, W, H});
      CopyBoardRect(board, 0, 120 - 3 * i, To_, TRect{0, 120 - 3 * i, W, 120 + 3 * i});
    }
    break;
  case ttHorizontalSplit:
    if (show) {
      CopyBoardRect(board, 4 * i - 160, 0, To_, TRect{0, 0, 160, H});
      CopyBoardRect(board, 320 - 4 * i, 0, To_, TRect{160, 0, W, H});
      CopyBoardRect(board, 4 * i, 0, From_, TRect{4 * i, 0, 320 - 4 * i, H});
    } else {
      CopyBoardRect(board, -4 * i, 0, From_, TRect{0, 0, 160, H});
      CopyBoardRect(board, 160 + 4 * i, 0, From_, TRect{160, 0, W, H});
      CopyBoardRect(board, 160 - 4 * i, 0, To_, TRect{160 - 4 * i, 0, 160 + 4 * i, H});
    }
    break;
  case ttQuarterSplit: {
    const TRect topLeft{0, 0, 160, 120}, topRight{160, 0, W, 120};
    const TRect bottomLeft{0, 120, 160, H}, bottomRight{160, 120, W, H};
    if (show) {
      CopyBoard(board, 0, 0, From_);
      CopyBoardRect(board, 4 * i - 160, 3 * i - 120, To_, topLeft);
      CopyBoardRect(board, 320 - 4 * i, 3 * i - 120, To_, topRight);
      CopyBoardRect(board, 4 * i - 160, 240 - 3 * i, To_, bottomLeft);
      CopyBoardRect(board, 320 - 4 * i, 240 - 3 * i, To_, bottomRight);
    } else {
      CopyBoard(board, 0, 0, To_);
      CopyBoardRect(board, -4 * i, -3 * i, From_, topLeft);
      CopyBoardRect(board, 160 + 4 * i, -3 * i, From_, topRight);
      CopyBoardRect(board, -4 * i, 120 + 3 * i, From_, bottomLeft);
      CopyBoardRect(board, 160 + 4 * i, 120 + 3 * i, From_, bottomRight);
    }
    break;
  }
  case ttZoom: {
    const int cx = ZoomCentre_.X, cy = ZoomCentre_.Y;
    // The view's centre moves between the party (raised by half a tile) and the screen centre
    // while the window narrows to the party or widens from it.
    if (show) {
      int vx = (2 * cx * (40 - i) + 160 * i) / (80 - i);
      int vy = (2 * (cy - 8) * (40 - i) + 120 * i) / (80 - i);
      StretchBoardRect(
          board, To_,
          Bounds(Clamp(vx - 4 * i, 0, 320 - 8 * i), Clamp(vy - 3 * i, 0, 240 - 6 * i), 8 * i, 6 * i));
    } else {
      int vx = (2 * cx * i + 160 * (40 - i)) / (40 + i);
      int vy = (2 * (cy - 8) * i + 120 * (40 - i)) / (40 + i);
      StretchBoardRect(board, From_,
                       Bounds(Clamp(vx + 4 * i - 160, 0, 8 * i), Clamp(vy - 3 * (40 - i), 0, 6 * i),
                              320 - 8 * i, 240 - 6 * i));
    }
    break;
  }
  case ttMosaic: {
    int a = show ? 41 - i : i + 1;
    int offset = Random(a) + a / 2;
    MosaicBoard(board, show ? To_ : From_, a, offset);
    break;
  }
  case ttRasterWave:
    WaveBoard(board, show ? To_ : From_, show ? 41 - i : i + 1);
    break;
  case ttInstant:
    CopyBoard(board, 0, 0, To_);
    break;
  default:
    break;
  }
}
