// What the mesh measures, the clipping and the solids share about meshes: a face's area vector,
// the mesh's size, vertices welded within a tolerance, faces turned into plane polygons.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "geometry/mesh.h"
#include "geometry/polygon.h"

namespace qto::geometry {

// Half the sum of the cross products of the face's corners (Newell): its normal times its area,
// whatever its shape, as long as it is plane.
Vec3 AreaVector(const Mesh& mesh, std::span<const std::uint32_t> face);

// The diagonal of the vertices' bounding box; 0 for an empty mesh.
double BoundingDiagonal(const Mesh& mesh);

// For each vertex the smallest index of a vertex within `tolerance` of it (in each coordinate), so
// that coincident corners written twice count as one. Near-linear: vertices are sorted into cells.
std::vector<std::uint32_t> WeldedVertices(const Mesh& mesh, double tolerance);

// Whether every edge, its corners read through `same` (a vertex's representative, as
// WeldedVertices gives; empty for the vertices themselves), is used once in each direction.
bool EdgesPairUp(const Mesh& mesh, std::span<const std::uint32_t> same);

// Turns faces so that every edge is used once each way, through the edges neighbouring faces share:
// for a shell written with its faces turned either way (every edge shared by two faces, but not
// always run against each other). False, the faces untouched, when an edge is not shared by exactly
// two faces or the faces cannot be turned to agree. Each connected part ends outward.
bool OrientThroughSharedEdges(Mesh& mesh, std::span<const std::uint32_t> same);

// Whether every edge, split at the corners lying on it (within `tolerance`), is run as often one way
// as the other: a shell that closes though solids touch along an edge or a face's edge holds
// another's corner. The divergence volume of such a shell is the solids'. Meshes of more than
// `kMostBalancedCorners` corners are not tried (the splitting is quadratic).
inline constexpr size_t kMostBalancedCorners = 4096;
bool EdgesBalance(const Mesh& mesh, std::span<const std::uint32_t> same, double tolerance);

// Two axes spanning the plane across `normal` such that Cross(u, v) points along it.
void PlaneAxes(Vec3 normal, Vec3& u, Vec3& v);

// The triangles of a plane face (`outer` less `holes`, as indices into `points`; the holes may turn
// either way), each turned like the outer loop, appended as indices into `points`. False when the
// loops could not be covered exactly.
bool TriangulateFace(std::span<const Vec3> points, std::span<const std::uint32_t> outer,
                     std::span<const std::vector<std::uint32_t>> holes, std::vector<Triangle>& triangles);

// Whether the face's corners turn one way only (seen along its normal), straight corners allowed.
bool IsConvexFace(std::span<const Vec3> points, std::span<const std::uint32_t> face, Vec3 normal);

}  // namespace qto::geometry
