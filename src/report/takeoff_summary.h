// The take-off summed up, as the workbook's summary sheet shows it: per storey, class and type
// name the number of objects and the sum of each measured column (areas, lengths, volumes,
// weights, counts), with a total per storey and one for the building.
//
// Nothing counts twice: an object that is part of an aggregate (PartOf) is an object of its own
// and counts as one, but its value in a column is left out when an aggregate above it has a value
// of its own in that column. So each column adds up the aggregate's own value where it has one,
// else its parts' values, each under the part's own storey, class and type.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "model/project_model.h"
#include "report/layer.h"

namespace qto::report {

// The group of the objects that reach no storey.
inline constexpr std::string_view kOffStoreyName = "(not on a storey)";

// A measured column of the report with at least one value that counts.
struct SummaryMeasure {
  size_t column = 0;  // in the quantity head
  std::string name;   // as the report's header names it
  QuantityKind kind = QuantityKind::None;
  size_t values = 0;  // how many values of the column count
};

struct SummaryLine {
  std::string ifcClass;  // empty on a total line
  std::string typeName;  // empty when the objects have no type name, and on a total line
  size_t objects = 0;
  std::vector<std::optional<double>> sums;  // per measure; none when no value counted
};

struct SummaryStorey {
  std::string name;  // the storey's name, or kOffStoreyName
  std::vector<SummaryLine> lines;  // by class, then type name
  SummaryLine total;
};

struct TakeoffSummary {
  std::vector<SummaryMeasure> measures;  // in the report's column order
  std::vector<SummaryStorey> storeys;  // by elevation (those without one in table order), off-storey last
  SummaryLine building;
};

// The rule above for one table, so that every sum of the take-off (the summary, the window's
// totals) leaves out the same values: row i's value in a quantity column counts unless an
// aggregate above the object has a value of its own in that column. Aggregates that form a cycle
// are none above another: the object's own values count.
class CountedValues {
 public:
  // The quantity rows (row i belongs to object i) and the aggregate row of each object (kNone:
  // none); both must outlive this.
  CountedValues(const TifcData& quantities, const std::vector<uint32_t>& partOf)
      : quantities_(quantities), partOf_(partOf) {}
  // Row i's counted value in each of `columns` (quantity head indexes), none where it has no
  // number or an aggregate above it has one.
  void Of(size_t i, const std::vector<size_t>& columns, std::vector<std::optional<double>>& values);

 private:
  std::optional<double> Value(size_t i, size_t column) const;
  const TifcData& quantities_;
  const std::vector<uint32_t>& partOf_;
  std::vector<uint32_t> wholes_;  // the aggregates above the row at hand
};

TakeoffSummary SummarizeBldgElements(const ProjectModel& model);
TakeoffSummary SummarizeSpaces(const ProjectModel& model);

// The tables one summary reads: the rows (their IfcClass is the line's class), their quantities
// (a "Type" "Name" column gives the lines' type name) and where each row sits.
struct SummarySource {
  const TifcData& data;
  const TifcHead& quantityHead;
  const TifcData& quantities;
  const std::vector<uint32_t>& storeyOf;
  const std::vector<uint32_t>& partOf;
  size_t rows;
};
TakeoffSummary Summarize(const ProjectModel& model, const SummarySource& source);

// The index in summary.measures of the measure of that kind with the most values ("Net..." first
// among equals, then the earlier column), or nullopt when the summary has none of that kind.
std::optional<size_t> MostFilledMeasure(const TakeoffSummary& summary, QuantityKind kind);

}  // namespace qto::report
