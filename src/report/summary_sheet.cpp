#include "report/summary_sheet.h"

#include <xlsxwriter.h>

#include <algorithm>
#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "report/report_lines.h"
#include "text/measure_text.h"

namespace qto::report {

namespace {

using SummaryHead = std::array<std::string_view, 4>;
constexpr SummaryHead kSummaryHead{"Storey", "Class", "Type", "Objects"};
constexpr SummaryHead kMaterialHead{"Storey", "Material", "Category", "Parts"};
constexpr std::string_view kTotal = "Total";
constexpr std::string_view kBuilding = "Building";
constexpr std::string_view kCountingNote =
    "Objects counts every row of the report, the parts of an aggregate too. A part's value is left out of a "
    "column where an aggregate it belongs to has a value of its own there.";

// The charts, in this order: the elements' volumes, then their areas, per storey and class.
constexpr std::array<QuantityKind, 2> kChartKinds{QuantityKind::Volume, QuantityKind::Area};
// Rows of the sheet a chart takes; they stand one below the other, right of the tables.
constexpr size_t kChartRows = 20;

// One measure's sums per storey and class (or material), as a chart draws them.
struct ChartTable {
  const TakeoffSummary* summary = nullptr;
  const SummaryMeasure* measure = nullptr;
  size_t index = 0;  // in the summary's measures
  std::string_view grouping;  // what the classes are: "class", "material"
  std::vector<std::string_view> classes;  // with a value in some storey, by name
};

ChartTable TableOf(const TakeoffSummary& summary, size_t measure, std::string_view grouping) {
  ChartTable table{&summary, &summary.measures[measure], measure, grouping, {}};
  for (const SummaryStorey& storey : summary.storeys)
    for (const SummaryLine& line : storey.lines)
      if (line.sums[measure]) table.classes.push_back(line.ifcClass);
  std::sort(table.classes.begin(), table.classes.end());
  table.classes.erase(std::unique(table.classes.begin(), table.classes.end()), table.classes.end());
  return table;
}

class SummaryWriter {
 public:
  SummaryWriter(WorkbookFile& file, const ProjectModel& model)
      : file_(file), model_(model), sheet_(file, file.AddSheet(kSummarySheetName)) {}

  void Block(std::string_view title, const TakeoffSummary& summary, const SummaryHead& head = kSummaryHead) {
    sheet_.Text(row_++, 0, title, file_.bold(), false);
    size_t col = 0;
    for (const std::string_view name : head) sheet_.Header(row_, col++, name);
    for (const SummaryMeasure& measure : summary.measures)
      sheet_.Header(row_, col++, NameWithUnit(measure.name, measure.kind, model_.units));
    ++row_;
    for (const SummaryStorey& storey : summary.storeys) {
      for (const SummaryLine& line : storey.lines) Line(storey.name, line.ifcClass, line.typeName, line, nullptr);
      Line(storey.name, kTotal, {}, storey.total, file_.bold());
    }
    Line(kBuilding, kTotal, {}, summary.building, file_.bold());
    ++row_;
  }

  void Note(std::string_view text) {
    sheet_.Text(row_++, 0, text, nullptr, false);
    ++row_;
  }

