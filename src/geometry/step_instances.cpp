#include "geometry/step_instances.h"

#include <algorithm>
#include <bit>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "text/text_helpers.h"

namespace qto::geometry {

namespace {

std::uint64_t HashId(std::int64_t id) {
  const std::uint64_t n = static_cast<std::uint64_t>(id) * 0x9E3779B97F4A7C15ull;
  return n ^ (n >> 32);
}

}  // namespace

size_t StatementEnd(std::string_view text, size_t pos) {
  const char* const data = text.data();
  const size_t size = text.size();
  bool inString = false;
  size_t i = pos;
#if defined(__SSE2__)
  // Sixteen bytes at a time: most statements are a few dozen bytes with no string, or with a few
  // strings whose quotes the bit walk passes over.
  const __m128i semicolons = _mm_set1_epi8(';');
  const __m128i quotes = _mm_set1_epi8('\'');
  for (; i + 16 <= size; i += 16) {
    const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + i));
    const unsigned quote = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(block, quotes)));
    const unsigned semicolon = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(block, semicolons)));
    if (quote == 0) {
      if (!inString && semicolon != 0) return i + static_cast<size_t>(std::countr_zero(semicolon));
      continue;
    }
    for (unsigned both = quote | semicolon; both != 0; both &= both - 1) {
      const unsigned bit = both & (~both + 1);
      if (quote & bit) inString = !inString;
      else if (!inString) return i + static_cast<size_t>(std::countr_zero(bit));
    }
  }
#endif
  for (; i < size; ++i) {
    const char c = data[i];
    if (c == '\'') inString = !inString;
    else if (c == ';' && !inString) return i;
  }
  return size;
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
  directLimit_ = static_cast<std::int64_t>(directLimit);
  // Room for every id below the limit, never moved as it fills: pages no id reaches are never
  // touched, so the table costs 8 bytes up to the highest id, with no copy while it grows.
  direct_.reserve(directLimit);
}

void StepInstances::Clear() {
  text_ = {};
  std::vector<std::uint64_t>().swap(direct_);
  std::vector<Slot>().swap(slots_);
  count_ = 0;
}

void StepInstances::Add(std::int64_t id, std::uint64_t offset) {
  if (id >= 0 && id < directLimit_) {
    const auto at = static_cast<size_t>(id);
    if (at >= direct_.size()) direct_.resize(at + 1);
    if (direct_[at] != 0) return;  // the first statement of an id stays
    direct_[at] = offset + 1;
    ++count_;
    return;
  }
  if (id == kFree) return;
  if ((count_ + 1) * 2 > slots_.size()) {
    std::vector<Slot> old(std::max<size_t>(1024, slots_.size() * 2), Slot{kFree, 0});
    old.swap(slots_);
    for (const Slot& slot : old) {
      if (slot.id == kFree) continue;
      for (size_t i = HashId(slot.id) & (slots_.size() - 1);; i = (i + 1) & (slots_.size() - 1)) {
        if (slots_[i].id == kFree) {
          slots_[i] = slot;
          break;
        }
      }
    }
  }
  const size_t mask = slots_.size() - 1;
  for (size_t i = HashId(id) & mask;; i = (i + 1) & mask) {
    if (slots_[i].id == id) return;
    if (slots_[i].id == kFree) {
      slots_[i] = {id, offset};
      ++count_;
      return;
    }
  }
}

std::optional<std::uint64_t> StepInstances::OffsetOf(std::int64_t id) const {
  if (id >= 0 && id < directLimit_) {
    if (static_cast<std::uint64_t>(id) >= direct_.size() || direct_[id] == 0) return std::nullopt;
    return direct_[id] - 1;
  }
  if (slots_.empty() || id == kFree) return std::nullopt;
  const size_t mask = slots_.size() - 1;
  for (size_t i = HashId(id) & mask;; i = (i + 1) & mask) {
    if (slots_[i].id == id) return slots_[i].offset;
    if (slots_[i].id == kFree) return std::nullopt;
  }
}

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
  for (size_t id = 0; id < direct_.size(); ++id)
    if (direct_[id] != 0) check(static_cast<std::int64_t>(id), direct_[id] - 1);
  const size_t directCount = ids.size();
  for (const Slot& slot : slots_)
    if (slot.id != kFree) check(slot.id, slot.offset);
  std::sort(ids.begin() + static_cast<std::ptrdiff_t>(directCount), ids.end());
  return ids;
}

}  // namespace qto::geometry
