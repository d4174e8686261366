// The values of a STEP attribute list, read where they stand in the file's text: the shape reader
// splits an instance's attributes and reads references, numbers, enumerations and lists from them
// without copying. A value that is not what the caller expects reads as none.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "geometry/layer.h"

namespace qto::geometry {

// Walks the top-level values of a list's text (what stands between its parentheses), one value
// at a time: "#1,(2.,3.),'a,b',$" gives "#1", "(2.,3.)", "'a,b'" and "$", blanks trimmed. An empty
// text has no values; commas inside strings and nested lists do not split.
class ValueCursor {
 public:
  explicit ValueCursor(std::string_view listText);
  // The next value, or none at the end of the list.
  std::optional<std::string_view> Next();

 private:
  std::string_view rest_;
  bool done_ = false;
};

// An instance's first attributes, split once. An attribute past the end reads as "" (none of the
// readers below accept it), so optional trailing attributes of older schemas need no checks.
class Attributes {
 public:
  static constexpr size_t kMax = 16;  // more than any entity the shape reader reads
  explicit Attributes(std::string_view attributeText);
  std::string_view operator[](size_t index) const {
    return index < count_ && index < kMax ? values_[index] : std::string_view();  // kMax: for GCC's bounds warning
  }
  size_t size() const { return count_; }

 private:
  std::array<std::string_view, kMax> values_{};
  size_t count_ = 0;
};

// The value inside a typed value ("IFCPOSITIVELENGTHMEASURE(2.)" gives "2."); others as they are.
std::string_view Untyped(std::string_view value);
// "#12" gives 12.
std::optional<std::int64_t> ReadReference(std::string_view value);
// The ids of a list's values when every one is a plain reference of at most eighteen digits
// ("#1, #2,#3", the list's parentheses off), as ValueCursor and ReadReference would read them;
// false for any other list, which is then read value by value. `ids` is cleared first.
bool ReadPlainReferences(std::string_view listText, std::vector<std::int64_t>& ids);
// A finite REAL or INTEGER ("1.", "-2.5E-3", "7"), typed or not; none for anything else,
// including a number too large for a double.
std::optional<double> ReadNumber(std::string_view value);
// The finite number `text` begins with, as written (no blanks, sign "-" only, no type), and in
// `length` how many bytes it takes; none when it begins with no such number.
std::optional<double> ReadLeadingNumber(std::string_view text, size_t& length);
// An INTEGER ("3"), typed or not.
std::optional<std::int64_t> ReadInteger(std::string_view value);
// The name of an enumeration or a boolean without its dots: ".T." gives "T".
std::optional<std::string_view> ReadEnumeration(std::string_view value);
// A boolean: .T. or .F.; none for .U., $ or anything else.
std::optional<bool> ReadBoolean(std::string_view value);
// A string's text between its quotes, escapes as written.
std::optional<std::string_view> ReadString(std::string_view value);
// The text inside a list's parentheses, for a ValueCursor; none when the value is not a list.
std::optional<std::string_view> ReadList(std::string_view value);
inline bool IsUnset(std::string_view value) { return value == "$"; }
inline bool IsDerived(std::string_view value) { return value == "*"; }

// Reads a list of numbers into `out`; none when the value is not a list, when an element is not a
// number, or when there are more than out.size() of them. Gives how many there were.
template <size_t N>
std::optional<size_t> ReadNumbers(std::string_view value, std::array<double, N>& out) {
  const std::optional<std::string_view> list = ReadList(value);
  if (!list) return std::nullopt;
  ValueCursor cursor(*list);
  size_t count = 0;
  while (const std::optional<std::string_view> element = cursor.Next()) {
    const std::optional<double> number = ReadNumber(*element);
    if (!number || count == N) return std::nullopt;
    out[count++] = *number;
  }
  return count;
}

}  // namespace qto::geometry
