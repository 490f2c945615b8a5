// Games written in other code pages than 932, run headless: the code page is told from the game's
// texts, each character of a message is drawn as the font draws its code point, a game's own
// Encoding= wins over what its bytes suggest, and the name input's Cyrillic page writes names in
// the game's code page.
#include "base/CodePage.h"
#include "data/DataBaseObj.h"
#include "data/KyrCommandCodes.h"
#include "data/MapTree.h"
#include "host/GameRun.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <gtest/gtest.h>

#include <array>
#include <memory>

namespace {

using json = nlohmann::json;

constexpr TRgb kBlue{0, 0, 255};
const char* const FontFolder = "/usr/share/fonts/X11/misc/";

// A 12 by 12 cell of lit pixels.
using TCell = std::array<std::array<bool, 12>, 12>;

// The font's own picture of one character, rendered by FreeType straight from the font file: a
// code point of a Unicode face, or a native code of a face without one (the JIS faces).
TCell FontCell(const std::string& file, uint32_t code) {
  TCell cell{};
  FT_Library library = nullptr;
  if (FT_Init_FreeType(&library) != 0) return cell;
  FT_Face face = nullptr;
  if (FT_New_Face(library, (std::string(FontFolder) + file).c_str(), 0, &face) == 0) {
    if (FT_Set_Pixel_Sizes(face, 0, 12) != 0 && face->num_fixed_sizes > 0) FT_Select_Size(face, 0);
    if (FT_Select_Charmap(face, FT_ENCODING_UNICODE) != 0) FT_Set_Charmap(face, face->charmaps[0]);
    const int ascender = static_cast<int>(face->size->metrics.ascender >> 6);
    if (FT_Load_Char(face, code, FT_LOAD_RENDER | FT_LOAD_TARGET_MONO) == 0) {
      const FT_Bitmap& bitmap = face->glyph->bitmap;
      for (unsigned row = 0; row < bitmap.rows; ++row)
        for (unsigned column = 0; column < bitmap.width; ++column) {
          const int y = ascender - face->glyph->bitmap_top + static_cast<int>(row);
          const int x = face->glyph->bitmap_left + static_cast<int>(column);
          const unsigned char* line = bitmap.buffer + static_cast<ptrdiff_t>(row) * bitmap.pitch;
          if (y >= 0 && y < 12 && x >= 0 && x < 12 && (line[column >> 3] & (0x80 >> (column & 7))) != 0)
            cell[static_cast<size_t>(y)][static_cast<size_t>(x)] = true;
        }
    }
    FT_Done_Face(face);
  }
  FT_Done_FreeType(library);
  return cell;
}

// The lit pixels of a cell of the screenshot whose top-left glyph pixel is at (x, y): every pixel
// that is not the blue wallpaper, within the given width.
TCell ShotCell(const TScreenshot& shot, int x, int y, int width) {
  TCell cell{};
  for (int i = 0; i < 12; ++i)
    for (int j = 0; j < width; ++j) cell[size_t(i)][size_t(j)] = shot.At(x + j, y + i) != kBlue;
  return cell;
}

TCell Clipped(TCell cell, int width) {
  for (auto& row : cell)
    for (int j = width; j < 12; ++j) row[size_t(j)] = false;
  return cell;
}

int Lit(const TCell& cell) {
  int n = 0;
  for (const auto& row : cell)
    for (bool b : row) n += b;
  return n;
}

// Every character of a line typed at (8, 170) of the screen, the message window's first line,
// compared with the Unicode faces' pictures of its code point in the given code page: single-byte
// characters in their 6-pixel cells, two-byte ones in 12.
void ExpectLineDrawnAsTheFontDrawsIt(const TScreenshot& shot, const std::string& text,
                                     const TCodePage& page) {
  int pen = 0;
  for (size_t p = 0; p < text.size();) {
    const size_t length = page.CharLength(text, p);
    const std::string character = text.substr(p, length);
    const char32_t cp = page.Decode(character);
    ASSERT_NE(cp, TCodePage::Invalid) << p;
    const int width = 6 * static_cast<int>(length);
    const TCell expected = Clipped(FontCell(length == 1 ? "h12.pcf.gz" : "f12.pcf.gz", cp), width);
    const uint32_t code = cp;
    EXPECT_EQ(ShotCell(shot, 8 + pen, 170, width), expected)
        << "character " << p << " U+" << std::hex << code;
    if (cp != U' ') {
      EXPECT_GT(Lit(expected), 0) << "the font has U+" << std::hex << code;
    }
    pen += width;
    p += length;
  }
}

class CodePageRun : public testing::Test {
protected:
  // A small game with its terms, its hero and one message in the code page's bytes (given as
  // UTF-8 here); the message stays on screen. The window has the test game's blue wallpaper and
  // text in palette colour 4, without a shadow.
  void MakeGame(int number, const std::vector<std::string>& terms, const std::string& hero,
                const std::string& message) {
    const TCodePage& page = TCodePage::Get(number);
    const auto bytes = [&](const std::string& utf8) { return page.FromUtf8(utf8).value(); };
    TKyrDataBase& db = Game->DataBase();
    db.Vocabulary->TitleNewGame = bytes(terms.at(0));
    db.Vocabulary->TitleContinue = bytes(terms.at(1));
    db.Vocabulary->TitleShutdown = bytes(terms.at(2));
    for (size_t i = 3; i < terms.size(); ++i)
      db.Item->Get(static_cast<int32_t>(i - 2)).Name = bytes(terms[i]);
    db.Player->Get(1).Name = bytes(hero);
    Message = bytes(message);
    Script = {L(KyrCmd::ShowMessage, 0, {}, Message), L(KyrCmd::Loop), L(KyrCmd::Wait, 1, {10}),
              L(KyrCmd::LoopEnd)};
  }

