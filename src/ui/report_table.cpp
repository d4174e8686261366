// A report's lines for a list of objects, cell by cell: a cell of a quantity column is read
// straight from the quantity row; any other cell walks the object's line with a sink that keeps
// the one field asked for, so that the table needs nothing of the report's logic but its walk.
#include "ui/report_table.h"

#include <algorithm>
#include <numeric>

#include "report/takeoff_summary.h"
#include "text/measure_text.h"

namespace qto::ui {

namespace {

// The column kinds the details pane names, by where the column sits in the line.
constexpr std::string_view kAttribute = "attribute";
constexpr std::string_view kMeasured = "quantity";
// Goes to the columns between quantityFrom_ and storeyFrom_ that IsMeasured turns down.
constexpr std::string_view kValue = "type or property";
constexpr std::string_view kStorey = "storey";
constexpr std::string_view kTrailing = "take-off";

// Only the bytes A to Z change; the bytes of a multi-byte UTF-8 character are all 0x80 or above
// and pass through as they are.
unsigned char Fold(unsigned char c) { return (c >= 'A' && c <= 'Z') ? c + ('a' - 'A') : c; }

// Only `text` is folded here, so the needle must come folded already: a capital left in it would
// never match. An empty needle matches any text.
bool ContainsFolded(std::string_view text, std::string_view foldedNeedle) {
  // Also keeps the unsigned subtraction below from wrapping. With 5 bytes of text and a needle of
  // 3, `last` is 2 and the starts 0, 1 and 2 are tried.
  if (foldedNeedle.size() > text.size()) return false;
  const size_t last = text.size() - foldedNeedle.size();
  for (size_t at = 0; at <= last; ++at) {
    size_t k = 0;
    while (k < foldedNeedle.size() && Fold(text[at + k]) == static_cast<unsigned char>(foldedNeedle[k])) ++k;
    if (k == foldedNeedle.size()) return true;
  }
  return false;
}

// Keeps field `want` of a line.
struct OneField {
  const report::ReportLines& lines;
  size_t want;
  size_t at = 0;
  std::string text{};

  void Field(std::string_view value) {
    // `at` moves on with every field, kept or not, because it is the column number of the next
    // one.
    if (at++ == want) text = value;
  }
  void Quantities(const TifcRow& row, size_t n) {
    // One call stands for n columns. With at = 4, n = 10 and want = 7, the value is the one
    // QuantityValueIndex gives for quantity column 3; a row too short for it leaves the text
    // empty.
    if (want >= at && want < at + n) {
      const size_t k = QuantityValueIndex(want - at);
      if (k < row.values.size()) text = row.values[k].value.view();
    }
    // Steps over all n columns even when the row has fewer values, or the fields after them would
    // be counted at the wrong column.
    at += n;
  }
  void Storey(uint32_t storeyRow) {
    for (const std::string& cell : lines.StoreyCells(storeyRow)) Field(cell);
  }
  void EndLine(size_t) {}
};

// Keeps every field of a line.
struct AllFields {
  const report::ReportLines& lines;
  std::vector<std::string> fields;

  void Field(std::string_view value) { fields.emplace_back(value); }
  void Quantities(const TifcRow& row, size_t n) {
    for (size_t j = 0; j < n; ++j) {
      const size_t k = QuantityValueIndex(j);
      // A missing value still adds an empty field: Details pairs fields with columns by index, so
      // a gap would shift every later one.
      fields.emplace_back(k < row.values.size() ? row.values[k].value.view() : std::string_view());
    }
  }
  void Storey(uint32_t storeyRow) {
    for (const std::string& cell : lines.StoreyCells(storeyRow)) fields.push_back(cell);
  }
  void EndLine(size_t) {}
};

// Whether some field of a line holds the (folded) text; stops looking once one does.
struct FieldMatch {
  const report::ReportLines& lines;
  std::string_view folded;
  bool found = false;

