// A data table: rows in table order plus an index from id (values[0]) to the rows that carry it.
// The model's lookups by id take the first row in table order; on a model of a million elements a
// scan per quantity or property would make the load quadratic, so the table keeps, per id, the
// chain of its rows in ascending order and answers "first row" and "every row" without scanning.
//
// The index follows values[0]. Cells from 1 on may be written through Row(); values[0] is set only
// through Append, SetId or SetCell, which keep the index in step. A row without values has no id.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "model/records.h"

namespace qto {

class TifcData {
 public:
  static constexpr size_t npos = static_cast<size_t>(-1);

  size_t size() const { return rows_.size(); }
  bool empty() const { return rows_.empty(); }
  const TifcRow& operator[](size_t i) const { return rows_[i]; }
  const std::vector<TifcRow>& rows() const { return rows_; }
  auto begin() const { return rows_.begin(); }
  auto end() const { return rows_.end(); }

  // Writable access for every cell but values[0].
  TifcRow& Row(size_t i) { return rows_[i]; }

  // Appends a row and returns its index.
  size_t Append(TifcRow row);
  // Sets values[0] of row i (growing values to one entry if it has none).
  void SetId(size_t i, std::string id);
  // Sets values[col] of row i, growing values to col + 1 entries; column 0 goes through SetId.
  void SetCell(size_t i, size_t col, std::string value);
  // Shortens or lengthens the table; new rows are empty and have no id.
  void Resize(size_t n);
  void Clear();

  // The index of the first row whose values[0] equals id, or npos.
  size_t FindFirst(std::string_view id) const;
  // The indexes of every row whose values[0] equals id, in table order.
  std::vector<size_t> FindAll(std::string_view id) const;

 private:
  struct Chain {
    size_t first = npos;
    size_t last = npos;
  };
  struct Hash {
    using is_transparent = void;
    size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
  };

  void Link(size_t i);
  void Unlink(size_t i);

  std::vector<TifcRow> rows_;
  std::vector<size_t> next_;  // next row with the same id, npos at the end of the chain
  std::vector<size_t> prev_;
  std::vector<char> linked_;  // whether row i is in a chain (it has a values[0])
  std::unordered_map<std::string, Chain, Hash, std::equal_to<>> index_;
};

}  // namespace qto
