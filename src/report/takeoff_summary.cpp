/*
 * Sums the take-off in two passes over one set of tables. The first puts each object into the
 * group of its storey, class and type name and adds the values that CountedValues lets through.
 * The second drops the measures without a counted value, hands the groups to their storeys, adds
 * up the totals and sorts the storeys. Rows, storeys and aggregates refer to each other by table
 * index, with Placement::kNone for no link. The model must not change while a summary runs, since
 * the group keys are views of its texts.
 */
#include "report/takeoff_summary.h"

#include <algorithm>
#include <array>
#include <limits>
#include <map>
#include <tuple>

#include "model/placement.h"
#include "text/accents.h"
#include "text/measure_text.h"

namespace qto::report {

namespace {

// A chain of aggregates longer than this is a cycle in the file (as the placement judges it).
constexpr size_t kMostLevels = 64;

// The storey's name: the first of these cells that holds text, as the storey grid shows it.
constexpr std::array<std::string_view, 3> kStoreyNameColumns{"Name", "LongName", "GlobalId"};

// Without a column of that name the result is head.size(), which CellOf reads as an empty cell as
// long as the row has no more values than the head has columns.
size_t ColumnNamed(const TifcHead& head, std::string_view name) {
  for (size_t k = 0; k < head.size(); ++k)
    if (head[k].fieldname == name) return k;
  return head.size();
}

std::string_view CellOf(const TifcRow& row, size_t k) {
  return k < row.values.size() ? row.values[k].value.view() : std::string_view();
}

struct StoreyOrder {
  size_t index;  // in the summary's storeys
  double elevation;  // +inf without one: after those with one, in table order
};

// The row must be a real index into BuildingStoreyData, so the caller deals with kNone first. When
// the name cells are all empty, the row's first cell after a "#" stands in.
std::string StoreyName(const ProjectModel& model, uint32_t row) {
  const TifcRow& storey = model.BuildingStoreyData[row];
  for (const std::string_view column : kStoreyNameColumns) {
    const std::string_view cell = CellOf(storey, ColumnNamed(model.BuildingStoreyHead, column));
    if (!cell.empty()) return ConvertAccents(model.substitution.FromHtmlToChar, cell);
  }
  return "#" + std::string(CellOf(storey, 0));
}

class Summarizer {
 public:
  Summarizer(const ProjectModel& model, const SummarySource& source)
      : model_(model), source_(source), counted_(source.quantities, source.partOf) {
    const TifcHead& head = source.quantityHead;
    for (size_t j = 0; j < head.size(); ++j) {
      // From here on a measure is known by its position m in measured_, while measured_[m] is its
      // column in the quantity head.
      if (head[j].kind != QuantityKind::None) measured_.push_back(j);
      if (head[j].prefix == "Type" && head[j].fieldname == "Name" && typeColumn_ == kNoColumn) typeColumn_ = j;
    }
  }

