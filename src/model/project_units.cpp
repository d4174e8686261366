/*
 * Turns a project's units file into one unit per quantity kind plus an index of units by instance
 * id, and answers from these. ReadProjectUnits fills both; FactorFromOwnUnit then compares a named
 * unit's SI size with the project unit's, and UnitsLine puts the units into words. With no file,
 * every symbol stays empty, which means not stated: factors are 1 and the line says that none are
 * stated.
 */
#include "model/project_units.h"

#include <algorithm>
#include <filesystem>
#include <vector>

#include "text/error.h"
#include "text/files.h"
#include "text/lines.h"
#include "text/measure_text.h"

namespace qto::model {

namespace {

std::vector<std::string_view> SplitTabs(std::string_view line) {
  std::vector<std::string_view> cells;
  for (;;) {
    const size_t tab = line.find('\t');
    cells.push_back(line.substr(0, tab));
    // The rest after the last tab is a cell too, even when empty, so four tabs always give five
    // cells.
    if (tab == std::string_view::npos) return cells;
    line.remove_prefix(tab + 1);
  }
}

// The id a reference cell names: "IfcSIUnit 12" gives "12".
std::string_view ReferencedId(std::string_view cell) {
  const size_t blank = cell.rfind(' ');
  return blank == std::string_view::npos ? cell : cell.substr(blank + 1);
}

}  // namespace

MeasureUnit SIUnitOf(QuantityKind kind) {
  const QuantityKindRow* row = RowOf(kind);
  return row ? MeasureUnit{std::string(row->siSymbol)} : MeasureUnit{};
}

double ProjectUnits::FactorFromOwnUnit(std::string_view unitCell, QuantityKind kind) const {
  if (unitCell.empty()) return 1;
  const auto it = byId.find(std::string(ReferencedId(unitCell)));
  const MeasureUnit& target = of(kind);
  if (it == byId.end() || it->second.kind != kind || target.symbol.empty()) return 1;
  // With a cell in mm (0.001) and a project unit of m (1) the factor is 0.001, so 2500 becomes
  // 2.5.
  return it->second.toSI / target.toSI;
}

ProjectUnits ReadProjectUnits(const std::string& prjdir) {
  ProjectUnits units;
  const std::string path = prjdir + std::string(kUnitsFileName);
  if (!std::filesystem::exists(path)) return units;
  const std::string text = ReadWholeFile(path);
  LineReader reader(text);
  std::string_view line;
  // Each Next takes one line, so the row loop starts right after the header.
  if (!reader.Next(line) || !line.starts_with("_Units(") || !reader.Next(line) ||
      SplitTabs(line) != std::vector<std::string_view>{"ID", "UnitType", "Symbol", "FactorToSI", "Use"})
    throw FileError(path, "not a units file (its first lines are not \"_Units(n)\" and its header)");
  while (reader.Next(line)) {
    if (line.empty()) continue;
    const std::vector<std::string_view> cells = SplitTabs(line);
    double toSI = 0;
    // A size must be above zero because FactorFromOwnUnit divides by it.
    if (cells.size() != 5 || !ParseMeasure(cells[3], toSI) || toSI <= 0)
      throw FileError(path, "a row is not \"ID, UnitType, Symbol, FactorToSI, Use\": " + std::string(line));
    const QuantityKindRow* type = RowOfUnitType(cells[1]);
    if (!type) continue;
    const size_t k = static_cast<size_t>(type->kind);
    // The first row with a symbol wins its kind; later ones leave it alone.
    if ((cells[4] == "project" || cells[4] == "derived") && units.project[k].symbol.empty())
      units.project[k] = MeasureUnit{std::string(cells[2]), toSI, cells[4] == "derived"};
    // Rows of any Use are indexed, since a quantity may name a unit that is not the project's. Of
    // rows sharing an id, the first stays.
    if (!cells[0].empty()) units.byId.emplace(std::string(cells[0]), ProjectUnits::Named{type->kind, toSI});
  }
  units.stated = units.project;
  return units;
}

std::string UnitsLine(const ProjectUnits& units) {
  std::string named;
  std::string stated;
  std::string derived;
  // The line names the powers of length; a mass unit goes without saying.
  for (const QuantityKind kind : kUnitKinds) {
    if (RowOf(kind)->lengthPower == 0) continue;
    const std::string_view name = RowOf(kind)->name;
    const MeasureUnit& unit = units.of(kind);
    // The stated unit still has the file's symbol and derived mark after a conversion to SI.
    const MeasureUnit& from = units.stated[static_cast<size_t>(kind)];
    if (unit.symbol.empty()) continue;
    named += (named.empty() ? "" : ", ") + std::string(name) + " " + unit.symbol;
    stated += (stated.empty() ? "" : ", ") + from.symbol;
    if (from.derived) derived += (derived.empty() ? "" : ", ") + std::string(name);
  }
  if (named.empty()) return "units: none stated (values as in the model)";
  std::string line = "units: " + named;
  line += units.convertedToSI ? " (converted from " + stated + ")" : std::string(" (as in the model)");
  if (!derived.empty()) line += " (" + derived + " from the length unit)";
  return line;
}

}  // namespace qto::model
