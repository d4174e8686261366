// `qto`: the command line of the engine (see app/command_line.h).
#include <iostream>
#include <string>
#include <vector>

#include "app/command_line.h"

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv + 1, argv + argc);
  return qto::RunCommandLine(args, std::cout, std::cerr);
}
