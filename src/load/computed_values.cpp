#include "load/computed_values.h"

#include <filesystem>
#include <unordered_map>

#include "load/class_data_loader.h"
#include "text/error.h"
#include "text/files.h"
#include "text/lines.h"
#include "text/measure_text.h"

namespace qto::load {

namespace {

constexpr std::string_view kHeader = "ID\tName\tKind\tValue";

// The next tab-separated field of `line`.
std::string_view NextField(std::string_view& line) {
  const size_t tab = line.find('\t');
  const std::string_view field = line.substr(0, tab);
  line = tab == std::string_view::npos ? std::string_view() : line.substr(tab + 1);
  return field;
}

// One quantity table with its columns by name.
struct Target {
  TifcData& table;
  ValueSources& sources;
  const TifcHead& head;
  std::unordered_map<std::string_view, size_t> columns;
};

// Empties the area, length and volume cells, so that the geometry's values stand alone there; a
// property set may fill such a column as well as an element quantity.
void ForgetMeasuredCells(Target& target) {
  for (size_t k = 0; k < target.head.size(); ++k) {
    const QuantityKindRow* kind = RowOf(target.head[k].kind);
    if (!kind || !kind->geometric) continue;
    const size_t column = QuantityValueIndex(k);
    for (size_t row = 0; row < target.table.size(); ++row) {
      const auto& values = target.table[row].values;
      if (column >= values.size() || values[column].value.empty()) continue;
      target.table.SetCell(row, column, "");
      target.sources.Forget(row, column);
    }
  }
}

}  // namespace

void KeepGeometryQuantitiesOnly(ProjectModel& model) {
  std::vector<SourceRank> ranks = model.quantitySources.ranks();
  std::erase_if(ranks, [](const SourceRank& rank) { return rank.kind == SourceKind::Quantities; });
  model.quantitySources.SetRanks(std::move(ranks));
}

void PrepareComputedQuantities(ProjectModel& model, const std::string& prjdir) {
  if (!std::filesystem::exists(prjdir + std::string(kComputedQuantityFileName))) return;
  model.quantitySources.Register(SourceKind::Geometry, kGeometrySourceName);
  model.quantitySources.Register(SourceKind::Geometry, kPartsSourceName);
  model.SpaceQuantity.Index();
  model.BldgElementQuantity.Index();
}

void LoadComputedQuantities(ProjectModel& model, const std::string& prjdir, QuantitiesMode mode, const Log& log) {
  const std::string path = prjdir + std::string(kComputedQuantityFileName);
  if (!std::filesystem::exists(path)) {
    if (mode == QuantitiesMode::Geometry)
      throw FileError(path, "not found: convert the IFC file again, with the quantities from the geometry");
    log("no " + std::string(kComputedQuantityFileName) + ": the quantities come from the file alone");
    return;
  }
  log("loading computed quantities ...");
  const std::string text = ReadWholeFile(path);
  LineReader lines(text);
  std::string_view line;
  lines.Next(line);  // the title
  if (!lines.Next(line) || line != kHeader)
    throw FileError(path, "not a computed-quantity file: its second line is not \"ID Name Kind Value\"");

  const SourceCode geometry = model.quantitySources.Register(SourceKind::Geometry, kGeometrySourceName);
  const SourceCode parts = model.quantitySources.Register(SourceKind::Geometry, kPartsSourceName);
  Target targets[] = {
      {model.SpaceQuantity, model.SpaceQuantitySources, model.SpaceQuantityHead,
       ColumnsByName(model.SpaceQuantityHead)},
      {model.BldgElementQuantity, model.BldgElementQuantitySources, model.CombBldgElementQuantityHead,
       ColumnsByName(model.CombBldgElementQuantityHead)},
  };
  for (Target& target : targets) {
    target.table.Index();
    if (mode == QuantitiesMode::Geometry) ForgetMeasuredCells(target);
  }
  size_t lineNumber = 2;
  while (lines.Next(line)) {
    ++lineNumber;
    if (line.empty()) continue;
    std::string_view rest = line;
    const std::string_view id = NextField(rest);
    const std::string_view name = NextField(rest);
    NextField(rest);  // the kind: the column's own unit kind decides
    const std::string_view value = NextField(rest);
    const SourceCode source = NextField(rest) == kPartsSourceName ? parts : geometry;
    double number = 0;
    if (id.empty() || name.empty() || !ParseMeasure(value, number))
      throw FileError(path, "line " + std::to_string(lineNumber) + " is not \"id, name, kind, number\"");
    for (Target& target : targets) {
      const auto column = target.columns.find(name);
      if (column == target.columns.end()) continue;
      const size_t k = QuantityValueIndex(column->second);
      target.table.ForEachRowOf(id, [&](size_t row) {
        const auto& values = target.table[row].values;
        // Only a cell that no set of the file filled.
        if (k < values.size() && !values[k].value.empty()) return;
        WriteQuantityValue(QuantityValue{&target.table, &target.sources, static_cast<uint32_t>(row),
                                         static_cast<uint32_t>(k), source, value});
      });
    }
  }
  log("   done.");
}

}  // namespace qto::load
