/*
 * Small stateless text routines: the cut hands back views into the caller's buffer, which must
 * outlive them, while blank stripping builds a new string and the count list grows in place.
 */
#include "text/text_helpers.h"

#include <algorithm>

namespace qto::text {

bool ExtractFieldFromStrLine(char delimiter, std::string_view StrLine, std::string_view& extracted,
                             std::string_view& remainder) {
  const size_t p = StrLine.find(delimiter);
  if (p == std::string_view::npos) {
    extracted = {};
    remainder = {};
    return false;
  }
  extracted = StrLine.substr(0, p);
  // For "a;" cut at ';' this is empty, yet the result is true.
  remainder = StrLine.substr(p + 1);
  return true;
}

std::string StripBlanksFromStr(std::string_view text) {
  std::string stripped;
  stripped.reserve(text.size());
  std::copy_if(text.begin(), text.end(), std::back_inserter(stripped), [](char c) { return c != ' '; });
  return stripped;
}

void AppendCount(std::string& list, size_t count, std::string_view name) {
  if (!list.empty()) list += ", ";
  list += std::to_string(count);
  list += ' ';
  list += name;
}

}  // namespace qto::text
