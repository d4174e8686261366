// Every instance of a STEP file's DATA section by its id: where its statement starts in the file's
// text. The conversion's reader fills it in the same pass that reads the listed classes; the shape
// reader follows references through it without parsing the file again.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "geometry/layer.h"
#include "text/id_table.h"

namespace qto::geometry {

// One instance as written: its entity name (upper case, blanks trimmed) and its attribute text,
// from after the "(" that opens the list to before the ")" that closes it.
struct StepInstance {
  std::string_view entity;
  std::string_view attributes;
};

// The position of the ";" that ends the statement starting at `pos`, outside any string; the end
// of the text for a statement cut off. A doubled quote inside a string leaves it and enters it
// again, so every quote simply toggles whether a string is open.
size_t StatementEnd(std::string_view text, size_t pos);

// Reads the statement that starts at `offset` ("#id = NAME(...);"); none when it is not one.
std::optional<StepInstance> ReadStepStatement(std::string_view text, size_t offset);

class StepInstances {
 public:
  // The text the offsets point into; it must outlive the index.
  void SetText(std::string_view text, size_t directLimit);
  std::string_view text() const { return text_; }
  // The statement of `id` starts at `offset`; the first one added for an id stays.
  void Add(std::int64_t id, std::uint64_t offset);
  std::optional<std::uint64_t> OffsetOf(std::int64_t id) const;
  std::optional<StepInstance> Find(std::int64_t id) const;
  size_t size() const { return offsets_.size(); }
  // The ids of every instance of that entity (upper case), in id order: those the reader gathered,
  // else a pass over the index.
  std::vector<std::int64_t> IdsOf(std::string_view entity) const;
  void Clear();

  // Entities (upper case) whose ids the reader of the text gathers as it indexes every instance,
  // asked for before the reading; and the ids it gathered of entity k, every
  // statement of it with a plain id, in any order. An entity asked for but never given its ids is
  // found by the pass over the index.
  void GatherIdsOf(std::string entity) { gathered_.push_back({std::move(entity), {}, false}); }
  std::vector<std::string_view> GatheredEntities() const;
  void SetGathered(size_t k, std::vector<std::int64_t> ids);

 private:
  // Whether the statement at `offset` is one of `entity`.
  bool IsOf(std::uint64_t offset, std::string_view entity) const;

  struct Gathered {
    std::string entity;
    std::vector<std::int64_t> ids;
    bool given = false;
  };
  std::string_view text_;
  text::IdTable<std::uint64_t> offsets_;
  std::vector<Gathered> gathered_;
};

}  // namespace qto::geometry
