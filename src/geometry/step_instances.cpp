/*
 * Resolves ids to statements on demand: the table holds only byte offsets, and a lookup cuts the
 * entity name and attribute text out of the file's text as views into it. SetText comes first
 * because it resets the offsets, then Add records the statements, and SetGathered may hand over
 * the ids of entities asked for earlier. A query by entity prefers such a handed-over list and
 * otherwise tests the statement at each indexed offset.
 */
#include "geometry/step_instances.h"

#include <algorithm>

#include "text/step_structure.h"
#include "text/text_helpers.h"

namespace qto::geometry {

size_t StatementEnd(std::string_view text, size_t pos) {
  const size_t end = WalkStepMarks<';'>(text, pos, [](char) { return true; });
  return end == std::string_view::npos ? text.size() : end;
}

std::optional<StepInstance> ReadStepStatement(std::string_view text, size_t offset) {
  if (offset >= text.size() || text[offset] != '#') return std::nullopt;
  const size_t end = StatementEnd(text, offset);
  const std::string_view statement = text.substr(offset, end - offset);
  const size_t equals = statement.find('=');
  if (equals == std::string_view::npos) return std::nullopt;
  const size_t open = statement.find('(', equals);
  // The last ")" closes the list, so nested lists stay inside: "#5=IFCCARTESIANPOINT((0.,1.));"
  // gives the attributes "(0.,1.)".
  const size_t close = statement.rfind(')');
  if (open == std::string_view::npos || close == std::string_view::npos || close < open) return std::nullopt;
  return StepInstance{TrimBlanksAndBreaks(statement.substr(equals + 1, open - equals - 1)),
                      statement.substr(open + 1, close - open - 1)};
}

void StepInstances::SetText(std::string_view text, size_t directLimit) {
  // The entities asked for stay asked for; their ids come with the new text.
  for (Gathered& g : gathered_) g = Gathered{std::move(g.entity), {}, false};
  text_ = text;
  offsets_.Reset(static_cast<std::int64_t>(directLimit));
}

void StepInstances::Clear() {
  text_ = {};
  offsets_.Clear();
  gathered_.clear();
}

// The views point into the strings of gathered_, so use them before the next GatherIdsOf, SetText
// or Clear. Their order is the `k` that SetGathered takes.
std::vector<std::string_view> StepInstances::GatheredEntities() const {
  std::vector<std::string_view> entities;
  for (const Gathered& g : gathered_) entities.push_back(g.entity);
  return entities;
}

void StepInstances::SetGathered(size_t k, std::vector<std::int64_t> ids) {
  Gathered& g = gathered_.at(k);
  g.ids = std::move(ids);
  // Set even for an empty list, which then means that the text has no such instance and spares
  // IdsOf the pass.
  g.given = true;
}

void StepInstances::Add(std::int64_t id, std::uint64_t offset) { offsets_.Add(id, offset); }

std::optional<std::uint64_t> StepInstances::OffsetOf(std::int64_t id) const { return offsets_.Find(id); }

std::optional<StepInstance> StepInstances::Find(std::int64_t id) const {
  const std::optional<std::uint64_t> offset = OffsetOf(id);
  if (!offset) return std::nullopt;
  return ReadStepStatement(text_, *offset);
}

bool StepInstances::IsOf(std::uint64_t offset, std::string_view entity) const {
  // The name follows "=" within a few bytes: compare it before reading the whole statement.
  const size_t equals = text_.find('=', offset);
  if (equals == std::string_view::npos) return false;
  size_t at = equals + 1;
  while (at < text_.size() && IsBlankOrBreak(text_[at])) ++at;
  if (text_.compare(at, entity.size(), entity) != 0) return false;
  at += entity.size();
  while (at < text_.size() && IsBlankOrBreak(text_[at])) ++at;
  // Asking for the "(" refuses longer names with the same start: "IFCWALL" does not match
  // "IFCWALLSTANDARDCASE(".
  return at < text_.size() && text_[at] == '(';
}

std::vector<std::int64_t> StepInstances::IdsOf(std::string_view entity) const {
  std::vector<std::int64_t> ids;
  const auto gathered = std::find_if(gathered_.begin(), gathered_.end(),
                                     [&](const Gathered& g) { return g.given && g.entity == entity; });
  if (gathered != gathered_.end()) {
    // An id written twice is indexed at its first statement, which must be of the entity.
    ids = gathered->ids;
    // unique drops only neighbouring duplicates, so the sort must come first.
    std::sort(ids.begin(), ids.end());
    ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
    std::erase_if(ids, [&](std::int64_t id) {
      const std::optional<std::uint64_t> offset = OffsetOf(id);
      return !offset || !IsOf(*offset, entity);
    });
    return ids;
  }
  // The result of this pass is not kept, so asking again walks the whole index again.
  offsets_.ForEach([&](std::int64_t id, std::uint64_t offset) {
    if (IsOf(offset, entity)) ids.push_back(id);
  });
  // The plain ids come in order, the others in none.
  std::sort(ids.begin(), ids.end());
  return ids;
}

}  // namespace qto::geometry
