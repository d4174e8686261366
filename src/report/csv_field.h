// How the CSV files of the reports write one field. A field is quoted when it holds the separator
// or a quote, as spreadsheet programs read it. A text that a spreadsheet program would take for a
// formula on import (it begins with = + - @, a tab or a carriage return: "=HYPERLINK(...)" becomes
// a live link) is written as text: an apostrophe first and the field quoted. A field that is a
// number as the reports write numbers ("-1.5", "-0", "+3e2") is never touched; a reader that
// wants the texts as they are asks for raw text.
//
// Every field of a report passes here: the common case (nothing to change) is inline.
#pragma once

#include <string>
#include <string_view>

#include "report/layer.h"

namespace qto::report {

struct CsvFieldStyle {
  char separator = ';';
  // Texts as they are, formula-like or not: for programs that read the files.
  bool rawText = false;
};

// Whether the text's first byte is one on which spreadsheet programs start a formula (tab and CR:
// on which they drop a leading blank and look again).
inline bool BeginsAsFormula(std::string_view value) {
  if (value.empty()) return false;
  switch (value.front()) {
    case '=': case '+': case '-': case '@': case '\t': case '\r': return true;
    default: return false;
  }
}

// Whether a spreadsheet program would evaluate the text: it begins as a formula and is not a
// number (text::ParseMeasure).
bool LooksLikeFormula(std::string_view value);

inline bool HoldsSeparatorOrQuote(std::string_view value, char separator) {
  for (const char c : value)
    if (c == separator || c == '"') return true;
  return false;
}

// Whether the field is written otherwise than as it stands: quoted, or neutralised.
inline bool NeedsRewrite(std::string_view value, const CsvFieldStyle& style) {
  return HoldsSeparatorOrQuote(value, style.separator) ||
         (!style.rawText && BeginsAsFormula(value) && LooksLikeFormula(value));
}

// Appends the value in double quotes, its quotes doubled, with an apostrophe first when it looks
// like a formula and raw text is not asked for.
void AppendQuotedField(std::string& line, std::string_view value, const CsvFieldStyle& style);

// Appends the value as one field: neutralised when it looks like a formula (unless raw text is
// asked for), in double quotes with its quotes doubled when it holds the separator or a quote, as
// it stands otherwise.
inline void AppendField(std::string& line, std::string_view value, const CsvFieldStyle& style) {
  if (NeedsRewrite(value, style))
    AppendQuotedField(line, value, style);
  else
    line += value;
}

}  // namespace qto::report