  // Once found, the test short-circuits, so the rest of the walk costs no more text searches.
  void Field(std::string_view value) { found = found || ContainsFolded(value, folded); }
  void Quantities(const TifcRow& row, size_t n) {
    for (size_t j = 0; j < n && !found; ++j) {
      const size_t k = QuantityValueIndex(j);
      if (k < row.values.size()) Field(row.values[k].value.view());
    }
  }
  void Storey(uint32_t storeyRow) {
    for (const std::string& cell : lines.StoreyCells(storeyRow)) Field(cell);
  }
  void EndLine(size_t) {}
};

// Either `number` is set and `text` is empty, or `number` is none and `text` holds the folded
// cell.
struct SortKey {
  std::optional<double> number;
  std::string text{};
};

}  // namespace

// None rather than 0 for a text that does not parse, so that a real zero still sorts as a number.
std::optional<double> CellNumber(std::string_view text) {
  double value = 0;
  if (!ParseMeasure(text, value)) return std::nullopt;
  return value;
}

// Starts from Detach because titles are appended below and one pair of line objects must be gone
// before the other is made. The sort column and the filter outlive both calls.
void ReportTable::Attach(const ProjectModel& model) {
  Detach();
  model_ = &model;
  const report::ReportOptions options;  // every column; the values are in the units the load chose
  report::ReportOptions noTrailing;
  noTrailing.trailingColumns = false;
  if (kind_ == ReportKind::Spaces) {
    spaceLines_ = std::make_unique<report::SpaceQTOLines>(model, options);
    spaceFields_ = std::make_unique<report::SpaceQTOLines>(model, noTrailing);
    lines_ = spaceLines_.get();
  } else {
    elementLines_ = std::make_unique<report::BldgElementQTOLines>(model, options);
    elementFields_ = std::make_unique<report::BldgElementQTOLines>(model, noTrailing);
    lines_ = elementLines_.get();
  }
  const std::vector<report::ReportColumn>& columns = lines_->columns();
  // Asked for no storey, just to count how many columns the storey fields take.
  const size_t storeys = lines_->StoreyCells(Placement::kNone).size();
  const size_t trailing = report::TrailingColumnCount(options);
  // The bounds are counted back from the end of the line. With 30 columns, of which 2 trailing, 4
  // storey and 14 quantity, quantities start at 10, storey fields at 24 and trailing ones at 28.
  quantityFrom_ = columns.size() - trailing - storeys - lines_->quantityHead().size();
  storeyFrom_ = columns.size() - trailing - storeys;
  trailingFrom_ = columns.size() - trailing;
  for (const report::ReportColumn& column : columns)
    titles_.push_back(report::NameWithUnit(column.name, column.kind, model.units));
}

// lines_ points into one of the objects released here, so it is cleared along with them; a null
// lines_ is what Show, Totals and IsMeasured test for.
void ReportTable::Detach() {
  model_ = nullptr;
  lines_ = nullptr;
  spaceLines_.reset();
  elementLines_.reset();
  spaceFields_.reset();
  elementFields_.reset();
  titles_.clear();
  rows_.clear();
  shown_.clear();
  ++revision_;
  ++listRevision_;
}

// Without a model the rows are dropped, since nothing could read them. Show raises revision_ as
// well, so both counters move.
void ReportTable::SetRows(std::vector<size_t> modelRows) {
  rows_ = model_ ? std::move(modelRows) : std::vector<size_t>{};
  ++listRevision_;
  Show();
}

size_t ReportTable::ColumnCount() const { return titles_.size(); }

// Needs an attached table and a column below ColumnCount().
const std::string& ReportTable::ColumnName(size_t col) const { return lines_->columns()[col].name; }

bool ReportTable::IsMeasured(size_t col) const { return lines_ && lines_->columns()[col].kind != QuantityKind::None; }

// Attach fills the space or the element pointer, never both, so one of the two walks runs; the
// range is half-open and covers a single line.
template <typename Sink>
void ReportTable::Walk(size_t modelRow, Sink& sink) const {
  if (spaceLines_) spaceLines_->Walk(modelRow, modelRow + 1, sink);
  if (elementLines_) elementLines_->Walk(modelRow, modelRow + 1, sink);
}

template <typename Sink>
void ReportTable::WalkFields(size_t modelRow, Sink& sink) const {
  if (spaceFields_) spaceFields_->Walk(modelRow, modelRow + 1, sink);
  if (elementFields_) elementFields_->Walk(modelRow, modelRow + 1, sink);
}

std::string ReportTable::Cell(size_t row, size_t col) const {
  const size_t modelRow = ModelRow(row);
  if (col >= quantityFrom_ && col < storeyFrom_) {
    // Straight from the quantity row, as the walk's Quantities would hand it over.
    const TifcData& quantities = kind_ == ReportKind::Spaces ? model_->SpaceQuantity : model_->BldgElementQuantity;
    if (modelRow >= quantities.size()) return {};
    const TifcRow& values = quantities[modelRow];
    const size_t k = QuantityValueIndex(col - quantityFrom_);
    return k < values.values.size() ? values.values[k].value.str() : std::string();
  }
  // The sink counts fields from the start of the line. Leaving out the trailing columns moves none
  // before trailingFrom_, so `col` fits either walk.
  OneField sink{*lines_, col};
  if (col < trailingFrom_) {
    WalkFields(modelRow, sink);
  } else {
    Walk(modelRow, sink);
  }
  // A member is not moved from implicitly on return, hence the explicit move.
  return std::move(sink.text);
}

std::vector<std::string> ReportTable::Line(size_t row) const {
  AllFields sink{*lines_, {}};
  Walk(ModelRow(row), sink);
  return std::move(sink.fields);
}

// A column out of range means list order. A detached table has no columns, so a sort set then is
// dropped: attach first.
void ReportTable::SortBy(std::optional<size_t> col, bool ascending) {
  sortColumn_ = col && *col < ColumnCount() ? col : std::nullopt;
  ascending_ = ascending;
  Show();
}

void ReportTable::SetFilter(std::string text) {
  filter_ = std::move(text);
  Show();
}

// Rebuilds shown_ from rows_ in list order, then sorts it. Each change of rows, filter or sort
// ends here, which keeps revision_ in step.
void ReportTable::Show() {
  ++revision_;
  shown_.clear();
  if (!lines_) return;
  std::string folded = filter_;
  for (char& c : folded) c = static_cast<char>(Fold(static_cast<unsigned char>(c)));
  for (size_t i = 0; i < rows_.size(); ++i) {
    if (!folded.empty()) {
      FieldMatch sink{*lines_, folded};
      Walk(rows_[i], sink);
      if (!sink.found) continue;
    }
    shown_.push_back(i);
  }
  if (!sortColumn_) return;

  // One key per shown row, worked out once: a sort compares each many times.
  std::vector<SortKey> keys(rows_.size());
  // Keys are stored by index into rows_, the values that the sort moves about, while Cell takes a
  // position in shown_. With shown_ = {2, 5}, only keys[2] and keys[5] are filled; this must be
  // done before sorting reorders shown_.
  for (size_t r = 0; r < shown_.size(); ++r) {
    SortKey& key = keys[shown_[r]];
    key.text = Cell(r, *sortColumn_);
    key.number = CellNumber(key.text);
    if (key.number) {
      key.text.clear();
    } else {
      for (char& c : key.text) c = static_cast<char>(Fold(static_cast<unsigned char>(c)));
    }
  }
  const auto less = [&](size_t a, size_t b) {
    const SortKey& x = keys[a];
    const SortKey& y = keys[b];
    // Ascending, the cells "abc", "10" and "9" become 9, 10, abc.
    if (x.number.has_value() != y.number.has_value()) return x.number.has_value();  // numbers first
    if (x.number) return *x.number < *y.number;
    return x.text < y.text;  // folded once above
  };
  if (ascending_) {
    std::stable_sort(shown_.begin(), shown_.end(), less);
  } else {
    // Swapping the arguments, unlike reversing an ascending result, leaves equal cells in list
    // order. Texts then come ahead of numbers.
    std::stable_sort(shown_.begin(), shown_.end(), [&](size_t a, size_t b) { return less(b, a); });
  }
}

std::vector<std::optional<double>> ReportTable::Totals() const {
  std::vector<std::optional<double>> totals(ColumnCount());
  if (!lines_) return totals;
  const bool spaces = kind_ == ReportKind::Spaces;
  const Placement& placement = lines_->placement();
  report::CountedValues counted(spaces ? model_->SpaceQuantity : model_->BldgElementQuantity,
                                spaces ? placement.spacePartOf : placement.elementPartOf);
  std::vector<size_t> measured;  // quantity head indexes
  for (size_t col = quantityFrom_; col < storeyFrom_; ++col)
    if (IsMeasured(col)) measured.push_back(col - quantityFrom_);
  std::vector<std::optional<double>> values;
  for (size_t r = 0; r < shown_.size(); ++r) {
    // Fills `values` in step with `measured`: values[m] belongs to quantity column measured[m].
    counted.Of(ModelRow(r), measured, values);
    for (size_t m = 0; m < measured.size(); ++m) {
      if (!values[m]) continue;
      std::optional<double>& total = totals[quantityFrom_ + measured[m]];
      // The first value turns none into a sum, so a column without values stays none instead of
      // showing 0.
      total = total.value_or(0) + *values[m];
    }
  }
  return totals;
}

std::vector<ValueDetail> ReportTable::Details(size_t row) const {
  std::vector<ValueDetail> details;
  const std::vector<std::string> fields = Line(row);
  const size_t modelRow = ModelRow(row);
  const ValueSources& sources = kind_ == ReportKind::Spaces ? model_->SpaceQuantitySources
                                                            : model_->BldgElementQuantitySources;
  const std::vector<report::ReportColumn>& columns = lines_->columns();
  for (size_t col = 0; col < fields.size() && col < columns.size(); ++col) {
    ValueDetail detail{columns[col].name, fields[col], {}, {}, {}};
    // The tests rely on the bounds rising from quantityFrom_ to storeyFrom_ to trailingFrom_; each
    // branch takes what the earlier ones left.
    if (col < quantityFrom_) {
      detail.source = kAttribute;
    } else if (col < storeyFrom_) {
      // The same index that picked the value picks its source, so the set named is the one for
      // this very value.
      const size_t k = QuantityValueIndex(col - quantityFrom_);
      detail.source = IsMeasured(col) ? kMeasured : kValue;
      if (IsMeasured(col)) detail.unit = model_->units.of(columns[col].kind).symbol;
      if (!fields[col].empty()) detail.set = model_->quantitySources.NameOf(sources.At(modelRow, k));
    } else if (col < trailingFrom_) {
      detail.source = kStorey;
    } else {
      detail.source = kTrailing;
    }
    details.push_back(std::move(detail));
  }
  return details;
}

// With 11 rows and a count of 4, the rows are 0, 3, 6 and 10. A count of 1 has its own branch
// because count - 1 would divide by zero; a count of 0 gives an empty list. More rows than `count`
// means steps above 1, so no row repeats.
std::vector<size_t> ReportTable::SampleRows(size_t count) const {
  const size_t n = RowCount();
  std::vector<size_t> sample;
  if (n <= count) {
    sample.resize(n);
    std::iota(sample.begin(), sample.end(), size_t{0});
  } else if (count == 1) {
    sample.push_back(0);
  } else {
    for (size_t s = 0; s < count; ++s) sample.push_back(s * (n - 1) / (count - 1));
  }
  return sample;
}

}  // namespace qto::ui
