// The game both field benchmarks play: a square map (100 x 100 unless asked otherwise) whose lower
// layer mixes water, animated tiles, terrain autotiles and plain tiles, with plain upper tiles here
// and there, 200 events (or as many as asked) and a panorama, and noisy pictures of our own for its
// chipset, sprites and sky.
#pragma once

#include "data/DataBaseObj.h"
#include "data/MapUnit.h"
#include "scenes/SceneHost.h"
#include "support/GameBuilder.h"
#include "support/HostInstallation.h"
#include "support/IndexedBmp.h"

#include <array>
#include <filesystem>
#include <random>

// The field scene's answers to the party and the message window, installed as the main form installs
// them.
struct TFieldHosts {
  TKyrFieldHost Host;
  THostInstallation<IKyrgFieldHost> Field{InstallFieldHost, &Host};
  THostInstallation<IKyrMessageWindowHost> Message{InstallMessageWindowHost, &Host};
};

// The database's chipset, hero and start party, and map 1 with its tiles, events and start.
inline TKyrMap& AddFieldMap(TGameBuilder& game, int32_t eventCount = 200, int32_t size = 100) {
  TKyrDataBase& db = game.DataBase();
  db.ChipSet->Get(1).FileName = "Tiles";
  db.Player->Get(1).CharSetName = "People";
  db.System->StartPartySize = 1;
  db.System->StartParty.SetU16(0, 1);
  TKyrMap& map = game.AddMap(1, size, size);
  map.PanoramaEnabled = 1;
  map.PanoramaName = "Sky";
  std::mt19937 random(5);
  for (int32_t y = 0; y < size; ++y)
    for (int32_t x = 0; x < size; ++x) {
      const uint32_t kind = random() % 5;
      uint16_t lower;
      if (kind == 0)
        lower = static_cast<uint16_t>(random() % 3 * 1000 + random() % 50); // water
      else if (kind == 1)
        lower = static_cast<uint16_t>(3000 + random() % 3 * 50); // animated
      else if (kind <= 3)
        lower = static_cast<uint16_t>(4000 + random() % 12 * 50 + random() % 50); // autotile
      else
        lower = static_cast<uint16_t>(5000 + random() % 144);
      map.LowerLayer.SetTile(x, y, lower);
      if (random() % 4 == 0) map.UpperLayer.SetTile(x, y, static_cast<uint16_t>(10001 + random() % 143));
    }
  for (int32_t e = 0; e < eventCount; ++e)
    game.AddEvent(1, static_cast<int32_t>(random() % static_cast<uint32_t>(size)),
                  static_cast<int32_t>(random() % static_cast<uint32_t>(size)), "People");
  game.SetStart(1, size / 2, size / 2);
  return map;
}

// Noisy 8-bit pictures written into the game folder: every tenth pixel transparent, as in real tile
// and character sheets.
class TNoisePictures {
public:
  explicit TNoisePictures(std::filesystem::path folder) : Folder_(std::move(folder)) {
    for (int i = 1; i < 256; ++i)
      Palette_[static_cast<size_t>(i)] = {uint8_t(i * 7), uint8_t(i * 13), uint8_t(i * 29)};
  }
  void Write(const char* subfolder, const char* name, int width, int height) {
    std::filesystem::create_directories(Folder_ / subfolder);
    TGameBuilder::WriteBytes(Folder_ / subfolder / name,
                             MakeIndexedBmp(width, height, Palette_, [&](int, int) {
                               return Pixels_() % 10 == 0 ? uint8_t(0) : static_cast<uint8_t>(Pixels_());
                             }));
  }
  // The chipset, the character sheet and the panorama of the field map.
  void WriteFieldPictures() {
    Write("ChipSet", "Tiles.bmp", 480, 256);
    Write("CharSet", "People.bmp", 288, 256);
    Write("Panorama", "Sky.bmp", 640, 480);
  }

private:
  std::filesystem::path Folder_;
  std::array<TBmpColour, 256> Palette_{};
  std::mt19937 Pixels_{9};
};
