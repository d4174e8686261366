// The solids of a body, as the shape reader builds them from a file's representation items: a
// closed mesh in the element's frame, and for a swept profile what is known about it exactly, so
// that a circle's area is pi r^2 and an extrusion's volume is its profile's area times its depth.
#pragma once

#include <optional>
#include <span>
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

// A profile extruded by `depth` along `direction` (a direction in `position`'s frame, not
// necessarily along its z; any length), the profile lying in position's xy plane. None when the
// depth or the direction are not positive and finite, or the direction lies in the profile's plane.
std::optional<Solid> ExtrudedSolid(const Profile& profile, const Transform& position, Vec3 direction, double depth);
// A profile revolved by `angle` radians (0 < angle <= 2 pi) about the axis through `axisPoint`
// along `axisDirection`, both in the profile's plane (position's frame). Its exact volume by
// Pappus: the profile's area times the path of its centroid.
std::optional<Solid> RevolvedSolid(const Profile& profile, const Transform& position, Vec3 axisPoint,
                                   Vec3 axisDirection, double angle);
// A disk of `radius` (less an inner one, 0 for none) swept along a polyline. Exact volume
// pi (r^2 - ri^2) times the directrix's length; the joints are mitred in the mesh.
std::optional<Solid> SweptDiskSolid(std::span<const Vec3> directrix, double radius, double innerRadius);
// A closed shell of polygonal faces (a faceted brep, a closed face set): outer faces then the
// voids' (whose faces the file orients inward). None when a face is degenerate or a coordinate is
// not finite; `closed` tells whether the faces close.
std::optional<Solid> FacetedSolid(Mesh faces);

// The solid mapped by `transform`. The exact volume scales by |det|; the sweep stays only under a
// rotation and uniform scale (its figures scaled), otherwise only the mesh tells (and the curve
// length is dropped). A singular or non-finite map gives an empty solid that is not closed.
Solid Transformed(const Solid& solid, const Transform& transform);

// The half-space {p : normal . p <= offset} (normal a unit vector).
struct Plane {
  Vec3 normal;
  double offset = 0;
};

// The part of a closed solid on the kept side of the plane, closed by cap faces on it; its sweep
// and exact volume stay only when the plane cuts nothing off. None when nothing is kept.
std::optional<Solid> ClipByPlane(const Solid& solid, const Plane& keep);

// The volume the opening takes out of the element: the volume of their intersection, exact when
// the element is a prism (any profile) or a convex closed mesh and the opening a closed mesh; for a
// prismatic opening along the element's own axis whose profile lies inside the element's, exactly
// the opening profile's area times the overlap of their lengths (a round hole through a slab).
// Any other closed element meets the opening in a general boolean intersection (exact for planar
// faces). None when the opening is not closed or the element's mesh is refused.
std::optional<double> OverlapVolume(const Solid& element, const Solid& opening);

}  // namespace qto::geometry
