// `qto`: the command line of the engine (see app/command_line.h).
#include <iostream>
#include <string>
#include <vector>

#include "app/command_line.h"

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv + 1, argv + argc);
  const int code = qto::app::RunCommandLine(args, std::cout, std::cerr);
  // Paths or grids that never reached their reader (a full disk, a closed pipe) make a failed job,
  // whatever was written before.
  if (!std::cout.flush() && code == 0) {
    std::cerr << "qto: standard output: cannot write\n";
    return 1;
  }
  return code;
}
