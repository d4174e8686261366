// Rows of a model built by hand in a test.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "model/records.h"

namespace qto::test {

// A row of that class with those cells; cells[0] is the instance id.
inline model::TifcRow MakeRow(std::string cls, std::vector<std::string> values) {
  model::TifcRow row;
  row.IfcClass = std::move(cls);
  for (std::string& v : values) row.values.push_back(model::TifcValue{std::move(v)});
  return row;
}

}  // namespace qto::test
