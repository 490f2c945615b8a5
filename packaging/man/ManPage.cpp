// Takes --help texts apart and writes their parts as roff for the manual pages.
#include "ManPage.h"

#include <cctype>
#include <cerrno>
#include <map>
#include <spawn.h>
#include <sstream>
#include <stdexcept>
#include <sys/wait.h>
#include <unistd.h>

// Fills a manual page template from a program's own help: ordinary lines are copied, while a line
// starting with '@' is replaced by the part of the help it names. ExpandManPage drives this: it
// gets each help text through the caller's runner, has ParseHelpText cut it into description,
// usage, sections and footer, and hands the wanted part to a formatter, which escapes it with
// RoffText. The helpers keep no state between calls; parsed texts and the version live for one
// expansion. RunForOutput is the process side: it runs a program and returns its standard output,
// or throws.
extern char** environ;

namespace {
// Trailing spaces and carriage returns go, so a line of blanks becomes an empty one, which
// ParseHelpText and FooterRoff take as a break.
std::vector<std::string> SplitLines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
    while (!line.empty() && (line.back() == ' ' || line.back() == '\r')) line.pop_back();
    lines.push_back(line);
  }
  return lines;
}

std::vector<std::string> SplitWords(const std::string& text, char separator = ' ') {
  std::vector<std::string> words;
  std::string word;
  // The extra separator at the end stores the last word through the same branch as the others.
  // Runs of separators give no empty words: "-h,--help" split at ',' gives "-h" and "--help".
  for (char c : text + separator) {
    if (c != separator) {
      word += c;
    } else if (!word.empty()) {
      words.push_back(word);
      word.clear();
    }
  }
  return words;
}

std::string Trimmed(const std::string& text) {
  const size_t first = text.find_first_not_of(' ');
  if (first == std::string::npos) return {};
  return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

size_t Indent(const std::string& line) {
  const size_t first = line.find_first_not_of(' ');
  return first == std::string::npos ? line.size() : first;
}

// "  --input TEXT Excludes: --replay   scripted input file": the name column, then, after a gap of at
// least two spaces, the description (or nothing, when the names are too wide and it follows below).
THelpEntry ParseEntry(const std::string& line) {
  // The line must be indented by exactly two spaces, as ParseHelpText checks; that also guarantees
  // a first word for words.front() below.
  const std::string body = line.substr(2);
  const size_t gap = body.find("  ");
  THelpEntry entry;
  if (gap != std::string::npos) entry.Description = Trimmed(body.substr(gap));
  // Without a gap, npos makes this take the whole line as names, and the description stays empty
  // for the deeper indented lines that follow.
  const std::vector<std::string> words = SplitWords(body.substr(0, gap));
  entry.Names = SplitWords(words.front(), ',');
  // Points to the list that the option names after "Excludes:" or "Needs:" belong to. The first
  // word without a leading hyphen ends the list, so in "--input TEXT Excludes: --replay" TEXT
  // becomes the value and --replay an exclusion.
  std::vector<std::string>* relation = nullptr;
  for (size_t i = 1; i < words.size(); ++i) {
    const std::string& word = words[i];
    if (word == "Excludes:") {
      relation = &entry.Excludes;
    } else if (word == "Needs:") {
      relation = &entry.Needs;
    } else if (relation && word.front() == '-') {
      relation->push_back(word);
    } else {
      relation = nullptr;
      if (word == "REQUIRED")
        entry.Required = true;
      else if (word == "...")
        entry.Repeats = true;
      else
        entry.Value += (entry.Value.empty() ? "" : " ") + word;
    }
  }
  return entry;
}

// Only letters may stand before the colon: "Options:" is a title, but a sentence ending in a colon
// is not, because of its spaces.
bool IsSectionTitle(const std::string& line) {
  if (line.size() < 2 || line.back() != ':') return false;
  for (size_t i = 0; i + 1 < line.size(); ++i)
    if (!std::isalpha(static_cast<unsigned char>(line[i]))) return false;
  return true;
}

std::string Bold(const std::string& text) { return "\\fB" + RoffText(text) + "\\fR"; }
std::string Italic(const std::string& text) { return "\\fI" + RoffText(text) + "\\fR"; }

std::string EntryNotes(const THelpEntry& entry) {
  std::string notes;
  const auto join = [](const std::vector<std::string>& names) {
    std::string text;
    for (const std::string& name : names) text += (text.empty() ? "" : ", ") + name;
    return text;
  };
  if (entry.Required) notes += " (required)";
  if (!entry.Excludes.empty()) notes += " (not together with " + join(entry.Excludes) + ")";
  if (!entry.Needs.empty()) notes += " (needs " + join(entry.Needs) + ")";
  return notes;
}

// "zanplayer test [OPTIONS] SCRIPT...": the command words in bold, the arguments in italics with
// their brackets and dots kept upright.
std::string UsageRoff(const std::string& usage) {
  std::string out;
  // Once an argument is met this stays false, so a lower-case word after it is set as an argument
  // too.
  bool command = true;
  for (const std::string& word : SplitWords(usage)) {
    if (word.front() == '[' || std::isupper(static_cast<unsigned char>(word.front()))) command = false;
    if (!out.empty()) out += ' ';
    if (command) {
      out += Bold(word);
      continue;
    }
    // The bounds of the part to set in italics: "[OPTIONS]" gives 1 and 8, "SCRIPT..." gives 0 and
    // 6. A word of nothing but brackets and dots leaves them equal and is written upright.
    size_t begin = 0, end = word.size();
    while (begin < end && word[begin] == '[') ++begin;
    while (end > begin && (word[end - 1] == ']' || word[end - 1] == '.')) --end;
    if (begin == end) {
      out += RoffText(word);
    } else {
      out += RoffText(word.substr(0, begin)) + Italic(word.substr(begin, end - begin)) +
             RoffText(word.substr(end));
    }
    command = false;
  }
  return out;
}

std::string SectionRoff(const THelpSection& section) {
  std::string out;
  for (const THelpEntry& entry : section.Entries) {
    std::string term;
    for (const std::string& name : entry.Names) {
      if (!term.empty()) term += ", ";
      term += section.Title == "Positionals" ? Italic(name) : Bold(name);
    }
    if (section.Title == "Options" && !entry.Value.empty()) term += " " + Italic(entry.Value);
    if (entry.Repeats) term += " ...";
    // .TP takes the next line as the term and the text after it as the indented body, so the line
    // breaks here matter. The notes are joined before escaping, so the option names in them get
    // their minus signs as well.
    out += ".TP\n" + term + "\n" + RoffText(entry.Description + EntryNotes(entry)) + "\n";
  }
  return out;
}

std::string FooterRoff(const std::vector<std::string>& footer) {
  std::string out, paragraph;
  // Runs one step past the last line, so that the final paragraph is written without a blank line
  // after it.
  for (size_t i = 0; i <= footer.size(); ++i) {
    if (i < footer.size() && !footer[i].empty()) {
      paragraph += (paragraph.empty() ? "" : " ") + Trimmed(footer[i]);
      continue;
    }
    if (paragraph.empty()) continue;
    out += (out.empty() ? "" : ".PP\n") + RoffText(paragraph) + "\n";
    paragraph.clear();
  }
  return out;
}
} // namespace

