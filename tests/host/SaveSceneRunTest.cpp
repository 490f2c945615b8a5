// The save and load scene in the headless player, driven in this process: a game saved into slot 3
// goes on after F12 and continue exactly where it was; damaged and empty slots show as empty; a map
// file changed since the save starts its events fresh; a chipset the game changed to is drawn after
// the load; a save that cannot be written leaves the game, the scene and the old file as they were.
#include "base/FileSystem.h"
#include "data/DataBaseObj.h"
#include "data/MapTree.h"
#include "data/SaveData.h"
#include "env/GameEnvironment.h"
#include "graphics/ChipSetGraphic.h"
#include "host/GameMain.h"
#include "host/GameRun.h"
#include "host/StateDump.h"
#include "media/platform/headless/RecordingCadenza.h"
#include "scenes/FieldScene.h"
#include "scenes/MenuScene.h"
#include "scenes/SaveFileScene.h"
#include "scenes/TitleScene.h"
#include "support/ChunkWriter.h"
#include "support/GameBuilder.h"
#include "support/IndexedBmp.h"
#include "support/PlayerProcess.h"
#include "support/SaveFiles.h"
#include "support/Screenshot.h"
#include "support/TempDir.h"
#include "world/KyrgMap.h"
#include "world/KyrgParty.h"
#include "world/KyrgPartyInfo.h"
#include "world/KyrgSystem.h"
#include "world/SaveData.h"

#include <gtest/gtest.h>

#include <sstream>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <map>
#include <optional>

namespace {

using TBytes = std::vector<uint8_t>;

// Palette indexes of the test pictures, with colours that survive the 5-6-5 board unchanged.
enum : uint8_t { Red = 1, Navy = 2, Green = 3, White = 4, Yellow = 5, Magenta = 6 };
constexpr TRgb kRed{255, 0, 0}, kNavy{0, 0, 255}, kGreen{0, 255, 0}, kWhite{255, 255, 255},
    kYellow{255, 255, 0}, kMagenta{255, 0, 255};

std::array<TBmpColour, 256> Palette() {
  std::array<TBmpColour, 256> palette{};
  palette[Red] = {255, 0, 0};
  palette[Navy] = {0, 0, 255};
  palette[Green] = {0, 255, 0};
  palette[White] = {255, 255, 255};
  palette[Yellow] = {255, 255, 0};
  palette[Magenta] = {255, 0, 255};
  return palette;
}

// Navy wallpaper and frame, an invisible cursor, a magenta background colour, no text shadow,
// text colour 0 white, colour 1 green and colour 3 yellow.
uint8_t SystemPixel(int x, int y) {
  if (y < 32) return x < 64 ? Navy : 0;
  if (y == 32 && x == 0) return Magenta;
  if (y >= 48 && y < 64 && x < 16) return White;
  if (y >= 48 && y < 64 && x >= 16 && x < 32) return Green;
  if (y >= 48 && y < 64 && x >= 48 && x < 64) return Yellow;
  return 0;
}

TBytes ReadBytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return TBytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

using THookedField = THookedScene<TKyrFieldScene>;
using THookedTitle = THookedScene<TKyrTitleScene>;

// The save and load scene of the form, with test actions at given frames.
class THookedSaveFile : public THookedScene<TKyrSaveFileScene> {
public:
  std::function<void()> AfterEachUpdate;
  void Update() override {
    THookedScene<TKyrSaveFileScene>::Update();
    if (AfterEachUpdate) AfterEachUpdate();
  }
};

// A game of one 20 x 15 map with music, a party of heroes 1 and 2 with faces, an event at (2, 2),
// the save-screen words, our system graphic and sounds, and the start on map 1 at (4, 5).
class SaveSceneRun : public TGameRun {
protected:
  void SetUp() override {
    TKyrDataBase& db = Game.DataBase();
    db.Vocabulary->SavePrompt = "Save where?";
    db.Vocabulary->LoadPrompt = "Load which?";
    db.Vocabulary->FileLabel = "File";
    db.Vocabulary->LevelShort = "L";
    db.Vocabulary->HpShort = "H";
    db.System->DecisionSound.Name = "Decide";
    db.System->BuzzerSound.Name = "Buzz";
    db.System->CancelSound.Name = "Cancel";
    db.System->CursorSound.Name = "Cursor";
    for (int32_t id : {1, 2}) {
      TKyrPlayerItem& hero = db.Player->Get(id);
      hero.Name = id == 1 ? "Alma" : "Bert";
      hero.FaceName = "Faces";
      hero.FaceIndex = id; // cell 1 red, cell 2 green
    }
    db.Item->Get(4);
    Game.AddMap(1);
    Game.AddEvent(1, 2, 2);
    Game.WithMapMusic(1, "FieldTheme");
    Game.MapTree().CheckedGet(1).Music.FadeIn = 1500;
    Game.Files["System/Frame.bmp"] = MakeIndexedBmp(160, 80, Palette(), SystemPixel);
    // Face cells of 48 x 48, four to a row: cell 1 red, cell 2 green, each with a clear corner.
    Game.Files["FaceSet/Faces.bmp"] = MakeIndexedBmp(192, 192, Palette(), [](int x, int y) -> uint8_t {
      if (x % 48 < 4 && y % 48 < 4) return uint8_t(0);
      const int cell = y / 48 * 4 + x / 48;
      return cell == 1 ? uint8_t(Red) : cell == 2 ? uint8_t(Green) : uint8_t(0);
    });
  }
  void TearDown() override {
    TGameRun::TearDown();
    for (auto& [name, value] : SavedEnvironment) {
      if (value)
        setenv(name.c_str(), value->c_str(), 1);
      else
        unsetenv(name.c_str());
    }
  }

