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

TakeoffSummary SummarizeBldgElements(const ProjectModel& model);
TakeoffSummary SummarizeSpaces(const ProjectModel& model);

// The index in summary.measures of the measure of that kind with the most values ("Net..." first
// among equals, then the earlier column), or nullopt when the summary has none of that kind.
std::optional<size_t> MostFilledMeasure(const TakeoffSummary& summary, QuantityKind kind);

}  // namespace qto::report
