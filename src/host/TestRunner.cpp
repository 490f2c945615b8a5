// The test runner: expectations read from input scripts and checked at their frames.
#include "host/TestRunner.h"

#include "base/FileSystem.h"
#include "base/TerminalText.h"
#include "env/GameEnvironment.h"
#include "env/Settings.h"
#include "host/GameMain.h"
#include "host/Startup.h"
#include "host/StateDump.h"
#include "media/PngWriter.h"
#include "media/VitrelDraw.h"
#include "media/VitrelPng.h"
#include "media/platform/headless/InputScript.h"

#include <CLI/CLI.hpp>

#include <algorithm>
#include <array>
#include <charconv>
#include <filesystem>
#include <iostream>
#include <sstream>

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

// The words of a line; a word in double quotes may hold spaces (and \" and \\).
std::vector<std::string> Words(std::string_view text, int line) {
  // One index walks the line, and a quote opens a quoted word only where a word begins. Written as
  // a"b c", the text gives the two words a"b and c", while "a"b gives a and b, because a closing
  // quote ends its word at once.
  std::vector<std::string> words;
  size_t i = 0;
  while (i < text.size()) {
    if (text[i] == ' ' || text[i] == '\t' || text[i] == '\r') {
      ++i;
      continue;
    }
    std::string word;
    if (text[i] == '"') {
      ++i;
      bool closed = false;
      while (i < text.size()) {
        const char c = text[i++];
        // A backslash takes the next character literally, whatever it is, so \n yields the letter
        // n. As the last character of the line it stands for itself, and the quote is then
        // reported as not closed.
        if (c == '\\' && i < text.size()) {
          word += text[i++];
        } else if (c == '"') {
          closed = true;
          break;
        } else {
          word += c;
        }
      }
      if (!closed)
        throw ETestScriptError("test script line " + std::to_string(line) + ": a quote is not closed");
    } else {
      while (i < text.size() && text[i] != ' ' && text[i] != '\t' && text[i] != '\r') word += text[i++];
    }
    // An empty pair of quotes still counts as a word, which keeps the word counts in Validate
    // right.
    words.push_back(word);
  }
  return words;
}

// The whole text must be a number: "12a" stops before the end and is refused, as are "+5" and an
// empty word, while "-5" passes. On a false result the value may already hold the digits read, so
// callers must not use it.
bool Number(const std::string& text, int64_t& value) {
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  return !text.empty() && ec == std::errc() && end == text.data() + text.size();
}

// The list must stay in step with Compare, which does not report an operator it does not know.
bool IsComparison(const std::string& op) {
  return op == "=" || op == "==" || op == "!=" || op == "<" || op == "<=" || op == ">" || op == ">=";
}

// Anything not matched by the earlier tests is treated as ">=", so the operator must have passed
// IsComparison first.
bool Compare(int64_t seen, const std::string& op, int64_t wanted) {
  if (op == "=" || op == "==") return seen == wanted;
  if (op == "!=") return seen != wanted;
  if (op == "<") return seen < wanted;
  if (op == "<=") return seen <= wanted;
  if (op == ">") return seen > wanted;
  return seen >= wanted;
}

