// The relationship store: named sets of relationship records (which storey aggregates which
// spaces, which type or property set belongs to which object, ...). The loader appends records,
// sorts each set once its class files are read, and everything after queries the sorted sets by
// bisection. Set names are exact and case-sensitive; "" is a set like any other.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "model/records.h"
#include "model/stored_text.h"
#include "model/layer.h"

namespace qto::model {

// A record as a search key, and as handed to IfcRelsAdd: views of the caller's strings, which must
// outlive the call.
struct TIfcRels {
  std::string_view relating;
  std::string_view relatingId;
  std::string_view related;
  std::string_view relatedId;
};

// A record in a set: 32 bytes, so that a set of a million records is one block of plain values to
// grow and to sort. Its text is owned by its store.
struct TIfcRelsStored {
  StoredText relating;
  StoredText relatingId;
  StoredText related;
  StoredText relatedId;

  operator TIfcRels() const { return TIfcRels{relating, relatingId, related, relatedId}; }
};
static_assert(sizeof(TIfcRelsStored) == 32);

// A record that owns its text: for records built field by field over several cells of a row, and
// for records that wait for their relating object.
struct TIfcRelsText {
  std::string relating;
  std::string relatingId;
  std::string related;
  std::string relatedId;

  operator TIfcRels() const { return TIfcRels{relating, relatingId, related, relatedId}; }
};

struct TIfcRelsA {
  std::string assoctype;
  std::vector<TIfcRelsStored> IfcRels;
};

// The sets in the order their first record was added; every set holds at least one record. The
// store owns the text of its records: class names once each, ids in blocks that never move, so
// that moving the store keeps every view valid. It cannot be copied.
struct TATIfcRels {
  TATIfcRels() = default;
  // The moved-from store is left empty.
  TATIfcRels(TATIfcRels&& other) noexcept;
  TATIfcRels& operator=(TATIfcRels&& other) noexcept;
  TATIfcRels(const TATIfcRels&) = delete;
  TATIfcRels& operator=(const TATIfcRels&) = delete;

  const std::vector<TIfcRelsA>& sets() const { return sets_; }
  size_t size() const { return sets_.size(); }
  bool empty() const { return sets_.empty(); }

  // The set of that name, or null. Sets change only through the functions below, so that the
  // store knows which of them are in order.
  const TIfcRelsA* Find(std::string_view assoctype) const;
  // Whether the set of that name is in sorted order: sorted, and nothing added since.
  bool InOrder(std::string_view assoctype) const;
  // Drops every set and the text they hold.
  void Clear();

  // The number of records of every set, in store order.
  std::vector<size_t> SetSizes() const;
  // Makes room in every set that has grown since `sizes` (SetSizes() taken earlier) for `factor`
  // times what it gained, but for no more than `most` records in any one set: a load that has read
  // part of its file expects the rest to be alike, and a set given room once does not copy itself
  // into fresh memory each time it doubles. Only a hint: room that cannot be had is not made.
  void ReserveLikeSoFar(const std::vector<size_t>& sizes, double factor, size_t most);

  // For each of `count` ids, idOf(k): the record {forward.relating, forward.relatingId, related, id}
  // in `set`, as IfcRelsAdd would add them one after the other, with the texts they share (the
  // classes, the relating id) kept once.
  template <class IdOf>
  void AddEach(std::string_view set, const TIfcRels& forward, std::string_view related, size_t count, IdOf idOf) {
    if (count == 0) return;
    const StoredText relating = InternClass(forward.relating);
    const StoredText relatingId = CopyId(forward.relatingId);
    const StoredText relatedClass = InternClass(related);
    std::vector<TIfcRelsStored>& rels = sets_[SetIndexForAdd(set)].IfcRels;
    for (size_t k = 0; k < count; ++k)
      rels.push_back(TIfcRelsStored{relating, relatingId, relatedClass, CopyId(idOf(k))});
  }

  // For each of `count` ids, idOf(k): the record {forward.relating, forward.relatingId, related, id}
  // in the set `forwardSet` and then {related, id, inverse.related, inverse.relatedId} in
  // `inverseSet`, as IfcRelsAdd would add them one after the other, with the texts they share
  // (the classes, the relating id, each id) kept once.
  template <class IdOf>
  void AddEachWithInverse(std::string_view forwardSet, std::string_view inverseSet, const TIfcRels& forward,
                          const TIfcRels& inverse, std::string_view related, size_t count, IdOf idOf) {
    if (count == 0) return;
    const TIfcRelsStored first{InternClass(forward.relating), CopyId(forward.relatingId), InternClass(related),
                               CopyId(idOf(0))};
    const StoredText otherClass = InternClass(inverse.related);
    const StoredText otherId = CopyId(inverse.relatedId);
    // Both sets exist before either is held by reference: adding a set may move the others.
    const size_t forwardIndex = SetIndexForAdd(forwardSet);
    const size_t inverseIndex = SetIndexForAdd(inverseSet);
    std::vector<TIfcRelsStored>& forwardRels = sets_[forwardIndex].IfcRels;
    std::vector<TIfcRelsStored>& inverseRels = sets_[inverseIndex].IfcRels;
    for (size_t k = 0; k < count; ++k) {
      const StoredText id = k == 0 ? first.relatedId : CopyId(idOf(k));
      forwardRels.push_back(TIfcRelsStored{first.relating, first.relatingId, first.related, id});
      inverseRels.push_back(TIfcRelsStored{first.related, id, otherClass, otherId});
    }
  }

