// Outside text on the terminal: escape sequences, line breaks and broken bytes are shown escaped,
// readable text (UTF-8 or the game's code page) as the characters it holds.
#include "base/TerminalText.h"
#include "base/CodePage.h"
#include "base/Errors.h"
#include "base/FileSystem.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

TEST(TerminalText, ControlsAndBrokenBytesAreEscapedReadableTextIsKept) {
  struct TCase {
    std::string Text, Shown;
  };
  const TCase cases[] = {
      {"Hero.png", "Hero.png"},
      {"Sub\\Hero", "Sub\\Hero"}, // names in the editor's form keep their delimiters
      // A window title and a cleared screen hidden in a picture name.
      {"\x1b]0;owned\a\x1b[2J", "\\x1b]0;owned\\x07\\x1b[2J"},
      {"line\nfake: ok\r", "line\\x0afake: ok\\x0d"},
      {std::string("a\0b", 3), "a\\x00b"},
      {"tab\tdel\x7f", "tab\\x09del\\x7f"},
      // UTF-8: kept, but its C1 controls (CSI) and the marks that turn the text around are not.
      {"\xE5\x8B\x87\xE8\x80\x85", "\xE5\x8B\x87\xE8\x80\x85"},
      {"x\xC2\x9B"
       "2J",
       "x\\u{009b}2J"},
      {"abc\xE2\x80\xAE"
       "gpj.exe",
       "abc\\u{202e}gpj.exe"},
      // Code page 932 ("勇者", half-width "ｱ") decoded; an escape among it still escaped.
      {"\x97\x45\x8E\xD2", "\xE5\x8B\x87\xE8\x80\x85"},
      {"\xB1\x1b[2J\x82\xA0", "\xEF\xBD\xB1\\x1b[2J\xE3\x81\x82"},
      // Bytes that are neither: a lone lead byte at the end, an unassigned byte.
      {"A\x82", "A\\x82"},
      {"\xFF\xFE", "\\xff\\xfe"},
      {"", ""},
  };
  for (const TCase& c : cases) EXPECT_EQ(TerminalText(c.Text), c.Shown) << c.Shown;
  // Text that is no UTF-8 is read in the game's code page: "Привет" of a 1251 game, and the same
  // bytes in 932 are other characters.
  GameCodePageNumber = 1251;
  EXPECT_EQ(TerminalText("\xCF\xF0\xE8\xE2\xE5\xF2\x1b[2J"), "Привет\\x1b[2J");
  EXPECT_EQ(TerminalText("\x98!"), "\\x98!"); // no character of 1251
  GameCodePageNumber = TCodePage::Default;
  EXPECT_NE(TerminalText("\xCF\xF0\xE8\xE2\xE5\xF2"), "Привет");
  // A message box said on one line: its line breaks become spaces, its escape bytes stay escaped.
  EXPECT_EQ(TerminalLine("File not found:\r\n\x1b[2JHero"), "File not found:  \\x1b[2JHero");
}

// A decoder's failure gains the file it was about and keeps its own type; a failure that names its
// file already, and a silent abort, pass as they are.
TEST(FileErrors, DecoderFailuresGainTheirFileOnce) {
  class EDecoder : public EZanError {
  public:
    EDecoder() : EZanError("Stream read error") {}
  };
  try {
    NameFileOnError("Map0001.kmu", [] { NameFileOnError("ChipSet/World.png", [] { throw EDecoder(); }); });
    ADD_FAILURE() << "nothing raised";
  } catch (const EDecoder& error) {
    EXPECT_STREQ(error.what(), "Stream read error (ChipSet/World.png)") << "the inner file, once";
    EXPECT_TRUE(error.NamesFile());
  }
  try {
    NameFileOnError("Save01.ksd", [] { throw EFileError("File not found: /game/Save01.ksd"); });
  } catch (const EZanError& error) {
    EXPECT_STREQ(error.what(), "File not found: /game/Save01.ksd");
  }
  try {
    NameFileOnError("Save01.ksd", [] { throw EAbort(); });
  } catch (const EAbort& error) {
    EXPECT_STREQ(error.what(), "Operation aborted");
  }
  EXPECT_EQ(NameFileOnError("x", [] { return 7; }), 7);
}

// The reasons a warning gives for a settings or ini file it leaves unread.
TEST(FileErrors, RegularFileProblemsAreSaidInWords) {
  TTempDir dir;
  const auto small = dir.Write("small.ini", "a=1\n");
  const auto big = dir.Write("big.ini", "");
  std::filesystem::resize_file(big, IniFileLimit + 1);
  std::filesystem::create_directory(dir.Path() / "folder");
  ASSERT_EQ(::mkfifo((dir.Path() / "fifo").c_str(), 0600), 0);
  struct TCase {
    std::filesystem::path Path;
    uint64_t Limit;
    std::string Problem;
  };
  const TCase cases[] = {
      {small, IniFileLimit, ""},
      {big, IniFileLimit, "it is larger than 1 MB"},
      {small, 3, "it is larger than 3 bytes"},
      {dir.Path() / "missing.ini", IniFileLimit, "it does not exist"},
      {dir.Path() / "folder", IniFileLimit, "it is a folder"},
      {dir.Path() / "fifo", IniFileLimit, "it is not a regular file"},
  };
  for (const TCase& c : cases) EXPECT_EQ(RegularFileProblem(c.Path, c.Limit), c.Problem) << c.Path;
}
