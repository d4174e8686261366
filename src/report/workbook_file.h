// An .xlsx workbook written as every file of the system is: into a temporary file beside the
// target, renamed over it when complete, so that a failure leaves any earlier workbook in place.
// Sheets are written row by row in order (the library keeps one row of each sheet in memory and
// the rest in temporary files in the target's folder), cells as text or numbers only: a text is
// never taken for a formula or a number, whatever it begins with.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "report/layer.h"

// libxlsxwriter's types, so that only the sources that write a workbook include its header.
struct lxw_workbook;
struct lxw_worksheet;
struct lxw_format;
struct lxw_chart;

namespace qto::report {

// The most rows and columns a sheet has, and the most characters a cell holds.
inline constexpr size_t kSheetRows = 1048576;
inline constexpr size_t kSheetColumns = 16384;
inline constexpr size_t kCellCharacters = 32767;

// `text` as a cell holds it (into `out` when it must change, else `text` itself): bytes that are
// no UTF-8, and NUL, become U+FFFD; a "_xHHHH_" of the text stays literal (Excel would read it as
// an escaped character); a text beyond kCellCharacters is cut at a character's end.
std::string_view XlsxCellText(std::string_view text, std::string& out);

class WorkbookFile {
 public:
  // Creates the temporary file; throws a file error naming `path` when it cannot.
  explicit WorkbookFile(std::string path);
  // Without Commit(): the temporary file is removed and any earlier workbook stays.
  ~WorkbookFile();
  WorkbookFile(const WorkbookFile&) = delete;
  WorkbookFile& operator=(const WorkbookFile&) = delete;

  lxw_worksheet* AddSheet(const std::string& name);
  // The bold cell format, for headers and totals.
  lxw_format* bold() const { return bold_; }
  // A chart of libxlsxwriter's type (LXW_CHART_...).
  lxw_chart* AddChart(uint8_t type);

  // Writes the workbook and renames it over the target.
  void Commit();
  const std::string& path() const { return path_; }
  // Throws a file error naming the workbook when a call of the library failed (error not 0).
  void Check(int error, std::string_view what) const;

 private:
  std::string path_;
  std::string tempPath_;
  std::string tempFolder_;
  lxw_workbook* workbook_ = nullptr;
  lxw_format* bold_ = nullptr;
};

// Writes the cells of one sheet, every call checked, and keeps each column's widest content for
// FitColumns. Rows must come in order; within a row any column.
class SheetWriter {
 public:
  SheetWriter(WorkbookFile& file, lxw_worksheet* sheet) : file_(file), sheet_(sheet) {}

  // Writes the text as text; an empty text leaves the cell empty. `fit` false: the text does not
  // widen its column (a title running over the cells beside it).
  void Text(size_t row, size_t col, std::string_view text, lxw_format* format = nullptr, bool fit = true);
  // Writes the number; `shown` is its text, for the column's width.
  void Number(size_t row, size_t col, double value, std::string_view shown, lxw_format* format = nullptr);
  // A column's name in bold, its column wide enough for the name and a filter's button.
  void Header(size_t row, size_t col, std::string_view name);

  // Ends the sheet: columns as wide as their widest content, within bounds. Throws a file error
  // when the rows could not be kept in the library's temporary file (a full disk), whose writes
  // the library does not check.
  void Finish();
  // The first row stays in view, with a filter over rows [0, lastRow] of the columns written.
  void FreezeHeaderWithFilter(size_t lastRow);
  size_t columns() const { return widths_.size(); }
  lxw_worksheet* sheet() const { return sheet_; }

 private:
  // The library's row and column numbers; a file error beyond a sheet's bounds.
  uint32_t RowOf(size_t row) const;
  uint16_t ColumnOf(size_t col) const;
  void Widen(size_t col, size_t characters);

  WorkbookFile& file_;
  lxw_worksheet* sheet_;
  std::vector<uint32_t> widths_;  // characters, per column
  std::string cell_;              // a text that had to change
};

}  // namespace qto::report
