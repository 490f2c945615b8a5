// Showing the board in a window: one present of a changed picture scaled in software or by the
// renderer, at 640x480 and 1920x1080, and the check that lets an unchanged picture go unsent.
// Under SDL's dummy driver (the default here) the renderer is SDL's own software one; with a
// display (DISPLAY set, SDL_VIDEODRIVER unset or x11) it is the real one, for example llvmpipe.
#include "media/VitrelDraw.h"
#include "media/VitrelSheet.h"
#include "media/platform/sdl/SdlDisplay.h"

#include <benchmark/benchmark.h>

#include <cstdlib>

namespace {

void PaintBoard(TVitrelBoard& board) {
  for (int y = 0; y < board.Height(); ++y)
    for (int x = 0; x < board.Width(); ++x)
      board.ScanLine(y)[x] = static_cast<uint16_t>((x * 2654435761u + y * 40503u) >> 9);
}

// Arguments: client width, client height, 1 to change the picture before every present, 1 for
// the renderer instead of software scaling.
void BM_WindowPresent(benchmark::State& state) {
  setenv("SDL_VIDEODRIVER", "dummy", 0);
  const int width = static_cast<int>(state.range(0)), height = static_cast<int>(state.range(1));
  const bool changing = state.range(2) != 0;
  const TSdlRendering rendering = state.range(3) ? TSdlRendering::Accelerated : TSdlRendering::Software;
  TSdlDisplay display(nullptr, rendering);
  display.Open("Bench");
  display.SetWindowed(width, height);
  TVitrelBoard board(TVitrelDraw::BoardWidth, TVitrelDraw::BoardHeight);
  PaintBoard(board);
  const TRect target = FitRect(board.Width(), board.Height(), width, height);
  display.Show(board, target);
  const int sentBefore = display.PicturesSent();
  for (auto _ : state) {
    if (changing) board.ScanLine(120)[160] ^= 0x0821;
    display.Show(board, target);
  }
  if (changing && display.PicturesSent() == sentBefore) state.SkipWithError("no picture was sent");
  state.counters["sent"] = static_cast<double>(display.PicturesSent() - sentBefore);
}
BENCHMARK(BM_WindowPresent)
    ->ArgNames({"w", "h", "changing", "renderer"})
    ->Args({640, 480, 1, 0})
    ->Args({1920, 1080, 1, 0})
    ->Args({640, 480, 1, 1})
    ->Args({1920, 1080, 1, 1})
    ->Args({640, 480, 0, 0})
    ->Unit(benchmark::kMicrosecond);

} // namespace
