#include "load/computed_values.h"

#include <filesystem>
#include <unordered_map>
#include <vector>

#include "load/class_data_loader.h"
#include "load/protected_step.h"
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
  std::vector<QuantityGaps::Code>& gaps;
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
  QuantityGaps& gaps = model.quantityGaps;
  Target targets[] = {
      {model.SpaceQuantity, model.SpaceQuantitySources, model.SpaceQuantityHead,
       ColumnsByName(model.SpaceQuantityHead), gaps.space},
      {model.BldgElementQuantity, model.BldgElementQuantitySources, model.CombBldgElementQuantityHead,
       ColumnsByName(model.CombBldgElementQuantityHead), gaps.element},
  };
  // A row measured on the geometry whose values find no column of its class has that for a reason,
  // until a value lands or the conversion's own reason comes.
  const QuantityGaps::Code noColumn = gaps.CodeOf(kNoColumnReason);
  for (Target& target : targets) {
    target.table.Index();
    target.gaps.assign(target.table.size(), 0);
    if (mode == QuantitiesMode::Geometry) ForgetMeasuredCells(target);
  }
  size_t lineNumber = 2;
  while (lines.Next(line)) {
    ++lineNumber;
    if (line.empty()) continue;
    std::string_view rest = line;
    const std::string_view id = NextField(rest);
    const std::string_view name = NextField(rest);
    const std::string_view kind = NextField(rest);  // else the column's own unit kind decides
    const std::string_view value = NextField(rest);
    if (kind == kNoQuantityKind) {
      if (id.empty() || value.empty())
        throw FileError(path, "line " + std::to_string(lineNumber) + " is not \"id, name, kind, reason\"");
      const QuantityGaps::Code reason = gaps.CodeOf(value);
      for (Target& target : targets) target.table.ForEachRowOf(id, [&](size_t row) { target.gaps[row] = reason; });
      continue;
    }
    const SourceCode source = NextField(rest) == kPartsSourceName ? parts : geometry;
    double number = 0;
    if (id.empty() || name.empty() || !ParseMeasure(value, number))
      throw FileError(path, "line " + std::to_string(lineNumber) + " is not \"id, name, kind, number\"");
    for (Target& target : targets) {
      const auto column = target.columns.find(name);
      if (column == target.columns.end()) {
        target.table.ForEachRowOf(id, [&](size_t row) {
          if (target.gaps[row] == 0) target.gaps[row] = noColumn;
        });
        continue;
      }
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

void ExplainMissingQuantities(ProjectModel& model, const std::string& prjdir, QuantitiesMode mode, bool warn,
                              const Log& log) {
  QuantityGaps& gaps = model.quantityGaps;
  const std::string_view reason =
      mode == QuantitiesMode::File ? kFileOnlyReason
      : std::filesystem::exists(prjdir + std::string(kComputedQuantityFileName)) ? kNotMeasuredReason
                                                                                : kNoComputedFileReason;
  const QuantityGaps::Code loadReason = gaps.CodeOf(reason);
  struct Table {
    const TifcData& quantities;
    const TifcHead& head;
    std::vector<QuantityGaps::Code>& codes;
    std::string_view rows;  // "elements"
  };
  const Table tables[] = {{model.SpaceQuantity, model.SpaceQuantityHead, gaps.space, "spaces"},
                          {model.BldgElementQuantity, model.CombBldgElementQuantityHead, gaps.element, "elements"}};
  for (const Table& table : tables) {
    const std::vector<size_t> measured = MeasuredValueIndexes(table.head);
    table.codes.resize(table.quantities.size(), 0);
    std::vector<size_t> counts;
    for (size_t row = 0; row < table.quantities.size(); ++row) {
      QuantityGaps::Code& code = table.codes[row];
      if (HasMeasuredValue(table.quantities[row], measured)) {
        code = 0;
        continue;
      }
      if (code == 0 || mode == QuantitiesMode::File) code = loadReason;
      if (counts.size() <= code) counts.resize(code + 1, 0);
      ++counts[code];
    }
    // In the order the reasons were first met: the conversion's, then the load's.
    for (size_t code = 0; warn && code < counts.size(); ++code)
      if (counts[code] > 0)
        log(std::string(kWarning) + std::to_string(counts[code]) + " " +
            std::string(counts[code] == 1 ? table.rows.substr(0, table.rows.size() - 1) : table.rows) +
            " without a quantity: " + std::string(gaps.TextOf(static_cast<QuantityGaps::Code>(code))));
  }
}

}  // namespace qto::load
