// Booleans of closed polyhedral solids (union, difference, intersection), computed exactly with
// rational arithmetic so that shared faces and touching edges come out right; the only place the
// geometry layer depends on the exact-arithmetic library, which none of its headers name.
#pragma once

#include <optional>
#include <span>

#include "geometry/mesh.h"

namespace qto::geometry {

// Each takes two closed meshes with outward faces and gives the closed mesh of the result (empty
// when the result is empty). None when an input is not closed, bounds itself (self-intersects),
// has a coordinate that is not finite, or the computation fails.
std::optional<Mesh> BooleanDifference(const Mesh& a, const Mesh& b);
std::optional<Mesh> BooleanUnion(const Mesh& a, const Mesh& b);
std::optional<Mesh> BooleanIntersection(const Mesh& a, const Mesh& b);
// `a` less each of `cuts` in turn, what is left kept exact from one cut to the next: rounded to
// doubles, a result's slivers often cross and it is refused as the next operand.
std::optional<Mesh> BooleanDifferences(const Mesh& a, std::span<const Mesh> cuts);

}  // namespace qto::geometry
