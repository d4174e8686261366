// How the CSV files of the reports write one field. A field is quoted when it holds the separator
// or a quote, as spreadsheet programs read it. A text that a spreadsheet program would take for a
// formula on import (it begins with = + - @, a tab or a carriage return: "=HYPERLINK(...)" becomes
// a live link) is written as text: an apostrophe first and the field quoted. A field that is a
// number as the reports write numbers ("-1.5", "-0", "+3e2") is never touched; a reader that
// wants the texts as they are asks for raw text.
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

// Whether a spreadsheet program would evaluate the text: its first byte is one of = + - @ tab CR,
// and it is not a number (text::ParseMeasure).
bool LooksLikeFormula(std::string_view value);

// Whether the field is written otherwise than as it stands: quoted, or neutralised.
bool NeedsRewrite(std::string_view value, const CsvFieldStyle& style);

// Appends the value as one field: neutralised when it looks like a formula (unless raw text is
// asked for), in double quotes with its quotes doubled when it holds the separator or a quote, as
// it stands otherwise.
void AppendField(std::string& line, std::string_view value, const CsvFieldStyle& style);

}  // namespace qto::report
