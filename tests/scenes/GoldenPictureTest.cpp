// Golden pictures: tiles, sprites, windows, a message with a face, a battle and the middle frame of
// every screen transition, drawn on the 320x240 board from the tests' own pictures and compared with the
// PNG files in tests/golden. ZAN_GOLDEN_WRITE=1 writes NAME-actual.png beside a picture that differs
// and creates the ones that are missing.
#include "base/Random.h"
#include "battle/SmallTroop.h"
#include "data/DataBaseObj.h"
#include "data/MapTree.h"
#include "data/SystemRecords.h"
#include "env/GameEnvironment.h"
#include "graphics/CharSetGraphic.h"
#include "graphics/ChipSetFixture.h"
#include "graphics/SheetFiles.h"
#include "media/PngWriter.h"
#include "media/VitrelDraw.h"
#include "media/platform/headless/HeadlessDisplay.h"
#include "scenes/BattleScene.h"
#include "scenes/KyrScene.h"
#include "support/IndexedBmp.h"
#include "support/Screenshot.h"
#include "support/TempDir.h"
#include "ui/MessageWindow.h"
#include "ui/WindowTestRig.h"
#include "world/KyrMessagePool.h"
#include "world/KyrgPartyInfo.h"
#include "world/KyrgPlayer.h"
#include "world/KyrgSystem.h"
#include "world/SaveData.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

constexpr int W = 320, H = 240;

uint16_t Rgb565(int r, int g, int b) {
  return static_cast<uint16_t>((r >> 3) << 11 | (g >> 2) << 5 | (b >> 3));
}

// The picture a transition leaves: bands of colour with a light diagonal across them.
TVitrelBoard BandedBoard() {
  TVitrelBoard board(W, H);
  for (int y = 0; y < H; ++y)
    for (int x = 0; x < W; ++x) {
      const int band = y / 30;
      board.ScanLine(y)[x] =
          (x + y) % 40 < 3 ? Rgb565(240, 240, 200) : Rgb565(40 + 25 * band, 60, 200 - 20 * band);
    }
  return board;
}

// The picture a transition shows: a checkerboard of two greens with a red square in the middle.
TVitrelBoard CheckedBoard() {
  TVitrelBoard board(W, H);
  for (int y = 0; y < H; ++y)
    for (int x = 0; x < W; ++x) {
      const bool square = x >= 130 && x < 190 && y >= 90 && y < 150;
      board.ScanLine(y)[x] =
          square ? Rgb565(230, 40, 40) : ((x / 20 + y / 20) % 2 ? Rgb565(30, 160, 60) : Rgb565(90, 220, 120));
    }
  return board;
}

// A character sheet of 12 characters, each frame a figure whose body colour tells its character,
// whose head leans to its direction and whose feet show the walking pattern.
std::vector<uint8_t> CharSheetBmp() {
  std::array<TBmpColour, 256> palette{};
  for (int c = 0; c < 8; ++c)
    palette[10 + c] = {static_cast<uint8_t>(60 + 24 * c), static_cast<uint8_t>(200 - 20 * c), 120};
  palette[1] = {250, 220, 180}; // skin
  palette[2] = {30, 30, 30};    // feet
  return MakeIndexedBmp(TKyrCharSetGraphic::SheetWidth, TKyrCharSetGraphic::SheetHeight, palette,
                        [](int x, int y) {
                          const int character = (y / 128) * 4 + x / 72;
                          const int direction = (y % 128) / 32, pattern = (x % 72) / 24;
                          const int fx = x % 24, fy = y % 32;
                          const int headX = 8 + (direction == 1 ? 3 : direction == 3 ? -3 : 0);
                          if (fy >= 4 && fy < 12 && fx >= headX && fx < headX + 8) return uint8_t(1);
                          if (fy >= 12 && fy < 26 && fx >= 6 && fx < 18)
                            return static_cast<uint8_t>(10 + character % 8);
                          if (fy >= 26 && fy < 31) {
                            const int step = pattern == 0 ? -2 : pattern == 2 ? 2 : 0;
                            if ((fx >= 7 + step && fx < 11 + step) || (fx >= 13 - step && fx < 17 - step))
                              return uint8_t(2);
                          }
                          return uint8_t(0);
                        });
}

