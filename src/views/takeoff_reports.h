// The two take-off reports: "_Space_QTO.csv" with one line per space and "_BldgElement_QTO.csv"
// with one line per building element, each holding the object's shown attributes, its quantity
// row and the storey-grid cells of its storey, separated by oFSep. The format has no quoting: a
// value is written as it stands, separator or not. A report is written to a temporary file and
// renamed over the old one when complete, so a failure leaves the earlier report in place.
#pragma once

#include <string>

#include "app/controls/controls.h"
#include "model/project_model.h"

namespace qto {

inline constexpr const char* kSpaceQTOFileName = "_Space_QTO.csv";
inline constexpr const char* kBldgElementQTOFileName = "_BldgElement_QTO.csv";

// The report paths in the folder the project was loaded from.
std::string SpaceQTOPath(const ProjectModel& model);
std::string BldgElementQTOPath(const ProjectModel& model);

// Write the whole report of the loaded model. The storey fields are the cells of the storey's row
// in SGBuildingStorey as the load filled it. Throw a file error when the report cannot be written.
void OutputSpaceQTO(const ProjectModel& model, const StringGrid& SGBuildingStorey);
void OutputBldgElementQTO(const ProjectModel& model, const StringGrid& SGBuildingStorey);

}  // namespace qto
