// The quantities the conversion measured on the geometry (text::kComputedQuantityFileName): read
// after every set of the file, each value goes to the column its name matches in the quantity row
// of its space or element, but only where no set of the file gave a value. Its source is named
// "geometry" ("parts" for an aggregate's sum of its parts) and ranks below every set, so a file's
// value always wins. A gross and a net value of one measure come from one source: beside a file's
// value of the pair, the geometry's other one is taken only when its value of the file's agrees
// within 1 % (the others are counted in a warning per set and class).
#pragma once

#include <string>

#include "model/project_model.h"
#include "text/log.h"
#include "load/quantity_takeoff.h"
#include "load/layer.h"

namespace qto::load {

inline constexpr std::string_view kGeometrySourceName = "geometry";
// The reasons the load gives a row without a quantity (beside the conversion's, which the file
// names): its values measured on the geometry found no column, its class was not measured (or the
// folder was converted before reasons were written), the folder has no computed quantities, or
// they were not wanted.
inline constexpr std::string_view kNoColumnReason = "no column for its measured values";
inline constexpr std::string_view kNotMeasuredReason = "not measured on the geometry";
inline constexpr std::string_view kNoComputedFileReason = "no IfcComputedQuantity.csv";
inline constexpr std::string_view kFileOnlyReason = "quantities from the file only";

// Fills the quantity rows from the computed-quantity file of `prjdir` (trailing "/"). A missing
// file is logged and changes nothing in QuantitiesMode::Fill, and is an error naming it in
// QuantitiesMode::Geometry; a malformed one is an error naming it. In QuantitiesMode::Geometry the
// area, length and volume columns keep the geometry's values alone, whatever else filled them. A
// file's value a unit factor or more than 3 times off the geometry's is counted in a warning; in
// QuantitiesMode::Checked the geometry's replaces a file's value it differs from by more than 5 %,
// its source naming the file's value.
void LoadComputedQuantities(ProjectModel& model, const std::string& prjdir, QuantitiesMode mode, const Log& log);

// Makes every change LoadComputedQuantities makes to the model besides the quantity cells it
// fills or empties (the geometry's source named, the quantity tables' indexes up to date), so
// that it may then run beside a step that writes other cells of those rows.
void PrepareComputedQuantities(ProjectModel& model, const std::string& prjdir);

// Gives each space and element row without an area, length or volume its reason
// (model.quantityGaps), those with one none, and warns with the count of each reason when `warn`.
void ExplainMissingQuantities(ProjectModel& model, const std::string& prjdir, QuantitiesMode mode, bool warn,
                              const Log& log);

// In QuantitiesMode::Geometry the file's element quantities give no value: drops their ranks.
void KeepGeometryQuantitiesOnly(ProjectModel& model);

}  // namespace qto::load
