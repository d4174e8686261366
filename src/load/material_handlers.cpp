// The material classes: each row kept whole, its texts substituted, for the material step.
#include "load/cell_handlers.h"
#include "load/material_rows.h"

#include <algorithm>

namespace qto::load {

bool IsMaterialClass(const LoadCall& call) {
  // LoadMaterials sets materialRows for its own run and clears it afterwards; while it is null, no
  // class matches.
  return call.ctx.materialRows &&
         std::find(std::begin(kMaterialClasses), std::end(kMaterialClasses), call.ifcClass) != std::end(kMaterialClasses);
}

// Cell 0 must come first in a row: it opens the row that the later cells append to.
void MaterialCell(LoadCall& call, std::string& cell) {
  MaterialRows::Table& table = call.ctx.materialRows->tables[call.ifcClass];
  if (call.iCol == 0) {
    if (table.columns.empty())
      for (const TifcCol& def : call.defs) table.columns.push_back(def.fieldname);
    // Read before the row is added, size() is its index; a repeated id keeps its first row.
    table.rowOfId.emplace(cell, table.rows.size());
    table.rows.emplace_back().push_back(cell);
    return;
  }
  if (call.type() == FieldType::VC) call.Substitute(cell);
  table.rows.back().push_back(cell);
}

}  // namespace qto::load
