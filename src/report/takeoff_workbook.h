// The take-off as an Excel workbook, "_QTO.xlsx" beside the reports. The sheets "Spaces",
// "Building elements" and "Materials" hold the rows and columns of the reports (report_lines.h,
// material_report.h), measured values as numbers, so that a spreadsheet reads 10.425 as ten and a
// bit under any locale's number format, and every other cell (GlobalIds, codes such as "21.12",
// names, whatever they begin with) as text. A measured column's header names its unit:
// "NetVolume (m³)". The sheet "Summary" comes first (summary_sheet.h).
#pragma once

#include <string>

#include "model/project_model.h"
#include "report/takeoff_reports.h"
#include "report/layer.h"

namespace qto::report {

inline constexpr const char* kTakeoffWorkbookFileName = "_QTO.xlsx";
inline constexpr const char* kSpaceSheetName = "Spaces";
inline constexpr const char* kBldgElementSheetName = "Building elements";
inline constexpr const char* kMaterialSheetName = "Materials";

// The workbook's path in the folder the project was loaded from.
std::string TakeoffWorkbookPath(const ProjectModel& model);

// What the report sheets hold, as the reports would say it.
struct WorkbookSummary {
  ReportSummary spaces;
  ReportSummary bldgElements;
  ReportSummary materials;
};

// Writes the whole workbook of the loaded model to `path` (TakeoffWorkbookPath for the project's
// own) through a temporary file beside it, renamed over it when complete. `options` choose the
// trailing columns as they do for the reports (the byte-order mark is a CSV matter). Throws a file
// error naming `path` when the workbook cannot be written (a report with more rows than a sheet
// holds included); an earlier workbook then stays as it was, and no temporary file is left.
WorkbookSummary WriteTakeoffWorkbook(const ProjectModel& model, const ReportOptions& options, const std::string& path);

}  // namespace qto::report
