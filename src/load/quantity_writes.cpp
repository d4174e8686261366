#include "load/quantity_writes.h"

#include <algorithm>
#include <stdexcept>

namespace qto::load {

namespace {

void Write(const QuantityValue& v) {
  auto& row = v.table->Row(v.row).values;
  if (v.k >= row.size()) return;
  if (v.source != 0 && v.sources && !v.sources->Take(v.row, v.k, v.source)) return;
  row[v.k].value = v.value;
}

// Writes the values valueAt(0) to valueAt(count - 1) that `take` accepts, in order. The rows lie
// anywhere in large tables: each is asked for a few values ahead, first the row, then its cell.
template <typename ValueAt, typename Take>
void WriteValues(size_t count, ValueAt valueAt, Take take) {
  constexpr size_t kRowAhead = 16;
  constexpr size_t kCellAhead = 8;
  for (size_t i = 0; i < count; ++i) {
    if (i + kRowAhead < count) {
      const QuantityValue ahead = valueAt(i + kRowAhead);
      if (take(ahead)) ahead.table->PrefetchRow(ahead.row);
    }
    if (i + kCellAhead < count) {
      const QuantityValue ahead = valueAt(i + kCellAhead);
      if (take(ahead)) ahead.table->Prefetch(ahead.row, ahead.k);
    }
    const QuantityValue value = valueAt(i);
    if (take(value)) Write(value);
  }
}

template <typename Take>
void WriteValues(const QuantityValues& values, Take take) {
  WriteValues(values.size(), [&](size_t i) -> const QuantityValue& { return values[i]; }, take);
}

}  // namespace

void WriteQuantityValue(const QuantityValue& value) { Write(value); }

void QuantityWrites::Add(TifcData& table, ValueSources* sources, size_t row, size_t k, SourceCode source,
                         std::string_view value) {
  if (row > UINT32_MAX || k > UINT32_MAX) throw std::length_error("a quantity table of four billion rows or columns");
  // The values kept so far are written first when the text would outgrow its 32-bit offsets:
  // written in order, they end as if written in one go.
  if (text_.size() + value.size() > UINT32_MAX) Apply();
  auto place = std::find_if(tables_.begin(), tables_.end(),
                            [&](const Table& t) { return t.rows == &table && t.sources == sources; });
  if (place == tables_.end()) {
    if (tables_.size() > UINT8_MAX) {
      Apply();
      tables_.clear();
    }
    tables_.push_back(Table{&table, sources});
    place = tables_.end() - 1;
  }
  writes_.push_back(Write{static_cast<uint32_t>(row), static_cast<uint32_t>(k), static_cast<uint32_t>(text_.size()),
                          static_cast<uint32_t>(value.size()), source, static_cast<uint8_t>(place - tables_.begin())});
  text_.append(value);
}

void QuantityWrites::Apply() {
  const std::string_view text = text_;
  WriteValues(
      writes_.size(),
      [&](size_t i) {
        const Write& w = writes_[i];
        const Table& table = tables_[w.table];
        return QuantityValue{table.rows, table.sources, w.row, w.k, w.source, text.substr(w.offset, w.size)};
      },
      [](const QuantityValue&) { return true; });
  writes_.clear();
  text_.clear();
}

void WriteQuantityValues(QuantityValues& values) {
  WriteValues(values, [](const QuantityValue&) { return true; });
  values.clear();
}

void WriteQuantityValuesIn(const QuantityValues& values, const std::vector<char>& cells, bool marked) {
  WriteValues(values, [&](const QuantityValue& v) { return (v.k < cells.size() && cells[v.k]) == marked; });
}

}  // namespace qto::load
