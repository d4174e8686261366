// Small solids the geometry tests share: a box as a hand-made mesh, maps, and a relative check.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "geometry/mesh.h"
#include "geometry/transform.h"

namespace qto::geometry::test {

inline constexpr double kPi = std::numbers::pi;
// What a right-angled fillet of radius 1 takes from (or adds to) a sharp corner.
inline constexpr double kCorner = 1 - kPi / 4;

// An axis-aligned box from `low` to `high`, faces outward.
inline Mesh BoxMesh(Vec3 low, Vec3 high) {
  Mesh mesh;
  for (int i = 0; i < 8; ++i) {
    mesh.AddVertex({i & 1 ? high.x : low.x, i & 2 ? high.y : low.y, i & 4 ? high.z : low.z});
  }
  const std::uint32_t faces[6][4] = {{0, 2, 3, 1}, {4, 5, 7, 6}, {0, 1, 5, 4},
                                     {2, 6, 7, 3}, {0, 4, 6, 2}, {1, 3, 7, 5}};
  for (const auto& face : faces) mesh.AddFace(face);
  return mesh;
}

inline Transform Translation(Vec3 offset) {
  Transform t;
  t.origin = offset;
  return t;
}

inline Transform Scaling(double sx, double sy, double sz) {
  Transform t;
  t.x = {sx, 0, 0};
  t.y = {0, sy, 0};
  t.z = {0, 0, sz};
  return t;
}

// A rotation by `angle` about z, then a shift.
inline Transform TurnAboutZ(double angle, Vec3 offset = {}) {
  Transform t;
  t.x = {std::cos(angle), std::sin(angle), 0};
  t.y = {-std::sin(angle), std::cos(angle), 0};
  t.origin = offset;
  return t;
}

// |actual - expected| within `relative` of |expected| (or of 1 when expected is 0).
inline ::testing::AssertionResult Near(double actual, double expected, double relative = 1e-9) {
  const double scale = expected == 0 ? 1 : std::abs(expected);
  if (std::abs(actual - expected) <= relative * scale) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << actual << " is not " << expected << " within " << relative
                                       << " relative (off by " << (actual - expected) << ")";
}

}  // namespace qto::geometry::test
