// `qto takeoff` without the window: load a converted project and write both take-off reports into
// its folder, as "Open Project" followed by the two report buttons would.
#pragma once

#include <string>
#include <string_view>

#include "model/project_model.h"
#include "model/report_separator.h"
#include "text/log.h"
#include "app/layer.h"

namespace qto::app {

struct TakeoffReportPaths {
  std::string space;
  std::string bldgElement;
};

// Loads the project in `prjdir` (with a trailing "/") with the given separator, and writes
// "_Space_QTO.csv" and "_BldgElement_QTO.csv" there. Throws an Error when the load fails or a
// report cannot be written; an earlier report then stays as it was.
TakeoffReportPaths TakeOffProject(const std::string& exedir, const std::string& prjdir, ReportSeparator separator,
                                  const Log& log);
// The same into a model the caller owns, which holds the loaded project afterwards.
TakeoffReportPaths TakeOffProject(ProjectModel& model, const std::string& exedir, const std::string& prjdir,
                                  ReportSeparator separator, const Log& log);

}  // namespace qto::app
