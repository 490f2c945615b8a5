// zan-data: dumps game data files as JSON, builds them back, and checks a whole game folder.
#include "DataTool.h"

#include <exception>
#include <iostream>

int main(int argc, char** argv) {
  // Nothing leaves the tool as an exception: what the commands did not report is said here.
  try {
    return RunDataTool(argc, argv);
  } catch (const std::exception& error) {
    std::cerr << "zan-data: " << error.what() << "\n";
  } catch (...) {
    std::cerr << "zan-data: unknown error\n";
  }
  return 1;
}
