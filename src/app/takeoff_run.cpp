#include "app/takeoff_run.h"

#include "load/quantity_takeoff.h"

namespace qto::app {

namespace {

WrittenReport Written(std::string path, ReportSummary summary, const Log& log) {
  WrittenReport report{std::move(path), summary};
  WarnIfEmpty(summary, ReportFileName(report), log);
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
  loadOptions.units = options.units;
  model = QuantityTakeOff(prjdir, exedir, loadOptions, log);
  TakeoffReports reports;
  reports.space = Written(SpaceQTOPath(model), OutputSpaceQTO(model, options), log);
  reports.bldgElement = Written(BldgElementQTOPath(model), OutputBldgElementQTO(model, options), log);
  return reports;
}

}  // namespace qto::app
