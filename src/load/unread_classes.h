// The classes a loaded model relates that no configuration line reads: the warning at the load's
// end, so that a user learns which objects the take-off leaves out.
#pragma once

#include <string>

#include "model/project_model.h"
#include "load/layer.h"

namespace qto::load {

// "<count> <class>, ..." for the objects that the model relates but no configuration line reads:
// elements contained in or aggregated by something, and quantities held by element quantities.
// Empty when there are none.
std::string UnreadClasses(const ProjectModel& model);

}  // namespace qto::load
