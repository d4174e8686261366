#include "load/computed_values.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <map>
#include <set>
#include <tuple>
#include <unordered_map>
#include <utility>
#include <vector>

#include "load/class_data_loader.h"
#include "load/plausible_values.h"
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
  // Without a tab the whole rest is the field and the line becomes empty, so "7\tNetArea" yields
  // "7", "NetArea" and then empty fields; the caller has to check for those.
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
  // The value indexes of each gross measure and its net one ("GrossVolume", "NetVolume").
  std::vector<std::pair<size_t, size_t>> pairs;
  // Whether a value index is one of a pair, and the geometry's values of those that a set of the
  // file had filled (by row and value index), which judge the geometry's value of the other.
  std::vector<char> paired;
  std::vector<char> measures;  // whether a value index holds an area, length or volume
  struct Unused {
    double number;
    std::string text;
  };
  std::map<std::pair<size_t, size_t>, Unused> unused;
  std::set<std::pair<size_t, size_t>> replaced;  // the file's values the geometry's replaced
};

// The gross and net columns of one measure: "Gross<measure>" and "Net<measure>" of the head.
std::vector<std::pair<size_t, size_t>> GrossNetPairs(const TifcHead& head,
                                                     const std::unordered_map<std::string_view, size_t>& columns) {
  constexpr std::string_view kGross = "Gross";
  std::vector<std::pair<size_t, size_t>> pairs;
  for (size_t k = 0; k < head.size(); ++k) {
    const std::string_view name = head[k].fieldname;
    if (!name.starts_with(kGross) || name.size() == kGross.size()) continue;
    const auto net = columns.find("Net" + std::string(name.substr(kGross.size())));
    if (net != columns.end() && net->second != k)
      pairs.emplace_back(QuantityValueIndex(k), QuantityValueIndex(net->second));
  }
  return pairs;
}

// The file's values that differ from the geometry's by a unit factor or several times, counted by
// the set that gave them, the row's class and the factor; with `replace` (--quantities checked)
// the geometry's value replaces the file's where they differ by more than 5 %.
struct FileValueCheck {
  bool replace = false;
  std::map<std::tuple<std::string, std::string, std::string>, size_t> implausible;
};

// Writes the geometry's value over the file's, its source naming the file's value, which the
// estimator may want back.
void ReplaceWithGeometry(Target& target, size_t row, size_t k, std::string_view text, QuantitySources& sources) {
  const std::string_view given = target.table[row].values[k].value.view();
  const std::string set(sources.NameOf(target.sources.At(row, k)));
  const SourceCode source =
      sources.Register(SourceKind::Geometry, std::string(kGeometrySourceName) + " (file " + set + ": " + std::string(given) + ")");
  target.table.SetCell(row, k, text);
  target.sources.Forget(row, k);
  target.sources.Take(row, k, source);
  target.replaced.emplace(row, k);
}

void CheckFileValue(Target& target, size_t row, size_t k, double geometry, std::string_view text,
                    QuantitySources& sources, FileValueCheck& check) {
  const std::string_view given = target.table[row].values[k].value.view();
  double file = 0;
  if (!ParseMeasure(given, file)) return;
  const SourceCode source = target.sources.At(row, k);
  const std::string set(sources.NameOf(source));
  if (const std::string_view factor = ImplausibleFactor(file, geometry); !factor.empty())
    ++check.implausible[{set, target.table[row].IfcClass, std::string(factor)}];
  if (check.replace && DisagreesBeyondCheck(file, geometry)) ReplaceWithGeometry(target, row, k, text, sources);
}

// With --quantities checked, the other of a gross and net pair one of which the geometry replaced
// is the geometry's too, so that the two come from one source.
void ReplacePairsWhole(Target& target, QuantitySources& sources) {
  for (const auto& [gross, net] : target.pairs) {
    for (size_t row = 0; row < target.table.size(); ++row) {
      const bool grossReplaced = target.replaced.contains({row, gross});
      if (grossReplaced == target.replaced.contains({row, net})) continue;
      const size_t other = grossReplaced ? net : gross;
      const auto geometry = target.unused.find({row, other});
      if (geometry != target.unused.end()) ReplaceWithGeometry(target, row, other, geometry->second.text, sources);
    }
  }
}

// A gross and a net value of one row come from one source: where the file gave one and the
// geometry filled the other, the geometry's must agree with the file's within this share on the
// measure the file gave, else the filled one goes (a net above its gross comes of mixing them).
constexpr double kPairTolerance = 0.01;

