#include "app/takeoff_run.h"

namespace qto::app {

WrittenReports TakeOffProject(ProjectModel& model, const std::string& exedir, const std::string& prjdir,
                              const LoadOptions& load, const ReportRequest& request, const Log& log) {
  model = QuantityTakeOff(prjdir, exedir, load, log);
  return WriteReports(model, request, log);
}

}  // namespace qto::app
