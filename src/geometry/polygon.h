// Plane polygons given as points: their signed area, whether a point lies inside, whether edges
// cross, and their triangulation (ear clipping, holes joined to the outer boundary by bridges).
// The profiles, the caps of swept solids and the caps of clipped meshes build on these.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "geometry/vec.h"

namespace qto::geometry {

// Counter-clockwise positive (the shoelace formula, taken about the first point for precision).
double PolygonArea(std::span<const Vec2> polygon);

enum class Side { kOutside, kBoundary, kInside };
// Where `p` lies with respect to the polygon; within `tolerance` of an edge counts as the boundary.
Side PointInPolygon(Vec2 p, std::span<const Vec2> polygon, double tolerance);

// Whether two edges that share no end cross each other at a point inside both (touching or
// overlapping collinear edges do not count). Quadratic: meant for loops of up to a few thousand
// points.
bool HasProperCrossing(std::span<const Vec2> polygon);
// Whether an edge of `a` properly crosses an edge of `b`.
bool PolygonsCross(std::span<const Vec2> a, std::span<const Vec2> b);

using Triangle = std::array<std::uint32_t, 3>;

// Triangles covering the region inside `outer` (counter-clockwise) and outside each hole
// (clockwise), as indices into `points`, each counter-clockwise. Collinear corners give triangles
// of no area, so that every boundary edge is the edge of exactly one triangle. Appends to
// `triangles`; false when the loops are too broken to cover (some triangles may be missing).
bool TriangulatePolygon(std::span<const Vec2> points, std::span<const std::uint32_t> outer,
                        std::span<const std::vector<std::uint32_t>> holes, std::vector<Triangle>& triangles);

// The same for loops given as polygons, the outer first: indices into their concatenation.
std::vector<Triangle> TriangulateLoops(std::span<const std::vector<Vec2>> loops);

}  // namespace qto::geometry
