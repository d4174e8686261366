// Where each space and building element sits: the storey found by walking up from the object
// through containment and aggregation (a part of an assembly, a stair flight of a stair, a chair in
// a space, a space contained rather than aggregated), and the aggregate it is a part of. Worked out
// once per load; the grids and the reports read it, so both place an object alike.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "model/layer.h"

namespace qto::model {

struct ProjectModel;

struct Placement {
  static constexpr uint32_t kNone = UINT32_MAX;
  // Per row of SpaceData and of BldgElementData: the storey's row in BuildingStoreyData (the first
  // row of its id), or kNone when the object reaches no loaded storey.
  std::vector<uint32_t> spaceStorey;
  std::vector<uint32_t> elementStorey;
  // Per row: the row of the aggregate the object is a part of, in the same table, or kNone.
  std::vector<uint32_t> spacePartOf;
  std::vector<uint32_t> elementPartOf;

  // Whether some space or element reaches no storey.
  bool AnyOffStorey() const;
};

// Walks every space and element of the model up to its storey: first the structure that contains
// it, else the object that aggregates it, until a storey; a building, site or project, or no
// parent, ends the walk without one. Reads the sorted inverse containment and aggregation sets.
Placement PlaceObjects(const ProjectModel& model);

// The placement the load worked out, or one worked out here for a model put together otherwise
// (whose placement does not cover its tables).
class PlacementOf {
 public:
  explicit PlacementOf(const ProjectModel& model);
  const Placement& operator*() const { return *placement_; }
  const Placement* operator->() const { return placement_; }

 private:
  Placement own_;
  const Placement* placement_;
};

}  // namespace qto::model
