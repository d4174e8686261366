/*
 * Feeds small STEP texts to the readers of points, directions, placements and transformation
 * operators, and compares the results with frames worked out by hand. Single instances go through
 * ReadWith, which calls one reader function with a fresh context. Chains of local placements go
 * through ShapeReader::Placement, or through PlacementReader::World where the reason for a failure
 * matters. Failure looks different at each level: the reader functions throw Unreadable, Placement
 * returns no frame, and World reports a reason.
 */
#include "geometry/placement_reader.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "geometry/shape_reader.h"
#include "geometry/step_text.h"

namespace qto::geometry {
namespace {

using test::StepText;

// The tolerance is absolute and applies to each coordinate. The checks do not stop the test, so
// one wrong vector reports all its wrong coordinates.
void ExpectNear(Vec3 actual, Vec3 expected) {
  EXPECT_NEAR(actual.x, expected.x, 1e-12);
  EXPECT_NEAR(actual.y, expected.y, 1e-12);
  EXPECT_NEAR(actual.z, expected.z, 1e-12);
}

// Reads one instance through the given reader, as "#id".
template <typename Reader>
auto ReadWith(const StepText& text, Reader reader, const char* reference) {
  // The auto return type hands back a value rather than a reference, so the result outlives these
  // options and the context, which end with the call.
  const ShapeReaderOptions options;
  const ReadContext context(text.instances(), options);
  return reader(context, reference);
}

TEST(Placement, Axis2Placement3DTakesItsDefaultsAndSquaresTheReference) {
  const StepText text(
      "#1=IFCCARTESIANPOINT((1.,2.,3.));\n"
      "#2=IFCDIRECTION((0.,0.,2.));\n"
      "#3=IFCDIRECTION((1.,1.,5.));\n"  // not orthogonal to z: its part across z counts
      "#4=IFCAXIS2PLACEMENT3D(#1,#2,#3);\n"
      "#5=IFCAXIS2PLACEMENT3D(#1,$,$);\n"
      "#6=IFCDIRECTION((1.,0.,0.));\n"
      "#7=IFCAXIS2PLACEMENT3D(#1,#6,$);\n"  // an axis along x takes y as its reference
      "#8=IFCAXIS2PLACEMENT3D(#1,#2,#2);\n"  // reference along the axis
      "#9=IFCAXIS2PLACEMENT2D(#1,#10);\n"
      "#10=IFCDIRECTION((1.,1.));\n"
      "#11=IFCAXIS2PLACEMENT2D(#1,#3);\n");  // a direction out of the plane
  const Transform t = ReadWith(text, ReadAxis2Placement, "#4");
  // The axis (0, 0, 2) must come back with length 1. Taking the z part off the reference (1, 1, 5)
  // leaves (1, 1, 0), which normalises to (r, r, 0); y is then z cross x, or (-r, r, 0).
  const double r = 1 / std::sqrt(2.0);
  ExpectNear(t.origin, {1, 2, 3});
  ExpectNear(t.z, {0, 0, 1});
  ExpectNear(t.x, {r, r, 0});
  ExpectNear(t.y, {-r, r, 0});

  const Transform defaults = ReadWith(text, ReadAxis2Placement, "#5");
  ExpectNear(defaults.x, {1, 0, 0});
  ExpectNear(defaults.y, {0, 1, 0});
  ExpectNear(defaults.z, {0, 0, 1});

  const Transform alongX = ReadWith(text, ReadAxis2Placement, "#7");
  ExpectNear(alongX.z, {1, 0, 0});
  ExpectNear(alongX.x, {0, 1, 0});
  // Still right-handed: (1, 0, 0) cross (0, 1, 0) is (0, 0, 1).
  ExpectNear(alongX.y, {0, 0, 1});

  // With reference and axis parallel, no part across the axis is left to normalise. A reference
  // that is given but useless fails; it does not fall back to the default.
  EXPECT_THROW(ReadWith(text, ReadAxis2Placement, "#8"), Unreadable);
  EXPECT_THROW(ReadWith(text, ReadAxis2Placement, "#1"), Unreadable);   // not a placement
  EXPECT_THROW(ReadWith(text, ReadAxis2Placement, "#99"), Unreadable);  // no such instance
  // An unset placement means the identity frame, while a reference to an instance that does not
  // exist throws.
  const Transform identity = ReadWith(text, ReadAxis2Placement, "$");
  ExpectNear(identity.x, {1, 0, 0});

  // The same direction #3 served as a 3D reference above, where its z part was dropped. In 2D a z
  // part of 5 is refused.
  EXPECT_THROW(ReadWith(text, ReadAxis2Placement2D, "#11"), Unreadable);
  const Transform2D planar = ReadWith(text, ReadAxis2Placement2D, "#9");
  EXPECT_NEAR(planar.origin.x, 1, 1e-12);
  EXPECT_NEAR(planar.x.x, r, 1e-12);
  EXPECT_NEAR(planar.y.x, -r, 1e-12);
  EXPECT_NEAR(planar.y.y, r, 1e-12);
}

TEST(Placement, ADirectionOrPointThatIsNotFiniteFails) {
  const StepText text(
      "#1=IFCDIRECTION((0.,0.,0.));\n"
      "#2=IFCDIRECTION((1.E400,0.,0.));\n"
      "#3=IFCCARTESIANPOINT((1.,NaN,0.));\n"
      "#4=IFCCARTESIANPOINT(());\n"
      "#5=IFCCARTESIANPOINT((1.,2.));\n");
  // A zero vector has no direction, and 1.E400 is beyond the largest double, about 1.8E308.
  EXPECT_THROW(ReadWith(text, ReadDirection, "#1"), Unreadable);
  EXPECT_THROW(ReadWith(text, ReadDirection, "#2"), Unreadable);
  EXPECT_THROW(ReadWith(text, ReadPoint, "#3"), Unreadable);
  EXPECT_THROW(ReadWith(text, ReadPoint, "#4"), Unreadable);
  // A point with two coordinates lies at z = 0, but an empty list is refused.
  ExpectNear(ReadWith(text, ReadPoint, "#5"), {1, 2, 0});
}

// Points are read in one pass when written plainly, and the general way otherwise: every way of
// writing them gives the same point, and every broken one fails.
TEST(Placement, PointsReadTheSameHoweverTheyAreWritten) {
  struct Case {
    const char* coordinates;
    std::optional<Vec3> point;  // none: unreadable
  };
  // Coordinates left off the end count as 0, so (7) reads as (7, 0, 0), but an empty place between
  // commas or after the last one is an error. So are a fourth coordinate, text after the list, an
  // exponent without digits and a reference in place of a number.
  const std::vector<Case> cases = {
      {"(1.,2.,3.)", Vec3{1, 2, 3}},
      {"(1.5E-3,-2.,0.25)", Vec3{0.0015, -2, 0.25}},
      {"(-.5,2.)", Vec3{-0.5, 2, 0}},
      {"(7)", Vec3{7, 0, 0}},
      {"( 1., 2. ,3. )", Vec3{1, 2, 3}},
      {"(+1.,2.,3.)", Vec3{1, 2, 3}},
      {"(IFCLENGTHMEASURE(1.),2.,3.)", Vec3{1, 2, 3}},
      {"(1.,2.,3.,4.)", std::nullopt},
      {"(1.,,3.)", std::nullopt},
      {"(1.,2.,)", std::nullopt},
      {"(1.,2.,3.)x", std::nullopt},
      {"(1.5e,2.,3.)", std::nullopt},
      {"(-inf,0.,0.)", std::nullopt},
      {"(1E400,0.,0.)", std::nullopt},
      {"(#5,0.,0.)", std::nullopt},
      {"()", std::nullopt},
  };
  for (const Case& c : cases) {
    const StepText text(std::string("#1=IFCCARTESIANPOINT(") + c.coordinates + ");\n");
    if (!c.point) {
      EXPECT_THROW(ReadWith(text, ReadPoint, "#1"), Unreadable) << c.coordinates;
      continue;
    }
    // Declared outside the macro so that the checks below can use it; a throw is then reported
    // with the coordinates that caused it.
    Vec3 point{};
    ASSERT_NO_THROW(point = ReadWith(text, ReadPoint, "#1")) << c.coordinates;
    // Compared without tolerance: each way of writing a number must round to the same double as
    // the literal in the table.
    EXPECT_EQ(point.x, c.point->x) << c.coordinates;
    EXPECT_EQ(point.y, c.point->y) << c.coordinates;
    EXPECT_EQ(point.z, c.point->z) << c.coordinates;
  }
}

TEST(Placement, ALocalPlacementChainComposesFromTheWorldDown) {
  // A storey 3 up; in it a wall placed at (10, 0) and turned a quarter left.
  const StepText text(
      "#1=IFCCARTESIANPOINT((0.,0.,3.));\n"
      "#2=IFCAXIS2PLACEMENT3D(#1,$,$);\n"
      "#3=IFCLOCALPLACEMENT($,#2);\n"
      "#4=IFCCARTESIANPOINT((10.,0.,0.));\n"
      "#5=IFCDIRECTION((0.,1.,0.));\n"
      "#6=IFCAXIS2PLACEMENT3D(#4,$,#5);\n"
      "#7=IFCLOCALPLACEMENT(#3,#6);\n");
  ShapeReader reader(text.instances());
  const auto wall = reader.Placement(7);
  ASSERT_TRUE(wall);
  ExpectNear(wall->Apply({0, 0, 0}), {10, 0, 3});
  // The wall's x axis is the storey's y and its y axis the storey's -x, so (5, 0.2, 3) goes to (10
  // - 0.2, 5, 3) in the storey and 3 higher in the world.
  ExpectNear(wall->Apply({5, 0.2, 3}), {9.8, 5, 6});
  const auto storey = reader.Placement(3);
  ASSERT_TRUE(storey);
  ExpectNear(storey->origin, {0, 0, 3});
  ExpectNear(reader.Placement(7)->Apply({1, 0, 0}), {10, 1, 3});  // kept, same answer
}

TEST(Placement, BrokenChainsHaveNoFrame) {
  const StepText text(
      "#1=IFCCARTESIANPOINT((0.,0.,0.));\n"
      "#2=IFCAXIS2PLACEMENT3D(#1,$,$);\n"
      "#10=IFCLOCALPLACEMENT(#11,#2);\n"
      "#11=IFCLOCALPLACEMENT(#10,#2);\n"
      "#12=IFCLOCALPLACEMENT(#12,#2);\n"
      "#13=IFCLOCALPLACEMENT(#99,#2);\n"
      "#14=IFCGRIDPLACEMENT(#20,#21);\n"
      "#15=IFCLOCALPLACEMENT(#14,#2);\n"
      "#16=IFCLOCALPLACEMENT($,#1);\n"  // a point is no placement
      "#17=IFCLOCALPLACEMENT(#16,#2);\n");
  ShapeReader reader(text.instances());
  // 10 and 11 are each other's parent and 12 is its own, so following parents without a check
  // would not end. 15 and 17 are sound themselves and fail through their parents; 99 does not
  // exist.
  for (std::int64_t id : {10, 11, 12, 13, 14, 15, 16, 17, 99}) {
    SCOPED_TRACE(id);
    EXPECT_FALSE(reader.Placement(id));
  }
  const ShapeReaderOptions options;
  const ReadContext context(text.instances(), options);
  // One reader answers all five calls, so an earlier failure must not change a later reason.
  PlacementReader placements;
  EXPECT_EQ(placements.World(context, 10).reason, kCyclicPlacement);
  EXPECT_EQ(placements.World(context, 12).reason, kCyclicPlacement);
  EXPECT_EQ(placements.World(context, 13).reason, kMissingReference);
  // The reason names the type that stopped the chain, even when it was met in a parent: 15 reports
  // its parent #14, and 17 the point that #16 uses as its placement.
  EXPECT_EQ(placements.World(context, 15).reason, "IFCGRIDPLACEMENT");
  EXPECT_EQ(placements.World(context, 17).reason, "IFCCARTESIANPOINT");
}

TEST(Placement, AChainDeeperThanTheLimitHasNoFrame) {
  std::string text = "#1=IFCCARTESIANPOINT((1.,0.,0.));\n#2=IFCAXIS2PLACEMENT3D(#1,$,$);\n#100=IFCLOCALPLACEMENT($,#2);\n";
  // Ids 100 to 10099 make a chain of 10000 placements, each 1 further along x than its parent.
  for (int id = 101; id < 10100; ++id)
    text += "#" + std::to_string(id) + "=IFCLOCALPLACEMENT(#" + std::to_string(id - 1) + ",#2);\n";
  const StepText step(text);
  ShapeReaderOptions options;
  ShapeReader reader(step.instances(), options);
  EXPECT_FALSE(reader.Placement(10099));
  // Id 100 is the first link, so 100 + n - 1 is the nth. This chain has exactly maxDepth links,
  // the longest still allowed here, and its origin lies at x = maxDepth. The same reader has just
  // refused the deep chain, which must not spoil its shorter part.
  const auto shallow = reader.Placement(100 + options.maxDepth - 1);
  ASSERT_TRUE(shallow);
  EXPECT_NEAR(shallow->origin.x, options.maxDepth, 1e-9);
}

TEST(Placement, TransformationOperatorsFollowTheSchemaDefaults) {
  const StepText text(
      "#1=IFCCARTESIANPOINT((1.,2.,3.));\n"
      "#2=IFCDIRECTION((0.,1.,0.));\n"
      "#3=IFCDIRECTION((-1.,0.,0.));\n"
      "#4=IFCCARTESIANTRANSFORMATIONOPERATOR3D($,$,#1,$,$);\n"
      "#5=IFCCARTESIANTRANSFORMATIONOPERATOR3D(#2,$,#1,2.,$);\n"
      "#6=IFCCARTESIANTRANSFORMATIONOPERATOR3DNONUNIFORM($,$,#1,2.,$,3.,$);\n"
      "#7=IFCCARTESIANTRANSFORMATIONOPERATOR3D($,$,#1,0.,$);\n"
      "#8=IFCCARTESIANTRANSFORMATIONOPERATOR3D($,$,#1,1.E9,$);\n"
      "#9=IFCCARTESIANTRANSFORMATIONOPERATOR3D(#3,#2,#1,$,$);\n"
      "#10=IFCCARTESIANTRANSFORMATIONOPERATOR2D(#2,$,#1,2.);\n"
      "#11=IFCCARTESIANTRANSFORMATIONOPERATOR2DNONUNIFORM($,$,#1,$,3.);\n");
  const Transform plain = ReadWith(text, ReadTransformationOperator, "#4");
  ExpectNear(plain.Apply({1, 1, 1}), {2, 3, 4});

  const Transform turned = ReadWith(text, ReadTransformationOperator, "#5");  // x along y, scaled 2
  ExpectNear(turned.x, {0, 2, 0});
  ExpectNear(turned.y, {-2, 0, 0});
  ExpectNear(turned.z, {0, 0, 2});
  // The scale is carried in the length of the axes, so the determinant is 2 * 2 * 2.
  EXPECT_NEAR(turned.Determinant(), 8, 1e-12);

  const Transform stretched = ReadWith(text, ReadTransformationOperator, "#6");  // Scale3 defaults to Scale
  ExpectNear(stretched.x, {2, 0, 0});
  ExpectNear(stretched.y, {0, 3, 0});
  ExpectNear(stretched.z, {0, 0, 2});

  // A scale of 0 would flatten everything placed with it; 1.E9 is refused as well.
  EXPECT_THROW(ReadWith(text, ReadTransformationOperator, "#7"), Unreadable);
  EXPECT_THROW(ReadWith(text, ReadTransformationOperator, "#8"), Unreadable);

  // x against the world's x with y kept: a mirror, as the schema's base axes make it.
  const Transform mirror = ReadWith(text, ReadTransformationOperator, "#9");
  ExpectNear(mirror.x, {-1, 0, 0});
  ExpectNear(mirror.y, {0, 1, 0});
  EXPECT_NEAR(mirror.Determinant(), -1, 1e-12);

  const Transform2D planar = ReadWith(text, ReadTransformationOperator2D, "#10");
  EXPECT_NEAR(planar.x.y, 2, 1e-12);
  EXPECT_NEAR(planar.y.x, -2, 1e-12);
  // The unset first scale counts as 1, so only y is stretched.
  const Transform2D planarStretch = ReadWith(text, ReadTransformationOperator2D, "#11");
  EXPECT_NEAR(planarStretch.x.x, 1, 1e-12);
  EXPECT_NEAR(planarStretch.y.y, 3, 1e-12);

  // A mapping origin may also be a transformation operator, as #4 is; its local origin becomes the
  // frame's origin.
  ExpectNear(ReadWith(text, ReadMappingOrigin, "#4").origin, {1, 2, 3});
}

}  // namespace
}  // namespace qto::geometry
