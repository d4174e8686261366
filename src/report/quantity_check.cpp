#include "report/quantity_check.h"

#include <array>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <map>
#include <span>
#include <tuple>

#include "report/report_lines.h"
#include "text/error.h"
#include "text/files.h"

namespace qto::report {

namespace {

constexpr size_t kNoField = static_cast<size_t>(-1);
constexpr std::string_view kSpaceKind = "IfcSpace";
constexpr size_t kFields = 7;
constexpr std::array<std::string_view, kFields> kHeader = {
    "Kind", "GlobalId", "Name", "Quantity", "ExporterValue", "ComputedValue", "DifferencePercent"};

// What the check reads of one report line: its kind, GlobalId and Name as the report writes
// them, and its quantity row with the report's quantity columns.
struct CheckedLine {
  size_t i;
  std::string_view kind;
  std::string_view globalId;
  std::string_view name;
  const TifcRow& quantities;
  std::span<const ReportColumn> columns;

  bool Measured(size_t k) const { return columns[k].kind != QuantityKind::None; }
  std::string_view ValueOf(size_t k) const {
    const size_t v = QuantityValueIndex(k);
    return v < quantities.values.size() ? quantities.values[v].value.view() : std::string_view();
  }
};

// The sink of a report walk (report_lines.h) that hands each line to `act` as a CheckedLine. The
// fields after the quantities (the storey's) are let go.
template <typename Act>
class CheckedLines {
 public:
  // `kind` names every line's kind; empty: a line's first field does (the element's class).
  CheckedLines(const ReportLines& lines, std::string_view kind, Act& act)
      : lines_(lines), kind_(kind), act_(act), globalId_(FirstColumn("GlobalId")), name_(FirstColumn("Name")) {}

  void Field(std::string_view value) {
    if (!quantities_) fields_.push_back(value);
  }
  void Quantities(const TifcRow& row, size_t count) {
    quantities_ = &row;
    count_ = count;
  }
  void Storey(uint32_t) {}
  void EndLine(size_t i) {
    // The quantity columns stand right after the line's leading fields.
    const std::span<const ReportColumn> columns(lines_.columns().data() + fields_.size(), count_);
    act_(CheckedLine{i, kind_.empty() ? FieldAt(0) : kind_, FieldAt(globalId_), FieldAt(name_), *quantities_, columns});
    fields_.clear();
    quantities_ = nullptr;
  }

 private:
  // A column the line's leading fields may lack (not shown): FieldAt then gives an empty field.
  size_t FirstColumn(std::string_view name) const {
    const std::vector<ReportColumn>& columns = lines_.columns();
    for (size_t c = 0; c < columns.size(); ++c)
      if (columns[c].name == name) return c;
    return kNoField;
  }
  std::string_view FieldAt(size_t c) const { return c < fields_.size() ? fields_[c] : std::string_view(); }

  const ReportLines& lines_;
  const std::string_view kind_;
  Act& act_;
  const size_t globalId_;
  const size_t name_;
  std::vector<std::string_view> fields_;
  const TifcRow* quantities_ = nullptr;
  size_t count_ = 0;
};

template <typename Lines, typename Act>
void WalkChecked(const Lines& lines, std::string_view kind, Act act) {
  CheckedLines<Act> sink(lines, kind, act);
  lines.Walk(0, lines.size(), sink);
}

// The walks need no trailing fields: without them no line works out its sources' names.
ReportOptions WithoutTrailingColumns() {
  ReportOptions options;
  options.trailingColumns = false;
  return options;
}

template <typename Lines>
void TakeValues(const Lines& lines, std::string_view kind, std::vector<ExporterQuantities::Line>& taken) {
  WalkChecked(lines, kind, [&](const CheckedLine& line) {
    ExporterQuantities::Line values{line.i, std::string(line.globalId), {}};
    for (size_t k = 0; k < line.columns.size(); ++k) {
      const std::string_view text = line.ValueOf(k);
      if (line.Measured(k) && !text.empty()) values.values.push_back({k, std::string(text)});
    }
    if (!values.values.empty()) taken.push_back(std::move(values));
  });
}

std::optional<double> NumberOf(std::string_view text) {
  double value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size() || !std::isfinite(value)) return std::nullopt;
  return value;
}

// A value the geometry's load took from the geometry: its source ranks below every set's.
bool FromGeometry(SourceCode code) { return code != 0 && RankOf(code) == 0; }

// "1.01", "-0.35": two decimals, never "-0.00".
std::string PercentText(double percent) {
  char text[32];
  std::snprintf(text, sizeof text, "%.2f", percent);
  const std::string_view written(text);
  return written == "-0.00" ? std::string("0.00") : std::string(written);
}

bool Within(std::optional<double> percent, double computed, double limit) {
  // An exporter's 0 agrees only with a computed 0: no share of 0 can say more.
  if (!percent) return computed == 0;
  constexpr double kRounding = 1e-9;  // 101 against 100 is within 1 %, whatever the last bit says
  return std::abs(*percent) <= limit + kRounding;
}

// The check file's lines and the summary's counts, report by report.
class Comparison {
 public:
  Comparison(SafeFileWriter& file, const CsvFieldStyle& style) : file_(file), style_(style) {}

