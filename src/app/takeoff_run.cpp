#include "app/takeoff_run.h"

#include "text/folder_lock.h"

namespace qto::app {

WrittenReports TakeOffProject(ProjectModel& model, const std::string& exedir, const std::string& prjdir,
                              const LoadOptions& load, const ReportRequest& request, const Log& log) {
  // The folder's class files stay one model and its reports one set while this run reads and
  // writes them.
  const FolderLock lock(prjdir, log);
  model = QuantityTakeOff(prjdir, exedir, load, log);
  return WriteReports(model, request, log);
}

}  // namespace qto::app
