// The solids a body's items are made of: profiles extruded or revolved, disks swept along a
// polyline, closed shells of faces, and a solid mapped by a transform. Each is a closed mesh and
// what is known of it exactly.
#pragma once

#include <optional>
#include <span>

#include "geometry/mesh.h"
#include "geometry/profile.h"
#include "geometry/solid.h"
#include "geometry/transform.h"

namespace qto::geometry {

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

}  // namespace qto::geometry