 private:
  // Sets are created only by IfcRelsAdd and AddEachWithInverse, with their first record, so that
  // names stay unique.
  friend void IfcRelsAdd(TATIfcRels& AIfcRels, std::string_view assoctype, const TIfcRels& record);
  friend void MoveSetsInto(TATIfcRels& from, TATIfcRels& to);
  friend void qsort_TIfcRels(TATIfcRels& AIfcRels, std::string_view assoctype);
  size_t IndexOf(std::string_view assoctype) const;  // sets_.size() when there is no such set
  TIfcRelsA& AddSet(std::string assoctype);
  // The index of the set of that name, made when there is none, marked as added to.
  size_t SetIndexForAdd(std::string_view assoctype);
  // The store's copy of a class name: one per distinct name.
  StoredText InternClass(std::string_view name);
  // The store's copy of an id.
  StoredText CopyId(std::string_view id);

  struct Hash {
    using is_transparent = void;
    size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
  };
  std::vector<TIfcRelsA> sets_;
  std::vector<char> inOrder_;  // per set: sorted, and nothing added since
  std::unordered_map<std::string, size_t, Hash, std::equal_to<>> byName_;
  size_t lastSets_[2] = {0, 0};  // adds alternate between a set and its inverse

  // The class names, by their text (which the key views in the blocks below).
  std::unordered_map<std::string_view, StoredText, Hash, std::equal_to<>> classes_;
  // Records come in runs of a few classes on each side: an element quantity's parts, say, are
  // areas, lengths and volumes, each with the element quantity on the other side; property
  // definitions relate sets or element quantities to objects of a handful of classes.
  StoredText lastClasses_[8];

  // The text of the records: moving the store, or handing its records over to another, keeps
  // every record's text where it is.
  TextStore text_;
  StoredText lastIds_[2];  // the ids of the last record: its inverse reuses them
};

// Appends the record, its text copied into the store, to the named set, creating the set at the
// end of the store when no set has that name. Duplicates are kept.
void IfcRelsAdd(TATIfcRels& AIfcRels, std::string_view assoctype, const TIfcRels& record);

// Adds every record of `from`, set by set in its order, to the set of the same name in `to`, as
// IfcRelsAdd would record by record, without copying their ids; `from` is left empty.
void MoveSetsInto(TATIfcRels& from, TATIfcRels& to);

// Sorts the named set by relating, relatingId, related, relatedId, each compared as text (ids
// too: "10" sorts before "9"). No set of that name, or a set sorted before and added to nothing
// since (also in the store it was moved from): nothing happens.
void qsort_TIfcRels(TATIfcRels& AIfcRels, std::string_view assoctype);

// Bisection over a sorted set. A record matches when relating and relatingId equal the key's and
// the key's related is empty or equal; key.relatedId is ignored. Returns the first match, except
// that when the matches begin at 0 and are at least two it returns 1; -1 when nothing matches.
int32_t bsearchR(const TIfcRels& key, const TIfcRelsA& r);

// bsearchR, tried first at `near`: a walk over objects in the set's order asks for one record
// after the other, and finds each without a bisection.
int32_t bsearchRNear(const TIfcRels& key, const TIfcRelsA& r, size_t near);

// Every relatedId of the records whose relating, relatingId and related equal the key's, in set
// order. With an empty key.related: the record bsearchR finds and its neighbours whose related is
// empty too.
void IfcRelsGetRelatedObjectsIds(const TATIfcRels& AIfcRels, std::string_view assoctype,
                                 const TIfcRels& relating_related, TRelIds& relatedIds);

// The relatedId of the record bsearchR finds, or empty.
void IfcRelsGetRelatedObjectId(const TATIfcRels& AIfcRels, std::string_view assoctype,
                               const TIfcRels& Relating, std::string& RelatedId);

// Sets Related.related and Related.relatedId from the record bsearchR finds (views into the store),
// or empties them; Related.relating and Related.relatingId are left alone. Related may be the key
// itself.
void IfcRelsGetRelatedObject(const TATIfcRels& AIfcRels, std::string_view assoctype,
                             const TIfcRels& Relating, TIfcRels& Related);

}  // namespace qto::model
