// The space and element lists of the window: the lines of a take-off report (report_lines.h) for the
// objects of one storey, read from the model when asked for, never copied into cells. The columns
// are the report's (attributes, classification, type, quantities, properties, storey fields,
// QuantitySource, PartOf), so the window, `qto browse` and the reports agree by construction.
// On top of the report's lines the table keeps what a person does with a list: the order of a
// sorted column, the rows a filter lets through, and the totals of the rows shown.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "model/project_model.h"
#include "report/report_lines.h"
#include "ui/layer.h"

namespace qto::ui {

enum class ReportKind : uint8_t { Spaces, Elements };

// One value of an object as the details pane lists it.
struct ValueDetail {
  std::string column;  // the report's column name
  std::string value;
  std::string unit;    // the unit's symbol for a measured value
  std::string set;     // the set a quantity column's value came from ("(type)" marks a type's)
  std::string source;  // "attribute", "quantity", "property", "storey", "trailing" or "material"
};

class ReportTable {
 public:
  explicit ReportTable(ReportKind kind) : kind_(kind) {}
  ReportTable(const ReportTable&) = delete;
  ReportTable& operator=(const ReportTable&) = delete;

  ReportKind kind() const { return kind_; }
  // Reads `model` from now on, showing no row; the model must outlive the table or the next
  // Attach/Detach. Detach: no model, no column, no row.
  void Attach(const ProjectModel& model);
  void Detach();
  bool attached() const { return model_ != nullptr; }

  // The objects listed, as rows of SpaceData or BldgElementData, in list order. The sort and the
  // filter stay and apply to the new rows.
  void SetRows(std::vector<size_t> modelRows);
  const std::vector<size_t>& rows() const { return rows_; }

  size_t ColumnCount() const;
  // The report's column name; a measured column names its unit: "NetArea (m²)".
  const std::string& ColumnTitle(size_t col) const { return titles_[col]; }
  const std::string& ColumnName(size_t col) const;
  // Whether the column holds measured values (area, length, volume, weight, count).
  bool IsMeasured(size_t col) const;

  // The rows shown: those the filter lets through, in the sorted order.
  size_t RowCount() const { return shown_.size(); }
  size_t ModelRow(size_t row) const { return rows_[shown_[row]]; }
  // The text of a cell of a shown row, exactly as the report writes the field.
  std::string Cell(size_t row, size_t col) const;
  // Every field of a shown row, in column order.
  std::vector<std::string> Line(size_t row) const;

  // Sorts the shown rows by a column (none: list order); numbers compare as numbers and come
  // before texts, texts compare by bytes ignoring ASCII case; equal cells keep list order.
  void SortBy(std::optional<size_t> col, bool ascending = true);
  std::optional<size_t> sortColumn() const { return sortColumn_; }
  bool ascending() const { return ascending_; }
  // Shows only the rows with a field that holds `text`, ignoring ASCII case; empty shows all.
  void SetFilter(std::string text);
  const std::string& filter() const { return filter_; }

  // Per column, the sum of the measured values of the rows shown, none for an unmeasured column or
  // one without a value. Nothing counts twice: a part's value is left out when an aggregate above
  // it has a value of its own in that column (report/takeoff_summary.h).
  std::vector<std::optional<double>> Totals() const;

  // Every value of a shown row with its unit and where it came from.
  std::vector<ValueDetail> Details(size_t row) const;
  // An element's material parts, one each, in order: its material and part ("Brick, layer 1,
  // 0.24 m"), its volume (or why it has none), the set's name, and "material"; none for a space.
  std::vector<ValueDetail> MaterialDetails(size_t row) const;

  // Up to `count` shown rows spread evenly over the list, the first and last included: what the
  // window measures column widths on.
  std::vector<size_t> SampleRows(size_t count) const;

  // Counters a front end compares to know what changed since it last looked: any change of the
  // rows shown (sort and filter included), and a change of the columns or of the objects listed.
  uint64_t revision() const { return revision_; }
  uint64_t listRevision() const { return listRevision_; }

 private:
  void Show();
  template <typename Sink>
  void Walk(size_t modelRow, Sink& sink) const;
  template <typename Sink>
  void WalkFields(size_t modelRow, Sink& sink) const;

  ReportKind kind_;
  const ProjectModel* model_ = nullptr;
  // Every field, and (for the cells of the other columns) the lines without the trailing two,
  // whose sets' names take most of a line's walk.
  std::unique_ptr<report::SpaceQTOLines> spaceLines_, spaceFields_;
  std::unique_ptr<report::BldgElementQTOLines> elementLines_, elementFields_;
  const report::ReportLines* lines_ = nullptr;
  std::vector<std::string> titles_;
  size_t quantityFrom_ = 0;  // the first quantity column
  size_t storeyFrom_ = 0;    // the first storey column
  size_t trailingFrom_ = 0;  // the first trailing column (QuantitySource)
  std::vector<size_t> rows_;
  std::vector<size_t> shown_;  // indexes into rows_
  std::optional<size_t> sortColumn_;
  bool ascending_ = true;
  std::string filter_;
  uint64_t revision_ = 0;
  uint64_t listRevision_ = 0;
};

// The number a cell holds, for sorting and sums; none for text or an empty cell.
std::optional<double> CellNumber(std::string_view text);

}  // namespace qto::ui
