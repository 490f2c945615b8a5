// Parsing and lookup of headless input scripts.
#include "media/platform/headless/InputScript.h"

#include "base/FileSystem.h"
#include "env/KeyNames.h"

#include <algorithm>
#include <charconv>
#include <fstream>
#include <iterator>
#include <sstream>

namespace {
// Turns the text of an input script into per-button and per-key lists of frame spans and answers
// whether a button or key is down in a frame. Parse reads line by line, appends spans in script
// order, then calls BuildIndex, which sorts and merges them. The lookups and LastFrame rely on
// that order, so spans added later would need the index built again. Load only adds file reading
// in front of Parse.
constexpr const char* kNames[] = {"up",    "down", "left",      "right",     "decide", "cancel",
                                  "shift", "ctrl", "f4",        "f5",        "f9",     "f10",
                                  "f12",   "f1",   "mouseleft", "mouseright"};
// The position in kNames is the TScriptButton value, both in ButtonName and when Parse picks a
// span list. The assertion checks the count, not the order, so a new button needs the same place
// in both lists.
static_assert(std::size(kNames) == static_cast<size_t>(TScriptButton::Count));

// Accepts only a whole decimal number: "12x" stops before the end, a sign is not read for an
// unsigned type, and a value too large for 64 bits gives an error code.
bool ParseFrame(std::string_view text, uint64_t& value) {
  if (text.empty()) return false;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  return ec == std::errc() && end == text.data() + text.size();
}
} // namespace

const char* TInputScript::ButtonName(TScriptButton button) { return kNames[static_cast<size_t>(button)]; }

TInputScript TInputScript::Parse(std::string_view text) {
  TInputScript script;
  std::istringstream lines{std::string(text)};
  std::string line;
  int number = 0;
  while (std::getline(lines, line)) {
    ++number;
    auto fail = [&](const std::string& what) {
      throw EInputScriptError("input script line " + std::to_string(number) + ": " + what);
    };
    if (auto hash = line.find('#'); hash != std::string::npos) line.erase(hash);
    std::istringstream words(line);
    std::string frames;
    // Blank and comment-only lines end here, but they have already been counted, so error messages
    // keep the numbering of the file.
    if (!(words >> frames)) continue;
    uint64_t first = 0, last = 0;
    auto dash = frames.find('-');
    std::string_view view(frames);
    if (dash == std::string::npos) {
      if (!ParseFrame(view, first)) fail("'" + frames + "' is not a frame number");
      last = first;
    } else if (!ParseFrame(view.substr(0, dash), first) || !ParseFrame(view.substr(dash + 1), last)) {
      fail("'" + frames + "' is not a frame range N-M");
    }
    // Besides refusing frame 0, this keeps First - 1 in MergeSpans from wrapping round to the
    // largest number.
    if (first < 1) fail("frames are numbered from 1");
    if (last < first) fail("the range '" + frames + "' ends before it starts");
    std::string word;
    // Expectations of the test runner stand on lines of their own; playing the script skips them.
    {
      // A second stream looks ahead so that `words` still stands before the first button. The
      // frame number has been checked by now, so a bad one fails on expectation lines too.
      std::istringstream peek(line);
      std::string frameWord, second;
      peek >> frameWord >> second;
      if (second == "expect" || second == "picture") continue;
    }
    bool any = false;
    while (words >> word) {
      std::string lower = word;
      std::transform(lower.begin(), lower.end(), lower.begin(),
                     [](unsigned char c) { return std::tolower(c); });
      if (lower.rfind("key:", 0) == 0) {
        // The prefix matches in any case, but the name is cut from the word as written, so
        // KeyByName sees its original case.
        const auto key = KeyByName(std::string_view(word).substr(4));
        if (!key || *key <= 0 || *key >= 256) fail("unknown key '" + word.substr(4) + "' in '" + word + "'");
        script.KeySpans_[static_cast<size_t>(*key)].push_back({first, last});
        any = true;
        continue;
      }
      auto it = std::find_if(std::begin(kNames), std::end(kNames), [&](const char* n) { return lower == n; });
      if (it == std::end(kNames)) fail("unknown button '" + word + "'");
      script.Spans_[it - std::begin(kNames)].push_back({first, last});
      any = true;
    }
    if (!any) fail("no button after the frame number");
  }
  script.BuildIndex();
  return script;
}

namespace {
// Compacts in place: `kept` never passes the span being read, so nothing unread is overwritten.
// Spans 4-6, 1-3 and 10-12 sort to 1-3, 4-6, 10-12; since 4 - 1 <= 3 the first two become 1-6, and
// 10-12 stays apart.
template <class TSpans> void MergeSpans(TSpans& spans) {
  std::sort(spans.begin(), spans.end(), [](const auto& a, const auto& b) { return a.First < b.First; });
  size_t kept = 0;
  for (const auto& span : spans) {
    // Merge into the previous span when it overlaps or ends on the frame just before (its Last
    // may be the largest frame number, so the test avoids Last + 1).
    if (kept > 0 && span.First - 1 <= spans[kept - 1].Last) {
      spans[kept - 1].Last = std::max(spans[kept - 1].Last, span.Last);
    } else {
      spans[kept++] = span;
    }
  }
  spans.resize(kept);
  spans.shrink_to_fit();
}
} // namespace

void TInputScript::BuildIndex() {
  for (auto& spans : Spans_) MergeSpans(spans);
  KeyList_.clear();
  // Walking the keys in number order is what makes KeyList_ ascending, and only keys with spans
  // enter it.
  for (size_t key = 0; key < KeySpans_.size(); ++key) {
    MergeSpans(KeySpans_[key]);
    if (!KeySpans_[key].empty()) KeyList_.push_back(static_cast<int>(key));
  }
}

TInputScript TInputScript::Load(const std::string& path) {
  std::vector<uint8_t> bytes;
  try {
    bytes = ReadWholeFile(path, InputScriptFileLimit);
  } catch (const EZanError& e) {
    throw EInputScriptError("cannot read the input script " + path + " (" + e.what() + ")");
  }
  // Parsing stands outside the try, so its errors keep their line number and are not reworded as
  // read failures.
  return Parse(std::string(bytes.begin(), bytes.end()));
}

namespace {
// With spans 1-6 and 10-12, frame 8 finds 10-12 as the first later start, steps back to 1-6 and
// fails on 8 <= 6. An empty list returns false before std::prev is reached.
template <class TSpans> bool SpansHold(const TSpans& spans, uint64_t frame) {
  // The last span starting at or before the frame is the only one that can hold it.
  auto after = std::upper_bound(spans.begin(), spans.end(), frame,
                                [](uint64_t f, const auto& span) { return f < span.First; });
  return after != spans.begin() && frame <= std::prev(after)->Last;
}
} // namespace

bool TInputScript::IsDown(TScriptButton button, uint64_t frame) const {
  return SpansHold(Spans_[static_cast<size_t>(button)], frame);
}

bool TInputScript::IsKeyDown(int virtualKey, uint64_t frame) const {
  return virtualKey > 0 && virtualKey < static_cast<int>(KeySpans_.size()) &&
         SpansHold(KeySpans_[static_cast<size_t>(virtualKey)], frame);
}

uint64_t TInputScript::LastFrame() const {
  uint64_t last = 0;
  for (const auto& spans : Spans_)
    if (!spans.empty()) last = std::max(last, spans.back().Last);
  // Merged spans are disjoint and ascending, so the last one ends latest; back() is valid because
  // listed keys have at least one span.
  for (int key : KeyList_) last = std::max(last, KeySpans_[static_cast<size_t>(key)].back().Last);
  return last;
}
