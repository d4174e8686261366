#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "geometry/overlap_volume.h"
#include "geometry/plane_clip.h"
#include "geometry/solid.h"
#include "geometry/swept_solids.h"
#include "shapes_fixture.h"

namespace qto::geometry {
namespace {

using test::kPi;
using test::Near;

// A frame whose profile plane is x-z and whose extrusion runs along -y (through a wall along x).
Transform AcrossWall(Vec3 origin) {
  Transform t;
  t.x = {1, 0, 0};
  t.y = {0, 0, 1};
  t.z = {0, -1, 0};
  t.origin = origin;
  return t;
}

Solid Extrude(const std::optional<Profile>& profile, const Transform& position, double depth,
              Vec3 direction = {0, 0, 1}) {
  EXPECT_TRUE(profile);
  auto solid = ExtrudedSolid(*profile, position, direction, depth);
  EXPECT_TRUE(solid);
  return *solid;
}

// A wall 5 long (x in [-2.5, 2.5]), 0.2 thick (y in [-0.1, 0.1]), 3 high.
Solid Wall() { return Extrude(RectangleProfile(5, 0.2), {}, 3); }

// A door-sized opening 0.9 wide, 2.1 high, centred at x, its sill at z, 1 deep through the wall.
Solid Door(double x, double z) { return Extrude(RectangleProfile(0.9, 2.1), AcrossWall({x, 0.5, z + 1.05}), 1); }

// A slab 4 x 4, 0.25 thick, from z = 0.
Solid Slab() { return Extrude(RectangleProfile(4, 4), {}, 0.25); }

TEST(OverlapVolume, OpeningsThroughWallsAndSlabs) {
  struct Case {
    const char* name;
    Solid element;
    Solid opening;
    double volume;
    double tolerance;
  };
  const double hole = kPi * 0.09 * 0.25;
  const Case cases[] = {
      {"door through a wall", Wall(), Door(0.5, 0), 0.9 * 2.1 * 0.2, 1e-12},
      {"door past the wall's end", Wall(), Door(2.5, 0), 0.45 * 2.1 * 0.2, 1e-12},
      {"door above the wall's top", Wall(), Door(0, 2), 0.9 * 1 * 0.2, 1e-12},
      {"door beside the wall", Wall(), Door(4, 0), 0, 1e-12},
      {"round hole through a slab", Slab(), Extrude(CircleProfile(0.3), test::Translation({0.5, 0.5, -1}), 2), hole,
       1e-12},
      {"round hole cut downward", Slab(),
       Extrude(CircleProfile(0.3), test::Translation({0.5, 0.5, 1}), 2, {0, 0, -1}), hole, 1e-12},
      {"round hole ending inside the slab", Slab(),
       Extrude(CircleProfile(0.3), test::Translation({0.5, 0.5, 0.1}), 2), kPi * 0.09 * 0.15, 1e-12},
      {"round hole half off the slab's edge", Slab(),
       Extrude(CircleProfile(0.3), test::Translation({2, 0, -1}), 2), hole / 2, 1e-9},
      {"round window through a wall", Wall(), Extrude(CircleProfile(0.3), AcrossWall({0, 0.5, 1.5}), 1),
       kPi * 0.09 * 0.2, 1e-9},
      {"wall placed and turned, door with it", Transformed(Wall(), test::TurnAboutZ(0.7, {30, -20, 4})),
       Transformed(Door(0.5, 0), test::TurnAboutZ(0.7, {30, -20, 4})), 0.9 * 2.1 * 0.2, 1e-12},
      // Leaning by half its rise: any level cuts it 0.2 thick, so the door takes 0.2 deep slices.
      {"leaning wall", Extrude(RectangleProfile(5, 0.2), {}, 3, {0, 1, 2}),
       Extrude(RectangleProfile(0.9, 2.1), AcrossWall({0.5, 3, 1.25}), 6), 0.9 * 2.1 * 0.2, 1e-12},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto overlap = OverlapVolume(c.element, c.opening);
    ASSERT_TRUE(overlap);
    EXPECT_TRUE(Near(*overlap, c.volume, c.tolerance));
  }
}

TEST(OverlapVolume, SlabWithAHoleOnlyCountsItsMaterial) {
  // A 4 x 4 slab with a 1 x 1 hole at its centre; openings in and around the hole.
  auto profile = ArbitraryProfile({{{-2, -2}, {2, -2}, {2, 2}, {-2, 2}}, {}},
                                  {{{{-0.5, -0.5}, {0.5, -0.5}, {0.5, 0.5}, {-0.5, 0.5}}, {}}});
  const Solid slab = Extrude(profile, {}, 0.25);
  const Solid inHole = Extrude(RectangleProfile(0.4, 0.4), test::Translation({0, 0, -1}), 2);
  const Solid overHole = Extrude(RectangleProfile(2, 2), test::Translation({0, 0, -1}), 2);
  const Solid besideHole = Extrude(RectangleProfile(0.5, 0.5), test::Translation({1.25, 0, -1}), 2);
  EXPECT_TRUE(Near(*OverlapVolume(slab, inHole), 0, 1e-12));
  EXPECT_TRUE(Near(*OverlapVolume(slab, overHole), (4 - 1) * 0.25, 1e-12));
  EXPECT_TRUE(Near(*OverlapVolume(slab, besideHole), 0.25 * 0.25, 1e-12));
}

TEST(OverlapVolume, ConvexMeshElements) {
  const auto box = FacetedSolid(test::BoxMesh({-2.5, -0.1, 0}, {2.5, 0.1, 3}));
  ASSERT_TRUE(box);
  EXPECT_TRUE(Near(*OverlapVolume(*box, Door(0.5, 0)), 0.9 * 2.1 * 0.2, 1e-12));
  // Cut under a sloped roof it is still convex.
  const auto sloped = ClipByPlane(*box, {Normalized({-1, 0, 2}), 4 / std::sqrt(5.0)});
  ASSERT_TRUE(sloped);
  // At x in [0.05, 0.95] the roof is at 2 + x / 2 >= 2.025, above the door's head at 2.1 only in part.
  const auto overlap = OverlapVolume(*sloped, Door(0.5, 0));
  ASSERT_TRUE(overlap);
  // Door head at 2.1; the roof z = 2 + x / 2 crosses it at x = 0.2: the triangle above is cut off.
  const double lost = 0.5 * 0.15 * 0.075 * 0.2;
  EXPECT_TRUE(Near(*overlap, 0.9 * 2.1 * 0.2 - lost, 1e-12));
}

TEST(OverlapVolume, NoneWhenItCannotBeExact) {
  // A non-convex mesh without a prism: an L of two boxes.
  Mesh l = test::BoxMesh({0, 0, 0}, {2, 1, 1});
  const Mesh arm = test::BoxMesh({0, 1, 0}, {1, 2, 1});
  l.Append(arm);
  const auto lSolid = FacetedSolid(l);
  ASSERT_TRUE(lSolid);
  EXPECT_FALSE(OverlapVolume(*lSolid, Door(0.5, 0)));

  // An opening that does not close.
  Solid open = Door(0.5, 0);
  open.closed = false;
  EXPECT_FALSE(OverlapVolume(Wall(), open));
  EXPECT_FALSE(OverlapVolume(Wall(), Solid{}));

  // Coordinates that are not numbers give nothing, not a number.
  Solid broken = Door(0.5, 0);
  broken.mesh.vertices[0].x = std::numeric_limits<double>::quiet_NaN();
  EXPECT_FALSE(OverlapVolume(Wall(), broken));
  EXPECT_FALSE(OverlapVolume(broken, Door(0.5, 0)));
}

}  // namespace
}  // namespace qto::geometry
