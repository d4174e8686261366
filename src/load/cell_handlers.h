// The working state of one ExtractCSVData call and the handler families that the cell dispatch
// runs, in dispatch order: building-element rows, the spatial levels, spaces, relationships,
// quantities, property sets, building-element type rows, classification references, space types
// and zones. Each family decides once per call whether it applies to the class.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "load/class_data_loader.h"
#include "model/cell_readers.h"
#include "model/records.h"
#include "model/relationship_store.h"
#include "text/accents.h"
#include "text/quantity_kinds.h"
#include "load/layer.h"

namespace qto::load {

struct LoadCall {
  LoadCall(LoadContext& context, const std::string& cls) : ctx(context), model(context.model), ifcClass(cls) {}

  LoadContext& ctx;
  ProjectModel& model;
  const std::string& ifcClass;
  TifcHead defs;  // the column definitions read by this call, one per line of the file
  // Per entry of defs: whether it is used (fieldused "T") and its field type.
  std::vector<char> usedCols;
  std::vector<FieldType> fieldTypes;

  int iCol = 0;
  int iFields = 0;
  int jRow = 0;
  // Set by a class's only handler when it needs no more cells of the current row: the row's
  // other cells are then not cut out of the line.
  bool rowDone = false;
  size_t rowCount = 0;  // of the class file, at most: room for its rows is made at the first one
  size_t bRow = 0;

  // Spatial levels: the level's data table.
  TifcData* levelData = nullptr;

  // Building elements: the entries found for the class ("Class") and for it as a type ("Type").
  TArrayOfInteger eRows;
  TArrayOfInteger typeRows;
  std::vector<TRelIds> typedElements;  // per entry of typeRows: the elements the current type types
  // Per entry of typeRows: the quantity rows of those elements, looked up once per type row since
  // every cell of the row goes to the same rows.
  std::vector<std::vector<size_t>> typedRows;
  // The cells of the current type row bound for those quantity rows, in the order read: written
  // row by row once the type row is complete, so that each quantity row (a kilobyte, seldom in
  // cache) is fetched once per type row instead of once per cell.
  struct TypeCell {
    uint32_t entry;    // index in typeRows
    uint32_t combCol;  // the quantity row's value is at combCol + 1
    uint32_t offset;   // of the text in typeCellText
    uint32_t size;
  };
  std::vector<TypeCell> typeCells;
  std::string typeCellText;
  // Whether this load records which property sets each type holds: only the first load of a type
  // class does (a class listed under several member classes is read once after each).
  bool recordTypeSets = true;

  TIfcRelsText assoc;
  TIfcRelsText assoc_inv;
  std::string assoctype;
  std::string assoctype_inv;
  std::string ifcRelatingClass;
  std::string ifcRelClassId;
  std::string ifcRelatedClass;
  TRelIds ifcRelClassIds;
  std::vector<TifcRow> onStorey;
  // Related objects waiting for the relating cell of their row: each reference group's class and
  // ids, in the first `pendingGroups` entries (kept, with their strings, for the rows to come).
  struct PendingGroup {
    std::string related;
    TRelIds ids;
  };
  std::vector<PendingGroup> pending;
  size_t pendingGroups = 0;

  std::vector<size_t> SpaceTypeIds;

  // Quantities: where each quantity of the class goes (shared by the quantity steps, else the
  // call's own), the current quantity's first target (+ 1, 0: none), and the column its name
  // matched for each kind (+1, or -1).
  QuantityTargets ownTargets;
  const QuantityTargets* targetsInUse = nullptr;
  uint32_t quantityKey = 0;  // of the class in targetsInUse
  uint32_t targets = 0;
  int spaceQCol = -1;
  int bldgElementQCol = -1;
  // From the unit the current quantity names as its own to the project's unit of its kind.
  double ownUnitFactor = 1;

  // The quantity columns by fieldname and synonym, the first column of a name winning: of spaces
  // and of building elements (-1: none), in one map so that a name is looked up once; made on
  // first use.
  std::unordered_map<std::string_view, std::pair<int, int>> columnsOfName;
  bool columnsOfNameMade = false;

  // Single values: what each column of the class file gives the table (made at the first cell),
  // and the last column that gives anything.
  enum class SingleValueColumn : uint8_t { Id, Name, Value, None };
  std::vector<SingleValueColumn> singleValueColumns;
  int lastSingleValueColumn = 0;

  // Property sets.
  bool readHasProperties = false;
  SourceCode propertySetSource = 0;  // of the current property set, as an object's own
  SourceCode typePropertySetSource = 0;  // of the same set, held by a type object
  std::vector<TDimensionProperty> SpaceDimensionPropertySet;
  std::vector<TDimensionProperty> BldgElementDimensionPropertySet;
  size_t nextPropertyRow = 0;  // the single-value row most likely asked for next
  size_t nextDefinesRecord = 0;  // the record of "IfcRelDefinesByProperties" most likely asked for next
  size_t nextHolderRecord = 0;  // the record of "inverse" most likely asked for next
  // Per set name as the file writes it: whether PSets lists it and its two ranks. A file repeats
  // a few dozen names over thousands of sets; each is looked up once.
  struct PropertySetName {
    bool listed = false;
    SourceCode own = 0;
    SourceCode type = 0;
  };
  std::unordered_map<std::string, PropertySetName> propertySetNames;

  // Classification references.
  std::vector<TRelIds> AIfcRelClassIds;
  std::string IsSpaceOrBldgElement;
  std::string ItemReferenceValue;

  // The class names of BldgElementClasses, made on first use.
  std::unordered_set<std::string_view> memberClassNames;
  bool memberClassNamesMade = false;

