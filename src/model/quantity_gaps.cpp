/*
 * Numbers the reasons for missing quantities, so that rows hold a small code instead of text, and
 * tells whether a row has any measured value.
 */
#include "model/quantity_gaps.h"

#include <algorithm>

#include "model/project_model.h"
#include "text/quantity_kinds.h"

namespace qto::model {

QuantityGaps::Code QuantityGaps::CodeOf(std::string_view reason) {
  // Code 0 is the empty text that texts_ starts with.
  if (reason.empty()) return 0;
  const auto found = std::find(texts_.begin(), texts_.end(), reason);
  if (found != texts_.end()) return static_cast<Code>(found - texts_.begin());
  texts_.emplace_back(reason);
  // The code is the text's position, so entries must never move.
  return static_cast<Code>(texts_.size() - 1);
}

std::vector<size_t> MeasuredValueIndexes(const TifcHead& head) {
  std::vector<size_t> measured;
  for (size_t j = 0; j < head.size(); ++j) {
    const QuantityKindRow* kind = RowOf(head[j].kind);
    if (kind && kind->geometric) measured.push_back(QuantityValueIndex(j));
  }
  return measured;
}

bool HasMeasuredValue(const TifcRow& row, const std::vector<size_t>& measured) {
  // A row too short to reach a column counts as empty there.
  return std::any_of(measured.begin(), measured.end(),
                     [&](size_t k) { return k < row.values.size() && !row.values[k].value.empty(); });
}

}  // namespace qto::model
