/*
 * Checks affine maps: composing them, inverting them and finding their uniform scale. Composition
 * and inversion are tested by sending sample points through the maps and comparing positions, so
 * the tests do not depend on how the coefficients are worked out. Maps that cannot be inverted, or
 * that do not scale alike in all directions, must give an empty optional.
 */
#include "geometry/transform.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "shapes_fixture.h"

namespace qto::geometry {
namespace {

using test::Near;

void ExpectSamePoint(Vec3 a, Vec3 b) {
  EXPECT_NEAR(a.x, b.x, 1e-12);
  EXPECT_NEAR(a.y, b.y, 1e-12);
  EXPECT_NEAR(a.z, b.z, 1e-12);
}

// A general affine map: sheared, scaled differently per axis, shifted.
Transform Skewed() {
  // The determinant is 2 * 3.08 - 0.5 * 0.9 = 5.71, well away from zero, so the map can be
  // inverted without losing the accuracy the tests ask for.
  Transform t;
  t.x = {2, 0.5, 0};
  t.y = {0.3, 1, 0.2};
  t.z = {0, -0.4, 3};
  t.origin = {5, -7, 11};
  return t;
}

TEST(Transform, ComposeAppliesTheInnerMapFirst) {
  const Transform outer = test::TurnAboutZ(0.7, {1, 2, 3});
  const Transform inner = Skewed();
  const Transform both = Compose(outer, inner);
  for (const Vec3 p : {Vec3{0, 0, 0}, Vec3{1, -2, 0.5}, Vec3{-3, 4, 10}}) {
    ExpectSamePoint(both.Apply(p), outer.Apply(inner.Apply(p)));
  }
  // Volumes multiply under composition; the turn contributes a factor of 1, so the product is that
  // of the skewed map.
  EXPECT_TRUE(Near(both.Determinant(), outer.Determinant() * inner.Determinant(), 1e-12));
}

TEST(Transform, InverseUndoesAnAffineMap) {
  const Transform t = Skewed();
  const auto inverse = Inverse(t);
  ASSERT_TRUE(inverse);
  for (const Vec3 p : {Vec3{0, 0, 0}, Vec3{1, -2, 0.5}, Vec3{-3, 4, 10}}) {
    // Both orders are tried, since the shift has to be undone correctly from either side.
    ExpectSamePoint(inverse->Apply(t.Apply(p)), p);
    ExpectSamePoint(t.Apply(inverse->Apply(p)), p);
  }
}

TEST(Transform, InverseRefusesSingularAndBrokenMaps) {
  Transform flat;
  flat.z = {1, 1, 0};  // in the plane of x and y
  EXPECT_FALSE(Inverse(flat));
  EXPECT_FALSE(Inverse(test::Scaling(1, 0, 1)));
  Transform broken;
  // The axes are intact here and their determinant is 1, so a check of the determinant alone would
  // let this map through.
  broken.origin.x = std::numeric_limits<double>::quiet_NaN();
  EXPECT_FALSE(Inverse(broken));
  Transform huge;
  huge.x.x = std::numeric_limits<double>::infinity();
  EXPECT_FALSE(Inverse(huge));
}

TEST(Transform, UniformScaleOfSimilaritiesOnly) {
  struct Case {
    const char* name;
    Transform map;
    std::optional<double> scale;
  };
  // The determinant is -27, but the scale is a length ratio and is expected as plus 3.
  Transform mirrorTimesThree = test::Scaling(-3, 3, 3);
  Transform turnedTwice = Compose(test::TurnAboutZ(0.3), test::Scaling(2, 2, 2));
  Transform sheared;
  // This axis has length sqrt(1.01), about 1.005, and is no longer at a right angle to x.
  sheared.y = {0.1, 1, 0};
  const Case cases[] = {
      {"identity", Transform{}, 1.0},
      {"rotation scaled by two", turnedTwice, 2.0},
      {"mirror scaled by three", mirrorTimesThree, 3.0},
      {"stretched along x", test::Scaling(2, 1, 1), std::nullopt},
      {"sheared", sheared, std::nullopt},
      {"collapsed", test::Scaling(0, 0, 0), std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto scale = UniformScale(c.map);
    // Has to stop the test on a mismatch, because both optionals are dereferenced below.
    ASSERT_EQ(scale.has_value(), c.scale.has_value());
    if (scale) {
      EXPECT_TRUE(Near(*scale, *c.scale, 1e-12));
    }
  }
}

}  // namespace
}  // namespace qto::geometry
