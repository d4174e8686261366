#include "model/relationship_store.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <new>
#include <span>
#include <stdexcept>
#include <utility>

namespace qto::model {

namespace {

// Three-way comparison of the first three fields. std::string compares bytes as unsigned values:
// a prefix sorts first and "" before everything.
int CompareTriple(const TIfcRels& a, const TIfcRelsStored& b) {
  if (const int c = a.relating.compare(b.relating)) return c;
  if (const int c = a.relatingId.compare(b.relatingId)) return c;
  return a.related.compare(b.related);
}

// The key's triple is less than or equal to the record's; an empty key.related is below any.
bool KeyAtOrBefore(const TIfcRels& key, const TIfcRelsStored& record) { return CompareTriple(key, record) <= 0; }

bool Matches(const TIfcRels& key, const TIfcRelsStored& record) {
  return record.relating == key.relating && record.relatingId == key.relatingId &&
         (key.related.empty() || record.related == key.related);
}

bool SameTriple(const TIfcRels& key, const TIfcRelsStored& record) {
  return record.relating == key.relating && record.relatingId == key.relatingId &&
         record.related == key.related;
}

// Whether two texts are equal, compared eight bytes at a time: class names and ids are short, and
// a call to memcmp for each would cost more than the comparison.
bool SameText(std::string_view a, std::string_view b) {
  size_t n = a.size();
  if (n != b.size()) return false;
  const char* x = a.data();
  const char* y = b.data();
  for (; n >= 8; n -= 8, x += 8, y += 8) {
    uint64_t u;
    uint64_t v;
    std::memcpy(&u, x, 8);
    std::memcpy(&v, y, 8);
    if (u != v) return false;
  }
  for (; n > 0; --n)
    if (*x++ != *y++) return false;
  return true;
}

// A small cache of recently stored text, most recent first: the text that equals `text` (moved to
// the front), or empty with `found` false.
template <size_t N>
StoredText Recall(StoredText (&recent)[N], std::string_view text, bool& found) {
  for (size_t k = 0; k < N; ++k) {
    if (!SameText(recent[k], text)) continue;
    found = true;
    std::rotate(recent, recent + k, recent + k + 1);
    return recent[0];
  }
  found = false;
  return {};
}

template <size_t N>
void Remember(StoredText (&recent)[N], StoredText stored) {
  std::move_backward(recent, recent + N - 1, recent + N);
  recent[0] = stored;
}

}  // namespace

TATIfcRels::TATIfcRels(TATIfcRels&& other) noexcept { *this = std::move(other); }

TATIfcRels& TATIfcRels::operator=(TATIfcRels&& other) noexcept {
  if (this == &other) return *this;
  sets_ = std::move(other.sets_);
  inOrder_ = std::move(other.inOrder_);
  byName_ = std::move(other.byName_);
  classes_ = std::move(other.classes_);
  text_ = std::move(other.text_);
  std::copy(std::begin(other.lastSets_), std::end(other.lastSets_), lastSets_);
  std::copy(std::begin(other.lastClasses_), std::end(other.lastClasses_), lastClasses_);
  std::copy(std::begin(other.lastIds_), std::end(other.lastIds_), lastIds_);
  other.Clear();
  return *this;
}

size_t TATIfcRels::IndexOf(std::string_view assoctype) const {
  const auto it = byName_.find(assoctype);
  return it == byName_.end() ? sets_.size() : it->second;
}

const TIfcRelsA* TATIfcRels::Find(std::string_view assoctype) const {
  const size_t index = IndexOf(assoctype);
  return index < sets_.size() ? &sets_[index] : nullptr;
}

std::vector<size_t> TATIfcRels::SetSizes() const {
  std::vector<size_t> sizes;
  sizes.reserve(sets_.size());
  for (const TIfcRelsA& set : sets_) sizes.push_back(set.IfcRels.size());
  return sizes;
}

void TATIfcRels::ReserveLikeSoFar(const std::vector<size_t>& sizes, double factor, size_t most) {
  for (size_t k = 0; k < sets_.size(); ++k) {
    std::vector<TIfcRelsStored>& rels = sets_[k].IfcRels;
    const size_t before = k < sizes.size() ? sizes[k] : 0;
    if (rels.size() <= before) continue;
    const double expected = static_cast<double>(rels.size() - before) * factor;
    const size_t room = before + static_cast<size_t>(std::min(expected, static_cast<double>(most)));
    if (room <= rels.capacity()) continue;
    try {
      rels.reserve(room);
    } catch (const std::bad_alloc&) {
      // No room now: the set grows record by record.
    } catch (const std::length_error&) {
    }
  }
}

bool TATIfcRels::InOrder(std::string_view assoctype) const {
  const size_t index = IndexOf(assoctype);
  return index < sets_.size() && inOrder_[index];
}

TIfcRelsA& TATIfcRels::AddSet(std::string assoctype) {
  byName_.emplace(assoctype, sets_.size());
  sets_.push_back(TIfcRelsA{std::move(assoctype), {}});
  inOrder_.push_back(0);
  return sets_.back();
}

size_t TATIfcRels::SetIndexForAdd(std::string_view assoctype) {
  for (const size_t index : lastSets_) {
    if (index < sets_.size() && SameText(sets_[index].assoctype, assoctype)) {
      inOrder_[index] = 0;
      return index;
    }
  }
  const size_t index = IndexOf(assoctype);
  if (index == sets_.size()) AddSet(std::string(assoctype));
  inOrder_[index] = 0;
  lastSets_[1] = lastSets_[0];
  lastSets_[0] = index;
  return index;
}

StoredText TATIfcRels::InternClass(std::string_view name) {
  bool found = false;
  const StoredText recent = Recall(lastClasses_, name, found);
  if (found) return recent;
  auto it = classes_.find(name);
  if (it == classes_.end()) {
    const StoredText kept = text_.Keep(name);
    it = classes_.emplace(kept.view(), kept).first;
  }
  Remember(lastClasses_, it->second);
  return it->second;
}

StoredText TATIfcRels::CopyId(std::string_view id) {
  if (id.empty()) return {};
  bool found = false;
  const StoredText recent = Recall(lastIds_, id, found);
  if (found) return recent;
  const StoredText copy = text_.Keep(id);
  Remember(lastIds_, copy);
  return copy;
}

void TATIfcRels::Clear() {
  sets_.clear();
  inOrder_.clear();
  byName_.clear();
  classes_.clear();
  text_.Clear();
  std::fill(std::begin(lastSets_), std::end(lastSets_), 0);
  std::fill(std::begin(lastClasses_), std::end(lastClasses_), StoredText());
  std::fill(std::begin(lastIds_), std::end(lastIds_), StoredText());
}

void IfcRelsAdd(TATIfcRels& AIfcRels, std::string_view assoctype, const TIfcRels& record) {
  TIfcRelsA& set = AIfcRels.sets_[AIfcRels.SetIndexForAdd(assoctype)];
  set.IfcRels.push_back(TIfcRelsStored{AIfcRels.InternClass(record.relating), AIfcRels.CopyId(record.relatingId),
                                 AIfcRels.InternClass(record.related), AIfcRels.CopyId(record.relatedId)});
}

void MoveSetsInto(TATIfcRels& from, TATIfcRels& to) {
  // The text stays where it is, now held by `to`; of a class name both stores have, `to` goes on
  // handing out its own copy, while the records moved over keep viewing theirs.
  to.text_.TakeOver(std::move(from.text_));
  to.classes_.merge(from.classes_);
  for (size_t k = 0; k < from.sets_.size(); ++k) {
    TIfcRelsA& set = from.sets_[k];
    const size_t mine = to.IndexOf(set.assoctype);
    if (mine < to.sets_.size()) {
      std::vector<TIfcRelsStored>& rels = to.sets_[mine].IfcRels;
      rels.insert(rels.end(), set.IfcRels.begin(), set.IfcRels.end());
      to.inOrder_[mine] = 0;
    } else {
      to.AddSet(std::move(set.assoctype)).IfcRels = std::move(set.IfcRels);
      to.inOrder_.back() = from.inOrder_[k];  // a set that arrives whole keeps its order
    }
  }
  from.Clear();
}

namespace {

// The sort compares small inline keys instead of the text: each class name becomes its rank among
// the set's distinct class names (few), each id its first eight bytes as a big-endian number (ids
// are short), and only ties that these cannot settle look at the text. The records, plain views,
// are then moved once into their final order.
constexpr size_t kIdPrefix = 8;

// An id's first eight bytes as a big-endian number, zero-padded, with its length capped at nine
// (nine: longer than the prefix).
struct IdKey {
  uint64_t prefix = 0;
  uint8_t length = 0;

