// `qto takeoff` without the window: load a converted project and write both take-off reports into
// its folder, as "Open Project" followed by the two report buttons would.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "model/project_model.h"
#include "model/report_separator.h"
#include "report/takeoff_reports.h"
#include "text/log.h"
#include "app/layer.h"

namespace qto::app {

struct WrittenReport {
  std::string path;
  ReportSummary summary;
  std::string sheet;  // the workbook's sheet, when only the workbook holds the report
};

struct TakeoffReports {
  WrittenReport space;
  WrittenReport bldgElement;
  std::string workbook;  // its path, when one was written
};

// What a take-off writes: the two CSV reports, the workbook "_QTO.xlsx", or both.
enum class ReportFormat : uint8_t { Csv, Xlsx, Both };
struct ReportFormatName {
  std::string_view name;
  ReportFormat value;
};
inline constexpr std::array<ReportFormatName, 3> kReportFormats{
    {{"csv", ReportFormat::Csv}, {"xlsx", ReportFormat::Xlsx}, {"both", ReportFormat::Both}}};

// Loads the project in `prjdir` (with a trailing "/") with the given separator, and writes
// "_Space_QTO.csv" and "_BldgElement_QTO.csv" there; a report without rows is a warning in the
// log. Throws an Error when the load fails or a report cannot be written; an earlier report then
// stays as it was.
TakeoffReports TakeOffProject(const std::string& exedir, const std::string& prjdir, ReportSeparator separator,
                              const ReportOptions& options, const Log& log);
// The same into a model the caller owns, which holds the loaded project afterwards.
TakeoffReports TakeOffProject(ProjectModel& model, const std::string& exedir, const std::string& prjdir,
                              ReportSeparator separator, const ReportOptions& options, const Log& log,
                              ReportFormat format = ReportFormat::Csv);

// The report's file name; and its name as the summary line and the warnings give it: the file
// name, with the sheet when only the workbook holds it ("_QTO.xlsx Spaces").
std::string_view ReportFileName(const WrittenReport& report);
std::string ReportName(const WrittenReport& report);

}  // namespace qto::app
