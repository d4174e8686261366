// Affine maps of space: p' = origin + p.x * x + p.y * y + p.z * z. Placements give rigid ones;
// a mapped item's operator may scale, uniformly or not, and mirror.
#pragma once

#include <optional>

#include "geometry/vec.h"

namespace qto::geometry {

struct Transform {
  Vec3 x{1, 0, 0};
  Vec3 y{0, 1, 0};
  Vec3 z{0, 0, 1};
  Vec3 origin{};

  Vec3 Apply(Vec3 p) const { return origin + p.x * x + p.y * y + p.z * z; }
  Vec3 ApplyToDirection(Vec3 d) const { return d.x * x + d.y * y + d.z * z; }
  // Volumes scale by its absolute value; a negative one mirrors (faces turn inside out).
  double Determinant() const { return Dot(x, Cross(y, z)); }
};

// outer after inner: Compose(outer, inner).Apply(p) == outer.Apply(inner.Apply(p)).
Transform Compose(const Transform& outer, const Transform& inner);
// None when the map is singular (or its figures not finite).
std::optional<Transform> Inverse(const Transform& transform);
// The single factor every length is multiplied by, when the map is a rotation (or mirror) times a
// uniform scale; none otherwise.
std::optional<double> UniformScale(const Transform& transform, double tolerance = 1e-9);

// The 2D counterpart, for profile positions: p' = origin + p.x * x + p.y * y.
struct Transform2D {
  Vec2 x{1, 0};
  Vec2 y{0, 1};
  Vec2 origin{};

  Vec2 Apply(Vec2 p) const { return origin + p.x * x + p.y * y; }
  double Determinant() const { return Cross(x, y); }
};

}  // namespace qto::geometry
