// zan-manpage: writes a manual page from its source and the program's own --help texts.
#include "ManPage.h"

#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>

// Exits with 2 for a wrong argument count and 1 when reading, expanding or writing fails. The page
// is built whole in memory before the output file is opened.
int main(int argc, char** argv) {
  if (argc != 4) {
    std::cerr << "usage: zan-manpage SOURCE OUTPUT EXECUTABLE\n";
    return 2;
  }
  try {
    std::ifstream in(argv[1], std::ios::binary);
    if (!in) throw std::runtime_error(std::string("cannot read ") + argv[1]);
    std::ostringstream source;
    source << in.rdbuf();
    const std::string executable = argv[3];
    const std::string page =
        ExpandManPage(source.str(), argv[1], [&](const std::vector<std::string>& arguments) {
          return RunForOutput(executable, arguments);
        });
    std::ofstream out(argv[2], std::ios::binary | std::ios::trunc);
    out << page;
    // Flushing here brings out write errors that the stream's destructor would swallow.
    if (!out.flush()) throw std::runtime_error(std::string("cannot write ") + argv[2]);
  } catch (const std::exception& error) {
    std::cerr << "zan-manpage: " << error.what() << "\n";
    // Runs for every failure, so neither a half-written page nor an earlier one stays behind.
    std::remove(argv[2]);
    return 1;
  }
  return 0;
}
