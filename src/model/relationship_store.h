// The relationship store: named sets of relationship records (which storey aggregates which
// spaces, which type or property set belongs to which object, ...). The loader appends records,
// sorts each set once its class files are read, and everything after queries the sorted sets by
// bisection. Set names are exact and case-sensitive; "" is a set like any other.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "model/records.h"

namespace qto {

struct TIfcRels {
  std::string relating;
  std::string relatingId;
  std::string related;
  std::string relatedId;
};

struct TIfcRelsA {
  std::string assoctype;
  std::vector<TIfcRels> IfcRels;
};

// The sets in the order their first record was added; every set holds at least one record.
struct TATIfcRels {
  const std::vector<TIfcRelsA>& sets() const { return sets_; }
  size_t size() const { return sets_.size(); }
  bool empty() const { return sets_.empty(); }

  // The set of that name, or null.
  TIfcRelsA* Find(std::string_view assoctype);
  const TIfcRelsA* Find(std::string_view assoctype) const;
  void Clear();

 private:
  // Sets are created only by IfcRelsAdd, with their first record, so that names stay unique.
  friend void IfcRelsAdd(TATIfcRels& AIfcRels, std::string_view assoctype, const TIfcRels& record);
  friend void MoveSetsInto(TATIfcRels& from, TATIfcRels& to);
  TIfcRelsA& AddSet(std::string assoctype);

  struct Hash {
    using is_transparent = void;
    size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
  };
  std::vector<TIfcRelsA> sets_;
  std::unordered_map<std::string, size_t, Hash, std::equal_to<>> byName_;
};

// Appends a copy of the record to the named set, creating the set at the end of the store when
// no set has that name. Duplicates are kept.
void IfcRelsAdd(TATIfcRels& AIfcRels, std::string_view assoctype, const TIfcRels& record);

// Adds every record of `from`, set by set in its order, to the set of the same name in `to` (as
// IfcRelsAdd would, record by record); `from` is left empty.
void MoveSetsInto(TATIfcRels& from, TATIfcRels& to);

// Sorts the named set by relating, relatingId, related, relatedId, each compared as text (ids
// too: "10" sorts before "9"). No set of that name: nothing happens.
void qsort_TIfcRels(TATIfcRels& AIfcRels, std::string_view assoctype);

// Bisection over a sorted set. A record matches when relating and relatingId equal the key's and
// the key's related is empty or equal; key.relatedId is ignored. Returns the first match, except
// that when the matches begin at 0 and are at least two it returns 1; -1 when nothing matches.
int32_t bsearchR(const TIfcRels& key, const TIfcRelsA& r);

// Every relatedId of the records whose relating, relatingId and related equal the key's, in set
// order. With an empty key.related: the record bsearchR finds and its neighbours whose related is
// empty too.
void IfcRelsGetRelatedObjectsIds(const TATIfcRels& AIfcRels, std::string_view assoctype,
                                 const TIfcRels& relating_related, TRelIds& relatedIds);

// The relatedId of the record bsearchR finds, or empty.
void IfcRelsGetRelatedObjectId(const TATIfcRels& AIfcRels, std::string_view assoctype,
                               const TIfcRels& Relating, std::string& RelatedId);

// Sets Related.related and Related.relatedId from the record bsearchR finds, or empties them;
// Related.relating and Related.relatingId are left alone. Related may be the key itself.
void IfcRelsGetRelatedObject(const TATIfcRels& AIfcRels, std::string_view assoctype,
                             const TIfcRels& Relating, TIfcRels& Related);

}  // namespace qto
