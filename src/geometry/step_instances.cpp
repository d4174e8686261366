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
  const size_t close = statement.rfind(')');
  if (open == std::string_view::npos || close == std::string_view::npos || close < open) return std::nullopt;
  return StepInstance{TrimBlanksAndBreaks(statement.substr(equals + 1, open - equals - 1)),
                      statement.substr(open + 1, close - open - 1)};
}

void StepInstances::SetText(std::string_view text, size_t directLimit) {
  Clear();
  text_ = text;
  offsets_.Reset(static_cast<std::int64_t>(directLimit));
}

void StepInstances::Clear() {
  text_ = {};
  offsets_.Clear();
}

void StepInstances::Add(std::int64_t id, std::uint64_t offset) { offsets_.Add(id, offset); }

std::optional<std::uint64_t> StepInstances::OffsetOf(std::int64_t id) const { return offsets_.Find(id); }

std::optional<StepInstance> StepInstances::Find(std::int64_t id) const {
  const std::optional<std::uint64_t> offset = OffsetOf(id);
  if (!offset) return std::nullopt;
  return ReadStepStatement(text_, *offset);
}

std::vector<std::int64_t> StepInstances::IdsOf(std::string_view entity) const {
  std::vector<std::int64_t> ids;
  const auto check = [&](std::int64_t id, std::uint64_t offset) {
    // The name follows "=" within a few bytes: compare it before reading the whole statement.
    const size_t equals = text_.find('=', offset);
    if (equals == std::string_view::npos) return;
    size_t at = equals + 1;
    while (at < text_.size() && IsBlankOrBreak(text_[at])) ++at;
    if (text_.compare(at, entity.size(), entity) != 0) return;
    at += entity.size();
    while (at < text_.size() && IsBlankOrBreak(text_[at])) ++at;
    if (at < text_.size() && text_[at] == '(') ids.push_back(id);
  };
  offsets_.ForEach(check);
  // The plain ids come in order, the others in none.
  std::sort(ids.begin(), ids.end());
  return ids;
}

}  // namespace qto::geometry