// A battle on a display of its own: the small troop's database with monster pictures, a game state,
// the message window and the battle scene, installed where the scene looks for them and taken away
// in the reverse order.
struct TBattleStage {
  TBattleStage() {
    Device = std::make_unique<TVitrelDraw>(std::make_unique<THeadlessDisplay>());
    Device->SetFrameRate(60);
    Device->SetScreenMode(smWindow);
    Device->Start("Battle");
    VitrelDraw = Device.get();
    MapTree = std::make_unique<TKyrMapTree>();
    KyrMapTree = MapTree.get();
    Save = std::make_unique<TKyrgSaveData>();
    Save->ResetGameState();
    KyrgSystem->AttachSystemGraphic(std::make_unique<TKyrSystemGraphic>());
    testgraphic::MakeTestGraphic(*SystemGraphicOf(KyrgSystem));
    Window = std::make_unique<TKyrMessageWindow>();
    KyrMessageWindow = Window.get();
    KyrMessagePool = &Pool;
    Scene = std::make_unique<TKyrBattleScene>();
    KyrBattleScene = Scene.get();
    Scene->Reset();
  }
  ~TBattleStage() {
    KyrBattleScene = nullptr;
    Scene.reset();
    KyrMessagePool = nullptr;
    KyrMessageWindow = nullptr;
    Window.reset();
    Save.reset();
    KyrMapTree = nullptr;
    MapTree.reset();
    VitrelDraw = nullptr;
    Device.reset();
  }
  std::unique_ptr<TVitrelDraw> Device;
  std::unique_ptr<TKyrMapTree> MapTree;
  std::unique_ptr<TKyrgSaveData> Save;
  std::unique_ptr<TKyrMessageWindow> Window;
  TKyrMessagePool Pool;
  std::unique_ptr<TKyrBattleScene> Scene;
};

// A list of names, each with a count, the fourth greyed out.
class TNamesWindow : public TKyrWindow {
public:
  std::vector<std::string> Names;
  void DrawItem(int x, int y, int item) override {
    DrawTextAt(x, y, Names[static_cast<size_t>(item)], item == 3 ? 3 : 0);
    DrawTextAt(x + 108, y, ":" + std::to_string(10 + item), 0);
  }
};

class GoldenPictures : public WindowRig {
public:
  void SetUp() override {
    WindowRig::SetUp();
    GameFolder = Root.Path().string() + "/";
    RuntimePackagePath.clear();
    SeedRandom(3);
  }
  void TearDown() override {
    KyrgPlayer = nullptr;
    KyrgPartyInfo = nullptr;
    KyrVocabulary = nullptr;
    ResetGameEnvironment();
    WindowRig::TearDown();
  }

  void FillWithBackground() {
    const uint32_t background = Graphic->BackgroundColor();
    Board.FillRect(Board.BoundsRect(), background >> 16, (background >> 8) & 0xFF, background & 0xFF);
  }

  // Every kind of map cell the chipset has, from the test chipset whose units carry their places:
  // water, the animated blocks, terrain autotiles in many shapes, plain lower and upper tiles.
  void DrawTiles() {
    Root.Write("ChipSet/Units.bmp", BmpOf(testchip::MakeChipSheet()));
    TKyrChipSetGraphic chips;
    chips.LoadGraphic("Units");
    for (int row = 0; row < 15; ++row)
      for (int column = 0; column < 20; ++column) {
        const int n = row * 20 + column;
        int lower;
        if (row < 3)
          lower = 1000 * (row % 3) + 50 * (column % 4) + column * 2; // water of three kinds
        else if (row < 4)
          lower = 3000 + 50 * (column % 3);
        else if (row < 10)
          lower = 4000 + 50 * (n % 12) + n % 50;
        else
          lower = 5000 + n % 144;
        const int upper = row >= 12 ? 10000 + n % 144 : -1;
        chips.DrawCell(Board, 16 * column, 16 * row, lower, upper, 7);
      }
  }

