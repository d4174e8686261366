/*
 * Lays out the header columns of the space and element reports and works out the fields that end
 * their lines. Each report's constructor puts its own columns first and then appends the quantity,
 * storey and trailing ones; a walk in the header file hands over fields in that same order, so a
 * change to one side needs the same change to the other. The objects keep references to the
 * model's tables, so the model must outlive them.
 */
#include "report/report_lines.h"

#include <algorithm>
#include <array>

namespace qto::report {

std::string NameWithUnit(std::string_view name, QuantityKind kind, const ProjectUnits& units) {
  const std::string& symbol = units.of(kind).symbol;
  if (kind == QuantityKind::None || symbol.empty()) return std::string(name);
  return std::string(name) + " (" + symbol + ")";
}

TrailingFields::TrailingFields(const ProjectModel& model, const TifcHead& quantityHead, const ValueSources& sources,
                               const TifcHead& dataHead, const TifcData& data, const MaterialTable* materials,
                               const std::vector<QuantityGaps::Code>& gaps)
    : model_(model), sources_(sources), data_(data), materials_(materials), gaps_(gaps) {
  // Column j of the head is not place j of a row: the quantities stand in values[1..n], hence the
  // mapping through QuantityValueIndex.
  for (size_t j = 0; j < quantityHead.size(); ++j) {
    const QuantityKind kind = quantityHead[j].kind;
    if (kind == QuantityKind::None) continue;
    measures_.push_back(QuantityValueIndex(j));
    if (RowOf(kind)->geometric) priced_.push_back(QuantityValueIndex(j));
  }
  // The search ends at the first GlobalId column. Without one, globalId_ stays kNoColumn and
  // PartOfId gives empty fields.
  for (size_t k = 0; k < dataHead.size() && globalId_ == kNoColumn; ++k)
    if (dataHead[k].fieldname == "GlobalId") globalId_ = k;
}

// Only an empty text counts as no value, so a written "0" is a quantity. A row shorter than the
// head is allowed.
bool TrailingFields::HasQuantity(const TifcRow& quantities) const {
  for (const size_t k : priced_)
    if (k < quantities.values.size() && !quantities.values[k].value.empty()) return true;
  return false;
}

// Gathers the distinct codes of the columns that have a value, sorts them and joins their names,
// so a set that filled three columns is named once.
std::string TrailingFields::SourceNames(size_t i, const TifcRow& quantities) const {
  std::array<SourceCode, 16> codes{};
  size_t count = 0;
  for (const size_t k : measures_) {
    if (k >= quantities.values.size() || quantities.values[k].value.empty()) continue;
    const SourceCode code = sources_.At(i, k);
    // Code 0 names no source. The search covers only the filled part of the array, since the rest
    // holds zeros.
    if (code == 0 || std::find(codes.begin(), codes.begin() + count, code) != codes.begin() + count) continue;
    // A full array takes no further code, which keeps the write within its 16 places.
    if (count < codes.size()) codes[count++] = code;
  }
  // With rank/number pairs 2/7, 3/9 and 2/4 the order becomes 3/9, 2/4, 2/7.
  std::sort(codes.begin(), codes.begin() + count, [](SourceCode a, SourceCode b) {
    return RankOf(a) != RankOf(b) ? RankOf(a) > RankOf(b) : SourceNumberOf(a) < SourceNumberOf(b);
  });
  std::string names;
  for (size_t c = 0; c < count; ++c) {
    if (c > 0) names += "; ";
    names += model_.quantitySources.NameOf(codes[c]);
  }
  return names;
}

// partOf is a row of the same table as the line's own object. The result is a view, not a copy.
std::string_view TrailingFields::PartOfId(uint32_t partOf) const {
  if (partOf == Placement::kNone || globalId_ == kNoColumn || partOf >= data_.size()) return {};
  const TifcRow& whole = data_[partOf];
  return globalId_ < whole.values.size() ? whole.values[globalId_].value.view() : std::string_view();
}

// materials_ is null for spaces, and the table may be shorter than the report; both give an empty
// text.
std::string TrailingFields::MaterialNames(size_t i) const {
  return materials_ && i < materials_->size() ? (*materials_)[i].Names() : std::string();
}

std::string_view TrailingFields::MaterialSetName(size_t i) const {
  return materials_ && i < materials_->size() ? std::string_view((*materials_)[i].setName) : std::string_view();
}

const std::array<TrailingColumn, 5> kTrailingColumns{{
    {"QuantitySource", false, [](const TrailingFields& f, const TrailingLine& l) { return f.SourceNames(l.i, l.quantities); }},
    {"PartOf", false, [](const TrailingFields& f, const TrailingLine& l) { return std::string(f.PartOfId(l.partOf)); }},
    {"NoQuantityReason", false, [](const TrailingFields& f, const TrailingLine& l) { return std::string(f.NoQuantityReason(l.i)); }},
    {"Material", true, [](const TrailingFields& f, const TrailingLine& l) { return f.MaterialNames(l.i); }},
    {"MaterialSet", true, [](const TrailingFields& f, const TrailingLine& l) { return std::string(f.MaterialSetName(l.i)); }},
}};

// Stands in for a row beyond the end of a table: it has no values, so its fields come out empty.
const TifcRow ReportLines::kNoRow;

ReportLines::ReportLines(const ProjectModel& model, const ReportOptions& options, const TifcHead& dataHead,
                         const TifcData& data, const TifcHead& quantityHead, const TifcData& quantities,
                         const ValueSources& sources, size_t rows, const MaterialTable* materials,
                         const std::vector<QuantityGaps::Code>& gaps)
    : quantityHead_(quantityHead),
      quantities_(quantities),
      placement_(model),
      trailing_(model, quantityHead, sources, dataHead, data, materials, gaps),
      trailingColumns_(options.trailingColumns),
      materialColumns_(materials != nullptr),
      rows_(rows) {
  // The cells are worked out once per storey, as many lines share one.
  for (const TifcRow& storey : model.BuildingStoreyData)
    storeyCells_.push_back(ShownCells(model, model.BuildingStoreyHead, storey));
  // One empty cell per shown storey column keeps a line without a storey as wide as the header.
  for (const TifcCol& col : model.BuildingStoreyHead)
    if (IsShownColumn(col)) noStorey_.emplace_back();
}

// Must run after the object's own columns are in columns_, because it only appends.
void ReportLines::AddTrailingColumns(const ProjectModel& model) {
  for (const TifcCol& col : quantityHead_) columns_.push_back({col.prefix + col.fieldname, col.kind});
  // The prefix keeps a storey's "Name" apart from the object's own: it becomes "StoreyName".
  for (const TifcCol& col : model.BuildingStoreyHead)
    if (IsShownColumn(col)) columns_.push_back({"Storey" + col.fieldname});
  // The same two conditions as in EndFields; if they differed, header and lines would have
  // different widths.
  if (trailingColumns_)
    for (const TrailingColumn& column : kTrailingColumns)
      if (!column.material || materialColumns_) columns_.push_back({std::string(column.name)});
}

// The quantity table sets the number of lines here, so a walk may pass the end of SpaceData and
// then uses kNoRow.
SpaceQTOLines::SpaceQTOLines(const ProjectModel& model, const ReportOptions& options)
    : ReportLines(model, options, model.SpaceHead, model.SpaceData, model.SpaceQuantityHead, model.SpaceQuantity,
                  model.SpaceQuantitySources, model.SpaceQuantity.size(), nullptr, model.quantityGaps.space),
      data_(model.SpaceData) {
  for (size_t k = 0; k < model.SpaceHead.size(); ++k) {
    if (!IsShownColumn(model.SpaceHead[k])) continue;
    shown_.push_back(k);
    columns_.push_back({model.SpaceHead[k].fieldname});
  }
  // No shown attribute: the line starts with an empty field, so that the quantities never come first.
  if (shown_.empty()) columns_.emplace_back();
  AddTrailingColumns(model);
}

// Here the element table sets the number of lines, and a missing quantity row is replaced by
// kNoRow.
BldgElementQTOLines::BldgElementQTOLines(const ProjectModel& model, const ReportOptions& options)
    : ReportLines(model, options, model.CombBldgElementHead, model.BldgElementData,
                  model.CombBldgElementQuantityHead, model.BldgElementQuantity, model.BldgElementQuantitySources,
                  model.BldgElementData.size(), &model.elementMaterials, model.quantityGaps.element),
      data_(model.BldgElementData),
      memberOfClass_(FirstMemberEntries(model.BldgElementClasses)) {
  const TifcHead& comb = model.CombBldgElementHead;
  columns_.push_back({"Bldg Element"});
  for (size_t c = 0; c < comb.size(); ++c) {
    if (!IsShownColumn(comb[c])) continue;
    shown_.push_back(c);
    columns_.push_back({comb[c].fieldname});
  }
  AddTrailingColumns(model);
  // One flag per combined column for each member entry: with four columns and combCol values 0, 2
  // and -1 the flags are 1, 0, 1, 0.
  hasColumn_.resize(model.BldgElementClasses.size());
  for (size_t m = 0; m < model.BldgElementClasses.size(); ++m) {
    hasColumn_[m].assign(comb.size(), 0);
    for (const TifcMemberCol& col : model.BldgElementClasses[m].cols)
      if (col.combCol >= 0 && static_cast<size_t>(col.combCol) < comb.size()) hasColumn_[m][col.combCol] = 1;
  }
}

// The pointer leads into hasColumn_, which does not change after construction, so a walk can keep
// it from line to line.
const std::vector<char>* BldgElementQTOLines::ColumnsOf(std::string_view ifcClass) const {
  const auto member = memberOfClass_.find(ifcClass);
  return member == memberOfClass_.end() ? nullptr : &hasColumn_[member->second];
}

}  // namespace qto::report