// Checks the shape of an expectation; the message says what a valid one looks like.
void Validate(const TExpectation& e) {
  // The lambda throws, so code after a call to it may rely on the shape just checked. CheckState
  // and CheckPicture index the words without checks of their own; a new kind of expectation needs
  // its branch here as well as in CheckState.
  const auto fail = [&](const std::string& what) {
    throw ETestScriptError("test script line " + std::to_string(e.Line) + ": " + what);
  };
  const std::vector<std::string>& w = e.Words;
  int64_t n = 0;
  if (e.Picture) {
    if (w.size() != 1) fail("expected 'N picture FILE'");
    return;
  }
  if (w.empty()) fail("nothing to expect");
  const std::string& what = w[0];
  if (what == "switch") {
    // The size test has to come first, as the later tests index the words. The number read into n
    // is thrown away; CheckState reads it again.
    if (w.size() != 3 || !Number(w[1], n) || (w[2] != "on" && w[2] != "off"))
      fail("expected 'switch N on' or 'switch N off'");
  } else if (what == "variable" || what == "item") {
    if (w.size() != 4 || !Number(w[1], n) || !IsComparison(w[2]) || !Number(w[3], n))
      fail("expected '" + what + " N OP VALUE' (OP one of = != < <= > >=)");
  } else if (what == "gold" || what == "scene") {
    if (w.size() != 3 || !IsComparison(w[1]) || !Number(w[2], n)) {
      // The short form without an operator is for the scene alone: "scene 3" passes, "gold 3" is
      // refused.
      if (!(what == "scene" && w.size() == 2 && Number(w[1], n))) fail("expected '" + what + " OP VALUE'");
    }
  } else if (what == "map") {
    // With coordinates, "map 3 x 10 y 7" gives six words, with the numbers at 1, 3 and 5.
    if (!(w.size() == 2 || w.size() == 6) || !Number(w[1], n) ||
        (w.size() == 6 && (w[2] != "x" || !Number(w[3], n) || w[4] != "y" || !Number(w[5], n))))
      fail("expected 'map N' or 'map N x X y Y'");
  } else if (what == "message") {
    if (!((w.size() == 3 && w[1] == "contains") || (w.size() == 2 && w[1] == "none")))
      fail("expected 'message contains \"TEXT\"' or 'message none'");
  } else {
    fail("unknown expectation '" + what + "' (switch, variable, map, scene, gold, message, item or picture)");
  }
}

// Null, text and fractions all read as 0, so a caller that must tell "no value" from 0 has to test
// the type first.
int64_t IntegerAt(const json& value) { return value.is_number_integer() ? value.get<int64_t>() : 0; }

std::string Describe(const json& value) { return value.is_null() ? std::string("nothing") : value.dump(); }

} // namespace

std::vector<TExpectation> ParseExpectations(std::string_view text) {
  std::vector<TExpectation> expectations;
  std::istringstream lines{std::string(text)};
  std::string line;
  int number = 0;
  while (std::getline(lines, line)) {
    // Blank and comment lines count too, so the number in a message matches the line in the
    // script.
    ++number;
    // A '#' outside quotes starts a comment.
    bool quoted = false;
    // In 10 expect message contains "#1" # note, the first # lies inside quotes and stays, and the
    // line is cut at the second.
    for (size_t i = 0; i < line.size(); ++i) {
      if (line[i] == '"' && (i == 0 || line[i - 1] != '\\')) quoted = !quoted;
      if (line[i] == '#' && !quoted) {
        line.erase(i);
        break;
      }
    }
    // Input lines are split here as well, before they are skipped, so an unclosed quote raises an
    // error on them too.
    std::vector<std::string> words = Words(line, number);
    if (words.size() < 2 || (words[1] != "expect" && words[1] != "picture")) continue;
    TExpectation e;
    e.Line = number;
    int64_t frame = 0;
    // Frames start at 1. That keeps the cast to unsigned below from wrapping a negative number,
    // and leaves 0 free for RunScript to mean that a script has nothing to run.
    if (!Number(words[0], frame) || frame < 1)
      throw ETestScriptError("test script line " + std::to_string(number) + ": '" + words[0] +
                             "' is not a frame number");
    e.Frame = static_cast<uint64_t>(frame);
    e.Picture = words[1] == "picture";
    // "12 expect switch 3 on" leaves the words switch, 3 and on; a picture line leaves just its
    // file name.
    e.Words.assign(words.begin() + 2, words.end());
    // The first word has passed as a number by now, so it cannot contain the keyword and the
    // search finds the keyword itself.
    const size_t start = line.find(words[1]);
    e.Text = line.substr(start);
    while (!e.Text.empty() && (e.Text.back() == ' ' || e.Text.back() == '\t' || e.Text.back() == '\r'))
      e.Text.pop_back();
    // The check needs Line, Words and Picture filled in. Since it runs before the push, each
    // expectation returned has a shape that the checking functions can index.
    Validate(e);
    expectations.push_back(std::move(e));
  }
  return expectations;
}