  // Every character's frames in every direction and pattern, some behind bushes, translucent or
  // grey, on a grey board.
  void DrawSprites() {
    Board.FillRect(Board.BoundsRect(), 128, 128, 128);
    Root.Write("CharSet/Walkers.bmp", CharSheetBmp());
    TKyrCharSetGraphic sprites;
    const int sheet = sprites.Acquire("Walkers");
    sprites.Transparent = true;
    // A row for each character, a column for each direction and pattern.
    for (int character = 0; character < 8; ++character)
      for (int direction = 0; direction < 4; ++direction)
        for (int pattern = 0; pattern < 3; ++pattern) {
          sprites.TranslucencyLevel = character == 5 ? 3 : 0;
          sprites.Grayscale = character == 6;
          sprites.Draw(Board, 13 + 26 * (3 * direction + pattern), 30 * (character + 1), sheet, character,
                       direction, pattern, character == 7 ? 1 : 0);
        }
  }

  // Windows of the test skin: a help line, a list with its cursor, the gold and a plain window.
  void DrawWindows() {
    FillWithBackground();
    TKyrVocabulary vocabulary;
    vocabulary.Currency = "G";
    KyrVocabulary = &vocabulary;
    TKyrgPartyInfo party;
    party.Gold = 4321;
    KyrgPartyInfo = &party;
    TKyrHelpWindow help;
    help.Open(0, 0, 320, 32, false);
    help.SetText("Restores 50 HP. $A$B");
    TNamesWindow list;
    list.Columns = 2;
    list.Names = {"Potion", "Ether", "Antidote", "Tent", "Elixir"};
    list.Open(0, 32, 320, 96, false);
    list.ItemCount = static_cast<int>(list.Names.size());
    list.Refresh();
    list.SetIndex(3);
    list.SetFocused(true);
    TKyrGoldWindow gold;
    gold.OpenAndRefresh(184, 128, 136, 32, false);
    TKyrWindow plain;
    plain.Open(40, 170, 240, 56, false);
    plain.DrawTextAt(8, 8, "A window of its own.", 0, true);
    help.Draw(Board);
    list.Draw(Board);
    gold.Draw(Board);
    plain.Draw(Board);
    KyrVocabulary = nullptr;
    KyrgPartyInfo = nullptr;
  }

  // A field message of two lines with a face on the left, fully typed.
  void DrawMessageWithFace() {
    TKyrgPlayer heroes;
    TKyrgPartyInfo party;
    TKyrVocabulary vocabulary;
    KyrgPlayer = &heroes;
    KyrgPartyInfo = &party;
    KyrVocabulary = &vocabulary;
    heroes.Get(1).NameOverride = "Alex";
    System->SceneId = 0;
    System->MessageAutoPosition = 0;
    System->MessagePosition = 2;
    System->FaceName = "Face";
    System->EventMessage = 1;
    System->FaceRight = 0;
    TVitrelSheet& face = System->FaceSheet();
    face.Palette = Graphic->Sheet.Palette;
    face.Clear();
    // Squares of six of the skin's bright colours; a cell of 48 by 48 shows a part of them.
    static constexpr uint8_t Colours[] = {31, 95, 159, 223, 200, 120};
    for (int y = 0; y < face.Height(); ++y)
      for (int x = 0; x < face.Width(); ++x) face.ScanLine(y)[x] = Colours[(x / 6 + y / 6) % 6];
    face.UpdateColors();
    TKyrMessageWindow window;
    window.KeepOpen = true;
    window.StartPage();
    window.AddLine("\\N[1] looks at the sky.");
    window.AddLine("\"It will rain tonight.\"");
    for (int i = 0; i < 400 && window.TypingLine < window.LineCount(); ++i) Step(window);
    Board.FillRect(Board.BoundsRect(), 40, 90, 40);
    window.Draw(Board);
    KyrgPlayer = nullptr;
    KyrgPartyInfo = nullptr;
    KyrVocabulary = nullptr;
  }

