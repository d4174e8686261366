// What the two take-off reports hold, field by field: the columns of each and the fields of each
// line, unquoted. The CSV reports join the fields with the separator, the workbook writes them into
// cells; both walk the lines here, so both have the same rows and columns.
//
// A walk hands a line's fields to a sink, in line order, through
//   Field(std::string_view)                  one field;
//   Quantities(const TifcRow& row, size_t n)  the n quantity fields of the row (values[1..n], missing
//                                            ones empty), never a line's first fields;
//   Storey(uint32_t storeyRow)               the storey's shown fields (StoreyCells), or as many
//                                            empty ones for Placement::kNone;
// and then EndLine(size_t i) with the line's row.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "model/placement.h"
#include "model/project_model.h"
#include "report/takeoff_reports.h"
#include "report/layer.h"

namespace qto::report {

struct ReportColumn {
  std::string name;  // as the report's header names it
  QuantityKind kind = QuantityKind::None;  // what a quantity column measures
};

// The name with the unit the values are in, for a measured column whose unit has a symbol:
// "NetVolume (m³)"; else the name alone.
std::string NameWithUnit(std::string_view name, QuantityKind kind, const ProjectUnits& units);

// The trailing fields of a line: the sets its measured values came from, the GlobalId of the
// aggregate it is part of, why it has no quantity, and the element's materials and their set.
class TrailingFields {
 public:
  TrailingFields(const ProjectModel& model, const TifcHead& quantityHead, const ValueSources& sources,
                 const TifcHead& dataHead, const TifcData& data, const MaterialTable* materials,
                 const std::vector<QuantityGaps::Code>& gaps);
  // Whether the quantity row has a value in some area, length or volume column.
  bool HasQuantity(const TifcRow& quantities) const;
  // The names of the sets, highest rank first, then in the order they were first met; "; " between.
  std::string SourceNames(size_t i, const TifcRow& quantities) const;
  // The GlobalId of the aggregate's row, or empty.
  std::string_view PartOfId(uint32_t partOf) const;
  // Why line i has no area, length or volume; empty when it has one.
  std::string_view NoQuantityReason(size_t i) const { return QuantityGaps::At(gaps_, i, model_.quantityGaps); }
  // The materials of line i (" / " between), and the name of their set; empty without any.
  std::string MaterialNames(size_t i) const;
  std::string_view MaterialSetName(size_t i) const;

 private:
  static constexpr size_t kNoColumn = static_cast<size_t>(-1);
  const ProjectModel& model_;
  const ValueSources& sources_;
  const TifcData& data_;
  std::vector<size_t> measures_;  // value indexes of the measured columns (area to count)
  std::vector<size_t> priced_;    // of the area, length and volume columns
  size_t globalId_ = kNoColumn;
  const MaterialTable* materials_;
  const std::vector<QuantityGaps::Code>& gaps_;
};

// What a trailing column's field is made from: the line's row, its quantity row and its aggregate.
struct TrailingLine {
  size_t i;
  const TifcRow& quantities;
  uint32_t partOf;
};

// The trailing columns, in the order the lines end with them; all of them or none
// (ReportOptions::trailingColumns), the material ones only on a report whose objects have
// materials (the elements'; spaces carry none).
struct TrailingColumn {
  std::string_view name;
  bool material;
  std::string (*field)(const TrailingFields& fields, const TrailingLine& line);
};
extern const std::array<TrailingColumn, 5> kTrailingColumns;

// What both reports share: the placement, the storeys' shown cells and the quantity columns.
// Walks only read: several threads may walk parts of one report at once.
class ReportLines {
 public:
  ReportLines(const ReportLines&) = delete;
  ReportLines& operator=(const ReportLines&) = delete;

  const std::vector<ReportColumn>& columns() const { return columns_; }
  // How many lines the report has.
  size_t size() const { return rows_; }
  // The report's quantity columns: the head of the rows Quantities hands over.
  const TifcHead& quantityHead() const { return quantityHead_; }
  // The shown cells of a storey row, or as many empty ones for Placement::kNone.
  const std::vector<std::string>& StoreyCells(uint32_t storeyRow) const {
    return storeyRow < storeyCells_.size() ? storeyCells_[storeyRow] : noStorey_;
  }
  // Whether line i has a value in some area, length or volume column.
  bool HasQuantity(size_t i) const { return trailing_.HasQuantity(QuantityRow(i)); }
  const Placement& placement() const { return *placement_; }

