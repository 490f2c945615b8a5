// The panorama in the headless player: it shows through lower tiles with transparent parts and not
// through solid ones.
#include "data/DataBaseObj.h"
#include "data/MapTree.h"
#include "env/GameEnvironment.h"
#include "graphics/ChipSetGraphic.h"
#include "media/VitrelPng.h"
#include "support/GameBuilder.h"
#include "support/IndexedBmp.h"
#include "support/PlayerProcess.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace {

// Entries not set here stay zero. Index 0 serves as the see-through colour of the tile picture, 1
// is the red of the panorama and 2 the green of the solid tile.
std::array<TBmpColour, 256> Palette() {
  std::array<TBmpColour, 256> palette{};
  palette[1] = {255, 0, 0};
  palette[2] = {0, 255, 0};
  return palette;
}

// Returns red, green, blue. The decoded row holds three bytes per pixel with blue first, so x = 20
// reads bytes 62, 61 and 60 in that order. The caller must keep x and y inside the picture, as
// nothing checks them here.
std::array<uint8_t, 3> PixelAt(const std::filesystem::path& path, int x, int y) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  const std::string bytes = text.str();
  TVitrelPng png;
  png.LoadFromMemory(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
  const uint8_t* row = png.ScanLine(y);
  return {row[3 * x + 2], row[3 * x + 1], row[3 * x]};
}

TEST(PanoramaRun, ThePanoramaShowsThroughTransparentLowerTilesOnly) {
  TTempDir dir;
  TGameBuilder game;
  TKyrDataBase& db = game.DataBase();
  db.Vocabulary->TitleNewGame = "New Game";
  db.Vocabulary->TitleContinue = "Continue";
  db.Vocabulary->TitleShutdown = "Shut Down";
  db.System->StartPartySize = 1;
  db.System->StartParty.SetU16(0, 1);
  db.ChipSet->Get(1).FileName = "Tiles";
  TKyrMap& map = game.AddMap(1);
  map.ChipSetId = 1;
  map.PanoramaEnabled = 1;
  map.PanoramaName = "Sky";
  // The left half of the map is the plain tile of block 18, which is see-through; the right half
  // that of block 19, which is solid green.
  for (int32_t y = 0; y < map.Height; ++y)
    for (int32_t x = 0; x < map.Width; ++x) map.LowerLayer.SetTile(x, y, x < 10 ? 5000 : 5001);
  game.SetStart(1, 4, 5);
  const std::filesystem::path folder = dir.Path() / "game";
  game.Write(folder);
  // Asking the chip set class for the origin keeps the drawn square in step with where the player
  // looks for block 19.
  const TChipUnit solid = TKyrChipSetGraphic().LowerBlock(19).Origin;
  dir.Write("game/ChipSet/Tiles.bmp", MakeIndexedBmp(480, 256, Palette(), [=](int x, int y) {
              // The origin counts in units of 8 pixels, so two units each way make a square of 16
              // by 16 pixels. Everything outside it, block 18 included, gets index 0.
              const bool inBlock =
                  x / 8 >= solid.X && x / 8 < solid.X + 2 && y / 8 >= solid.Y && y / 8 < solid.Y + 2;
              return inBlock ? uint8_t(2) : uint8_t(0);
            }));
  // Red occurs nowhere else in the test's pictures, so a red pixel in the shot must come from the
  // panorama.
  dir.Write("game/Panorama/Sky.bmp", MakeIndexedBmp(64, 48, Palette(), [](int, int) { return uint8_t(1); }));
  const std::filesystem::path shot = dir.Path() / "field.png";
  auto r =
      RunPlayer({"--headless", "--game", folder.string(), "--config", dir.Write("settings.ini", "").string(),
                 "--frames", "200", "--input", dir.Write("input.txt", "70 decide\n").string(), "--screenshot",
                 "195:" + shot.string(), "TestPlay"});
  ASSERT_EQ(r.ExitStatus, 0) << r.Stderr;
  // The colours below prove something only if the run has left the title for the map.
  ASSERT_EQ(r.State["scene"], 0);
  // With 16-pixel tiles x = 20 falls in column 1, left of the split at column 10, and x = 300 in
  // column 18, right of it.
  EXPECT_EQ(PixelAt(shot, 20, 200), (std::array<uint8_t, 3>{255, 0, 0}));
  EXPECT_EQ(PixelAt(shot, 300, 200), (std::array<uint8_t, 3>{0, 255, 0}));
}

} // namespace
