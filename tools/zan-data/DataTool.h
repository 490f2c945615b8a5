// The zan-data command line: dump, build and check.
#pragma once

#include <ostream>
#include <string>
#include <vector>

// Runs the tool with the given arguments (without the program name); returns the exit code.
//   dump FILE [-o OUT]     the file as JSON (stdout unless -o)
//   build FILE.json OUT    the binary file of a JSON document
//   check GAMEDIR          loads every data file of a game; exit 1 when any fails
int RunDataTool(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);
int RunDataTool(int argc, char** argv);
