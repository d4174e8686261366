/*
 * Splits STEP attribute text into values and converts them one by one; whatever comes back as text
 * is a view into the caller's text, which must outlive it. ValueCursor cuts a list at its
 * top-level commas, and Attributes stores the first values of one such walk for access by index. A
 * nested list goes through ReadList and then a cursor of its own. ReadPlainReferences does the
 * same work in a single pass for the common list of references, and its caller falls back to the
 * cursor when it gives false.
 */
#include "geometry/step_values.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "text/step_structure.h"
#include "text/text_helpers.h"

namespace qto::geometry {

namespace {

bool IsUpperOrDigit(char c) { return (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_'; }

// from_chars takes neither a leading "+" nor blanks, which STEP writers may put there.
std::string_view NumberText(std::string_view value) {
  value = TrimBlanksAndBreaks(Untyped(value));
  if (!value.empty() && value.front() == '+') value.remove_prefix(1);
  return value;
}

// The first "," of `text` outside strings and parentheses, or its size.
size_t ValueEnd(std::string_view text) {
  int depth = 0;
  const size_t end = WalkStepStructure(text, 0, [&depth](char c) {
    // Returning true stops the walk. In "(2.,3.),$" the first comma is met at depth 1 and passed
    // over, the second at depth 0 ends the value.
    if (c == '(') ++depth;
    else if (c == ')') --depth;
    else return depth <= 0;  // a ","
    return false;
  });
  return end == std::string_view::npos ? text.size() : end;
}

}  // namespace

// An empty list has no values, while "a," ends with an empty one.
ValueCursor::ValueCursor(std::string_view listText) : rest_(listText), done_(TrimBlanksAndBreaks(listText).empty()) {}

std::optional<std::string_view> ValueCursor::Next() {
  if (done_) return std::nullopt;
  const size_t end = ValueEnd(rest_);
  const std::string_view value = TrimBlanksAndBreaks(rest_.substr(0, end));
  // No comma was found, so this value is the last. In "a," the comma is at 1 and the size is 2, so
  // the cursor goes on and the next call gives the empty value.
  if (end == rest_.size()) done_ = true;
  // The last value has no comma to skip, and `end + 1` would then pass the end of the text.
  rest_.remove_prefix(std::min(rest_.size(), end + 1));
  return value;
}

Attributes::Attributes(std::string_view attributeText) {
  if (TrimBlanksAndBreaks(attributeText).empty()) return;
  ValueCursor cursor(attributeText);
  // Values past kMax are dropped, and size() then gives kMax rather than the number written.
  while (count_ < kMax) {
    const std::optional<std::string_view> value = cursor.Next();
    if (!value) break;
    values_[count_++] = *value;
  }
}

std::string_view Untyped(std::string_view value) {
  value = TrimBlanksAndBreaks(value);
  // A typed value starts with a capital letter, so lists, references and quoted strings come back
  // whole, even a string that contains parentheses.
  if (value.empty() || value.back() != ')' || !(value.front() >= 'A' && value.front() <= 'Z')) return value;
  size_t open = 0;
  while (open < value.size() && IsUpperOrDigit(value[open])) ++open;
  if (open == value.size() || value[open] != '(') return value;
  // For "IFCREAL(2.)" `open` is 7 and the size 11, which leaves the 2 characters from index 8:
  // "2.".
  return TrimBlanksAndBreaks(value.substr(open + 1, value.size() - open - 2));
}

bool ReadPlainReferences(std::string_view list, std::vector<std::int64_t>& ids) {
  ids.clear();
  size_t i = 0;
  const auto skipBlanks = [&] {
    while (i < list.size() && IsBlankOrBreak(list[i])) ++i;
  };
  skipBlanks();
  if (i == list.size()) return true;  // an empty list has no values
  constexpr size_t kSafeDigits = 18;
  for (;;) {
    // A comma must be followed by another reference, so "#1," gives false here. `ids` then still
    // holds the 1: its content counts only when the result is true.
    if (i == list.size() || list[i] != '#') return false;
    ++i;
    std::int64_t id = 0;
    size_t digits = 0;
    for (; i < list.size(); ++i, ++digits) {
      // A character below "0" wraps round to a huge unsigned value, so the single test against 9
      // refuses both sides of the digits.
      const unsigned digit = static_cast<unsigned char>(list[i]) - unsigned{'0'};
      if (digit > 9) break;
      if (digits == kSafeDigits) return false;  // longer ids are read value by value
      id = id * 10 + digit;
    }
    if (digits == 0) return false;
    ids.push_back(id);
    skipBlanks();
    if (i == list.size()) return true;
    if (list[i] != ',') return false;
    ++i;
    skipBlanks();
  }
}

std::optional<std::int64_t> ReadReference(std::string_view value) {
  value = TrimBlanksAndBreaks(value);
  if (value.size() < 2 || value.front() != '#') return std::nullopt;
  // Most references are a few digits, which cannot overflow up to eighteen: read here, as every
  // point and face of a body is reached through one.
  constexpr size_t kSafeDigits = 18;
  if (value.size() - 1 <= kSafeDigits) {
    std::int64_t digits = 0;
    size_t i = 1;
    for (; i < value.size(); ++i) {
      const unsigned digit = static_cast<unsigned char>(value[i]) - unsigned{'0'};
      if (digit > 9) break;
      digits = digits * 10 + digit;
    }
    if (i == value.size()) return digits;
  }
  std::int64_t id = 0;
  // Ids of more than eighteen digits may not fit, and from_chars reports an overflow as an error
  // instead of wrapping.
  const auto [end, error] = std::from_chars(value.data() + 1, value.data() + value.size(), id);
  if (error != std::errc() || end != value.data() + value.size()) return std::nullopt;
  return id;
}

std::optional<double> ReadNumber(std::string_view value) {
  value = NumberText(value);
  size_t length = 0;
  const std::optional<double> number = ReadLeadingNumber(value, length);
  // The number must fill the whole value: "2.5x" begins with a number of length 3 but has size 4,
  // so it gives none.
  if (!number || length != value.size()) return std::nullopt;
  return number;
}

std::optional<double> ReadLeadingNumber(std::string_view text, size_t& length) {
  if (text.empty() || !(text.front() == '-' || text.front() == '.' || (text.front() >= '0' && text.front() <= '9')))
    return std::nullopt;  // not "inf" nor "nan", which from_chars would take
  double number = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
  // "-inf" passes the test of the first character, so the result must be checked for being finite
  // as well.
  if (error != std::errc() || !std::isfinite(number)) return std::nullopt;
  length = static_cast<size_t>(end - text.data());
  return number;
}

std::optional<std::int64_t> ReadInteger(std::string_view value) {
  value = NumberText(value);
  std::int64_t number = 0;
  const auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), number);
  // from_chars stops at the "." of "3.", short of the end, so a REAL gives none instead of being
  // cut to 3.
  if (value.empty() || error != std::errc() || end != value.data() + value.size()) return std::nullopt;
  return number;
}

std::optional<std::string_view> ReadEnumeration(std::string_view value) {
  value = TrimBlanksAndBreaks(value);
  if (value.size() < 3 || value.front() != '.' || value.back() != '.') return std::nullopt;
  return value.substr(1, value.size() - 2);
}

std::optional<bool> ReadBoolean(std::string_view value) {
  const std::optional<std::string_view> name = ReadEnumeration(Untyped(value));
  // An empty optional equals no name, so an unset value falls through to none.
  if (name == "T") return true;
  if (name == "F") return false;
  return std::nullopt;
}

std::optional<std::string_view> ReadString(std::string_view value) {
  value = TrimBlanksAndBreaks(Untyped(value));
  // The size test keeps a lone quote from serving as both ends; "''" is a string with empty text,
  // not none.
  if (value.size() < 2 || value.front() != '\'' || value.back() != '\'') return std::nullopt;
  return value.substr(1, value.size() - 2);
}

std::optional<std::string_view> ReadList(std::string_view value) {
  value = TrimBlanksAndBreaks(value);
  // Only the outer characters are tested, so pass a single value already split off. "()" gives an
  // empty text, which a cursor reads as no values.
  if (value.size() < 2 || value.front() != '(' || value.back() != ')') return std::nullopt;
  return value.substr(1, value.size() - 2);
}

}  // namespace qto::geometry
