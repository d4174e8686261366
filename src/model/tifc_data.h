// A data table: rows in table order plus an index from id (values[0]) to the rows that carry it.
// The model's lookups by id take the first row in table order; on a model of a million elements a
// scan per quantity or property would make the load quadratic, so the table keeps, per id, the
// chain of its rows in ascending order and answers "first row" and "every row" without scanning.
//
// The index follows values[0]. Cells from 1 on may be written through Row(); values[0] is set only
// through Append, SetId or SetCell, which keep the index in step. A row without values has no id.
//
// The index is built lazily: it covers the rows below `indexed_`, and a lookup first brings it up
// to the end of the table. Most tables are filled from a class file and looked up afterwards (or
// never), so appending costs no probe and the catch-up runs as one pass over fresh rows.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "model/records.h"
#include "model/layer.h"

namespace qto::model {

// The id's value when it is a plain decimal number below 10^9 written without leading zeros (the
// one spelling of that number), else -1. Inline: the quantity load asks it of every quantity.
inline int64_t PlainIdNumber(std::string_view id) {
  if (id.empty() || id.size() > 9 || (id[0] == '0' && id.size() > 1)) return -1;
  int64_t n = 0;
  for (const char c : id) {
    if (c < '0' || c > '9') return -1;
    n = n * 10 + (c - '0');
  }
  return n;
}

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
  // Appends every row of `other`, in its order, and leaves it empty.
  void AppendAll(TifcData&& other);
  // Sets values[0] of row i (growing values to one entry if it has none).
  void SetId(size_t i, std::string_view id);
  // Sets values[col] of row i, growing values to col + 1 entries; column 0 goes through SetId. The
  // text may be a cell of the table itself.
  void SetCell(size_t i, size_t col, std::string_view value);
  // Shortens or lengthens the table; new rows are empty and have no id.
  void Resize(size_t n);
  // Makes room for n rows in all, so that appending up to n rows moves no row. Room grows at least
  // twofold, so that reserving class file by class file stays linear.
  void Reserve(size_t n);
  void Clear();

  // The index of the first row whose values[0] equals id, or npos.
  size_t FindFirst(std::string_view id) const;
  // Brings the index up to date now, so that lookups that follow only read it (as several
  // threads may, while no row is added).
  void Index() const { CatchUp(); }
  // The indexes of every row whose values[0] equals id, in table order.
  std::vector<size_t> FindAll(std::string_view id) const;
  // Calls act(i) for each of those rows, in table order; act must not change the table's ids.
  template <typename Act>
  void ForEachRowOf(std::string_view id, Act act) const {
    for (size_t i = FindFirst(id); i != npos; i = next_[i] == kEnd ? npos : next_[i]) act(i);
  }
  // Asks for the memory of the index slot of an id that is about to be looked up (nothing when
  // the index is behind the table).
  void PrefetchId(std::string_view id) const {
    if (!slots_.empty() && indexed_ == rows_.size()) __builtin_prefetch(&slots_[Home(KeyOf(id))]);
  }
  // FindFirst of each id in turn, its found rows (not npos) appended to `rows`. The index slots of
  // later ids are fetched while earlier ones are looked up: on a large table each lookup is
  // otherwise a wait for memory.
  void FindFirstOfEach(std::span<const std::string> ids, std::vector<size_t>& rows) const;
  // The same for `count` ids given by idOf(k): found(k, FindFirst(idOf(k))) for each k in turn.
  template <typename IdOf, typename Found>
  void FindFirstEach(size_t count, IdOf idOf, Found found) const {
    CatchUp();
    constexpr size_t kAhead = 8;
    for (size_t k = 0; k < count; ++k) {
      if (slots_.empty()) {
        found(k, npos);
        continue;
      }
      if (k + kAhead < count) __builtin_prefetch(&slots_[Home(KeyOf(idOf(k + kAhead)))]);
      const std::string_view id = idOf(k);
      const uint32_t first = slots_[Probe(id, KeyOf(id))].first;
      found(k, first == kEnd ? npos : first);
    }
  }
  // Asks for the memory of row i, which the caller is about to reach: first the row itself, then
  // (once the row is in) its values from `col` on.
  void PrefetchRow(size_t i) const { __builtin_prefetch(rows_.data() + i); }
  void Prefetch(size_t i, size_t col) const {
    const auto& values = rows_[i].values;
    if (col < values.size()) __builtin_prefetch(values.data() + col, 1);
  }
  // Calls act(values) with the values of each of `rows` in turn, for writing every cell but
  // values[0]. The rows lie anywhere in a large table: each is asked for a few rows ahead, first
  // the row, then its values from `col` on.
  template <typename Act>
  void ForEachRowAhead(std::span<const size_t> rows, size_t col, Act act) {
    constexpr size_t kRowAhead = 8;
    constexpr size_t kCellAhead = 4;
    for (size_t r = 0; r < rows.size(); ++r) {
      if (r + kRowAhead < rows.size()) PrefetchRow(rows[r + kRowAhead]);
      if (r + kCellAhead < rows.size()) Prefetch(rows[r + kCellAhead], col);
      act(rows_[rows[r]].values);
    }
  }

 private:
  // One id of the index: an open hash table probed in line, 16 bytes a slot, so that a row costs
  // no allocation and a lookup mostly one cache line. An id of up to kInlineId bytes is the key
  // itself (bytes and length), so that a lookup reads no row; a longer one keys by its hash and is
  // compared with values[0] of the chain's first row.
  struct Slot {
    uint64_t key;
    uint32_t first;  // kEnd: an empty chain (kept for a short id, which may come back)
    uint32_t last;
  };
  static constexpr size_t kInlineId = 7;
  // Keys by their top byte: 0..7 the length of an inline id, 0xFF a long id; two more mark slots.
  static constexpr uint64_t kLongKey = uint64_t{0xFF} << 56;
  static constexpr uint64_t kFreeKey = uint64_t{0xFE} << 56;
  static constexpr uint64_t kDeadKey = uint64_t{0xFD} << 56;  // a long id whose rows all went
  static constexpr uint32_t kEnd = 0xFFFFFFFF;                // no row
  static constexpr uint32_t kUnlinked = 0xFFFFFFFE;           // next_ of an indexed row without values

  static uint64_t KeyOf(std::string_view id);
  size_t Home(uint64_t key) const { return static_cast<size_t>((key * 0x9E3779B97F4A7C15ull) >> shift_); }
  std::string_view IdOf(size_t row) const { return rows_[row].values[0].value; }
  // The slot of `id`, or the free slot where it would go.
  size_t Probe(std::string_view id, uint64_t key) const;
  // Rebuilds the index with room for `more` ids besides the live ones, dropping dead slots.
  void Grow(size_t more) const;
  // Brings the index up to the end of the table.
  void CatchUp() const;
  void Link(size_t i) const;
  void Unlink(size_t i) const;

  std::vector<TifcRow> rows_;
  // The index is a cache over rows_ that const lookups complete; the loader is single-threaded.
  mutable size_t indexed_ = 0;           // rows below are in the index
  mutable std::vector<uint32_t> next_;   // per indexed row: next row with the same id, kEnd, or kUnlinked
  mutable std::vector<uint32_t> prev_;   // per indexed row: previous row with the same id, or kEnd
  mutable std::vector<Slot> slots_;      // a power of two long, at most half used (dead slots count)
  mutable size_t used_ = 0;
  mutable unsigned shift_ = 64;          // 64 - log2(slots_.size())
};

}  // namespace qto::model
