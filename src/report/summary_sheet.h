// The workbook's sheet "Summary": the building elements' summary (takeoff_summary.h), then the
// spaces', each a line per storey, class and type name, a total line per storey and one for the
// building, then the materials' (material_summary.h), a line per storey and material; below them,
// per storey and class, the elements' volume column and area column with the most values, and per
// storey and material the materials' volumes, each drawn as a stacked column chart beside the
// summary.
#pragma once

#include "model/project_model.h"
#include "report/takeoff_summary.h"
#include "report/workbook_file.h"
#include "report/layer.h"

namespace qto::report {

inline constexpr const char* kSummarySheetName = "Summary";

void WriteSummarySheet(WorkbookFile& file, const ProjectModel& model, const TakeoffSummary& elements,
                       const TakeoffSummary& spaces, const TakeoffSummary& materials);

}  // namespace qto::report