std::string CheckState(const TExpectation& e, const json& state) {
  // Takes an expectation that passed Validate and is not a picture, which is why the results of
  // Number are ignored. The state is const, and a const json object may not be indexed by a key it
  // lacks, so each key read here must exist, with null standing for no value.
  const std::vector<std::string>& w = e.Words;
  const std::string& what = w[0];
  int64_t a = 0, b = 0;
  if (what == "switch") {
    Number(w[1], a);
    const json& switches = state["switches"];
    // Switch numbers start at 1 and array positions at 0: switch 3 is element 2. The range tests
    // must come before the indexing. A number outside the array counts as off, so "switch N off"
    // holds for it.
    const bool on = switches.is_array() && a >= 1 && static_cast<size_t>(a) <= switches.size() &&
                    switches[static_cast<size_t>(a - 1)].is_boolean() &&
                    switches[static_cast<size_t>(a - 1)].get<bool>();
    if (on == (w[2] == "on")) return {};
    return "switch " + w[1] + " is " + (on ? "on" : "off");
  }
  if (what == "variable") {
    Number(w[1], a);
    Number(w[3], b);
    const json& variables = state["variables"];
    // As with switches, a number outside the array does not fail by itself: it reads as 0, so
    // "variable N = 0" holds for it.
    const int64_t seen = variables.is_array() && a >= 1 && static_cast<size_t>(a) <= variables.size()
                             ? IntegerAt(variables[static_cast<size_t>(a - 1)])
                             : 0;
    if (Compare(seen, w[2], b)) return {};
    return "variable " + w[1] + " is " + std::to_string(seen);
  }
  if (what == "item") {
    Number(w[1], a);
    Number(w[3], b);
    const json& items = state["items"];
    // The key is built from the parsed number, so "item 007" looks up "7". An item that is not
    // listed counts as 0 held.
    const std::string key = std::to_string(a);
    const int64_t seen = items.is_object() && items.contains(key) ? IntegerAt(items[key]) : 0;
    if (Compare(seen, w[2], b)) return {};
    return "the party holds " + std::to_string(seen) + " of item " + w[1];
  }
  if (what == "gold" || what == "scene") {
    // "scene 3" means "scene = 3". The wanted number is the last word in both forms.
    const std::string op = w.size() == 2 ? "=" : w[1];
    Number(w.back(), b);
    const json& value = state[what];
    // A value that is not an integer fails under whatever operator, even "!=", instead of being
    // compared as 0.
    if (value.is_number_integer() && Compare(IntegerAt(value), op, b)) return {};
    return what + " is " + Describe(value);
  }
  if (what == "map") {
    Number(w[1], a);
    const json &map = state["map"], &x = state["x"], &y = state["y"];
    // The type is tested because IntegerAt turns null into 0, and "map 0" would otherwise hold
    // when there is no map. The coordinates below are tested for the same reason.
    bool holds = map.is_number_integer() && IntegerAt(map) == a;
    if (w.size() == 6) {
      int64_t wx = 0, wy = 0;
      Number(w[3], wx);
      Number(w[5], wy);
      holds =
          holds && x.is_number_integer() && y.is_number_integer() && IntegerAt(x) == wx && IntegerAt(y) == wy;
    }
    if (holds) return {};
    return "the party is on map " + Describe(map) + " at x " + Describe(x) + " y " + Describe(y);
  }
  // message
  const json& message = state["message"];
  // The lines are joined with line breaks. A word of the script cannot contain one, so the wanted
  // text has to lie within a single line of the message.
  std::string shown;
  if (message.is_array())
    for (const json& line : message)
      shown += (shown.empty() ? "" : "\n") + (line.is_string() ? line.get<std::string>() : "");
  if (w[1] == "none") {
    // Only null means that no window is open; an empty array still counts as a window and fails
    // the expectation.
    if (message.is_null()) return {};
    return "the message window shows " + message.dump();
  }
  if (message.is_array() && shown.find(w[2]) != std::string::npos) return {};
  return message.is_null() ? "no message window is open" : "the message window shows " + message.dump();
}