  explicit IdKey(std::string_view id) : length(static_cast<uint8_t>(std::min(id.size(), kIdPrefix + 1))) {
    unsigned char bytes[kIdPrefix] = {};
    if (!id.empty()) std::memcpy(bytes, id.data(), std::min(id.size(), kIdPrefix));
    for (const unsigned char byte : bytes) prefix = (prefix << 8) | byte;
  }
};

// Zero padding makes an id that the other begins with compare lower, as text does; only two ids
// that are both longer than the prefix and share it need their text.
int CompareIds(const IdKey& keyA, const IdKey& keyB, std::string_view a, std::string_view b) {
  if (keyA.prefix != keyB.prefix) return keyA.prefix < keyB.prefix ? -1 : 1;
  if (keyA.length <= kIdPrefix || keyB.length <= kIdPrefix) return int{keyA.length} - int{keyB.length};
  return a.compare(b);
}

struct SortKey {
  IdKey relatingId;
  IdKey relatedId;
  uint32_t relating;
  uint32_t related;
  uint32_t index;
};

// The rank of each record's class name (field `member`) among the distinct names, in text order.
std::vector<uint32_t> ClassRanks(const std::vector<TIfcRelsStored>& rels, StoredText TIfcRelsStored::*member) {
  std::unordered_map<std::string_view, uint32_t> firstSeen;
  std::vector<std::string_view> distinct;
  std::vector<uint32_t> ranks(rels.size());
  // The store keeps one copy of each name, and a set's records take turns among a few classes (the
  // parts of an element quantity, say): the names seen last are known by their address, and only
  // a name at a new address is looked up by its text.
  struct Seen {
    const char* data = nullptr;
    size_t size = 0;
    uint32_t id = 0;
  };
  std::array<Seen, 8> recent{};
  size_t replace = 0;
  Seen last;  // most records have the class of the record before them
  for (size_t i = 0; i < rels.size(); ++i) {
    const std::string_view name = rels[i].*member;
    if (name.data() == last.data && name.size() == last.size && last.data != nullptr) {
      ranks[i] = last.id;
      continue;
    }
    const auto hit = std::find_if(recent.begin(), recent.end(), [&](const Seen& seen) {
      return seen.data == name.data() && seen.size == name.size() && seen.data != nullptr;
    });
    if (hit != recent.end()) {
      ranks[i] = hit->id;
      last = *hit;
      continue;
    }
    auto [it, inserted] = firstSeen.try_emplace(name, static_cast<uint32_t>(distinct.size()));
    if (inserted) distinct.push_back(name);
    ranks[i] = it->second;
    if (name.data() != nullptr) {
      recent[replace++ % recent.size()] = Seen{name.data(), name.size(), it->second};
      last = recent[(replace - 1) % recent.size()];
    }
  }
  std::vector<uint32_t> order(distinct.size());
  for (uint32_t k = 0; k < order.size(); ++k) order[k] = k;
  std::sort(order.begin(), order.end(), [&](uint32_t a, uint32_t b) { return distinct[a] < distinct[b]; });
  std::vector<uint32_t> rankOf(distinct.size());
  for (uint32_t r = 0; r < order.size(); ++r) rankOf[order[r]] = r;
  for (uint32_t& rank : ranks) rank = rankOf[rank];
  return ranks;
}

// Ids of up to fourteen digits, as instance numbers are, pack into 56 bits that order as their
// text: a nibble per digit, '0' as 1, so that an id padded with zeros sorts before any it begins.
// With the class ranks in the top byte, a record's whole key is two numbers.
constexpr size_t kPackedDigits = 14;
constexpr uint32_t kPackedRanks = 256;

bool PackDigits(std::string_view id, uint64_t& packed) {
  if (id.size() > kPackedDigits) return false;
  uint64_t value = 0;
  for (const char c : id) {
    const unsigned digit = static_cast<unsigned char>(c) - unsigned{'0'};
    if (digit > 9) return false;
    value = (value << 4) | (digit + 1);
  }
  packed = value << (4 * (kPackedDigits - id.size()));
  return true;
}

struct PackedKey {
  uint64_t high;  // relating rank, relatingId
  uint64_t low;   // related rank, relatedId
  uint32_t index;
};

bool PackedLess(const PackedKey& a, const PackedKey& b) { return a.high != b.high ? a.high < b.high : a.low < b.low; }

// A range with more ascending runs than this is sorted rather than merged.
constexpr size_t kMostRunsToMerge = 64;

// Sorts keys[begin, end) with scratch[begin, end) as room: by merging its ascending runs, pair by
// pair, when they are few, else by a plain sort.
void SortRange(std::span<PackedKey> keys, std::span<PackedKey> scratch, size_t begin, size_t end) {
  // The records of one relating object come together, their related side in any order (an element
  // quantity may list its lengths before its areas): each such group is put in order first, so
  // that the runs are those of the relating objects.
  for (size_t group = begin; group < end;) {
    size_t next = group + 1;
    while (next < end && keys[next].high == keys[group].high) ++next;
    if (next - group > 1)
      std::sort(keys.begin() + static_cast<std::ptrdiff_t>(group), keys.begin() + static_cast<std::ptrdiff_t>(next),
                PackedLess);
    group = next;
  }
  std::vector<size_t> bounds{begin};
  for (size_t i = begin + 1; i < end; ++i) {
    if (!PackedLess(keys[i], keys[i - 1])) continue;
    bounds.push_back(i);
    if (bounds.size() > kMostRunsToMerge) {
      std::sort(keys.begin() + static_cast<std::ptrdiff_t>(begin), keys.begin() + static_cast<std::ptrdiff_t>(end),
                PackedLess);
      return;
    }
  }
  bounds.push_back(end);
  PackedKey* from = keys.data();
  PackedKey* to = scratch.data();
  while (bounds.size() > 2) {
    std::vector<size_t> merged{begin};
    for (size_t r = 0; r + 1 < bounds.size(); r += 2) {
      const size_t mid = bounds[r + 1];
      const size_t last = r + 2 < bounds.size() ? bounds[r + 2] : mid;
      std::merge(from + bounds[r], from + mid, from + mid, from + last, to + bounds[r], PackedLess);
      merged.push_back(last);
    }
    bounds.swap(merged);
    std::swap(from, to);
  }
  if (from != keys.data()) std::copy(from + begin, from + end, keys.data() + begin);
}

// Exporters number instances in the order they write them, so a set's records mostly arrive as a
// few ascending runs per relating class: the element quantities' parts, say, one class after the
// other in each row, and ids of one digit count after those of the next ("99" sorts after "100").
// The keys are split by relating class, keeping their order, and the runs of each class merged;
// a set in no such order is sorted as usual. `scratch`, as large as `keys`, is the sort's room;
// returns the one of the two that holds the keys in order.
std::span<PackedKey> SortPackedKeys(std::span<PackedKey> keys, std::span<PackedKey> scratch) {
  if (std::is_sorted(keys.begin(), keys.end(), PackedLess)) return keys;
  std::vector<size_t> start(kPackedRanks + 1, 0);
  for (const PackedKey& key : keys) ++start[(key.high >> 56) + 1];
  for (size_t r = 0; r < kPackedRanks; ++r) start[r + 1] += start[r];
  std::vector<size_t> next(start.begin(), start.end() - 1);
  for (const PackedKey& key : keys) scratch[next[key.high >> 56]++] = key;
  std::swap(keys, scratch);
  for (size_t r = 0; r < kPackedRanks; ++r)
    if (start[r + 1] - start[r] > 1) SortRange(keys, scratch, start[r], start[r + 1]);
  return keys;
}

// The positions of the records in sorted order into `order`, from packed keys made in `keys`, with
// `room` as large for their sort; false when an id or the number of class names does not fit them.
bool PackedOrder(const std::vector<TIfcRelsStored>& rels, const std::vector<uint32_t>& relating,
                 const std::vector<uint32_t>& related, std::span<PackedKey> keys, std::span<PackedKey> room,
                 std::vector<uint32_t>& order) {
  for (size_t i = 0; i < rels.size(); ++i) {
    uint64_t relatingId = 0;
    uint64_t relatedId = 0;
    if (relating[i] >= kPackedRanks || related[i] >= kPackedRanks || !PackDigits(rels[i].relatingId, relatingId) ||
        !PackDigits(rels[i].relatedId, relatedId))
      return false;
    keys[i] = PackedKey{uint64_t{relating[i]} << 56 | relatingId, uint64_t{related[i]} << 56 | relatedId,
                        static_cast<uint32_t>(i)};
  }
  const std::span<const PackedKey> sorted = SortPackedKeys(keys, room);
  order.resize(sorted.size());
  for (size_t k = 0; k < sorted.size(); ++k) order[k] = sorted[k].index;
  return true;
}

std::vector<uint32_t> GeneralOrder(const std::vector<TIfcRelsStored>& rels, const std::vector<uint32_t>& relating,
                                   const std::vector<uint32_t>& related) {
  std::vector<SortKey> keys;
  keys.reserve(rels.size());
  for (size_t i = 0; i < rels.size(); ++i)
    keys.push_back(SortKey{IdKey(rels[i].relatingId), IdKey(rels[i].relatedId), relating[i], related[i],
                           static_cast<uint32_t>(i)});
  std::sort(keys.begin(), keys.end(), [&](const SortKey& a, const SortKey& b) {
    if (a.relating != b.relating) return a.relating < b.relating;
    if (const int c = CompareIds(a.relatingId, b.relatingId, rels[a.index].relatingId, rels[b.index].relatingId))
      return c < 0;
    if (a.related != b.related) return a.related < b.related;
    return CompareIds(a.relatedId, b.relatedId, rels[a.index].relatedId, rels[b.index].relatedId) < 0;
  });
  std::vector<uint32_t> order(keys.size());
  for (size_t k = 0; k < keys.size(); ++k) order[k] = keys[k].index;
  return order;
}

}  // namespace

void qsort_TIfcRels(TATIfcRels& AIfcRels, std::string_view assoctype) {
  const size_t index = AIfcRels.IndexOf(assoctype);
  if (index == AIfcRels.sets_.size() || AIfcRels.inOrder_[index]) return;
  AIfcRels.inOrder_[index] = 1;
  std::vector<TIfcRelsStored>& rels = AIfcRels.sets_[index].IfcRels;
  if (rels.size() < 2) return;
  // Two blocks hold the sort's keys and their room, and then the records in their new order, half
  // in each: the records take no more memory to sort than the keys do.
  const size_t n = rels.size();
  static_assert(sizeof(PackedKey) >= sizeof(TIfcRelsStored) / 2);
  const auto keys = std::make_unique_for_overwrite<PackedKey[]>(n);
  const auto room = std::make_unique_for_overwrite<PackedKey[]>(n);
  std::vector<uint32_t> order;
  {
    const std::vector<uint32_t> relating = ClassRanks(rels, &TIfcRelsStored::relating);
    const std::vector<uint32_t> related = ClassRanks(rels, &TIfcRelsStored::related);
    if (!PackedOrder(rels, relating, related, {keys.get(), n}, {room.get(), n}, order))
      order = GeneralOrder(rels, relating, related);
  }
  bool inPlace = true;  // a set that was in order already stays as it is
  for (size_t k = 0; k < order.size() && inPlace; ++k) inPlace = order[k] == k;
  if (inPlace) return;

  // Record k comes from order[k]. The records are gathered into the blocks, read in the order of a
  // few ascending runs and written in sequence, which memory serves far faster than moving them
  // along the cycles of the permutation, one record at some random place after another; then
  // copied back in two sweeps.
  const size_t half = n / 2;
  std::byte* const blocks[2] = {reinterpret_cast<std::byte*>(keys.get()), reinterpret_cast<std::byte*>(room.get())};
  constexpr size_t kRecord = sizeof(TIfcRelsStored);
  for (size_t k = 0; k < n; ++k)
    std::memcpy(k < half ? blocks[0] + k * kRecord : blocks[1] + (k - half) * kRecord, &rels[order[k]], kRecord);
  std::memcpy(static_cast<void*>(rels.data()), blocks[0], half * kRecord);
  std::memcpy(static_cast<void*>(rels.data() + half), blocks[1], (n - half) * kRecord);
}

int32_t bsearchR(const TIfcRels& key, const TIfcRelsA& r) {
  const auto& rels = r.IfcRels;
  if (rels.empty()) return -1;
  size_t low = 0;
  size_t high = rels.size() - 1;
  while (high - low > 1) {
    const size_t mid = (low + high) / 2;
    if (KeyAtOrBefore(key, rels[mid]))
      high = mid;
    else
      low = mid;
  }
  if (Matches(key, rels[high])) return static_cast<int32_t>(high);
  if (Matches(key, rels[low])) return static_cast<int32_t>(low);
  return -1;
}

int32_t bsearchRNear(const TIfcRels& key, const TIfcRelsA& r, size_t near) {
  const auto& rels = r.IfcRels;
  // The record at `near` is what the bisection finds when it is the first match: unless the
  // matches begin at 0 and are at least two, where the bisection stops at 1.
  if (near < rels.size() && Matches(key, rels[near]) && (near == 0 || !Matches(key, rels[near - 1]))) {
    if (near == 0 && rels.size() > 1 && Matches(key, rels[1])) return 1;
    return static_cast<int32_t>(near);
  }
  return bsearchR(key, r);
}

void IfcRelsGetRelatedObjectsIds(const TATIfcRels& AIfcRels, std::string_view assoctype,
                                 const TIfcRels& relating_related, TRelIds& relatedIds) {
  relatedIds.clear();
  const TIfcRelsA* set = AIfcRels.Find(assoctype);
  if (!set) return;
  const int32_t found = bsearchR(relating_related, *set);
  if (found < 0) return;
  const auto& rels = set->IfcRels;
  size_t p = static_cast<size_t>(found);
  while (p > 0 && SameTriple(relating_related, rels[p - 1])) --p;
  relatedIds.emplace_back(rels[p].relatedId);
  for (++p; p < rels.size() && SameTriple(relating_related, rels[p]); ++p)
    relatedIds.emplace_back(rels[p].relatedId);
}

void IfcRelsGetRelatedObjectId(const TATIfcRels& AIfcRels, std::string_view assoctype,
                               const TIfcRels& Relating, std::string& RelatedId) {
  const TIfcRelsA* set = AIfcRels.Find(assoctype);
  const int32_t found = set ? bsearchR(Relating, *set) : -1;
  if (found < 0)
    RelatedId.clear();
  else
    RelatedId.assign(set->IfcRels[static_cast<size_t>(found)].relatedId);
}

void IfcRelsGetRelatedObject(const TATIfcRels& AIfcRels, std::string_view assoctype,
                             const TIfcRels& Relating, TIfcRels& Related) {
  const TIfcRels key = Relating;  // Related may be the key itself
  const TIfcRelsA* set = AIfcRels.Find(assoctype);
  Related.related = {};
  Related.relatedId = {};
  if (!set) return;
  const int32_t found = bsearchR(key, *set);
  if (found < 0) return;
  const TIfcRelsStored& record = set->IfcRels[static_cast<size_t>(found)];
  Related.relatedId = record.relatedId;
  Related.related = record.related;
}

}  // namespace qto::model