 protected:
  ReportLines(const ProjectModel& model, const ReportOptions& options, const TifcHead& dataHead,
              const TifcData& data, const TifcHead& quantityHead, const TifcData& quantities,
              const ValueSources& sources, size_t rows, const MaterialTable* materials,
              const std::vector<QuantityGaps::Code>& gaps);

  const TifcRow& QuantityRow(size_t i) const { return i < quantities_.size() ? quantities_[i] : kNoRow; }
  // The header's columns after the object's own: quantities, storey, trailing.
  void AddTrailingColumns(const ProjectModel& model);
  template <typename Sink>
  void EndFields(size_t i, bool idShown, uint32_t storeyRow, uint32_t partOf, Sink& sink) const {
    const TifcRow& quantities = QuantityRow(i);
    sink.Quantities(quantities, quantityHead_.size());
    sink.Storey(idShown ? Placement::kNone : storeyRow);
    if (trailingColumns_)
      for (const TrailingColumn& column : kTrailingColumns)
        if (!column.material || materialColumns_) sink.Field(column.field(trailing_, {i, quantities, partOf}));
    sink.EndLine(i);
  }

  static std::string_view ValueAt(const TifcRow& row, size_t k) {
    return k < row.values.size() ? row.values[k].value.view() : std::string_view();
  }
  static uint32_t At(const std::vector<uint32_t>& rows, size_t i) { return i < rows.size() ? rows[i] : Placement::kNone; }

  static const TifcRow kNoRow;
  std::vector<ReportColumn> columns_;

 private:
  const TifcHead& quantityHead_;
  const TifcData& quantities_;
  const PlacementOf placement_;
  const TrailingFields trailing_;
  const bool trailingColumns_;
  const bool materialColumns_;  // whether the lines' objects have a material table
  const size_t rows_;
  std::vector<std::vector<std::string>> storeyCells_;
  std::vector<std::string> noStorey_;
};

// "_Space_QTO.csv": per space its shown attributes (an empty field when none is shown), its
// quantity row, its storey's shown cells and the trailing fields.
class SpaceQTOLines : public ReportLines {
 public:
  SpaceQTOLines(const ProjectModel& model, const ReportOptions& options);

  // The lines of rows [from, to).
  template <typename Sink>
  void Walk(size_t from, size_t to, Sink& sink) const {
    const Placement& place = placement();
    for (size_t i = from; i < to; ++i) {
      const TifcRow& space = i < data_.size() ? data_[i] : kNoRow;
      // A shown id column is an ordinary field, and then the line takes no storey's fields.
      bool idShown = false;
      for (const size_t k : shown_) {
        sink.Field(ValueAt(space, k));
        idShown = idShown || k == 0;
      }
      if (shown_.empty()) sink.Field({});
      EndFields(i, idShown, At(place.spaceStorey, i), At(place.spacePartOf, i), sink);
    }
  }

 private:
  const TifcData& data_;
  std::vector<size_t> shown_;  // the shown columns of SpaceHead
};

// "_BldgElement_QTO.csv": per element its class, the shown combined columns (empty where its class
// has no such column; a class listed twice has the columns of its first entry), its quantity row,
// its storey's shown cells and the trailing fields.
class BldgElementQTOLines : public ReportLines {
 public:
  BldgElementQTOLines(const ProjectModel& model, const ReportOptions& options);

  template <typename Sink>
  void Walk(size_t from, size_t to, Sink& sink) const {
    const Placement& place = placement();
    // Elements come class by class: the last class's columns are kept for the lines that follow.
    std::string_view lastClass;
    const std::vector<char>* has = nullptr;
    for (size_t i = from; i < to; ++i) {
      const TifcRow& element = data_[i];
      sink.Field(element.IfcClass);
      if (i == from || element.IfcClass != lastClass) {
        has = ColumnsOf(element.IfcClass);
        lastClass = element.IfcClass;
      }
      bool idShown = false;
      for (const size_t c : shown_) {
        // A row whose class has no member entry has no columns of its own: empty fields.
        sink.Field(has && (*has)[c] ? ValueAt(element, c) : std::string_view());
        idShown = idShown || c == 0;
      }
      EndFields(i, idShown, At(place.elementStorey, i), At(place.elementPartOf, i), sink);
    }
  }

 private:
  // Per combined column, whether the class's first member entry has it; null for a class with none.
  const std::vector<char>* ColumnsOf(std::string_view ifcClass) const;

  const TifcData& data_;
  std::vector<size_t> shown_;  // the shown columns of CombBldgElementHead
  std::unordered_map<std::string_view, size_t> memberOfClass_;
  std::vector<std::vector<char>> hasColumn_;  // per member entry
};

}  // namespace qto::report
