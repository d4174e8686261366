// Composition, inversion and the uniform scale factor of affine maps.
#include "geometry/transform.h"

#include <algorithm>
#include <cmath>

namespace qto::geometry {

Transform Compose(const Transform& outer, const Transform& inner) {
  Transform result;
  result.x = outer.ApplyToDirection(inner.x);
  result.y = outer.ApplyToDirection(inner.y);
  result.z = outer.ApplyToDirection(inner.z);
  result.origin = outer.Apply(inner.origin);
  return result;
}

std::optional<Transform> Inverse(const Transform& transform) {
  const Transform& t = transform;
  if (!IsFinite(t.x) || !IsFinite(t.y) || !IsFinite(t.z) || !IsFinite(t.origin)) return std::nullopt;
  const double det = t.Determinant();
  // Singular relative to the columns' own size, so that millimetre and kilometre maps are judged alike.
  const double scale = Length(t.x) * Length(t.y) * Length(t.z);
  if (!(std::abs(det) > 1e-12 * scale) || !std::isfinite(1 / det)) return std::nullopt;
  // The inverse matrix's rows are the cross products of the columns over the determinant.
  const Vec3 r0 = (1 / det) * Cross(t.y, t.z);
  const Vec3 r1 = (1 / det) * Cross(t.z, t.x);
  const Vec3 r2 = (1 / det) * Cross(t.x, t.y);
  Transform inverse;
  inverse.x = {r0.x, r1.x, r2.x};
  inverse.y = {r0.y, r1.y, r2.y};
  inverse.z = {r0.z, r1.z, r2.z};
  inverse.origin = -Vec3{Dot(r0, t.origin), Dot(r1, t.origin), Dot(r2, t.origin)};
  if (!IsFinite(inverse.x) || !IsFinite(inverse.y) || !IsFinite(inverse.z) || !IsFinite(inverse.origin)) {
    return std::nullopt;
  }
  return inverse;
}

std::optional<double> UniformScale(const Transform& transform, double tolerance) {
  const Vec3 columns[3] = {transform.x, transform.y, transform.z};
  double lengths[3];
  for (int i = 0; i < 3; ++i) lengths[i] = Length(columns[i]);
  const double s = (lengths[0] + lengths[1] + lengths[2]) / 3;
  if (!(s > 0) || !std::isfinite(s)) return std::nullopt;
  for (int i = 0; i < 3; ++i) {
    if (std::abs(lengths[i] - s) > tolerance * s) return std::nullopt;
    for (int j = i + 1; j < 3; ++j) {
      if (std::abs(Dot(columns[i], columns[j])) > tolerance * s * s) return std::nullopt;
    }
  }
  return s;
}

}  // namespace qto::geometry
