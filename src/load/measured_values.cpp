/*
 * Rewrites measured cells in place, column by column, for the units mode asked for. ApplyUnits
 * goes through four tables: the quantity tables choose their columns by the kind in the head, the
 * attribute tables by column name. Both ways take a factor from FactorOf and hand the column to
 * RewriteColumn. The model's units change only after the last table, because the factors are read
 * from the same ProjectUnits.
 */
#include "load/measured_values.h"

#include <algorithm>
#include <array>
#include <string_view>

#include "text/measure_text.h"

namespace qto::load {

namespace {

// Columns of the objects' own attributes that hold a measure, by name.
struct MeasuredAttribute {
  std::string_view fieldname;
  QuantityKind kind;
};

// The size is written out, so a new entry needs it raised; a size too large would leave entries
// with blank names.
constexpr std::array<MeasuredAttribute, 15> kMeasuredAttributes{{
    {"OverallHeight", QuantityKind::Length},
    {"OverallWidth", QuantityKind::Length},
    {"RiserHeight", QuantityKind::Length},
    {"TreadLength", QuantityKind::Length},
    {"NominalDiameter", QuantityKind::Length},
    {"NominalLength", QuantityKind::Length},
    {"BarLength", QuantityKind::Length},
    {"MeshLength", QuantityKind::Length},
    {"MeshWidth", QuantityKind::Length},
    {"LongitudinalBarNominalDiameter", QuantityKind::Length},
    {"TransverseBarNominalDiameter", QuantityKind::Length},
    {"LongitudinalBarSpacing", QuantityKind::Length},
    {"TransverseBarSpacing", QuantityKind::Length},
    {"LongitudinalBarCrossSectionArea", QuantityKind::Area},
    {"TransverseBarCrossSectionArea", QuantityKind::Area},
}};

// Kept apart from the element list, so an element column named Elevation is not converted.
constexpr std::array<MeasuredAttribute, 1> kMeasuredStoreyAttributes{{{"Elevation", QuantityKind::Length}}};

// The factor from the project's unit of `kind` to the unit the values go to: 1 for the model's
// units, and when the project states no unit of that kind (nothing to convert from).
double FactorOf(const ProjectUnits& units, QuantityKind kind, UnitsMode mode) {
  const QuantityKindRow* row = RowOf(kind);
  // A factor of 1 does not skip the column: RewriteColumn still runs and may rewrite the digits.
  if (mode == UnitsMode::Model || !row || row->unitType.empty()) return 1;
  const MeasureUnit& unit = units.of(kind);
  // With millimetres as the length unit toSI is 0.001, so 2500 becomes 2.5.
  return unit.symbol.empty() ? 1 : unit.toSI;
}

void RewriteColumn(TifcData& table, size_t valueIndex, double factor) {
  std::string rewritten;
  for (size_t i = 0; i < table.size(); ++i) {
    const std::vector<TifcValue>& values = table[i].values;
    // Rows may be shorter than the head, and an empty cell stays empty rather than turning into a
    // zero.
    if (valueIndex >= values.size() || values[valueIndex].value.empty()) continue;
    if (RewriteMeasure(values[valueIndex].value, factor, rewritten)) table.SetCell(i, valueIndex, rewritten);
  }
}

void RewriteQuantities(TifcData& table, const TifcHead& head, const ProjectUnits& units, UnitsMode mode) {
  for (size_t k = 0; k < head.size(); ++k)
    if (head[k].kind != QuantityKind::None)
      RewriteColumn(table, QuantityValueIndex(k), FactorOf(units, head[k].kind, mode));
}

// A data table whose cell k belongs to head entry k.
template <size_t N>
void RewriteAttributes(TifcData& table, const TifcHead& head, const std::array<MeasuredAttribute, N>& attributes,
                       const ProjectUnits& units, UnitsMode mode) {
  for (size_t k = 0; k < head.size(); ++k) {
    const auto found = std::find_if(attributes.begin(), attributes.end(),
                                    [&](const MeasuredAttribute& a) { return a.fieldname == head[k].fieldname; });
    // Names must match exactly; a column not listed keeps its text.
    if (found != attributes.end()) RewriteColumn(table, k, FactorOf(units, found->kind, mode));
  }
}

}  // namespace

void ApplyUnits(ProjectModel& model, UnitsMode mode) {
  ProjectUnits& units = model.units;
  RewriteQuantities(model.SpaceQuantity, model.SpaceQuantityHead, units, mode);
  RewriteQuantities(model.BldgElementQuantity, model.CombBldgElementQuantityHead, units, mode);
  RewriteAttributes(model.BuildingStoreyData, model.BuildingStoreyHead, kMeasuredStoreyAttributes, units, mode);
  RewriteAttributes(model.BldgElementData, model.CombBldgElementHead, kMeasuredAttributes, units, mode);
  if (mode != UnitsMode::SI || units.convertedToSI) return;
  for (const QuantityKind kind : kUnitKinds) {
    MeasureUnit& unit = units.project[static_cast<size_t>(kind)];
    // A kind without a symbol had factor 1, so its values were not converted and it must not be
    // labelled SI.
    if (!unit.symbol.empty()) unit = SIUnitOf(kind);
  }
  units.convertedToSI = true;
}

}  // namespace qto::load
