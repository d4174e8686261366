// The working state of one ExtractCSVData call and the handler families that the cell dispatch
// runs, in dispatch order: building-element rows, the spatial levels, spaces, relationships,
// (quantities, property sets,) building-element type rows, (classification references,) space
// types and zones. Each family decides once per call whether it applies to the class.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "loader/class_data_loader.h"
#include "model/cell_readers.h"
#include "model/records.h"
#include "model/relationship_store.h"

namespace qto {

struct LoadCall {
  LoadCall(LoadContext& context, const std::string& cls) : ctx(context), model(context.model), ifcClass(cls) {}

  LoadContext& ctx;
  ProjectModel& model;
  const std::string& ifcClass;
  TifcHead defs;  // the column definitions read by this call, one per line of the file

  int iCol = 0;
  int iFields = 0;
  int jRow = 0;
  int iGCol = 0;
  size_t bRow = 0;

  // Spatial levels: the level's data table and grid.
  TifcData* levelData = nullptr;
  StringGrid* levelGrid = nullptr;

  // Building elements: the entries found for the class ("Class") and for it as a type ("Type").
  TArrayOfInteger eRows;
  TArrayOfInteger typeRows;
  std::vector<TRelIds> typedElements;  // per entry of typeRows: the elements the current type types

  TIfcRels assoc;
  TIfcRels assoc_inv;
  std::string assoctype;
  std::string assoctype_inv;
  std::string ifcRelatingClass;
  std::string ifcRelClassId;
  std::string ifcRelatedClass;
  TRelIds ifcRelClassIds;
  std::vector<TifcRow> onStorey;
  std::vector<TIfcRels> assocSet;

  std::vector<size_t> SpaceTypeIds;

  const TifcCol& col() const { return defs[iCol]; }
  bool used() const { return defs[iCol].fieldused == "T"; }
  // FromHtmlToChar applied to the cell, in place.
  void Substitute(std::string& cell) const;
};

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
// cell. A null handler is a slot for handlers that come later.
struct CellHandler {
  bool (*applies)(const LoadCall& call);
  void (*handle)(LoadCall& call, std::string& cell);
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

}  // namespace qto
