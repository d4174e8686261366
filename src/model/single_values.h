// The single-value properties of a model, as the take-off reads them: each one's id, name and
// nominal value. A large model has hundreds of thousands; each takes 24 bytes and its text.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "model/stored_text.h"
#include "model/layer.h"

namespace qto::model {

class SingleValueTable {
 public:
  static constexpr size_t npos = static_cast<size_t>(-1);

  struct Row {
    StoredText id;
    StoredText name;
    StoredText value;
  };

  size_t size() const { return rows_.size(); }
  bool empty() const { return rows_.empty(); }
  const Row& operator[](size_t row) const { return rows_[row]; }
  std::vector<Row>::const_iterator begin() const { return rows_.begin(); }
  std::vector<Row>::const_iterator end() const { return rows_.end(); }

  void Reserve(size_t rows) { rows_.reserve(rows); }
  // Exactly `rows` rows: the last ones dropped, or rows without id, name or value added.
  void Resize(size_t rows);
  // Appends a row with the id and an empty name and value.
  void Add(std::string_view id);
  void SetName(size_t row, std::string_view name);
  void SetValue(size_t row, std::string_view value);
  // Appends the rows of `other`, whose text this table takes over; `other` is left empty.
  void AppendAll(SingleValueTable&& other);

  // Whether the ids are plain numbers in strictly ascending order, as a conversion writes them:
  // then no id is on two rows. Found out once after each change.
  bool IdsAscend() const;
  // The first row with the id, or npos: by bisection when the ids ascend, else by an index made
  // at the first search after a change.
  size_t FindFirst(std::string_view id) const;
  // Finds out now what the first search would, so that searches from several threads only read.
  void Index() const { (void)FindFirst({}); }

 private:
  void Changed();

  std::vector<Row> rows_;
  TextStore text_;
  // What searches found out about the rows since the last change: whether the ids ascend, and
  // then their numbers, which a bisection reads far faster than the rows and their text.
  mutable int8_t ascending_ = -1;  // -1: not known yet
  mutable std::vector<uint32_t> numbers_;
  mutable bool indexed_ = false;
  mutable std::unordered_map<std::string_view, uint32_t> firstRowOf_;
};

}  // namespace qto::model
