// The check of an exporter's quantities against the geometry's: "_QuantityCheck.csv" lists, for
// every space and building element that has both, each quantity value the file gave beside the one
// measured on the geometry and their difference in per cent; a summary counts, per class and
// quantity, how many agree within 1 % and within 5 %.
//
// The project is loaded twice, once with the file's quantities and once with the geometry's
// (QuantitiesMode File and Geometry). The file's values are taken out of their model first, so
// that one model is held at a time. The lines are walked as the reports walk them
// (report_lines.h): a line's kind, GlobalId and Name are the report's fields, its quantities the
// report's measured columns.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "model/project_model.h"
#include "model/report_separator.h"
#include "report/takeoff_reports.h"
#include "report/layer.h"

namespace qto::report {

inline constexpr const char* kQuantityCheckFileName = "_QuantityCheck.csv";

// The check file's path in the folder the project was loaded from.
std::string QuantityCheckPath(const ProjectModel& model);

// The measured values of every space and element of a load with QuantitiesMode::File, kept apart
// from its model.
class ExporterQuantities {
 public:
  explicit ExporterQuantities(const ProjectModel& fileModel);

  // One line of a report with at least one value: its line number, GlobalId (to check that the
  // geometry's load has the same object there) and its values by quantity column.
  struct Value {
    size_t column;  // of the report's quantity head
    std::string text;
  };
  struct Line {
    size_t line;
    std::string globalId;
    std::vector<Value> values;
  };
  const std::vector<Line>& spaces() const { return spaces_; }
  const std::vector<Line>& elements() const { return elements_; }

 private:
  std::vector<Line> spaces_;
  std::vector<Line> elements_;
};

// The difference of the computed value relative to the exporter's, in per cent; none when the
// exporter's value is 0.
std::optional<double> PercentDifference(double exporter, double computed);

// What the summary says of one class and quantity.
struct QuantityCheckGroup {
  std::string kind;      // "IfcSpace" or the element's class
  std::string quantity;  // the column's name
  size_t compared = 0;
  size_t within1 = 0;  // within 1 % (an exporter's 0 counts only against a computed 0)
  size_t within5 = 0;
};

struct QuantityCheckSummary {
  size_t rows = 0;  // lines of the check file
  // Spaces first, then the element classes by name; the quantities of each in column order.
  std::vector<QuantityCheckGroup> groups;
};

// Writes the check file into the folder of `geometryModel` (loaded from the same folder as the
// exporter's values, with QuantitiesMode::Geometry), fields separated by `oFSep`, quoted and
// neutralised as the reports' are by default (csv_field.h). A value is compared where both are
// numbers and the computed one came from the geometry (a property set may still fill a column in
// that mode). Throws an Error naming the file when it cannot be written, or when the two loads do
// not list the same objects.
QuantityCheckSummary WriteQuantityCheck(const ExporterQuantities& exporter, const ProjectModel& geometryModel,
                                        ReportSeparator oFSep);

// "IfcWallStandardCase NetVolume: 13 compared, 92.3 % within 1 %, 100.0 % within 5 %"
std::string SummaryText(const QuantityCheckGroup& group);

}  // namespace qto::report