std::string CheckPicture(const TExpectation& e, const TVitrelBoard& board, const std::string& folder) {
  // Each kind of mismatch, an unreadable expected file included, ends in the same place below,
  // where the frame is written out. A script whose expected picture does not exist yet therefore
  // still leaves an "-actual" file.
  fs::path expected = e.Words[0];
  if (expected.is_relative()) expected = fs::path(folder) / expected;
  // For shots/title.png this gives shots/title-actual.png.
  const fs::path actual = expected.parent_path() / (expected.stem().string() + "-actual.png");
  std::string difference;
  try {
    const std::vector<uint8_t> bytes = ReadWholeFile(expected, PictureFileLimit);
    TVitrelPng png;
    png.LoadFromMemory(bytes.data(), bytes.size());
    // The sizes must agree before pixels are compared, since the loops use the board's size to
    // index the rows of the file.
    if (png.Width() != board.Width() || png.Height() != board.Height()) {
      difference = expected.string() + " is " + std::to_string(png.Width()) + "x" +
                   std::to_string(png.Height()) + ", the picture " + std::to_string(board.Width()) + "x" +
                   std::to_string(board.Height());
    } else {
      int differing = 0, firstX = -1, firstY = -1;
      for (int y = 0; y < board.Height(); ++y) {
        const uint8_t* row = png.ScanLine(y);
        const uint16_t* pixels = board.ScanLine(y);
        for (int x = 0; x < board.Width(); ++x) {
          // The screenshot's widening of 5 and 6 bits to 8 (31 -> 255), and the reader's BGR rows.
          const unsigned p = pixels[x], r = p >> 11, g = (p >> 5) & 63, b = p & 31;
          // The match is exact. Pixel 0x8410 splits into red 16, green 32 and blue 16, which widen
          // to 132, 130 and 132; a file pixel off by one in any channel counts as different.
          const bool same = row[3 * x + 2] == (r << 3 | r >> 2) && row[3 * x + 1] == (g << 2 | g >> 4) &&
                            row[3 * x] == (b << 3 | b >> 2);
          if (same) continue;
          // The old count is tested, so the position is kept for the first difference alone, in
          // order of rows from the top.
          if (differing++ == 0) firstX = x, firstY = y;
        }
      }
      if (differing == 0) return {};
      difference = std::to_string(differing) + " pixels differ from " + expected.string() +
                   ", the first at (" + std::to_string(firstX) + ", " + std::to_string(firstY) + ")";
    }
  } catch (const std::exception& error) {
    // A broken or absent file becomes the failure of this one expectation, and the run goes on.
    difference = "cannot read the picture " + expected.string() + " (" + error.what() + ")";
  }
  // This has its own try block so that a failed write is added to the difference already found
  // instead of replacing it.
  try {
    const std::vector<uint8_t> png = EncodePng(board);
    WriteFileReplacing(actual, png);
    difference += "; the frame was written to " + actual.string();
  } catch (const std::exception& error) {
    difference += std::string("; the frame could not be written: ") + error.what();
  }
  return difference;
}

namespace {

std::string Xml(const std::string& text) {
  std::string out;
  // The characters are taken as unsigned so that the bytes of UTF-8 text, 0x80 and up, are not
  // mistaken for control characters below 0x20.
  for (unsigned char c : text) {
    switch (c) {
    case '&':
      out += "&amp;";
      break;
    case '<':
      out += "&lt;";
      break;
    case '>':
      out += "&gt;";
      break;
    case '"':
      out += "&quot;";
      break;
    // An XML reader turns a raw line break inside an attribute into a space; the character
    // reference survives.
    case '\n':
      out += "&#10;";
      break;
    default:
      // Other control characters are not allowed in XML 1.0.
      if (c < 0x20 && c != '\t')
        out += ' ';
      else
        out += static_cast<char>(c);
    }
  }
  return out;
}

} // namespace

