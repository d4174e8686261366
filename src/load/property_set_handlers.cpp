// Single-value properties and property sets. The single values are kept in a table; a property
// set whose name is listed in PSets matches each of its properties' names against the quantity
// columns and the classification systems' single-property names, and writes the nominal values
// into the quantity rows of the objects the set is defined on. The elements of every type object
// that holds the set receive its values too, below the ranks of their own.
#include <algorithm>
#include <iterator>
#include <optional>
#include <span>
#include <string_view>
#include <utility>

#include "load/cell_handlers.h"
#include "text/lines.h"
#include "text/text_helpers.h"

namespace qto::load {

namespace {

// The classification column whose single-property name is the name, among the systems of one
// kind: per system the code before the name, the first system that has either wins. -1 when none.
int ClassificationColumn(const ProjectModel& model, bool forSpace, std::string_view name) {
  for (const TInfoClassSystemTable& system : model.InfoClassSystemTable) {
    if ((system.AppliesTo == "IfcSpace") != forSpace) continue;
    if (!forSpace && system.AppliesTo != "IfcBldgElement") continue;
    if (!system.SinglePropertyForCode.empty() && system.SinglePropertyForCode == name)
      return system.IndexInQuantityHeadForCode;
    if (!system.SinglePropertyForName.empty() && system.SinglePropertyForName == name)
      return system.IndexInQuantityHeadForName;
  }
  return -1;
}

void CollectDimensionProperties(LoadCall& call, const SingleValueTable::Row& property) {
  const ProjectModel& model = call.model;
  const std::string_view raw = property.name;
  std::string stripped;
  const std::string_view name = raw.find(' ') == std::string_view::npos ? raw : (stripped = StripBlanksFromStr(raw));
  // An empty name would match the first quantity column without a synonym.
  if (name.empty()) return;
  const std::string_view value = property.value;

  const QuantityColumns columns = QuantityColumnsOf(call, name);
  const int c = columns.bldgElement;
  const int s = columns.space;
  if (c >= 0) call.BldgElementDimensionPropertySet.push_back(TDimensionProperty{c, value, "", ""});
  if (s >= 0) call.SpaceDimensionPropertySet.push_back(TDimensionProperty{s, value, "", ""});
  if (c >= 0 || s >= 0) return;

  if (const int code = ClassificationColumn(model, false, name); code >= 0) {
    call.BldgElementDimensionPropertySet.push_back(
        TDimensionProperty{code, value, std::string(property.id), call.assoc.relatingId});
    return;
  }
  if (const int code = ClassificationColumn(model, true, name); code >= 0)
    call.SpaceDimensionPropertySet.push_back(TDimensionProperty{code, value, "", ""});
}

// Which of a set's values an object receives.
enum class Values : uint8_t { All, Classification, Dimensions };

bool Gives(const TDimensionProperty& d, Values which) {
  const bool classification = !d.PropertySetId.empty();
  return which == Values::All || (which == Values::Classification) == classification;
}

// Gives the values to quantity row `row` of the table (SetQuantityValue: they wait while the
// quantity class files still load).
void SetDimensions(LoadCall& call, TifcData& table, ValueSources& sources, size_t row,
                   const std::vector<TDimensionProperty>& dimensions, Values which, SourceCode source) {
  for (const TDimensionProperty& d : dimensions) {
    if (!Gives(d, which) || d.DimensionCol < 0) continue;
    SetQuantityValue(call.ctx, QuantityValue{&table, &sources, static_cast<uint32_t>(row),
                                             static_cast<uint32_t>(QuantityValueIndex(static_cast<size_t>(d.DimensionCol))),
                                             source, d.DimensionValue});
  }
}

// Every quantity row of that class and id.
template <typename Act>
void ForEachElementRow(ProjectModel& model, std::string_view ifcClass, std::string_view id, Act act) {
  model.BldgElementQuantity.ForEachRowOf(id, [&](size_t row) {
    if (model.BldgElementQuantity[row].IfcClass == ifcClass) act(row);
  });
}

// The type objects that hold a property set, from "inverse". In the sorted set the set's records
// stand together, ordered by type class: one search finds them all, instead of one search per
// type class, and most sets are held by none. An unsorted set (its sort never came) is searched
// class by class.
class Holders {
 public:
  // The search starts at `near`, which is left after the set's records: sets read in id order
  // find their holders a few records on.
  Holders(const TATIfcRels& AIfcRels, std::string_view PropertySetId, size_t& near)
      : AIfcRels_(AIfcRels), id_(PropertySetId) {
    const TIfcRelsA* inverse = AIfcRels.Find("inverse");
    sorted_ = !inverse || AIfcRels.InOrder("inverse");
    if (!inverse || !sorted_) return;
    records_ = RecordsOfNear(*inverse, "IfcPropertySet", id_, near);
    near = static_cast<size_t>(records_.data() - inverse->IfcRels.data()) + records_.size();
  }

