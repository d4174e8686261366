#include "model/relationship_store.h"

#include <algorithm>
#include <cstdint>
#include <utility>

namespace qto {

namespace {

// Three-way comparison of the first three fields. std::string compares bytes as unsigned values:
// a prefix sorts first and "" before everything.
int CompareTriple(const TIfcRels& a, const TIfcRels& b) {
  if (const int c = a.relating.compare(b.relating)) return c;
  if (const int c = a.relatingId.compare(b.relatingId)) return c;
  return a.related.compare(b.related);
}

// The key's triple is less than or equal to the record's; an empty key.related is below any.
bool KeyAtOrBefore(const TIfcRels& key, const TIfcRels& record) { return CompareTriple(key, record) <= 0; }

bool Matches(const TIfcRels& key, const TIfcRels& record) {
  return record.relating == key.relating && record.relatingId == key.relatingId &&
         (key.related.empty() || record.related == key.related);
}

bool SameTriple(const TIfcRels& key, const TIfcRels& record) {
  return record.relating == key.relating && record.relatingId == key.relatingId &&
         record.related == key.related;
}

}  // namespace

TIfcRelsA* TATIfcRels::Find(std::string_view assoctype) {
  const auto it = byName_.find(assoctype);
  return it == byName_.end() ? nullptr : &sets_[it->second];
}

const TIfcRelsA* TATIfcRels::Find(std::string_view assoctype) const {
  const auto it = byName_.find(assoctype);
  return it == byName_.end() ? nullptr : &sets_[it->second];
}

TIfcRelsA& TATIfcRels::AddSet(std::string assoctype) {
  byName_.emplace(assoctype, sets_.size());
  sets_.push_back(TIfcRelsA{std::move(assoctype), {}});
  return sets_.back();
}

void TATIfcRels::Clear() {
  sets_.clear();
  byName_.clear();
}

void IfcRelsAdd(TATIfcRels& AIfcRels, std::string_view assoctype, const TIfcRels& record) {
  TIfcRelsA* set = AIfcRels.Find(assoctype);
  if (!set) set = &AIfcRels.AddSet(std::string(assoctype));
  set->IfcRels.push_back(record);
}

void MoveSetsInto(TATIfcRels& from, TATIfcRels& to) {
  for (TIfcRelsA& set : from.sets_) {
    if (TIfcRelsA* mine = to.Find(set.assoctype))
      mine->IfcRels.insert(mine->IfcRels.end(), std::make_move_iterator(set.IfcRels.begin()),
                           std::make_move_iterator(set.IfcRels.end()));
    else
      to.AddSet(std::move(set.assoctype)).IfcRels = std::move(set.IfcRels);
  }
  from.Clear();
}

namespace {

// Sorting a large set record by record is slow: every comparison reaches the class names on the
// heap and every swap moves four strings. The sort therefore works on small inline keys: each
// class name becomes its rank among the set's distinct class names (few), each id its first eight
// bytes as a big-endian number (ids are short), and only ties that these cannot settle look at the
// strings. The records are moved once, into their final order.
constexpr size_t kIdPrefix = 8;

// An id's first eight bytes as a big-endian number, zero-padded, with its length capped at nine
// (nine: longer than the prefix).
struct IdKey {
  uint64_t prefix = 0;
  uint8_t length = 0;