std::string JUnitXml(const std::vector<std::string>& scripts, const std::vector<TExpectationResult>& results,
                     const std::vector<std::pair<std::string, std::string>>& scriptErrors) {
  // The counts stand in the opening tags, ahead of what they count, so the cases and the suites
  // are built in streams of their own and inserted once the numbers are known.
  size_t tests = 0, failures = 0;
  std::ostringstream suites;
  for (const std::string& script : scripts) {
    size_t scriptTests = 0, scriptFailures = 0, scriptErrorsCount = 0;
    std::ostringstream cases;
    const std::string name = fs::path(script).stem().string();
    for (const TExpectationResult& r : results) {
      if (r.Script != script) continue;
      ++scriptTests;
      cases << "    <testcase classname=\"" << Xml(name) << "\" name=\""
            << Xml("line " + std::to_string(r.Expectation.Line) + ": " + r.Expectation.Text) << "\"";
      if (r.Failure.empty()) {
        cases << "/>\n";
      } else {
        ++scriptFailures;
        cases << ">\n      <failure message=\"" << Xml(r.Failure) << "\">frame " << r.Expectation.Frame
              << ": " << Xml(r.Failure) << "</failure>\n    </testcase>\n";
      }
    }
    // A script that did not run to its end gets an extra case named "run". With three
    // expectations, one of them failed, and such an error, the suite reads tests 4, failures 1,
    // errors 1.
    for (const auto& [errorScript, message] : scriptErrors) {
      if (errorScript != script) continue;
      ++scriptTests;
      ++scriptErrorsCount;
      cases << "    <testcase classname=\"" << Xml(name) << "\" name=\"run\">\n      <error message=\""
            << Xml(message) << "\">" << Xml(message) << "</error>\n    </testcase>\n";
    }
    tests += scriptTests;
    failures += scriptFailures;
    suites << "  <testsuite name=\"" << Xml(script) << "\" tests=\"" << scriptTests << "\" failures=\""
           << scriptFailures << "\" errors=\"" << scriptErrorsCount << "\">\n"
           << cases.str() << "  </testsuite>\n";
  }
  std::ostringstream out;
  out << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
      << "<testsuites name=\"zanplayer\" tests=\"" << tests << "\" failures=\"" << failures << "\" errors=\""
      << scriptErrors.size() << "\">\n"
      << suites.str() << "</testsuites>\n";
  return out.str();
}