  const TifcCol& col() const { return defs[iCol]; }
  bool used() const { return usedCols[iCol]; }
  FieldType type() const { return fieldTypes[iCol]; }
  // FromHtmlToChar applied to the cell, in place.
  void Substitute(std::string& cell) const { ConvertAccentsInPlace(ctx.tables.FromHtmlToChar, cell); }
};

// Ranks the names of the property sets of `rows` (lines of the class file, read by `call`) in file
// order, as the rows' Name cells would one after the other, and keeps them in call.propertySetNames.
void RankPropertySetNames(LoadCall& call, std::string_view rows);

// Appends a space's or building element's data row at call.bRow and, at the same index, its
// quantity row: the id first, then one empty value per column of the quantity head. Room for the
// rows of the whole class file is made at its first row.
void AppendObjectRows(LoadCall& call, TifcData& data, TifcData& quantity, const TifcHead& quantityHead, TifcRow row,
                      std::string_view id);

// Whether the class is one of the building-element classes (mode "Class").
bool IsBldgElementClassName(LoadCall& call, std::string_view ifcClass);

// The quantity columns (0-based) of spaces and of building elements whose fieldname or synonym is
// the name, the first one when several are; -1 when none or when the name is empty.
struct QuantityColumns {
  int space = -1;
  int bldgElement = -1;
};
QuantityColumns QuantityColumnsOf(LoadCall& call, std::string_view name);

// The records of the sorted set whose relating and relatingId equal the given ones, whatever their
// related class: a bisection to the first, then the run of them.
std::span<const TIfcRelsStored> RecordsOf(const TIfcRelsA& set, std::string_view relating, std::string_view relatingId);
// RecordsOf, looked for first from position `near` on: objects read in the set's order find their
// records one after the other, and those a few records further (the objects between them asked
// for nothing) with a few comparisons instead of a bisection of the whole set.
std::span<const TIfcRelsStored> RecordsOfNear(const TIfcRelsA& set, std::string_view relating, std::string_view relatingId,
                                        size_t near);


// Runs `act` once for every reference group of a cell ("(n) <class> <id>..." joined by three
// blanks), with the group read into call.ifcRelatedClass and call.ifcRelClassIds. An empty cell is
// one empty group. With clearEachGroup the class and ids are emptied before each group, so that a
// group without a class does not inherit the previous one's.
template <typename Act>
void WalkGroups(LoadCall& call, std::string_view cell, bool clearEachGroup, Act act) {
  std::string_view rest = cell;
  std::string_view group;
  do {
    if (clearEachGroup) {
      call.ifcRelatedClass.clear();
      call.ifcRelClassIds.clear();
    }
    ExtractCSVsLFieldSet(rest, group, rest);
    ExtractCSVmLData(group, call.ifcRelatedClass, call.ifcRelClassIds);
    act();
  } while (!rest.empty());
}

// One entry of the cell dispatch: whether the handler takes the class, and what it does with one
// cell. A null handler is a slot for handlers that come later. `usedColumnsOnly`: the handler does
// nothing with a cell past the first whose column is not used, so a class whose handlers all say
// so need not be given those cells.
struct CellHandler {
  bool (*applies)(const LoadCall& call);
  void (*handle)(LoadCall& call, std::string& cell);
  bool usedColumnsOnly = false;
};

// Building elements and their types.
bool IsMemberClass(const LoadCall& call);
bool IsTypeClass(const LoadCall& call);
void MemberColumnDefinition(LoadCall& call, const TifcCol& def);
void TypeColumnDefinition(LoadCall& call, const TifcCol& def);
void MemberRowCell(LoadCall& call, std::string& cell);
void TypeRowCell(LoadCall& call, std::string& cell);

// Spaces, space types and zones.
bool IsSpaceClass(const LoadCall& call);
bool IsSpaceTypeOrZone(const LoadCall& call);
void SpaceCell(LoadCall& call, std::string& cell);
void SpaceTypeOrZoneCell(LoadCall& call, std::string& cell);

// Relationship classes and element quantities, one handler each.
bool IsRelAggregates(const LoadCall& call);
bool IsRelContainedInSpatialStructure(const LoadCall& call);
bool IsElementQuantity(const LoadCall& call);
bool IsRelDefinesByProperties(const LoadCall& call);
bool IsRelDefinesByType(const LoadCall& call);
bool IsRelAssociatesClassification(const LoadCall& call);
bool IsRelAssignsToGroup(const LoadCall& call);
void RelAggregatesCell(LoadCall& call, std::string& cell);
void RelContainedInSpatialStructureCell(LoadCall& call, std::string& cell);
void ElementQuantityCell(LoadCall& call, std::string& cell);
void RelatedGroupsThenRelatingCell(LoadCall& call, std::string& cell);  // by properties, to group
void RelatedSetThenRelatingCell(LoadCall& call, std::string& cell);     // by type, classification

// Quantity values: the quantity classes of every kind into the quantity rows, loaded in the order
// of the kinds' table.
inline constexpr std::array<std::string_view, kQuantityKinds.size()> kQuantityClasses = QuantityClassNames();
bool IsQuantityClass(const LoadCall& call);
void QuantityCell(LoadCall& call, std::string& cell);

// Single-value properties and the listed property sets.
bool IsPropertySingleValue(const LoadCall& call);
bool IsPropertySet(const LoadCall& call);
void PropertySingleValueCell(LoadCall& call, std::string& cell);
void PropertySetCell(LoadCall& call, std::string& cell);

// Classification references: code and name into the columns of their system.
bool IsClassificationReference(const LoadCall& call);
void ClassificationReferenceCell(LoadCall& call, std::string& cell);

// Material classes: their rows kept whole for the material step (material_rows.h).
bool IsMaterialClass(const LoadCall& call);
void MaterialCell(LoadCall& call, std::string& cell);

}  // namespace qto::load
