// The quantities the conversion measured on the geometry (text::kComputedQuantityFileName): read
// after every set of the file, each value goes to the column its name matches in the quantity row
// of its space or element, but only where no set of the file gave a value. Its source is named
// "geometry" ("parts" for an aggregate's sum of its parts) and ranks below every set, so a file's
// value always wins.
#pragma once

#include <string>

#include "model/project_model.h"
#include "text/log.h"
#include "load/quantity_takeoff.h"
#include "load/layer.h"

namespace qto::load {

inline constexpr std::string_view kGeometrySourceName = "geometry";

// Fills the quantity rows from the computed-quantity file of `prjdir` (trailing "/"). A missing
// file is logged and changes nothing in QuantitiesMode::Fill, and is an error naming it in
// QuantitiesMode::Geometry; a malformed one is an error naming it. In QuantitiesMode::Geometry the
// area, length and volume columns keep the geometry's values alone, whatever else filled them.
void LoadComputedQuantities(ProjectModel& model, const std::string& prjdir, QuantitiesMode mode, const Log& log);

// Makes every change LoadComputedQuantities makes to the model besides the quantity cells it
// fills or empties (the geometry's source named, the quantity tables' indexes up to date), so
// that it may then run beside a step that writes other cells of those rows.
void PrepareComputedQuantities(ProjectModel& model, const std::string& prjdir);

// In QuantitiesMode::Geometry the file's element quantities give no value: drops their ranks.
void KeepGeometryQuantitiesOnly(ProjectModel& model);

}  // namespace qto::load
