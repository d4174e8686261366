// The report sheets are walks of report_lines.h into cells, row by row, as libxlsxwriter's
// constant-memory mode wants them: a report of any size is written with one row in memory.
#include "report/takeoff_workbook.h"

#include <cmath>
#include <string_view>
#include <vector>

#include "report/material_report.h"
#include "report/material_summary.h"
#include "report/report_lines.h"
#include "report/summary_sheet.h"
#include "report/takeoff_summary.h"
#include "report/workbook_file.h"
#include "text/error.h"
#include "text/measure_text.h"

namespace qto::report {

namespace {

// The sink of the walks that writes a report's lines into a sheet, from its second row on.
class SheetLines {
 public:
  // Keeps references to both arguments, so the sheet and the lines must outlive the sink.
  SheetLines(SheetWriter& sheet, const ReportLines& lines) : sheet_(sheet), lines_(lines) {
    for (const TifcCol& col : lines.quantityHead()) measured_.push_back(col.kind != QuantityKind::None);
  }

  void Field(std::string_view value) { sheet_.Text(row_, col_++, value); }
  // Count must not exceed the number of quantity columns, because measured_ is indexed without a
  // check.
  void Quantities(const TifcRow& row, size_t count) {
    for (size_t j = 0; j < count; ++j, ++col_) {
      const size_t k = QuantityValueIndex(j);
      // The loop header still advances col_, so a missing value leaves a gap and the storey cells
      // after it stay under their headers.
      if (k >= row.values.size()) continue;
      const std::string_view value = row.values[k].value.view();
      double number = 0;
      // A measured column's text that does not parse is kept as text rather than dropped.
      if (measured_[j] && ParseMeasure(value, number))
        sheet_.Number(row_, col_, number, value);
      else
        sheet_.Text(row_, col_, value);
    }
  }
  void Storey(uint32_t storeyRow) {
    for (const std::string& cell : lines_.StoreyCells(storeyRow)) sheet_.Text(row_, col_++, cell);
  }
  void EndLine(size_t i) {
    ++row_;
    col_ = 0;
    ++summary_.rows;
    if (!lines_.HasQuantity(i)) ++summary_.rowsWithoutQuantity;
  }

  const ReportSummary& summary() const { return summary_; }

 private:
  SheetWriter& sheet_;
  const ReportLines& lines_;
  std::vector<char> measured_;  // per quantity column
  // Row 0 holds the headers.
  size_t row_ = 1;
  size_t col_ = 0;
  ReportSummary summary_;
};

template <typename Lines>
ReportSummary WriteReportSheet(WorkbookFile& file, const std::string& name, const ProjectModel& model,
                               const Lines& lines) {
  // The header takes one row, so kSheetRows - 1 lines are the most that fit. Testing before the
  // sheet is added stops the work before any line is written.
  if (lines.size() >= kSheetRows)
    throw FileError(file.path(), "cannot write: the " + std::to_string(lines.size()) + " rows of \"" + name +
                                     "\" are more than a sheet holds (" + std::to_string(kSheetRows - 1) + ")");
  SheetWriter sheet(file, file.AddSheet(name));
  // The headers must be written before the walk: in constant-memory mode the library cannot go
  // back to an earlier row.
  for (size_t c = 0; c < lines.columns().size(); ++c) {
    const ReportColumn& column = lines.columns()[c];
    sheet.Header(0, c, NameWithUnit(column.name, column.kind, model.units));
  }
  SheetLines sink(sheet, lines);
  lines.Walk(0, lines.size(), sink);
  // With the header in row 0, the last line sits in row lines.size(), which is where the filter's
  // range ends. The range's width comes from the columns written so far.
  sheet.FreezeHeaderWithFilter(lines.size());
  // Comes after the last cell, because the column widths are taken from the texts written, and it
  // reports a failed write of the buffered rows.
  sheet.Finish();
  return sink.summary();
}

// The material report's lines, its measured fields as numbers.
ReportSummary WriteMaterialSheet(WorkbookFile& file, const ProjectModel& model) {
  const std::vector<MaterialLine> lines = MaterialLines(model);
  if (lines.size() >= kSheetRows)
    throw FileError(file.path(), "cannot write: the " + std::to_string(lines.size()) + " rows of \"" +
                                     kMaterialSheetName + "\" are more than a sheet holds (" +
                                     std::to_string(kSheetRows - 1) + ")");
  SheetWriter sheet(file, file.AddSheet(kMaterialSheetName));
  const std::vector<MaterialColumn> columns = MaterialColumns(model.units);
  for (size_t c = 0; c < columns.size(); ++c) sheet.Header(0, c, columns[c].name);
  const MaterialFields fields(model);
  ReportSummary summary;
  for (const MaterialLine& line : lines) {
    // The raised count doubles as the sheet row: the first line gets row 1, below the headers.
    const size_t row = ++summary.rows;
    const std::vector<std::string> cells = fields.Of(line);
    for (size_t c = 0; c < cells.size() && c < columns.size(); ++c) {
      double number = 0;
      // The number goes into the cell, while the text it was parsed from sets the column's width.
      if (columns[c].number && ParseMeasure(cells[c], number))
        sheet.Number(row, c, number, cells[c]);
      else
        sheet.Text(row, c, cells[c]);
    }
    // NaN marks a quantity the line does not have; a quantity of 0 counts as present.
    if (std::isnan(line.volume) && std::isnan(line.area) && std::isnan(line.length)) ++summary.rowsWithoutQuantity;
  }
  sheet.FreezeHeaderWithFilter(lines.size());
  sheet.Finish();
  return summary;
}

}  // namespace

// Nothing is put between folder and name, so prjdir has to end with its separator.
std::string TakeoffWorkbookPath(const ProjectModel& model) { return model.prjdir + kTakeoffWorkbookFileName; }

WorkbookSummary WriteTakeoffWorkbook(const ProjectModel& model, const ReportOptions& options, const std::string& path) {
  // Creates the temporary file at once. If a later step throws, the destructor frees the library's
  // workbook and removes that file.
  WorkbookFile file(path);
  // Sheets appear in the order they are added, so the summary is written first, from sums computed
  // before any report sheet is begun.
  WriteSummarySheet(file, model, SummarizeBldgElements(model), SummarizeSpaces(model), SummarizeMaterials(model));
  WorkbookSummary summary;
  summary.spaces = WriteReportSheet(file, kSpaceSheetName, model, SpaceQTOLines(model, options));
  summary.bldgElements = WriteReportSheet(file, kBldgElementSheetName, model, BldgElementQTOLines(model, options));
  summary.materials = WriteMaterialSheet(file, model);
  // Must come last: it closes the library's workbook, after which no sheet can be written, and
  // then renames the file or hands it to the open commit group.
  file.Commit();
  return summary;
}

}  // namespace qto::report
