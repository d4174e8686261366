/*
 * Cuts CSV text into fields and splits reference cells into groups, classes and ids. A line can be
 * consumed by calling ExtractCSVValue again on the remainder it returns; a cell of several groups
 * is cut by ExtractCSVsLFieldSet, and each group then goes to ExtractCSVmLData. The cutters return
 * views into the caller's text, which must outlive them, while the class and id readers copy into
 * strings.
 */
#include "model/cell_readers.h"

#include <algorithm>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace qto::model {

namespace {

// The text from position `from` on, empty when the text is shorter.
std::string_view From(std::string_view text, size_t from) {
  // substr throws when its start lies past the end, and callers do start there: in 'a' the quote
  // closes at 2 and reading resumes at 4, with a length of 3.
  return from >= text.size() ? std::string_view() : text.substr(from);
}

// The position of the first `sep` or quote, or npos: sixteen bytes at a time where they are there
// to read, the rest one by one.
size_t FirstSeparatorOrQuote(std::string_view text, char sep) {
  const char* const p = text.data();
  size_t i = 0;
#if defined(__SSE2__)
  const __m128i seps = _mm_set1_epi8(sep);
  const __m128i quotes = _mm_set1_epi8('\'');
  for (; i + 16 <= text.size(); i += 16) {
    const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i));
    const auto found = static_cast<unsigned>(
        _mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi8(block, seps), _mm_cmpeq_epi8(block, quotes))));
    // Bit k of found stands for byte k of the block, so the lowest set bit is the earliest match;
    // the zero test is needed because __builtin_ctz is undefined for 0.
    if (found != 0) return i + static_cast<size_t>(__builtin_ctz(found));
  }
#endif
  for (; i < text.size(); ++i)
    if (p[i] == sep || p[i] == '\'') return i;
  return std::string_view::npos;
}

}  // namespace

void ExtractCSVValue(std::string_view csvline, std::string_view iFSep, std::string_view& csvnewvalue,
                     std::string_view& csvremainder) {
  std::string_view value;
  std::string_view remainder;
  if (!csvline.empty() && csvline.front() == '\'') {
    const size_t close = csvline.find('\'', 1);
    if (close == std::string_view::npos) {
      remainder = From(csvline, 2);
    } else {
      value = csvline.substr(1, close - 1);
      // Skips the closing quote and the separator after it: 'a;b';c closes at 4, giving a;b and,
      // from 6, c.
      remainder = From(csvline, close + 2);
    }
  } else if (iFSep.size() == 1) {
    // The separator is one character as a rule: one pass finds it, and a quote before it.
    const char sep = iFSep.front();
    const size_t first = FirstSeparatorOrQuote(csvline, sep);
    if (first == std::string_view::npos) {
      value = csvline;
    } else if (csvline[first] == sep) {
      value = csvline.substr(0, first);
      remainder = csvline.substr(first + 1);
    } else {
      const size_t end = csvline.find(sep, first + 1);
      value = csvline.substr(0, end);
      remainder = end == std::string_view::npos ? std::string_view() : csvline.substr(end + 1);
      const size_t close = value.find('\'', first + 1);
      value = close == std::string_view::npos ? std::string_view() : value.substr(first + 1, close - first - 1);
    }
  } else {
    // find matches an empty separator at 0, which would return the whole line as remainder and
    // never advance, so an empty one makes the line a single field.
    const size_t sep = iFSep.empty() ? std::string_view::npos : csvline.find(iFSep);
    if (sep == std::string_view::npos) {
      value = csvline;
    } else {
      value = csvline.substr(0, sep);
      remainder = csvline.substr(sep + iFSep.size());
    }
    if (const size_t open = value.find('\''); open != std::string_view::npos) {
      const size_t close = value.find('\'', open + 1);
      value = close == std::string_view::npos ? std::string_view() : value.substr(open + 1, close - open - 1);
    }
  }
  csvnewvalue = value;
  csvremainder = remainder;
}

void ExtractCSV1LData(std::string_view csvfield, std::string& ifcRelClass, std::string& ifcRelClassId) {
  const size_t blank = csvfield.find(' ');
  // Without a blank both outputs keep what they held before.
  if (blank == std::string_view::npos) return;
  ifcRelClass.assign(csvfield.substr(0, blank));
  ifcRelClassId.assign(csvfield.substr(blank + 1));
}

void ExtractCSVmLData(std::string_view csvfield, std::string& ifcRelClass, TRelIds& ifcRelClassIds) {
  // The list's strings are written over, so that reading group after group allocates nothing.
  size_t count = 0;
  const auto add = [&](std::string_view id) {
    if (count < ifcRelClassIds.size())
      ifcRelClassIds[count].assign(id);
    else
      ifcRelClassIds.emplace_back(id);
    ++count;
  };
  std::string_view work;
  // (2) IfcWall 5 9 has its closing parenthesis at 2, so work starts at 4 with the class. Without
  // a parenthesis, or a blank after the class, ifcRelClass keeps its old value while the ids are
  // emptied.
  if (const size_t paren = csvfield.find(')'); paren != std::string_view::npos) work = From(csvfield, paren + 2);
  if (const size_t blank = work.find(' '); blank != std::string_view::npos) {
    ifcRelClass.assign(work.substr(0, blank));
    std::string_view rest = work.substr(blank + 1);
    for (size_t next = rest.find(' '); next != std::string_view::npos; next = rest.find(' ')) {
      add(rest.substr(0, next));
      rest.remove_prefix(next + 1);
    }
    if (!rest.empty()) add(rest);
  }
  ifcRelClassIds.resize(count);
}

void ExtractCSVsLFieldSet(std::string_view csvfield, std::string_view& csvnewrelatedset,
                          std::string_view& csvremainderset) {
  const size_t blank = csvfield.find(' ');
  if (blank == std::string_view::npos && !csvfield.empty() && csvfield.front() == '(') {
    csvnewrelatedset = csvfield;
    csvremainderset = {};
    return;
  }
  // Starts past the group's own parenthesis. In (1) A 5   (1) B 7 the first blank is at 3 and the
  // next opening parenthesis at 10, so the group is the first 7 characters.
  const size_t searchFrom = blank == std::string_view::npos ? 0 : blank + 1;
  const size_t paren = csvfield.find('(', searchFrom);
  if (paren == std::string_view::npos) {
    csvnewrelatedset = csvfield;
    csvremainderset = {};
    return;
  }
  // The three characters before the next group are its joint, whatever they are.
  csvnewrelatedset = csvfield.substr(0, paren >= 3 ? paren - 3 : 0);
  csvremainderset = csvfield.substr(paren);
}

}  // namespace qto::model
