// The take-off's measured values as every view of the model shows them: in the project's units or
// in SI units, each with at most 12 significant digits (text/measure_text.h).
#pragma once

#include "model/project_model.h"
#include "model/project_units.h"
#include "load/layer.h"

namespace qto::load {

// Rewrites, in place, the values of the quantity columns of spaces and building elements, the
// storeys' elevations and the elements' own dimensions (a door's overall height, a bar's length),
// and, for UnitsMode::SI, sets the model's units to SI. A value the file wrote with 12 or fewer
// significant digits that is not converted stays as written.
void ApplyUnits(ProjectModel& model, UnitsMode mode);

}  // namespace qto::load
