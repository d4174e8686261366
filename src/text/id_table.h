// A map from instance ids to small unsigned values (a class index, a text offset), keeping the first
// value given for an id, as a scan of the instances in file order would find it. Ids are mostly
// small and dense, so those below a limit are looked up in a plain table by id, reserved at once
// and never moved, so that only the pages ids reach are touched; any other id goes to
// open-addressed slots.
#pragma once

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <type_traits>
#include <vector>

#include "text/huge_pages.h"

namespace qto::text {

template <class Value>
class IdTable {
  static_assert(std::is_unsigned_v<Value>, "a value is kept plus one, 0 marking an id that has none");

 public:
  // Empties the table and takes room for the plain ids below `directLimit` (at most the limit);
  // the other ids get `firstSlots` slots (a power of two) when the first comes, twice as many each
  // time they are half full.
  void Reset(std::int64_t directLimit, size_t firstSlots = 1024) {
    Clear();
    firstSlots_ = std::max<size_t>(std::bit_ceil(firstSlots), 2);
    directLimit_ = std::max<std::int64_t>(directLimit, 0);
    direct_.reserve(static_cast<size_t>(directLimit_));
    AdviseHugePages(direct_.data(), direct_.capacity() * sizeof(Value));
  }
  void Clear() {
    std::vector<Value>().swap(direct_);
    std::vector<Slot>().swap(slots_);
    count_ = 0;
  }

  // No effect when the id has a value already. A value of the type's maximum cannot be kept.
  void Add(std::int64_t id, Value value) {
    if (id >= 0 && id < directLimit_) {
      const auto at = static_cast<size_t>(id);
      if (at >= direct_.size()) direct_.resize(at + 1);
      if (direct_[at] != 0) return;
      direct_[at] = value + 1;
      ++count_;
      return;
    }
    AddToSlots(id, value);
  }

  std::optional<Value> Find(std::int64_t id) const {
    if (id >= 0 && id < directLimit_) {
      if (static_cast<std::uint64_t>(id) >= direct_.size() || direct_[id] == 0) return std::nullopt;
      return direct_[id] - 1;
    }
    if (slots_.empty() || id == kFree) return std::nullopt;
    const size_t mask = slots_.size() - 1;
    for (size_t i = Hash(id) & mask;; i = (i + 1) & mask) {
      if (slots_[i].id == id) return slots_[i].value;
      if (slots_[i].id == kFree) return std::nullopt;
    }
  }

  size_t size() const { return count_; }
  std::int64_t directLimit() const { return directLimit_; }

  // Calls visit(id, value) for every id: the plain ones in id order, then the others in no order.
  template <class Visit>
  void ForEach(Visit&& visit) const {
    for (size_t id = 0; id < direct_.size(); ++id)
      if (direct_[id] != 0) visit(static_cast<std::int64_t>(id), static_cast<Value>(direct_[id] - 1));
    for (const Slot& slot : slots_)
      if (slot.id != kFree) visit(slot.id, slot.value);
  }

 private:
  struct Slot {
    std::int64_t id;
    Value value;
  };
  static constexpr std::int64_t kFree = INT64_MIN;  // never an id a file can write in 64 bits

  static std::uint64_t Hash(std::int64_t id) {
    const std::uint64_t n = static_cast<std::uint64_t>(id) * 0x9E3779B97F4A7C15ull;
    return n ^ (n >> 32);
  }

  void AddToSlots(std::int64_t id, Value value) {
    if (id == kFree) return;
    if ((count_ + 1) * 2 > slots_.size()) {
      std::vector<Slot> old(std::max<size_t>(firstSlots_, slots_.size() * 2), Slot{kFree, 0});
      old.swap(slots_);
      for (const Slot& slot : old)
        if (slot.id != kFree) Place(slot);
    }
    const size_t mask = slots_.size() - 1;
    for (size_t i = Hash(id) & mask;; i = (i + 1) & mask) {
      if (slots_[i].id == id) return;
      if (slots_[i].id == kFree) {
        slots_[i] = {id, value};
        ++count_;
        return;
      }
    }
  }
  void Place(const Slot& slot) {
    const size_t mask = slots_.size() - 1;
    for (size_t i = Hash(slot.id) & mask;; i = (i + 1) & mask) {
      if (slots_[i].id == kFree) {
        slots_[i] = slot;
        return;
      }
    }
  }

  std::int64_t directLimit_ = 1 << 20;
  size_t firstSlots_ = 1024;
  std::vector<Value> direct_;  // value + 1 by id; 0: none
  std::vector<Slot> slots_;    // the other ids; a free slot's id is kFree
  size_t count_ = 0;
};

}  // namespace qto::text
