// Why a space or element row has no quantity: the conversion's reason (no body, surfaces that do
// not close, an item kind not read) or the load's (no computed-quantity file, the file's values
// only, a class not measured). The reports carry it as NoQuantityReason, the load counts each
// reason in a warning, so that no empty row goes unexplained.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "model/tifc_data.h"
#include "model/layer.h"

namespace qto::model {

class QuantityGaps {
 public:
  using Code = uint16_t;  // 0: no reason (the row has a quantity, or none was looked for)

  // The code of a reason's text, the same for the same text.
  Code CodeOf(std::string_view reason);
  std::string_view TextOf(Code code) const { return code < texts_.size() ? std::string_view(texts_[code]) : std::string_view(); }

  // Per row of SpaceQuantity and of BldgElementQuantity; rows past the end have no reason.
  std::vector<Code> space;
  std::vector<Code> element;

  static std::string_view At(const std::vector<Code>& codes, size_t row, const QuantityGaps& gaps) {
    return row < codes.size() ? gaps.TextOf(codes[row]) : std::string_view();
  }

 private:
  std::vector<std::string> texts_{std::string()};
};

// The value indexes of a quantity head's area, length and volume columns: a row with a value in one
// of them has a quantity.
std::vector<size_t> MeasuredValueIndexes(const TifcHead& head);
bool HasMeasuredValue(const TifcRow& row, const std::vector<size_t>& measured);

}  // namespace qto::model