  TPlayerResult Run(uint64_t frames, const std::string& input, const std::string& ini = "",
                    uint64_t shotFrame = 0) {
    TKyrCommonEventItem& talk = Game->DataBase().CommonEvent->Get(1);
    talk.Trigger = TKyrCommonEventItem::TriggerAuto;
    TGameBuilder::SetScript(talk, Script);
    Game->Write(Dir->Path() / "game");
    if (!ini.empty()) Dir->Write("game/ZAN_RT.ini", "[ZAN_RT]\nFullPackageFlag=1\n" + ini);
    ShotFrame = shotFrame;
    return PlayHeadless(*Dir, Dir->Path() / "game", frames, "70 decide\n" + input,
                        shotFrame ? std::vector<uint64_t>{shotFrame} : std::vector<uint64_t>{});
  }

  std::filesystem::path Shot() const { return ShotPath(*Dir, ShotFrame); }

  // A new game in a new folder.
  void Fresh() {
    Game.reset();
    Game = std::make_unique<TTestGame>();
    Dir = std::make_unique<TTempDir>();
  }

  std::unique_ptr<TTempDir> Dir = std::make_unique<TTempDir>();
  std::unique_ptr<TTestGame> Game = std::make_unique<TTestGame>();
  uint64_t ShotFrame = 0;
  std::string Message;
  std::vector<TKyrEventScriptLine> Script;
};

struct TGameCase {
  int Number;
  std::vector<std::string> Terms;
  std::string Hero, Message;
};

const TGameCase kGames[] = {
    {1252, {"Novo Jogo", "Continuar", "Sair", "Poção", "Espada"}, "Zoë", "Olá, ação!"},
    {1251, {"Новая игра", "Продолжить", "Выход", "Зелье"}, "Иван", "Привет"},
    {949, {"새 게임", "계속", "종료", "전투에서 승리했다!"}, "민수", "안녕하세요"},
    {936, {"新游戏", "继续", "结束", "你们赢得了战斗！"}, "小明", "你好"},
};

TEST_F(CodePageRun, EachGameIsDetectedAndEveryCharacterIsDrawnAsTheFontDrawsIt) {
  for (const TGameCase& game : kGames) {
    SCOPED_TRACE(game.Number);
    Fresh();
    MakeGame(game.Number, game.Terms, game.Hero, game.Message);
    Script.front().Text = TCodePage::Get(game.Number).FromUtf8("\\N[1]: ").value() + Message;
    const TPlayerResult r = Run(300, "", "", 295);
    ASSERT_EQ(r.ExitStatus, 0) << r.Stderr;
    EXPECT_EQ(r.State["encoding"], game.Number);
    EXPECT_EQ(r.State["message"], json::array({game.Hero + ": " + game.Message}));
    EXPECT_EQ(r.State["heroes"][0]["name"], game.Hero);
    EXPECT_NE(r.Stderr.find("zanplayer: game text read as code page " + std::to_string(game.Number) +
                            " (detected; set Encoding= in ZAN_RT.ini to choose)"),
              std::string::npos)
        << r.Stderr;
    const TScreenshot shot = ReadScreenshot(Shot());
    ASSERT_EQ(shot.Width, 320);
    const TCodePage& page = TCodePage::Get(game.Number);
    ExpectLineDrawnAsTheFontDrawsIt(shot, page.FromUtf8(game.Hero + ": " + game.Message).value(), page);
  }
}

TEST_F(CodePageRun, TheGamesOwnEncodingWinsOverWhatItsBytesSuggest) {
  MakeGame(1251, {"Новая игра", "Продолжить", "Выход", "Зелье"}, "Иван", "Привет");
  // The author says 1252: the bytes of "Привет" are then the Latin letters that share them.
  const TPlayerResult r = Run(300, "", "[zanplayer]\nEncoding=1252\n", 295);
  ASSERT_EQ(r.ExitStatus, 0) << r.Stderr;
  EXPECT_EQ(r.State["encoding"], 1252);
  EXPECT_EQ(r.State["message"], json::array({"Ïðèâåò"}));
  EXPECT_EQ(r.Stderr.find("detected"), std::string::npos) << r.Stderr;
  ExpectLineDrawnAsTheFontDrawsIt(ReadScreenshot(Shot()), Message, TCodePage::Get(1252));
}

TEST_F(CodePageRun, AJapaneseGameIsReadAs932WithoutAWord) {
  MakeGame(932, {"ニューゲーム", "コンティニュー", "シャットダウン"}, "アレックス", "こんにちは、世界！");
  const TPlayerResult r = Run(300, "");
  ASSERT_EQ(r.ExitStatus, 0) << r.Stderr;
  EXPECT_EQ(r.State["encoding"], 932);
  EXPECT_EQ(r.State["message"], json::array({"こんにちは、世界！"}));
  EXPECT_EQ(r.Stderr.find("code page"), std::string::npos) << r.Stderr;
}

// The name input opened on its Cyrillic page: the letters are the code page's own, drawn as the
// fonts draw them, and the name picked there comes back in the next message.
TEST_F(CodePageRun, TheCyrillicPageOfTheNameInputWritesNamesInTheGamesCodePage) {
  struct TCase {
    int Number;
    std::vector<std::string> Terms;
    std::string Hero;
    int CellWidth;
    std::string Face;  // the font file that draws the grid's Cyrillic capitals
    uint32_t CapitalA; // their code in it: U+0410, or the JIS code of the Cyrillic row
  };
  const TCase cases[] = {
      {1251, {"Новая игра", "Продолжить", "Выход", "Зелье"}, "Иван", 6, "h12.pcf.gz", 0x0410},
      {932, {"ニューゲーム", "コンティニュー", "シャットダウン"}, "アレックス", 12, "shnmk12.pcf.gz", 0x2721},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Number);
    Fresh();
    MakeGame(c.Number, c.Terms, c.Hero, "");
    Script = {L(KyrCmd::CallNameInput, 0, {1, 1, 0}), L(KyrCmd::ShowMessage, 0, {}, "\\N[1]!"),
              L(KyrCmd::Loop), L(KyrCmd::Wait, 1, {10}), L(KyrCmd::LoopEnd)};
    // Б; up to the last row and right past the page switch and the empty cell to the done label.
    const TPlayerResult r = Run(460,
                                "200 right\n210 decide\n220 up\n230 right\n240 right\n250 right\n260 right\n"
                                "270 right\n280 right\n290 decide\n",
                                "", 205);
    ASSERT_EQ(r.ExitStatus, 0) << r.Stderr;
    EXPECT_EQ(r.State["encoding"], c.Number);
    EXPECT_EQ(r.State["heroes"][0]["name"], "Б");
    EXPECT_EQ(r.State["message"], json::array({"Б!"}));
    // The grid's first cell, at (40, 82) of the screen, is the Cyrillic capital A of the font.
    const TScreenshot shot = ReadScreenshot(Shot());
    ASSERT_EQ(shot.Width, 320);
    const TCell expected = Clipped(FontCell(c.Face, c.CapitalA), c.CellWidth);
    EXPECT_GT(Lit(expected), 0);
    EXPECT_EQ(ShotCell(shot, 40, 82, c.CellWidth), expected);
  }
}

} // namespace
