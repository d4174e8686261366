#include "model/placement.h"

#include <algorithm>
#include <array>
#include <string_view>

#include "model/project_model.h"

namespace qto::model {

namespace {

// Classes above the storeys: reaching one ends the walk with no storey.
constexpr std::array<std::string_view, 3> kAboveStoreys{"IfcBuilding", "IfcSite", "IfcProject"};

// A chain of parents longer than this is a cycle in the file.
constexpr int kMostLevels = 64;

// The parent of an object in one inverse set (the object as relating, its parent as related),
// searched first just after the record the previous search found: objects are asked for in about
// the set's order.
class ParentIn {
 public:
  ParentIn(const ProjectModel& model, std::string_view set) : set_(model.AIfcRels.Find(set)) {}

  // The first record of the object, or null.
  const TIfcRelsStored* operator()(std::string_view ifcClass, std::string_view id) {
    if (!set_) return nullptr;
    const std::vector<TIfcRelsStored>& rels = set_->IfcRels;
    const auto before = [&](const TIfcRelsStored& r) {
      if (const int c = r.relating.compare(ifcClass)) return c < 0;
      return r.relatingId.compare(id) < 0;
    };
    size_t at = next_;
    const bool nearHolds = at <= rels.size() && (at == 0 || before(rels[at - 1])) && (at == rels.size() || !before(rels[at]));
    if (!nearHolds) at = static_cast<size_t>(std::partition_point(rels.begin(), rels.end(), before) - rels.begin());
    if (at == rels.size() || rels[at].relating != ifcClass || rels[at].relatingId != id) return nullptr;
    next_ = at + 1;
    return &rels[at];
  }

 private:
  const TIfcRelsA* set_;
  size_t next_ = 0;
};

class Walker {
 public:
  explicit Walker(const ProjectModel& model)
      : model_(model),
        contained_(model, "IfcRelContainedInSpatialStructure_inverse"),
        aggregated_(model, "IfcRelAggregates_inverse"),
        partOf_(model, "IfcRelAggregates_inverse") {}

  uint32_t StoreyOf(std::string_view ifcClass, std::string_view id) {
    for (int level = 0; level < kMostLevels; ++level) {
      const TIfcRelsStored* parent = contained_(ifcClass, id);
      if (!parent) parent = aggregated_(ifcClass, id);
      if (!parent) return Placement::kNone;
      if (parent->related == "IfcBuildingStorey") return StoreyRow(parent->relatedId);
      if (std::find(kAboveStoreys.begin(), kAboveStoreys.end(), parent->related) != kAboveStoreys.end())
        return Placement::kNone;
      ifcClass = parent->related;
      id = parent->relatedId;
    }
    return Placement::kNone;
  }

  // The row of the aggregate in `table` when it is of the class that row has, else kNone.
  uint32_t PartOf(std::string_view ifcClass, std::string_view id, const TifcData& table) {
    const TIfcRelsStored* whole = partOf_(ifcClass, id);
    if (!whole) return Placement::kNone;
    const size_t row = table.FindFirst(whole->relatedId);
    if (row == TifcData::npos || table[row].IfcClass != whole->related) return Placement::kNone;
    return static_cast<uint32_t>(row);
  }

 private:
  uint32_t StoreyRow(std::string_view storeyId) {
    if (storeyId != lastStoreyId_) {
      const size_t row = model_.BuildingStoreyData.FindFirst(storeyId);
      lastStoreyRow_ = row == TifcData::npos ? Placement::kNone : static_cast<uint32_t>(row);
      lastStoreyId_ = storeyId;
    }
    return lastStoreyRow_;
  }

  const ProjectModel& model_;
  ParentIn contained_;
  ParentIn aggregated_;
  ParentIn partOf_;
  std::string_view lastStoreyId_;
  uint32_t lastStoreyRow_ = Placement::kNone;
};

std::string_view IdOf(const TifcRow& row) { return row.values.empty() ? std::string_view() : row.values[0].value.view(); }

void Place(Walker& walker, const TifcData& table, std::vector<uint32_t>& storey, std::vector<uint32_t>& partOf) {
  storey.resize(table.size());
  partOf.resize(table.size());
  for (size_t i = 0; i < table.size(); ++i) {
    const std::string_view id = IdOf(table[i]);
    if (id.empty()) {
      storey[i] = partOf[i] = Placement::kNone;
      continue;
    }
    storey[i] = walker.StoreyOf(table[i].IfcClass, id);
    partOf[i] = walker.PartOf(table[i].IfcClass, id, table);
  }
}

}  // namespace

bool Placement::AnyOffStorey() const {
  const auto off = [](uint32_t row) { return row == kNone; };
  return std::any_of(spaceStorey.begin(), spaceStorey.end(), off) ||
         std::any_of(elementStorey.begin(), elementStorey.end(), off);
}

PlacementOf::PlacementOf(const ProjectModel& model) {
  const Placement& loaded = model.placement;
  const bool fits = loaded.spaceStorey.size() == model.SpaceData.size() &&
                    loaded.elementStorey.size() == model.BldgElementData.size();
  if (!fits) own_ = PlaceObjects(model);
  placement_ = fits ? &loaded : &own_;
}

Placement PlaceObjects(const ProjectModel& model) {
  Placement placement;
  model.BuildingStoreyData.Index();
  {
    Walker walker(model);
    Place(walker, model.SpaceData, placement.spaceStorey, placement.spacePartOf);
  }
  Walker walker(model);
  Place(walker, model.BldgElementData, placement.elementStorey, placement.elementPartOf);
  return placement;
}

}  // namespace qto::model
