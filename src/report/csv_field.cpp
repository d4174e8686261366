#include "report/csv_field.h"

#include "text/measure_text.h"

namespace qto::report {

namespace {

// The first bytes on which spreadsheet programs start a formula (or, tab and CR, on which they
// drop a leading blank and look again).
constexpr std::string_view kFormulaStarts = "=+-@\t\r";

bool HoldsSeparatorOrQuote(std::string_view value, char separator) {
  for (const char c : value)
    if (c == separator || c == '"') return true;
  return false;
}

}  // namespace

bool LooksLikeFormula(std::string_view value) {
  if (value.empty() || kFormulaStarts.find(value.front()) == std::string_view::npos) return false;
  double number = 0;
  return !ParseMeasure(value, number);
}

bool NeedsRewrite(std::string_view value, const CsvFieldStyle& style) {
  return HoldsSeparatorOrQuote(value, style.separator) || (!style.rawText && LooksLikeFormula(value));
}

void AppendField(std::string& line, std::string_view value, const CsvFieldStyle& style) {
  const bool neutralise = !style.rawText && LooksLikeFormula(value);
  if (!neutralise && !HoldsSeparatorOrQuote(value, style.separator)) {
    line += value;
    return;
  }
  line += '"';
  if (neutralise) line += '\'';
  for (const char c : value) {
    if (c == '"') line += '"';
    line += c;
  }
  line += '"';
}

}  // namespace qto::report
