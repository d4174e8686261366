// The table of layers (src/layers.txt) as the layering test reads it, and the check of one file's
// includes against it. Kept apart from the test so that the check itself is tried on small cases.
#pragma once

#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace qto::test {

struct LayerTable {
  std::vector<std::string> layers;                      // bottom first, as the file lists them
  std::map<std::string, std::set<std::string>> uses;    // the layers each one may include
};

// Rows of "layer used...", words split by blanks; '#' starts a comment line.
LayerTable ReadLayerTable(std::string_view text);

// The layer a path under src/ belongs to ("app/qt/icons.cpp" -> "app/qt"): the longest layer that
// is a folder prefix of it, or empty when none is.
std::string LayerOf(const LayerTable& table, std::string_view path);

// An #include "..." of a file that the table does not allow.
struct BadArrow {
  std::string file;
  int line = 0;
  std::string from;
  std::string to;        // empty when the included path names no layer
  std::string include;   // the path as written
};
std::string Describe(const BadArrow& arrow);

// The includes of `text` (the file at `path` under src/) that name another layer than its own and
// one its row does not list, or no layer at all. Only "..." includes count: <...> are the system's.
std::vector<BadArrow> BadArrowsOf(const LayerTable& table, std::string_view path, std::string_view text);

// The table as docs/ARCHITECTURE.md shows it, a Markdown table, the top layer first.
std::string MarkdownOf(const LayerTable& table);

}  // namespace qto::test
