// Drawing the map view: the 22 by 17 cells that can be visible, each with a terrain or water lower tile
// and a plain upper tile over it, from a transparent chipset picture (compare with BM_BoardCopy, a
// plain copy of a board of the same size), the same tile by tile, and one sprite frame.
#include "env/GameEnvironment.h"
#include "graphics/CharSetGraphic.h"
#include "graphics/ChipSetGraphic.h"
#include "graphics/SheetFiles.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <stdexcept>
#include <stdlib.h>
#include <string>

namespace {

namespace fs = std::filesystem;

constexpr int ViewColumns = 22, ViewRows = 17;

// A picture with a random palette and mostly opaque pixels; the upper tiles have transparent holes
// as real ones do, and none of them is blank.
TVitrelSheet MakePicture(int width, int height, uint32_t seed) {
  TVitrelSheet sheet(width, height);
  std::mt19937 random(seed);
  for (int i = 0; i < 256; ++i)
    sheet.SetPaletteEntry(i, static_cast<uint8_t>(random()), static_cast<uint8_t>(random()),
                          static_cast<uint8_t>(random()));
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      const bool upperArea = (x >= 288 && x < 384 && y >= 128) || x >= 384;
      const bool hole = upperArea && (x % 16 + y % 16) % 3 == 0;
      sheet.ScanLine(y)[x] = hole ? 0 : static_cast<uint8_t>(1 + random() % 255);
    }
  return sheet;
}

// A game folder with the pictures, for as long as the benchmark runs.
class TBenchFolder {
public:
  TBenchFolder() {
    std::string pattern = (fs::temp_directory_path() / "zan_tiles_bench_XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("cannot make a temporary folder");
    Path_ = pattern;
    fs::create_directories(Path_ / "ChipSet");
    fs::create_directories(Path_ / "CharSet");
    Write("ChipSet/Tiles.bmp", BmpOf(MakePicture(480, 256, 5)));
    Write("CharSet/Hero.bmp", BmpOf(MakePicture(288, 256, 6)));
    GameFolder = Path_.string() + "/";
  }
  ~TBenchFolder() {
    ResetGameEnvironment();
    std::error_code ignored;
    fs::remove_all(Path_, ignored);
  }
  TBenchFolder(const TBenchFolder&) = delete;
  TBenchFolder& operator=(const TBenchFolder&) = delete;

private:
  void Write(const std::string& name, const std::vector<uint8_t>& bytes) {
    std::ofstream(Path_ / name, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  }
  fs::path Path_;
};

void BM_DrawMapView(benchmark::State& state) {
  TBenchFolder folder;
  TKyrChipSetGraphic chipSet;
  chipSet.LoadGraphic("Tiles");
  chipSet.SetTransparent(true);
  // Lower tiles: water of every kind with borders, and terrain autotiles of every shape.
  std::mt19937 random(17);
  int lower[ViewRows][ViewColumns], upper[ViewRows][ViewColumns];
  for (int row = 0; row < ViewRows; ++row)
    for (int column = 0; column < ViewColumns; ++column) {
      lower[row][column] =
          random() % 2 == 0 ? static_cast<int>(random() % 3000)
                            : 4000 + static_cast<int>(random() % 12) * 50 + static_cast<int>(random() % 50);
      upper[row][column] = 10001 + static_cast<int>(random() % 143);
    }
  TVitrelBoard board(320, 240);
  int32_t counter = 0;
  for (auto _ : state) {
    // Scrolled by half a tile, as the view is while the party walks.
    for (int row = 0; row < ViewRows; ++row)
      for (int column = 0; column < ViewColumns; ++column) {
        const int x = (column - 1) * 16 + 8, y = (row - 1) * 16 + 8;
        chipSet.DrawCell(board, x, y, lower[row][column], upper[row][column], counter);
      }
    ++counter;
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * ViewColumns * ViewRows * 2);
}
BENCHMARK(BM_DrawMapView);

// One sprite frame with its lower body in a bush, at a translucency level.
void BM_DrawSprite(benchmark::State& state) {
  TBenchFolder folder;
  TKyrCharSetGraphic sprites;
  const int index = sprites.Acquire("Hero");
  sprites.Transparent = true;
  sprites.TranslucencyLevel = 2;
  TVitrelBoard board(320, 240);
  int pattern = 0;
  for (auto _ : state) {
    sprites.Draw(board, 160, 120, index, 5, 2, pattern, 1);
    pattern = (pattern + 1) % 4;
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_DrawSprite);

} // namespace
