/*
 * Cuts solids with planes through ClipByPlane and compares the remaining volume with values worked
 * out by hand or taken from the uncut mesh. Helpers build faceted boxes and swept prisms and scale
 * a plane to unit normal. The tests then cover single cuts, ring caps, planes that remove nothing
 * or everything, and cuts fed into further cuts.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "geometry/plane_clip.h"
#include "geometry/solid.h"
#include "geometry/swept_solids.h"
#include "shapes_fixture.h"

namespace qto::geometry {
namespace {

using test::kPi;
using test::Near;

Solid Box(Vec3 low, Vec3 high) {
  auto solid = FacetedSolid(test::BoxMesh(low, high));
  EXPECT_TRUE(solid);
  return *solid;
}

// Sweeps along +z from the origin, so the solid spans z = 0 to depth; the cut planes below rely on
// that.
Solid Extrude(const std::optional<Profile>& profile, double depth) {
  EXPECT_TRUE(profile);
  auto solid = ExtrudedSolid(*profile, {}, {0, 0, 1}, depth);
  EXPECT_TRUE(solid);
  return *solid;
}

// Keeps the side where normal · p <= offset. Dividing both by the length leaves the plane where it
// was: {-1, 0, 2} with 4 stays z <= 2 + x / 2. The normal must not be zero.
Plane Keep(Vec3 normal, double offset) {
  const double length = Length(normal);
  return {(1 / length) * normal, offset / length};
}

// A U in the xy plane, open towards +y: a base [0,3]x[0,1] and arms [0,1]x[1,3], [2,3]x[1,3].
Solid UPrism() {
  auto profile = ArbitraryProfile({{{0, 0}, {3, 0}, {3, 3}, {2, 3}, {2, 1}, {1, 1}, {1, 3}, {0, 3}}, {}});
  return Extrude(profile, 1);
}

TEST(ClipByPlane, CutsAndClosesTheSolid) {
  struct Case {
    const char* name;
    Solid solid;
    Plane keep;
    double volume;
  };
  // Negating both normal and offset keeps the other side of the same plane, hence 1/6 and 5/6 of
  // the cube.
  const Case cases[] = {
      {"unit cube, lower half", Box({0, 0, 0}, {1, 1, 1}), Keep({0, 0, 1}, 0.5), 0.5},
      {"unit cube under x + y + z = 1", Box({0, 0, 0}, {1, 1, 1}), Keep({1, 1, 1}, 1), 1.0 / 6},
      {"unit cube above x + y + z = 1", Box({0, 0, 0}, {1, 1, 1}), Keep({-1, -1, -1}, -1), 5.0 / 6},
      {"wall under a sloped roof", Box({0, 0, 0}, {4, 0.2, 3}), Keep({-1, 0, 2}, 4), 0.2 * (5 + 6)},
      {"U across both arms: two caps", UPrism(), Keep({0, -1, 0}, -2), 2},
      {"U across its base", UPrism(), Keep({0, 1, 0}, 0.5), 1.5},
      {"U lengthwise through an arm", UPrism(), Keep({1, 0, 0}, 0.5), 1.5},
      {"box through a corner edge", Box({0, 0, 0}, {1, 1, 1}), Keep({1, 1, 0}, 1), 0.5},
  };
  // The roof z = 2 + x / 2 meets the wall's top (3) at x = 2: 5 under the slope, 6 beyond.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto clipped = ClipByPlane(c.solid, c.keep);
    ASSERT_TRUE(clipped);
    EXPECT_TRUE(clipped->closed);
    EXPECT_TRUE(IsClosed(clipped->mesh));
    EXPECT_TRUE(Near(Volume(clipped->mesh), c.volume, 1e-12));
    // A cut solid is no longer the plain sweep it came from, so neither the sweep nor its exact
    // volume may survive.
    EXPECT_FALSE(clipped->sweep);
    EXPECT_FALSE(clipped->exactVolume);
    // Nothing is left beyond the plane.
    const auto [low, high] = Extent(clipped->mesh, c.keep.normal);
    // Extent is comparable with the offset only because Keep made the normal unit length.
    EXPECT_LE(high, c.keep.offset + 1e-12);
  }
}

TEST(ClipByPlane, TubeCutAcrossGetsARingCap) {
  const Solid tube = Extrude(CircleHollowProfile(0.5, 0.1), 2);
  const auto half = ClipByPlane(tube, Keep({0, 0, 1}, 1));
  ASSERT_TRUE(half);
  EXPECT_TRUE(half->closed);
  EXPECT_TRUE(Near(Volume(half->mesh), Volume(tube.mesh) / 2, 1e-12));
  // With height 2, half the volume equals the ring's area A. The half tube has half the side
  // surface plus two rings, which is (whole surface + 2A) / 2.
  EXPECT_TRUE(Near(SurfaceArea(half->mesh), (SurfaceArea(tube.mesh) + 2 * (Volume(tube.mesh) / 2)) / 2, 1e-12));
  // Lengthwise, through the hole: two separate pieces, each closed.
  const auto side = ClipByPlane(tube, Keep({1, 0, 0}, 0));
  ASSERT_TRUE(side);
  EXPECT_TRUE(side->closed);
  EXPECT_TRUE(Near(Volume(side->mesh), Volume(tube.mesh) / 2, 1e-12));
}

TEST(ClipByPlane, PlanesThatCutNothingOffOrKeepNothing) {
  const Solid cube = Extrude(RectangleProfile(1, 1), 1);
  const auto untouched = ClipByPlane(cube, Keep({0, 0, 1}, 2));
  ASSERT_TRUE(untouched);
  EXPECT_TRUE(untouched->sweep);
  EXPECT_TRUE(untouched->exactVolume);
  const auto flush = ClipByPlane(cube, Keep({0, 0, 1}, 1));  // through the top face
  ASSERT_TRUE(flush);
  EXPECT_TRUE(flush->sweep);
  EXPECT_FALSE(ClipByPlane(cube, Keep({0, 0, 1}, -1)));
  EXPECT_FALSE(ClipByPlane(cube, Keep({0, 0, 1}, 0)));  // only the bottom face touches it
  // Built without Keep, which would divide by the zero length.
  EXPECT_FALSE(ClipByPlane(cube, {{0, 0, 0}, 1}));
  EXPECT_FALSE(ClipByPlane(cube, {{0, 0, 1}, std::numeric_limits<double>::quiet_NaN()}));
  EXPECT_FALSE(ClipByPlane(Solid{}, Keep({0, 0, 1}, 0)));
}

TEST(ClipByPlane, RepeatedCutsStayClosed) {
  // A cylinder trimmed by four sloped planes, one after another.
  auto solid = std::optional<Solid>(Extrude(CircleProfile(1), 3));
  // Two planes slope the top, the third raises the bottom to z >= 0.3 + 0.2x + 0.2y, and the last
  // is vertical.
  const Plane planes[] = {Keep({0.3, 0, 1}, 2.5), Keep({0, -0.4, 1}, 2.2), Keep({0.2, 0.2, -1}, -0.3),
                          Keep({1, 1, 0}, 0.8)};
  double volume = Volume(solid->mesh);
  for (const Plane& plane : planes) {
    solid = ClipByPlane(*solid, plane);
    ASSERT_TRUE(solid);
    EXPECT_TRUE(solid->closed);
    const double now = Volume(solid->mesh);
    // Strictly less, so each plane must really remove something from what the earlier ones left.
    EXPECT_LT(now, volume);
    EXPECT_GT(now, 0);
    volume = now;
  }
}

}  // namespace
}  // namespace qto::geometry
