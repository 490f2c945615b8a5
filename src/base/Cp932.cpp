// iconv-based code page 932 conversion; one converter per call keeps it thread-safe.
#include "base/Cp932.h"

#include <cerrno>
#include <iconv.h>
#include <memory>

namespace {
struct IconvCloser {
  void operator()(void* cd) const { iconv_close(static_cast<iconv_t>(cd)); }
};
using IconvHandle = std::unique_ptr<void, IconvCloser>;

IconvHandle Open(const char* to, const char* from) {
  iconv_t cd = iconv_open(to, from);
  // iconv_open reports failure as -1, not null; an empty handle keeps iconv_close from being
  // called on it.
  if (cd == reinterpret_cast<iconv_t>(-1)) return nullptr;
  return IconvHandle(cd);
}

// Converts as much as possible; stops at the first bad sequence and reports how far it got.
bool Convert(iconv_t cd, std::string_view in, std::string& out, size_t& consumed) {
  char* src = const_cast<char*>(in.data());
  size_t left = in.size();
  char buffer[1024];
  bool ok = true;
  while (left > 0) {
    char* dst = buffer;
    size_t room = sizeof buffer;
    size_t r = iconv(cd, &src, &left, &dst, &room);
    out.append(buffer, dst - buffer);
    // E2BIG only means the buffer is full: src and left have moved on, so the next round continues
    // from there. Any other error is a bad or cut-off sequence and ends the loop.
    if (r == static_cast<size_t>(-1) && errno != E2BIG) {
      ok = false;
      break;
    }
  }
  consumed = in.size() - left;
  return ok;
}

std::optional<std::string> ConvertAll(const char* to, const char* from, std::string_view text) {
  auto cd = Open(to, from);
  if (!cd) return std::nullopt;
  std::string out;
  size_t consumed = 0;
  if (!Convert(static_cast<iconv_t>(cd.get()), text, out, consumed)) return std::nullopt;
  return out;
}
} // namespace

std::optional<std::string> Cp932ToUtf8(std::string_view cp932) { return ConvertAll("UTF-8", "CP932", cp932); }

std::optional<std::string> Utf8ToCp932(std::string_view utf8) { return ConvertAll("CP932", "UTF-8", utf8); }

std::string Cp932ToUtf8Lossy(std::string_view cp932) {
  auto cd = Open("UTF-8", "CP932");
  std::string out;
  if (!cd) return out;
  while (!cp932.empty()) {
    size_t consumed = 0;
    // Convert has already appended the good part. With three good bytes before a bad one, consumed
    // is 3, one U+FFFD is added and four bytes are dropped, so each round shortens the text.
    if (Convert(static_cast<iconv_t>(cd.get()), cp932, out, consumed)) break;
    out += "\xEF\xBF\xBD";
    cp932.remove_prefix(consumed + 1 <= cp932.size() ? consumed + 1 : cp932.size());
    // Puts the converter back in its initial state, so the failed sequence cannot affect the rest.
    iconv(static_cast<iconv_t>(cd.get()), nullptr, nullptr, nullptr, nullptr);
  }
  return out;
}
