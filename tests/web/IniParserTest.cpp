// The web build's ini reader against the ini library the desktop build links: the same entries, in
// the same order, and the same error line for every text.
#include <gtest/gtest.h>
#include <ini.h>

#include <cstring>
#include <ostream>
#include <string>
#include <tuple>
#include <vector>

// Feeds each sample text to the linked library and to the web parser, once as a whole string and
// once line by line, and compares the entries and return codes they produce. Both parsers drive
// the same recording handler and line reader, so a mismatch points to the parsing itself. No
// expected result is written out: the library's answer is the reference.
extern "C" int web_ini_parse_string(const char* string, ini_handler handler, void* user);
extern "C" int web_ini_parse_stream(ini_reader reader, void* stream, ini_handler handler, void* user);

namespace {
// Entries stand in the order of the handler calls, repeats included, so equality also checks
// order. The strings are copies and outlive the parser's buffers.
struct TParsed {
  std::vector<std::tuple<std::string, std::string, std::string>> Entries;
  int Result = 0;
  bool operator==(const TParsed&) const = default;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of TParsed
// for a failure to list the entries readably.
void PrintTo(const TParsed& parsed, std::ostream* os) {
  for (const auto& [section, name, value] : parsed.Entries)
    *os << "[" << section << "] '" << name << "' = '" << value << "'; ";
  *os << "result " << parsed.Result;
}

// Keeps every entry; a name "reject" makes the handler report a failure.
int Keep(void* user, const char* section, const char* name, const char* value) {
  auto* parsed = static_cast<TParsed*>(user);
  // Stored before the verdict below, so a refused entry is still compared.
  parsed->Entries.emplace_back(section, name, value);
  // The library takes nonzero as success and zero as an error.
  return std::strcmp(name, "reject") != 0;
}

struct TStream {
  std::string Text;
  size_t Pos = 0;
};

// An fgets-like reader over a string, as the settings reader hands lines over.
char* ReadLine(char* buffer, int size, void* stream) {
  auto* s = static_cast<TStream*>(stream);
  // Below two bytes there is no room for a character and the terminator.
  if (s->Pos >= s->Text.size() || size < 2) return nullptr;
  int n = 0;
  // A line longer than the buffer continues in the next call: with size 4, "k=vv\n" arrives as
  // "k=v", then "v\n".
  while (n < size - 1 && s->Pos < s->Text.size()) {
    const char c = s->Text[s->Pos++];
    buffer[n++] = c;
    if (c == '\n') break;
  }
  buffer[n] = '\0';
  return buffer;
}

struct TIniCase {
  const char* Name;
  std::string Text;
};

class IniParser : public testing::TestWithParam<TIniCase> {};

TEST_P(IniParser, GivesWhatTheLibraryGives) {
  const std::string& text = GetParam().Text;
  TParsed expected, actual;
  expected.Result = ini_parse_string(text.c_str(), Keep, &expected);
  actual.Result = web_ini_parse_string(text.c_str(), Keep, &actual);
  EXPECT_EQ(actual, expected) << "from a string";

  TParsed expectedStream, actualStream;
  // Reading advances Pos, so each parser needs its own stream starting at 0.
  TStream a{text}, b{text};
  expectedStream.Result = ini_parse_stream(ReadLine, &a, Keep, &expectedStream);
  actualStream.Result = web_ini_parse_stream(ReadLine, &b, Keep, &actualStream);
  EXPECT_EQ(actualStream, expectedStream) << "from a stream";
}

// A new case needs only a name and a text.
const TIniCase kIniCases[] = {
    {"SectionsAndPairs", "top = 1\n[Game]\nTitle = Zan\n  [ Other ]  \nKey=Value\n"},
    {"ColonPairs", "[a]\nname: value\nother : x = y\n"},
    {"CommentLines", "; one\n# two\n[s]\n  ; indented comment\nk=v\n"},
    {"InlineComments", "[s]\na = b ; comment\nc = d;not a comment\ne = ;only a comment\n"},
    {"Continuation", "[s]\nlist = one\n  two\n\tthree ; c\nnext = 1\n"},
    {"ContinuationWithoutName", "  indented first\n[s]\n  again\n"},
    {"ByteOrderMark", "\xEF\xBB\xBF[Game]\nTitle=Zan\n"},
    {"MissingEquals", "[s]\njust a line\nk=v\nanother\n"},
    {"UnclosedSection", "[open\nk=v\n[closed]\n"},
    {"EmptyValueAndName", "[s]\nk =\n= v\n"},
    {"WindowsLineEnds", "[s]\r\nk = v\r\n\r\nm=n\r\n"},
    {"LongLine", "[s]\nk=" + std::string(300, 'x') + "\nafter=1\n"},
    {"LongSectionAndName", "[" + std::string(80, 's') + "]\n" + std::string(70, 'n') + "=v\n"},
    {"HandlerRefuses", "[s]\nreject=1\nk=v\nreject=2\n"},
    {"NoFinalLineEnd", "[s]\nk=v"},
    {"Empty", ""},
    {"Bytes", "[\x82\xa0]\n\x93\xfa=\x96\x7b\n"},
};

INSTANTIATE_TEST_SUITE_P(Texts, IniParser, testing::ValuesIn(kIniCases),
                         [](const testing::TestParamInfo<TIniCase>& info) {
                           // GoogleTest accepts only letters, digits and underscores here, and
                           // each name must be unique.
                           return std::string(info.param.Name);
                         });
} // namespace
