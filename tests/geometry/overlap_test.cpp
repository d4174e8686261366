#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "geometry/overlap_volume.h"
#include "geometry/plane_clip.h"
#include "geometry/shape_reader.h"
#include "geometry/solid.h"
#include "geometry/solid_booleans.h"
#include "geometry/step_values.h"
#include "geometry/swept_solids.h"
#include "shapes_fixture.h"
#include "step_text.h"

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

// One layer of a duplex's exterior wall (its placement chain cut to the wall's own frame), whose
// profile already leaves out the door as a notch of its outline and the window as a hole; the
// openings are extruded along the wall's thickness, their outlines exactly on the notch and on the
// hole. Every corner of such an outline lies on the profile's boundary, yet its inside is no
// material of the layer: nothing to take out. #45800 is the door moved 0.1 into the layer.
constexpr const char* kDuplexLayer = R"(
#6=IFCCARTESIANPOINT((0.,0.,0.));
#16=IFCDIRECTION((0.,1.,0.));
#18=IFCDIRECTION((0.,-1.,0.));
#20=IFCDIRECTION((0.,0.,1.));
#22=IFCDIRECTION((0.,0.,-1.));
#110=IFCAXIS2PLACEMENT3D(#6,$,$);
#111=IFCDIRECTION((6.12303176911189E-17,1.));
#113=IFCGEOMETRICREPRESENTATIONCONTEXT($,'Model',3,1.00000000000000E-5,#110,#111);
#119=IFCGEOMETRICREPRESENTATIONSUBCONTEXT('Body','Model',*,*,*,*,#113,$,.MODEL_VIEW.,$);
#1501=IFCCARTESIANPOINT((0.,-0.2085,0.));
#1503=IFCAXIS2PLACEMENT3D(#1501,$,$);
#1504=IFCLOCALPLACEMENT($,#1503);
#1513=IFCPRODUCTDEFINITIONSHAPE($,$,(#1799));
#1516=IFCWALL('2O2Fr$t4X7Zf8NOew3FNtn',$,'Basic Wall',$,$,#1504,#1513,'138062',.NOTDEFINED.);
#1619=IFCCARTESIANPOINTLIST2D(((-1.38000000000005,0.272765417478593),(-1.38000000000005,-4.71926541747859),(1.72000000000015,-4.71926541747859),(1.72000000000015,3.36073458252141),(-1.38000000000005,3.36073458252141),(-1.38000000000005,1.08576541747859),(1.03999999999995,1.08576541747859),(1.03999999999995,0.272765417478593),(-1.38000000000005,0.272765417478593)));
#1630=IFCINDEXEDPOLYCURVE(#1619,$,.F.);
#1631=IFCCARTESIANPOINTLIST2D(((-1.28000000000005,0.172734582521404),(1.13999999999995,0.172734582521404),(1.13999999999995,-4.66226541747859),(-1.28000000000005,-4.66226541747859),(-1.28000000000005,0.172734582521404)));
#1638=IFCINDEXEDPOLYCURVE(#1631,$,.F.);
#1639=IFCARBITRARYPROFILEDEFWITHVOIDS(.AREA.,'Exterior - Brick on Block',#1630,(#1638));
#1641=IFCCARTESIANPOINT((3.72073458252141,-0.1925,1.38000000000005));
#1643=IFCAXIS2PLACEMENT3D(#1641,#18,#20);
#1644=IFCEXTRUDEDAREASOLID(#1639,#1643,#22,0.041);
#1799=IFCSHAPEREPRESENTATION(#119,'Body','SweptSolid',(#1644));
#45762=IFCCARTESIANPOINTLIST2D(((0.,0.813),(0.,1.35358391162299E-16),(2.42,5.41433564649196E-16),(2.42,0.813),(0.,0.813)));
#45769=IFCINDEXEDPOLYCURVE(#45762,$,.F.);
#45770=IFCARBITRARYCLOSEDPROFILEDEF(.AREA.,$,#45769);
#45771=IFCAXIS2PLACEMENT3D(#6,#16,#20);
#45772=IFCEXTRUDEDAREASOLID(#45770,#45771,#20,0.417);
#45773=IFCSHAPEREPRESENTATION(#119,'Body','SweptSolid',(#45772));
#45775=IFCPRODUCTDEFINITIONSHAPE($,$,(#45773));
#45778=IFCCARTESIANPOINT((2.63496916504281,-0.208499999999988,0.));
#45780=IFCAXIS2PLACEMENT3D(#45778,$,$);
#45781=IFCLOCALPLACEMENT(#1504,#45780);
#45783=IFCOPENINGELEMENT('1s1jVhK8z0pgKYcq5jt781',$,'Door',$,'Opening',#45781,#45775,'171853',.OPENING.);
#45796=IFCCARTESIANPOINTLIST2D(((0.,5.41433564649196E-16),(2.42,5.41433564649196E-16),(2.42,4.835),(0.,4.835),(0.,5.41433564649196E-16)));
#45803=IFCINDEXEDPOLYCURVE(#45796,$,.F.);
#45804=IFCARBITRARYCLOSEDPROFILEDEF(.AREA.,$,#45803);
#45805=IFCAXIS2PLACEMENT3D(#6,#16,#20);
#45806=IFCEXTRUDEDAREASOLID(#45804,#45805,#20,0.417);
#45807=IFCSHAPEREPRESENTATION(#119,'Body','SweptSolid',(#45806));
#45809=IFCPRODUCTDEFINITIONSHAPE($,$,(#45807));
#45812=IFCCARTESIANPOINT((3.548,-0.208500000000004,0.100000000000001));
#45814=IFCAXIS2PLACEMENT3D(#45812,$,$);
#45815=IFCLOCALPLACEMENT(#1504,#45814);
#45816=IFCOPENINGELEMENT('1hOSvn6df7F8_7Gd7WlR72',$,'Window',$,'Opening',#45815,#45809,'145788',.OPENING.);
#45797=IFCCARTESIANPOINT((2.53496916504281,-0.208499999999988,0.));
#45798=IFCAXIS2PLACEMENT3D(#45797,$,$);
#45799=IFCLOCALPLACEMENT(#1504,#45798);
#45800=IFCOPENINGELEMENT('1s1jVhK8z0pgKYcq5jt7ZZ',$,'Door moved',$,'Opening',#45799,#45775,'171853',.OPENING.);
)";

