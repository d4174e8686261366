// The project load: QuantityTakeOff fixes the separators, reads the take-off configuration beside
// the executable and the class files of the project folder class by class, in an order where every
// relation set is sorted before it is queried and every quantity head is complete before the rows
// that carry its columns are made. One log line per step. Some steps are protected: their error
// becomes a warning line and the load goes on; an error anywhere else ends the load and propagates
// to the caller. The load touches no control: the window and the command line show the model it
// returns.
#pragma once

#include <string>

#include "model/project_model.h"
#include "text/log.h"
#include "load/layer.h"

namespace qto::load {

struct LoadOptions {
  // 1 runs every step on the calling thread; any other number lets the load read class files
  // ahead on two workers and run a step beside the next ones. The model and the log are the same
  // either way.
  unsigned threads = 0;
  // The units the values are written in: the project's own, or SI.
  UnitsMode units = UnitsMode::Model;
  QuantitiesMode quantities = QuantitiesMode::Fill;
  // A warning per reason a row has no quantity, with its count; the reasons are kept either way.
  bool warnMissingQuantities = true;
};

// Loads the converted project in `prjdir` (with a trailing "/") with the data files of `exedir`
// (with a trailing "/"), logging each step. The folder's files are first checked against its
// conversion's manifest (load/conversion_check.h). Every load starts from an empty model and empty
// substitution tables, so that loading a project twice gives what loading it once gives.
ProjectModel QuantityTakeOff(const std::string& prjdir, const std::string& exedir, const LoadOptions& options,
                             const Log& log);

}  // namespace qto::load
