#include "load/quantity_targets.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <stdexcept>

namespace qto::load {

namespace {

// The set bits of a word, counted in registers: without the popcount instruction in the target's
// baseline, std::popcount is a library call, and a lookup makes one.
unsigned BitCount(uint64_t word) {
  word -= (word >> 1) & 0x5555555555555555ull;
  word = (word & 0x3333333333333333ull) + ((word >> 2) & 0x3333333333333333ull);
  word = (word + (word >> 4)) & 0x0F0F0F0F0F0F0F0Full;
  return static_cast<unsigned>((word * 0x0101010101010101ull) >> 56);
}

constexpr size_t kShortId = sizeof(uint64_t);

uint64_t ShortIdOf(std::string_view id) {
  uint64_t bytes = 0;
  if (!id.empty()) std::memcpy(&bytes, id.data(), std::min(id.size(), kShortId));
  return bytes;
}

size_t Hash(uint32_t key, std::string_view id, uint64_t shortId) {
  const uint64_t mixed = id.size() <= kShortId ? shortId : std::hash<std::string_view>{}(id);
  return static_cast<size_t>((mixed ^ (uint64_t{key} << 56) ^ id.size()) * 0x9E3779B97F4A7C15ull >> 20);
}

// The records of the sorted set whose relating class is the given one.
std::pair<const TIfcRelsStored*, const TIfcRelsStored*> RecordsRelating(const TATIfcRels& AIfcRels, std::string_view assoctype,
                                                            std::string_view relating) {
  const TIfcRelsA* set = AIfcRels.Find(assoctype);
  if (!set || set->IfcRels.empty()) return {nullptr, nullptr};
  const std::vector<TIfcRelsStored>& rels = set->IfcRels;
  auto first = std::partition_point(rels.begin(), rels.end(), [&](const TIfcRelsStored& r) { return r.relating < relating; });
  auto last = std::partition_point(first, rels.end(), [&](const TIfcRelsStored& r) { return r.relating == relating; });
  return {rels.data() + (first - rels.begin()), rels.data() + (last - rels.begin())};
}

// A quantity table's row as a target keeps it: in 32 bits, as no table holds four billion rows.
uint32_t RowOf(size_t row) {
  if (row > UINT32_MAX) throw std::length_error("a quantity table of four billion rows or more");
  return static_cast<uint32_t>(row);
}

}  // namespace

uint32_t QuantityTargets::KeyOf(std::string_view ifcClass) const {
  const auto it = std::find(classes_.begin(), classes_.end(), ifcClass);
  return it == classes_.end() ? 0 : static_cast<uint32_t>(it - classes_.begin()) + 1;
}

size_t QuantityTargets::SlotOf(uint32_t key, std::string_view id, uint64_t shortId) const {
  const size_t mask = slots_.size() - 1;
  for (size_t s = Hash(key, id, shortId) & mask;; s = (s + 1) & mask) {
    const Slot& slot = slots_[s];
    if (slot.head == 0) return s;
    if (slot.key == key && slot.shortId == shortId && slot.id.size() == id.size() &&
        (id.size() <= kShortId || slot.id == id))
      return s;
  }
}

const uint32_t* QuantityTargets::TableHead(int64_t number) const {
  if (number < 0) return nullptr;
  const size_t word = static_cast<size_t>(number) / 64;
  if (word >= numberBits_.size()) return nullptr;
  const uint64_t bit = uint64_t{1} << (number % 64);
  if (!(numberBits_[word] & bit)) return nullptr;
  return &byNumber_[bitsBefore_[word] + static_cast<size_t>(BitCount(numberBits_[word] & (bit - 1)))];
}

uint32_t* QuantityTargets::TableHead(int64_t number) {
  return const_cast<uint32_t*>(static_cast<const QuantityTargets&>(*this).TableHead(number));
}

uint32_t& QuantityTargets::HeadOf(uint32_t key, std::string_view id) {
  if (uint32_t* head = TableHead(PlainIdNumber(id)); head && (*head == 0 || targets_[*head - 1].key == key)) return *head;
  if (2 * (usedSlots_ + 1) > slots_.size()) GrowSlots();
  const uint64_t shortId = ShortIdOf(id);
  Slot& slot = slots_[SlotOf(key, id, shortId)];
  if (slot.head == 0) {
    slot.shortId = shortId;
    slot.key = key;
    slot.id = id;
    ++usedSlots_;  // taken for good: the caller adds the first target
  }
  return slot.head;
}

void QuantityTargets::GrowSlots() {
  std::vector<Slot> old(std::max<size_t>(16, 2 * slots_.size()));
  old.swap(slots_);
  for (const Slot& slot : old)
    if (slot.head != 0) slots_[SlotOf(slot.key, slot.id, slot.shortId)] = slot;
}

void QuantityTargets::Add(uint32_t key, std::string_view id, uint32_t row, bool space, SourceCode source) {
  uint32_t& head = HeadOf(key, id);
  for (uint32_t t = head; t != 0; t = targets_[t - 1].next)
    if (targets_[t - 1].row == row && targets_[t - 1].space == space) return;
  targets_.push_back(Target{row, space, source, head, key});
  head = static_cast<uint32_t>(targets_.size());
}

namespace {

// The records of one element quantity's row in the set "": its parts, side by side.
struct Held {
  uint32_t begin;
  uint32_t end;
};

// The element quantities' parts (set "", in the order their rows were read), run by run, the runs
// in the order of their element quantity's id as text, as the sorted sets have them: a run keeps
// its parts in row order, which the targets do not depend on. Half a million parts would take a
// sort of their own; there are a few parts to each element quantity.
std::vector<Held> HeldRuns(const std::vector<TIfcRelsStored>& parts) {
  std::vector<Held> runs;
  for (size_t k = 0; k < parts.size();) {
    const TIfcRelsStored& first = parts[k];
    size_t end = k + 1;
    // The parts of one row share the stored text of its id.
    while (end < parts.size() && parts[end].relatingId.data() == first.relatingId.data() &&
           parts[end].relatingId.size() == first.relatingId.size() && parts[end].relating == first.relating)
      ++end;
    if (first.relating == "IfcElementQuantity") runs.push_back({static_cast<uint32_t>(k), static_cast<uint32_t>(end)});
    k = end;
  }
  // Rows come in id order, mostly: the runs are sorted only where they are not.
  const auto before = [&](const Held& a, const Held& b) {
    return parts[a.begin].relatingId.view() < parts[b.begin].relatingId.view();
  };
  if (!std::is_sorted(runs.begin(), runs.end(), before)) std::stable_sort(runs.begin(), runs.end(), before);
  return runs;
}

}  // namespace

// The element quantities' runs of parts and the objects they describe ("IfcRelDefinesByProperties",
// sorted) come in the same order of element quantity id, so one merge pass pairs them.
void QuantityTargets::Make(const ProjectModel& model, const std::function<bool(std::string_view)>& isBldgElementClass,
                           const SourceCodes* codes) {
  Reset();
  made_ = true;
  const TIfcRelsA* const held = model.AIfcRels.Find("");
  const std::vector<TIfcRelsStored> noParts;
  const std::vector<TIfcRelsStored>& parts = held ? held->IfcRels : noParts;
  if (parts.size() > UINT32_MAX) throw std::length_error("an element quantity set of four billion parts or more");
  const std::vector<Held> runs = HeldRuns(parts);
  // The names, sorted by element quantity id as the other two sets are.
  const auto [names, namesEnd] = RecordsRelating(model.AIfcRels, kElementQuantityNames, "IfcElementQuantity");
  const TIfcRelsStored* name = names;
  const auto describing = RecordsRelating(model.AIfcRels, "IfcRelDefinesByProperties", "IfcElementQuantity");
  const TIfcRelsStored* const defines = describing.first;
  const TIfcRelsStored* const definesEnd = describing.second;
  size_t quantities = 0;
  for (const Held& run : runs) quantities += run.end - run.begin;
  // An element quantity mostly describes one object: a target per quantity, made room for at once
  // rather than doubled into (a large model's targets take tens of megabytes).
  targets_.reserve(quantities);
  const auto eachQuantity = [&](auto act) {
    for (const Held& run : runs)
      for (uint32_t k = run.begin; k < run.end; ++k) act(parts[k]);
  };
  int64_t largest = -1;
  eachQuantity([&](const TIfcRelsStored& q) { largest = std::max(largest, PlainIdNumber(q.relatedId)); });
  // Ids run up to about the instance count of the model; a sparse numbering keeps to the slots.
  if (largest >= 0 && static_cast<size_t>(largest) < 16 * quantities + 4096) {
    numberBits_.assign(static_cast<size_t>(largest) / 64 + 1, 0);
    eachQuantity([&](const TIfcRelsStored& q) {
      if (const int64_t number = PlainIdNumber(q.relatedId); number >= 0)
        numberBits_[static_cast<size_t>(number) / 64] |= uint64_t{1} << (number % 64);
    });
    bitsBefore_.resize(numberBits_.size());
    uint32_t before = 0;
    for (size_t w = 0; w < numberBits_.size(); ++w) {
      bitsBefore_[w] = before;
      before += BitCount(numberBits_[w]);
    }
    byNumber_.assign(before, 0);
  }
  if (numberBits_.empty()) {
    size_t slots = 16;
    while (slots < 2 * quantities) slots *= 2;
    slots_.assign(slots, Slot{});
  }

  // The quantity row of each described object, looked up for all of them at once: on a large
  // model every lookup waits for memory, and in bulk the waits overlap.
  const size_t objectCount = static_cast<size_t>(definesEnd - defines);
  std::vector<size_t> objectRow(objectCount, TifcData::npos);
  std::vector<char> objectIsSpace(objectCount, 0);
  std::vector<uint32_t> spaces;
  std::vector<uint32_t> elements;
  std::string_view lastClass;  // the store keeps one copy of a name: its address tells it again
  bool lastIsElement = false;
  for (size_t k = 0; k < objectCount; ++k) {
    const std::string_view related = defines[k].related;
    if (related == "IfcSpace") {
      spaces.push_back(static_cast<uint32_t>(k));
      objectIsSpace[k] = 1;
      continue;
    }
    if (related.data() != lastClass.data() || related.size() != lastClass.size()) {
      lastClass = related;
      lastIsElement = isBldgElementClass(related);
    }
    if (lastIsElement) elements.push_back(static_cast<uint32_t>(k));
  }
  const auto findRows = [&](const TifcData& table, const std::vector<uint32_t>& which) {
    table.FindFirstEach(
        which.size(), [&](size_t k) { return defines[which[k]].relatedId; },
        [&](size_t k, size_t row) { objectRow[which[k]] = row; });
  };
  findRows(model.SpaceQuantity, spaces);
  findRows(model.BldgElementQuantity, elements);

  std::vector<Target> described;
  auto run = runs.begin();
  const TIfcRelsStored* d = defines;
  const auto idOf = [&](const Held& r) { return parts[r.begin].relatingId.view(); };
  while (run != runs.end() && d != definesEnd) {
    const std::string_view elementQuantity = idOf(*run);
    if (elementQuantity < d->relatingId) { ++run; continue; }
    if (d->relatingId < elementQuantity) { ++d; continue; }
    SourceCode source = 0;
    if (codes) {
      while (name != namesEnd && name->relatingId < elementQuantity) ++name;
      const std::string_view setName = name != namesEnd && name->relatingId == elementQuantity ? name->related.view() : "";
      const auto code = codes->find(setName);
      source = code == codes->end() ? 0 : code->second;
      // A set that no rank takes gives nothing.
      if (source == 0) {
        for (; run != runs.end() && idOf(*run) == elementQuantity; ++run) {}
        for (; d != definesEnd && d->relatingId == elementQuantity; ++d) {}
        continue;
      }
    }
    described.clear();
    for (; d != definesEnd && d->relatingId == elementQuantity; ++d) {
      const size_t k = static_cast<size_t>(d - defines);
      if (objectRow[k] != TifcData::npos) described.push_back({RowOf(objectRow[k]), objectIsSpace[k] != 0, source});
    }
    for (; run != runs.end() && idOf(*run) == elementQuantity; ++run) {
      if (elementQuantity.empty() || described.empty()) continue;
      for (uint32_t k = run->begin; k < run->end; ++k) {
        const TIfcRelsStored& h = parts[k];
        uint32_t key = KeyOf(h.related);
        if (key == 0) {
          classes_.push_back(h.related);
          key = static_cast<uint32_t>(classes_.size());
        }
        for (const Target& object : described) Add(key, h.relatedId, object.row, object.space, object.source);
      }
    }
  }
}

uint32_t QuantityTargets::First(uint32_t key, std::string_view id) const {
  if (key == 0) return 0;
  const int64_t number = PlainIdNumber(id);
  if (number >= 0 && static_cast<size_t>(number) / 64 < numberBits_.size()) {
    // A number of the table's range that no quantity has has no target, as no slot was made for it.
    const uint32_t* head = TableHead(number);
    if (!head) return 0;
    if (*head == 0 || targets_[*head - 1].key == key) return *head;
  }
  return slots_.empty() ? 0 : slots_[SlotOf(key, id, ShortIdOf(id))].head;
}

}  // namespace qto::load
