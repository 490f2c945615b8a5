// Recording and checking replays.
#include "host/Replay.h"

#include "base/FileSystem.h"
#include "base/TerminalText.h"
#include "host/CommandLine.h"

#include <zlib.h>

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <sstream>

namespace fs = std::filesystem;

namespace {

// Text writes this as the first line and Parse looks for it in the first line alone, so changing
// it makes PrepareReplay refuse recordings written before the change.
constexpr std::string_view kMarker = "# zanplayer replay";
// The keys Sample carries through frames that had no sample. RunComforts.cpp has its own list of
// the same five keys, which FrameStart polls, so a key added to one belongs in the other too.
constexpr uint32_t kFunctionKeys = ScriptBit(TScriptButton::F4) | ScriptBit(TScriptButton::F5) |
                                   ScriptBit(TScriptButton::F9) | ScriptBit(TScriptButton::F10) |
                                   ScriptBit(TScriptButton::F12);

// Folds ASCII letters by hand, so the result does not depend on the locale and bytes outside A-Z
// pass through unchanged.
std::string Lower(std::string text) {
  for (char& c : text)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
  return text;
}

// Decides which files a replay is tied to, ignoring case. The length test comes first and keeps
// the fixed offsets inside the string: "map0012.kmu" is 3 + 4 + 4 = 11 characters, while
// "map12.kmu" has 9 and is turned down.
bool IsDataFile(const std::string& name) {
  const std::string lower = Lower(name);
  if (lower == "zan_rt.kdb" || lower == "zan_rt.kmt" || lower == "zan_rt.ini") return true;
  // MapNNNN.kmu
  return lower.size() == 11 && lower.compare(0, 3, "map") == 0 && lower.compare(7, 4, ".kmu") == 0 &&
         std::all_of(lower.begin() + 3, lower.begin() + 7, [](char c) { return c >= '0' && c <= '9'; });
}

// Accepts text only when the number fills it to the end: "12" passes, "12x" and "" fail. A value
// too large for T fails as well, and so does a minus sign when T is unsigned. In base 16 the
// digits stand without a "0x" prefix.
template <typename T> bool ParseNumber(std::string_view text, T& value, int base = 10) {
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value, base);
  return !text.empty() && ec == std::errc() && end == text.data() + text.size();
}

std::string Hex(uint32_t value) {
  // Eight digits and the terminating zero.
  char text[9];
  std::snprintf(text, sizeof text, "%08x", value);
  return text;
}

} // namespace

// A folder that cannot be opened sets ec, so the loop does not run and the list comes back empty.
// CheckReplayFiles then reports the first recorded file as missing.
std::vector<TDataFileSum> DataFileSums(const std::string& gameFolder) {
  std::vector<TDataFileSum> sums;
  std::error_code ec;
  for (fs::directory_iterator it(gameFolder, ec), end; !ec && it != end; it.increment(ec)) {
    const std::string name = it->path().filename().string();
    if (!IsDataFile(name)) continue;
    // Size and Crc start at 0 and are set after the read has succeeded, so a failed read leaves
    // both at 0.
    TDataFileSum sum{name, 0, 0};
    // The try covers a single file, so one unreadable file does not end the listing; it is still
    // added below.
    try {
      const std::vector<uint8_t> bytes = ReadWholeFile(it->path(), DataBaseFileLimit);
      sum.Size = bytes.size();
      uLong crc = crc32(0L, Z_NULL, 0);
      // zlib takes at most 4 GiB per call; data files are far below that limit.
      crc = crc32(crc, bytes.data(), static_cast<uInt>(bytes.size()));
      sum.Crc = static_cast<uint32_t>(crc);
    } catch (const EZanError&) {
      // Unreadable: counted as empty, which differs from any readable file.
    }
    sums.push_back(sum);
  }
  // Directory order is unspecified. Sorting gives the recording's "# file" lines, and the file an
  // error names first, a fixed order.
  std::sort(sums.begin(), sums.end(),
            [](const TDataFileSum& a, const TDataFileSum& b) { return a.Name < b.Name; });
  return sums;
}

// Reads the "# key value" lines and passes over everything else, including the script lines with
// the buttons. Malformed values raise nothing: the field stays unset, and PrepareReplay decides
// what it cannot do without. When a key is repeated, the last good value stands, except for
// "file", which collects.
TReplayHeader TReplayHeader::Parse(std::string_view text) {
  TReplayHeader header;
  std::istringstream lines{std::string(text)};
  std::string line;
  bool first = true;
  while (std::getline(lines, line)) {
    // Lets a file with CRLF line ends match the marker and the keys too.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (first && line == kMarker) header.Marked = true;
    first = false;
    if (line.compare(0, 2, "# ") != 0) continue;
    std::istringstream words(line.substr(2));
    std::string key, value;
    words >> key;
    if (key == "seed") {
      uint32_t seed = 0;
      // Seed is an optional so that a recorded seed of 0 differs from a missing one.
      if (words >> value && ParseNumber(value, seed)) header.Seed = seed;
    } else if (key == "mode" || key == "title" || key == "troop") {
      words >> value;
      (key == "mode" ? header.Mode : key == "title" ? header.Title : header.Troop) = value;
    } else if (key == "file") {
      TDataFileSum sum;
      std::string size, crc;
      // Name, decimal size and hexadecimal CRC must all be readable, or the line is dropped.
      // CheckReplayFiles then sees the file in the folder as new and refuses the replay.
      if (words >> sum.Name >> size >> crc && ParseNumber(size, sum.Size) && ParseNumber(crc, sum.Crc, 16))
        header.Files.push_back(sum);
    } else if (key == "end") {
      uint64_t end = 0;
      if (words >> value && ParseNumber(value, end)) header.End = end;
    }
  }
  return header;
}

