// Quantity values: each quantity's value goes, in the column its name matches, to the quantity
// row of every space and building element it reaches (quantity_targets.h).

#include <algorithm>
#include <array>

#include "load/cell_handlers.h"
#include "text/measure_text.h"
#include "text/text_helpers.h"

namespace qto::load {

namespace {

// What each quantity class measures: the unit a quantity names as its own is of this kind.
QuantityKind KindOfQuantityClass(std::string_view ifcClass) {
  const QuantityKindRow* row = RowOfClass(ifcClass);
  return row ? row->kind : QuantityKind::None;
}

void MakeColumnsOfName(LoadCall& call) {
  const auto fill = [&call](const TifcHead& head, int std::pair<int, int>::*side) {
    for (const auto& [name, k] : ColumnsByName(head))
      call.columnsOfName.try_emplace(name, -1, -1).first->second.*side = static_cast<int>(k);
  };
  fill(call.model.SpaceQuantityHead, &std::pair<int, int>::first);
  fill(call.model.CombBldgElementQuantityHead, &std::pair<int, int>::second);
  call.columnsOfNameMade = true;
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
    targets.Make(
        call.model, [&call](std::string_view ifcClass) { return IsBldgElementClassName(call, ifcClass); },
        call.ctx.quantitySetCodes);
  return targets;
}

// Writes the value, or keeps it for the end of the file when the load asks so and the class makes
// no rows of its own (whose handlers would write between the values).
void StoreAt(LoadCall& call, TifcData& table, ValueSources& sources, size_t row, int column, SourceCode source,
             const std::string& value) {
  if (column <= 0) return;
  if (call.ctx.quantityWrites && !IsMemberClass(call) && !IsTypeClass(call)) {
    call.ctx.quantityWrites->Add(table, &sources, row, static_cast<size_t>(column), source, value);
    return;
  }
  WriteQuantityValue(QuantityValue{&table, &sources, static_cast<uint32_t>(row), static_cast<uint32_t>(column), source, value});
}

}  // namespace

bool IsQuantityClass(const LoadCall& call) {
  return RowOfClass(call.ifcClass) != nullptr;
}

bool IsBldgElementClassName(LoadCall& call, std::string_view ifcClass) {
  if (!call.memberClassNamesMade) {
    call.memberClassNames = BldgElementClassNames(call.model.BldgElementClasses);
    call.memberClassNamesMade = true;
  }
  return !ifcClass.empty() && call.memberClassNames.count(ifcClass) > 0;
}

QuantityColumns QuantityColumnsOf(LoadCall& call, std::string_view name) {
  if (name.empty()) return {};
  if (!call.columnsOfNameMade) MakeColumnsOfName(call);
  const auto it = call.columnsOfName.find(name);
  if (it == call.columnsOfName.end()) return {};
  return {it->second.first, it->second.second};
}

std::span<const TIfcRelsStored> RecordsOf(const TIfcRelsA& set, std::string_view relating, std::string_view relatingId) {
  return RecordsOfNear(set, relating, relatingId, set.IfcRels.size() + 1);
}

std::span<const TIfcRelsStored> RecordsOfNear(const TIfcRelsA& set, std::string_view relating, std::string_view relatingId,
                                        size_t near) {
  const std::vector<TIfcRelsStored>& rels = set.IfcRels;
  const auto before = [&](const TIfcRelsStored& record) {
    if (const int c = record.relating.compare(relating)) return c < 0;
    return record.relatingId.compare(relatingId) < 0;
  };
  // When the key comes after the record before `near`, the first record that does not come
  // before it is at `near` or after it: steps that double from there bound it, and a bisection
  // of that stretch finds it. Otherwise the whole set is bisected.
  size_t lo = 0;
  size_t hi = rels.size();
  if (near <= rels.size() && (near == 0 || before(rels[near - 1]))) {
    lo = near;
    hi = near;
    for (size_t step = 1; hi < rels.size() && before(rels[hi]); step *= 2) {
      lo = hi + 1;
      hi = lo + step;
    }
    hi = std::min(hi, rels.size());
  }
  const auto first = std::partition_point(rels.begin() + static_cast<std::ptrdiff_t>(lo),
                                          rels.begin() + static_cast<std::ptrdiff_t>(hi), before);
  auto last = first;
  while (last != rels.end() && last->relating == relating && last->relatingId == relatingId) ++last;
  return {rels.data() + (first - rels.begin()), static_cast<size_t>(last - first)};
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
    call.ownUnitFactor = 1;
    // A quantity of no loaded object selects nothing, so it can never reach an earlier one's rows;
    // nothing else of its row is read.
    call.targets = call.targetsInUse->First(call.quantityKey, cell);
    call.rowDone = call.targets == 0;
    return;
  }
  if (call.targets == 0 || !call.used()) return;
  call.Substitute(cell);
  const FieldType type = call.type();
  if (type == FieldType::AT) {
    // Blanks never count ("Net Floor Area" is NetFloorArea); an empty name matches nothing.
    std::erase(cell, ' ');
    const QuantityColumns columns = QuantityColumnsOf(call, cell);
    call.spaceQCol = columns.space + 1;
    call.bldgElementQCol = columns.bldgElement + 1;
    // Most quantities of a large export have names no column takes ("Wall Skin Thickness on the
    // Inside Face"): their unit and value go nowhere, and the rest of the row is not read.
    call.rowDone = call.spaceQCol <= 0 && call.bldgElementQCol <= 0;
  } else if (type == FieldType::OneL) {
    call.ownUnitFactor = model.units.FactorFromOwnUnit(cell, KindOfQuantityClass(call.ifcClass));
  } else if (type == FieldType::VA) {
    if (call.ownUnitFactor != 1) {
      std::string converted;
      if (RewriteMeasure(cell, call.ownUnitFactor, converted)) cell = std::move(converted);
    }
    const QuantityTargets& targets = *call.targetsInUse;
    for (uint32_t t = call.targets; t != 0; t = targets[t].next) {
      const QuantityTargets::Target& target = targets[t];
      if (target.space)
        StoreAt(call, model.SpaceQuantity, model.SpaceQuantitySources, target.row, call.spaceQCol, target.source, cell);
      else
        StoreAt(call, model.BldgElementQuantity, model.BldgElementQuantitySources, target.row, call.bldgElementQCol,
                target.source, cell);
    }
  }
}

}  // namespace qto::load
