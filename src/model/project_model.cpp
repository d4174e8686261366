/*
 * Finds the tables and columns that belong to a class or column name, and builds the rows and cell
 * texts that depend on them. One constant table ties class names to members of ProjectModel, so
 * the same lookup works on whichever model is passed in. The lookups that return maps or sets key
 * them by views into the head or member set they were given, so that source must outlive the
 * result and stay unchanged.
 */
#include "model/project_model.h"

#include <array>
#include <utility>

namespace qto::model {

namespace {

// The size must equal the number of rows: a spare entry would have an empty class name and a null
// head, which HeadOfClass would dereference for an empty class. Rows without a third member leave
// levelData null.
constexpr std::array<ModelClass, 17> kModelClasses{{
    {"IfcProject", &ProjectModel::ProjectHead, &ProjectModel::ProjectData},
    {"IfcSite", &ProjectModel::SiteHead, &ProjectModel::SiteData},
    {"IfcBuilding", &ProjectModel::BuildingHead, &ProjectModel::BuildingData},
    {"IfcBuildingStorey", &ProjectModel::BuildingStoreyHead, &ProjectModel::BuildingStoreyData},
    {"IfcSpace", &ProjectModel::SpaceHead},
    {"IfcRelAggregates", &ProjectModel::RelAggregatesHead},
    {"IfcRelDefinesByProperties", &ProjectModel::RelDefinesByPropertiesHead},
    {"IfcRelDefinesByType", &ProjectModel::RelDefinesByTypeHead},
    {"IfcRelContainedInSpatialStructure", &ProjectModel::RelContainedInSpatialStructureHead},
    {"IfcRelAssignsToGroup", &ProjectModel::RelAssignsToGroupHead},
    {"IfcRelAssociatesClassification", &ProjectModel::RelAssociatesClassificationHead},
    {"IfcClassificationReference", &ProjectModel::ClassificationReferenceHead},
    {"IfcElementQuantity", &ProjectModel::ElementQuantityHead},
    {"IfcPropertySet", &ProjectModel::PropertySetHead},
    {"IfcPropertySingleValue", &ProjectModel::PropertySingleValueHead},
    {"IfcZone", &ProjectModel::SpaceTypeHead},
    {"IfcSpaceType", &ProjectModel::SpaceTypeHead},
}};

const ModelClass* ModelClassOf(std::string_view ifcClass) {
  for (const ModelClass& entry : kModelClasses)
    if (entry.ifcClass == ifcClass) return &entry;
  return nullptr;
}

}  // namespace

TifcHead* HeadOfClass(ProjectModel& model, std::string_view ifcClass) {
  // The kind's offset in kQuantityKinds is also its index in QuantityHeads, so both must keep the
  // same order.
  if (const QuantityKindRow* kind = RowOfClass(ifcClass))
    return &model.QuantityHeads[static_cast<size_t>(kind - kQuantityKinds.data())];
  const ModelClass* entry = ModelClassOf(ifcClass);
  return entry ? &(model.*entry->head) : nullptr;
}

TifcData* LevelDataOfClass(ProjectModel& model, std::string_view ifcClass) {
  const ModelClass* entry = ModelClassOf(ifcClass);
  return entry && entry->levelData ? &(model.*entry->levelData) : nullptr;
}

std::unordered_map<std::string_view, size_t> ColumnsByName(const TifcHead& head) {
  std::unordered_map<std::string_view, size_t> columns;
  for (size_t k = 0; k < head.size(); ++k) {
    // The first entry of a name wins, be it fieldname or synonym: if column 2 has the synonym
    // "Area" and column 5 the fieldname "Area", the result is 2.
    columns.try_emplace(head[k].fieldname, k);
    if (!head[k].synonym.empty()) columns.try_emplace(head[k].synonym, k);
  }
  return columns;
}

FieldType FieldTypeOf(std::string_view fieldtype) {
  static constexpr std::pair<std::string_view, FieldType> kTypes[] = {
      {"VC", FieldType::VC}, {"1L", FieldType::OneL}, {"mL", FieldType::mL}, {"sL", FieldType::sL},
      {"ID", FieldType::ID}, {"AT", FieldType::AT},   {"VA", FieldType::VA}};
  // The match is exact and case-sensitive, so "ml" gives Other.
  for (const auto& [text, type] : kTypes)
    if (text == fieldtype) return type;
  return FieldType::Other;
}

bool IsShownColumn(const TifcCol& col) { return col.fieldused == "T" && col.fieldtype == "VC"; }

std::vector<std::string> ShownCells(const ProjectModel& model, const TifcHead& head, const TifcRow& row) {
  std::vector<std::string> cells;
  for (size_t k = 0; k < head.size(); ++k) {
    if (!IsShownColumn(head[k])) continue;
    const std::string_view cell = k < row.values.size() ? row.values[k].value.view() : std::string_view();
    cells.push_back(ConvertAccents(model.substitution.FromHtmlToChar, cell));
  }
  return cells;
}

TifcRow NewQuantityRow(std::string_view ifcClass, std::string_view id, const TifcHead& quantityHead) {
  TifcRow row;
  row.IfcClass = ifcClass;
  // One more than the columns, as the id takes index 0: three columns give four values. Columns
  // added to the head later have no cell in this row.
  row.values.resize(quantityHead.size() + 1);
  row.values[0].value = id;
  return row;
}

void GetActualMemberIndex(const TIfcMemberSet& mClass, std::string_view ClassOrType, std::string_view ifcClass,
                          TArrayOfInteger& posSet) {
  // Cleared before the check, so that an unknown ClassOrType cannot leave an earlier call's
  // indexes behind.
  posSet.clear();
  const bool byClass = ClassOrType == "Class";
  if (!byClass && ClassOrType != "Type") return;
  for (size_t i = 0; i < mClass.size(); ++i) {
    const std::string& name = byClass ? mClass[i].IfcClass : mClass[i].TypeOrStyle;
    if (name == ifcClass) posSet.push_back(static_cast<int32_t>(i));
  }
}

bool ListedAsBldgElementOrType(const TIfcMemberSet& mClass, std::string_view ifcClass) {
  for (const TIfcMemberClass& member : mClass)
    if (member.IfcClass == ifcClass || member.TypeOrStyle == ifcClass) return true;
  return false;
}

std::unordered_map<std::string_view, size_t> FirstMemberEntries(const TIfcMemberSet& mClass) {
  std::unordered_map<std::string_view, size_t> first;
  // try_emplace keeps the lowest index: entries Wall, Wall, Slab give Wall 0 and Slab 2.
  for (size_t m = 0; m < mClass.size(); ++m) first.try_emplace(mClass[m].IfcClass, m);
  return first;
}

std::unordered_set<std::string_view> BldgElementClassNames(const TIfcMemberSet& mClass) {
  std::unordered_set<std::string_view> names;
  for (const TIfcMemberClass& member : mClass)
    if (!member.IfcClass.empty()) names.insert(member.IfcClass);
  return names;
}

}  // namespace qto::model