THelpText ParseHelpText(const std::string& text) {
  THelpText help;
  // A blank line or a footer line closes the open section; only a new title opens one again.
  bool usageSeen = false, sectionOpen = false;
  for (const std::string& line : SplitLines(text)) {
    if (!usageSeen) {
      if (line.rfind("Usage: ", 0) == 0) {
        help.Usage = Trimmed(line.substr(7));
        usageSeen = true;
      } else if (!line.empty()) {
        help.Description += (help.Description.empty() ? "" : " ") + Trimmed(line);
      }
      continue;
    }
    // Once the footer has begun, a line that looks like a title is footer text, so no section can
    // follow the footer.
    if (IsSectionTitle(line) && help.Footer.empty()) {
      help.Sections.push_back({line.substr(0, line.size() - 1), {}});
      sectionOpen = true;
    } else if (line.empty()) {
      sectionOpen = false;
      // Blank lines are kept only inside the footer, where they part paragraphs; those at its end
      // are removed after the loop.
      if (!help.Footer.empty()) help.Footer.push_back(line);
    } else if (sectionOpen && Indent(line) == 2) {
      help.Sections.back().Entries.push_back(ParseEntry(line));
    } else if (sectionOpen && Indent(line) > 2 && !help.Sections.back().Entries.empty()) {
      // A deeper indented line continues the description of the latest entry, including one whose
      // names left no room for it.
      std::string& description = help.Sections.back().Entries.back().Description;
      description += (description.empty() ? "" : " ") + Trimmed(line);
    } else {
      sectionOpen = false;
      help.Footer.push_back(line);
    }
  }
  while (!help.Footer.empty() && help.Footer.back().empty()) help.Footer.pop_back();
  if (!usageSeen) throw std::runtime_error("the help text has no usage line");
  return help;
}

std::string RoffText(const std::string& text) {
  std::string out;
  // roff reads a line starting with a dot or an apostrophe as a request; the zero-width \&
  // prevents that. Only the start of the text is checked, not lines inside it.
  if (!text.empty() && (text.front() == '.' || text.front() == '\'')) out += "\\&";
  // Inside a word that starts with a hyphen (an option name) every hyphen is a minus sign, so the
  // name reads and copies as typed; "per-user" keeps its hyphen.
  bool optionWord = false;
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    // In "--dry-run" both leading hyphens count as word starts, since neither follows a letter or
    // digit, and the flag they set turns the inner one into a minus sign too.
    const bool wordStart = i == 0 || !std::isalnum(static_cast<unsigned char>(text[i - 1]));
    if (c == '-' && (wordStart || optionWord)) {
      optionWord = true;
      out += "\\-";
      continue;
    }
    if (!std::isalnum(static_cast<unsigned char>(c))) optionWord = false;
    out += c == '\\' ? std::string("\\e") : std::string(1, c);
  }
  return out;
}

