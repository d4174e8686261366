// Building elements and their types. Every member class maps its own columns onto one combined
// column set (CombBldgElementHead), so that walls, slabs and doors share one grid and one report;
// every element gets a quantity row; a type object's cells are copied into the quantity rows of
// the elements it types, and its property sets are recorded for the property-set load.
#include <algorithm>
#include <string_view>

#include "load/cell_handlers.h"

namespace qto::load {

bool IsMemberClass(const LoadCall& call) { return !call.eRows.empty(); }
bool IsTypeClass(const LoadCall& call) { return !call.typeRows.empty(); }

void MemberColumnDefinition(LoadCall& call, const TifcCol& def) {
  TIfcMemberClass& member = call.model.BldgElementClasses[call.eRows[0]];
  TifcHead& comb = call.model.CombBldgElementHead;
  TifcMemberCol col{def.fieldname, -1};
  for (size_t c = 0; c < comb.size(); ++c) {
    if (comb[c].fieldname == def.fieldname) {
      col.combCol = static_cast<int32_t>(c);
      break;
    }
  }
  if (col.combCol < 0) {
    // The first class that names a column decides its use code and field type.
    comb.push_back(TifcCol{def.fieldused, def.fieldtype, "", def.fieldname, ""});
    col.combCol = static_cast<int32_t>(comb.size() - 1);
  }
  member.cols.push_back(std::move(col));
}

void TypeColumnDefinition(LoadCall& call, const TifcCol& def) {
  const TifcHead& quantityHead = call.model.CombBldgElementQuantityHead;
  int32_t combCol = -1;
  for (size_t k = 0; k < quantityHead.size(); ++k) {
    if (quantityHead[k].fieldname == def.fieldname) {
      combCol = static_cast<int32_t>(k);
      break;
    }
  }
  for (int32_t e : call.typeRows) call.model.BldgElementClasses[e].tcols.push_back(TifcMemberCol{def.fieldname, combCol});
}

void MemberRowCell(LoadCall& call, std::string& cell) {
  ProjectModel& model = call.model;
  const TIfcMemberClass& member = model.BldgElementClasses[call.eRows[0]];
  if (static_cast<size_t>(call.iCol) >= member.cols.size()) return;
  const int32_t c = member.cols[call.iCol].combCol;
  if (call.iCol == 0) {
    TifcRow row;
    row.IfcClass = call.ifcClass;
    // Room for every combined column the class has, which its cells fill one by one.
    int32_t widest = 0;
    for (const TifcMemberCol& col : member.cols) widest = std::max(widest, col.combCol + 1);
    row.values.reserve(static_cast<size_t>(widest));
    AppendObjectRows(call, model.BldgElementData, model.BldgElementQuantity, model.CombBldgElementQuantityHead,
                     std::move(row), cell);
  }
  if (c < 0) return;
  if (call.iCol >= 1) call.Substitute(cell);
  // SetCell grows the row to c + 1 values and never shortens it.
  model.BldgElementData.SetCell(call.bRow, static_cast<size_t>(c), cell);
}

namespace {

// Writes the type row's cells into the quantity rows of the elements it types. Per element, the
// cells go in the order they were read, so a column named twice keeps the later cell as before.
void WriteTypeCells(LoadCall& call) {
  if (call.typeCells.empty()) return;
  TifcData& quantities = call.model.BldgElementQuantity;
  const std::string_view text = call.typeCellText;
  const size_t firstCol = call.typeCells.front().combCol + 1;
  for (size_t k = 0; k < call.typeRows.size(); ++k) {
    quantities.ForEachRowAhead(call.typedRows[k], firstCol, [&](std::vector<TifcValue>& values) {
      for (const LoadCall::TypeCell& c : call.typeCells)
        if (c.entry == k && c.combCol + 1 < values.size()) values[c.combCol + 1].value = text.substr(c.offset, c.size);
    });
  }
  call.typeCells.clear();
  call.typeCellText.clear();
}

void TypeRowFirstCell(LoadCall& call, std::string_view id) {
  ProjectModel& model = call.model;
  for (size_t k = 0; k < call.typeRows.size(); ++k) {
    const TIfcMemberClass& entry = model.BldgElementClasses[call.typeRows[k]];
    const TIfcRels key{entry.TypeOrStyle, id, entry.IfcClass, ""};
    IfcRelsGetRelatedObjectsIds(model.AIfcRels, "IfcRelDefinesByType", key, call.typedElements[k]);
    call.typedRows[k].clear();
    model.BldgElementQuantity.FindFirstOfEach(call.typedElements[k], call.typedRows[k]);
  }
  call.assoc.relatingId = id;
  call.assoc_inv.relatedId = id;
  call.assoc_inv.relatingId.clear();
  call.typeCells.clear();
  call.typeCellText.clear();
}

// Records which property sets the type holds, as "inverse" records {set class, set id, type
// class, type id}: the property-set step finds the types that hold each set there.
void RecordTypeSets(LoadCall& call, const std::string& cell) {
  call.ifcRelatedClass.clear();
  call.ifcRelClassIds.clear();
  TIfcRels held{"", "", call.ifcClass, call.assoc.relatingId};
  WalkGroups(call, cell, false, [&] {
    held.relating = call.ifcRelatedClass;
    for (const std::string& id : call.ifcRelClassIds) {
      held.relatingId = id;
      IfcRelsAdd(call.model.AIfcRels, "inverse", held);
    }
  });
}

void TypeRowOtherCell(LoadCall& call, std::string& cell) {
  ProjectModel& model = call.model;
  bool substituted = false;
  // Every entry of the class has the same columns and reads the same cell: the sets are recorded
  // once, not once per entry.
  if (call.recordTypeSets && !call.typeRows.empty()) {
    const std::vector<TifcMemberCol>& tcols = model.BldgElementClasses[call.typeRows[0]].tcols;
    const size_t c = static_cast<size_t>(call.iCol);
    if (c < tcols.size() && tcols[c].combCol < 0 && tcols[c].fieldname == "HasPropertySets") RecordTypeSets(call, cell);
  }
  for (size_t k = 0; k < call.typeRows.size(); ++k) {
    const TIfcMemberClass& entry = model.BldgElementClasses[call.typeRows[k]];
    if (static_cast<size_t>(call.iCol) >= entry.tcols.size()) continue;
    const TifcMemberCol& tcol = entry.tcols[call.iCol];
    if (tcol.combCol >= 0) {
      if (call.typedRows[k].empty()) continue;
      // Once per cell: substituting an already substituted text could turn it again.
      if (!substituted) call.Substitute(cell);
      substituted = true;
      call.typeCells.push_back({static_cast<uint32_t>(k), static_cast<uint32_t>(tcol.combCol),
                                static_cast<uint32_t>(call.typeCellText.size()), static_cast<uint32_t>(cell.size())});
      call.typeCellText += cell;
    }
  }
}

}  // namespace

void TypeRowCell(LoadCall& call, std::string& cell) {
  if (call.iCol == 0)
    TypeRowFirstCell(call, cell);
  else
    TypeRowOtherCell(call, cell);
  // Every cell of a row comes through here, the last one too, however short the line.
  if (call.iCol + 1 == call.iFields) WriteTypeCells(call);
}

}  // namespace qto::load