  TakeoffSummary Run() {
    // Per group its line, by storey row (kNone last), class and type name.
    std::map<std::tuple<uint32_t, std::string_view, std::string_view>, SummaryLine> groups;
    std::vector<size_t> counted(measured_.size(), 0);
    std::vector<std::optional<double>> values(measured_.size());
    for (size_t i = 0; i < source_.rows; ++i) {
      const TifcRow& quantities = QuantityRow(i);
      const std::string_view ifcClass = i < source_.data.size() ? std::string_view(source_.data[i].IfcClass)
                                                                : std::string_view(quantities.IfcClass);
      const std::string_view type = typeColumn_ == kNoColumn ? std::string_view()
                                                             : CellOf(quantities, QuantityValueIndex(typeColumn_));
      SummaryLine& line = groups[{At(source_.storeyOf, i), ifcClass, type}];
      // The map creates a missing group with zero objects, so a count of zero marks a new line
      // whose names and sums still have to be set up.
      if (line.objects++ == 0) {
        line.ifcClass = ifcClass;
        line.typeName = type;
        line.sums.resize(measured_.size());
      }
      // The object is already counted at this point: a part whose values are all left out still
      // adds one to its line. An aggregate of volume 10 with parts of 4 and 5 gives three objects
      // and a volume of 10; without its own volume, the sum is 9.
      counted_.Of(i, measured_, values);
      for (size_t m = 0; m < measured_.size(); ++m) {
        if (!values[m]) continue;
        // The sum stays empty until a first value arrives, which keeps "no value" apart from a sum
        // of 0.
        line.sums[m] = line.sums[m].value_or(0) + *values[m];
        ++counted[m];
      }
    }

    // The measures with a value that counts, and the lines' sums of those.
    TakeoffSummary summary;
    // Positions in measured_ that stay. With counts of 5, 0 and 2, kept is {0, 2}, and a line's
    // three sums shrink to two, so that sums[m] matches summary.measures[m].
    std::vector<size_t> kept;
    for (size_t m = 0; m < measured_.size(); ++m) {
      if (counted[m] == 0) continue;
      const TifcCol& col = source_.quantityHead[measured_[m]];
      summary.measures.push_back({measured_[m], col.prefix + col.fieldname, col.kind, counted[m]});
      kept.push_back(m);
    }
    // Add writes into the total's sums without resizing them, so they need their full length
    // before the first line is added.
    summary.building.sums.resize(kept.size());
    std::map<uint32_t, size_t> storeyIndex;
    for (auto& [key, line] : groups) {
      std::vector<std::optional<double>> sums;
      for (const size_t m : kept) sums.push_back(line.sums[m]);
      line.sums = std::move(sums);
      const uint32_t storeyRow = std::get<0>(key);
      // The size is read before the new storey is appended, so it is the index that storey will
      // get.
      auto [at, added] = storeyIndex.try_emplace(storeyRow, summary.storeys.size());
      if (added) {
        SummaryStorey& storey = summary.storeys.emplace_back();
        storey.name = storeyRow == Placement::kNone ? std::string(kOffStoreyName) : StoreyName(model_, storeyRow);
        storey.total.sums.resize(kept.size());
      }
      SummaryStorey& storey = summary.storeys[at->second];
      // Both totals have to take the line before it is moved into the storey below.
      Add(line, storey.total);
      Add(line, summary.building);
      storey.lines.push_back(std::move(line));
    }
    SortStoreys(storeyIndex, summary.storeys);
    return summary;
  }

 private:
  static constexpr size_t kNoColumn = static_cast<size_t>(-1);

  // A row beyond the end of the list counts as having no storey.
  static uint32_t At(const std::vector<uint32_t>& rows, size_t i) { return i < rows.size() ? rows[i] : Placement::kNone; }

  const TifcRow& QuantityRow(size_t i) const {
    // Static because the function returns a reference, which has to outlive the call.
    static const TifcRow kNoRow;
    return i < source_.quantities.size() ? source_.quantities[i] : kNoRow;
  }

  static void Add(const SummaryLine& line, SummaryLine& total) {
    total.objects += line.objects;
    for (size_t m = 0; m < line.sums.size(); ++m)
      if (line.sums[m]) total.sums[m] = total.sums[m].value_or(0) + *line.sums[m];
  }

  // Storeys by elevation, those without one after them in table order, the objects on no storey
  // last (their group holds kNone, the highest row, so it comes last from the map's order).
  void SortStoreys(const std::map<uint32_t, size_t>& storeyIndex, std::vector<SummaryStorey>& storeys) const {
    const size_t elevationColumn = ColumnNamed(model_.BuildingStoreyHead, "Elevation");
    std::vector<StoreyOrder> order;
    for (const auto& [row, index] : storeyIndex) {
      double elevation = std::numeric_limits<double>::infinity();
      // The kNone test comes first, as kNone is no index into the storey table. Infinity is set
      // again because a failed parse may have touched the variable.
      if (row == Placement::kNone ||
          !ParseMeasure(CellOf(model_.BuildingStoreyData[row], elevationColumn), elevation))
        elevation = std::numeric_limits<double>::infinity();
      order.push_back({index, elevation});
    }
    // The entries arrive in table order with kNone last, and a stable sort keeps that order among
    // equals. Elevations 3, none, 0 and the off-storey group come out as 0, 3, none, off-storey.
    std::stable_sort(order.begin(), order.end(),
                     [](const StoreyOrder& a, const StoreyOrder& b) { return a.elevation < b.elevation; });
    // The indexes in order refer to the old positions, so the storeys move into a second list
    // rather than within their own.
    std::vector<SummaryStorey> sorted;
    for (const StoreyOrder& o : order) sorted.push_back(std::move(storeys[o.index]));
    storeys = std::move(sorted);
  }

