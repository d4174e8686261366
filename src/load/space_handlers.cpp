// Spaces, space types and zones. Every space row gets a quantity row at the same index, with one
// empty value per space quantity column, which the later loads fill; a space type or a zone copies
// its shown cells into the "Type" quantity columns of the spaces it types or groups.
#include "load/cell_handlers.h"
#include "text/assert.h"

namespace qto::load {

bool IsSpaceClass(const LoadCall& call) { return call.ifcClass == "IfcSpace"; }
bool IsSpaceTypeOrZone(const LoadCall& call) { return call.ifcClass == "IfcSpaceType" || call.ifcClass == "IfcZone"; }

void AppendObjectRows(LoadCall& call, TifcData& data, TifcData& quantity, const TifcHead& quantityHead, TifcRow row,
                      std::string_view id) {
  call.bRow = data.size();
  if (call.jRow == 1) {
    data.Reserve(call.bRow + call.rowCount);
    quantity.Reserve(call.bRow + call.rowCount);
  }
  data.Append(std::move(row));
  quantity.Resize(call.bRow);
  quantity.Append(NewQuantityRow(call.ifcClass, id, quantityHead));
  // Every reader of the quantity rows takes a data row's index for its quantity row.
  QTO_ASSERT(quantity.size() == data.size());
}

void SpaceCell(LoadCall& call, std::string& cell) {
  ProjectModel& model = call.model;
  if (call.iCol == 0) {
    TifcRow row;
    row.IfcClass = call.ifcClass;
    row.values.resize(static_cast<size_t>(call.iFields));
    row.values[0].value = cell;
    AppendObjectRows(call, model.SpaceData, model.SpaceQuantity, model.SpaceQuantityHead, std::move(row), cell);
    return;
  }
  call.Substitute(cell);
  model.SpaceData.SetCell(call.bRow, static_cast<size_t>(call.iCol), cell);
}

void SpaceTypeOrZoneCell(LoadCall& call, std::string& cell) {
  ProjectModel& model = call.model;
  if (call.iCol == 0) {
    const std::string_view set = call.ifcClass == "IfcZone" ? "IfcRelAssignsToGroup" : "IfcRelDefinesByType";
    TRelIds spaceIds;
    IfcRelsGetRelatedObjectsIds(model.AIfcRels, set, TIfcRels{call.ifcClass, cell, "IfcSpace", ""}, spaceIds);
    call.SpaceTypeIds.clear();
    for (const std::string& id : spaceIds) {
      const size_t row = model.SpaceQuantity.FindFirst(id);
      if (row != TifcData::npos) call.SpaceTypeIds.push_back(row);
    }
    return;
  }
  const TifcCol& def = call.col();
  if (!IsShownColumn(def)) return;
  const TifcHead& head = model.SpaceQuantityHead;
  size_t k = 0;
  while (k < head.size() && !(head[k].fieldname == def.fieldname && head[k].prefix == "Type")) ++k;
  call.Substitute(cell);
  if (k == head.size()) return;
  for (size_t row : call.SpaceTypeIds) {
    auto& values = model.SpaceQuantity.Row(row).values;
    if (k + 1 < values.size()) values[k + 1].value = cell;
  }
}

}  // namespace qto::load
