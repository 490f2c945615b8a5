// The manual pages: help texts taken apart, roff escaping, the page sources expanded, and the built
// pages listing every option the programs' --help lists.
#include "ManPage.h"

#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <regex>
#include <sstream>

namespace {
// A help text with every part the pages use: a two-line description, positionals, an option whose
// names are too wide for the column (its description on the next line), a required one, a repeated
// one, one that excludes another, a footer of two paragraphs with a semicolon.
const char* const kHelp = R"(Plays games.
Second line of the description.
Usage: player [OPTIONS] [MODE] [...]

Positionals:
  MODE TEXT                   "TestPlay" for a test play
  SCRIPT TEXT ... REQUIRED    scripts to run

Options:
  -h,--help                   Print this help message and exit
  --game TEXT REQUIRED        the game folder
  --input TEXT Excludes: --replay --record
                              scripted input file
  --screenshot TEXT ...       write the board at frame N
  --frames UINT:POSITIVE      end the run at frame N

Subcommands:
  dump                        Print a file


Positions are compared exactly; arguments after
the fourth are ignored.

.dot starts this paragraph.
)";

// The bytes come back unchanged. A file that cannot be opened gives an empty string and no error,
// which is why the callers check for emptiness or look for a text they expect.
std::string ReadText(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// The pages hold names in escaped form, so "--game" has to be looked for as "\-\-game"; a search
// for the plain name would miss it.
std::string Escaped(const std::string& name) { return RoffText(name); }
} // namespace

// The counts are checked with ASSERT before the lists are indexed, so a parser that finds too
// little ends the test instead of reading past the end of a vector.
TEST(ManPage, TakesAHelpTextApart) {
  const THelpText help = ParseHelpText(kHelp);
  EXPECT_EQ(help.Description, "Plays games. Second line of the description.");
  EXPECT_EQ(help.Usage, "player [OPTIONS] [MODE] [...]");
  ASSERT_EQ(help.Sections.size(), 3u);
  EXPECT_EQ(help.Sections[0].Title, "Positionals");
  ASSERT_EQ(help.Sections[0].Entries.size(), 2u);
  // The line "SCRIPT TEXT ... REQUIRED" is split four ways: SCRIPT is the name, TEXT the value,
  // "..." sets Repeats and REQUIRED sets Required. None of these words may stay in the
  // description.
  const THelpEntry& script = help.Sections[0].Entries[1];
  EXPECT_EQ(script.Names, std::vector<std::string>{"SCRIPT"});
  EXPECT_TRUE(script.Repeats);
  EXPECT_TRUE(script.Required);
  EXPECT_EQ(script.Description, "scripts to run");

  const std::vector<THelpEntry>& options = help.Sections[1].Entries;
  ASSERT_EQ(options.size(), 5u);
  EXPECT_EQ(options[0].Names, (std::vector<std::string>{"-h", "--help"}));
  // No value word follows "-h,--help", so Value is empty, not missing.
  EXPECT_EQ(options[0].Value, "");
  EXPECT_EQ(options[1].Value, "TEXT");
  EXPECT_TRUE(options[1].Required);
  EXPECT_EQ(options[2].Names, std::vector<std::string>{"--input"});
  // The excluded names run to the end of their line; the description comes from the next one.
  EXPECT_EQ(options[2].Excludes, (std::vector<std::string>{"--replay", "--record"}));
  EXPECT_EQ(options[2].Description, "scripted input file");
  EXPECT_TRUE(options[3].Repeats);
  EXPECT_FALSE(options[3].Required);
  EXPECT_EQ(options[4].Value, "UINT:POSITIVE");
  EXPECT_EQ(help.Sections[2].Title, "Subcommands");
  EXPECT_EQ(help.Sections[2].Entries.at(0).Names, std::vector<std::string>{"dump"});

  // Footer lines stay apart as they were printed. The blank lines before the footer are dropped,
  // but the one inside it is kept as an empty string, because it separates two paragraphs when the
  // page is written.
  EXPECT_EQ(help.Footer,
            (std::vector<std::string>{"Positions are compared exactly; arguments after",
                                      "the fourth are ignored.", "", ".dot starts this paragraph."}));
  EXPECT_THROW(ParseHelpText("no usage here\n"), std::runtime_error);
}

TEST(ManPage, RoffTextKeepsWhatRoffWouldReadAsText) {
  // A hyphen is escaped when it starts an option, also after a parenthesis, and throughout that
  // option's name: "--state-out" gets three escapes, while "per-user" and "5-6" get none. A dot or
  // an apostrophe at the start of a line marks a roff request, so "\&" goes in front of it.
  const std::pair<const char*, const char*> cases[] = {
      {"--game DIR", "\\-\\-game DIR"},
      {"use --state-out FILE", "use \\-\\-state\\-out FILE"},
      {"the per-user file", "the per-user file"},
      {"a -b (-c) and 5-6", "a \\-b (\\-c) and 5-6"},
      {"C:\\games", "C:\\egames"},
      {".TH not a request", "\\&.TH not a request"},
      {"'not a request either", "\\&'not a request either"},
      {"", ""},
  };
  for (const auto& [text, roff] : cases) EXPECT_EQ(RoffText(text), roff) << text;
}

