// The project load: QuantityTakeOff fixes the separators, reads the take-off configuration beside
// the executable and the class files of the project folder class by class, in an order where every
// relation set is sorted before it is queried and every quantity head is complete before the rows
// that carry its columns are made, and ends by showing the first storey's spaces and elements.
// One log line per step. Some steps are protected: their error becomes a warning line and the load
// goes on; an error anywhere else ends the load and propagates to the caller.
#pragma once

#include <string>

#include "model/project_model.h"
#include "text/accents.h"
#include "text/log.h"
#include "views/takeoff_controls.h"

namespace qto {

// Every load starts from an empty model, empty substitution tables and reset grids, so that
// loading a project twice gives what loading it once gives. `prjdir` is the project folder with a
// trailing "/".
void QuantityTakeOff(ProjectModel& model, SubstitutionTables& tables, TakeoffControls& ui, const std::string& exedir,
                     const std::string& prjdir, const Log& log);

}  // namespace qto
