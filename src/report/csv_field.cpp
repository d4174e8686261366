/*
 * Decides whether a text is formula-like and builds the quoted form of a field.
 */
#include "report/csv_field.h"

#include "text/measure_text.h"

namespace qto::report {

bool LooksLikeFormula(std::string_view value) {
  double number = 0;
  return BeginsAsFormula(value) && !ParseMeasure(value, number);
}

void AppendQuotedField(std::string& line, std::string_view value, const CsvFieldStyle& style) {
  line += '"';
  // Goes inside the quotes: =A1 becomes "'=A1", while -1.5 gets no apostrophe.
  if (!style.rawText && LooksLikeFormula(value)) line += '\'';
  for (const char c : value) {
    if (c == '"') line += '"';
    line += c;
  }
  line += '"';
}

}  // namespace qto::report
