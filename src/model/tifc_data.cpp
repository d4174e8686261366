#include "model/tifc_data.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace qto {

size_t TifcData::Append(TifcRow row) {
  rows_.push_back(std::move(row));
  next_.push_back(npos);
  prev_.push_back(npos);
  linked_.push_back(0);
  const size_t i = rows_.size() - 1;
  Link(i);
  return i;
}

void TifcData::SetId(size_t i, std::string id) {
  Unlink(i);
  auto& values = rows_[i].values;
  if (values.empty()) values.resize(1);
  values[0].value = std::move(id);
  Link(i);
}

void TifcData::SetCell(size_t i, size_t col, std::string value) {
  if (col == 0) {
    SetId(i, std::move(value));
    return;
  }
  auto& values = rows_[i].values;
  const bool hadId = !values.empty();
  if (values.size() < col + 1) values.resize(col + 1);
  values[col].value = std::move(value);
  // Growing an empty row gives it an (empty) id, as a scan over values[0] would see it.
  if (!hadId) Link(i);
}

void TifcData::Resize(size_t n) {
  // Rows leave from the back, so each one is the last of its chain when it is unlinked.
  while (rows_.size() > n) {
    Unlink(rows_.size() - 1);
    rows_.pop_back();
    next_.pop_back();
    prev_.pop_back();
    linked_.pop_back();
  }
  rows_.resize(n);
  next_.resize(n, npos);
  prev_.resize(n, npos);
  linked_.resize(n, 0);
}

void TifcData::Reserve(size_t n) {
  if (n > rows_.capacity()) {
    const size_t room = std::max(n, 2 * rows_.capacity());
    rows_.reserve(room);
    next_.reserve(room);
    prev_.reserve(room);
    linked_.reserve(room);
  }
  // Each new row may bring a new id; the index stays at most half used.
  const size_t ids = used_ + (n > rows_.size() ? n - rows_.size() : 0);
  if (ids * 2 > slots_.size()) Grow(ids * 2);
}

void TifcData::Clear() {
  rows_.clear();
  next_.clear();
  prev_.clear();
  linked_.clear();
  slots_.clear();
  used_ = 0;
}

size_t TifcData::Probe(std::string_view id, size_t hash) const {
  const size_t mask = slots_.size() - 1;
  for (size_t s = hash & mask;; s = (s + 1) & mask) {
    const Slot& slot = slots_[s];
    if (slot.first == npos && !slot.removed) return s;
    if (!slot.removed && slot.hash == hash && SlotHolds(slot, id)) return s;
  }
}

bool TifcData::SlotHolds(const Slot& slot, std::string_view id) const {
  if (slot.length != kLongId) return slot.length == id.size() && (id.empty() || std::memcmp(slot.id, id.data(), id.size()) == 0);
  return id.size() > kInlineId && IdOf(slot.first) == id;
}

void TifcData::Grow(size_t minSlots) {
  size_t count = std::max<size_t>(16, slots_.size() * 2);
  while (count < minSlots) count *= 2;
  std::vector<Slot> old(count);
  old.swap(slots_);
  used_ = 0;
  const size_t mask = slots_.size() - 1;
  for (const Slot& slot : old) {
    if (slot.first == npos) continue;
    size_t s = slot.hash & mask;
    while (slots_[s].first != npos) s = (s + 1) & mask;
    slots_[s] = slot;
    ++used_;
  }
}

size_t TifcData::FindFirst(std::string_view id) const {
  if (slots_.empty()) return npos;
  return slots_[Probe(id, Hash(id))].first;
}

std::vector<size_t> TifcData::FindAll(std::string_view id) const {
  std::vector<size_t> found;
  for (size_t i = FindFirst(id); i != npos; i = next_[i]) found.push_back(i);
  return found;
}

void TifcData::Link(size_t i) {
  if (linked_[i] || rows_[i].values.empty()) return;
  linked_[i] = 1;
  if ((used_ + 1) * 2 > slots_.size()) Grow();
  const std::string& id = IdOf(i);
  const size_t hash = Hash(id);
  Slot& slot = slots_[Probe(id, hash)];
  if (slot.first == npos) {
    slot = Slot{};
    slot.hash = hash;
    slot.first = slot.last = i;
    if (id.size() <= kInlineId) {
      if (!id.empty()) std::memcpy(slot.id, id.data(), id.size());
      slot.length = static_cast<unsigned char>(id.size());
    } else {
      slot.length = kLongId;
    }
    ++used_;
    return;
  }
  // Appending is the common case: the new row goes after the last one.
  size_t before = slot.last;
  while (before != npos && before > i) before = prev_[before];
  const size_t after = before == npos ? slot.first : next_[before];
  prev_[i] = before;
  next_[i] = after;
  if (before == npos) slot.first = i; else next_[before] = i;
  if (after == npos) slot.last = i; else prev_[after] = i;
}

void TifcData::Unlink(size_t i) {
  if (!linked_[i]) return;
  linked_[i] = 0;
  const std::string& id = IdOf(i);
  Slot& slot = slots_[Probe(id, Hash(id))];
  if (prev_[i] == npos) slot.first = next_[i]; else next_[prev_[i]] = next_[i];
  if (next_[i] == npos) slot.last = prev_[i]; else prev_[next_[i]] = prev_[i];
  prev_[i] = next_[i] = npos;
  // An emptied slot stays taken for the probes that passed it; it still counts as used.
  if (slot.first == npos) slot.removed = true;
}

}  // namespace qto
