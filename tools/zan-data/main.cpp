// zan-data: dumps game data files as JSON, builds them back, and checks a whole game folder.
#include "DataTool.h"

int main(int argc, char** argv) { return RunDataTool(argc, argv); }