  const ProjectModel& model_;
  const SummarySource& source_;
  std::vector<size_t> measured_;  // the quantity head's measured columns
  size_t typeColumn_ = kNoColumn;
  CountedValues counted_;
};

}  // namespace

// A missing row, a missing cell and a text that is no number all give nullopt.
std::optional<double> CountedValues::Value(size_t i, size_t column) const {
  if (i >= quantities_.size()) return std::nullopt;
  double value = 0;
  if (!ParseMeasure(CellOf(quantities_[i], QuantityValueIndex(column)), value)) return std::nullopt;
  return value;
}

void CountedValues::Of(size_t i, const std::vector<size_t>& columns, std::vector<std::optional<double>>& values) {
  values.resize(columns.size());
  for (size_t m = 0; m < columns.size(); ++m) values[m] = Value(i, columns[m]);
  wholes_.clear();
  const auto partOf = [&](size_t row) { return row < partOf_.size() ? partOf_[row] : Placement::kNone; };
  // Climbs from the object to the outermost aggregate. With row 5 part of 3 and 3 part of 1,
  // wholes_ becomes {3, 1}.
  for (uint32_t whole = partOf(i); whole != Placement::kNone; whole = partOf(whole)) {
    // Returning here skips the resets below, so the object keeps its own values. The level limit
    // also ends a climb into a cycle that does not contain row i itself.
    if (whole == i || wholes_.size() == kMostLevels) return;
    wholes_.push_back(whole);
  }
  // Each column is judged alone: an aggregate with a volume but no area takes away its parts'
  // volumes and leaves their areas. An aggregate's value has this effect even when a higher one
  // displaces it in turn.
  for (const uint32_t whole : wholes_)
    for (size_t m = 0; m < columns.size(); ++m)
      if (values[m] && Value(whole, columns[m])) values[m].reset();
}

TakeoffSummary Summarize(const ProjectModel& model, const SummarySource& source) {
  return Summarizer(model, source).Run();
}

TakeoffSummary SummarizeBldgElements(const ProjectModel& model) {
  // Has to live until Run returns, since the source holds references to its vectors.
  const PlacementOf placement(model);
  const SummarySource source{model.BldgElementData,  model.CombBldgElementQuantityHead, model.BldgElementQuantity,
                             placement->elementStorey, placement->elementPartOf,       model.BldgElementData.size()};
  return Summarizer(model, source).Run();
}

TakeoffSummary SummarizeSpaces(const ProjectModel& model) {
  const PlacementOf placement(model);
  // The row count comes from the quantity table here; a row beyond SpaceData takes its class from
  // its quantity row.
  const SummarySource source{model.SpaceData,        model.SpaceQuantityHead,  model.SpaceQuantity,
                             placement->spaceStorey, placement->spacePartOf, model.SpaceQuantity.size()};
  return Summarizer(model, source).Run();
}

std::optional<size_t> MostFilledMeasure(const TakeoffSummary& summary, QuantityKind kind) {
  std::optional<size_t> best;
  const auto net = [&](size_t m) { return summary.measures[m].name.starts_with("Net"); };
  for (size_t m = 0; m < summary.measures.size(); ++m) {
    if (summary.measures[m].kind != kind) continue;
    // More values win first. With 12 each, NetVolume replaces GrossVolume; with 11 against 12 it
    // does not. Between two "Net" measures the earlier stays.
    if (!best || summary.measures[m].values > summary.measures[*best].values ||
        (summary.measures[m].values == summary.measures[*best].values && net(m) && !net(*best)))
      best = m;
  }
  return best;
}

}  // namespace qto::report
