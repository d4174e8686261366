#include "app/takeoff_run.h"

#include "load/quantity_takeoff.h"
#include "report/takeoff_reports.h"

namespace qto::app {

TakeoffReportPaths TakeOffProject(const std::string& exedir, const std::string& prjdir, ReportSeparator separator,
                                  const Log& log) {
  ProjectModel model;
  return TakeOffProject(model, exedir, prjdir, separator, log);
}

TakeoffReportPaths TakeOffProject(ProjectModel& model, const std::string& exedir, const std::string& prjdir,
                                  ReportSeparator separator, const Log& log) {
  LoadOptions options;
  options.separator = separator;
  model = QuantityTakeOff(prjdir, exedir, options, log);
  OutputSpaceQTO(model);
  OutputBldgElementQTO(model);
  return {SpaceQTOPath(model), BldgElementQTOPath(model)};
}

}  // namespace qto::app
