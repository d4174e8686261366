// The relationship classes and the element quantities. Each row becomes relation records in the
// set named after its class (element quantities: the set ""); the aggregation and containment
// records also go, ends swapped, to an inverse set so that a space's storey can be looked up from
// the other end. A quantity's element quantity is never looked up: the quantities reach their
// objects through the targets made from "" (quantity_targets.h).
// Where the related objects stand before the relating one in the class file, they wait in a
// pending list until the relating cell of the same row arrives.
//
// A related cell may hold several reference groups, one per class (a property set shared by walls
// and slabs, a zone of spaces and elements): every handler reads all of them.
#include "load/cell_handlers.h"

namespace qto::load {

namespace {

void ReadReference(LoadCall& call, std::string_view cell) {
  call.ifcRelatingClass.clear();
  call.ifcRelClassId.clear();
  ExtractCSV1LData(cell, call.ifcRelatingClass, call.ifcRelClassId);
}

// The relating side of a record and its inverse, from the reference just read.
void SetRelatingSide(LoadCall& call, std::string_view inverseSet) {
  call.assoctype = call.ifcClass;
  call.assoctype_inv = inverseSet;
  call.assoc.relating = call.ifcRelatingClass;
  call.assoc_inv.related = call.ifcRelatingClass;
  call.assoc.relatingId = call.ifcRelClassId;
  call.assoc_inv.relatedId = call.ifcRelClassId;
}

// Adds the record of each id and its inverse (the store copies them), and leaves the last record
// in assoc and assoc_inv, as when each was built there.
template <typename Ids, typename IdOf>
void AddEachWithInverse(LoadCall& call, std::string_view relatedClass, const Ids& ids, IdOf idOf) {
  if (ids.empty()) return;
  call.model.AIfcRels.AddEachWithInverse(call.assoctype, call.assoctype_inv, call.assoc, call.assoc_inv, relatedClass,
                                         ids.size(), [&](size_t k) -> std::string_view { return idOf(ids[k]); });
  const std::string_view last = idOf(ids.back());
  call.assoc.related = relatedClass;
  call.assoc_inv.relating = relatedClass;
  call.assoc.relatedId = last;
  call.assoc_inv.relatingId = last;
}

void AddEachWithInverse(LoadCall& call, std::string_view relatedClass, const TRelIds& ids) {
  AddEachWithInverse(call, relatedClass, ids, [](const std::string& id) -> std::string_view { return id; });
}

// Adds the record of each id, without an inverse, and leaves the last one in assoc.
void AddEach(LoadCall& call, std::string_view relatedClass, const TRelIds& ids) {
  if (ids.empty()) return;
  call.model.AIfcRels.AddEach(call.assoctype, call.assoc, relatedClass, ids.size(),
                              [&](size_t k) -> std::string_view { return ids[k]; });
  call.assoc.related = relatedClass;
  call.assoc.relatedId = ids.back();
}

// Every group of the cell, its class and ids waiting as related objects.
void CollectRelated(LoadCall& call, std::string_view cell, bool clearEachGroup) {
  WalkGroups(call, cell, clearEachGroup, [&] {
    if (call.pendingGroups == call.pending.size()) call.pending.emplace_back();
    LoadCall::PendingGroup& group = call.pending[call.pendingGroups++];
    group.related = call.ifcRelatedClass;
    group.ids.assign(call.ifcRelClassIds.begin(), call.ifcRelClassIds.end());
  });
}

// The relating reference closes the row: one record per waiting related object, in order.
void AddPendingRelated(LoadCall& call, std::string_view cell) {
  ReadReference(call, cell);
  call.assoctype = call.ifcClass;
  call.assoc.relating = call.ifcRelatingClass;
  call.assoc.relatingId = call.ifcRelClassId;
  const LoadCall::PendingGroup* last = nullptr;
  for (size_t g = 0; g < call.pendingGroups; ++g) {
    const LoadCall::PendingGroup& group = call.pending[g];
    for (const std::string& id : group.ids)
      IfcRelsAdd(call.model.AIfcRels, call.assoctype, TIfcRels{call.assoc.relating, call.assoc.relatingId, group.related, id});
    if (!group.ids.empty()) last = &group;
  }
  // The record last added stays in assoc, as when each was built there.
  if (last) {
    call.assoc.related = last->related;
    call.assoc.relatedId = last->ids.back();
  }
  call.pendingGroups = 0;
}

}  // namespace

bool IsRelAggregates(const LoadCall& call) { return call.ifcClass == "IfcRelAggregates"; }
bool IsRelContainedInSpatialStructure(const LoadCall& call) {
  return call.ifcClass == "IfcRelContainedInSpatialStructure";
}
bool IsElementQuantity(const LoadCall& call) { return call.ifcClass == "IfcElementQuantity"; }
bool IsRelDefinesByProperties(const LoadCall& call) { return call.ifcClass == "IfcRelDefinesByProperties"; }
bool IsRelDefinesByType(const LoadCall& call) { return call.ifcClass == "IfcRelDefinesByType"; }
bool IsRelAssociatesClassification(const LoadCall& call) {
  return call.ifcClass == "IfcRelAssociatesClassification";
}
bool IsRelAssignsToGroup(const LoadCall& call) { return call.ifcClass == "IfcRelAssignsToGroup"; }

// The whole ("1L") stands before its parts ("mL").
void RelAggregatesCell(LoadCall& call, std::string& cell) {
  if (!call.used()) return;
  const FieldType type = call.type();
  if (type == FieldType::OneL) {
    ReadReference(call, cell);
    SetRelatingSide(call, call.ifcClass + "_inverse");
  } else if (type == FieldType::mL) {
    WalkGroups(call, cell, true, [&] {
      AddEachWithInverse(call, call.ifcRelatedClass, call.ifcRelClassIds);
    });
  }
}

// The contained elements ("sL") stand before their structure ("1L").
void RelContainedInSpatialStructureCell(LoadCall& call, std::string& cell) {
  if (!call.used()) return;
  const FieldType type = call.type();
  if (type == FieldType::sL) {
    WalkGroups(call, cell, true, [&] {
      TifcRow group;
      group.IfcClass = call.ifcRelatedClass;
      for (const std::string& id : call.ifcRelClassIds) group.values.push_back(TifcValue{id});
      call.onStorey.push_back(std::move(group));
    });
  } else if (type == FieldType::OneL) {
    ReadReference(call, cell);
    SetRelatingSide(call, call.ifcClass + "_inverse");
    for (const TifcRow& group : call.onStorey)
      AddEachWithInverse(call, group.IfcClass, group.values, [](const TifcValue& id) { return id.value.view(); });
    call.onStorey.clear();
  }
}

// The row's own id ("ID") relates it to its quantities ("sL", of several classes).
void ElementQuantityCell(LoadCall& call, std::string& cell) {
  if (!call.used()) return;
  const FieldType type = call.type();
  if (type == FieldType::ID) {
    call.assoctype.clear();
    call.assoc.relating = call.ifcClass;
    call.assoc.relatingId = cell;
  } else if (type == FieldType::VC && call.col().fieldname == "Name") {
    // The name ranks the set's values (quantity_sources.h).
    call.Substitute(cell);
    IfcRelsAdd(call.model.AIfcRels, kElementQuantityNames, TIfcRels{call.ifcClass, call.assoc.relatingId, cell, ""});
  } else if (type == FieldType::sL) {
    call.ifcRelatedClass.clear();
    call.ifcRelClassIds.clear();
    WalkGroups(call, cell, false, [&] { AddEach(call, call.ifcRelatedClass, call.ifcRelClassIds); });
  }
}

// By properties and to group: the related objects ("mL") wait for the relating "1L" cell.
void RelatedGroupsThenRelatingCell(LoadCall& call, std::string& cell) {
  if (!call.used()) return;
  const FieldType type = call.type();
  if (type == FieldType::mL) {
    call.pendingGroups = 0;
    CollectRelated(call, cell, true);
  } else if (type == FieldType::OneL) {
    AddPendingRelated(call, cell);
  }
}

// By type and classification: the related objects ("sL") wait for the relating "1L" cell.
void RelatedSetThenRelatingCell(LoadCall& call, std::string& cell) {
  if (!call.used()) return;
  const FieldType type = call.type();
  if (type == FieldType::sL) {
    call.ifcRelatedClass.clear();
    call.ifcRelClassIds.clear();
    CollectRelated(call, cell, false);
  } else if (type == FieldType::OneL) {
    AddPendingRelated(call, cell);
  }
}

}  // namespace qto::load
