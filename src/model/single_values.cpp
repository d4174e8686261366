#include "model/single_values.h"

#include <stdexcept>
#include <utility>

#include "model/tifc_data.h"

namespace qto::model {

void SingleValueTable::Changed() {
  ascending_ = -1;
  if (indexed_) {
    firstRowOf_.clear();
    indexed_ = false;
  }
}

void SingleValueTable::Resize(size_t rows) {
  rows_.resize(rows);
  Changed();
}

void SingleValueTable::Add(std::string_view id) {
  if (rows_.size() >= UINT32_MAX) throw std::length_error("more than 4 billion single values");
  rows_.push_back(Row{text_.Keep(id), {}, {}});
  Changed();
}

void SingleValueTable::SetName(size_t row, std::string_view name) { rows_.at(row).name = text_.Keep(name); }

void SingleValueTable::SetValue(size_t row, std::string_view value) { rows_.at(row).value = text_.Keep(value); }

void SingleValueTable::AppendAll(SingleValueTable&& other) {
  if (this == &other) return;
  if (rows_.empty()) {
    rows_ = std::move(other.rows_);
  } else {
    rows_.insert(rows_.end(), other.rows_.begin(), other.rows_.end());
  }
  text_.TakeOver(std::move(other.text_));
  other.rows_.clear();
  other.Changed();
  Changed();
}

bool SingleValueTable::IdsAscend() const {
  if (ascending_ < 0) {
    int64_t previous = -1;
    bool ascend = true;
    for (const Row& row : rows_) {
      const int64_t number = PlainIdNumber(row.id.view());
      if (number <= previous) {
        ascend = false;
        break;
      }
      previous = number;
    }
    ascending_ = ascend ? 1 : 0;
  }
  return ascending_ == 1;
}

size_t SingleValueTable::FindFirst(std::string_view id) const {
  if (IdsAscend()) {
    const int64_t number = PlainIdNumber(id);
    if (number < 0) return npos;
    size_t low = 0;
    size_t high = rows_.size();
    while (low < high) {
      const size_t mid = low + (high - low) / 2;
      if (PlainIdNumber(rows_[mid].id.view()) < number)
        low = mid + 1;
      else
        high = mid;
    }
    return low < rows_.size() && PlainIdNumber(rows_[low].id.view()) == number ? low : npos;
  }
  if (!indexed_) {
    firstRowOf_.reserve(rows_.size());
    for (size_t row = 0; row < rows_.size(); ++row)
      if (!rows_[row].id.empty()) firstRowOf_.try_emplace(rows_[row].id.view(), static_cast<uint32_t>(row));
    indexed_ = true;
  }
  const auto found = firstRowOf_.find(id);
  return found == firstRowOf_.end() ? npos : found->second;
}

}  // namespace qto::model
