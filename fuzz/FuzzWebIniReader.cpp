// Fuzz target: the web build's ini reader takes every text as the ini library does: the same
// entries in the same order and the same error line, from a string and line by line.
// Links: zan_web_ini_check PkgConfig::INIH
#include <ini.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <tuple>
#include <vector>

extern "C" int web_ini_parse_string(const char* string, ini_handler handler, void* user);
extern "C" int web_ini_parse_stream(ini_reader reader, void* stream, ini_handler handler, void* user);

namespace {
using TEntries = std::vector<std::tuple<std::string, std::string, std::string>>;

int Keep(void* user, const char* section, const char* name, const char* value) {
  static_cast<TEntries*>(user)->emplace_back(section, name, value);
  return std::strcmp(name, "reject") != 0;
}

struct TStream {
  const std::string* Text;
  size_t Pos;
};

char* ReadLine(char* buffer, int size, void* stream) {
  auto* s = static_cast<TStream*>(stream);
  if (s->Pos >= s->Text->size() || size < 2) return nullptr;
  int n = 0;
  while (n < size - 1 && s->Pos < s->Text->size()) {
    const char c = (*s->Text)[s->Pos++];
    buffer[n++] = c;
    if (c == '\n') break;
  }
  buffer[n] = '\0';
  return buffer;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // The readers take C strings: the text ends at its first NUL, as a file read into one would.
  const std::string text(reinterpret_cast<const char*>(data),
                         strnlen(reinterpret_cast<const char*>(data), size));
  TEntries expected, actual;
  const int want = ini_parse_string(text.c_str(), Keep, &expected);
  const int got = web_ini_parse_string(text.c_str(), Keep, &actual);
  if (want != got || expected != actual) __builtin_trap();
  TEntries expectedLines, actualLines;
  TStream a{&text, 0}, b{&text, 0};
  const int wantLines = ini_parse_stream(ReadLine, &a, Keep, &expectedLines);
  const int gotLines = web_ini_parse_stream(ReadLine, &b, Keep, &actualLines);
  if (wantLines != gotLines || expectedLines != actualLines) __builtin_trap();
  return 0;
}
