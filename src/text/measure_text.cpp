#include "text/measure_text.h"

#include <charconv>
#include <cmath>
#include <algorithm>

namespace qto::text {

namespace {

// The significant digits of a number's text: from the first non-zero digit of the mantissa to its
// last non-zero digit (trailing zeros say nothing: "3000.0" has one).
int SignificantDigits(std::string_view text) {
  int first = -1;
  int last = -1;
  int digits = 0;
  for (char c : text) {
    if (c == 'e' || c == 'E') break;
    if (c < '0' || c > '9') continue;
    if (c != '0') {
      if (first < 0) first = digits;
      last = digits;
    }
    ++digits;
  }
  return first < 0 ? 0 : last - first + 1;
}

}  // namespace

bool ParseMeasure(std::string_view text, double& value) {
  if (text.empty()) return false;
  const char* begin = text.data();
  const char* end = begin + text.size();
  if (*begin == '+') ++begin;  // from_chars takes no plus sign
  if (begin == end) return false;
  const auto [ptr, ec] = std::from_chars(begin, end, value);
  return ec == std::errc() && ptr == end && std::isfinite(value);
}

std::string FormatMeasure(double value) {
  if (value == 0 || !std::isfinite(value)) return value == 0 ? "0" : std::string();
  // Decimals that leave kMeasureDigits significant digits; the rounding of %f may carry into one
  // more digit before the point (9.99999999999995 -> 10.0000000000), which the zeros then drop.
  const int exponent = static_cast<int>(std::floor(std::log10(std::fabs(value))));
  const int decimals = std::max(0, kMeasureDigits - 1 - exponent);
  if (exponent >= kMeasureDigits) {  // digits before the point beyond the twelfth become zeros
    const double scale = std::pow(10.0, exponent - (kMeasureDigits - 1));
    value = std::round(value / scale) * scale;
  }
  // to_chars, not printf: the window's locale may use a decimal comma.
  char buffer[400];
  const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, decimals);
  if (ec != std::errc()) return std::string();
  std::string_view text(buffer, static_cast<size_t>(end - buffer));
  if (text.find('.') != std::string_view::npos) {
    while (text.back() == '0') text.remove_suffix(1);
    if (text.back() == '.') text.remove_suffix(1);
  }
  if (text == "-0") return "0";
  return std::string(text);
}

bool RewriteMeasure(std::string_view text, double factor, std::string& out) {
  // Most values are short: a text of kMeasureDigits characters cannot hold more digits.
  if (factor == 1 && text.size() <= static_cast<size_t>(kMeasureDigits)) return false;
  double value = 0;
  if (!ParseMeasure(text, value)) return false;
  if (factor == 1 && SignificantDigits(text) <= kMeasureDigits) return false;
  out = FormatMeasure(value * factor);
  return true;
}

}  // namespace qto::text