// Compares both ways: the first loop finds recorded files that are missing or changed, the second
// finds files the recording does not know. Names are matched without regard to case, so a renamed
// "MAP0001.KMU" still matches "map0001.kmu".
void CheckReplayFiles(const TReplayHeader& header, const std::vector<TDataFileSum>& files,
                      const std::string& replayPath) {
  const std::string refused = "the replay " + replayPath + " was recorded with other data files: ";
  for (const TDataFileSum& recorded : header.Files) {
    auto now = std::find_if(files.begin(), files.end(),
                            [&](const TDataFileSum& f) { return EqualsNoCase(f.Name, recorded.Name); });
    if (now == files.end()) throw EReplayError(refused + recorded.Name + " is missing");
    if (now->Size != recorded.Size || now->Crc != recorded.Crc)
      throw EReplayError(refused + recorded.Name + " has changed (CRC-32 " + Hex(now->Crc) + ", " +
                         std::to_string(now->Size) + " bytes; recorded " + Hex(recorded.Crc) + ", " +
                         std::to_string(recorded.Size) + " bytes)");
  }
  for (const TDataFileSum& now : files) {
    const bool known = std::any_of(header.Files.begin(), header.Files.end(),
                                   [&](const TDataFileSum& f) { return EqualsNoCase(f.Name, now.Name); });
    if (!known) throw EReplayError(refused + now.Name + " is new");
  }
}

TReplayRecorder::TReplayRecorder(std::string path, uint32_t seed, const std::array<std::string, 4>& arguments,
                                 std::vector<TDataFileSum> files)
    : Path_(std::move(path)), Seed_(seed), Arguments_(arguments), Files_(std::move(files)) {}

// Stores frames as runs of equal buttons: frames 1, 2 and 3 with the same mask become one span
// 1-3. The frame must lie after the last span, which the callers see to, because nothing here
// checks for overlap.
void TReplayRecorder::Append(uint64_t frame, uint32_t buttons) {
  if (!Spans_.empty() && Spans_.back().Last + 1 == frame && Spans_.back().Buttons == buttons) {
    Spans_.back().Last = frame;
  } else {
    Spans_.push_back({frame, frame, buttons});
  }
}

// Keeps Spans_ sorted and free of overlaps. A frame after the last span is appended, the last
// recorded frame may be replaced, and earlier frames are left as they are.
void TReplayRecorder::Sample(uint64_t frame, uint32_t buttons) {
  if (!Spans_.empty() && frame <= Spans_.back().Last) {
    // The same frame sampled again: its buttons are the later sample's.
    TSpan& last = Spans_.back();
    if (frame != last.Last) return;
    // A span of one frame can be changed in place. A longer one gives up its last frame: after 5-9
    // with mask A, sampling 9 with mask B leaves 5-8 with A and 9 with B.
    if (last.First == last.Last) {
      last.Buttons = buttons;
    } else {
      --last.Last;
      Spans_.push_back({frame, frame, buttons});
    }
    return;
  }
  if (!Spans_.empty() && frame > Spans_.back().Last + 1) {
    // Frames without a sample: a function key held on both sides stays held through them, so the
    // replay sees no new press where there was none.
    const uint32_t held = Spans_.back().Buttons & buttons & kFunctionKeys;
    // Example: frame 10 has F4 and Up, the next sample is frame 13 with F4. Frames 11 and 12 get
    // F4 alone, since Up is no function key. Append joins the filled frames into one span.
    for (uint64_t gap = Spans_.back().Last + 1; gap < frame; ++gap) Append(gap, held);
  }
  Append(frame, buttons);
}

// Adds one key to a frame, whether or not that frame has been sampled yet. A later Sample of the
// same frame replaces the whole mask, so the caller has to make sure that sample contains the key
// as well.
void TReplayRecorder::Press(uint64_t frame, TScriptButton key) {
  const uint32_t bit = ScriptBit(key);
  if (Spans_.empty() || frame > Spans_.back().Last) {
    Sample(frame, bit);
    return;
  }
  TSpan& last = Spans_.back();
  // Frames before the last span are closed, and a key already in the mask needs no second entry.
  if (frame < last.First || (last.Buttons & bit)) return;
  // The key must not reach back to earlier frames of the span. With 3-7 empty, pressing F5 in
  // frame 7 gives 3-6 empty and 7 with F5.
  if (last.First < frame) {
    const TSpan tail{frame, last.Last, last.Buttons | bit};
    last.Last = frame - 1;
    Spans_.push_back(tail);
  } else {
    last.Buttons |= bit;
  }
}

