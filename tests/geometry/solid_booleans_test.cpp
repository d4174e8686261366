#include "geometry/solid_booleans.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>
#include <string_view>
#include <vector>

#include "geometry/overlap_volume.h"
#include "geometry/solid.h"
#include "geometry/swept_solids.h"
#include "shapes_fixture.h"

namespace qto::geometry {
namespace {

using test::BoxMesh;
using test::kPi;
using test::Near;

using Boolean = std::optional<Mesh> (*)(const Mesh&, const Mesh&);

// A prism of the polygon (counter-clockwise in x-y) from z = 0 up by `height`, as a mesh only.
Mesh PrismMesh(std::vector<Vec2> points, double height) {
  const std::vector<double> straight(points.size(), 0);
  const std::optional<Profile> profile = ArbitraryProfile(Loop{std::move(points), straight});
  EXPECT_TRUE(profile);
  const std::optional<Solid> solid = ExtrudedSolid(*profile, {}, {0, 0, 1}, height);
  EXPECT_TRUE(solid);
  return solid->mesh;
}

// The result closed and enclosing `volume`.
void ExpectSolid(const std::optional<Mesh>& result, double volume) {
  ASSERT_TRUE(result);
  EXPECT_TRUE(IsClosed(*result));
  EXPECT_TRUE(Near(Volume(*result), volume));
}

struct BooleanCase {
  std::string_view name;
  Boolean operation;
  double volume;
};

class BoxesBoolean : public testing::TestWithParam<BooleanCase> {};

// A 2 x 1 x 1 box and another shifted by (1, 0.5, 0): they share a 1 x 0.5 x 1 block.
TEST_P(BoxesBoolean, MatchesTheVolumeByHand) {
  const Mesh a = BoxMesh({0, 0, 0}, {2, 1, 1});
  const Mesh b = BoxMesh({1, 0.5, 0}, {3, 1.5, 1});
  ExpectSolid(GetParam().operation(a, b), GetParam().volume);
}

INSTANTIATE_TEST_SUITE_P(Overlapping, BoxesBoolean,
                         testing::Values(BooleanCase{"Union", &BooleanUnion, 2 + 2 - 0.5},
                                         BooleanCase{"Difference", &BooleanDifference, 2 - 0.5},
                                         BooleanCase{"Intersection", &BooleanIntersection, 0.5}),
                         [](const testing::TestParamInfo<BooleanCase>& info) { return std::string(info.param.name); });

TEST(SolidBooleans, DisjointSolidsIntersectInNothing) {
  const std::optional<Mesh> none = BooleanIntersection(BoxMesh({0, 0, 0}, {1, 1, 1}), BoxMesh({2, 0, 0}, {3, 1, 1}));
  ASSERT_TRUE(none);
  EXPECT_EQ(none->FaceCount(), 0u);
}

// A beam 2 long, 0.2 wide, 0.3 deep.
Mesh Beam() { return BoxMesh({0, 0, 0}, {2, 0.2, 0.3}); }

TEST(SolidBooleans, ASquareHoleThroughABeam) {
  // 0.1 x 0.1 across the beam's width, poking out on both sides: 0.1 * 0.1 * 0.2 goes.
  const Mesh hole = BoxMesh({0.95, -0.1, 0.1}, {1.05, 0.3, 0.2});
  ExpectSolid(BooleanDifference(Beam(), hole), 0.12 - 0.002);
}

TEST(SolidBooleans, ARoundHoleThroughABeamTakesTheTessellatedCylinder) {
  // A cylinder of radius 0.05 along y: its mesh is the 64-gon of the default tessellation, whose
  // area is 32 r^2 sin(2 pi / 64), so 0.2 of it (the beam's width) goes, not pi r^2 0.2.
  Transform alongY;
  alongY.x = {1, 0, 0};
  alongY.y = {0, 0, -1};
  alongY.z = {0, 1, 0};
  alongY.origin = {1, -0.1, 0.15};
  const std::optional<Solid> cylinder = ExtrudedSolid(*CircleProfile(0.05), alongY, {0, 0, 1}, 0.4);
  ASSERT_TRUE(cylinder);
  const double polygonArea = 32 * 0.05 * 0.05 * std::sin(2 * kPi / 64);
  ASSERT_TRUE(Near(Volume(cylinder->mesh), polygonArea * 0.4));
  ExpectSolid(BooleanDifference(Beam(), cylinder->mesh), 0.12 - polygonArea * 0.2);
}

TEST(SolidBooleans, AnLShapedIntersection) {
  // The L of a 2 x 2 square less its 1 x 1 top right quarter, 1 high, met by a box over its corner
  // [0.5, 1.5]^2: the box's 1 x 1 less the notch's 0.5 x 0.5.
  const Mesh l = PrismMesh({{0, 0}, {2, 0}, {2, 1}, {1, 1}, {1, 2}, {0, 2}}, 1);
  ExpectSolid(BooleanIntersection(l, BoxMesh({0.5, 0.5, -1}, {1.5, 1.5, 2})), 1 - 0.25);
}

// An open box, a NaN corner, two boxes in one mesh crossing each other, a box turned inside out and
// an empty mesh: refused on either side, never a crash.
TEST(SolidBooleans, RefusedInputGivesNone) {
  const Mesh box = BoxMesh({0, 0, 0}, {1, 1, 1});
  Mesh open;
  Mesh inward;
  open.vertices = inward.vertices = box.vertices;
  for (size_t f = 0; f < box.FaceCount(); ++f) {
    const auto face = box.Face(f);
    if (f > 0) open.AddFace(face);
    const std::vector<std::uint32_t> reversed(face.rbegin(), face.rend());
    inward.AddFace(reversed);
  }
  Mesh nan = box;
  nan.vertices[3].y = std::numeric_limits<double>::quiet_NaN();
  Mesh selfCrossing = box;
  selfCrossing.Append(BoxMesh({0.5, 0.5, 0.5}, {1.5, 1.5, 1.5}));
  const Mesh other = BoxMesh({0.5, 0, 0}, {2, 1, 1});
  for (const Mesh& bad : {open, nan, selfCrossing, inward, Mesh{}}) {
    for (Boolean operation : {&BooleanUnion, &BooleanDifference, &BooleanIntersection}) {
      EXPECT_FALSE(operation(bad, other));
      EXPECT_FALSE(operation(other, bad));
    }
  }
}

// The L-shaped slab of a 4 x 4 square less its 2 x 2 top right quarter, 0.2 thick, read as a brep:
// neither a prism nor convex, so only the general intersection measures an opening in it.
Solid LSlab() {
  std::optional<Solid> slab = FacetedSolid(PrismMesh({{0, 0}, {4, 0}, {4, 2}, {2, 2}, {2, 4}, {0, 4}}, 0.2));
  EXPECT_TRUE(slab && slab->closed && !slab->sweep);
  return *slab;
}

struct OverlapCase {
  std::string_view name;
  Vec3 low, high;  // the opening, a brep box through the slab
  double volume;
};

class LSlabOverlap : public testing::TestWithParam<OverlapCase> {};

TEST_P(LSlabOverlap, IsTheGeneralIntersection) {
  const std::optional<Solid> opening = FacetedSolid(BoxMesh(GetParam().low, GetParam().high));
  ASSERT_TRUE(opening);
  const std::optional<double> overlap = OverlapVolume(LSlab(), *opening);
  ASSERT_TRUE(overlap);
  EXPECT_TRUE(Near(*overlap, GetParam().volume));
}

INSTANTIATE_TEST_SUITE_P(
    Openings, LSlabOverlap,
    testing::Values(OverlapCase{"InsideOneArm", {2.5, 0.5, -0.1}, {3.5, 1.5, 0.3}, 1 * 1 * 0.2},
                    // Over the inner corner: 2 x 2 less the notch's 1 x 1 (its convex hull would give 0.8).
                    OverlapCase{"AcrossTheInnerCorner", {1, 1, -0.1}, {3, 3, 0.3}, 3 * 0.2},
                    OverlapCase{"InTheNotch", {2.5, 2.5, -0.1}, {3.5, 3.5, 0.3}, 0}),
    [](const testing::TestParamInfo<OverlapCase>& info) { return std::string(info.param.name); });

TEST(SolidBooleans, AnOpeningTheBooleansRefuseIsNotMeasured) {
  Solid opening = *FacetedSolid(BoxMesh({1, 1, -0.1}, {3, 3, 0.3}));
  opening.mesh.Append(BoxMesh({1.5, 1.5, 0}, {2.5, 2.5, 0.4}));  // closed, but crossing itself
  EXPECT_FALSE(OverlapVolume(LSlab(), opening));
}

}  // namespace
}  // namespace qto::geometry
