// The solids of a body, as the shape reader builds them from a file's representation items: a
// closed mesh in the element's frame, and for a swept profile what is known about it exactly, so
// that a circle's area is pi r^2 and an extrusion's volume is its profile's area times its depth.
#pragma once

#include <optional>
#include <vector>

#include "geometry/mesh.h"
#include "geometry/profile.h"
#include "geometry/transform.h"

namespace qto::geometry {

// A profile swept along a straight axis, as far as it is still a right or oblique prism after the
// transforms applied to it.
struct Sweep {
  Profile profile;       // in the plane of `frame`'s x and y, its figures scaled with the solid
  Transform frame;       // the profile's plane: origin, x and y in it (unit, orthogonal), z its normal
  Vec3 axis;             // the unit direction of the sweep
  double length = 0;     // along `axis`
};

struct Solid {
  Mesh mesh;                            // curves tessellated
  bool closed = true;                   // the mesh bounds the solid
  std::optional<double> exactVolume;    // when known better than the mesh's
  std::optional<Sweep> sweep;           // a prism, with its exact profile
  double curveLength = 0;               // a swept disk's directrix length; 0 for others
};

}  // namespace qto::geometry
