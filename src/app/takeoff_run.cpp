#include "app/takeoff_run.h"

#include "load/quantity_takeoff.h"

namespace qto::app {

namespace {

// A report that holds no line is written all the same (its header tells what it would hold), but
// the user is told, in the log the window's memo shows too.
WrittenReport Written(std::string path, ReportSummary summary, const Log& log) {
  WrittenReport report{std::move(path), summary};
  if (summary.rows == 0) log("   > Warning : " + std::string(ReportFileName(report)) + " has no rows");
  return report;
}

}  // namespace

std::string_view ReportFileName(const WrittenReport& report) {
  const std::string_view path = report.path;
  return path.substr(path.rfind('/') + 1);
}

TakeoffReports TakeOffProject(const std::string& exedir, const std::string& prjdir, ReportSeparator separator,
                              const ReportOptions& options, const Log& log) {
  ProjectModel model;
  return TakeOffProject(model, exedir, prjdir, separator, options, log);
}

TakeoffReports TakeOffProject(ProjectModel& model, const std::string& exedir, const std::string& prjdir,
                              ReportSeparator separator, const ReportOptions& options, const Log& log) {
  LoadOptions loadOptions;
  loadOptions.separator = separator;
  model = QuantityTakeOff(prjdir, exedir, loadOptions, log);
  TakeoffReports reports;
  reports.space = Written(SpaceQTOPath(model), OutputSpaceQTO(model, options), log);
  reports.bldgElement = Written(BldgElementQTOPath(model), OutputBldgElementQTO(model, options), log);
  return reports;
}

}  // namespace qto::app