// Writes the header lines that Parse reads back, then one line for each run of frames with buttons
// down. Frames without buttons get no line.
std::string TReplayRecorder::Text(uint64_t lastFrame) const {
  std::ostringstream out;
  out << kMarker << "\n";
  out << "# seed " << Seed_ << "\n";
  if (!Arguments_[0].empty()) out << "# mode " << Arguments_[0] << "\n";
  if (!Arguments_[1].empty()) out << "# title " << Arguments_[1] << "\n";
  // The third argument is not written; PrepareReplay likewise restores positions 0, 1 and 3 only.
  if (!Arguments_[3].empty()) out << "# troop " << Arguments_[3] << "\n";
  for (const TDataFileSum& file : Files_)
    out << "# file " << file.Name << " " << file.Size << " " << Hex(file.Crc) << "\n";
  out << "# end " << lastFrame << "\n";
  // Spans of equal buttons next to each other are written as one line.
  for (size_t i = 0; i < Spans_.size();) {
    // Sample and Press alter the last span in place, which can leave it equal to its neighbour:
    // 1-4 empty and 5 with F5 become two empty spans when frame 5 is sampled again without keys.
    // The index j runs ahead to the last span that joins on.
    size_t j = i;
    uint64_t last = Spans_[i].Last;
    while (j + 1 < Spans_.size() && Spans_[j + 1].Buttons == Spans_[i].Buttons &&
           Spans_[j + 1].First == last + 1)
      last = Spans_[++j].Last;
    const TSpan& span = Spans_[i];
    // Spans that begin after the end of the run are left out, and one that crosses it is cut: 8-12
    // with lastFrame 10 is written as "8-10", with lastFrame 8 as plain "8".
    if (span.Buttons != 0 && span.First <= lastFrame) {
      out << span.First;
      if (std::min(last, lastFrame) != span.First) out << "-" << std::min(last, lastFrame);
      for (int b = 0; b < static_cast<int>(TScriptButton::Count); ++b)
        if (span.Buttons & (1u << b)) out << " " << TInputScript::ButtonName(static_cast<TScriptButton>(b));
      out << "\n";
    }
    i = j + 1;
  }
  return out.str();
}

bool TReplayRecorder::Write(uint64_t lastFrame) const {
  const std::string text = Text(lastFrame);
  try {
    WriteFileReplacing(Path_, std::vector<uint8_t>(text.begin(), text.end()));
  } catch (const EZanError& error) {
    std::cerr << "zanplayer: the replay was not written: " << TerminalText(error.what()) << "\n";
    return false;
  }
  return true;
}

// Checks go from the file itself to the data files, the seed and the arguments, and the first
// failure raises. The seed and some arguments may already be filled in by then, so line should not
// be used after an EReplayError.
void PrepareReplay(TCommandLine& line, const std::string& gameFolder) {
  std::vector<uint8_t> bytes;
  // The read error is raised again as EReplayError, so callers meet one type for a replay that
  // cannot be played.
  try {
    bytes = ReadWholeFile(line.Replay, InputScriptFileLimit);
  } catch (const EZanError& error) {
    throw EReplayError("cannot read the replay " + line.Replay + " (" + error.what() + ")");
  }
  const TReplayHeader header =
      TReplayHeader::Parse(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
  if (!header.Marked || !header.Seed)
    throw EReplayError(
        line.Replay +
        " is no replay: it lacks the lines '# zanplayer replay' and '# seed N' that --record writes");
  CheckReplayFiles(header, DataFileSums(gameFolder), line.Replay);
  // A seed on the command line is accepted when it equals the recorded one; otherwise the game
  // would run differently from the recording.
  if (line.Seed && *line.Seed != *header.Seed)
    throw EReplayError("the replay " + line.Replay + " was recorded with seed " +
                       std::to_string(*header.Seed) + ", not " + std::to_string(*line.Seed));
  line.Seed = header.Seed;
  // Pairs positions in line.Arguments with the header fields. They must agree with the positions
  // Text writes.
  const std::pair<size_t, const std::string*> recorded[] = {
      {0, &header.Mode}, {1, &header.Title}, {3, &header.Troop}};
  for (const auto& [position, value] : recorded) {
    std::string& argument = line.Arguments[position];
    // An empty argument takes the recorded value. One that was given must match, even when the
    // recording has none: a title given for a replay without a title line is refused.
    if (argument.empty()) {
      argument = *value;
    } else if (argument != *value) {
      throw EReplayError("the replay " + line.Replay + " was recorded with the argument \"" + *value +
                         "\" in position " + std::to_string(position + 1) + ", not \"" + argument + "\"");
    }
  }
  // A frame count given on the command line wins over the recorded end.
  if (!line.Frames && header.End) line.Frames = header.End;
}
