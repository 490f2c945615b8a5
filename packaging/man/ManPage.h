// Manual pages made from the programs' own --help texts, so a page cannot drift from the options.
#pragma once

#include <functional>
#include <string>
#include <vector>

// One entry of a help section: the names ("-h", "--help"; "MODE"), the value it takes as the help
// shows it ("TEXT", "UINT:POSITIVE"), whether it repeats or is required, the options it excludes or
// needs, and its description.
struct THelpEntry {
  std::vector<std::string> Names;
  std::string Value;
  bool Repeats = false;
  bool Required = false;
  std::vector<std::string> Excludes, Needs;
  std::string Description;
};

struct THelpSection {
  std::string Title; // "Positionals", "Options", "Subcommands"
  std::vector<THelpEntry> Entries;
};

// A --help text taken apart: the description above the usage line, the usage, the sections and the
// footer below them.
struct THelpText {
  std::string Description;
  std::string Usage; // without "Usage: "
  std::vector<THelpSection> Sections;
  std::vector<std::string> Footer; // its lines; an empty line separates paragraphs
};

THelpText ParseHelpText(const std::string& text);

// Text made safe for a roff line: backslashes written as \e, the hyphens of option names as \-, and
// a line that would start with a control character kept as text.
std::string RoffText(const std::string& text);

// Runs a program's help with the given arguments and returns what it printed.
using THelpRunner = std::function<std::string(const std::vector<std::string>& arguments)>;

// Expands a page source. A line "@usage ARGS", "@positionals ARGS", "@options ARGS", "@subcommands ARGS"
// or "@footer ARGS" is replaced by that part of the help printed for ARGS (split at spaces, e.g.
// "test --help"); "@version@" anywhere is replaced by the first line the program prints for --version.
// Any other line is kept. Throws std::runtime_error naming the page line of a directive that finds
// nothing to show.
std::string ExpandManPage(const std::string& source, const std::string& sourceName, const THelpRunner& help);

// Runs `executable` with the arguments and returns its standard output; throws when it cannot be
// started or does not exit with status 0.
std::string RunForOutput(const std::string& executable, const std::vector<std::string>& arguments);
