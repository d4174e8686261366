/*
 * Loads a converted project and writes its space and element reports as two CSV files, as sheets
 * of one workbook, or as both. The load fills the caller's model, or a local one dropped on
 * return, before any report is written. One helper pairs a report's path with its row summary and
 * passes both to the check for empty reports.
 */
#include "app/takeoff_run.h"

#include "load/quantity_takeoff.h"
#include "report/takeoff_workbook.h"

namespace qto::app {

namespace {

WrittenReport Written(std::string path, ReportSummary summary, const Log& log, std::string sheet = {}) {
  WrittenReport report{std::move(path), summary, std::move(sheet)};
  WarnIfEmpty(summary, ReportName(report), log);
  return report;
}

}  // namespace

// The view points into the report's own path, so the report must outlive it. Without a slash, npos
// + 1 wraps to 0 and the whole path is the name.
std::string_view ReportFileName(const WrittenReport& report) {
  const std::string_view path = report.path;
  return path.substr(path.rfind('/') + 1);
}

std::string ReportName(const WrittenReport& report) {
  std::string name(ReportFileName(report));
  return report.sheet.empty() ? name : name + " " + report.sheet;
}

TakeoffReports TakeOffProject(const std::string& exedir, const std::string& prjdir, ReportSeparator separator,
                              const ReportOptions& options, const Log& log) {
  ProjectModel model;
  return TakeOffProject(model, exedir, prjdir, separator, options, log);
}

TakeoffReports TakeOffProject(ProjectModel& model, const std::string& exedir, const std::string& prjdir,
                              ReportSeparator separator, const ReportOptions& options, const Log& log,
                              ReportFormat format) {
  LoadOptions loadOptions;
  loadOptions.separator = separator;
  loadOptions.units = options.units;
  loadOptions.quantities = options.quantities;
  // When the load throws, nothing has been assigned yet and the caller's model keeps its earlier
  // content.
  model = QuantityTakeOff(prjdir, exedir, loadOptions, log);
  TakeoffReports reports;
  if (format != ReportFormat::Xlsx) {
    reports.space = Written(SpaceQTOPath(model), OutputSpaceQTO(model, options), log);
    reports.bldgElement = Written(BldgElementQTOPath(model), OutputBldgElementQTO(model, options), log);
  }
  if (format != ReportFormat::Csv) {
    reports.workbook = TakeoffWorkbookPath(model);
    const WorkbookSummary sheets = WriteTakeoffWorkbook(model, options, reports.workbook);
    // With Both, the entries keep their CSV paths, so an empty report is not warned of twice.
    if (format == ReportFormat::Xlsx) {
      reports.space = Written(reports.workbook, sheets.spaces, log, kSpaceSheetName);
      reports.bldgElement = Written(reports.workbook, sheets.bldgElements, log, kBldgElementSheetName);
    }
  }
  return reports;
}

}  // namespace qto::app