  explicit IdKey(const std::string& id) : length(static_cast<uint8_t>(std::min(id.size(), kIdPrefix + 1))) {
    for (size_t i = 0; i < kIdPrefix; ++i)
      prefix = (prefix << 8) | (i < id.size() ? static_cast<unsigned char>(id[i]) : 0u);
  }
};

// Zero padding makes an id that the other begins with compare lower, as text does; only two ids
// that are both longer than the prefix and share it need their text.
int CompareIds(const IdKey& keyA, const IdKey& keyB, const std::string& a, const std::string& b) {
  if (keyA.prefix != keyB.prefix) return keyA.prefix < keyB.prefix ? -1 : 1;
  if (keyA.length <= kIdPrefix || keyB.length <= kIdPrefix) return int{keyA.length} - int{keyB.length};
  return a.compare(b);
}

struct SortKey {
  uint32_t relating;
  uint32_t related;
  IdKey relatingId;
  IdKey relatedId;
  uint32_t index;
};

// The rank of each record's class name (field `member`) among the distinct names, in text order.
std::vector<uint32_t> ClassRanks(const std::vector<TIfcRels>& rels, std::string TIfcRels::*member) {
  std::unordered_map<std::string_view, uint32_t> firstSeen;
  std::vector<std::string_view> distinct;
  std::vector<uint32_t> ranks(rels.size());
  for (size_t i = 0; i < rels.size(); ++i) {
    const std::string_view name = rels[i].*member;
    // Records come in runs of one class (a file's rows, a cell's group): no hashing within a run.
    if (i > 0 && name == std::string_view(rels[i - 1].*member)) {
      ranks[i] = ranks[i - 1];
      continue;
    }
    auto [it, inserted] = firstSeen.try_emplace(name, static_cast<uint32_t>(distinct.size()));
    if (inserted) distinct.push_back(name);
    ranks[i] = it->second;
  }
  std::vector<uint32_t> order(distinct.size());
  for (uint32_t k = 0; k < order.size(); ++k) order[k] = k;
  std::sort(order.begin(), order.end(), [&](uint32_t a, uint32_t b) { return distinct[a] < distinct[b]; });
  std::vector<uint32_t> rankOf(distinct.size());
  for (uint32_t r = 0; r < order.size(); ++r) rankOf[order[r]] = r;
  for (uint32_t& rank : ranks) rank = rankOf[rank];
  return ranks;
}

}  // namespace

void qsort_TIfcRels(TATIfcRels& AIfcRels, std::string_view assoctype) {
  TIfcRelsA* set = AIfcRels.Find(assoctype);
  if (!set) return;
  std::vector<TIfcRels>& rels = set->IfcRels;
  const std::vector<uint32_t> relating = ClassRanks(rels, &TIfcRels::relating);
  const std::vector<uint32_t> related = ClassRanks(rels, &TIfcRels::related);
  std::vector<SortKey> keys;
  keys.reserve(rels.size());
  for (size_t i = 0; i < rels.size(); ++i)
    keys.push_back(SortKey{relating[i], related[i], IdKey(rels[i].relatingId), IdKey(rels[i].relatedId),
                           static_cast<uint32_t>(i)});

  std::sort(keys.begin(), keys.end(), [&](const SortKey& a, const SortKey& b) {
    if (a.relating != b.relating) return a.relating < b.relating;
    if (const int c = CompareIds(a.relatingId, b.relatingId, rels[a.index].relatingId, rels[b.index].relatingId))
      return c < 0;
    if (a.related != b.related) return a.related < b.related;
    return CompareIds(a.relatedId, b.relatedId, rels[a.index].relatedId, rels[b.index].relatedId) < 0;
  });

  // Record k comes from keys[k].index. The records are moved along the cycles of that permutation
  // in place: a second array of a large set would cost as much in fresh pages as the moves do.
  for (size_t start = 0; start < keys.size(); ++start) {
    if (keys[start].index == start) continue;  // in place, or placed by an earlier cycle
    TIfcRels carried = std::move(rels[start]);
    size_t to = start;
    for (;;) {
      const size_t from = keys[to].index;
      keys[to].index = static_cast<uint32_t>(to);
      if (from == start) {
        rels[to] = std::move(carried);
        break;
      }
      rels[to] = std::move(rels[from]);
      to = from;
    }
  }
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
  relatedIds.push_back(rels[p].relatedId);
  for (++p; p < rels.size() && SameTriple(relating_related, rels[p]); ++p)
    relatedIds.push_back(rels[p].relatedId);
}

void IfcRelsGetRelatedObjectId(const TATIfcRels& AIfcRels, std::string_view assoctype,
                               const TIfcRels& Relating, std::string& RelatedId) {
  const TIfcRelsA* set = AIfcRels.Find(assoctype);
  const int32_t found = set ? bsearchR(Relating, *set) : -1;
  if (found < 0)
    RelatedId.clear();
  else
    RelatedId = set->IfcRels[static_cast<size_t>(found)].relatedId;
}

void IfcRelsGetRelatedObject(const TATIfcRels& AIfcRels, std::string_view assoctype,
                             const TIfcRels& Relating, TIfcRels& Related) {
  const TIfcRels key = Relating;  // Related may be the key itself
  const TIfcRelsA* set = AIfcRels.Find(assoctype);
  Related.related.clear();
  Related.relatedId.clear();
  if (!set) return;
  const int32_t found = bsearchR(key, *set);
  if (found < 0) return;
  const TIfcRels& record = set->IfcRels[static_cast<size_t>(found)];
  Related.relatedId = record.relatedId;
  Related.related = record.related;
}

}  // namespace qto