  // The small troop before its backdrop at the start of the first turn: the party's commands open
  // beside the heroes' status, no key pressed.
  void DrawBattle() {
    TKyrDataBase db;
    BuildSmallTroop(db);
    db.Player->Get(1).Name = "Alex";
    db.Player->Get(2).Name = "Mira";
    db.System->StartPartySize = 2;
    db.System->StartParty.SetU16(1, 2);
    db.Vocabulary->CommandFight = "Fight";
    db.Vocabulary->CommandAuto = "Auto";
    db.Vocabulary->CommandEscape = "Run";
    db.Vocabulary->MonsterAppears = " appears!";
    db.Monster->Get(1).GraphicName = "Slime";
    db.Monster->Get(2).GraphicName = "Bat";
    TKyrMonGroupItem& troop = db.MonGroup->Get(1);
    troop.Members.Get(1).X = 110;
    troop.Members.Get(1).Y = 100;
    troop.Members.Get(2).X = 210;
    troop.Members.Get(2).Y = 80;
    std::array<TBmpColour, 256> palette{};
    palette[1] = {90, 150, 230}; // sky
    palette[2] = {200, 220, 250};
    palette[3] = {70, 140, 60}; // grass
    palette[4] = {40, 100, 40};
    palette[5] = {80, 200, 120}; // slime
    palette[6] = {20, 60, 30};
    palette[7] = {120, 70, 150}; // bat
    palette[8] = {250, 230, 90};
    Root.Write("Backdrop/Plains.bmp", MakeIndexedBmp(320, 160, palette, [](int x, int y) {
                 if (y < 90) return uint8_t((x / 40 + y / 15) % 5 == 0 ? 2 : 1);
                 return uint8_t((x + 2 * y) % 16 < 3 ? 4 : 3);
               }));
    // A slime: a dome with a dark rim; a bat: wings spread from a body with two bright eyes.
    Root.Write("Monster/Slime.bmp", MakeIndexedBmp(48, 40, palette, [](int x, int y) {
                 const int dx = x - 24, dy = y - 40;
                 const int d = dx * dx + dy * dy * 2;
                 return uint8_t(d < 20 * 20 ? 5 : d < 23 * 23 ? 6 : 0);
               }));
    Root.Write("Monster/Bat.bmp", MakeIndexedBmp(64, 32, palette, [](int x, int y) {
                 const int dx = x < 32 ? 31 - x : x - 32;
                 if ((y == 10 || y == 11) && (dx == 3 || dx == 4)) return uint8_t(8);
                 if (dx < 7 && y >= 6 && y < 26) return uint8_t(7);
                 return uint8_t(dx >= 7 && y >= 4 + dx / 4 && y < 8 + dx / 2 && dx < 30 ? 7 : 0);
               }));
    TBattleStage stage;
    stage.Scene->Setup.TroopId = 1;
    stage.Scene->Setup.BackdropName = "Plains";
    stage.Scene->ScreenWasHidden = true;
    KyrgSystem->SceneId = siBattle;
    // The first update builds the battle: the transition in and the appearance, frame by frame.
    int frames = 0;
    for (; frames < 600 && KyrgSystem->SceneId == siBattle && !stage.Scene->PartyCommandWindow.IsOpen();
         ++frames) {
      MultiInput->Poll();
      stage.Scene->Update();
      stage.Scene->Draw();
      stage.Device->Present();
      stage.Device->WaitFrame();
    }
    ASSERT_TRUE(stage.Scene->PartyCommandWindow.IsOpen()) << "the party's commands opened";
    // Then the windows settle.
    for (int i = 0; i < 30; ++i) {
      MultiInput->Poll();
      stage.Scene->Update();
      stage.Scene->Draw();
      stage.Device->Present();
      stage.Device->WaitFrame();
    }
    CopyBoard(Board, 0, 0, stage.Device->Board());
  }

  // The middle step (20 of 0 to 40) of one transition from the banded to the checked picture.
  void DrawTransitionMiddle(int type, TTransitionDirection direction) {
    const TVitrelBoard from = BandedBoard(), to = CheckedBoard();
    TKyrTransition transition(direction, type, from, to);
    CopyBoard(Board, 0, 0, from);
    for (int i = 0; i <= 20; ++i) transition.Step(Board, i);
  }

  TTempDir Root;
};

struct TGoldenCase {
  std::string Name;
  std::function<void(GoldenPictures&)> Draw;
};
void PrintTo(const TGoldenCase& c, std::ostream* out) { *out << c.Name; }