TEST(OverlapVolume, OutlinesOnAProfilesNotchAndHoleTakeOutNothing) {
  const test::StepText text(kDuplexLayer);
  ShapeReader reader(text.instances());
  const ProductShape wall = reader.ReadProduct(text.AttributesOf(1516));
  ASSERT_TRUE(wall.placement);
  ASSERT_EQ(wall.solids.size(), 1u);
  const std::optional<Transform> toWall = Inverse(*wall.placement);
  ASSERT_TRUE(toWall);
  struct Case {
    const char* name;
    std::int64_t opening;
    double volume;
  };
  const Case cases[] = {
      {"door on the outline's notch", 45783, 0},
      {"window on the hole", 45816, 0},
      {"door 0.1 into the layer", 45800, 0.1 * 2.42 * 0.041},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const ProductShape opening = reader.ReadProduct(text.AttributesOf(c.opening));
    ASSERT_TRUE(opening.placement);
    ASSERT_EQ(opening.solids.size(), 1u);
    const Solid inWall = Transformed(opening.solids[0], Compose(*toWall, *opening.placement));
    const auto overlap = OverlapVolume(wall.solids[0], inWall);
    ASSERT_TRUE(overlap);
    EXPECT_TRUE(Near(*overlap, c.volume, 1e-12)) << *overlap;
    const auto common = BooleanIntersection(wall.solids[0].mesh, inWall.mesh);
    ASSERT_TRUE(common);
    EXPECT_TRUE(Near(Volume(*common), c.volume, 1e-12)) << Volume(*common);
  }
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