  std::filesystem::path SavePath(int slot) const { return Folder() / SaveFileName(slot); }

  void SetEnvironment(const std::string& name, const char* value) {
    if (!SavedEnvironment.count(name)) {
      const char* old = std::getenv(name.c_str());
      SavedEnvironment[name] = old ? std::optional<std::string>(old) : std::nullopt;
    }
    if (value)
      setenv(name.c_str(), value, 1);
    else
      unsetenv(name.c_str());
  }

  // A headless form in this process: test play, new game in frame 70, then the script; the hooks
  // run in the field and the title at their frames.
  void RunForm(uint64_t frames, const std::string& script, std::vector<uint64_t> shots = {},
               const std::function<void()>& beforeRun = {}, bool newGame = true) {
    Form = MakeForm(frames, (newGame ? "70 decide\n" : "") + script, shots);
    auto field = std::make_unique<THookedField>();
    field->Form = Form.get();
    field->Hooks = &FieldHooks;
    KyrFieldScene = field.get();
    Form->SetScene(siField, std::move(field));
    auto title = std::make_unique<THookedTitle>();
    title->Form = Form.get();
    title->Hooks = &TitleHooks;
    KyrTitleScene = title.get();
    Form->SetScene(siTitle, std::move(title));
    auto saveFile = std::make_unique<THookedSaveFile>();
    saveFile->Form = Form.get();
    saveFile->Hooks = &SaveFileHooks;
    saveFile->AfterEachUpdate = AfterEachSaveFileUpdate;
    KyrSaveFileScene = saveFile.get();
    Form->SetScene(siSaveFile, std::move(saveFile));
    if (beforeRun) beforeRun();
    testing::internal::CaptureStderr();
    Status = Form->Run();
    // The fixture names music and sounds it never writes; they only warn, once each.
    std::istringstream lines(testing::internal::GetCapturedStderr());
    Stderr.clear();
    for (std::string line; std::getline(lines, line);)
      if (line.rfind("zanplayer: warning: File not found: ", 0) != 0) Stderr += line + "\n";
  }
  std::vector<std::string> Sounds() const {
    std::vector<std::string> lines;
    for (const std::string& line : Form->RecordingSound()->Log())
      if (line.rfind("PlaySoundEx", 0) == 0) lines.push_back(line);
    return lines;
  }
  int SoundCount(const std::string& name) const {
    const auto sounds = Sounds();
    return static_cast<int>(std::count_if(sounds.begin(), sounds.end(), [&](const std::string& s) {
      return s.find(name) != std::string::npos;
    }));
  }

  // In frame 200, on the map: the game changes, then the save screen is called as an event calls
  // it (back to the map afterwards).
  void ChangeTheGameAndCallTheSaveScreen() {
    KyrgSystem->SetSwitch(2, true);
    KyrgSystem->SetVariable(5, 77);
    KyrgPartyInfo->GainGold(345);
    KyrgPartyInfo->AddItems(4, 6);
    KyrgPartyInfo->AddMember(2);
    KyrgParty->MoveTo(1, 7, 8);
    KyrgMap->Events.CheckedGet(1).X = 9;
    KyrSaveFileScene->OpenForSaving(false);
  }

