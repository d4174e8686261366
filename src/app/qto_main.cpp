// `qto`: the command line of the engine (see app/command_line.h).
#include <malloc.h>

#include <iostream>
#include <string>
#include <vector>

#include "app/command_line.h"

int main(int argc, char** argv) {
  // A run builds tables of hundreds of megabytes and lets them go only at its end. Memory freed on
  // the way (a table's old buffer as it grows, a class file's text) is kept for the allocations
  // that follow, instead of going back to the kernel and coming back page by page, cleared.
  mallopt(M_MMAP_THRESHOLD, 256 << 20);
  mallopt(M_TRIM_THRESHOLD, 1 << 30);
  mallopt(M_TOP_PAD, 16 << 20);
  const std::vector<std::string> args(argv + 1, argv + argc);
  const int code = qto::RunCommandLine(args, std::cout, std::cerr);
  // Paths or grids that never reached their reader (a full disk, a closed pipe) make a failed job,
  // whatever was written before.
  if (!std::cout.flush() && code == 0) {
    std::cerr << "qto: standard output: cannot write\n";
    return 1;
  }
  return code;
}
