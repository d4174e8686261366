// The two take-off reports: "_Space_QTO.csv" with one line per space and "_BldgElement_QTO.csv"
// with one line per building element, each holding the object's shown attributes, its quantity
// row and the shown cells of its storey (as the storey grid shows them), separated by oFSep. A
// report is written to a temporary file and
// renamed over the old one when complete, so a failure leaves the earlier report in place.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "model/project_model.h"
#include "model/report_separator.h"
#include "report/csv_field.h"
#include "text/log.h"
#include "report/layer.h"

namespace qto::report {

inline constexpr const char* kSpaceQTOFileName = "_Space_QTO.csv";
inline constexpr const char* kBldgElementQTOFileName = "_BldgElement_QTO.csv";

// The report paths in the folder the project was loaded from.
std::string SpaceQTOPath(const ProjectModel& model);
std::string BldgElementQTOPath(const ProjectModel& model);

// What a report's caller may choose. The units and the quantities are the load's choice
// (load/quantity_takeoff.h): a report writes the values the model holds.
struct ReportOptions {
  // The trailing columns (kTrailingColumns: QuantitySource, PartOf, NoQuantityReason, then Material
  // and MaterialSet on the element report); without them a line holds what it always did.
  bool trailingColumns = true;
  // A UTF-8 byte-order mark first, by which Excel on Windows knows the encoding.
  bool byteOrderMark = false;
  // The CSV files' texts as they are, even those a spreadsheet program would take for a formula
  // (csv_field.h); the workbook writes every text as text either way.
  bool rawText = false;
  // The field separator.
  ReportSeparator oFSep = kDefaultReportSeparator;
};

inline constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

// How the CSV files write their fields with these options (every CSV file of the reports writes
// its fields through AppendField).
CsvFieldStyle FieldStyleOf(const ReportOptions& options);

// What a written report holds: its data lines, and how many of them have no value in any area,
// length or volume column.
struct ReportSummary {
  size_t rows = 0;
  size_t rowsWithoutQuantity = 0;
};

// Write the whole report of the loaded model. Throw a file error when the report cannot be written.
ReportSummary OutputSpaceQTO(const ProjectModel& model, const ReportOptions& options = {});
ReportSummary OutputBldgElementQTO(const ProjectModel& model, const ReportOptions& options = {});

// A report without a line is written all the same (its header tells what it would hold), and the
// log says so: "   > Warning : <file name> has no rows".
void WarnIfEmpty(const ReportSummary& summary, std::string_view fileName, const Log& log);

}  // namespace qto::report
