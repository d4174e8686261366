#include "app/takeoff_run.h"

#include <optional>

#include "text/folder_lock.h"

namespace qto::app {

WrittenReports TakeOffProject(ProjectModel& model, const std::string& exedir, const std::string& prjdir,
                              const LoadOptions& load, const ReportRequest& request, const Log& log,
                              bool folderLocked) {
  // The folder's class files stay one model and its reports one set while this run reads and
  // writes them.
  std::optional<FolderLock> lock;
  if (!folderLocked) lock.emplace(prjdir, log);
  model = QuantityTakeOff(prjdir, exedir, load, log);
  return WriteReports(model, request, log);
}

}  // namespace qto::app
