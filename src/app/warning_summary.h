// Warnings of a run gathered by kind, for the command line's short report at the end of a run.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "app/layer.h"

namespace qto::app {

// The warnings of a run without --verbose, gathered by kind so that a model with thousands of them
// still gives a few lines. A warning is a log line holding "> Warning :"; its kind is its message
// with every path, file and class name it holds replaced by "*" (a file keeping its extension), so
// that 12 missing class files are one kind, and a text never seen before is still a kind of its
// own. A message that already counts per class ("...: 1591 IfcElementAssembly, 409 IfcPlate") is
// a kind of its own, written as it stands.
class WarningSummary {
 public:
  static constexpr size_t kMostLines = 12;  // with the summary lines and an error, under 20 in all
  static constexpr size_t kMostNames = 3;   // named on a kind's line before "..."

  // Keeps `line` when it is a warning; other lines are let go.
  void Add(std::string_view line);

  // One line per kind, in the order the kinds first came: "qto: warning: " and the message itself
  // when the kind has one, else the count of distinct messages, what they say and the first names.
  // Past kMostLines kinds, the last line counts the rest.
  std::vector<std::string> Lines() const;

 private:
  struct Kind {
    std::string key;
    std::string first;                          // the first message, for a kind of one
    std::vector<std::string> names;             // the first name of each message, the first few
    std::unordered_set<std::string> messages;   // distinct: a class that fails twice counts once
  };
  std::vector<Kind> kinds_;
  std::unordered_map<std::string, size_t> kindOfKey_;
};

}  // namespace qto::app
