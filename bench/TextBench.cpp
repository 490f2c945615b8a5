// Benchmarks of text and windows: a line of 40 full-width characters drawn into a window's contents
// sheet (font rendering, texture and shadow), and one frame of an open 320x80 window onto the board.
#include <benchmark/benchmark.h>

#include "base/CodePage.h"
#include "base/Cp932.h"
#include "env/GameEnvironment.h"
#include "graphics/GR_System.h"
#include "graphics/SystemGraphicFixture.h"
#include "ui/GameWindows.h"
#include "world/KyrgSystem.h"

#include <memory>
#include <string>

namespace {

// Forty different full-width characters: kanji, hiragana and katakana.
std::string FortyCharacters() {
  return Utf8ToCp932("勇者は王様から剣と盾を受け取り北の洞窟へ向かったひらがなカタカナ漢字表示速度計測")
      .value();
}

// The game-system state with the test system graphic, as a scene would have it.
struct TTextWorld {
  TTextWorld() {
    KyrgSystem = System.get();
    System->AttachSystemGraphic(std::make_unique<TKyrSystemGraphic>());
    Graphic = SystemGraphicOf(System.get());
    testgraphic::MakeTestGraphic(*Graphic);
  }
  ~TTextWorld() { KyrgSystem = nullptr; }
  std::unique_ptr<TKyrgSystem> System = std::make_unique<TKyrgSystem>();
  TKyrSystemGraphic* Graphic = nullptr;
};

void BM_DrawTextLine(benchmark::State& state) {
  TTextWorld world;
  const std::string text = FortyCharacters();
  // Two rows of twenty characters fill a 320-wide window's contents sheet completely.
  const std::string first = text.substr(0, 40), second = text.substr(40);
  TVitrelSheet contents(320, 96);
  for (auto _ : state) {
    world.Graphic->DrawText(contents, 8, 8, first, 0);
    world.Graphic->DrawText(contents, 8, 24, second, 0);
    benchmark::DoNotOptimize(contents.ScanLine(10));
  }
  state.SetItemsProcessed(state.iterations() * 40);
}
BENCHMARK(BM_DrawTextLine);

// The same two rows in a single-byte code page: fifty-three Cyrillic letters of code page 1251 each,
// drawn through the Unicode face.
void BM_DrawTextLineCyrillic(benchmark::State& state) {
  TTextWorld world;
  GameCodePageNumber = 1251;
  const TCodePage& page = TCodePage::Get(1251);
  const std::string first = page.FromUtf8("Съешь же ещё этих мягких французских булок, да выпей чаю").value();
  const std::string second =
      page.FromUtf8("Широкая электрификация южных губерний даст мощный толчок").value();
  TVitrelSheet contents(320, 96);
  for (auto _ : state) {
    world.Graphic->DrawText(contents, 8, 8, first, 0);
    world.Graphic->DrawText(contents, 8, 24, second, 0);
    benchmark::DoNotOptimize(contents.ScanLine(10));
  }
  GameCodePageNumber = TCodePage::Default;
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(first.size() + second.size()));
}
BENCHMARK(BM_DrawTextLineCyrillic);

void BM_WindowDraw(benchmark::State& state) {
  TTextWorld world;
  TKyrWindow window;
  window.Open(0, 160, 320, 80, false);
  window.DrawTextAt(8, 8, FortyCharacters().substr(0, 50), 0, true);
  window.SetFocused(true);
  TVitrelBoard board(320, 240);
  for (auto _ : state) {
    window.Draw(board);
    benchmark::DoNotOptimize(board.ScanLine(200));
  }
}
BENCHMARK(BM_WindowDraw);

} // namespace
