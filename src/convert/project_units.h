// The units of a converted file: the length, area, volume and mass units of the project's unit
// assignment, and every unit of those kinds that a quantity can name as its own. The conversion
// writes them to the units file beside the class files, so that the load can state them and
// convert values into them.
#pragma once

#include <string>
#include <vector>

#include "convert/conversion_run.h"
#include "convert/layer.h"

namespace qto::convert {

struct StatedUnit {
  std::string id;      // the unit's instance id; empty for a unit derived from the length unit
  std::string type;    // LENGTHUNIT, AREAUNIT, VOLUMEUNIT or MASSUNIT
  std::string symbol;  // "mm", "m²", "ft³", "kg"; a conversion-based unit nobody knows keeps its name
  double toSI = 1;     // its size in m, m², m³ or kg
  std::string use;     // "project", "derived" (from the project's length unit) or "" (any other)
};

// The units of the converted instances: the project's first (length, area, volume, mass; an area
// or volume unit the file does not declare is derived from its length unit), then the others in
// file order. The project's assignment is the one its UnitsInContext names, else the first.
std::vector<StatedUnit> ResolveUnits(const ConversionTables& tables);

// Writes the units file (text::kUnitsFileName) into `folder` (with a trailing "/").
void WriteUnitsFile(const std::vector<StatedUnit>& units, const std::string& folder);

// "units: length mm, area m², volume m³", with " (area, volume from the length unit)" for derived
// ones, or "units: none stated" when the file gives no length unit.
std::string UnitsLogLine(const std::vector<StatedUnit>& units);

}  // namespace qto::convert
