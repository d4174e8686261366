// Quantity values: each quantity's value goes, in the column its name matches, to the quantity
// row of every space and building element it reaches (quantity_targets.h).

#include "loader/cell_handlers.h"
#include "text/text_helpers.h"

namespace qto {

namespace {

void MakeColumnsOfName(LoadCall& call) {
  const auto fill = [](const TifcHead& head, std::unordered_map<std::string_view, int>& columns) {
    for (size_t k = 0; k < head.size(); ++k) {
      columns.try_emplace(head[k].fieldname, static_cast<int>(k));
      columns.try_emplace(head[k].synonym, static_cast<int>(k));
    }
  };
  fill(call.model.SpaceQuantityHead, call.spaceColumnOfName);
  fill(call.model.CombBldgElementQuantityHead, call.bldgElementColumnOfName);
  call.columnsOfNameMade = true;
}

int ColumnOf(LoadCall& call, const std::unordered_map<std::string_view, int>& columns, std::string_view name) {
  if (name.empty()) return -1;
  if (!call.columnsOfNameMade) MakeColumnsOfName(call);
  const auto it = columns.find(name);
  return it == columns.end() ? -1 : it->second;
}

// The targets made at the first quantity of the call. A class that also makes rows (listed as a
// building element or a type) gets its own, made after its first row as before, and the shared
// ones are made again for the next class.
const QuantityTargets& TargetsFor(LoadCall& call) {
  QuantityTargets* shared = call.ctx.quantityTargets;
  const bool makesRows = IsMemberClass(call) || IsTypeClass(call);
  if (shared && makesRows) shared->Reset();
  QuantityTargets& targets = shared && !makesRows ? *shared : call.ownTargets;
  if (!targets.made())
    targets.Make(call.model, [&call](std::string_view ifcClass) { return IsBldgElementClassName(call, ifcClass); });
  return targets;
}

void StoreAt(TifcData& table, size_t row, int column, const std::string& value) {
  auto& values = table.Row(row).values;
  if (column > 0 && static_cast<size_t>(column) < values.size()) values[column].value = value;
}

}  // namespace

bool IsQuantityClass(const LoadCall& call) {
  return call.ifcClass == "IfcQuantityArea" || call.ifcClass == "IfcQuantityLength" ||
         call.ifcClass == "IfcQuantityVolume";
}

bool IsBldgElementClassName(LoadCall& call, std::string_view ifcClass) {
  if (!call.memberClassNamesMade) {
    call.memberClassNames = BldgElementClassNames(call.model.BldgElementClasses);
    call.memberClassNamesMade = true;
  }
  return !ifcClass.empty() && call.memberClassNames.count(ifcClass) > 0;
}

int SpaceQuantityColumnOf(LoadCall& call, std::string_view name) { return ColumnOf(call, call.spaceColumnOfName, name); }
int BldgElementQuantityColumnOf(LoadCall& call, std::string_view name) {
  return ColumnOf(call, call.bldgElementColumnOfName, name);
}

void ForEachRecordOf(const TATIfcRels& AIfcRels, std::string_view assoctype, std::string_view relating,
                     std::string_view relatingId, const std::function<void(const TIfcRels&)>& act) {
  const TIfcRelsA* set = AIfcRels.Find(assoctype);
  if (!set) return;
  const auto before = [&](const TIfcRels& record) {
    if (const int c = record.relating.compare(relating)) return c < 0;
    return record.relatingId.compare(relatingId) < 0;
  };
  auto it = std::partition_point(set->IfcRels.begin(), set->IfcRels.end(), before);
  for (; it != set->IfcRels.end() && it->relating == relating && it->relatingId == relatingId; ++it) act(*it);
}

void QuantityCell(LoadCall& call, std::string& cell) {
  ProjectModel& model = call.model;
  if (call.iCol == 0) {
    if (!call.targetsInUse) {
      call.targetsInUse = &TargetsFor(call);
      call.quantityKey = call.targetsInUse->KeyOf(call.ifcClass);
    }
    call.spaceQCol = -1;
    call.bldgElementQCol = -1;
    // A quantity of no loaded object selects nothing, so it can never reach an earlier one's rows.
    call.targets = call.targetsInUse->First(call.quantityKey, cell);
    return;
  }
  if (call.targets == 0 || !call.used()) return;
  call.Substitute(cell);
  const FieldType type = call.type();
  if (type == FieldType::AT) {
    // Blanks never count ("Net Floor Area" is NetFloorArea); an empty name matches nothing.
    cell = StripBlanksFromStr(cell);
    call.spaceQCol = SpaceQuantityColumnOf(call, cell) + 1;
    call.bldgElementQCol = BldgElementQuantityColumnOf(call, cell) + 1;
  } else if (type == FieldType::VA) {
    const QuantityTargets& targets = *call.targetsInUse;
    for (uint32_t t = call.targets; t != 0; t = targets[t].next) {
      const QuantityTargets::Target& target = targets[t];
      if (target.space)
        StoreAt(model.SpaceQuantity, target.row, call.spaceQCol, cell);
      else
        StoreAt(model.BldgElementQuantity, target.row, call.bldgElementQCol, cell);
    }
  }
}

}  // namespace qto
