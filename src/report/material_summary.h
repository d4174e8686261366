// The material parts summed up for the workbook's summary: per storey and material (its category
// as the type) the number of parts and the sums of their areas, volumes and masses, with a total
// per storey and for the building, as the element summary has them (takeoff_summary.h). A part is
// a line of the material report; the lines of one element never overlap, so each counts.
#pragma once

#include "model/project_model.h"
#include "report/takeoff_summary.h"
#include "report/layer.h"

namespace qto::report {

TakeoffSummary SummarizeMaterials(const ProjectModel& model);

}  // namespace qto::report
