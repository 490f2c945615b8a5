// Benchmarks of the picture code: full-board sheet draws in each mode and a full-board fill against a
// plain memcpy of the board, stretching, rotation and rebuilding a colour table.
#include <benchmark/benchmark.h>

#include <cstring>
#include <random>

#include "media/VitrelSheet.h"

namespace {

// The board's size in pixels; at two bytes a pixel one full copy moves 153,600 bytes.
constexpr int kWidth = 320, kHeight = 240;

// The fixed seed gives every benchmark the same noise for the same size. Index 0 fills each 8 x 8
// block whose column and row numbers add up to a multiple of 5, such as blocks (0, 0) and (1, 4).
TVitrelSheet MakeSheet(int width, int height) {
  TVitrelSheet sheet(width, height);
  std::mt19937 random(11);
  for (int i = 0; i < 256; ++i)
    sheet.SetPaletteEntry(i, static_cast<uint8_t>(random()), static_cast<uint8_t>(random()),
                          static_cast<uint8_t>(random()));
  // Must follow the palette entries, since it rebuilds the colour table from them.
  sheet.UpdateColors();
  // Mostly opaque pixels with runs of index 0, as in character and tile sheets.
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      sheet.ScanLine(y)[x] = (x / 8 + y / 8) % 5 == 0 ? 0 : static_cast<uint8_t>(random());
  return sheet;
}

void BM_BoardCopy(benchmark::State& state) {
  TVitrelBoard source(kWidth, kHeight), target(kWidth, kHeight);
  for (auto _ : state) {
    // One copy starting at row 0 covers the whole board, which relies on the rows lying one after
    // another in memory.
    std::memcpy(target.ScanLine(0), source.ScanLine(0), sizeof(uint16_t) * kWidth * kHeight);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_BoardCopy);

// The whole board filled with one colour, as the title and menu backgrounds are every frame.
void BM_FillRect(benchmark::State& state) {
  TVitrelBoard board(kWidth, kHeight);
  uint8_t shade = 0;
  for (auto _ : state) {
    board.FillRect(board.BoundsRect(), shade, 64, 128);
    shade = static_cast<uint8_t>(shade + 8);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_FillRect);

// Shared body of the three draw benchmarks. The sheet is as large as the board, so each draw
// covers every pixel, and building it stays outside the timed loop.
void DrawFull(benchmark::State& state, bool transparent, int opacity) {
  TVitrelSheet sheet = MakeSheet(kWidth, kHeight);
  sheet.Transparent = transparent;
  sheet.Opacity = opacity;
  TVitrelBoard board(kWidth, kHeight);
  for (auto _ : state) {
    board.Draw(0, 0, sheet, sheet.BoundsRect());
    benchmark::ClobberMemory();
  }
}

void BM_SheetDrawOpaque(benchmark::State& state) { DrawFull(state, false, 255); }
BENCHMARK(BM_SheetDrawOpaque);

void BM_SheetDrawTransparent(benchmark::State& state) { DrawFull(state, true, 255); }
BENCHMARK(BM_SheetDrawTransparent);

void BM_SheetDrawBlend(benchmark::State& state) { DrawFull(state, false, 128); }
BENCHMARK(BM_SheetDrawBlend);

void BM_StretchDraw2x(benchmark::State& state) {
  // Half the board each way, so every source pixel fills a 2 x 2 square.
  TVitrelSheet sheet = MakeSheet(kWidth / 2, kHeight / 2);
  TVitrelBoard board(kWidth, kHeight);
  for (auto _ : state) {
    board.StretchDraw(TRect{0, 0, kWidth, kHeight}, sheet, sheet.BoundsRect());
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_StretchDraw2x);

void BM_DrawRotate(benchmark::State& state) {
  TVitrelSheet sheet = MakeSheet(160, 160);
  sheet.Transparent = true;
  TVitrelBoard board(kWidth, kHeight);
  int angle = 0;
  for (auto _ : state) {
    // The mask wraps the angle from 255 back to 0, so the loop averages over 256 angles instead of
    // timing a single one.
    board.DrawRotate(160, 120, sheet, sheet.BoundsRect(), 80, 80, angle++ & 255, 1.25);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_DrawRotate);

void BM_UpdateColors(benchmark::State& state) {
  TVitrelSheet sheet = MakeSheet(16, 16);
  // Both tints and the brightness are set once, before the loop, so each rebuild has all three to
  // work in.
  sheet.ObjectColor.SetAll(120, 80, 100, 60, 31, 0, 0, 10, false);
  sheet.ScreenColor.SetAll(90, 110, 130, 150, 0, 0, 31, 5, false);
  sheet.Brightness = 80;
  for (auto _ : state) {
    sheet.UpdateColors();
    benchmark::DoNotOptimize(sheet.Colors().data());
  }
}
BENCHMARK(BM_UpdateColors);

// A table worked out anew every time: the flash level runs through more values than a sheet keeps
// tables for.
void BM_UpdateColorsNewSettings(benchmark::State& state) {
  TVitrelSheet sheet = MakeSheet(16, 16);
  sheet.ObjectColor.SetAll(120, 80, 100, 60, 31, 0, 0, 10, false);
  sheet.ScreenColor.SetAll(90, 110, 130, 150, 0, 0, 31, 5, false);
  sheet.Brightness = 80;
  int level = 0;
  for (auto _ : state) {
    sheet.ObjectColor.FlashLevel = 1 + level++ % 32;
    sheet.UpdateColors();
    benchmark::DoNotOptimize(sheet.Colors().data());
  }
}
BENCHMARK(BM_UpdateColorsNewSettings);

// Two characters of one sheet flashing differently, drawn one after the other: each drawing sets its
// flash, then the screen's tone.
void BM_UpdateColorsTwoFlashes(benchmark::State& state) {
  TVitrelSheet sheet = MakeSheet(16, 16);
  sheet.ScreenColor.SetAll(90, 110, 130, 150, 0, 0, 0, 0, false);
  bool first = true;
  for (auto _ : state) {
    sheet.ObjectColor.SetFlash(first ? 31 : 0, 0, first ? 0 : 31, 16);
    sheet.ScreenColor.SetAll(90, 110, 130, 150, 0, 0, 0, 0);
    first = !first;
    benchmark::DoNotOptimize(sheet.Colors().data());
  }
}
BENCHMARK(BM_UpdateColorsTwoFlashes);

} // namespace
