// The web build's character converter against this machine's C library, whose converters wrote its
// tables: every byte and pair of every game code page decodes alike, every code point of the basic
// plane encodes alike, and whole texts convert alike up to the same error.
#include "base/CodePage.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdint>
#include <iconv.h>
#include <string>
#include <vector>

extern "C" iconv_t web_iconv_open(const char* to, const char* from);
extern "C" size_t web_iconv(iconv_t cd, char** in, size_t* inLeft, char** out, size_t* outLeft);
extern "C" int web_iconv_close(iconv_t cd);

namespace {
struct TConverter {
  iconv_t (*Open)(const char*, const char*);
  size_t (*Convert)(iconv_t, char**, size_t*, char**, size_t*);
  int (*Close)(iconv_t);
};
const TConverter kLibrary{iconv_open, iconv, iconv_close};
const TConverter kWeb{web_iconv_open, web_iconv, web_iconv_close};

// What one conversion call did: its output, how much input it took, and the error it ended with.
struct TResult {
  std::string Out;
  size_t Consumed = 0;
  int Error = 0;
  bool operator==(const TResult&) const = default;
};

std::ostream& operator<<(std::ostream& os, const TResult& r) {
  os << "{out:";
  for (unsigned char c : r.Out) os << ' ' << std::hex << int(c) << std::dec;
  return os << ", consumed " << r.Consumed << ", error " << r.Error << "}";
}

// Converts with a converter of its own, opened for this call.
class TSession {
public:
  TSession(const TConverter& c, const char* to, const char* from) : C_(c), Cd_(c.Open(to, from)) {}
  ~TSession() {
    if (Ok()) C_.Close(Cd_);
  }
  bool Ok() const { return Cd_ != reinterpret_cast<iconv_t>(-1); }
  TResult Run(const std::string& input, size_t room = 64) {
    C_.Convert(Cd_, nullptr, nullptr, nullptr, nullptr);
    std::vector<char> in(input.begin(), input.end()), out(room);
    char* src = in.data();
    size_t left = in.size();
    char* dst = out.data();
    size_t free = room;
    TResult result;
    errno = 0;
    if (C_.Convert(Cd_, &src, &left, &dst, &free) == static_cast<size_t>(-1)) result.Error = errno;
    result.Out.assign(out.data(), room - free);
    result.Consumed = input.size() - left;
    return result;
  }

private:
  const TConverter& C_;
  iconv_t Cd_;
};

std::string CpName(int number) { return "CP" + std::to_string(number); }

std::string Utf32(uint32_t cp) {
  return std::string{char(cp & 0xFF), char((cp >> 8) & 0xFF), char((cp >> 16) & 0xFF), char(cp >> 24)};
}

class Converter : public testing::TestWithParam<int> {};

TEST_P(Converter, DecodesEveryByteAndPairAsTheLibrary) {
  const std::string name = CpName(GetParam());
  TSession library(kLibrary, "UTF-32LE", name.c_str()), web(kWeb, "UTF-32LE", name.c_str());
  ASSERT_TRUE(library.Ok());
  ASSERT_TRUE(web.Ok()) << "no table for " << name;
  int differences = 0;
  for (int lead = 0; lead < 256; ++lead) {
    const std::string single(1, char(lead));
    const TResult expected = library.Run(single);
    EXPECT_EQ(web.Run(single), expected) << name << " byte " << lead;
    if (expected.Error != EINVAL) continue;
    for (int trail = 0; trail < 256 && differences < 5; ++trail) {
      const std::string pair{char(lead), char(trail)};
      const TResult want = library.Run(pair);
      // A pair the library reads as two characters is not one character of the code page.
      if (want.Error == 0 && want.Out.size() != 4) continue;
      const TResult got = web.Run(pair);
      // A pair is a character with the same code point, or no character in either; where the library
      // stops inside a bad pair does not matter to a decoder that takes pairs one at a time.
      if (want.Error == 0 ? got == want : got.Error != 0 && got.Out.empty()) continue;
      ++differences;
      ADD_FAILURE() << name << " pair " << lead << "," << trail << ": " << got << " instead of " << want;
    }
  }
}

TEST_P(Converter, EncodesEveryCodePointOfTheBasicPlaneAsTheLibrary) {
  const std::string name = CpName(GetParam());
  TSession library(kLibrary, name.c_str(), "UTF-32LE"), web(kWeb, name.c_str(), "UTF-32LE");
  ASSERT_TRUE(library.Ok());
  ASSERT_TRUE(web.Ok());
  int differences = 0;
  for (uint32_t cp = 0; cp < 0x10000 && differences < 5; ++cp) {
    if (cp >= 0xD800 && cp <= 0xDFFF) continue;
    const TResult want = library.Run(Utf32(cp)), got = web.Run(Utf32(cp));
    // Success and its bytes must agree; a refusal is a refusal whatever the error number.
    if (want.Error == 0 ? got == want : got.Error != 0 && got.Consumed == 0) continue;
    ++differences;
    ADD_FAILURE() << name << " U+" << std::hex << cp << std::dec << ": " << got << " instead of " << want;
  }
}

INSTANTIATE_TEST_SUITE_P(CodePages, Converter, testing::ValuesIn(TCodePage::Supported),
                         [](const testing::TestParamInfo<int>& info) { return CpName(info.param); });

struct TTextCase {
  const char* Name;
  const char* To;
  const char* From;
  std::string Input;
  size_t Room;
};

class TextConversion : public testing::TestWithParam<TTextCase> {};

TEST_P(TextConversion, EndsWhereTheLibraryEnds) {
  const TTextCase& c = GetParam();
  TSession library(kLibrary, c.To, c.From), web(kWeb, c.To, c.From);
  ASSERT_TRUE(library.Ok());
  ASSERT_TRUE(web.Ok());
  EXPECT_EQ(web.Run(c.Input, c.Room), library.Run(c.Input, c.Room));
}

const TTextCase kTextCases[] = {
    {"Cp932ToUtf8", "UTF-8", "CP932", "Zan \x82\xa0\x82\xa2 \x87\x40 \xfa\x40 \xb1", 64},
    {"Utf8ToCp932", "CP932", "UTF-8", "Zan \xe3\x81\x82 \xe2\x91\xa0 \xef\xbd\xb1 \xc2\xa5", 64},
    {"Cp932LeadAtTheEnd", "UTF-8", "CP932", "ab\x82", 64},
    {"Cp932BadTrail", "UTF-8", "CP932",
     "ab\x82\x20"
     "cd",
     64},
    {"Cp932OutputTooSmall", "UTF-8", "CP932", "\x82\xa0\x82\xa2\x82\xa4", 4},
    {"Utf8Truncated", "CP932", "UTF-8", "a\xe3\x81", 64},
    {"Utf8Overlong", "CP932", "UTF-8", "a\xc0\xafz", 64},
    {"Utf8Surrogate", "CP932", "UTF-8", "a\xed\xa0\x80z", 64},
    {"Utf8NotInCp932", "CP932", "UTF-8", "a\xf0\x9f\x98\x80z", 64},
    {"Utf8ToUtf32", "UTF-32LE", "UTF-8", "a\xc3\xa9\xe3\x81\x82\xf0\x9f\x98\x80", 64},
    {"Cp1252ToUtf8", "UTF-8", "CP1252", "caf\xe9 \x80 \x81", 64},
    {"Cp949ToUtf8", "UTF-8", "CP949", "\xb0\xa1\x81\x41 \xff", 64},
};

INSTANTIATE_TEST_SUITE_P(Texts, TextConversion, testing::ValuesIn(kTextCases),
                         [](const testing::TestParamInfo<TTextCase>& info) {
                           return std::string(info.param.Name);
                         });

TEST(Converter, RefusesAnUnknownCharacterSet) {
  errno = 0;
  EXPECT_EQ(web_iconv_open("UTF-8", "CP12345"), reinterpret_cast<iconv_t>(-1));
  EXPECT_EQ(errno, EINVAL);
  EXPECT_EQ(web_iconv_open("KOI8-R", "UTF-8"), reinterpret_cast<iconv_t>(-1));
}
} // namespace
