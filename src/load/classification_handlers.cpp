// Classification references. A reference that classifies spaces is applied to spaces only;
// otherwise to the building elements it classifies. Its code picks the system: the first system of
// that kind whose table prefix begins the code, whose code and name columns then take the code as
// read and the substituted name.
#include "load/cell_handlers.h"

namespace qto::load {

namespace {

// The code column of the first system of the kind whose ICStable begins the code, or -1.
int SystemCodeColumn(const ProjectModel& model, bool forSpace, std::string_view code) {
  for (const TInfoClassSystemTable& system : model.InfoClassSystemTable) {
    if ((system.AppliesTo == "IfcSpace") != forSpace) continue;
    if (code.starts_with(system.ICStable)) return system.IndexInQuantityHeadForCode;
  }
  return -1;
}

void StoreCodeAndName(TifcData& table, const TRelIds& ids, int iQCol, const std::string& code,
                      const std::string& name, std::vector<size_t>& rows) {
  rows.clear();
  table.FindFirstOfEach(ids, rows);
  const size_t codeAt = QuantityValueIndex(static_cast<size_t>(iQCol));
  table.ForEachRowAhead(rows, codeAt, [&](std::vector<TifcValue>& values) {
    if (codeAt < values.size()) values[codeAt].value = code;
    if (codeAt + 1 < values.size()) values[codeAt + 1].value = name;
  });
}

}  // namespace

bool IsClassificationReference(const LoadCall& call) { return call.ifcClass == "IfcClassificationReference"; }

void ClassificationReferenceCell(LoadCall& call, std::string& cell) {
  ProjectModel& model = call.model;
  if (call.iCol == 0) {
    call.ifcRelClassIds.clear();
    call.AIfcRelClassIds.clear();
    call.IsSpaceOrBldgElement.clear();
    call.assoctype = "IfcRelAssociatesClassification";
    call.assoc = TIfcRelsText{call.ifcClass, cell, "IfcSpace", ""};
    IfcRelsGetRelatedObjectsIds(model.AIfcRels, call.assoctype, call.assoc, call.ifcRelClassIds);
    if (!call.ifcRelClassIds.empty()) {
      call.IsSpaceOrBldgElement = "Space";
      return;
    }
    // The reference's records, found once, give the elements of each listed class: a search per
    // class (a hundred of them) for each reference took longer than the rest of the step.
    const TIfcRelsA* set = model.AIfcRels.Find(call.assoctype);
    const std::span<const TIfcRelsStored> records =
        set ? RecordsOf(*set, call.ifcClass, call.assoc.relatingId) : std::span<const TIfcRelsStored>();
    TRelIds ids;
    for (const TIfcMemberClass& e : model.BldgElementClasses) {
      if (e.IfcClass.empty()) {
        call.assoc.related.clear();
        IfcRelsGetRelatedObjectsIds(model.AIfcRels, call.assoctype, call.assoc, ids);
      } else {
        ids.clear();
        for (const TIfcRelsStored& record : records)
          if (record.related == e.IfcClass) ids.emplace_back(record.relatedId);
      }
      if (ids.empty()) continue;
      call.IsSpaceOrBldgElement = "BldgElement";
      call.AIfcRelClassIds.push_back(ids);
    }
    return;
  }
  if (call.ifcRelClassIds.empty() && call.AIfcRelClassIds.empty()) return;
  if (!IsShownColumn(call.col())) return;
  const std::string& name = call.col().fieldname;
  if (name == "ItemReference") {
    call.ItemReferenceValue = cell;
    return;
  }
  if (name != "Name" || cell.empty()) return;
  call.Substitute(cell);
  const bool forSpace = call.IsSpaceOrBldgElement == "Space";
  const int iQCol = SystemCodeColumn(model, forSpace, call.ItemReferenceValue);
  if (iQCol < 0) return;
  std::vector<size_t> rows;
  if (forSpace) {
    StoreCodeAndName(model.SpaceQuantity, call.ifcRelClassIds, iQCol, call.ItemReferenceValue, cell, rows);
  } else {
    for (const TRelIds& ids : call.AIfcRelClassIds)
      StoreCodeAndName(model.BldgElementQuantity, ids, iQCol, call.ItemReferenceValue, cell, rows);
  }
}

}  // namespace qto::load