namespace {

// The settings shared by all scripts of one call. RunTests fills Arguments by position: 0 the
// mode, 1 HideTitle, 3 the troop; position 2 stays empty.
struct TRunSettings {
  std::string GameFolder, ConfigFile, RuntimePackage;
  std::array<std::string, 4> Arguments;
  uint32_t Seed = 1;
};

// Runs one script headless; its expectations' results are appended. Returns an error message when
// the script could not run to its end.
std::string RunScript(const std::string& script, const TRunSettings& run,
                      std::vector<TExpectationResult>& results) {
  std::vector<uint8_t> bytes;
  try {
    // An error returned before the expectations are added to the results leaves the script with an
    // error and no results.
    bytes = ReadWholeFile(script, InputScriptFileLimit);
  } catch (const EZanError& error) {
    return std::string("cannot read the script (") + error.what() + ")";
  }
  const std::string text(bytes.begin(), bytes.end());
  std::vector<TExpectation> expectations;
  uint64_t lastFrame = 0;
  try {
    // The same text is read twice, once for the expectations and once for the input, whose last
    // frame is needed here.
    expectations = ParseExpectations(text);
    lastFrame = TInputScript::Parse(text).LastFrame();
  } catch (const EZanError& error) {
    return error.what();
  }
  // The run must reach the later of the two: with the last input at frame 120 and an expectation
  // at 300, it lasts 300 frames.
  for (const TExpectation& e : expectations) lastFrame = std::max(lastFrame, e.Frame);
  if (lastFrame == 0) return "the script expects nothing and presses nothing";

  // Scripts run one after another in the same process and share globals such as GameFolder, so the
  // environment is reset before this run sets them.
  ResetGameEnvironment();
  // A test must not depend on whoever runs it: no user settings unless asked for.
  const TUserSettings settings =
      run.ConfigFile.empty() ? TUserSettings() : TUserSettings::Load(run.ConfigFile);
  for (const std::string& warning : settings.Warnings)
    std::cerr << "zanplayer: warning: " << TerminalText(warning) << "\n";
  // A folder from the command line takes precedence over the one in the settings file.
  RuntimePackagePath =
      AbsoluteFolder(run.RuntimePackage.empty() ? settings.RuntimePackagePath : run.RuntimePackage);
  GameFolder = ResolveGameFolder(run.GameFolder, "", "");
  if (const std::string problem = GameFolderProblem(GameFolder); !problem.empty()) return problem;
  if (!FindPathNoCase(GameFolder, "ZAN_RT.kdb"))
    return "no game in " + GameFolder + ": its database ZAN_RT.kdb is missing";
  if (!ReadFullPackageFlag(GameFolder) && RuntimePackagePath.empty())
    return "RunTime Package not found. Install Zanpak.exe (pass --runtime-package DIR)";

  TPlayerOptions options;
  options.Line.Headless = true;
  options.Line.Arguments = run.Arguments;
  options.Line.InputScript = script;
  options.Line.Frames = lastFrame;
  options.Line.Seed = run.Seed;
  options.Line.GameFolder = run.GameFolder;
  options.SoundFont = settings.SoundFont;
  options.Fonts = TFontFiles::FromSettings(settings);
  options.Settings = settings;
  // The results of earlier scripts are in the same vector, so expectation i of this script is at
  // first + i.
  const size_t first = results.size();
  // Each expectation starts out as failed. If the game cannot be created or throws while running,
  // those whose frame never came still count as failures.
  for (const TExpectation& e : expectations) results.push_back({script, e, "not reached"});
  std::vector<bool> checked(expectations.size(), false);
  const std::string folder = fs::path(script).parent_path().string();
  std::string error;
  try {
    TFormKyrGameMain form(options);
    // The callback captures locals by reference, so it must not outlive this block. It goes
    // through all expectations at each call, so they may stand in any order in the script and
    // several may share a frame.
    form.OnFrame = [&](uint64_t frame) {
      json state;
      bool haveState = false;
      for (size_t i = 0; i < expectations.size(); ++i) {
        const TExpectation& e = expectations[i];
        if (e.Frame != frame) continue;
        if (e.Picture) {
          // A script named without a folder has an empty parent path; its pictures are then looked
          // up from the current folder.
          results[first + i].Failure = CheckPicture(e, VitrelDraw->Board(), folder.empty() ? "." : folder);
        } else {
          // The state is built at most once a frame, and only when an expectation needs it, so
          // those sharing a frame are judged on the same snapshot.
          if (!haveState) state = StateJson(&form, "");
          haveState = true;
          results[first + i].Failure = CheckState(e, state);
        }
        // This records that the frame came, whether or not the expectation held; the loop after
        // the run must not overwrite a real failure.
        checked[i] = true;
      }
    };
    form.Run();
    error = form.ErrorMessage();
    // Reached when the run ends without an exception but too early. The general "not reached"
    // gives way to the frame where the run stopped and, if there was one, the game's error.
    for (size_t i = 0; i < expectations.size(); ++i)
      if (!checked[i])
        results[first + i].Failure = "the run ended at frame " + std::to_string(form.FrameNumber()) +
                                     (error.empty() ? "" : " with the error \"" + error + "\"") +
                                     " before frame " + std::to_string(expectations[i].Frame);
  } catch (const std::exception& failure) {
    error = failure.what();
  }
  // An error is reported even when all expectations held before it, so the script does not count
  // as passed.
  if (!error.empty()) return "the game stopped with the error \"" + error + "\"";
  return {};
}

} // namespace