TEST(ManPage, ExpandsTheDirectivesOfAPageSource) {
  std::vector<std::string> asked;
  // Takes the place of running a program: it notes the arguments, joined by spaces, and answers
  // with fixed text. "bare --help" gives a help with a usage but no sections and no footer, which
  // the failure cases below need.
  const THelpRunner runner = [&](const std::vector<std::string>& arguments) -> std::string {
    std::string joined;
    for (const std::string& a : arguments) joined += (joined.empty() ? "" : " ") + a;
    asked.push_back(joined);
    if (joined == "--version") return "player 1.2.3\n";
    if (joined == "bare --help") return "Bare.\nUsage: player bare\n";
    return kHelp;
  };
  const std::string page = ExpandManPage(".TH PLAYER 6 \"\" \"@version@\"\n"
                                         ".SH SYNOPSIS\n@usage --help\n"
                                         "@positionals --help\n@options --help\n@subcommands --help\n"
                                         "@footer --help\n.SH KEPT\nas it is\n",
                                         "player.6.in", runner);
  // The newline that ends the version output is cut off; otherwise it would split the .TH line
  // inside its quotes.
  EXPECT_NE(page.find(".TH PLAYER 6 \"\" \"player 1.2.3\"\n"), std::string::npos) << page;
  EXPECT_NE(page.find("\\fBplayer\\fR [\\fIOPTIONS\\fR] [\\fIMODE\\fR] [...]\n"), std::string::npos) << page;
  // For a positional the value word TEXT is left out, and REQUIRED turns into "(required)" after
  // the description.
  EXPECT_NE(page.find(".TP\n\\fISCRIPT\\fR ...\nscripts to run (required)\n"), std::string::npos) << page;
  EXPECT_NE(page.find(".TP\n\\fB\\-h\\fR, \\fB\\-\\-help\\fR\nPrint this help message and exit\n"),
            std::string::npos)
      << page;
  EXPECT_NE(page.find(".TP\n\\fB\\-\\-input\\fR \\fITEXT\\fR\nscripted input file (not together with "
                      "\\-\\-replay, \\-\\-record)\n"),
            std::string::npos)
      << page;
  EXPECT_NE(page.find(".TP\n\\fB\\-\\-screenshot\\fR \\fITEXT\\fR ...\n"), std::string::npos) << page;
  EXPECT_NE(page.find(".TP\n\\fBdump\\fR\nPrint a file\n"), std::string::npos) << page;
  // The two lines of the first paragraph are joined by a space, and the empty footer entry becomes
  // .PP.
  EXPECT_NE(page.find("Positions are compared exactly; arguments after the fourth are ignored.\n.PP\n"
                      "\\&.dot starts this paragraph.\n"),
            std::string::npos)
      << page;
  EXPECT_NE(page.find(".SH KEPT\nas it is\n"), std::string::npos);
  // The help text has no '@' of its own, so one found here would belong to a directive left
  // unexpanded.
  EXPECT_EQ(page.find('@'), std::string::npos) << page;
  // Each help is asked for once however many directives use it.
  EXPECT_EQ(asked, (std::vector<std::string>{"--version", "--help"}));

  // Gives the message of the error, or "no error" when nothing is thrown, so that a source wrongly
  // accepted shows up as a failed comparison.
  const auto failure = [&](const std::string& source) {
    try {
      ExpandManPage(source, "page.in", runner);
    } catch (const std::runtime_error& error) {
      return std::string(error.what());
    }
    return std::string("no error");
  };
  EXPECT_EQ(failure("kept\n@option --help\n"), "page.in:2: unknown directive '@option'");
  EXPECT_EQ(failure("@options bare --help\n"), "page.in:1: the help of 'bare --help' has no Options");
  EXPECT_EQ(failure("@footer bare --help\n"), "page.in:1: the help of 'bare --help' has no footer");
}

TEST(ManPage, RunsAProgramForItsOutputAndFailsOnAFailingOne) {
  // Just the standard output is returned; "err" goes to the other stream and must not appear.
  EXPECT_EQ(RunForOutput("/bin/sh", {"-c", "echo out; echo err >&2"}), "out\n");
  // A nonzero exit status throws even though some output had already arrived.
  EXPECT_THROW(RunForOutput("/bin/sh", {"-c", "echo partial; exit 2"}), std::runtime_error);
  EXPECT_THROW(RunForOutput("/nonexistent/program", {}), std::runtime_error);
}

