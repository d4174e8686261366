// The splitting helpers that every reader of a text file uses. Lines are split at the first
// occurrence of a one-character delimiter, never with a general parser.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace qto::text {

// Cuts `StrLine` at the first `delimiter`: `extracted` is the text before it, `remainder` the text
// after it. When the delimiter is missing both are empty (callers that need the whole line then
// take it themselves) and the result is false. `StrLine` is taken by value, so a caller may pass
// the same view as `StrLine` and as an output.
bool ExtractFieldFromStrLine(char delimiter, std::string_view StrLine, std::string_view& extracted,
                             std::string_view& remainder);

// The text with every space (U+0020) removed; tabs and other white space stay.
std::string StripBlanksFromStr(std::string_view text);

// Blanks, tabs and line breaks: what a STEP file may put between its tokens.
constexpr bool IsBlankOrBreak(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// The text without the blanks, tabs and line breaks at its two ends.
constexpr std::string_view TrimBlanksAndBreaks(std::string_view text) {
  while (!text.empty() && IsBlankOrBreak(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsBlankOrBreak(text.back())) text.remove_suffix(1);
  return text;
}

// Whether the text can be an IFC entity name ("IfcWallType"): a letter, then letters, digits and
// underscores. Class names become file names, so nothing else may pass for one.
constexpr bool IsIfcName(std::string_view text) {
  const auto letter = [](char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); };
  if (text.empty() || !letter(text.front())) return false;
  for (const char c : text)
    if (!letter(c) && !(c >= '0' && c <= '9') && c != '_') return false;
  return true;
}

// Appends "<count> <name>" to a list of counts of the log, ", " between entries: "3 IfcFlowTerminal,
// 1 IfcQuantityWeight".
void AppendCount(std::string& list, size_t count, std::string_view name);

}  // namespace qto::text
