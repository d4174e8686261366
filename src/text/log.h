// The log: progress and warning lines, appended one at a time. The window appends them to its
// memo; the command line writes them to standard error; tests collect them.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace qto {

using Log = std::function<void(std::string_view line)>;

// A log that keeps its lines, for tests and for callers that show them later.
struct LogLines {
  std::vector<std::string> lines;
  Log sink() {
    return [this](std::string_view line) { lines.emplace_back(line); };
  }
};

}  // namespace qto
