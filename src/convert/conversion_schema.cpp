/*
 * Turns the schema folder's text files into the list of classes to convert, each with its columns.
 * ReadConversionSchema walks the class list; for each non-empty line ParseClassListLine splits off
 * the general class, whose fields file ParseFieldsFile then reads, resolving each type name
 * through EncodingOf.
 */
#include "convert/conversion_schema.h"

#include "text/files.h"
#include "text/lines.h"

namespace qto::convert {

Encoding EncodingOf(std::string_view name) {
  // The index found is cast straight to Encoding, so cType and the enum must keep one order:
  // "numeric" stands at 2, which is Encoding::Numeric.
  for (size_t i = 0; i < std::size(cType); ++i)
    if (cType[i] == name) return static_cast<Encoding>(i);
  return Encoding::Unknown;
}

void ParseClassListLine(std::string_view line, std::string& IfcClass, std::string& GeneralIfcClass) {
  const size_t space = line.find(' ');
  // No space, or nothing after it: the class is its own general class, trailing space included.
  if (space == std::string_view::npos || space + 1 == line.size()) {
    IfcClass.assign(line);
    GeneralIfcClass.assign(line);
    return;
  }
  IfcClass.assign(line.substr(0, space));
  GeneralIfcClass.assign(line.substr(space + 1));
}

void ParseFieldsFile(std::string_view text, std::vector<TifcField>& fields) {
  LineReader lines(text);
  std::string_view line;
  while (lines.Next(line)) {
    const size_t space = line.find(' ');
    // Such a line adds no column. Only the first space splits, so "Name text x" gives the type
    // "text x", which is Unknown.
    if (space == std::string_view::npos || space == 0) continue;
    TifcField field;
    field.fieldname.assign(line.substr(0, space));
    field.fieldtype.assign(line.substr(space + 1));
    field.encoding = EncodingOf(field.fieldtype);
    fields.push_back(std::move(field));
  }
}

void ReadConversionSchema(const std::string& exedir, std::vector<TifcClassItem>& ifcClassItemList,
                          const Log& log) {
  log("reading IfcClassList");
  const std::string dir = SchemaDir(exedir);
  const std::string classList = ReadWholeFile(dir + "C2V-IfcClassList.txt");
  LineReader lines(classList);
  std::string_view line;
  while (lines.Next(line)) {
    if (line.empty()) continue;
    TifcClassItem& item = ifcClassItemList.emplace_back();
    ParseClassListLine(line, item.IfcClass, item.GeneralIfcClass);
    log("   reading fields from " + item.IfcClass);
    ParseFieldsFile(ReadWholeFile(dir + "C2V-" + item.GeneralIfcClass + ".txt"), item.fields);
    log("   done");
  }
  log("done");
}

}  // namespace qto::convert
