// The values that wait to be written into quantity rows, and their writing in order. The class
// data loader keeps them while the quantity files or the steps beside them are read, and every
// handler family that gives quantity values (quantities, property sets, computed values) writes
// through here, so that a value's rank is weighed in one place.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <string>
#include <string_view>
#include <vector>

#include "model/project_model.h"
#include "load/layer.h"

namespace qto::load {

// A value for a quantity row that waits to be written: a view of a property's nominal value in
// the single-value table, which no step changes before the values are written.
struct QuantityValue {
  TifcData* table;
  ValueSources* sources;  // of the table's cells; null or code 0: written unranked
  uint32_t row;
  uint32_t k;  // in values; a k beyond the row is no value, as when written at once
  SourceCode source;
  std::string_view value;
};

// Writes the value unless its cell holds one of a higher-ranked source (quantity_sources.h).
void WriteQuantityValue(const QuantityValue& value);

// The values waiting, in the order given: a deque, as hundreds of thousands may wait and a vector
// would copy them into fresh memory each time it grows.
using QuantityValues = std::deque<QuantityValue>;

// Writes the waiting values in order, and empties the list.
void WriteQuantityValues(QuantityValues& values);

// Writes, in order, the waiting values whose cell index k is marked in `cells` (with `marked`
// false: is not), and leaves the list as it is. The two kinds touch different cells, so the two
// writes may run at once.
void WriteQuantityValuesIn(const QuantityValues& values, const std::vector<char>& cells, bool marked);

// The values a quantity class file gives quantity rows, kept as read and written once the file is
// read, in the same order: on a large model the rows lie all over memory, and written in one go
// each can be asked for a few writes ahead instead of waited for.
class QuantityWrites {
 public:
  // A value for cell k of the table's row; a k beyond the row is no value, as when written at once.
  void Add(TifcData& table, ValueSources* sources, size_t row, size_t k, SourceCode source, std::string_view value);
  // Writes every value in order, and empties the list.
  void Apply();

 private:
  // 20 bytes: a large model's quantity files give hundreds of thousands of values. The tables
  // written to are two (spaces and elements), each named by its place in tables_.
  struct Write {
    uint32_t row;
    uint32_t k;
    uint32_t offset;  // of the value in text_
    uint32_t size;
    SourceCode source;
    uint8_t table;
  };
  struct Table {
    TifcData* rows;
    ValueSources* sources;
  };
  static_assert(sizeof(Write) == 20);
  std::vector<Table> tables_;
  std::vector<Write> writes_;
  std::string text_;
};

}  // namespace qto::load
