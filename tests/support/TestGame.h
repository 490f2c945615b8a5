// A small game that plays as it stands, for the tests that run the player or its scenes: the title
// words, hero 1 "Alex" alone in the start party, a system graphic "Frame" with a blue wallpaper and
// white text, and one green 20 x 15 map with the start at (4, 5). Tests change what they look at.
//
// Header-only like the builder it extends; the pictures are plain paletted BMP files.
#pragma once

#include "data/DataBaseObj.h"
#include "data/EventRecords.h"
#include "data/MapTree.h"
#include "graphics/ChipSetGraphic.h"
#include "support/GameBuilder.h"
#include "support/IndexedBmp.h"

#include <array>
#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <utility>
#include <vector>

// A script line of a command code, its indent, parameters and text.
inline TKyrEventScriptLine L(int32_t code, int32_t indent = 0, std::vector<int32_t> params = {},
                             std::string text = "") {
  return TKyrEventScriptLine{code, indent, std::move(text), std::move(params)};
}

// A chipset picture whose only coloured tile is the plain ground (lower block 18, the one tile 5000
// shows), in palette index `colour`; the upper layer's empty tile draws nothing.
inline std::vector<uint8_t> GroundChipSetPicture(uint8_t colour = 2) {
  const TChipUnit ground = TKyrChipSetGraphic().LowerBlock(18).Origin;
  return MakeIndexedBmp(480, 256, PrimaryPalette(), [=](int x, int y) {
    const bool inBlock =
        x / 8 >= ground.X && x / 8 < ground.X + 2 && y / 8 >= ground.Y && y / 8 < ground.Y + 2;
    return inBlock ? colour : uint8_t(0);
  });
}

// A character sheet whose characters of the top row are blocks of one colour each, in every frame
// and direction: character i in `colours[i]` (0 draws nothing); the bottom row is empty.
inline std::vector<uint8_t> BlockCharSetPicture(std::vector<uint8_t> colours) {
  return MakeIndexedBmp(288, 256, PrimaryPalette(), [colours](int x, int y) {
    const size_t character = static_cast<size_t>(x / 72);
    return y < 128 && character < colours.size() ? colours[character] : uint8_t(0);
  });
}

// A system graphic with a blue wallpaper (its top-left `wallpaperWidth` x 32) and, with `whiteText`,
// white text colours; nothing else is drawn, frame and cursor included.
inline std::vector<uint8_t> BlueFramePicture(int wallpaperWidth = 32, bool whiteText = true) {
  return MakeIndexedBmp(160, 80, PrimaryPalette(), [=](int x, int y) {
    if (y < 32 && x < wallpaperWidth) return uint8_t(3);
    return whiteText && y >= 48 ? uint8_t(4) : uint8_t(0);
  });
}

// The game of the file comment, with its pictures in `Files`.
class TTestGame : public TGameBuilder {
public:
  TTestGame() {
    TKyrDataBase& db = DataBase();
    db.Vocabulary->TitleNewGame = "New Game";
    db.Vocabulary->TitleContinue = "Continue";
    db.Vocabulary->TitleShutdown = "Shut Down";
    db.System->SystemGraphic = "Frame";
    db.Player->Get(1).Name = "Alex";
    StartParty({1});
    db.ChipSet->Get(1).FileName = "Green";
    Files["System/Frame.bmp"] = BlueFramePicture();
    Files["ChipSet/Green.bmp"] = GroundChipSetPicture();
    SetStart(1, 4, 5);
  }

  // The heroes of the start party, in order.
  TTestGame& StartParty(const std::vector<int32_t>& heroes) {
    TKyrDataBase& db = DataBase();
    db.System->StartPartySize = static_cast<int32_t>(heroes.size());
    for (size_t i = 0; i < heroes.size(); ++i)
      db.System->StartParty.SetU16(i, static_cast<uint16_t>(heroes[i]));
    return *this;
  }

  // A map of `chipSetId`'s plain ground everywhere (the green one by default).
  TKyrMap& AddGroundMap(int32_t id, int32_t chipSetId = 1, int32_t width = 20, int32_t height = 15) {
    TKyrMap& map = AddMap(id, width, height);
    map.ChipSetId = chipSetId;
    for (int32_t y = 0; y < map.Height; ++y)
      for (int32_t x = 0; x < map.Width; ++x) map.LowerLayer.SetTile(x, y, 5000);
    return map;
  }

  // Hero 1 walks as character 0 of "Hero", a red block; `colours` give the sheet's characters.
  TTestGame& WithHeroSprite(std::vector<uint8_t> colours = {1}) {
    TKyrPlayerItem& hero = DataBase().Player->Get(1);
    hero.CharSetName = "Hero";
    hero.CharSetIndex = 0;
    Files["CharSet/Hero.bmp"] = BlockCharSetPicture(std::move(colours));
    return *this;
  }

  // The music played on map `id` whenever the party is there.
  TTestGame& WithMapMusic(int32_t id, const std::string& name) {
    TKyrMapTreeItem& item = MapTree().CheckedGet(id);
    item.MusicMode = mmPlay;
    item.Music.Name = name;
    return *this;
  }

  // Only pictures that load cleanly and show one colour, white, in place of every file so far: the
  // system graphic, the title picture "Cover" and chipset 1 "World".
  TTestGame& WithPlainMedia() {
    DataBase().System->TitlePicture = "Cover";
    DataBase().ChipSet->Get(1).FileName = "World";
    std::array<TBmpColour, 256> palette{};
    palette[1] = {255, 255, 255};
    auto plain = [&](int width, int height) {
      return MakeIndexedBmp(width, height, palette, [](int, int) { return uint8_t(1); });
    };
    Files = {{"System/Frame.bmp", plain(160, 80)},
             {"Title/Cover.bmp", plain(160, 80)},
             {"ChipSet/World.bmp", plain(480, 256)}};
    return *this;
  }

  // A file "Sound/NAME.wav" that holds only a signature, so that the sound is found where the game
  // names it.
  TTestGame& WithSoundFile(const std::string& name) {
    Files["Sound/" + name + ".wav"] = {'R', 'I', 'F', 'F'};
    return *this;
  }

  // The words of the first shop and inn message sets and the currency ("G"), as the shop and inn
  // tests read them.
  TTestGame& WithShopAndInnWords() {
    TKyrVocabulary& words = *DataBase().Vocabulary;
    words.Currency = "G";
    TKyrVocabularyShop& shop = words.Shops[0];
    shop.Greeting = "Welcome!";
    shop.BuyChoice = "Buy";
    shop.SellChoice = "Sell";
    shop.LeaveChoice = "Leave";
    TKyrVocabularyInn& inn = words.Inns[0];
    inn.GreetingBeforePrice = "A night is ";
    inn.GreetingAfterPrice = ".";
    inn.StayChoice = "Stay";
    inn.CancelChoice = "No";
    return *this;
  }

  // Files written into the game folder with the game, by their path in it ("System/Frame.bmp").
  std::map<std::string, std::vector<uint8_t>> Files;

  // Writes the game and its files; a game given no map yet gets the green ground map 1.
  void Write(const std::filesystem::path& folder) {
    if (!HasMap(1) && MapTree().StartPosition.Points[0].MapId == 1) AddGroundMap(1);
    TGameBuilder::Write(folder);
    for (const auto& [relative, bytes] : Files) {
      std::filesystem::create_directories((folder / relative).parent_path());
      WriteBytes(folder / relative, bytes);
    }
  }
};
