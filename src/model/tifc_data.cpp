#include "model/tifc_data.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <functional>
#include <utility>

#include "text/error.h"

namespace qto::model {

size_t TifcData::Append(TifcRow row) {
  rows_.push_back(std::move(row));
  return rows_.size() - 1;
}

void TifcData::AppendAll(TifcData&& other) {
  if (&other == this) return;
  if (rows_.empty()) {
    *this = std::move(other);
    other.Clear();
    return;
  }
  Reserve(rows_.size() + other.rows_.size());
  for (TifcRow& row : other.rows_) rows_.push_back(std::move(row));
  other.Clear();
}

void TifcData::SetId(size_t i, std::string_view id) {
  const bool indexed = i < indexed_;
  if (indexed) Unlink(i);
  auto& values = rows_[i].values;
  if (values.empty()) values.resize(1);
  values[0].value = id;
  if (indexed) Link(i);
}

void TifcData::SetCell(size_t i, size_t col, std::string_view value) {
  if (col == 0) {
    SetId(i, value);
    return;
  }
  auto& values = rows_[i].values;
  const bool hadId = !values.empty();
  std::string kept;
  if (values.size() < col + 1) {
    // Short text is kept inside the cells, which growing the row may move: such text is copied
    // first when it is this row's own.
    const auto* first = reinterpret_cast<const char*>(values.data());
    const auto* last = reinterpret_cast<const char*>(values.data() + values.size());
    std::less<const char*> before;
    if (!values.empty() && !before(value.data(), first) && before(value.data(), last)) value = kept.assign(value);
    values.resize(col + 1);
  }
  values[col].value = value;
  // Growing an empty row gives it an (empty) id, as a scan over values[0] would see it.
  if (!hadId && i < indexed_) Link(i);
}

void TifcData::Resize(size_t n) {
  if (n < indexed_) {
    // Rows leave from the back, so each one is the last of its chain when it is unlinked.
    for (size_t i = indexed_; i-- > n;) Unlink(i);
    indexed_ = n;
    next_.resize(n);
    prev_.resize(n);
  }
  rows_.resize(n);
}

void TifcData::Reserve(size_t n) {
  if (n > rows_.capacity()) rows_.reserve(std::max(n, 2 * rows_.capacity()));
}

void TifcData::Clear() {
  rows_.clear();
  indexed_ = 0;
  next_.clear();
  prev_.clear();
  slots_.clear();
  used_ = 0;
  shift_ = 64;
}

size_t TifcData::FindFirst(std::string_view id) const {
  CatchUp();
  if (slots_.empty()) return npos;
  const uint32_t first = slots_[Probe(id, KeyOf(id))].first;
  return first == kEnd ? npos : first;
}

std::vector<size_t> TifcData::FindAll(std::string_view id) const {
  std::vector<size_t> found;
  for (size_t i = FindFirst(id); i != npos; i = next_[i] == kEnd ? npos : next_[i]) found.push_back(i);
  return found;
}

void TifcData::FindFirstOfEach(std::span<const std::string> ids, std::vector<size_t>& rows) const {
  FindFirstEach(
      ids.size(), [&](size_t k) -> std::string_view { return ids[k]; },
      [&](size_t, size_t row) {
        if (row != npos) rows.push_back(row);
      });
}

uint64_t TifcData::KeyOf(std::string_view id) {
  if (id.size() > kInlineId) return kLongKey | (std::hash<std::string_view>{}(id) >> 8);
  uint64_t bytes = 0;
  if constexpr (std::endian::native == std::endian::little) {
    if (!id.empty()) std::memcpy(&bytes, id.data(), id.size());
  } else {
    for (size_t k = 0; k < id.size(); ++k) bytes |= uint64_t{static_cast<unsigned char>(id[k])} << (8 * k);
  }
  return bytes | uint64_t{id.size()} << 56;
}

size_t TifcData::Probe(std::string_view id, uint64_t key) const {
  const size_t mask = slots_.size() - 1;
  for (size_t s = Home(key);; s = (s + 1) & mask) {
    const Slot& slot = slots_[s];
    if (slot.key == kFreeKey) return s;
    // A long key is a hash: the id itself is the first row's. A long slot never has an empty chain.
    if (slot.key == key && (key < kLongKey || IdOf(slot.first) == id)) return s;
  }
}

void TifcData::Grow(size_t more) const {
  size_t live = 0;
  for (const Slot& slot : slots_) live += slot.key != kFreeKey && slot.key != kDeadKey && slot.first != kEnd;
  // At most a third used after the rebuild, so that rebuilds stay rare even without growth.
  size_t count = std::max<size_t>(16, slots_.size());
  unsigned shift = 60;
  for (size_t c = 16; c < count; c *= 2) --shift;
  while ((live + more) * 3 > count) {
    count *= 2;
    --shift;
  }
  std::vector<Slot> old(count, Slot{kFreeKey, kEnd, kEnd});
  old.swap(slots_);
  shift_ = shift;
  used_ = live;
  const size_t mask = count - 1;
  for (const Slot& slot : old) {
    if (slot.key == kFreeKey || slot.key == kDeadKey || slot.first == kEnd) continue;
    size_t s = Home(slot.key);
    while (slots_[s].key != kFreeKey) s = (s + 1) & mask;
    slots_[s] = slot;
  }
}

void TifcData::CatchUp() const {
  const size_t n = rows_.size();
  if (indexed_ == n) return;
  if (n >= kUnlinked) throw Error("a data table of " + std::to_string(n) + " rows is too large to index");
  const size_t from = indexed_;
  next_.resize(n, kUnlinked);
  prev_.resize(n, kEnd);
  indexed_ = n;
  if ((used_ + (n - from)) * 2 > slots_.size()) Grow(n - from);
  // The rows' slots lie anywhere in a large index: each is asked for a few rows ahead.
  constexpr size_t kAhead = 8;
  for (size_t i = from; i < n; ++i) {
    if (i + kAhead < n && !rows_[i + kAhead].values.empty()) __builtin_prefetch(&slots_[Home(KeyOf(IdOf(i + kAhead)))]);
    Link(i);
  }
}

void TifcData::Link(size_t i) const {
  if (next_[i] != kUnlinked || rows_[i].values.empty()) return;
  if ((used_ + 1) * 2 > slots_.size()) Grow(1);
  const std::string_view id = IdOf(i);
  const uint64_t key = KeyOf(id);
  Slot& slot = slots_[Probe(id, key)];
  if (slot.key == kFreeKey) {
    slot.key = key;
    ++used_;
  }
  // Appending is the common case: the new row goes after the last one.
  const uint32_t row = static_cast<uint32_t>(i);
  uint32_t before = slot.last;
  while (before != kEnd && before > row) before = prev_[before];
  const uint32_t after = before == kEnd ? slot.first : next_[before];
  prev_[i] = before;
  next_[i] = after;
  if (before == kEnd) slot.first = row; else next_[before] = row;
  if (after == kEnd) slot.last = row; else prev_[after] = row;
}

void TifcData::Unlink(size_t i) const {
  if (next_[i] == kUnlinked) return;
  const std::string_view id = IdOf(i);
  Slot& slot = slots_[Probe(id, KeyOf(id))];
  if (prev_[i] == kEnd) slot.first = next_[i]; else next_[prev_[i]] = next_[i];
  if (next_[i] == kEnd) slot.last = prev_[i]; else prev_[next_[i]] = prev_[i];
  next_[i] = kUnlinked;
  prev_[i] = kEnd;
  // A long id is known only through its rows; its emptied slot stays taken for the probes that
  // passed it, and still counts as used.
  if (slot.first == kEnd && slot.key >= kLongKey) slot.key = kDeadKey;
}

}  // namespace qto::model