// The names of the transition types, for the pictures' file names.
const char* const TransitionNames[] = {
    "fade",
    "random-blocks",
    "blocks-downward",
    "blocks-upward",
    "blinds",
    "horizontal-stripes",
    "vertical-stripes",
    "closing-frame",
    "growing-rectangle",
    "scroll-up",
    "scroll-down",
    "scroll-left",
    "scroll-right",
    "vertical-split",
    "horizontal-split",
    "quarter-split",
    "zoom",
    "mosaic",
    "raster-wave",
    "instant",
};

std::vector<TGoldenCase> GoldenCases() {
  std::vector<TGoldenCase> cases = {
      {"tiles", [](GoldenPictures& t) { t.DrawTiles(); }},
      {"sprites", [](GoldenPictures& t) { t.DrawSprites(); }},
      {"windows", [](GoldenPictures& t) { t.DrawWindows(); }},
      {"message-with-face", [](GoldenPictures& t) { t.DrawMessageWithFace(); }},
      {"battle", [](GoldenPictures& t) { t.DrawBattle(); }},
  };
  for (int type = ttFade; type < ttInstant; ++type)
    for (TTransitionDirection direction : {tdShow, tdErase})
      cases.push_back(
          {std::string("transition-") + TransitionNames[type] + (direction == tdShow ? "-show" : "-erase"),
           [type, direction](GoldenPictures& t) { t.DrawTransitionMiddle(type, direction); }});
  return cases;
}

class GoldenPicture : public GoldenPictures, public testing::WithParamInterface<TGoldenCase> {};

bool GoldenWrite() {
  const char* value = std::getenv("ZAN_GOLDEN_WRITE");
  return value != nullptr && std::string(value) == "1";
}

void WriteBytes(const fs::path& path, const std::vector<uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

TEST_P(GoldenPicture, MatchesItsPngFile) {
  const TGoldenCase& c = GetParam();
  c.Draw(*this);
  const std::vector<uint8_t> png = EncodePng(Board);
  const fs::path folder = fs::path(ZAN_SOURCE_DIR) / "tests" / "golden";
  const fs::path expectedPath = folder / (c.Name + ".png");
  const fs::path actualPath = folder / (c.Name + "-actual.png");
  if (!fs::exists(expectedPath)) {
    if (GoldenWrite()) {
      WriteBytes(expectedPath, png);
      std::cerr << "created " << expectedPath.string() << ": look at it before committing it\n";
      return;
    }
    FAIL() << expectedPath.string() << " is missing; run this test with ZAN_GOLDEN_WRITE=1 to create it "
           << "from what is drawn now, look at the picture and commit it";
  }
  const TScreenshot expected = ReadScreenshot(expectedPath);
  const TScreenshot actual = DecodeScreenshot(png);
  ASSERT_EQ(expected.Width, W) << expectedPath.string();
  ASSERT_EQ(expected.Height, H) << expectedPath.string();
  int differing = 0, firstX = -1, firstY = -1;
  for (int y = 0; y < H; ++y)
    for (int x = 0; x < W; ++x)
      if (expected.At(x, y) != actual.At(x, y) && differing++ == 0) {
        firstX = x;
        firstY = y;
      }
  if (differing == 0) {
    std::error_code ec;
    fs::remove(actualPath, ec); // a picture left from an earlier failure
    return;
  }
  if (GoldenWrite()) WriteBytes(actualPath, png);
  ADD_FAILURE() << differing << " pixels differ from " << expectedPath.string() << ", the first at ("
                << firstX << ", " << firstY << "): expected " << expected.At(firstX, firstY) << ", drawn "
                << actual.At(firstX, firstY) << "\n"
                << (GoldenWrite()
                        ? "the picture drawn is " + actualPath.string()
                        : std::string("run with ZAN_GOLDEN_WRITE=1 to write the picture drawn beside it"));
}

INSTANTIATE_TEST_SUITE_P(Board, GoldenPicture, testing::ValuesIn(GoldenCases()),
                         [](const testing::TestParamInfo<TGoldenCase>& info) {
                           std::string name;
                           for (char ch : info.param.Name) name += ch == '-' ? '_' : ch;
                           return name;
                         });

} // namespace
