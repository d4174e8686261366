// Cutting a closed mesh or solid by a plane: the faces clipped (Sutherland-Hodgman, after splitting
// the non-convex ones that the plane crosses into triangles), the cut closed by cap faces on the
// plane built from the cut edges. ClipMesh serves ClipByPlane and OverlapVolume.
#pragma once

#include <optional>

#include "geometry/mesh.h"
#include "geometry/solid.h"

namespace qto::geometry {

// The half-space {p : normal . p <= offset} (normal a unit vector).
struct Plane {
  Vec3 normal;
  double offset = 0;
};

// The part of a closed solid on the kept side of the plane, closed by cap faces on it; its sweep
// and exact volume stay only when the plane cuts nothing off. None when nothing is kept.
std::optional<Solid> ClipByPlane(const Solid& solid, const Plane& keep);

enum class ClipOutcome { kUntouched, kEmpty, kCut };

// The part of `mesh` with normal . p <= offset (normal a unit vector); `out` is left empty unless
// the outcome is kCut. Vertices within a relative 1e-9 of the mesh's size from the plane count as
// on it. `cornersShared` says the faces already share the corners they meet at (as a clipped mesh
// and WithSharedCorners' result do), which spares welding the vertices again.
ClipOutcome ClipMesh(const Mesh& mesh, const Plane& keep, Mesh& out, bool cornersShared = false);

// The mesh with each face corner renumbered to its welded twin's vertex (vertices within a relative
// 1e-9 of each other are one), unless its edges already pair up by index.
Mesh WithSharedCorners(const Mesh& mesh);

}  // namespace qto::geometry