  TFrameHooks FieldHooks, TitleHooks, SaveFileHooks;
  std::function<void()> AfterEachSaveFileUpdate;
  std::unique_ptr<TFormKyrGameMain> Form;
  int Status = -1;
  std::string Stderr;
  std::map<std::string, std::optional<std::string>> SavedEnvironment;
};

// The timeline of a save into slot 3 and its load: the save screen from frame 200 (up by 225),
// down twice and decide in 250 (back on the map by 270); F12 in 320; continue in 430 (the list is
// up by 445); decide in 470 loads slot 3 (the map has faded in by 580).
constexpr const char* kSaveAndLoadScript = "230 down\n240 down\n250 decide\n320 f12\n420 down\n430 decide\n"
                                           "470 decide\n";

class SaveAndLoad : public SaveSceneRun, public testing::WithParamInterface<bool> {};

TEST_P(SaveAndLoad, TheGameGoesOnWhereItWasSaved) {
  const bool mapChanged = GetParam();
  // Slot 2 holds a damaged file: its signature is right but its header section runs past the end.
  std::filesystem::create_directories(Folder());
  TChunkWriter damaged;
  damaged.Text(SaveDataSignature).VarInt(FirstSaveSection).VarInt(40).Raw({1, 8, 0});
  TGameBuilder::WriteBytes(SavePath(2), damaged.Bytes);
  nlohmann::json before;
  int32_t savedEventX = 0;
  FieldHooks[200] = [&] { ChangeTheGameAndCallTheSaveScreen(); };
  FieldHooks[300] = [&] {
    before = StateJson(Form.get(), "");
    savedEventX = KyrgMap->Events.CheckedGet(1).X;
  };
  // While the title shows, the map file is saved again in the editor (its save counter moves on).
  if (mapChanged)
    TitleHooks[400] = [&] {
      Game.Map(1).SaveCounter += 1;
      TGameBuilder::WriteBytes(Folder() / MapUnitFileName(1), Game.Map(1).SaveFileBytes());
    };
  RunForm(620, kSaveAndLoadScript, {460});
  ASSERT_EQ(Status, 0) << Form->ErrorMessage();
  EXPECT_TRUE(std::filesystem::is_regular_file(SavePath(3))) << "slot 3 is Save03.ksd";
  EXPECT_FALSE(std::filesystem::exists(SavePath(1)));
  ASSERT_TRUE(before.is_object());
  EXPECT_EQ(savedEventX, 9);
  EXPECT_EQ(before["counters"]["saves"], 1);

  const nlohmann::json after = StateJson(Form.get(), "");
  EXPECT_EQ(after["scene"], siField);
  for (const char* key : {"map", "x", "y", "direction", "switches", "variables", "gold", "party", "items",
                          "music", "heroes", "counters"})
    EXPECT_EQ(after[key], before[key]) << key;
  EXPECT_EQ(after["map"], 1);
  EXPECT_EQ(after["x"], 7);
  EXPECT_EQ(after["y"], 8);
  EXPECT_EQ(after["music"], "FieldTheme");
  EXPECT_EQ(after["party"], nlohmann::json::parse("[1, 2]"));
  // The events of a map saved again since start fresh; otherwise they are as they were saved.
  EXPECT_EQ(KyrgMap->Events.CheckedGet(1).X, mapChanged ? 2 : 9);
  EXPECT_TRUE(Stderr.empty()) << Stderr;
  // The music faded and stopped for the load; the loaded game's music starts again at once.
  const auto& log = Form->RecordingSound()->Log();
  const auto fade = std::find(log.rbegin(), log.rend(), "FadeOutMusic 800");
  ASSERT_NE(fade, log.rend());
  const auto stop = std::find(log.rbegin(), fade, "StopMusic");
  ASSERT_NE(stop, fade) << "stopped after the fade";
  const auto play = std::find_if(log.rbegin(), stop, [](const std::string& line) {
    return line.rfind("PlayMusic", 0) == 0 && line.find("FieldTheme") != std::string::npos;
  });
  ASSERT_NE(play, stop) << "played again after the stop";
  ASSERT_NE(play, log.rbegin());
  EXPECT_EQ(*std::prev(play), "FadeInMusic 0");

  // The list in load mode: the cursor on the newest save, slot 3, so slots 1 to 3 show.
  const TScreenshot list = ReadScreenshot(Shot(460));
  ASSERT_EQ(list.Width, 320);
  EXPECT_EQ(list.At(0, 0), kNavy) << "the help window";
  EXPECT_EQ(list.At(5, 35), kMagenta) << "the band under the help window";
  EXPECT_EQ(list.At(5, 235), kMagenta) << "the band at the bottom";
  // Slot 3's window starts at y 168: its faces at (96, 176) and (152, 176), the third and fourth
  // squares empty.
  EXPECT_EQ(list.At(100, 200), kRed);
  EXPECT_EQ(list.At(143, 223), kRed);
  EXPECT_EQ(list.At(97, 177), kNavy) << "index 0 of a face is transparent";
  EXPECT_EQ(list.At(156, 200), kGreen);
  EXPECT_EQ(list.At(230, 200), kNavy);
  EXPECT_GT(list.CountIn(kWhite, 8, 176, 90, 188), 0) << "slot 3's label in colour 0";
  EXPECT_EQ(list.CountIn(kYellow, 8, 176, 90, 188), 0);
  EXPECT_GT(list.CountIn(kWhite, 8, 192, 90, 204), 0) << "the leader's name";
  EXPECT_GT(list.CountIn(kGreen, 8, 208, 20, 220), 0) << "the level word in colour 1";
  EXPECT_GT(list.CountIn(kWhite, 20, 208, 50, 220), 0) << "the level";
  EXPECT_GT(list.CountIn(kWhite, 62, 208, 90, 220), 0) << "the hit points";
  // Slots 1 (no file) and 2 (damaged) are empty: grey labels and nothing below them.
  for (int top : {40, 104}) {
    EXPECT_GT(list.CountIn(kYellow, 8, top + 8, 90, top + 20), 0) << "label of the slot at " << top;
    EXPECT_EQ(list.CountIn(kWhite, 0, top, 320, top + 64), 0) << "slot at " << top;
    EXPECT_EQ(list.CountIn(kRed, 0, top, 320, top + 64), 0) << "slot at " << top;
  }
  EXPECT_EQ(SoundCount("Buzz"), 0);
  EXPECT_GE(SoundCount("Decide"), 3);
}

INSTANTIATE_TEST_SUITE_P(MapFile, SaveAndLoad, testing::Values(false, true),
                         [](const testing::TestParamInfo<bool>& info) {
                           return info.param ? std::string("ChangedSinceTheSave") : std::string("Unchanged");
                         });

// The player binary continues a game saved in this process: the same map, position, state and
// music as when it was saved.
TEST_F(SaveSceneRun, ThePlayerContinuesAGameSavedEarlier) {
  nlohmann::json before;
  FieldHooks[200] = [&] { ChangeTheGameAndCallTheSaveScreen(); };
  FieldHooks[290] = [&] { before = StateJson(Form.get(), ""); };
  RunForm(300, "230 down\n240 down\n250 decide\n");
  ASSERT_EQ(Status, 0) << Form->ErrorMessage();
  ASSERT_TRUE(std::filesystem::is_regular_file(SavePath(3)));
  Form.reset();
  ResetGameEnvironment();

  // Continue in frame 80; the list is up on slot 3 by frame 100; decide in 110 loads it.
  const std::string input =
      Dir.Write("continue.txt", std::string("70 down\n80 decide\n110 decide\n")).string();
  auto r =
      RunPlayer({"--headless", "--game", Folder().string(), "--config",
                 Dir.Write("settings.ini", "").string(), "--frames", "240", "--input", input, "TestPlay"});
  ASSERT_EQ(r.ExitStatus, 0) << r.Stderr;
  EXPECT_EQ(r.State["scene"], siField);
  for (const char* key : {"map", "x", "y", "direction", "switches", "variables", "gold", "party", "items",
                          "music", "heroes", "counters"})
    EXPECT_EQ(r.State[key], before[key]) << key;
  EXPECT_EQ(r.State["x"], 7);
  EXPECT_EQ(r.State["music"], "FieldTheme");
}

// The map's chipset changed by the game (as the chipset command does) before the save: after the
// load the map looks exactly as it did live, drawn from the new chipset's picture.
TEST_F(SaveSceneRun, AChangedChipSetIsDrawnAfterTheLoad) {
  TKyrDataBase& db = Game.DataBase();
  db.ChipSet->Get(1).FileName = "RedGround";
  db.ChipSet->Get(2).FileName = "GreenGround";
  TKyrMap& map = Game.Map(1);
  map.ChipSetId = 1;
  for (int32_t y = 0; y < map.Height; ++y)
    for (int32_t x = 0; x < map.Width; ++x) map.LowerLayer.SetTile(x, y, 5000);
  FieldHooks[185] = [] { KyrgMap->ChangeChipSet(2); };
  FieldHooks[200] = [] { KyrSaveFileScene->OpenForSaving(false); };
  RunForm(610, kSaveAndLoadScript, {195, 600}, [&] {
    const TChipUnit ground = TKyrChipSetGraphic().LowerBlock(18).Origin;
    auto chipset = [&](uint8_t colour) {
      return MakeIndexedBmp(480, 256, Palette(), [=](int x, int y) {
        const bool inBlock =
            x / 8 >= ground.X && x / 8 < ground.X + 2 && y / 8 >= ground.Y && y / 8 < ground.Y + 2;
        return inBlock ? colour : uint8_t(0);
      });
    };
    Dir.Write("game/ChipSet/RedGround.bmp", chipset(Red));
    Dir.Write("game/ChipSet/GreenGround.bmp", chipset(Green));
  });
  ASSERT_EQ(Status, 0) << Form->ErrorMessage();
  ASSERT_TRUE(std::filesystem::is_regular_file(SavePath(3)));
  EXPECT_EQ(KyrgMap->ChipSetOverride, 2);
  const TScreenshot live = ReadScreenshot(Shot(195)), loaded = ReadScreenshot(Shot(600));
  ASSERT_EQ(live.Width, 320);
  ASSERT_EQ(loaded.Width, 320);
  EXPECT_EQ(live.At(300, 200), kGreen);
  EXPECT_TRUE(loaded.SameArea(live, 0, 0, 320, 240)) << "the loaded map as it was saved";
  EXPECT_EQ(loaded.At(300, 200), kGreen);
}

// Continue from the title: the cursor starts on the newest save (of equal stamps the lowest slot)
// with the list scrolled to show it last; cancel goes back to the title, on its continue item.
TEST_F(SaveSceneRun, LoadingStartsOnTheNewestSaveAndCancelReturnsToTheTitle) {
  std::filesystem::create_directories(Folder());
  TGameBuilder::WriteBytes(SavePath(4), HeaderOnlySave(45000.5, "Old"));
  TGameBuilder::WriteBytes(SavePath(9), HeaderOnlySave(45001.25, "Old"));
  TGameBuilder::WriteBytes(SavePath(12), HeaderOnlySave(45001.25, "Old"));
  int cursor = 0, top = 0;
  SaveFileHooks[110] = [&] {
    cursor = KyrSaveFileScene->CursorSlot;
    top = KyrSaveFileScene->TopSlot;
  };
  RunForm(160, "70 down\n80 decide\n120 cancel\n", {}, {}, false);
  ASSERT_EQ(Status, 0) << Form->ErrorMessage();
  EXPECT_EQ(cursor, 9);
  EXPECT_EQ(top, 7);
  EXPECT_EQ(KyrgSystem->SceneId, siTitle);
  EXPECT_EQ(SoundCount("Cancel"), 1);
  EXPECT_TRUE(KyrTitleScene->Initialised);
  EXPECT_EQ(KyrTitleScene->CommandWindow.Index, tcContinue);
}

// Loading with no save at all: the cursor on slot 1, every label greyed out, decide buzzes.
TEST_F(SaveSceneRun, LoadingWithoutSavesGreysEveryLabelAndBuzzes) {
  int cursor = 0;
  FieldHooks[200] = [] { KyrSaveFileScene->OpenForLoading(); };
  SaveFileHooks[235] = [&] { cursor = KyrSaveFileScene->CursorSlot; };
  RunForm(260, "240 decide\n", {232});
  ASSERT_EQ(Status, 0) << Form->ErrorMessage();
  EXPECT_EQ(cursor, 1);
  const TScreenshot list = ReadScreenshot(Shot(232));
  ASSERT_EQ(list.Width, 320);
  for (int top : {40, 104, 168}) {
    EXPECT_GT(list.CountIn(kYellow, 8, top + 8, 90, top + 20), 0) << "label of the slot at " << top;
    EXPECT_EQ(list.CountIn(kWhite, 8, top + 8, 90, top + 20), 0) << "label of the slot at " << top;
  }
  EXPECT_EQ(SoundCount("Buzz"), 1);
  EXPECT_EQ(KyrgSystem->SceneId, siSaveFile);
  EXPECT_TRUE(KyrSaveFileScene->Initialised);
}

// Saving from the menu: an empty slot's label is in colour 0; the list scrolls only past the third
// visible slot, 8 pixels a frame for 8 frames, ignoring the keys meanwhile; cancel goes back to the
// menu.
TEST_F(SaveSceneRun, SavingScrollsPastTheThirdSlotAndCancelReturnsToTheMenu) {
  struct TStep {
    int Cursor, Top, Offset;
  };
  std::vector<TStep> steps;
  FieldHooks[200] = [] { KyrSaveFileScene->OpenForSaving(true); };
  AfterEachSaveFileUpdate = [&] {
    steps.push_back(
        {KyrSaveFileScene->CursorSlot, KyrSaveFileScene->TopSlot, KyrSaveFileScene->ScrollOffset});
  };
  RunForm(300, "230 down\n240 down\n250 down\n253 down\n270 cancel\n", {229});
  ASSERT_EQ(Status, 0) << Form->ErrorMessage();
  EXPECT_GT(ReadScreenshot(Shot(229)).CountIn(kWhite, 8, 48, 90, 60), 0) << "slot 1's label in colour 0";
  // From the update that moved onto slot 4: offsets -64, -56, ..., -8, then 0 with the cursor
  // still on slot 4.
  auto first = std::find_if(steps.begin(), steps.end(), [](const TStep& s) { return s.Cursor == 4; });
  ASSERT_NE(first, steps.end());
  EXPECT_TRUE(std::all_of(steps.begin(), first, [](const TStep& s) { return s.Top == 1 && s.Offset == 0; }))
      << "slots 2 and 3 are reached without scrolling";
  ASSERT_GE(steps.end() - first, 12);
  for (int i = 0; i < 9; ++i) {
    EXPECT_EQ(first[i].Offset, -64 + 8 * i) << i;
    EXPECT_EQ(first[i].Top, 2) << i;
    EXPECT_EQ(first[i].Cursor, 4) << "the key during the scroll is ignored: " << i;
  }
  EXPECT_EQ(SoundCount("Cursor"), 3);
  EXPECT_EQ(SoundCount("Cancel"), 1);
  EXPECT_EQ(KyrgSystem->SceneId, siMenu);
  EXPECT_FALSE(KyrSaveFileScene->ReturnToMenu) << "the menu took back the request to come back";
  EXPECT_EQ(KyrMenuScene->CommandWindow.Index, static_cast<int>(TKyrMenuCommand::Save))
      << "the menu's cursor is on the save line";
  EXPECT_FALSE(std::filesystem::exists(SavePath(4)));
}

// The whole way from the map: the cancel key opens the menu, its save command the save scene in save
// mode, slot 3 is written, and the menu comes back on its save line.
TEST_F(SaveSceneRun, SavingFromTheMenuWritesTheSlotAndComesBackToTheMenu) {
  RunForm(640, "200 cancel\n300 down\n310 down\n320 down\n330 decide\n450 down\n460 down\n470 decide\n");
  ASSERT_EQ(Status, 0) << Form->ErrorMessage();
  EXPECT_TRUE(std::filesystem::is_regular_file(SavePath(3))) << Stderr;
  EXPECT_EQ(KyrgSystem->SceneId, siMenu);
  EXPECT_EQ(KyrgSystem->LastSaveSlot, 3);
  EXPECT_EQ(KyrMenuScene->CommandWindow.Index, static_cast<int>(TKyrMenuCommand::Save));
}

// A save whose header reads but whose game does not: the error is reported, the buzzer sounds and
// the list comes back; the program goes on.
TEST_F(SaveSceneRun, ASaveThatCannotBeLoadedBringsTheListBack) {
  std::filesystem::create_directories(Folder());
  TBytes bytes = HeaderOnlySave(45000.5, "Old");
  TChunkWriter party;
  party.VarInt(104).VarInt(3).Raw({11, 50, 1}); // a chunk running past its section
  bytes.insert(bytes.end(), party.Bytes.begin(), party.Bytes.end());
  TGameBuilder::WriteBytes(SavePath(1), bytes);
  RunForm(220, "70 down\n80 decide\n110 decide\n", {}, {}, false);
  ASSERT_EQ(Status, 0) << Form->ErrorMessage();
  EXPECT_TRUE(Form->ErrorMessage().empty());
  EXPECT_EQ(std::count(Stderr.begin(), Stderr.end(), '\n'), 1) << Stderr;
  EXPECT_NE(Stderr.find("Save01.ksd"), std::string::npos) << Stderr;
  EXPECT_NE(Stderr.find("Stream read error"), std::string::npos) << Stderr;
  EXPECT_EQ(SoundCount("Buzz"), 1);
  EXPECT_EQ(KyrgSystem->SceneId, siSaveFile);
  EXPECT_TRUE(KyrSaveFileScene->Initialised);
  EXPECT_FALSE(KyrSaveFileScene->SaveMode);
  EXPECT_EQ(KyrgParty->MapId, 0) << "nothing of the damaged game is kept";
}

// Headers that claim what no game holds: a face outside its folder, cells far beyond any file, a
// negative time, extreme numbers. The list shows them without faces or errors.
TEST_F(SaveSceneRun, HostileHeadersShowWithoutFacesOrErrors) {
  std::filesystem::create_directories(Folder());
  auto header = [](double time, const std::string& face, int32_t index, int32_t level) {
    uint8_t raw[8];
    std::memcpy(raw, &time, sizeof raw);
    TChunkWriter record;
    record.Chunk(1, TBytes(raw, raw + 8)).StringChunk(11, std::string(300, 'A'));
    record.IntChunk(12, level).IntChunk(13, -2147483647 - 1);
    record.StringChunk(21, face).IntChunk(22, index).StringChunk(23, "Faces").IntChunk(24, -1);
    record.End();
    TChunkWriter file;
    file.Text(SaveDataSignature).VarInt(FirstSaveSection).VarInt(static_cast<int32_t>(record.Bytes.size()));
    file.Raw(record.Bytes);
    return file.Bytes;
  };
  TGameBuilder::WriteBytes(SavePath(1), header(45000.5, "../System/Frame", 0, 2147483647));
  TGameBuilder::WriteBytes(SavePath(2), header(45000.75, "Faces", 2147483647, -5));
  TGameBuilder::WriteBytes(SavePath(3), header(-3.0, "Faces", 1, 1));
  TGameBuilder::WriteBytes(SavePath(4), header(45000.25, "Faces", 1001, 1));
  // Slots 1 to 3 show, and then, after two steps down from slot 2, slots 2 to 4.
  RunForm(150, "70 down\n80 decide\n105 down\n115 down\n", {100, 145}, {}, false);
  ASSERT_EQ(Status, 0) << Form->ErrorMessage();
  EXPECT_EQ(KyrgSystem->SceneId, siSaveFile);
  EXPECT_EQ(KyrSaveFileScene->CursorSlot, 4) << "two down from the newest stamp";
  EXPECT_EQ(KyrSaveFileScene->TopSlot, 2);
  EXPECT_TRUE(KyrSaveFileScene->SlotWindow(1).HoldsSave());
  EXPECT_FALSE(KyrSaveFileScene->SlotWindow(3).HoldsSave()) << "a negative time holds no game";
  // No face square shows anything: not the system graphic from outside the face folder, not a
  // cell the file does not have.
  for (uint64_t frame : {100u, 145u}) {
    const TScreenshot list = ReadScreenshot(Shot(frame));
    ASSERT_EQ(list.Width, 320);
    EXPECT_EQ(list.CountIn(kRed, 96, 40, 320, 232), 0) << frame;
    EXPECT_EQ(list.CountIn(kGreen, 96, 40, 320, 232), 0) << frame;
    EXPECT_EQ(list.CountIn(kMagenta, 96, 40, 320, 232), 0) << "the system graphic's corner, " << frame;
  }
  EXPECT_TRUE(Stderr.empty()) << Stderr;
}

// Saving into a folder that cannot be created: the documents folder is used (the game folder
// counts as read-only) and it lies below a regular file, which stops root as well.
TEST_F(SaveSceneRun, ASaveFolderThatCannotBeCreatedLeavesTheGameAndTheSceneOpen) {
  const std::filesystem::path notAFolder = Dir.Write("home", std::string("a file, not a home folder"));
  SetEnvironment("HOME", notAFolder.c_str());
  SetEnvironment("XDG_CONFIG_HOME", nullptr);
  FieldHooks[200] = [&] { ChangeTheGameAndCallTheSaveScreen(); };
  // Decide in 230 fails; in 250 the scene is still open with the game as it was.
  RunForm(420, "230 decide\n260 cancel\n330 f12\n", {}, [] { ExeReadOnly = true; });
  ASSERT_EQ(Status, 0) << Form->ErrorMessage();
  EXPECT_TRUE(Form->ErrorMessage().empty());
  // One line on stderr, naming the file and why.
  EXPECT_EQ(std::count(Stderr.begin(), Stderr.end(), '\n'), 1) << Stderr;
  EXPECT_NE(Stderr.find("Save01.ksd"), std::string::npos) << Stderr;
  EXPECT_NE(Stderr.find("Cannot create file: " + (notAFolder / "game").string()), std::string::npos)
      << Stderr;
  EXPECT_EQ(SoundCount("Buzz"), 1);
  EXPECT_EQ(SoundCount("Cancel"), 1) << "the scene stayed open for the cancel";
  EXPECT_FALSE(std::filesystem::exists(SavePath(1)));
  // After F12 the title shows, with continue greyed out: no slot can be read.
  EXPECT_EQ(KyrgSystem->SceneId, siTitle);
  EXPECT_TRUE(KyrTitleScene->Initialised);
  EXPECT_FALSE(KyrTitleScene->ContinueEnabled);
}

// The save folder exists but the slot's file cannot be written (the name its new contents are
// written under is taken by a folder, which stops root as well).
TEST_F(SaveSceneRun, AFileThatCannotBeWrittenKeepsTheOldSaveAndTheGame) {
  std::filesystem::create_directories(Folder());
  const TBytes old = HeaderOnlySave(45000.5, "Old");
  TGameBuilder::WriteBytes(SavePath(1), old);
  std::filesystem::create_directories(TemporarySaveName(SavePath(1)));
  int32_t switchAfterFailure = -1, sceneAfterFailure = -1, saveCountAfterFailure = -1;
  bool sceneOpen = false;
  FieldHooks[200] = [&] { ChangeTheGameAndCallTheSaveScreen(); };
  // The list is up by 225; decide in 230 fails (slot 1, the last slot saved in); cancel in 260.
  // F12 in 330: the title's continue still finds slot 1 (decide in 430 after down in 420).
  FieldHooks[280] = [&] {
    switchAfterFailure = KyrgSystem->GetSwitch(2);
    saveCountAfterFailure = KyrgSystem->SaveCount;
  };
  SaveFileHooks[250] = [&] {
    sceneOpen = KyrgSystem->SceneId == siSaveFile && KyrSaveFileScene->Initialised &&
                KyrSaveFileScene->SaveMode && KyrgSystem->GetSwitch(2);
  };
  TitleHooks[400] = [&] { sceneAfterFailure = KyrgSystem->SceneId; };
  RunForm(470, "230 decide\n260 cancel\n330 f12\n420 down\n430 decide\n");
  ASSERT_EQ(Status, 0) << Form->ErrorMessage();
  EXPECT_TRUE(sceneOpen) << "the scene stays open after the failure";
  EXPECT_EQ(ReadBytes(SavePath(1)), old) << "the old save is untouched";
  EXPECT_TRUE(std::filesystem::is_directory(TemporarySaveName(SavePath(1))));
  EXPECT_EQ(std::count(Stderr.begin(), Stderr.end(), '\n'), 1) << Stderr;
  EXPECT_NE(Stderr.find(SaveFileName(1)), std::string::npos) << Stderr;
  EXPECT_NE(Stderr.find("Cannot create file"), std::string::npos) << Stderr;
  EXPECT_EQ(SoundCount("Buzz"), 1);
  EXPECT_EQ(SoundCount("Cancel"), 1);
  EXPECT_EQ(switchAfterFailure, 1) << "the game in progress goes on";
  EXPECT_EQ(saveCountAfterFailure, 0) << "a failed save is not counted";
  EXPECT_EQ(sceneAfterFailure, siTitle);
  // Continue found the readable save and opened the list for loading on it.
  EXPECT_EQ(KyrgSystem->SceneId, siSaveFile);
  EXPECT_FALSE(KyrSaveFileScene->SaveMode);
  EXPECT_EQ(KyrSaveFileScene->CursorSlot, 1);
  EXPECT_TRUE(KyrSaveFileScene->SlotWindow(1).HoldsSave());
}

// A game folder that cannot be written sends the saves to the documents folder, and a documents
// folder that refuses the file stops them. The refusal is the save writer's (as the system gives it
// to an ordinary user for folders without write permission), so the test runs for root as well.
TEST_F(SaveSceneRun, ReadOnlyGameAndDocumentsFoldersStopTheSaveForAnOrdinaryUser) {
  const std::filesystem::path home = Dir.Path() / "home";
  std::filesystem::create_directories(home / "Documents");
  SetEnvironment("HOME", home.c_str());
  SetEnvironment("XDG_CONFIG_HOME", nullptr);
  const std::filesystem::path documents = home / "Documents" / Folder().filename();
  std::vector<std::filesystem::path> refused;
  FieldHooks[200] = [&] {
    ChangeTheGameAndCallTheSaveScreen();
    KyrgSaveData->Rename = [&](const std::filesystem::path& from, const std::filesystem::path& to) {
      refused.push_back(to);
      throw EZanError("Cannot create file: " + from.string());
    };
  };
  // As the form decides it at start-up for a game folder without write permission.
  RunForm(300, "230 decide\n260 cancel\n", {}, [&] { ExeReadOnly = true; });
  ASSERT_EQ(Status, 0) << Form->ErrorMessage();
  ASSERT_EQ(refused.size(), 1u);
  EXPECT_EQ(refused[0].lexically_normal(), (documents / "Save01.ksd").lexically_normal());
  EXPECT_FALSE(std::filesystem::exists(documents / "Save01.ksd"));
  EXPECT_FALSE(std::filesystem::exists(TemporarySaveName(documents / "Save01.ksd")));
  EXPECT_FALSE(std::filesystem::exists(SavePath(1)));
  EXPECT_EQ(std::count(Stderr.begin(), Stderr.end(), '\n'), 1) << Stderr;
  EXPECT_NE(Stderr.find("Save01.ksd"), std::string::npos) << Stderr;
  EXPECT_EQ(SoundCount("Buzz"), 1);
  EXPECT_EQ(KyrgSystem->SceneId, siField);
  EXPECT_TRUE(KyrgSystem->GetSwitch(2));
}

} // namespace