namespace {
// The option names, positionals and subcommands a help text lists, found without the page
// generator's parser: every indented line of a section starts with them.
struct TListed {
  std::vector<std::string> Options, Positionals, Subcommands;
};
TListed ListedIn(const std::string& help) {
  TListed listed;
  // Points to the list of the section being read, and is null outside one. A blank line resets it,
  // so footer text is not taken for entries.
  std::vector<std::string>* into = nullptr;
  std::istringstream in(help);
  // Exactly two spaces, then the names up to the next space: "  -h,--help   Print" yields
  // "-h,--help", split at the comma below. A description carried over to its own line is indented
  // deeper and does not match.
  const std::regex entry(R"(^  ([^ ]+).*)");
  std::smatch match;
  for (std::string line; std::getline(in, line);) {
    if (line == "Options:")
      into = &listed.Options;
    else if (line == "Positionals:")
      into = &listed.Positionals;
    else if (line == "Subcommands:")
      into = &listed.Subcommands;
    else if (line.empty())
      into = nullptr;
    else if (into && std::regex_match(line, match, entry)) {
      std::stringstream names(match[1].str());
      for (std::string name; std::getline(names, name, ',');) into->push_back(name);
    }
  }
  return listed;
}
} // namespace

TEST(ManPage, TheBuiltPagesListEverythingTheProgramsHelpLists) {
  struct Page {
    const char* file;
    const char* program;
    std::vector<std::vector<std::string>> helps; // beside --help and each subcommand's --help
  };
  const Page pages[] = {{"man/zanplayer.6", "zanplayer", {{"test", "--help"}}},
                        {"man/zan-data.1", "zan-data", {}}};
  for (const Page& page : pages) {
    SCOPED_TRACE(page.file);
    // Programs and pages both come from ZAN_BINARY_DIR, so they must be built before this test
    // runs.
    const std::string program = std::string(ZAN_BINARY_DIR) + "/" + page.program;
    const std::string text = ReadText(std::string(ZAN_BINARY_DIR) + "/" + page.file);
    ASSERT_FALSE(text.empty());
    std::vector<std::vector<std::string>> helps{{"--help"}};
    helps.insert(helps.end(), page.helps.begin(), page.helps.end());
    // The loop keeps the temporary TListed alive because it binds directly to its member; behind a
    // function returning a reference, the list could be gone before the first round.
    for (const std::string& subcommand : ListedIn(RunForOutput(program, {"--help"})).Subcommands) {
      EXPECT_NE(text.find(".TP\n\\fB" + Escaped(subcommand) + "\\fR\n"), std::string::npos) << subcommand;
      helps.push_back({subcommand, "--help"});
    }
    size_t options = 0;
    for (const std::vector<std::string>& arguments : helps) {
      const TListed listed = ListedIn(RunForOutput(program, arguments));
      // The closing "\fR" makes the whole name match, so "--in" is not found inside "--input".
      for (const std::string& option : listed.Options)
        EXPECT_NE(text.find("\\fB" + Escaped(option) + "\\fR"), std::string::npos)
            << arguments[0] << " " << option;
      // The line may go on after the name, as with " ..." for a repeated one, so no newline is
      // asked for here.
      for (const std::string& positional : listed.Positionals)
        EXPECT_NE(text.find(".TP\n\\fI" + Escaped(positional) + "\\fR"), std::string::npos)
            << arguments[0] << " " << positional;
      options += listed.Options.size();
    }
    // "-h,--help" alone already counts as 2. Without this check, a change in the help layout that
    // left the lists empty would let the loops above pass.
    EXPECT_GT(options, 2u) << "the help texts list hardly any options: the check would see nothing";
  }
  // The options of this package's own making are there by name.
  EXPECT_NE(ReadText(std::string(ZAN_BINARY_DIR) + "/man/zanplayer.6").find("\\fB\\-\\-sample\\fR"),
            std::string::npos);
}

TEST(ManPage, TheBuiltPagesFormatWithoutWarnings) {
  for (const char* page : {"man/zanplayer.6", "man/zan-data.1"}) {
    TTempDir dir;
    const std::filesystem::path out = dir.Path() / "page.txt", err = dir.Path() / "warnings.txt";
    // -ww turns on all of groff's warnings. The options after -P go to the terminal driver and
    // turn off overstriking and colour sequences, so that words can be searched for as plain text.
    const std::string command = "groff -man -Tutf8 -P-cbou -ww '" + std::string(ZAN_BINARY_DIR) + "/" + page +
                                "' >'" + out.string() + "' 2>'" + err.string() + "'";
    ASSERT_EQ(std::system(command.c_str()), 0) << page << ": " << ReadText(err);
    // Warnings need not change groff's exit status, so the error output is checked separately.
    EXPECT_EQ(ReadText(err), "") << page;
    const std::string text = ReadText(out);
    EXPECT_NE(text.find("SYNOPSIS"), std::string::npos) << page;
    EXPECT_EQ(text.find('@'), std::string::npos) << page << " keeps a directive:\n" << text;
  }
}
