// The load's entry: one thread runs the steps in order, more run the same steps by the thread plan.
#include "load/quantity_takeoff.h"

#include "load/conversion_check.h"
#include "load/load_steps.h"
#include "text/mapped_file.h"

namespace qto::load {

ProjectModel QuantityTakeOff(const std::string& prjdir, const std::string& exedir, const LoadOptions& options,
                             const Log& log) {
  CheckConversion(prjdir, log);
  // The class files are mapped while their rows are read, by every thread of the load.
  const BusErrorGuard busErrors;
  ProjectModel model;
  LoadState state(model, prjdir, exedir, options, log);
  if (options.threads == 1)
    LoadInSequence(state);
  else
    LoadInParallel(state);
  return model;
}

}  // namespace qto::load
