// Reads the placement and the body of a product (a space, a building element, an opening) from the
// file's instances into solids (solid.h), following IfcLocalPlacement chains, the body
// representation's items, mapped items and clipping results. Whatever it cannot read exactly (an
// advanced brep, a curved surface, a broken reference) gives no solid and is named, never guessed.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "geometry/solid.h"
#include "geometry/step_instances.h"
#include "geometry/transform.h"

namespace qto::geometry {

struct ProductShape {
  std::optional<Transform> placement;  // the product's frame in the world; none when unreadable
  std::vector<Solid> solids;           // the body's items in the product's frame
  // The entity names of the items that gave no solid, once per item (upper case as written:
  // "IFCADVANCEDBREP"), or a reason word for a broken item ("cyclic placement", "bad geometry").
  std::vector<std::string_view> unread;
  bool hasBody = false;                // the product has a body representation at all
  std::vector<Vec3> axis;              // the 'Axis' representation's polyline, when there is one
};

struct ShapeReaderOptions {
  double radiansPerAngleUnit = 1;  // the project's plane angle unit (degrees: pi / 180)
  double arcStep = kArcStep;       // tessellation of curves
  unsigned maxDepth = 64;          // of nested items, placements and booleans
  size_t maxVertices = size_t{1} << 22;  // of one product's solids; past it an item is "too complex"
};

class ShapeReader {
 public:
  ShapeReader(const StepInstances& instances, ShapeReaderOptions options = {});
  ~ShapeReader();
  // A product's placement and body, from the product's attribute text (ObjectPlacement and
  // Representation are its 6th and 7th attributes, as for every IfcProduct).
  ProductShape ReadProduct(std::string_view productAttributes);
  // The world frame of an IfcObjectPlacement instance; none for a cycle, a missing instance or a
  // figure that is not finite. Results are kept for the products that share them.
  std::optional<Transform> Placement(std::int64_t placementId);

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace qto::geometry
