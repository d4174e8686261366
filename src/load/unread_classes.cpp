#include "load/unread_classes.h"

#include <algorithm>
#include <string_view>
#include <unordered_set>
#include <utility>
#include <vector>

#include "load/cell_handlers.h"
#include "text/text_helpers.h"

namespace qto::load {

std::string UnreadClasses(const ProjectModel& model) {
  std::unordered_set<std::string_view> read = BldgElementClassNames(model.BldgElementClasses);
  // The spatial structure, the quantities read, and what is placed in a storey but no element
  // (grids, annotations) or never taken off on its own (openings).
  for (std::string_view known : {"IfcProject", "IfcSite", "IfcBuilding", "IfcBuildingStorey", "IfcSpace", "IfcGrid",
                                 "IfcAnnotation", "IfcOpeningElement", "IfcOpeningStandardCase", "IfcVirtualElement"})
    read.insert(known);
  read.insert(kQuantityClasses.begin(), kQuantityClasses.end());
  std::vector<std::pair<std::string_view, size_t>> counts;  // in the order first met
  // An object both contained and aggregated counts once: the unread ones met are remembered.
  std::unordered_set<std::string> met;
  const auto countOnce = [&](std::string_view ifcClass, std::string_view id) {
    if (!met.insert(std::string(ifcClass) + '\0' + std::string(id)).second) return;
    auto it = std::find_if(counts.begin(), counts.end(), [&](const auto& c) { return c.first == ifcClass; });
    if (it == counts.end()) it = counts.insert(counts.end(), {ifcClass, 0});
    ++it->second;
  };
  // The store keeps a class name once, and runs of records share one: the last verdict is reused
  // while the name's address stays the same.
  std::string_view lastClass;
  bool lastUnread = false;
  const auto unread = [&](std::string_view ifcClass) {
    if (ifcClass.data() != lastClass.data() || ifcClass.size() != lastClass.size()) {
      lastClass = ifcClass;
      lastUnread = !read.contains(ifcClass);
    }
    return lastUnread;
  };
  for (std::string_view setName : {"IfcRelContainedInSpatialStructure_inverse", "IfcRelAggregates_inverse"}) {
    if (const TIfcRelsA* set = model.AIfcRels.Find(setName))
      for (const TIfcRelsStored& record : set->IfcRels)
        if (unread(record.relating)) countOnce(record.relating, record.relatingId);
  }
  // The quantities the element quantities hold, of classes not read, by class and then id as text.
  std::vector<std::pair<std::string_view, std::string_view>> quantities;
  if (const TIfcRelsA* held = model.AIfcRels.Find(""))
    for (const TIfcRelsStored& record : held->IfcRels)
      if (record.relating == "IfcElementQuantity" && unread(record.related) &&
          record.related.view().starts_with("IfcQuantity"))
        quantities.emplace_back(record.related, record.relatedId);
  std::sort(quantities.begin(), quantities.end());
  for (const auto& [ifcClass, id] : quantities) countOnce(ifcClass, id);
  std::string text;
  for (const auto& [ifcClass, count] : counts) AppendCount(text, count, ifcClass);
  return text;
}

}  // namespace qto::load