std::string ExpandManPage(const std::string& source, const std::string& sourceName, const THelpRunner& help) {
  // Keyed by the directive's arguments, so several directives about one command run its help once.
  // A std::map does not move its entries, so the references helpFor returns outlive later
  // insertions.
  std::map<std::string, THelpText> parsed;
  const auto helpFor = [&](const std::string& arguments) -> const THelpText& {
    auto found = parsed.find(arguments);
    if (found == parsed.end())
      found = parsed.emplace(arguments, ParseHelpText(help(SplitWords(arguments)))).first;
    return found->second;
  };
  std::string out, version;
  int number = 0;
  for (std::string line : SplitLines(source)) {
    ++number;
    const std::string where = sourceName + ":" + std::to_string(number) + ": ";
    // Comes before the directive test, so a line starting with this mark is filled in first and
    // then judged by its new first character. The program is asked for its version only when a
    // line needs it, and only once.
    if (size_t at = line.find("@version@"); at != std::string::npos) {
      if (version.empty()) {
        const std::vector<std::string> lines = SplitLines(help({"--version"}));
        if (lines.empty() || lines.front().empty())
          throw std::runtime_error(where + "--version printed nothing");
        version = lines.front();
      }
      // The search resumes behind the inserted text, so the loop ends even if the version held the
      // mark itself.
      for (; at != std::string::npos; at = line.find("@version@", at + version.size()))
        line.replace(at, 9, version);
    }
    if (line.empty() || line.front() != '@') {
      out += line + "\n";
      continue;
    }
    const size_t space = line.find(' ');
    // For "@options test" the space is at 8, so the 7 characters from 1 give "options", and "test"
    // is left as the arguments.
    const std::string directive = line.substr(1, space == std::string::npos ? std::string::npos : space - 1);
    const std::string arguments = space == std::string::npos ? "" : Trimmed(line.substr(space));
    const THelpText& text = helpFor(arguments);
    const auto section = [&](const std::string& title) {
      // A section without entries counts as absent: the expansion fails with the template's name
      // and line instead of leaving a hole in the page.
      for (const THelpSection& s : text.Sections)
        if (s.Title == title && !s.Entries.empty()) return SectionRoff(s);
      throw std::runtime_error(where + "the help of '" + arguments + "' has no " + title);
    };
    if (directive == "usage") {
      out += UsageRoff(text.Usage) + "\n";
    } else if (directive == "positionals") {
      out += section("Positionals");
    } else if (directive == "options") {
      out += section("Options");
    } else if (directive == "subcommands") {
      out += section("Subcommands");
    } else if (directive == "footer") {
      if (text.Footer.empty())
        throw std::runtime_error(where + "the help of '" + arguments + "' has no footer");
      out += FooterRoff(text.Footer);
    } else {
      throw std::runtime_error(where + "unknown directive '@" + directive + "'");
    }
  }
  return out;
}

std::string RunForOutput(const std::string& executable, const std::vector<std::string>& arguments) {
  int pipeEnds[2];
  if (pipe(pipeEnds) != 0) throw std::runtime_error("cannot make a pipe to run " + executable);
  std::vector<std::string> args{executable};
  args.insert(args.end(), arguments.begin(), arguments.end());
  std::vector<char*> argv;
  // The pointers lead into the strings of args, which must stay unchanged until the program has
  // been started.
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // The child's standard output becomes the pipe, after which it needs neither original end. Its
  // error output is not redirected.
  posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], 1);
  posix_spawn_file_actions_addclose(&actions, pipeEnds[0]);
  posix_spawn_file_actions_addclose(&actions, pipeEnds[1]);
  pid_t pid = 0;
  const int spawned = posix_spawn(&pid, executable.c_str(), &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  // The parent must give up its write end before reading, or read would never report the end of
  // the output.
  close(pipeEnds[1]);
  std::string output;
  if (spawned == 0) {
    char buffer[4096];
    // Reads to the end before waiting for the child: one that printed more than the pipe holds
    // would block and never exit. An interrupted read is tried again.
    for (ssize_t n; (n = read(pipeEnds[0], buffer, sizeof buffer)) != 0;) {
      if (n > 0)
        output.append(buffer, static_cast<size_t>(n));
      else if (errno != EINTR)
        break;
    }
  }
  close(pipeEnds[0]);
  std::string command = executable;
  for (const std::string& a : arguments) command += " " + a;
  if (spawned != 0) throw std::runtime_error("cannot run " + command);
  int status = 0;
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  // A child ended by a signal fails as well, and its exit status means nothing, hence the order of
  // the tests.
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
    throw std::runtime_error(command + " did not end with status 0");
  return output;
}
