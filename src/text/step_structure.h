// The marks that give STEP text its structure outside strings: the ";" that ends a statement, the
// parentheses and commas of an attribute list. Statements and attributes are mostly short, but
// lists of ids or points and long strings are read sixteen bytes at a time.
#pragma once

#include <bit>
#include <cstddef>
#include <string_view>
#include <utility>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace qto::text {

// Walks the quotes and `Marks` of `text` from `from` on, outside strings (a doubled quote closes a
// string and opens the next), and calls mark(c) for each mark until it returns true. Returns where
// it stopped, or npos at the end of the text.
template <char... Marks, class Mark>
size_t WalkStepMarks(std::string_view text, size_t from, Mark&& mark) {
  static_assert(sizeof...(Marks) > 0 && ((Marks != '\'') && ...), "marks other than the quote");
  const char* const data = text.data();
  const size_t size = text.size();
  bool inString = false;
  size_t i = from;
#if defined(__SSE2__)
  const __m128i quote = _mm_set1_epi8('\'');
  for (; i + 16 <= size; i += 16) {
    const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + i));
    const auto quotes = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(block, quote)));
    __m128i found = _mm_setzero_si128();
    ((found = _mm_or_si128(found, _mm_cmpeq_epi8(block, _mm_set1_epi8(Marks)))), ...);
    const auto marks = static_cast<unsigned>(_mm_movemask_epi8(found));
    for (unsigned both = quotes | marks; both != 0; both &= both - 1) {
      const auto bit = static_cast<unsigned>(std::countr_zero(both));
      if (quotes >> bit & 1u) inString = !inString;
      else if (!inString && mark(data[i + bit])) return i + bit;
    }
  }
#endif
  for (; i < size; ++i) {
    const char c = data[i];
    if (c == '\'') inString = !inString;
    else if (!inString && ((c == Marks) || ...) && mark(c)) return i;
  }
  return std::string_view::npos;
}

// The parentheses and commas that give an attribute list its structure (WalkStepMarks).
template <class Mark>
size_t WalkStepStructure(std::string_view text, size_t from, Mark&& mark) {
  return WalkStepMarks<'(', ')', ','>(text, from, std::forward<Mark>(mark));
}

}  // namespace qto::text