  // The table of the measure's sums per storey and class, and its chart at `chartRow`, `chartColumn`.
  void Chart(const ChartTable& table, size_t chartRow, size_t chartColumn) {
    const TakeoffSummary& summary = *table.summary;
    const SummaryMeasure& measure = *table.measure;
    const std::string title =
        NameWithUnit(measure.name, measure.kind, model_.units) + " per storey and " + std::string(table.grouping);
    sheet_.Text(row_++, 0, title, file_.bold(), false);
    const size_t headRow = row_++;
    sheet_.Header(headRow, 0, kSummaryHead[0]);
    for (size_t c = 0; c < table.classes.size(); ++c) sheet_.Header(headRow, c + 1, table.classes[c]);
    const size_t firstRow = row_;
    for (const SummaryStorey& storey : summary.storeys) {
      sheet_.Text(row_, 0, storey.name);
      for (size_t c = 0; c < table.classes.size(); ++c) {
        std::optional<double> sum;
        for (const SummaryLine& line : storey.lines)
          if (line.ifcClass == table.classes[c] && line.sums[table.index])
            sum = sum.value_or(0) + *line.sums[table.index];
        if (sum) Number(row_, c + 1, *sum, nullptr);
      }
      ++row_;
    }
    const size_t lastRow = row_ - 1;
    ++row_;

    lxw_chart* chart = file_.AddChart(LXW_CHART_COLUMN_STACKED);
    for (size_t c = 0; c < table.classes.size(); ++c) {
      lxw_chart_series* series = chart_add_series(chart, nullptr, nullptr);
      if (!series) file_.Check(LXW_ERROR_MEMORY_MALLOC_FAILED, "a chart");
      const auto col = static_cast<lxw_col_t>(c + 1);
      chart_series_set_categories(series, kSummarySheetName, Row(firstRow), 0, Row(lastRow), 0);
      chart_series_set_values(series, kSummarySheetName, Row(firstRow), col, Row(lastRow), col);
      chart_series_set_name_range(series, kSummarySheetName, Row(headRow), col);
    }
    chart_title_set_name(chart, title.c_str());
    chart_axis_set_name(chart->x_axis, "Storey");
    const std::string& symbol = model_.units.of(measure.kind).symbol;
    if (!symbol.empty()) chart_axis_set_name(chart->y_axis, symbol.c_str());
    lxw_chart_options options{};
    options.x_scale = 1.6;
    options.y_scale = 1.3;
    file_.Check(worksheet_insert_chart_opt(sheet_.sheet(), Row(chartRow), static_cast<lxw_col_t>(chartColumn), chart,
                                           &options),
                "a chart");
  }

  void Finish() { sheet_.Finish(); }

 private:
  // Rows and columns of the tables stay far below a sheet's bounds: the summary has a line per
  // storey, class and type.
  static lxw_row_t Row(size_t row) { return static_cast<lxw_row_t>(row); }

  void Line(std::string_view storey, std::string_view ifcClass, std::string_view type, const SummaryLine& line,
            lxw_format* format) {
    sheet_.Text(row_, 0, storey, format);
    sheet_.Text(row_, 1, ifcClass, format);
    sheet_.Text(row_, 2, type, format);
    Number(row_, 3, static_cast<double>(line.objects), format);
    // A measure without a sum leaves its cell unwritten, which tells it from a sum of 0.
    for (size_t m = 0; m < line.sums.size(); ++m)
      if (line.sums[m]) Number(row_, 4 + m, *line.sums[m], format);
    ++row_;
  }

  // Sums carry the binary noise of adding decimals (43.470000000000006): they are written with the
  // reports' 12 significant digits.
  void Number(size_t row, size_t col, double value, lxw_format* format) {
    // Formatting and reading back makes the cell's number agree with its text: 43.470000000000006
    // is shown as 43.47 and stored as 43.47.
    const std::string shown = FormatMeasure(value);
    double rounded = value;
    ParseMeasure(shown, rounded);
    sheet_.Number(row, col, rounded, shown, format);
  }

  WorkbookFile& file_;
  const ProjectModel& model_;
  SheetWriter sheet_;
  // The next free row, from 0; the charts' own positions do not move it.
  size_t row_ = 0;
};

}  // namespace

void WriteSummarySheet(WorkbookFile& file, const ProjectModel& model, const TakeoffSummary& elements,
                       const TakeoffSummary& spaces, const TakeoffSummary& materials) {
  std::vector<ChartTable> charts;
  for (const QuantityKind kind : kChartKinds)
    if (const std::optional<size_t> measure = MostFilledMeasure(elements, kind))
      charts.push_back(TableOf(elements, *measure, "class"));
  if (const std::optional<size_t> measure = MostFilledMeasure(materials, QuantityKind::Volume))
    charts.push_back(TableOf(materials, *measure, "material"));
  // The charts stand right of every table of the sheet, with a column between.
  size_t chartColumn = kSummaryHead.size() + std::max({elements.measures.size(), spaces.measures.size(),
                                                       materials.measures.size()});
  for (const ChartTable& table : charts) chartColumn = std::max(chartColumn, table.classes.size() + 1);
  ++chartColumn;

  SummaryWriter writer(file, model);
  writer.Block("Building elements", elements);
  writer.Block("Spaces", spaces);
  // A model without materials has no material lines to show.
  if (!materials.storeys.empty()) writer.Block("Materials", materials, kMaterialHead);
  writer.Note(kCountingNote);
  for (size_t c = 0; c < charts.size(); ++c) writer.Chart(charts[c], 1 + c * kChartRows, chartColumn);
  writer.Finish();
}

}  // namespace qto::report
