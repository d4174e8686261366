// Points, directions, axis placements and Cartesian transformation operators as transforms, and
// the world frames of IfcLocalPlacement chains. Each reader takes the attribute value that refers
// to the instance ("#12") and throws Unreadable (read_context.h) when it cannot read it.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "geometry/read_context.h"
#include "geometry/transform.h"
#include "geometry/vec.h"

namespace qto::geometry {

// IfcCartesianPoint: one to three finite coordinates, the missing ones 0.
Vec3 ReadPoint(const ReadContext& context, std::string_view reference);
// The same, of the point's instance itself.
Vec3 PointOf(const StepInstance& point);
// IfcDirection, normalised; a zero direction fails.
Vec3 ReadDirection(const ReadContext& context, std::string_view reference);
// IfcAxis2Placement3D or IfcAxis2Placement2D as a rigid transform; unset ($) is the identity.
Transform ReadAxis2Placement(const ReadContext& context, std::string_view reference);
// IfcAxis2Placement2D (a profile's Position); unset is the identity.
Transform2D ReadAxis2Placement2D(const ReadContext& context, std::string_view reference);
// IfcCartesianTransformationOperator3D and ...3DnonUniform (a mapped item's target), with the
// schema's defaults; a scale that is not positive or out of all proportion fails.
Transform ReadTransformationOperator(const ReadContext& context, std::string_view reference);
// IfcCartesianTransformationOperator2D and ...2DnonUniform (a derived profile's operator).
Transform2D ReadTransformationOperator2D(const ReadContext& context, std::string_view reference);
// A representation map's MappingOrigin: an axis placement or (as some files write) an operator.
Transform ReadMappingOrigin(const ReadContext& context, std::string_view reference);

// The world frames of IfcObjectPlacement instances, kept by id: one IfcLocalPlacement chain serves
// the many products placed in the same storey, so each link is read once.
class PlacementReader {
 public:
  struct Frame {
    std::optional<Transform> transform;
    std::string_view reason;  // why there is none: a reason word or the entity name
  };
  Frame World(const ReadContext& context, std::int64_t placementId);

 private:
  std::unordered_map<std::int64_t, Frame> frames_;
  std::vector<std::pair<std::int64_t, std::string_view>> chain_;  // scratch: links of one walk
};

}  // namespace qto::geometry