  bool None() const { return sorted_ && records_.empty(); }

  // The ids of the holders of that type class, in set order.
  void OfClass(std::string_view typeClass, TRelIds& ids) const {
    if (!sorted_) {
      IfcRelsGetRelatedObjectsIds(AIfcRels_, "inverse", TIfcRels{"IfcPropertySet", id_, typeClass, ""}, ids);
      return;
    }
    ids.clear();
    for (const TIfcRelsStored& r : records_)
      if (r.related == typeClass) ids.emplace_back(r.relatedId);
  }

 private:
  const TATIfcRels& AIfcRels_;
  std::string_view id_;
  bool sorted_ = false;
  std::span<const TIfcRelsStored> records_;
};

void TransferDimensionProperties(LoadCall& call) {
  ProjectModel& model = call.model;
  const std::string& PropertySetId = call.assoc.relatingId;
  const bool ownSet = call.propertySetSource != 0;  // else only the elements of its types read it
  const bool forElements = !call.BldgElementDimensionPropertySet.empty() && !model.BldgElementClasses.empty();
  const bool forSpaces = ownSet && !call.SpaceDimensionPropertySet.empty();
  if (!forElements && !forSpaces) return;

  // The objects the set is defined on. Sets come in about the order of their records, so each
  // set's records are looked for first where the previous set's ended, and the elements of the
  // records after them (most likely the next sets') are asked for in the id index ahead.
  const TIfcRelsA* defines = model.AIfcRels.Find("IfcRelDefinesByProperties");
  std::span<const TIfcRelsStored> records;
  if (defines) {
    records = RecordsOfNear(*defines, "IfcPropertySet", PropertySetId, call.nextDefinesRecord);
    const size_t end = static_cast<size_t>(records.data() - defines->IfcRels.data()) + records.size();
    call.nextDefinesRecord = end;
    constexpr size_t kAhead = 4;
    if (forElements)
      for (size_t k = end; k < end + kAhead && k < defines->IfcRels.size(); ++k)
        model.BldgElementQuantity.PrefetchId(defines->IfcRels[k].relatedId);
  }

  if (forElements) {
    // Directly: the elements the set is defined on, of every building-element class.
    for (const TIfcRelsStored& record : records) {
      if (!ownSet || !IsBldgElementClassName(call, record.related)) continue;
      ForEachElementRow(model, record.related, record.relatedId, [&](size_t row) {
        SetDimensions(call, model.BldgElementQuantity, model.BldgElementQuantitySources, row,
                      call.BldgElementDimensionPropertySet, Values::All, call.propertySetSource);
      });
    }

    // Through the type objects that hold the set: classification properties at the set's own
    // rank, as before; the other values at the rank of a type's set, below whatever the element
    // states itself. A set may be held by several type objects; each passes it on to its own
    // elements.
    bool anyClassification = false;
    bool anyDimension = false;
    for (const TDimensionProperty& d : call.BldgElementDimensionPropertySet)
      (d.PropertySetId.empty() ? anyDimension : anyClassification) = true;
    const bool classificationsOfTypes = anyClassification && ownSet;
    const bool dimensionsOfTypes = anyDimension && call.typePropertySetSource != 0;
    const std::optional<Holders> holders = classificationsOfTypes || dimensionsOfTypes
                                               ? std::optional<Holders>(std::in_place, model.AIfcRels, PropertySetId, call.nextHolderRecord)
                                               : std::nullopt;
    if (holders && !holders->None()) {
      TRelIds types;
      TRelIds typed;
      for (const TIfcMemberClass& e : model.BldgElementClasses) {
        if (e.TypeOrStyle.empty()) continue;
        holders->OfClass(e.TypeOrStyle, types);
        for (const std::string& typeId : types) {
          if (typeId.empty()) continue;
          IfcRelsGetRelatedObjectsIds(model.AIfcRels, "IfcRelDefinesByType", TIfcRels{e.TypeOrStyle, typeId, e.IfcClass, ""},
                                      typed);
          for (const std::string& id : typed)
            ForEachElementRow(model, e.IfcClass, id, [&](size_t row) {
              if (classificationsOfTypes)
                SetDimensions(call, model.BldgElementQuantity, model.BldgElementQuantitySources, row,
                              call.BldgElementDimensionPropertySet, Values::Classification, call.propertySetSource);
              if (dimensionsOfTypes)
                SetDimensions(call, model.BldgElementQuantity, model.BldgElementQuantitySources, row,
                              call.BldgElementDimensionPropertySet, Values::Dimensions, call.typePropertySetSource);
            });
        }
      }
    }
  }

  if (forSpaces) {
    // In the sorted set the set's spaces are its records of that class, in order.
    TRelIds spaces;
    if (model.AIfcRels.InOrder("IfcRelDefinesByProperties")) {
      for (const TIfcRelsStored& record : records)
        if (record.related == "IfcSpace") spaces.emplace_back(record.relatedId);
    } else {
      IfcRelsGetRelatedObjectsIds(model.AIfcRels, "IfcRelDefinesByProperties",
                                  TIfcRels{"IfcPropertySet", PropertySetId, "IfcSpace", ""}, spaces);
    }
    for (const std::string& id : spaces)
      model.SpaceQuantity.ForEachRowOf(
          id, [&](size_t row) {
            SetDimensions(call, model.SpaceQuantity, model.SpaceQuantitySources, row, call.SpaceDimensionPropertySet,
                          Values::All, call.propertySetSource);
          });
  }
}

bool IsListedPropertySet(const ProjectModel& model, std::string_view name) {
  for (const std::string& listed : model.PSets)
    if (listed == name) return true;
  return false;
}

// Whether column `c` holds the set's name, as the set's rows are read.
bool IsSetNameColumn(const LoadCall& call, int c) {
  return call.usedCols[c] && call.fieldTypes[c] == FieldType::VC && call.defs[c].fieldname == "Name";
}

// Whether the set name is listed and, if so, the ranks its values take, by the name as written.
const LoadCall::PropertySetName& PropertySetNamed(LoadCall& call, const std::string& name) {
  const auto [it, added] = call.propertySetNames.try_emplace(name);
  LoadCall::PropertySetName& set = it->second;
  if (!added || !IsListedPropertySet(call.model, name)) return set;
  set.listed = true;
  // The set's values rank as its name says; a set no rank takes gives nothing.
  std::string shown = name;
  call.Substitute(shown);
  set.own = call.model.quantitySources.Register(SourceKind::Properties, shown);
  set.type = call.model.quantitySources.Register(SourceKind::TypeProperties, shown);
  return set;
}

}  // namespace

void RankPropertySetNames(LoadCall& call, std::string_view rows) {
  std::vector<int> nameColumns;
  for (int c = 0; c < call.iFields; ++c)
    if (IsSetNameColumn(call, c)) nameColumns.push_back(c);
  if (nameColumns.empty()) return;
  LineReader lines(rows);
  std::string_view line;
  std::string name;
  while (lines.Next(line)) {
    std::string_view rest = line;
    std::string_view value;
    for (int c = 0, n = 0; n < static_cast<int>(nameColumns.size()); ++c) {
      ExtractCSVValue(rest, call.model.iFSep, value, rest);
      if (c != nameColumns[n]) continue;
      ++n;
      name.assign(value);
      PropertySetNamed(call, name);
    }
  }
}

bool IsPropertySingleValue(const LoadCall& call) { return call.ifcClass == "IfcPropertySingleValue"; }
bool IsPropertySet(const LoadCall& call) { return call.ifcClass == "IfcPropertySet"; }

namespace {

// Only the id (the first column), the name and the nominal value are kept: nothing reads the
// other columns.
void ClassifySingleValueColumns(LoadCall& call) {
  using Column = LoadCall::SingleValueColumn;
  constexpr std::pair<std::string_view, Column> kKept[] = {{"Name", Column::Name}, {"NominalValue", Column::Value}};
  call.singleValueColumns.assign(call.defs.size(), Column::None);
  call.lastSingleValueColumn = 0;
  for (size_t c = 0; c < call.defs.size(); ++c) {
    Column column = Column::Id;
    if (c > 0) {
      const auto kept = std::find_if(std::begin(kKept), std::end(kKept),
                                     [&](const auto& k) { return k.first == call.defs[c].fieldname; });
      column = kept == std::end(kKept) ? Column::None : kept->second;
    }
    call.singleValueColumns[c] = column;
    if (column != Column::None) call.lastSingleValueColumn = static_cast<int>(c);
  }
}

}  // namespace

void PropertySingleValueCell(LoadCall& call, std::string& cell) {
  using Column = LoadCall::SingleValueColumn;
  if (call.singleValueColumns.size() != call.defs.size()) ClassifySingleValueColumns(call);
  const Column column = static_cast<size_t>(call.iCol) < call.singleValueColumns.size()
                            ? call.singleValueColumns[static_cast<size_t>(call.iCol)]
                            : Column::None;
  // Past its last kept column a row has nothing more to give.
  call.rowDone = call.iCol >= call.lastSingleValueColumn;
  if (column == Column::None) return;
  SingleValueTable& table = call.model.PropertySingleValueData;
  const size_t row = static_cast<size_t>(call.jRow) - 1;
  call.Substitute(cell);
  if (column == Column::Id) {
    // Row r of the table is data row r of the file.
    table.Resize(row);
    if (row == 0) table.Reserve(call.rowCount);
    table.Add(cell);
    return;
  }
  if (call.used() && call.type() == FieldType::AT) std::erase(cell, ' ');
  if (column == Column::Name)
    table.SetName(row, cell);
  else
    table.SetValue(row, cell);
}

void PropertySetCell(LoadCall& call, std::string& cell) {
  if (call.iCol == 0) {
    call.readHasProperties = false;
    call.assoc.relating = call.ifcClass;
    call.assoc.relatingId = cell;
    call.BldgElementDimensionPropertySet.clear();
    call.SpaceDimensionPropertySet.clear();
    return;
  }
  if (IsSetNameColumn(call, call.iCol)) {
    const LoadCall::PropertySetName& set = PropertySetNamed(call, cell);
    if (set.listed) {
      call.propertySetSource = set.own;
      call.typePropertySetSource = set.type;
      call.readHasProperties = set.own != 0 || set.type != 0;
    }
    // A set that is not read needs nothing more of its row.
    call.rowDone = !call.readHasProperties;
    return;
  }
  if (!call.used() || call.type() != FieldType::mL || call.col().fieldname != "HasProperties" ||
      !call.readHasProperties)
    return;

  const SingleValueTable& properties = call.model.PropertySingleValueData;
  // Only single values are read; a set that also holds other kinds of property lists them in
  // groups of their own.
  WalkGroups(call, cell, true, [&] {
    if (call.ifcRelatedClass != "IfcPropertySingleValue") return;
    for (const std::string& id : call.ifcRelClassIds) {
      // Exporters write a set's properties one after the other, so the row after the previous
      // property is tried before a search. An id on two lines is the first line's: the row after
      // the previous one is taken only when no id can be on two lines.
      size_t row = call.nextPropertyRow;
      if (!properties.IdsAscend() || row >= properties.size() || properties[row].id != id)
        row = properties.FindFirst(id);
      if (row == SingleValueTable::npos) continue;
      call.nextPropertyRow = row + 1;
      CollectDimensionProperties(call, properties[row]);
    }
  });
  TransferDimensionProperties(call);
}

}  // namespace qto::load
