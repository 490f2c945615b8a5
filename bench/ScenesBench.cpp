// One step of the transitions that write every pixel of a 320x240 board: the cross-fade, the
// mosaic and the raster wave (compare with BM_BoardCopy, a plain copy of the same board).
#include "scenes/KyrScene.h"

#include <benchmark/benchmark.h>

#include <random>

namespace {

TVitrelBoard NoiseBoard(uint32_t seed) {
  TVitrelBoard board(TKyrScene::ScreenWidth, TKyrScene::ScreenHeight);
  std::mt19937 generator(seed);
  for (int y = 0; y < board.Height(); ++y)
    for (int x = 0; x < board.Width(); ++x) board.ScanLine(y)[x] = static_cast<uint16_t>(generator());
  return board;
}

void BM_CrossFadeStep(benchmark::State& state) {
  TVitrelBoard from = NoiseBoard(1), to = NoiseBoard(2), board(from.Width(), from.Height());
  int step = 0;
  for (auto _ : state) {
    CrossFadeBoards(board, from, to, CrossFadeWeight(step));
    step = (step + 1) % 41;
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(state.iterations() * board.Width() * board.Height() * 2);
}
BENCHMARK(BM_CrossFadeStep);

// The steps of a mosaic transition in turn: block sizes 41 down to 1, each with an offset of its
// own as the transition draws them.
void BM_MosaicStep(benchmark::State& state) {
  TVitrelBoard from = NoiseBoard(3), board(from.Width(), from.Height());
  int step = 0;
  for (auto _ : state) {
    int size = 41 - step;
    MosaicBoard(board, from, size, (step * 7) % size + size / 2);
    step = (step + 1) % 41;
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(state.iterations() * board.Width() * board.Height() * 2);
}
BENCHMARK(BM_MosaicStep);

// The dearest step but one: blocks of 2 leave the fewest repeated rows (size 1 is a plain copy).
void BM_MosaicStepBlock2(benchmark::State& state) {
  TVitrelBoard from = NoiseBoard(3), board(from.Width(), from.Height());
  int offset = 0;
  for (auto _ : state) {
    MosaicBoard(board, from, 2, 1 + offset);
    offset ^= 1;
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(state.iterations() * board.Width() * board.Height() * 2);
}
BENCHMARK(BM_MosaicStepBlock2);

void BM_WaveStep(benchmark::State& state) {
  TVitrelBoard from = NoiseBoard(4), board(from.Width(), from.Height());
  int amplitude = 1;
  for (auto _ : state) {
    WaveBoard(board, from, amplitude);
    amplitude = amplitude % 41 + 1;
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(state.iterations() * board.Width() * board.Height() * 2);
}
BENCHMARK(BM_WaveStep);

} // namespace
