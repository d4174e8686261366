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
  // Makes room for n rows in all, so that appending up to n rows moves no row and rebuilds no
  // index. Room grows at least twofold, so that reserving class file by class file stays linear.
  void Reserve(size_t n);
  void Clear();

  // The index of the first row whose values[0] equals id, or npos.
  size_t FindFirst(std::string_view id) const;
  // The indexes of every row whose values[0] equals id, in table order.
  std::vector<size_t> FindAll(std::string_view id) const;

 private:
  // One id of the index: a hash table of its own, open and probed in line, so that a row costs no
  // allocation (a table of a million rows would otherwise hold a million nodes and keys). A short
  // id (instance ids are numbers) is kept in the slot, so that a lookup reads no row; a longer one
  // is values[0] of the chain's first row.
  static constexpr size_t kInlineId = 14;
  struct Slot {
    size_t hash = 0;
    size_t first = npos;  // npos: a free slot
    size_t last = npos;
    char id[kInlineId] = {};
    unsigned char length = 0;  // of the id when it is kept here, else kLongId
    bool removed = false;      // a slot freed by Unlink, passed over by lookups
  };
  static constexpr unsigned char kLongId = 0xFF;
  bool SlotHolds(const Slot& slot, std::string_view id) const;

  size_t Hash(std::string_view id) const { return std::hash<std::string_view>{}(id); }
  const std::string& IdOf(size_t row) const { return rows_[row].values[0].value; }
  // The slot of `id`, or the free slot where it would go.
  size_t Probe(std::string_view id, size_t hash) const;
  // Rebuilds the index with at least `minSlots` slots (a power of two, twice the current at least).
  void Grow(size_t minSlots = 0);
  void Link(size_t i);
  void Unlink(size_t i);

  std::vector<TifcRow> rows_;
  std::vector<size_t> next_;  // next row with the same id, npos at the end of the chain
  std::vector<size_t> prev_;
  std::vector<char> linked_;  // whether row i is in a chain (it has a values[0])
  std::vector<Slot> slots_;   // a power of two long, at most half used (removed slots count)
  size_t used_ = 0;
};

}  // namespace qto