  void Header() { WriteFields(kHeader); }

  // Compares the exporter's lines of one report (`order` its place in the summary) with the
  // geometry's load of it.
  template <typename Lines>
  void Report(int order, const Lines& lines, std::string_view kind, const ValueSources& sources,
              const std::vector<ExporterQuantities::Line>& exporter, const std::string& folder) {
    auto next = exporter.begin();
    WalkChecked(lines, kind, [&](const CheckedLine& line) {
      if (next == exporter.end() || next->line != line.i) return;
      if (next->globalId != line.globalId) throw DifferentLoads(folder, next->globalId);
      for (const ExporterQuantities::Value& value : next->values) {
        if (value.column >= line.columns.size()) continue;
        const std::string_view computed = line.ValueOf(value.column);
        if (computed.empty() || !FromGeometry(sources.At(line.i, QuantityValueIndex(value.column)))) continue;
        Compare(order, line, value.column, value.text, computed);
      }
      ++next;
    });
    if (next != exporter.end()) throw DifferentLoads(folder, next->globalId);
  }

  QuantityCheckSummary Summary() const {
    QuantityCheckSummary summary;
    summary.rows = rows_;
    for (const auto& [key, group] : groups_) summary.groups.push_back(group);
    return summary;
  }

 private:
  static Error DifferentLoads(const std::string& folder, const std::string& globalId) {
    return FileError(folder, "the loads with the file's and with the geometry's quantities list different objects (" +
                                 globalId + ")");
  }

  void Compare(int order, const CheckedLine& line, size_t k, std::string_view exporterText,
               std::string_view computedText) {
    const std::optional<double> exporter = NumberOf(exporterText);
    const std::optional<double> computed = NumberOf(computedText);
    if (!exporter || !computed) return;
    const std::optional<double> percent = PercentDifference(*exporter, *computed);
    const std::string_view quantity = line.columns[k].name;
    const std::string percentText = percent ? PercentText(*percent) : std::string();
    WriteFields({line.kind, line.globalId, line.name, quantity, exporterText, computedText, percentText});
    ++rows_;

    QuantityCheckGroup& group = groups_[{order, std::string(line.kind), k}];
    if (group.compared == 0) group = {std::string(line.kind), std::string(quantity)};
    ++group.compared;
    group.within1 += Within(percent, *computed, 1) ? 1 : 0;
    group.within5 += Within(percent, *computed, 5) ? 1 : 0;
  }

  void WriteFields(const std::array<std::string_view, kFields>& fields) {
    line_.clear();
    bool first = true;
    for (const std::string_view field : fields) {
      if (!first) line_ += style_.separator;
      first = false;
      AppendField(line_, field, style_);
    }
    file_.WriteLine(line_);
  }

  SafeFileWriter& file_;
  const CsvFieldStyle style_;
  std::string line_;
  size_t rows_ = 0;
  // By report, class and quantity column: spaces first, classes by name, columns in order.
  std::map<std::tuple<int, std::string, size_t>, QuantityCheckGroup> groups_;
};

}  // namespace

std::string QuantityCheckPath(const ProjectModel& model) { return model.prjdir + kQuantityCheckFileName; }

ExporterQuantities::ExporterQuantities(const ProjectModel& fileModel) {
  const ReportOptions options = WithoutTrailingColumns();
  TakeValues(SpaceQTOLines(fileModel, options), kSpaceKind, spaces_);
  TakeValues(BldgElementQTOLines(fileModel, options), {}, elements_);
}

std::optional<double> PercentDifference(double exporter, double computed) {
  if (exporter == 0) return std::nullopt;
  return (computed - exporter) / std::abs(exporter) * 100;
}

QuantityCheckSummary WriteQuantityCheck(const ExporterQuantities& exporter, const ProjectModel& geometryModel,
                                        ReportSeparator oFSep) {
  const std::string path = QuantityCheckPath(geometryModel);
  SafeFileWriter file(path);
  // Names are neutralised as in the reports: the check file is read in spreadsheets.
  ReportOptions written;
  written.oFSep = oFSep;
  Comparison comparison(file, FieldStyleOf(written));
  comparison.Header();
  const ReportOptions options = WithoutTrailingColumns();
  comparison.Report(0, SpaceQTOLines(geometryModel, options), kSpaceKind, geometryModel.SpaceQuantitySources,
                    exporter.spaces(), geometryModel.prjdir);
  comparison.Report(1, BldgElementQTOLines(geometryModel, options), {}, geometryModel.BldgElementQuantitySources,
                    exporter.elements(), geometryModel.prjdir);
  file.Commit();
  return comparison.Summary();
}

std::string SummaryText(const QuantityCheckGroup& group) {
  const auto share = [&](size_t count) { return group.compared ? 100.0 * count / group.compared : 0.0; };
  char text[96];
  std::snprintf(text, sizeof text, ": %zu compared, %.1f %% within 1 %%, %.1f %% within 5 %%", group.compared,
                share(group.within1), share(group.within5));
  return group.kind + " " + group.quantity + text;
}

}  // namespace qto::report
