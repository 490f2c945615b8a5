// The game code pages: byte classes, decoding and encoding, and telling a game's code page from its
// texts.
#include "base/CodePage.h"
#include "base/CodePageDetect.h"
#include "base/Errors.h"

#include <gtest/gtest.h>

namespace {

// Turns readable UTF-8 into the bytes a game of that code page would hold. A character the page
// lacks is reported with its text, and the empty string then returned lets the calling test run on
// to its other texts.
std::string In(int number, std::string_view utf8) {
  auto bytes = TCodePage::Get(number).FromUtf8(utf8);
  EXPECT_TRUE(bytes) << utf8;
  return bytes.value_or("");
}

// In 932 the lead bytes form two blocks, 0x81 to 0x9F and from 0xE0 up; between them lie one-byte
// characters such as half-width katakana. The rows sit on the edges of these blocks.
TEST(CodePage, LeadBytesFollowTheCodePage) {
  struct TCase {
    int Number;
    unsigned char Byte;
    bool Lead;
  };
  for (const TCase& c : std::initializer_list<TCase>{{932, 0x81, true},
                                                     {932, 0x9F, true},
                                                     {932, 0xA0, false},
                                                     {932, 0xDF, false},
                                                     {932, 0xE0, true},
                                                     {932, 0xFD, false},
                                                     {949, 0xB0, true},
                                                     {936, 0xC4, true},
                                                     {950, 0xA4, true},
                                                     {949, 0x7F, false},
                                                     {1251, 0xCF, false},
                                                     {1252, 0x81, false},
                                                     {1250, 0xE0, false}})
    EXPECT_EQ(TCodePage::Get(c.Number).IsLeadByte(c.Byte), c.Lead) << c.Number << " " << int(c.Byte);
  // A single-byte page has no lead bytes, even for a value it leaves unassigned, such as 0x81 in
  // 1252.
  EXPECT_FALSE(TCodePage::Get(1251).IsDoubleByte());
  EXPECT_TRUE(TCodePage::Get(936).IsDoubleByte());
}

TEST(CodePage, DecodesAndEncodesTheLettersOfEachScript) {
  struct TCase {
    int Number;
    std::string Bytes;
    char32_t CodePoint;
  };
  // Each row is checked in both directions, so the bytes must be the ones Encode chooses. The 950
  // row has 0x40, an ASCII value, as its trail byte: text in such a page can't be searched byte by
  // byte for ASCII characters.
  for (const TCase& c : std::initializer_list<TCase>{{1252, "\xE7", U'ç'},
                                                     {1252, "\x80", U'€'},
                                                     {1250, "\xB3", U'ł'},
                                                     {1251, "\xCF", U'П'},
                                                     {1251, "\xA8", U'Ё'},
                                                     {932, "\x82\xA0", U'あ'},
                                                     {932, "\xB1", U'ｱ'},
                                                     {949, "\xBE\xC8", U'안'},
                                                     {936, "\xC4\xE3", U'你'},
                                                     {950, "\xA4\x40", U'一'}}) {
    const TCodePage& page = TCodePage::Get(c.Number);
    EXPECT_EQ(page.Decode(c.Bytes), c.CodePoint) << c.Number;
    EXPECT_EQ(page.Encode(c.CodePoint), c.Bytes) << c.Number;
  }
}

TEST(CodePage, BytesThatAreNoCharacterDecodeAsInvalidAndLossyTextMarksEachOfThem) {
  // 1252 assigns no character to 0x81, so even a single-byte page can refuse a byte.
  EXPECT_EQ(TCodePage::Get(1252).Decode("\x81"), TCodePage::Invalid);
  EXPECT_EQ(TCodePage::Get(932).Decode("\x81\x20"), TCodePage::Invalid); // 0x20 is no trail byte
  EXPECT_EQ(TCodePage::Get(932).Decode("\x82"), TCodePage::Invalid);     // a lead byte alone
  EXPECT_EQ(TCodePage::Get(949).Decode("\xB0\x20"), TCodePage::Invalid);
  // 0x98 is unassigned in 1251. The lossy form puts U+FFFD in its place and goes on with the "!",
  // while the strict form on the next line gives up the whole text.
  EXPECT_EQ(TCodePage::Get(1251).ToUtf8Lossy("\xCF\x98!"), "П\xEF\xBF\xBD!");
  EXPECT_EQ(TCodePage::Get(1251).ToUtf8("\xCF\x98"), std::nullopt);
  // 932 holds Cyrillic letters as two-byte characters, so a letter foreign to a game's language
  // may still encode; 1252 has no such letter.
  EXPECT_EQ(TCodePage::Get(932).Encode(U'Я'), "\x84\x60");
  EXPECT_EQ(TCodePage::Get(1252).Encode(U'Я'), std::nullopt);
}

// Names are taken as a bare number, with a "CP" or "windows-" prefix, or as an encoding name. A
// name of something other than a supported page gives nullopt, whereas Get with an unsupported
// number throws, so outside input goes through ParseName first.
TEST(CodePage, NamesAndNumbers) {
  EXPECT_EQ(TCodePage::ParseName("1251"), 1251);
  EXPECT_EQ(TCodePage::ParseName("CP1252"), 1252);
  EXPECT_EQ(TCodePage::ParseName("windows-1250"), 1250);
  EXPECT_EQ(TCodePage::ParseName("Shift_JIS"), 932);
  EXPECT_EQ(TCodePage::ParseName("gbk"), 936);
  EXPECT_EQ(TCodePage::ParseName("Big5"), 950);
  EXPECT_EQ(TCodePage::ParseName("UHC"), 949);
  EXPECT_EQ(TCodePage::ParseName("utf-8"), std::nullopt);
  EXPECT_EQ(TCodePage::ParseName("12"), std::nullopt);
  EXPECT_THROW(TCodePage::Get(437), EZanError);
}

// The texts a small game of each language holds: terms, a hero, a message.
struct TGameCase {
  int Number;
  std::vector<std::string> Utf8;
};
// Built at the first call and kept, so the returned reference stays valid for the whole run.
const std::vector<TGameCase>& GameCases() {
  static const std::vector<TGameCase> cases = {
      {1252, {"Novo Jogo", "Continuar", "Sair", "Zoë", "Olá, ação!", "Você ganhou a batalha.", "Poção"}},
      {1252, {"Nouvelle partie", "Continuer", "Quitter", "Élodie", "Ça va très bien, merci."}},
      {1250, {"Nová hra", "Pokračovat", "Konec", "Łukasz", "Příliš žluťoučký kůň úpěl ďábelské ódy."}},
      {1251, {"Новая игра", "Продолжить", "Выход", "Иван", "Привет", "Вы победили!"}},
      {949, {"새 게임", "계속", "종료", "민수", "안녕하세요", "전투에서 승리했다!"}},
      {936, {"新游戏", "继续", "结束", "小明", "你好", "你们赢得了战斗！"}},
      {950, {"新遊戲", "繼續", "結束", "小明", "你好", "你們贏得了戰鬥！"}},
      {932,
       {"ニューゲーム", "コンティニュー", "シャットダウン", "アレックス", "こんにちは、世界！",
        "勇者は剣を手に入れた。"}},
  };
  return cases;
}

TEST(CodePageDetect, EachSmallGameIsReadInItsOwnCodePage) {
  for (const TGameCase& game : GameCases()) {
    std::vector<std::string> texts;
    // The detector gets raw bytes as a game file would hold them, without a hint of the page they
    // came from.
    for (const std::string& text : game.Utf8) texts.push_back(In(game.Number, text));
    const TCodePageGuess guess = DetectCodePage(texts);
    // The scores of all supported pages go into the failure message, which shows which page won
    // and by how much.
    std::string scores;
    for (int n : TCodePage::Supported)
      scores += std::to_string(n) + ":" + std::to_string(CodePageScore(texts, n)) + " ";
    EXPECT_TRUE(guess.Detected) << game.Utf8[0] << " " << scores;
    EXPECT_EQ(guess.Number, game.Number) << game.Utf8[0] << " " << scores;
  }
}

TEST(CodePageDetect, PlainAsciiAndTooLittleTextFallBackTo932) {
  // ASCII bytes read the same in each of these pages, so they favour none. Number is still set to
  // 932 when Detected is false, so it can be used without checking the flag.
  EXPECT_EQ(DetectCodePage({"New Game", "Alex"}).Number, 932);
  EXPECT_FALSE(DetectCodePage({"New Game", "Alex"}).Detected);
  EXPECT_FALSE(DetectCodePage({}).Detected);
  // Two bytes that read as letters in several code pages alike decide nothing.
  const TCodePageGuess one = DetectCodePage({"\xC4\xE3"});
  // These two bytes are one character in 936 but two accented letters in 1252 and two Cyrillic
  // ones in 1251.
  EXPECT_EQ(one.Number, 932);
  EXPECT_FALSE(one.Detected);
}

} // namespace