// The counts of values taken out, by the set of the file that gave the other one and row class.
using DroppedFills = std::map<std::pair<std::string, std::string>, size_t>;

// Empties each value the geometry filled beside a file's value of the same measure, where the
// geometry's own value of the file's one is not known or disagrees with it.
void KeepPairsOfOneSource(Target& target, const QuantitySources& sources, SourceCode geometry, SourceCode parts,
                          DroppedFills& dropped) {
  const auto measured = [&](SourceCode code) { return code == geometry || code == parts; };
  for (const auto& [gross, net] : target.pairs) {
    for (size_t row = 0; row < target.table.size(); ++row) {
      const auto& values = target.table[row].values;
      if (std::max(gross, net) >= values.size() || values[gross].value.empty() || values[net].value.empty()) continue;
      const SourceCode grossSource = target.sources.At(row, gross);
      const SourceCode netSource = target.sources.At(row, net);
      if (measured(grossSource) == measured(netSource)) continue;
      const size_t filled = measured(grossSource) ? gross : net;
      const size_t given = filled == gross ? net : gross;
      double file = 0;
      const auto own = target.unused.find({row, given});
      if (own != target.unused.end() && ParseMeasure(values[given].value.view(), file) &&
          std::abs(own->second.number - file) <= kPairTolerance * std::abs(file))
        continue;
      ++dropped[{std::string(sources.NameOf(target.sources.At(row, given))), target.table[row].IfcClass}];
      target.table.SetCell(row, filled, "");
      target.sources.Forget(row, filled);
    }
  }
}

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
  // Ranks of the other kinds stay, so property sets can still give values.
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
       ColumnsByName(model.SpaceQuantityHead), gaps.space, {}, {}, {}, {}, {}},
      {model.BldgElementQuantity, model.BldgElementQuantitySources, model.CombBldgElementQuantityHead,
       ColumnsByName(model.CombBldgElementQuantityHead), gaps.element, {}, {}, {}, {}, {}},
  };
  // A row measured on the geometry whose values find no column of its class has that for a reason,
  // until a value lands or the conversion's own reason comes.
  const QuantityGaps::Code noColumn = gaps.CodeOf(kNoColumnReason);
  for (Target& target : targets) {
    target.table.Index();
    target.gaps.assign(target.table.size(), 0);
    if (mode == QuantitiesMode::Geometry) ForgetMeasuredCells(target);
    target.pairs = GrossNetPairs(target.head, target.columns);
    target.paired.assign(QuantityValueIndex(target.head.size()), 0);
    for (const auto& [gross, net] : target.pairs) target.paired[gross] = target.paired[net] = 1;
    target.measures.assign(target.paired.size(), 0);
    for (size_t k = 0; k < target.head.size(); ++k)
      if (const QuantityKindRow* row = RowOf(target.head[k].kind); row && row->geometric)
        target.measures[QuantityValueIndex(k)] = 1;
  }
  FileValueCheck check;
  check.replace = mode == QuantitiesMode::Checked;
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
        if (k < values.size() && !values[k].value.empty()) {
          if (target.paired[k]) target.unused[{row, k}] = {number, std::string(value)};
          if (target.measures[k]) CheckFileValue(target, row, k, number, value, model.quantitySources, check);
          return;
        }
        WriteQuantityValue(QuantityValue{&target.table, &target.sources, static_cast<uint32_t>(row),
                                         static_cast<uint32_t>(k), source, value});
      });
    }
  }
  for (const auto& [key, count] : check.implausible) {
    const auto& [set, ifcClass, factor] = key;
    log(std::string(kWarning) + std::to_string(count) + " " + ifcClass + (count == 1 ? " value" : " values") + " of " +
        set + (count == 1 ? " differs" : " differ") + " from the geometry's by " + (factor.starts_with("more") ? factor : "a factor of " + factor) +
        (check.replace ? "" : " (--quantities checked takes the geometry's)"));
  }
  if (check.replace)
    for (Target& target : targets) ReplacePairsWhole(target, model.quantitySources);
  DroppedFills dropped;
  for (Target& target : targets) KeepPairsOfOneSource(target, model.quantitySources, geometry, parts, dropped);
  for (const auto& [setAndClass, count] : dropped)
    log(std::string(kWarning) + std::to_string(count) + " " + setAndClass.second +
        (count == 1 ? " net or gross value" : " net or gross values") + " not filled from the geometry, which disagrees with the file's other value (" +
        setAndClass.first + ") by more than 1 %");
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
