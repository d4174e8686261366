// A grid's content as text, for comparing what a grid holds in one expectation.
#pragma once

#include <string>
#include <vector>

#include "ui/controls.h"
#include "support/layers.h"

namespace qto::test {

// Every row of `grid` from row 0 (the titles), cells joined by tabs.
inline std::vector<std::string> GridRows(const StringGrid& grid) {
  std::vector<std::string> rows;
  for (int row = 0; row < grid.RowCount(); ++row) {
    std::string line;
    for (int col = 0; col < grid.ColCount(); ++col) line += (col ? "\t" : "") + grid.Cell(col, row);
    rows.push_back(line);
  }
  return rows;
}

}  // namespace qto::test