int RunTests(int argc, char** argv) {
  CLI::App app{"Runs input scripts with expectations headless and reports each expectation.",
               "zanplayer test"};
  std::vector<std::string> scripts;
  TRunSettings run;
  std::string junit;
  app.add_option("SCRIPT", scripts, "input scripts with expectations")->required();
  app.add_option("--game", run.GameFolder, "the game folder")->required();
  app.add_option("--junit", junit, "write the results as a JUnit XML file");
  // The seed is taken as text and converted after parsing, and only if the option was given;
  // otherwise the default of 1 stands.
  std::string seed;
  auto* seedOption = app.add_option("--seed", seed, "seed of the random number generator (default 1)");
  app.add_option("--config", run.ConfigFile, "a settings file (default: none)");
  app.add_option("--runtime-package", run.RuntimePackage, "the runtime package folder");
  app.add_option("--mode", run.Arguments[0], "the first argument of the run: TestPlay or BattleTest");
  bool hideTitle = false;
  app.add_flag("--hide-title", hideTitle, "run with the argument HideTitle");
  app.add_option("--troop", run.Arguments[3], "the troop of a battle test");
  try {
    app.parse(argc, argv);
    if (*seedOption) run.Seed = ParseSeedOption(seed);
  } catch (const CLI::ParseError& e) {
    std::ostringstream out, err;
    // CLI11 also reports a request for help by an exception, with status 0. Other parse errors
    // have various codes, which become 2. The output goes to streams first so that the error text
    // can pass through TerminalText line by line.
    const int status = app.exit(e, out, err) == 0 ? 0 : 2;
    std::cout << out.str();
    // CLI11 repeats what was typed.
    std::istringstream lines(err.str());
    for (std::string text; std::getline(lines, text);) std::cerr << TerminalText(text) << "\n";
    return status;
  }
  if (hideTitle) run.Arguments[1] = "HideTitle";
  std::vector<TExpectationResult> results;
  std::vector<std::pair<std::string, std::string>> errors;
  for (const std::string& script : scripts) {
    // Marks where this script's results begin, so that the loop prints just those.
    const size_t first = results.size();
    const std::string error = RunScript(script, run, results);
    for (size_t i = first; i < results.size(); ++i) {
      const TExpectationResult& r = results[i];
      // A line reads like "a.txt:12: frame 30: ok: expect switch 3 on"; a failed one has "FAILED:
      // " in place of "ok: " and ends with what was seen.
      std::cout << TerminalText(script) << ":" << r.Expectation.Line << ": frame " << r.Expectation.Frame
                << ": " << (r.Failure.empty() ? "ok: " : "FAILED: ") << TerminalText(r.Expectation.Text)
                << (r.Failure.empty() ? "" : ": " + TerminalText(r.Failure)) << "\n";
    }
    // An error does not stop the remaining scripts; it is kept for the summary, the JUnit file and
    // the exit status.
    if (!error.empty()) {
      std::cout << TerminalText(script) << ": ERROR: " << TerminalText(error) << "\n";
      errors.emplace_back(script, error);
    }
  }
  const auto failed =
      std::count_if(results.begin(), results.end(), [](const auto& r) { return !r.Failure.empty(); });
  std::cout << results.size() << " expectations, " << failed << " failed";
  if (!errors.empty()) std::cout << ", " << errors.size() << " scripts did not run to their end";
  std::cout << "\n";
  if (!junit.empty()) {
    const std::string xml = JUnitXml(scripts, results, errors);
    try {
      WriteFileReplacing(junit, std::vector<uint8_t>(xml.begin(), xml.end()));
    } catch (const EZanError& error) {
      // A report that was asked for but could not be written makes the status 1, even if all
      // expectations held.
      std::cerr << "zanplayer: the JUnit file was not written: " << TerminalText(error.what()) << "\n";
      return 1;
    }
  }
  return failed == 0 && errors.empty() ? 0 : 1;
}
