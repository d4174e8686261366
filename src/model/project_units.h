// The units of a loaded project, as the conversion found them in the IFC file (the units file
// beside the class files), and how the take-off writes its values: in the project's units or in
// SI units.
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <unordered_map>

#include "model/records.h"
#include "model/layer.h"

namespace qto::model {

enum class UnitsMode : uint8_t { Model, SI };

// "model" and "si", as the command line names them.
struct UnitsModeName {
  std::string_view name;
  UnitsMode value;
};
inline constexpr std::array<UnitsModeName, 2> kUnitsModes{{{"model", UnitsMode::Model}, {"si", UnitsMode::SI}}};

struct MeasureUnit {
  std::string symbol;  // empty: not stated
  double toSI = 1;     // its size in m, m², m³ or kg
  bool derived = false;  // from the length unit, the file stating none of its own
};

struct ProjectUnits {
  // The project's unit of each quantity kind (None and Count have none), as the values are now.
  std::array<MeasureUnit, kQuantityKindSlots> project;
  // What the file stated, kept when the values are converted to SI.
  std::array<MeasureUnit, kQuantityKindSlots> stated;
  // Every unit a quantity can name as its own, by instance id: its kind and size.
  struct Named {
    QuantityKind kind;
    double toSI;
  };
  std::unordered_map<std::string, Named> byId;
  bool convertedToSI = false;

  const MeasureUnit& of(QuantityKind kind) const { return project[static_cast<size_t>(kind)]; }

  // The factor that turns a value in the unit the quantity names (its Unit cell, "IfcSIUnit 12")
  // into the project's unit of `kind`: 1 when the cell names no unit, or either size is unknown.
  double FactorFromOwnUnit(std::string_view unitCell, QuantityKind kind) const;
};

// Reads the units file of the project in `prjdir` (trailing "/"); a project converted without one
// states no units. A file that is there but malformed throws an Error naming it.
ProjectUnits ReadProjectUnits(const std::string& prjdir);

// The SI unit of each kind: m, m², m³, kg (a count, none).
MeasureUnit SIUnitOf(QuantityKind kind);

// "units: length mm, area m², volume m³ (as in the model)", or "... (converted from mm, m², m³)",
// or "units: none stated (values as in the model)"; " (area, volume from the length unit)" names
// derived ones.
std::string UnitsLine(const ProjectUnits& units);

}  // namespace qto::model
