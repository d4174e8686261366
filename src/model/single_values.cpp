/*
 * Holds rows of id, name and value as views into the table's own text store, and finds rows by id.
 * Adding, resizing or merging rows discards what earlier searches learned, and the next FindFirst
 * works it out again: sorted numbers when the ids ascend, a hash index otherwise. These caches
 * fill inside const methods, so searches from several threads need Index() first.
 */
#include "model/single_values.h"

#include <algorithm>
#include <stdexcept>
#include <utility>

#include "model/tifc_data.h"

namespace qto::model {

void SingleValueTable::Changed() {
  ascending_ = -1;
  // The swap frees the memory too; IdsAscend appends to numbers_ and relies on finding it empty.
  std::vector<uint32_t>().swap(numbers_);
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

// Searches look at ids alone, so what they learned stays valid here.
void SingleValueTable::SetName(size_t row, std::string_view name) { rows_.at(row).name = text_.Keep(name); }

void SingleValueTable::SetValue(size_t row, std::string_view value) { rows_.at(row).value = text_.Keep(value); }

void SingleValueTable::AppendAll(SingleValueTable&& other) {
  if (this == &other) return;
  if (rows_.empty()) {
    rows_ = std::move(other.rows_);
  } else {
    // The copied rows stay valid because text_ takes over the blocks they view.
    rows_.insert(rows_.end(), other.rows_.begin(), other.rows_.end());
  }
  text_.TakeOver(std::move(other.text_));
  other.rows_.clear();
  other.Changed();
  Changed();
}

bool SingleValueTable::IdsAscend() const {
  // Ids 5, 7, 12 give three numbers for three rows, so 1; with 5, 12, 7 the loop stops at 7,
  // leaving two, so 0.
  if (ascending_ < 0) {
    numbers_.reserve(rows_.size());
    int64_t previous = -1;
    for (const Row& row : rows_) {
      const int64_t number = PlainIdNumber(row.id.view());  // below 10^9: fits 32 bits
      if (number <= previous) break;
      numbers_.push_back(static_cast<uint32_t>(number));
      previous = number;
    }
    ascending_ = numbers_.size() == rows_.size() ? 1 : 0;
    if (!ascending_) std::vector<uint32_t>().swap(numbers_);
  }
  return ascending_ == 1;
}

size_t SingleValueTable::FindFirst(std::string_view id) const {
  if (IdsAscend()) {
    const int64_t number = PlainIdNumber(id);
    if (number < 0) return npos;
    const auto at = std::lower_bound(numbers_.begin(), numbers_.end(), static_cast<uint32_t>(number));
    return at != numbers_.end() && *at == number ? static_cast<size_t>(at - numbers_.begin()) : npos;
  }
  if (!indexed_) {
    firstRowOf_.reserve(rows_.size());
    // try_emplace keeps the first row of a repeated id; rows without an id are left out, so an
    // empty id gives npos.
    for (size_t row = 0; row < rows_.size(); ++row)
      if (!rows_[row].id.empty()) firstRowOf_.try_emplace(rows_[row].id.view(), static_cast<uint32_t>(row));
    indexed_ = true;
  }
  const auto found = firstRowOf_.find(id);
  return found == firstRowOf_.end() ? npos : found->second;
}

}  // namespace qto::model
