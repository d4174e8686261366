// The project model: the in-memory form of one converted project. Column-definition tables (...Head)
// say what each cell of a class file means and which columns are shown; data tables (...Data) hold
// one row per loaded instance; SpaceQuantity and BldgElementQuantity hold the take-off values of
// every space and building element; a few configuration tables and the relationship store complete
// it. The window or a command-line run owns one ProjectModel and passes it by reference; a load
// starts from Clear().
#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "model/material_parts.h"
#include "model/placement.h"
#include "model/quantity_gaps.h"
#include "model/project_units.h"
#include "model/quantity_sources.h"
#include "model/records.h"
#include "model/relationship_store.h"
#include "model/single_values.h"
#include "model/tifc_data.h"
#include "text/accents.h"
#include "model/layer.h"

namespace qto::model {

struct ProjectModel {
  // Rebuilt from "QTO-<class>.txt" whenever that class is loaded; entry k describes cell k of
  // every row of the class file, entry 0 the id column.
  TifcHead ProjectHead;
  TifcHead SiteHead;
  TifcHead BuildingHead;
  TifcHead BuildingStoreyHead;
  TifcHead SpaceHead;
  TifcHead RelAggregatesHead;
  TifcHead RelDefinesByPropertiesHead;
  TifcHead RelDefinesByTypeHead;
  TifcHead RelContainedInSpatialStructureHead;
  TifcHead RelAssignsToGroupHead;
  TifcHead RelAssociatesClassificationHead;
  TifcHead ClassificationReferenceHead;
  TifcHead ElementQuantityHead;
  TifcHead PropertySetHead;
  TifcHead PropertySingleValueHead;
  std::array<TifcHead, kQuantityKinds.size()> QuantityHeads;  // one per quantity class, in the kinds' order
  TifcHead SpaceTypeHead;  // "IfcZone" or "IfcSpaceType", whichever was loaded last

  // Only appended to: the quantity columns of spaces and of building elements (configuration), and
  // the combined descriptive columns of all building-element classes (class data loader).
  TifcHead SpaceQuantityHead;
  TifcHead CombBldgElementQuantityHead;
  TifcHead CombBldgElementHead;

  TifcData ProjectData;
  TifcData SiteData;
  TifcData BuildingData;
  TifcData BuildingStoreyData;
  TifcData SpaceData;
  TifcData SpaceQuantity;  // row i belongs to SpaceData row i
  TifcData BldgElementData;
  TifcData BldgElementQuantity;  // row i belongs to BldgElementData row i
  SingleValueTable PropertySingleValueData;

  TIfcMemberSet BldgElementClasses;
  std::vector<TInfoClassSystemTable> InfoClassSystemTable;
  TPSets PSets;

  std::string iFSep;   // class-file cell separator
  std::string prjdir;  // folder the class files were read from, with a trailing "/"

  TATIfcRels AIfcRels;

  // The sets the quantity rows' values came from, ranked, and the source of each cell.
  QuantitySources quantitySources;
  ValueSources SpaceQuantitySources;
  ValueSources BldgElementQuantitySources;

  // Why a space's or an element's quantity row has no measured value, by row.
  QuantityGaps quantityGaps;

  // What each building element is made of, by element row.
  MaterialTable elementMaterials;

  // The storey of each space and building element, and the aggregate it is part of.
  Placement placement;

  // The units the conversion found, and those the values are in.
  ProjectUnits units;

  // The substitution tables the load read: FromHtmlToChar turns the texts as read into the texts
  // shown (ShownCells).
  SubstitutionTables substitution;

  // Back to the empty model of start-up.
  void Clear() { *this = ProjectModel{}; }
};

// The classes the model keeps a column-definition table of, one row each: the head that the
// class's "QTO-<class>.txt" fills and, for the spatial levels whose rows become a data table of
// their own (project, site, building, storey), that table. The quantity classes' heads come from
// the quantity kinds' table.
struct ModelClass {
  std::string_view ifcClass;
  TifcHead ProjectModel::*head;
  TifcData ProjectModel::*levelData = nullptr;
};

// The column-definition table that the class's "QTO-<class>.txt" fills, or null for a class with
// none of its own (building-element classes and their types build CombBldgElementHead instead).
TifcHead* HeadOfClass(ProjectModel& model, std::string_view ifcClass);

// The data table of a spatial level's class ("IfcSite" gives SiteData), or null for any other.
TifcData* LevelDataOfClass(ProjectModel& model, std::string_view ifcClass);

// A column is shown in the grids and the descriptive part of the reports when fieldused is exactly
// "T" and fieldtype exactly "VC".
bool IsShownColumn(const TifcCol& col);

// The cells of the row's shown columns of `head`, in head order, as the grids and the reports show
// them: FromHtmlToChar of the load applied. A row shorter than the head gives empty cells. The
// spatial levels' grids and the storey fields of both reports come from here, so they agree.
std::vector<std::string> ShownCells(const ProjectModel& model, const TifcHead& head, const TifcRow& row);

// Quantity rows: values[0] is the object's id, values[k + 1] belongs to quantity column k.
constexpr size_t QuantityValueIndex(size_t quantityCol) { return quantityCol + 1; }

// A quantity row for an object, made when its data row is made: the id and one empty value per
// quantity column.
TifcRow NewQuantityRow(std::string_view ifcClass, std::string_view id, const TifcHead& quantityHead);

// The indexes of the entries of mClass whose IfcClass (ClassOrType "Class") or TypeOrStyle
// (ClassOrType "Type") equals ifcClass, ascending; any other ClassOrType gives none. Callers that
// need one entry take posSet[0], the first configured.
void GetActualMemberIndex(const TIfcMemberSet& mClass, std::string_view ClassOrType, std::string_view ifcClass,
                          TArrayOfInteger& posSet);

// Whether the class is listed in mClass as a building-element class or as a type (or style).
bool ListedAsBldgElementOrType(const TIfcMemberSet& mClass, std::string_view ifcClass);

// The non-empty building-element class names of mClass (their IfcClass).
std::unordered_set<std::string_view> BldgElementClassNames(const TIfcMemberSet& mClass);

// The index of the first entry of each class in mClass, which gives the class its columns (a class
// listed once per type or style class has several entries).
std::unordered_map<std::string_view, size_t> FirstMemberEntries(const TIfcMemberSet& mClass);

}  // namespace qto::model
