// Quantity values. A quantity reaches an object through the element quantities that hold it (the
// set "") and the objects those describe ("IfcRelDefinesByProperties"). Exporters share both ways:
// one element quantity defined on many objects, one quantity held by several element quantities.
// So each quantity goes to every space and building element reached that way, not to the first
// record of each lookup only.
//
// The targets of every quantity of the class are worked out once per class file, by one merge of
// the two sets, instead of two bisections per quantity: on a large model the bisections' cache
// misses cost more than the whole rest of the load.
#include <algorithm>
#include <cstring>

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

// The records of the sorted set whose relating class is the given one.
std::pair<const TIfcRels*, const TIfcRels*> RecordsRelating(const TATIfcRels& AIfcRels, std::string_view assoctype,
                                                            std::string_view relating) {
  const TIfcRelsA* set = AIfcRels.Find(assoctype);
  if (!set || set->IfcRels.empty()) return {nullptr, nullptr};
  const std::vector<TIfcRels>& rels = set->IfcRels;
  auto first = std::partition_point(rels.begin(), rels.end(), [&](const TIfcRels& r) { return r.relating < relating; });
  auto last = std::partition_point(first, rels.end(), [&](const TIfcRels& r) { return r.relating == relating; });
  return {rels.data() + (first - rels.begin()), rels.data() + (last - rels.begin())};
}

size_t HashId(std::string_view id) { return std::hash<std::string_view>{}(id); }

constexpr size_t kShortId = sizeof(uint64_t);

uint64_t ShortIdOf(std::string_view id) {
  uint64_t bytes = 0;
  if (!id.empty()) std::memcpy(&bytes, id.data(), std::min(id.size(), kShortId));
  return bytes;
}

bool SameId(const LoadCall::QuantityTarget& target, std::string_view id) {
  if (target.quantityId.size() != id.size()) return false;
  if (id.size() <= kShortId) return target.shortId == ShortIdOf(id);
  return target.quantityId == id;
}

// The slot of the quantity's chain, or the free slot where it would go.
size_t TargetSlot(const LoadCall& call, std::string_view id, size_t hash) {
  const size_t mask = call.quantitySlots.size() - 1;
  for (size_t slot = hash & mask;; slot = (slot + 1) & mask) {
    const uint32_t head = call.quantitySlots[slot];
    if (head == 0) return slot;
    const LoadCall::QuantityTarget& first = call.quantityTargets[head - 1];
    if (first.hash == hash && SameId(first, id)) return slot;
  }
}

void AddTarget(LoadCall& call, std::string_view quantityId, size_t hash, size_t row, bool space) {
  const size_t slot = TargetSlot(call, quantityId, hash);
  for (uint32_t t = call.quantitySlots[slot]; t != 0; t = call.quantityTargets[t - 1].next)
    if (call.quantityTargets[t - 1].row == row && call.quantityTargets[t - 1].space == space) return;
  call.quantityTargets.push_back({quantityId, ShortIdOf(quantityId), hash, row, space, call.quantitySlots[slot]});
  call.quantitySlots[slot] = static_cast<uint32_t>(call.quantityTargets.size());
}

// Both sets are sorted by element quantity id, so one merge pass pairs the quantities an element
// quantity holds (set "") with the objects it describes ("IfcRelDefinesByProperties").
void MakeQuantityTargets(LoadCall& call) {
  ProjectModel& model = call.model;
  call.targetsMade = true;
  const auto [holds, holdsEnd] = RecordsRelating(model.AIfcRels, "", "IfcElementQuantity");
  const auto [defines, definesEnd] = RecordsRelating(model.AIfcRels, "IfcRelDefinesByProperties", "IfcElementQuantity");
  size_t slots = 16;
  while (slots < 2 * static_cast<size_t>(holdsEnd - holds)) slots *= 2;
  call.quantitySlots.assign(slots, 0);

  struct Described {
    size_t row;
    bool space;
  };
  std::vector<Described> described;
  const TIfcRels* h = holds;
  const TIfcRels* d = defines;
  while (h != holdsEnd && d != definesEnd) {
    if (h->relatingId < d->relatingId) { ++h; continue; }
    if (d->relatingId < h->relatingId) { ++d; continue; }
    const std::string_view elementQuantity = h->relatingId;
    described.clear();
    for (; d != definesEnd && d->relatingId == elementQuantity; ++d) {
      if (d->related == "IfcSpace") {
        const size_t row = model.SpaceQuantity.FindFirst(d->relatedId);
        if (row != TifcData::npos) described.push_back({row, true});
      } else if (IsBldgElementClassName(call, d->related)) {
        const size_t row = model.BldgElementQuantity.FindFirst(d->relatedId);
        if (row != TifcData::npos) described.push_back({row, false});
      }
    }
    for (; h != holdsEnd && h->relatingId == elementQuantity; ++h) {
      if (h->related != call.ifcClass || elementQuantity.empty()) continue;
      const size_t hash = HashId(h->relatedId);
      for (const Described& object : described) AddTarget(call, h->relatedId, hash, object.row, object.space);
    }
  }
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
    for (const TIfcMemberClass& member : call.model.BldgElementClasses)
      if (!member.IfcClass.empty()) call.memberClassNames.insert(member.IfcClass);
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
    if (!call.targetsMade) MakeQuantityTargets(call);
    call.spaceQCol = -1;
    call.bldgElementQCol = -1;
    // A quantity of no loaded object selects nothing, so it can never reach an earlier one's rows.
    call.targets = call.quantitySlots[TargetSlot(call, cell, HashId(cell))];
    return;
  }
  if (call.targets == 0 || !call.used()) return;
  call.Substitute(cell);
  const std::string& type = call.col().fieldtype;
  if (type == "AT") {
    // Blanks never count ("Net Floor Area" is NetFloorArea); an empty name matches nothing.
    cell = StripBlanksFromStr(cell);
    call.spaceQCol = SpaceQuantityColumnOf(call, cell) + 1;
    call.bldgElementQCol = BldgElementQuantityColumnOf(call, cell) + 1;
  } else if (type == "VA") {
    for (uint32_t t = call.targets; t != 0; t = call.quantityTargets[t - 1].next) {
      const LoadCall::QuantityTarget& target = call.quantityTargets[t - 1];
      if (target.space)
        StoreAt(model.SpaceQuantity, target.row, call.spaceQCol, cell);
      else
        StoreAt(model.BldgElementQuantity, target.row, call.bldgElementQCol, cell);
    }
  }
}

}  // namespace qto
