// The material report's lines become a table of rows the summary reads like the element report's:
// the material's name as the class, its category as the type name, and area, volume and mass as
// the measured columns.
#include "report/material_summary.h"

#include <cmath>
#include <string>
#include <vector>

#include "model/placement.h"
#include "report/material_report.h"
#include "text/measure_text.h"

namespace qto::report {

TakeoffSummary SummarizeMaterials(const ProjectModel& model) {
  // The mass is in kg; it is summed in the model's weight unit where the model states one.
  const MeasureUnit& weight = model.units.of(QuantityKind::Weight);
  const bool kilograms = weight.symbol.empty() || !(weight.toSI > 0);
  const TifcHead head = {{"T", "VC", "Type", "Name", ""},
                         {"T", "AT", "", "Area", "", QuantityKind::Area},
                         {"T", "AT", "", "Volume", "", QuantityKind::Volume},
                         {"T", "AT", "", kilograms ? "Mass (kg)" : "Mass", "", QuantityKind::Weight}};
  const auto text = [](double value) { return std::isnan(value) ? std::string() : FormatMeasure(value); };
  TifcData rows;
  TifcData quantities;
  std::vector<uint32_t> storeyOf;
  const PlacementOf placement(model);
  const std::vector<uint32_t>& elementStorey = placement->elementStorey;
  const std::vector<MaterialLine> lines = MaterialLines(model);
  for (size_t i = 0; i < lines.size(); ++i) {
    const MaterialLine& line = lines[i];
    const std::string id = std::to_string(i);
    TifcRow row;
    row.IfcClass = line.part->name;
    row.values.push_back(TifcValue{id});
    TifcRow values = row;
    values.values.push_back(TifcValue{line.part->category});
    values.values.push_back(TifcValue{text(line.area)});
    values.values.push_back(TifcValue{text(line.volume)});
    values.values.push_back(TifcValue{text(kilograms ? line.mass : line.mass / weight.toSI)});
    rows.Append(std::move(row));
    quantities.Append(std::move(values));
    storeyOf.push_back(line.element < elementStorey.size() ? elementStorey[line.element] : Placement::kNone);
  }
  const std::vector<uint32_t> noAggregates;
  return Summarize(model, {rows, head, quantities, storeyOf, noAggregates, lines.size()});
}

}  // namespace qto::report
