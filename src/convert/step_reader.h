// The STEP instance reader and the id index. The whole IFC file is held in one buffer; the reader
// walks its statements once, keeps each instance of a listed class as views into that buffer and
// indexes its id, so that references can be resolved to the listed class of their target.
//
// A statement runs from its first character to the ";" that ends it outside any string, whatever
// line breaks stand between (authoring tools wrap long instances); blanks and line breaks around
// "#id", "=" and the entity name carry no meaning. Only the statements of DATA sections are
// instances; a file without the "ISO-10303-21;" header or without a DATA section is not a STEP file.
#pragma once

#include <algorithm>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "convert/conversion_schema.h"
#include "convert/layer.h"
#include "geometry/step_instances.h"
#include "text/id_table.h"

namespace qto::convert {

// Reported while the file is read: bytes of the file gone through, of the total.
using Progress = std::function<void(std::uint64_t bytesDone, std::uint64_t bytesTotal)>;

// One entry of the id index. The entity name as written is not kept: it is always the upper-cased
// IfcClass of the entry's class, the one name that matches it.
struct TifcIdAndClass {
  std::int64_t NId = 0;
  std::uint32_t classIndex = 0;  // into ifcClassItemList
};

// The id index. It keeps the first entry read for a repeated id, as a scan of the instances in
// file order would find it. Ids are mostly small and dense, so those below the limit SetDirectLimit
// sets are looked up in a plain table by id; any other id goes to a hash table (text::IdTable).
struct TifcIdAndClassList {
  void Clear() { ids_.Clear(); }
  // Ids below the limit use the plain table (4 bytes per id up to the highest one indexed). Set
  // while the index is empty: ids already indexed stay where they are looked for.
  void SetDirectLimit(std::int64_t limit) {
    if (ids_.size() == 0) ids_.Reset(limit);
  }
  void Add(std::int64_t NId, std::uint32_t classIndex) { ids_.Add(NId, classIndex); }  // the first entry stays
  std::optional<TifcIdAndClass> Find(std::int64_t NId) const {
    const std::optional<std::uint32_t> classIndex = ids_.Find(NId);
    if (!classIndex) return std::nullopt;
    return TifcIdAndClass{NId, *classIndex};
  }
  size_t size() const { return ids_.size(); }

 private:
  IdTable<std::uint32_t> ids_;
};

// The listed classes by upper-cased IfcClass: the first entry of each name, which alone receives
// instances. Built once per run from the class table, with the watched classes (unlisted ones
// whose instances are counted) in the same table, so that telling them costs no second lookup.
// Gathered entities (upper case) follow the watched ones: -2 - (watched count + g) for gathered
// entity g, unless the name is listed or watched already.
struct ClassNameIndex {
  explicit ClassNameIndex(const std::vector<TifcClassItem>& ifcClassItemList,
                          const std::vector<std::string_view>& watched = {},
                          const std::vector<std::string_view>& gathered = {});
  // The entry whose upper-cased IfcClass is exactly `entityName`; -2 - w for watched class w (and
  // gathered entities after them); -1 for any other name.
  std::int64_t Find(std::string_view entityName) const;
  static constexpr bool IsWatched(std::int64_t found) { return found <= -2; }
  static constexpr size_t WatchedIndex(std::int64_t found) { return static_cast<size_t>(-2 - found); }

  struct Slot {
    std::string name;
    std::uint64_t hash = 0;
    std::int64_t classIndex = -1;
  };
  std::vector<Slot> slots;
};

// Reads a whole number as written for an instance id: leading blanks and a sign allowed, digits,
// nothing after them, within 64 bits.
bool ReadWholeNumber(std::string_view text, std::int64_t& number);

// Stores an instance of a listed class (matched by its upper-cased name) and indexes its id when the
// id is a whole number; instances of unlisted classes are dropped. `rec_ID` and `rec_content` view
// one statement of the text, as TifcInstance keeps them.
void IfcItemClassItemInstancesAdd(std::vector<TifcClassItem>& ifcClassItemList,
                                  const ClassNameIndex& classNames,
                                  TifcIdAndClassList& ifcIdAndClassList, std::string_view rec_IfcClass,
                                  std::string_view rec_ID, std::string_view rec_content,
                                  std::vector<size_t>* watchedCounts = nullptr);

// The instances of take-off classes (element_classes.h) that the schema does not list: per class
// met at least once, as the class is spelled in that table, in its order.
struct UnlistedInstances {
  std::vector<std::string_view> classes;
  std::vector<size_t> counts;
};

// How a large text is read by several threads: cut into `parts` pieces (0: one per processor, at
// most four) of at least `minPartBytes` each. Each piece after the first starts at a line that
// begins a statement, as far as the bytes around its "#" tell, and is read on its own thread; it
// counts only when the reading before it ends exactly where it starts, inside a DATA section, and
// is otherwise read again in order. The result is always that of reading the text in one pass.
struct ReadSplit {
  size_t minPartBytes = 4u << 20;
  unsigned parts = 0;
};

// Where the pieces after the first start, for a text whose DATA section is read from `from` on:
// at the first statement that begins a line after each cut.
std::vector<size_t> PieceStarts(std::string_view text, size_t from, const ReadSplit& split);

// What a reading found wrong with the text, for the run to refuse or warn about. Offsets are those
// of an instance's "#" in the text.
struct TextFindings {
  static constexpr size_t kNone = static_cast<size_t>(-1);
  // No "END-ISO-10303-21;" closes the text (a download broken off, a disk full), and whether the
  // last DATA section also lacks its "ENDSEC;".
  bool cutShort = false;
  bool dataOpen = false;
  // The first instance whose id another instance before it has: its id and both offsets (the first
  // one's found by reading the text again, kNone when it is not found).
  size_t repeatedAt = kNone;
  size_t repeatedFirstAt = kNone;
  std::int64_t repeatedId = 0;
  // The first instance whose id is digits too many for 64 bits (2^63 or more): its id as written.
  size_t hugeIdAt = kNone;
  std::string_view hugeId;
};

// The line (from 1) the byte at `offset` stands on.
size_t LineOf(std::string_view text, size_t offset);

// Reads the instances of a STEP file's text into the class table and the id index. The instances
// are views into `text`, which must outlive them. `path` names the file in the error thrown for a
// text that is not a STEP file, or that lists an instance too long to keep (TifcInstance). With
// `everyInstance`, every instance of the DATA sections, of any class, is also indexed by its id (a
// whole number) with the offset of its "#" in `text`, the first of a repeated id kept; the index
// is set to `text` first.
// `findings`, when given, receives what the reading found wrong; repeated ids are told among the
// listed instances, and among all when every instance is indexed.
void ReadIfcText(std::string_view text, const std::string& path,
                 std::vector<TifcClassItem>& ifcClassItemList, TifcIdAndClassList& ifcIdAndClassList,
                 const Progress& progress = {}, const ReadSplit& split = {}, UnlistedInstances* unlisted = nullptr,
                 geometry::StepInstances* everyInstance = nullptr, TextFindings* findings = nullptr);

}  // namespace qto::convert
