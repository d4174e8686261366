/*
 * Builds small STEP models as text, reads a product from each through ShapeReader, and compares
 * the solids, placement and axis with figures worked out by hand. A typical test puts Header,
 * which wires product #100 to the body items it is given, in front of the instances that define
 * those items, parses the lot into a StepText and passes it to Read. Anything the reader turns
 * down must leave a reason in the shape's unread list, so the tests check that list along with the
 * solids. Parameterised suites run one body over several spellings of the same shape, or over
 * several kinds of input that must be turned down. The last test instead walks a folder of sample
 * files and asks for a minimum share of readable bodies.
 */
#include "geometry/shape_reader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <iostream>
#include <map>
#include <numbers>
#include <string>
#include <vector>

#include "geometry/step_text.h"
#include "geometry/step_values.h"
#include "support/test_support.h"

namespace qto::geometry {
namespace {

using test::StepText;

constexpr double kPi = std::numbers::pi;

// The frame every test body shares: origin, z, x, a world placement, a context, a unit square
// profile with its corner at the origin, and product #100 whose body is representation #90.
std::string Header(std::string_view bodyItems, std::string_view placement = "#5") {
  // Ids 1 to 6, 10 to 12, 90, 91 and 100 are taken here, so the text a test appends must use
  // others. References may point forward: #10 names #12 before it is defined, and the items of #90
  // are defined by the caller after this text. In #100 the placement is the attribute at index 5
  // and the shape the one at index 6, counted from zero, which is where the sample test at the end
  // looks for them too.
  return std::string(
             "#1=IFCCARTESIANPOINT((0.,0.,0.));\n"
             "#2=IFCDIRECTION((0.,0.,1.));\n"
             "#3=IFCDIRECTION((1.,0.,0.));\n"
             "#4=IFCAXIS2PLACEMENT3D(#1,$,$);\n"
             "#5=IFCLOCALPLACEMENT($,#4);\n"
             "#6=IFCGEOMETRICREPRESENTATIONCONTEXT($,'Model',3,1.E-05,#4,$);\n"
             "#10=IFCRECTANGLEPROFILEDEF(.AREA.,$,#12,1.,1.);\n"
             "#11=IFCCARTESIANPOINT((0.5,0.5));\n"
             "#12=IFCAXIS2PLACEMENT2D(#11,$);\n"
             "#90=IFCSHAPEREPRESENTATION(#6,'Body','SweptSolid',(") +
         std::string(bodyItems) + "));\n#91=IFCPRODUCTDEFINITIONSHAPE($,$,(#90));\n#100=IFCBUILDINGELEMENTPROXY('g',$,$,$,$," +
         std::string(placement) + ",#91,$,$);\n";
}

// The unit cube extruded from the square.
constexpr const char* kCube = "#13=IFCEXTRUDEDAREASOLID(#10,#4,#2,1.);\n";

// Prefers the exact volume where the solid has one and falls back to the volume of its mesh. For a
// curved profile the two differ, since flat facets cannot enclose the true volume of an arc, so
// tests that mean the mesh call Volume on it directly.
double VolumeOf(const Solid& solid) { return solid.exactVolume.value_or(Volume(solid.mesh)); }
double TotalVolume(const ProductShape& shape) {
  double total = 0;
  for (const Solid& solid : shape.solids) total += VolumeOf(solid);
  return total;
}

// The tolerance grows with the expected value: 8700 allows 8.7e-6 either way, 1 allows 1e-9. An
// expected value of 0 would leave no tolerance at all. It is tight enough that an arc replaced by
// a moderate number of chords does not pass for the exact one.
void ExpectRelative(double actual, double expected) { EXPECT_NEAR(actual, expected, 1e-9 * std::abs(expected)); }

// Builds a new reader for each call and always reads #100, so nothing carries over from one call
// to the next; tests about reuse build their own reader. The reader is gone when this returns
// while the unread reasons in the result are string views, so those views must not point into the
// reader, and the caller keeps the text alive as long as it uses the shape.
ProductShape Read(const StepText& text, ShapeReaderOptions options = {}) {
  ShapeReader reader(text.instances(), options);
  return reader.ReadProduct(text.AttributesOf(100));
}

// "#first" onwards: a faceted brep of the given points and faces (each face its outer loop, then
// its holes, as indices into points); the brep is #first.
std::string BrepText(int first, const std::vector<Vec3>& points, const std::vector<std::vector<std::vector<int>>>& faces) {
  // Ids are handed out in sequence: first stays reserved for the brep, the points follow, then a
  // loop and a bound for each loop and one face after its bounds, and last the shell. For the cube
  // at 200 the points are #201 to #208, the six faces take #209 to #226 and the shell is #227. The
  // range from first upwards must therefore be free in the rest of the model.
  std::string text;
  int next = first + 1;
  const auto id = [](int n) { return "#" + std::to_string(n); };
  const int pointBase = next;
  for (const Vec3& p : points) {
    // std::to_string writes six decimals, so a coordinate finer than 1e-6 would be rounded here.
    // The whole numbers used by the tests come through exactly.
    text += id(next++) + "=IFCCARTESIANPOINT((" + std::to_string(p.x) + "," + std::to_string(p.y) + "," +
            std::to_string(p.z) + "));\n";
  }
  std::string faceList;
  for (const auto& face : faces) {
    std::string bounds;
    for (size_t l = 0; l < face.size(); ++l) {
      std::string loop;
      // Loops name the points by id, so two faces that share a corner refer to the same instance.
      // The reader can join the faces on that id without comparing coordinates.
      for (int i : face[l]) loop += (loop.empty() ? "" : ",") + id(pointBase + i);
      const int loopId = next++;
      text += id(loopId) + "=IFCPOLYLOOP((" + loop + "));\n";
      const int boundId = next++;
      // The position in the list decides the kind of bound: loop 0 is the outer one and later
      // loops are holes. The orientation flag is .T. for both, so the order of the indices alone
      // gives the winding, and a hole has to be listed in the opposite turn to its outer loop.
      text += id(boundId) + (l == 0 ? "=IFCFACEOUTERBOUND(" : "=IFCFACEBOUND(") + id(loopId) + ",.T.);\n";
      bounds += (bounds.empty() ? "" : ",") + id(boundId);
    }
    const int faceId = next++;
    text += id(faceId) + "=IFCFACE((" + bounds + "));\n";
    faceList += (faceList.empty() ? "" : ",") + id(faceId);
  }
  const int shellId = next++;
  text += id(shellId) + "=IFCCLOSEDSHELL((" + faceList + "));\n";
  text += id(first) + "=IFCFACETEDBREP(" + id(shellId) + ");\n";
  return text;
}

// Corners 0 to 3 go round the bottom and 4 to 7 round the top, with corner i + 4 straight above
// corner i. The side faces below rely on that pairing.
const std::vector<Vec3> kCubePoints = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0},
                                       {0, 0, 1}, {1, 0, 1}, {1, 1, 1}, {0, 1, 1}};
// Counter-clockwise seen from outside.
const std::vector<std::vector<int>> kCubeFaces = {{0, 3, 2, 1}, {4, 5, 6, 7}, {0, 1, 5, 4},
                                                  {1, 2, 6, 5}, {2, 3, 7, 6}, {3, 0, 4, 7}};

// Wraps each loop of the cube in a list of its own, because BrepText takes a face as a list of
// loops. Each face thus has an outer loop and no holes.
std::vector<std::vector<std::vector<int>>> CubeFacesAsBrep() {
  std::vector<std::vector<std::vector<int>>> faces;
  for (const auto& face : kCubeFaces) faces.push_back({face});
  return faces;
}

TEST(ShapeReader, AUnitCubeAsAnExtrusion) {
  const StepText text(Header("#13") + kCube);
  const ProductShape shape = Read(text);
  EXPECT_TRUE(shape.hasBody);
  EXPECT_TRUE(shape.unread.empty());
  ASSERT_EQ(shape.solids.size(), 1u);
  const Solid& cube = shape.solids[0];
  // Both the preferred volume and that of the mesh must be 1, so an error in the triangles cannot
  // hide behind a correct exact value.
  ExpectRelative(VolumeOf(cube), 1);
  ExpectRelative(Volume(cube.mesh), 1);
  EXPECT_TRUE(cube.closed);
  ASSERT_TRUE(cube.sweep);
  ExpectRelative(cube.sweep->profile.area, 1);
  // The profile's position #12 puts its centre at (0.5, 0.5), which is why the cube runs from 0 to
  // 1 and not from -0.5 to 0.5. The extents are compared without tolerance, as these numbers have
  // exact binary forms.
  EXPECT_EQ(Extent(cube.mesh, {1, 0, 0}), (std::pair<double, double>{0, 1}));
  EXPECT_EQ(Extent(cube.mesh, {0, 0, 1}), (std::pair<double, double>{0, 1}));
}

// Both the profile and the solid leave their position as $. A rectangle is centred on its own
// origin, so a width of 2 spans -1 to 1 along x, and the volume is 2 x 1 x 3 = 6.
TEST(ShapeReader, UnsetPositionsAreTheIdentity) {
  const StepText text(
      Header("#13") +
      "#20=IFCRECTANGLEPROFILEDEF(.AREA.,$,$,2.,1.);\n#13=IFCEXTRUDEDAREASOLID(#20,$,#2,3.);\n");
  const ProductShape shape = Read(text);
  ASSERT_EQ(shape.solids.size(), 1u);
  ExpectRelative(VolumeOf(shape.solids[0]), 6);
  EXPECT_EQ(Extent(shape.solids[0].mesh, {1, 0, 0}), (std::pair<double, double>{-1, 1}));
}

TEST(ShapeReader, AUnitCubeAsAFacetedBrep) {
  const StepText text(Header("#200") + BrepText(200, kCubePoints, CubeFacesAsBrep()));
  const ProductShape shape = Read(text);
  EXPECT_TRUE(shape.unread.empty());
  ASSERT_EQ(shape.solids.size(), 1u);
  EXPECT_TRUE(shape.solids[0].closed);
  ExpectRelative(VolumeOf(shape.solids[0]), 1);
  // Each corner belongs to three faces. Without sharing, the six loops of four would give 24
  // vertices, and the neighbouring faces would have no common edges by index.
  EXPECT_EQ(shape.solids[0].mesh.vertices.size(), 8u);  // shared by point id
}

TEST(ShapeReader, AFacetedBrepWhoseFacesHaveHoles) {
  // A 3 x 3 x 1 slab with a 1 x 1 hole through it: top and bottom faces have an inner bound.
  const std::vector<Vec3> points = {{0, 0, 0}, {3, 0, 0}, {3, 3, 0}, {0, 3, 0}, {0, 0, 1}, {3, 0, 1},
                                    {3, 3, 1}, {0, 3, 1}, {1, 1, 0}, {2, 1, 0}, {2, 2, 0}, {1, 2, 0},
                                    {1, 1, 1}, {2, 1, 1}, {2, 2, 1}, {1, 2, 1}};
  // The hole loops run against their outer loops: on top, 4, 5, 6, 7 turns counter-clockwise seen
  // from above and 12, 15, 14, 13 clockwise. The four walls of the hole face into the opening,
  // since outside the slab is inside the hole.
  const std::vector<std::vector<std::vector<int>>> faces = {
      {{0, 3, 2, 1}, {8, 9, 10, 11}}, {{4, 5, 6, 7}, {12, 15, 14, 13}},
      {{0, 1, 5, 4}}, {{1, 2, 6, 5}}, {{2, 3, 7, 6}}, {{3, 0, 4, 7}},
      {{8, 11, 15, 12}}, {{9, 13, 14, 10}}, {{8, 12, 13, 9}}, {{11, 10, 14, 15}}};
  const StepText text(Header("#200") + BrepText(200, points, faces));
  const ProductShape shape = Read(text);
  EXPECT_TRUE(shape.unread.empty()) << (shape.unread.empty() ? "" : shape.unread[0]);
  ASSERT_EQ(shape.solids.size(), 1u);
  EXPECT_TRUE(shape.solids[0].closed);
  // The slab is 3 x 3 x 1 = 9 less the hole's 1. The area below adds the top and bottom at 9 - 1 =
  // 8 each, four outer sides of 3 and four hole walls of 1, which makes 32; a hole covered over by
  // triangles would change that sum.
  ExpectRelative(VolumeOf(shape.solids[0]), 8);
  ExpectRelative(SurfaceArea(shape.solids[0].mesh), 2 * 8 + 4 * 3 + 4 * 1);
}

TEST(ShapeReader, AWallPlacedByATwoLevelChainWithATurn) {
  // A storey 3 up; the wall at (10, 0) in it, turned a quarter left; the wall 5 long, 0.2 thick,
  // 3 high from its placement's origin.
  const StepText text(Header("#13", "#27") +
                      "#20=IFCCARTESIANPOINT((0.,0.,3.));\n"
                      "#21=IFCAXIS2PLACEMENT3D(#20,$,$);\n"
                      "#22=IFCLOCALPLACEMENT($,#21);\n"
                      "#23=IFCCARTESIANPOINT((10.,0.,0.));\n"
                      "#24=IFCDIRECTION((0.,1.,0.));\n"
                      "#25=IFCAXIS2PLACEMENT3D(#23,#2,#24);\n"
                      "#27=IFCLOCALPLACEMENT(#22,#25);\n"
                      "#30=IFCRECTANGLEPROFILEDEF(.AREA.,$,#32,5.,0.2);\n"
                      "#31=IFCCARTESIANPOINT((2.5,0.1));\n"
                      "#32=IFCAXIS2PLACEMENT2D(#31,$);\n"
                      "#13=IFCEXTRUDEDAREASOLID(#30,#4,#2,3.);\n");
  const ProductShape shape = Read(text);
  ASSERT_TRUE(shape.placement);
  // The far corner of the wall in its own frame. The local x axis is the storey's y, so 5 along
  // the wall becomes y = 5 and 0.2 across it becomes 10 - 0.2 = 9.8 in x; the storey's 3 and the
  // wall's height of 3 give z = 6.
  const Vec3 corner = shape.placement->Apply({5, 0.2, 3});
  EXPECT_NEAR(corner.x, 9.8, 1e-12);
  EXPECT_NEAR(corner.y, 5, 1e-12);
  EXPECT_NEAR(corner.z, 6, 1e-12);
  ASSERT_EQ(shape.solids.size(), 1u);
  ExpectRelative(VolumeOf(shape.solids[0]), 3);
  // The solids stay in the product's frame.
  EXPECT_EQ(Extent(shape.solids[0].mesh, {1, 0, 0}), (std::pair<double, double>{0, 5}));
}

TEST(ShapeReader, MappedItemsScaleAndMoveTheMappedSolids) {
  // Both maps show the same representation #31. The first has its origin at zero and scales by 2;
  // the second keeps the scale unset, which means 1, and moves the cube by the map's origin and by
  // the operator's origin together.
  const StepText text(Header("#41,#45") + kCube +
                      "#31=IFCSHAPEREPRESENTATION(#6,'Body','SweptSolid',(#13));\n"
                      "#30=IFCREPRESENTATIONMAP(#4,#31);\n"
                      "#40=IFCCARTESIANTRANSFORMATIONOPERATOR3D($,$,#1,2.,$);\n"
                      "#41=IFCMAPPEDITEM(#30,#40);\n"
                      // the map's origin 10 along x, the target 5 along y
                      "#42=IFCCARTESIANPOINT((10.,0.,0.));\n"
                      "#43=IFCAXIS2PLACEMENT3D(#42,$,$);\n"
                      "#44=IFCREPRESENTATIONMAP(#43,#31);\n"
                      "#46=IFCCARTESIANPOINT((0.,5.,0.));\n"
                      "#47=IFCCARTESIANTRANSFORMATIONOPERATOR3D($,$,#46,$,$);\n"
                      "#45=IFCMAPPEDITEM(#44,#47);\n");
  const ProductShape shape = Read(text);
  EXPECT_TRUE(shape.unread.empty());
  ASSERT_EQ(shape.solids.size(), 2u);
  // A scale of 2 multiplies volume by 2 cubed, so the exact value must be scaled to 8 along with
  // the mesh. Checking the two apart catches one being transformed without the other.
  ExpectRelative(VolumeOf(shape.solids[0]), 8);
  ExpectRelative(Volume(shape.solids[0].mesh), 8);
  EXPECT_EQ(Extent(shape.solids[0].mesh, {1, 0, 0}), (std::pair<double, double>{0, 2}));
  ExpectRelative(VolumeOf(shape.solids[1]), 1);
  // The solids come in the order of the items, #41 and then #45. The cube's 0 to 1 becomes 10 to
  // 11 in x from the map's origin and 5 to 6 in y from the target.
  EXPECT_EQ(Extent(shape.solids[1].mesh, {1, 0, 0}), (std::pair<double, double>{10, 11}));
  EXPECT_EQ(Extent(shape.solids[1].mesh, {0, 1, 0}), (std::pair<double, double>{5, 6}));
}

TEST(ShapeReader, AMapServesEveryProductThatMapsIt) {
  const StepText text(Header("#41") + kCube +
                      "#31=IFCSHAPEREPRESENTATION(#6,'Body','SweptSolid',(#13));\n"
                      "#30=IFCREPRESENTATIONMAP(#4,#31);\n"
                      "#40=IFCCARTESIANTRANSFORMATIONOPERATOR3D($,$,#1,2.,$);\n"
                      "#41=IFCMAPPEDITEM(#30,#40);\n"
                      "#50=IFCCARTESIANTRANSFORMATIONOPERATOR3D($,$,#1,3.,$);\n"
                      "#51=IFCMAPPEDITEM(#30,#50);\n"
                      "#52=IFCSHAPEREPRESENTATION(#6,'Body','MappedRepresentation',(#51,#41));\n"
                      "#53=IFCPRODUCTDEFINITIONSHAPE($,$,(#52));\n"
                      "#101=IFCWINDOW('h',$,$,$,$,#5,#53,$,$,$);\n");
  // One reader serves both products here, unlike in Read. The map #30 is reached from #100 at
  // scale 2 and from #101 at scales 3 and 2, through an item #41 that both products share.
  ShapeReader reader(text.instances());
  // The second round repeats the same reads on a reader that has already seen everything. If a
  // scaled copy had replaced the source solids on the way, the later sums would drift from 8 and
  // from 27 + 8 = 35.
  for (int round = 0; round < 2; ++round) {
    const ProductShape first = reader.ReadProduct(text.AttributesOf(100));
    const ProductShape second = reader.ReadProduct(text.AttributesOf(101));
    ExpectRelative(TotalVolume(first), 8);
    ExpectRelative(TotalVolume(second), 27 + 8);
  }
}

// One way to write the half circle on top of the profile. The name becomes part of the test's
// name, so it may hold letters and digits but no spaces. The text may define #59 and #65 for its
// own use and has to define #60.
struct ArcCase {
  const char* name;
  std::string arcSegment;  // #60, the composite curve's middle segment, from (2, 1) to (0, 1) over the top
};

class ArcProfile : public testing::TestWithParam<ArcCase> {};

TEST_P(ArcProfile, AnExtrudedProfileWithAnArcHasItsExactArea) {
  // A 2 x 1 rectangle under a half circle of radius 1: 2 + pi / 2.
  const StepText text(Header("#13") +
                      "#50=IFCCARTESIANPOINT((0.,0.));\n#51=IFCCARTESIANPOINT((2.,0.));\n"
                      "#52=IFCCARTESIANPOINT((2.,1.));\n#53=IFCCARTESIANPOINT((0.,1.));\n"
                      "#54=IFCPOLYLINE((#50,#51,#52));\n#55=IFCPOLYLINE((#53,#50));\n"
                      "#56=IFCCARTESIANPOINT((1.,1.));\n#57=IFCAXIS2PLACEMENT2D(#56,$);\n"
                      "#58=IFCCIRCLE(#57,1.);\n" +
                      GetParam().arcSegment +
                      "#61=IFCCOMPOSITECURVESEGMENT(.CONTINUOUS.,.T.,#54);\n"
                      "#62=IFCCOMPOSITECURVESEGMENT(.CONTINUOUS.,.T.,#55);\n"
                      "#63=IFCCOMPOSITECURVE((#61,#60,#62),.F.);\n"
                      "#64=IFCARBITRARYCLOSEDPROFILEDEF(.AREA.,$,#63);\n"
                      "#13=IFCEXTRUDEDAREASOLID(#64,#4,#2,2.);\n");
  ShapeReaderOptions options;
  // The cases trimmed by parameter write their angles in degrees, and 180 times pi / 180 is the
  // half turn. Cases that give the arc by points do not depend on this factor.
  options.radiansPerAngleUnit = kPi / 180;
  const ProductShape shape = Read(text, options);
  // The streamed message is evaluated only when the assertion fails, and then the list has at
  // least one entry, so indexing it is in range. The same pattern is used in the tests that
  // follow.
  ASSERT_TRUE(shape.unread.empty()) << shape.unread[0];
  ASSERT_EQ(shape.solids.size(), 1u);
  ASSERT_TRUE(shape.solids[0].sweep);
  // With this tolerance the arc must enter the area as an arc and not as chords. Over the depth of
  // 2 the volume doubles to 4 + pi, and the perimeter is 2 for the base, 1 for each side and pi
  // for the half circle.
  ExpectRelative(shape.solids[0].sweep->profile.area, 2 + kPi / 2);
  ExpectRelative(VolumeOf(shape.solids[0]), 4 + kPi);
  ExpectRelative(shape.solids[0].sweep->profile.outerPerimeter, 2 + 1 + 1 + kPi);
}

// All the cases describe the same arc. The circle #58 has its centre at (1, 1) and radius 1, so
// parameter 0 is the point (2, 1), 180 is (0, 1), and going counter-clockwise between them passes
// over (1, 2). The indexed form does without the circle and gives that top point as the middle of
// three.
INSTANTIATE_TEST_SUITE_P(
    TrimmedCircles, ArcProfile,
    testing::Values(
        ArcCase{"ByPoints", "#59=IFCTRIMMEDCURVE(#58,(#52),(#53),.T.,.CARTESIAN.);\n"
                            "#60=IFCCOMPOSITECURVESEGMENT(.CONTINUOUS.,.T.,#59);\n"},
        ArcCase{"ByDegrees", "#59=IFCTRIMMEDCURVE(#58,(IFCPARAMETERVALUE(0.)),(IFCPARAMETERVALUE(180.)),.T.,.PARAMETER.);\n"
                             "#60=IFCCOMPOSITECURVESEGMENT(.CONTINUOUS.,.T.,#59);\n"},
        ArcCase{"BothPreferringParameters",
                "#59=IFCTRIMMEDCURVE(#58,(#52,IFCPARAMETERVALUE(0.)),(#53,IFCPARAMETERVALUE(180.)),.T.,.PARAMETER.);\n"
                "#60=IFCCOMPOSITECURVESEGMENT(.CONTINUOUS.,.T.,#59);\n"},
        // From (0, 1) clockwise to (2, 1) is over the top too; the segment turns it round.
        ArcCase{"ReversedTwice", "#59=IFCTRIMMEDCURVE(#58,(#53),(#52),.F.,.CARTESIAN.);\n"
                                 "#60=IFCCOMPOSITECURVESEGMENT(.CONTINUOUS.,.F.,#59);\n"},
        ArcCase{"IndexedArc", "#65=IFCCARTESIANPOINTLIST2D(((2.,1.),(1.,2.),(0.,1.)));\n"
                              "#59=IFCINDEXEDPOLYCURVE(#65,(IFCARCINDEX((1,2,3))),$);\n"
                              "#60=IFCCOMPOSITECURVESEGMENT(.CONTINUOUS.,.T.,#59);\n"}),
    [](const testing::TestParamInfo<ArcCase>& info) { return std::string(info.param.name); });

TEST(ShapeReader, AnIndexedPolyCurveProfileWithAHole) {
  // A 4 x 4 square with a round hole of radius 1 made of two arcs.
  const StepText text(Header("#13") +
                      "#50=IFCCARTESIANPOINTLIST2D(((0.,0.),(4.,0.),(4.,4.),(0.,4.)));\n"
                      "#51=IFCINDEXEDPOLYCURVE(#50,(IFCLINEINDEX((1,2,3,4,1))),$);\n"
                      "#52=IFCCARTESIANPOINTLIST2D(((3.,2.),(2.,3.),(1.,2.),(2.,1.)));\n"
                      "#53=IFCINDEXEDPOLYCURVE(#52,(IFCARCINDEX((1,2,3)),IFCARCINDEX((3,4,1))),$);\n"
                      "#54=IFCARBITRARYPROFILEDEFWITHVOIDS(.AREA.,$,#51,(#53));\n"
                      "#13=IFCEXTRUDEDAREASOLID(#54,#4,#2,1.);\n");
  const ProductShape shape = Read(text);
  ASSERT_EQ(shape.solids.size(), 1u);
  ASSERT_TRUE(shape.solids[0].sweep);
  ExpectRelative(shape.solids[0].sweep->profile.area, 16 - kPi);
}

TEST(ShapeReader, AnIShapeColumn) {
  // Width 200, depth 300, web 10 and flanges 15 give 2 x 200 x 15 + 270 x 10 = 8700, where 270 is
  // the depth between the flanges. A fillet of radius 12 fills a corner of 144 less a quarter
  // circle, and four of them add (4 - pi) x 144. The rows also differ in length, 8 or 10
  // attributes, and in the last one explicit zeros must count as no fillet, no edge radius and no
  // slope.
  const struct {
    const char* profile;
    double area;
  } cases[] = {
      {"IFCISHAPEPROFILEDEF(.AREA.,'HEA',$,200.,300.,10.,15.,$)", 2 * 200 * 15 + 270 * 10},
      {"IFCISHAPEPROFILEDEF(.AREA.,'HEA',$,200.,300.,10.,15.,12.,$,$)", 8700 + (4 - kPi) * 144},
      {"IFCISHAPEPROFILEDEF(.AREA.,'HEA',$,200.,300.,10.,15.,0.,0.,0.)", 8700},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.profile);
    const StepText text(Header("#13") + "#50=" + c.profile + ";\n#13=IFCEXTRUDEDAREASOLID(#50,#4,#2,3000.);\n");
    const ProductShape shape = Read(text);
    ASSERT_EQ(shape.solids.size(), 1u);
    ASSERT_TRUE(shape.solids[0].sweep);
    ExpectRelative(shape.solids[0].sweep->profile.area, c.area);
    ExpectRelative(VolumeOf(shape.solids[0]), c.area * 3000);
  }
}

struct GableCase {
  const char* name;
  // The agreement flag of the half-space. With .F. the half-space is the side the plane's normal
  // points to, with .T. the opposite side, so turning the normals round and swapping the flag has
  // to give the same cut.
  const char* flag;
  const char* normal1;  // of the plane through (2.5, 0, 4) that cuts the right slope
  const char* normal2;  // and of the left one
};

class Gable : public testing::TestWithParam<GableCase> {};

TEST_P(Gable, AWallClippedByTwoHalfSpaces) {
  // A wall 5 long (x), 0.2 thick, 4 high, its top cut by x + z <= 6.5 and z - x <= 1.5: two
  // triangles of 2.5 x 2.5 / 2 off its side, 2.75 left of its 4.
  const GableCase& c = GetParam();
  // The clips are nested: #45 cuts the right slope off the wall #33, and #50 then cuts the left
  // slope off that result. The second cut thus works on a solid that has already been clipped, and
  // no longer on a plain extrusion.
  const StepText text(Header("#50") +
                      "#30=IFCRECTANGLEPROFILEDEF(.AREA.,$,#32,5.,0.2);\n"
                      "#31=IFCCARTESIANPOINT((2.5,0.1));\n#32=IFCAXIS2PLACEMENT2D(#31,$);\n"
                      "#33=IFCEXTRUDEDAREASOLID(#30,#4,#2,4.);\n"
                      "#40=IFCCARTESIANPOINT((2.5,0.,4.));\n" +
                      "#41=IFCDIRECTION(" + c.normal1 + ");\n#42=IFCAXIS2PLACEMENT3D(#40,#41,$);\n" +
                      "#43=IFCPLANE(#42);\n#44=IFCHALFSPACESOLID(#43," + c.flag + ");\n" +
                      "#45=IFCBOOLEANCLIPPINGRESULT(.DIFFERENCE.,#33,#44);\n" +
                      "#46=IFCDIRECTION(" + c.normal2 + ");\n#47=IFCAXIS2PLACEMENT3D(#40,#46,$);\n" +
                      "#48=IFCPLANE(#47);\n#49=IFCHALFSPACESOLID(#48," + c.flag + ");\n" +
                      "#50=IFCBOOLEANCLIPPINGRESULT(.DIFFERENCE.,#45,#49);\n" +
                      "#51=IFCBOOLEANCLIPPINGRESULT(.DIFFERENCE.,#33,#44);\n");
  const ProductShape shape = Read(text);
  ASSERT_TRUE(shape.unread.empty()) << shape.unread[0];
  ASSERT_EQ(shape.solids.size(), 1u);
  EXPECT_TRUE(shape.solids[0].closed);
  // The whole wall is 5 x 0.2 x 4 = 4, and each triangle takes 3.125 x 0.2 = 0.625, leaving 2.75.
  // That the mesh gives the same figure shows that the sloped cuts were closed with new faces.
  ExpectRelative(VolumeOf(shape.solids[0]), 2.75);
  ExpectRelative(Volume(shape.solids[0].mesh), 2.75);
  // Both planes pass through (2.5, 0, 4), so the ridge just touches the old top. A cut that was
  // slightly too deep would lower this maximum below 4.
  EXPECT_NEAR(Extent(shape.solids[0].mesh, {0, 0, 1}).second, 4, 1e-12);
}

INSTANTIATE_TEST_SUITE_P(HalfSpaces, Gable,
                         testing::Values(GableCase{"NormalsIntoTheRemovedSide", ".F.", "(1.,0.,1.)", "(-1.,0.,1.)"},
                                         GableCase{"NormalsAwayFromTheRemovedSide", ".T.", "(-1.,0.,-1.)",
                                                   "(1.,0.,-1.)"}),
                         [](const testing::TestParamInfo<GableCase>& info) { return std::string(info.param.name); });

TEST(ShapeReader, AClipThatCutsNothingKeepsTheSolid) {
  // The plane lies at z = 7 and the removed side is above it, while the cube ends at z = 1. The
  // solid must come through whole and must not be dropped because the cut finds no crossing.
  const StepText text(Header("#45") + kCube +
                      "#40=IFCCARTESIANPOINT((0.,0.,7.));\n#42=IFCAXIS2PLACEMENT3D(#40,$,$);\n"
                      "#43=IFCPLANE(#42);\n#44=IFCHALFSPACESOLID(#43,.F.);\n"
                      "#45=IFCBOOLEANCLIPPINGRESULT(.DIFFERENCE.,#13,#44);\n");
  const ProductShape shape = Read(text);
  ASSERT_EQ(shape.solids.size(), 1u);
  ExpectRelative(VolumeOf(shape.solids[0]), 1);
}

// A bounded half-space whose boundary holds the whole solid cuts as its plane does: the cube's
// top half above z = 0.5 goes.
TEST(ShapeReader, ABoundedHalfSpaceAroundTheWholeSolidCutsAsItsPlane) {
  // The boundary is a 10 x 10 square around the origin and the cube's footprint is 1 x 1, so no
  // side of the boundary meets the solid. The polyline closes by naming its first point again.
  const StepText text(Header("#45") + kCube +
                      "#40=IFCCARTESIANPOINT((0.,0.,0.5));\n#42=IFCAXIS2PLACEMENT3D(#40,$,$);\n"
                      "#43=IFCPLANE(#42);\n"
                      "#30=IFCCARTESIANPOINT((-5.,-5.));\n#31=IFCCARTESIANPOINT((5.,-5.));\n"
                      "#32=IFCCARTESIANPOINT((5.,5.));\n#33=IFCCARTESIANPOINT((-5.,5.));\n"
                      "#34=IFCPOLYLINE((#30,#31,#32,#33,#30));\n"
                      "#44=IFCPOLYGONALBOUNDEDHALFSPACE(#43,.F.,#42,#34);\n"
                      "#45=IFCBOOLEANCLIPPINGRESULT(.DIFFERENCE.,#13,#44);\n");
  const ProductShape shape = Read(text);
  ASSERT_TRUE(shape.unread.empty()) << shape.unread[0];
  ASSERT_EQ(shape.solids.size(), 1u);
  EXPECT_TRUE(shape.solids[0].closed);
  ExpectRelative(VolumeOf(shape.solids[0]), 0.5);
}

// A wall 5 long, 0.2 thick, 4 high under a roof rising from z = 3 at x = 0 by 0.2 per unit of x,
// the roof's bounded half-space drawn over x < 2.5 only: above the roof there, a trapezoid from
// height 1 at x = 0 to 0.5 at x = 2.5 (area 1.875) goes through the wall's 0.2.
TEST(ShapeReader, ABoundedHalfSpaceThroughTheSolidCutsWithinItsBoundary) {
  // The boundary belongs to the position #4, which is upright, and not to the sloped plane, so its
  // side at x = 2.5 cuts vertically. Its other sides lie at x = -1, y = -1 and y = 1.2, clear of
  // the wall, which leaves x = 2.5 as the single side that passes through the solid.
  const StepText text(Header("#13") +
                      "#20=IFCCARTESIANPOINT((2.5,0.1));\n#21=IFCAXIS2PLACEMENT2D(#20,$);\n"
                      "#22=IFCRECTANGLEPROFILEDEF(.AREA.,$,#21,5.,0.2);\n#23=IFCEXTRUDEDAREASOLID(#22,#4,#2,4.);\n"
                      "#30=IFCCARTESIANPOINT((0.,0.,3.));\n#31=IFCDIRECTION((-0.2,0.,1.));\n"
                      "#32=IFCDIRECTION((1.,0.,0.2));\n#33=IFCAXIS2PLACEMENT3D(#30,#31,#32);\n#34=IFCPLANE(#33);\n"
                      "#40=IFCCARTESIANPOINT((-1.,-1.));\n#41=IFCCARTESIANPOINT((2.5,-1.));\n"
                      "#42=IFCCARTESIANPOINT((2.5,1.2));\n#43=IFCCARTESIANPOINT((-1.,1.2));\n"
                      "#44=IFCPOLYLINE((#40,#41,#42,#43,#40));\n"
                      "#45=IFCPOLYGONALBOUNDEDHALFSPACE(#34,.F.,#4,#44);\n"
                      "#13=IFCBOOLEANCLIPPINGRESULT(.DIFFERENCE.,#23,#45);\n");
  const ProductShape shape = Read(text);
  ASSERT_TRUE(shape.unread.empty()) << shape.unread[0];
  ASSERT_EQ(shape.solids.size(), 1u);
  EXPECT_TRUE(shape.solids[0].closed);
  // The flag on the solid is one statement, and this call examines the mesh itself. The cut leaves
  // a step at x = 2.5 where the sloped face, the vertical face and the wall's sides have to meet
  // edge to edge.
  EXPECT_TRUE(IsClosed(shape.solids[0].mesh));
  // The removed trapezoid is (1 + 0.5) / 2 x 2.5 = 1.875 in area and takes 0.375 out of the wall's
  // 4, leaving 3.625. If the plane had cut over the full length, more would be gone and the far
  // end would be lower than 4.
  ExpectRelative(VolumeOf(shape.solids[0]), 5 * 0.2 * 4 - 1.875 * 0.2);
  EXPECT_NEAR(Extent(shape.solids[0].mesh, {0, 0, 1}).second, 4, 1e-12);  // the wall's far end stays whole
}

// The first operand is #14 in each case, so for a difference the order is fixed and the second
// operand is what gets taken away. Where no solid is expected, the volume is not looked at.
struct BooleanCase {
  std::string_view name;
  std::string_view operation;
  std::string_view second;  // #14 the unit cube, #15 the cube shifted by 0.5 along x
  size_t solids;
  double volume;
};

class SolidBoolean : public testing::TestWithParam<BooleanCase> {};

TEST_P(SolidBoolean, IsRead) {
  const StepText text(Header("#13") + "#14=IFCEXTRUDEDAREASOLID(#10,#4,#2,1.);\n"
                      "#16=IFCCARTESIANPOINT((0.5,0.,0.));\n#17=IFCAXIS2PLACEMENT3D(#16,$,$);\n"
                      "#15=IFCEXTRUDEDAREASOLID(#10,#17,#2,1.);\n#13=IFCBOOLEANRESULT(." +
                      std::string(GetParam().operation) + ".,#14," + std::string(GetParam().second) + ");\n");
  const ProductShape shape = Read(text);
  ASSERT_TRUE(shape.unread.empty()) << shape.unread[0];
  ASSERT_EQ(shape.solids.size(), GetParam().solids);
  // An empty result is a valid answer: the unread list was required to be empty above, and here
  // there is no solid to index. The remaining checks need at least one.
  if (GetParam().solids == 0) return;
  EXPECT_TRUE(IsClosed(shape.solids[0].mesh));
  ExpectRelative(VolumeOf(shape.solids[0]), GetParam().volume);
}

// The cubes overlap from x = 0.5 to 1, which gives 1 + 1 - 0.5 = 1.5 for the union and 0.5 for the
// other two. The shift is along x alone, so the faces in y and z lie in common planes, and in the
// cases with #14 twice all six faces coincide.
INSTANTIATE_TEST_SUITE_P(Operations, SolidBoolean,
                         testing::Values(BooleanCase{"Union", "UNION", "#15", 1, 1.5},
                                         BooleanCase{"Difference", "DIFFERENCE", "#15", 1, 0.5},
                                         BooleanCase{"Intersection", "INTERSECTION", "#15", 1, 0.5},
                                         BooleanCase{"UnionWithItself", "UNION", "#14", 1, 1},
                                         BooleanCase{"DifferenceWithItselfLeavesNothing", "DIFFERENCE", "#14", 0, 0}),
                         [](const testing::TestParamInfo<BooleanCase>& info) { return std::string(info.param.name); });

TEST(ShapeReader, TessellatedFaceSetCubes) {
  const char* coordinates = "#20=IFCCARTESIANPOINTLIST3D(((0.,0.,0.),(1.,0.,0.),(1.,1.,0.),(0.,1.,0.),"
                            "(0.,0.,1.),(1.,0.,1.),(1.,1.,1.),(0.,1.,1.)));\n";
  // The same points backwards, read through PnIndex.
  const char* reversed = "#21=IFCCARTESIANPOINTLIST3D(((0.,1.,1.),(1.,1.,1.),(1.,0.,1.),(0.,0.,1.),"
                         "(0.,1.,0.),(1.,1.,0.),(1.,0.,0.),(0.,0.,0.)));\n";
  // The two face sets are built from the same loops: every quad is split along the diagonal from
  // its first to its third corner for the triangles, and kept whole for the polygons. The loop 0,
  // 3, 2, 1 becomes (1,4,3),(1,3,2), since indices in the file count from 1.
  std::string triangles;
  std::string polygons;
  std::string faceList;
  int faceId = 30;
  for (const auto& f : kCubeFaces) {
    const auto one = [](int i) { return std::to_string(i + 1); };
    triangles += std::string(triangles.empty() ? "" : ",") + "(" + one(f[0]) + "," + one(f[1]) + "," + one(f[2]) +
                 "),(" + one(f[0]) + "," + one(f[2]) + "," + one(f[3]) + ")";
    polygons += "#" + std::to_string(faceId) + "=IFCINDEXEDPOLYGONALFACE((" + one(f[0]) + "," + one(f[1]) + "," +
                one(f[2]) + "," + one(f[3]) + "));\n";
    // The number moves on here, after the face has been written with it, so the list names the
    // same ids as the definitions: #30 to #35 for the six faces.
    faceList += std::string(faceList.empty() ? "" : ",") + "#" + std::to_string(faceId++);
  }
  // The last set stores the points in reverse and adds a table from 8 down to 1. A face's index
  // goes through the table first: index 1 gives entry 8 of the list, which is (0, 0, 0), the same
  // point that index 1 means in the other two sets.
  const std::string sets[] = {
      std::string(coordinates) + "#13=IFCTRIANGULATEDFACESET(#20,$,.T.,(" + triangles + "),$);\n",
      std::string(coordinates) + polygons + "#13=IFCPOLYGONALFACESET(#20,.T.,(" + faceList + "),$);\n",
      std::string(reversed) + polygons + "#13=IFCPOLYGONALFACESET(#21,.T.,(" + faceList + "),(8,7,6,5,4,3,2,1));\n",
  };
  for (const std::string& set : sets) {
    SCOPED_TRACE(set);
    const StepText text(Header("#13") + set);
    const ProductShape shape = Read(text);
    ASSERT_TRUE(shape.unread.empty()) << shape.unread[0];
    ASSERT_EQ(shape.solids.size(), 1u);
    EXPECT_TRUE(shape.solids[0].closed);
    ExpectRelative(VolumeOf(shape.solids[0]), 1);
  }
}

TEST(ShapeReader, APolygonalFaceWithAVoid) {
  // The slab with a hole of AFacedBrepWhoseFacesHaveHoles, as an indexed face set.
  const StepText text(Header("#13") +
                      "#20=IFCCARTESIANPOINTLIST3D(((0.,0.,0.),(3.,0.,0.),(3.,3.,0.),(0.,3.,0.),(0.,0.,1.),(3.,0.,1.),"
                      "(3.,3.,1.),(0.,3.,1.),(1.,1.,0.),(2.,1.,0.),(2.,2.,0.),(1.,2.,0.),(1.,1.,1.),(2.,1.,1.),"
                      "(2.,2.,1.),(1.,2.,1.)));\n"
                      "#30=IFCINDEXEDPOLYGONALFACEWITHVOIDS((1,4,3,2),((9,10,11,12)));\n"
                      "#31=IFCINDEXEDPOLYGONALFACEWITHVOIDS((5,6,7,8),((13,16,15,14)));\n"
                      "#32=IFCINDEXEDPOLYGONALFACE((1,2,6,5));\n#33=IFCINDEXEDPOLYGONALFACE((2,3,7,6));\n"
                      "#34=IFCINDEXEDPOLYGONALFACE((3,4,8,7));\n#35=IFCINDEXEDPOLYGONALFACE((4,1,5,8));\n"
                      "#36=IFCINDEXEDPOLYGONALFACE((9,12,16,13));\n#37=IFCINDEXEDPOLYGONALFACE((10,14,15,11));\n"
                      "#38=IFCINDEXEDPOLYGONALFACE((9,13,14,10));\n#39=IFCINDEXEDPOLYGONALFACE((12,11,15,16));\n"
                      "#13=IFCPOLYGONALFACESET(#20,.T.,(#30,#31,#32,#33,#34,#35,#36,#37,#38,#39),$);\n");
  const ProductShape shape = Read(text);
  ASSERT_TRUE(shape.unread.empty()) << shape.unread[0];
  ASSERT_EQ(shape.solids.size(), 1u);
  EXPECT_TRUE(shape.solids[0].closed);
  ExpectRelative(VolumeOf(shape.solids[0]), 8);
}

TEST(ShapeReader, AnOpenShellIsASurfaceNotASolid) {
  std::vector<std::vector<std::vector<int>>> faces = CubeFacesAsBrep();
  // Drops the last face, the side at x = 0, so four edges are left with a face on one side only.
  faces.pop_back();
  std::string model = BrepText(200, kCubePoints, faces);
  // Rewrites the first match in the text. The assertion inside returns from the lambda alone,
  // which is allowed because the lambda has no return value, and its message names the text that
  // was not found.
  const auto replace = [&](std::string_view from, std::string_view to) {
    const size_t at = model.find(from);
    ASSERT_NE(at, std::string::npos) << from;
    model.replace(at, from.size(), to);
  };
  // Takes what follows the bracket of the brep, 15 characters in: the shell's id and the end of
  // the line. It has to be read before the replacements, since the second one needs it both to
  // find the old text and to wrap the id in the list that a surface model takes.
  const std::string shell = model.substr(model.find("IFCFACETEDBREP(") + 15);
  replace("IFCCLOSEDSHELL", "IFCOPENSHELL");
  replace("IFCFACETEDBREP(" + shell, "IFCSHELLBASEDSURFACEMODEL((" + shell.substr(0, shell.find(')')) + "));\n");
  const StepText text(Header("#200") + model);
  const ProductShape shape = Read(text);
  ASSERT_TRUE(shape.unread.empty()) << shape.unread[0];
  ASSERT_EQ(shape.solids.size(), 1u);
  // The surface is still delivered among the solids, with the flag cleared and no unread reason.
  // Callers therefore have to look at the flag before they trust a volume.
  EXPECT_FALSE(shape.solids[0].closed);
}

TEST(ShapeReader, ASweptDiskAlongAPolyline) {
  // A polyline's parameter runs by one per segment, so 0 to 2 covers both segments, the whole
  // curve. A range of 0 to 1 would be a part of it, which is expected among the unread items
  // further down.
  const StepText text(Header("#13") +
                      "#20=IFCCARTESIANPOINT((0.,0.,0.));\n#21=IFCCARTESIANPOINT((3.,0.,0.));\n"
                      "#22=IFCCARTESIANPOINT((3.,4.,0.));\n#23=IFCPOLYLINE((#20,#21,#22));\n"
                      "#13=IFCSWEPTDISKSOLID(#23,0.1,$,0.,2.);\n");
  const ProductShape shape = Read(text);
  ASSERT_TRUE(shape.unread.empty()) << shape.unread[0];
  ASSERT_EQ(shape.solids.size(), 1u);
  // The segments are 3 and 4 long. The volume is the disk's area, pi x 0.1 x 0.1, times that
  // length of 7, with nothing taken off or added at the corner.
  ExpectRelative(shape.solids[0].curveLength, 7);
  ExpectRelative(VolumeOf(shape.solids[0]), kPi * 0.01 * 7);
}

TEST(ShapeReader, TheAxisPolylineAndTheBodyByType) {
  // Written out without Header because the product needs several representations. The one with the
  // solid has no identifier and can be recognised as the body by its type alone, while the one
  // named Box holds the same solid #13, so taking it as a body too would give two solids.
  const StepText text(
      "#1=IFCCARTESIANPOINT((0.,0.,0.));\n#2=IFCDIRECTION((0.,0.,1.));\n#4=IFCAXIS2PLACEMENT3D(#1,$,$);\n"
      "#5=IFCLOCALPLACEMENT($,#4);\n#6=IFCGEOMETRICREPRESENTATIONCONTEXT($,'Model',3,1.E-05,#4,$);\n"
      "#10=IFCRECTANGLEPROFILEDEF(.AREA.,$,$,1.,1.);\n#13=IFCEXTRUDEDAREASOLID(#10,$,#2,1.);\n"
      "#20=IFCCARTESIANPOINT((0.,0.));\n#21=IFCCARTESIANPOINT((5.,0.));\n#22=IFCPOLYLINE((#20,#21));\n"
      "#30=IFCSHAPEREPRESENTATION(#6,'Axis','Curve2D',(#22));\n"
      "#31=IFCSHAPEREPRESENTATION(#6,'Box','BoundingBox',(#13));\n"
      "#32=IFCSHAPEREPRESENTATION(#6,$,'SweptSolid',(#13));\n"
      "#40=IFCPRODUCTDEFINITIONSHAPE($,$,(#30,#31,#32));\n"
      "#41=IFCPRODUCTDEFINITIONSHAPE($,$,(#30));\n"
      "#100=IFCWALL('a',$,$,$,$,#5,#40,$,$);\n"
      "#101=IFCWALL('b',$,$,$,$,#5,#41,$,$);\n"
      "#102=IFCWALL('c',$,$,$,$,$,$,$,$);\n");
  ShapeReader reader(text.instances());
  const ProductShape byType = reader.ReadProduct(text.AttributesOf(100));
  EXPECT_TRUE(byType.hasBody);
  ASSERT_EQ(byType.solids.size(), 1u);
  ASSERT_EQ(byType.axis.size(), 2u);
  EXPECT_EQ(byType.axis[1].x, 5);
  // With an axis and no body the product has no solids, and hasBody tells this apart from a body
  // that could not be read, where it stays true.
  const ProductShape axisOnly = reader.ReadProduct(text.AttributesOf(101));
  EXPECT_FALSE(axisOnly.hasBody);
  EXPECT_EQ(axisOnly.axis.size(), 2u);
  EXPECT_TRUE(axisOnly.solids.empty());
  const ProductShape nothing = reader.ReadProduct(text.AttributesOf(102));
  EXPECT_FALSE(nothing.hasBody);
  ASSERT_TRUE(nothing.placement);  // no placement: the world's frame
  EXPECT_TRUE(nothing.unread.empty());
}

// An item that has to be turned down, with the exact reason. The reason is either the name of the
// entity that cannot be handled or one of a few fixed phrases.
struct UnreadCase {
  const char* name;
  std::string items;  // defines #13 and what it needs
  std::string_view reason;
};

class UnreadItem : public testing::TestWithParam<UnreadCase> {};

TEST_P(UnreadItem, GivesNoSolidAndIsNamed) {
  // The cube #14 stands next to the item under test, so each case also shows that one unreadable
  // item costs the product nothing else. Some of the items use #14 as an operand as well, and it
  // must still be read in its own right.
  const StepText text(Header("#13,#14") + GetParam().items + "#14=IFCEXTRUDEDAREASOLID(#10,#4,#2,1.);\n");
  const ProductShape shape = Read(text);
  EXPECT_TRUE(shape.hasBody);
  ASSERT_EQ(shape.unread.size(), 1u);
  EXPECT_EQ(shape.unread[0], GetParam().reason);
  ASSERT_EQ(shape.solids.size(), 1u);  // the good item beside it
  ExpectRelative(VolumeOf(shape.solids[0]), 1);
}

// The reason names the innermost entity that cannot be handled: the half-space for a boxed one,
// but the boolean where a half-space, which has no end, is to be joined to a solid. CurveProfile
// refers to #24, which is not defined there, and still expects the profile's name, so the profile
// is turned down before its curve is followed. PartOfAPolyline covers one of two segments.
// SlopedFlange has 0.1 where the column test accepts 0. MapOfItself returns from #13 over #21 and
// #20 to #13.
INSTANTIATE_TEST_SUITE_P(
    Items, UnreadItem,
    testing::Values(
        UnreadCase{"AdvancedBrep", "#13=IFCADVANCEDBREP(#15);\n", "IFCADVANCEDBREP"},
        UnreadCase{"MissingReference", "#13=IFCEXTRUDEDAREASOLID(#999,#4,#2,1.);\n", "missing reference"},
        UnreadCase{"WrongEntity", "#13=IFCEXTRUDEDAREASOLID(#4,#4,#2,1.);\n", "IFCAXIS2PLACEMENT3D"},
        UnreadCase{"NanCoordinate",
                   "#20=IFCCARTESIANPOINT((NaN,0.5));\n#21=IFCAXIS2PLACEMENT2D(#20,$);\n"
                   "#22=IFCRECTANGLEPROFILEDEF(.AREA.,$,#21,1.,1.);\n#13=IFCEXTRUDEDAREASOLID(#22,#4,#2,1.);\n",
                   "bad geometry"},
        UnreadCase{"HugeNumber", "#13=IFCEXTRUDEDAREASOLID(#10,#4,#2,1.E999);\n", "bad geometry"},
        UnreadCase{"ZeroDepth", "#13=IFCEXTRUDEDAREASOLID(#10,#4,#2,0.);\n", "bad geometry"},
        UnreadCase{"TwoPointFace",
                   "#20=IFCCARTESIANPOINT((1.,0.,0.));\n#21=IFCPOLYLOOP((#1,#20));\n#22=IFCFACEOUTERBOUND(#21,.T.);\n"
                   "#23=IFCFACE((#22));\n#24=IFCCLOSEDSHELL((#23));\n#13=IFCFACETEDBREP(#24);\n",
                   "bad geometry"},
        UnreadCase{"SelfCrossingProfile",
                   "#20=IFCCARTESIANPOINT((0.,0.));\n#21=IFCCARTESIANPOINT((1.,1.));\n"
                   "#22=IFCCARTESIANPOINT((1.,0.));\n#23=IFCCARTESIANPOINT((0.,1.));\n"
                   "#24=IFCPOLYLINE((#20,#21,#22,#23,#20));\n#25=IFCARBITRARYCLOSEDPROFILEDEF(.AREA.,$,#24);\n"
                   "#13=IFCEXTRUDEDAREASOLID(#25,#4,#2,1.);\n",
                   "bad geometry"},
        UnreadCase{"CurveProfile",
                   "#25=IFCARBITRARYOPENPROFILEDEF(.CURVE.,$,#24);\n#13=IFCEXTRUDEDAREASOLID(#25,#4,#2,1.);\n",
                   "IFCARBITRARYOPENPROFILEDEF"},
        UnreadCase{"SlopedFlange",
                   "#25=IFCISHAPEPROFILEDEF(.AREA.,$,$,200.,300.,10.,15.,$,$,0.1);\n"
                   "#13=IFCEXTRUDEDAREASOLID(#25,#4,#2,1.);\n",
                   "IFCISHAPEPROFILEDEF"},
        UnreadCase{"UnionWithAHalfSpace",
                   "#20=IFCPLANE(#4);\n#21=IFCHALFSPACESOLID(#20,.F.);\n#13=IFCBOOLEANRESULT(.UNION.,#14,#21);\n",
                   "IFCBOOLEANRESULT"},
        UnreadCase{"BoxedHalfSpace",
                   "#20=IFCPLANE(#4);\n#21=IFCBOXEDHALFSPACE(#20,.F.,#22);\n#22=IFCBOUNDINGBOX(#1,1.,1.,1.);\n"
                   "#13=IFCBOOLEANCLIPPINGRESULT(.DIFFERENCE.,#14,#21);\n",
                   "IFCBOXEDHALFSPACE"},
        UnreadCase{"SolidLessAnOpenShell",
                   "#20=IFCCARTESIANPOINT((1.,0.,0.));\n#21=IFCCARTESIANPOINT((0.,1.,0.));\n"
                   "#22=IFCPOLYLOOP((#1,#20,#21));\n#23=IFCFACEOUTERBOUND(#22,.T.);\n#24=IFCFACE((#23));\n"
                   "#25=IFCOPENSHELL((#24));\n#26=IFCSHELLBASEDSURFACEMODEL((#25));\n"
                   "#13=IFCBOOLEANRESULT(.DIFFERENCE.,#14,#26);\n",
                   "bad geometry"},
        UnreadCase{"PartOfAPolyline",
                   "#20=IFCCARTESIANPOINT((3.,0.,0.));\n#21=IFCCARTESIANPOINT((3.,4.,0.));\n"
                   "#22=IFCPOLYLINE((#1,#20,#21));\n#13=IFCSWEPTDISKSOLID(#22,0.1,$,0.,1.);\n",
                   "IFCSWEPTDISKSOLID"},
        UnreadCase{"ZeroScale",
                   "#20=IFCSHAPEREPRESENTATION(#6,'Body','SweptSolid',(#14));\n#21=IFCREPRESENTATIONMAP(#4,#20);\n"
                   "#22=IFCCARTESIANTRANSFORMATIONOPERATOR3D($,$,#1,0.,$);\n#13=IFCMAPPEDITEM(#21,#22);\n",
                   "bad geometry"},
        UnreadCase{"MapOfItself",
                   "#20=IFCSHAPEREPRESENTATION(#6,'Body','MappedRepresentation',(#13));\n"
                   "#21=IFCREPRESENTATIONMAP(#4,#20);\n#22=IFCCARTESIANTRANSFORMATIONOPERATOR3D($,$,#1,$,$);\n"
                   "#13=IFCMAPPEDITEM(#21,#22);\n",
                   "cyclic item"},
        UnreadCase{"EllipseArc",
                   "#20=IFCAXIS2PLACEMENT2D(#1,$);\n#21=IFCELLIPSE(#20,2.,1.);\n"
                   "#22=IFCTRIMMEDCURVE(#21,(IFCPARAMETERVALUE(0.)),(IFCPARAMETERVALUE(3.)),.T.,.PARAMETER.);\n"
                   "#23=IFCCOMPOSITECURVESEGMENT(.CONTINUOUS.,.T.,#22);\n#24=IFCCOMPOSITECURVE((#23),.F.);\n"
                   "#25=IFCARBITRARYCLOSEDPROFILEDEF(.AREA.,$,#24);\n#13=IFCEXTRUDEDAREASOLID(#25,#4,#2,1.);\n",
                   "IFCELLIPSE"}),
    [](const testing::TestParamInfo<UnreadCase>& info) { return std::string(info.param.name); });

TEST(ShapeReader, ACyclicPlacementGivesNoSolids) {
  // The product's placement #20 is relative to #21, which is relative to #20 again, so the chain
  // has no end in the world frame. The cube itself is readable, yet without a placement the
  // product must give no solids and a single reason, while hasBody still reports that a body was
  // declared.
  const StepText text(Header("#13", "#20") + kCube +
                      "#20=IFCLOCALPLACEMENT(#21,#4);\n#21=IFCLOCALPLACEMENT(#20,#4);\n");
  const ProductShape shape = Read(text);
  EXPECT_FALSE(shape.placement);
  EXPECT_TRUE(shape.hasBody);
  EXPECT_TRUE(shape.solids.empty());
  EXPECT_EQ(shape.unread, (std::vector<std::string_view>{"cyclic placement"}));
}

TEST(ShapeReader, BooleansNestedTenThousandDeepAreUnread) {
  std::string text = Header("#20000") + kCube +
                     "#19=IFCPLANE(#4);\n#18=IFCHALFSPACESOLID(#19,.F.);\n#10000=IFCBOOLEANCLIPPINGRESULT(.DIFFERENCE.,#13,#18);\n";
  // Each clip takes the one before it as its first operand, and the product holds the last,
  // #20000. The reader has to stop at a depth limit and not follow the chain down to #10000.
  for (int id = 10001; id <= 20000; ++id)
    text += "#" + std::to_string(id) + "=IFCBOOLEANCLIPPINGRESULT(.DIFFERENCE.,#" + std::to_string(id - 1) + ",#18);\n";
  const StepText step(text);
  const ProductShape shape = Read(step);
  EXPECT_TRUE(shape.solids.empty());
  // The reason matters more than the empty list above: the half-space covers everything over z =
  // 0, so carrying out a single clip would also leave nothing of the cube.
  EXPECT_EQ(shape.unread, (std::vector<std::string_view>{"too deep"}));
}

TEST(ShapeReader, ShapesThatWouldMultiplyPastTheBudgetAreUnread) {
  // Level n's representation maps level n - 1 twice: 2^25 cubes from a few lines.
  std::string text = Header("#1025") + kCube + "#19=IFCCARTESIANTRANSFORMATIONOPERATOR3D($,$,#1,$,$);\n" +
                     "#3000=IFCSHAPEREPRESENTATION(#6,'Body','SweptSolid',(#13));\n";
  const auto id = [](int n) { return "#" + std::to_string(n); };
  for (int level = 1; level <= 25; ++level) {
    text += id(2000 + level) + "=IFCREPRESENTATIONMAP(#4," + id(3000 + level - 1) + ");\n";
    text += id(1000 + level) + "=IFCMAPPEDITEM(" + id(2000 + level) + ",#19);\n";
    text += id(3000 + level) + "=IFCSHAPEREPRESENTATION(#6,'Body','MappedRepresentation',(" + id(1000 + level) + "," +
            id(1000 + level) + "));\n";
  }
  const StepText step(text);
  ShapeReaderOptions options;
  // A cube has at least 8 vertices, so 65536 of them are used up by 8192 cubes, or 2 to the 13th,
  // about half way up the levels. The result must then be empty with one reason, and not a partial
  // list of solids.
  options.maxVertices = 1 << 16;
  const ProductShape shape = Read(step, options);
  EXPECT_TRUE(shape.solids.empty());
  EXPECT_EQ(shape.unread, (std::vector<std::string_view>{"too complex"}));
}

// Every product of the shared sample files, as the conversion will read them.
TEST(ShapeReaderSamples, ReadsMostBodiesOfTheSharedSamples) {
  const std::string dir = qto::test::SharedSamplesDir();
  // Without the folder the test is skipped and not failed, so the suite can run on a machine that
  // does not have the samples.
  if (dir.empty()) GTEST_SKIP() << "the shared samples folder is missing; set QTO_SHARED_SAMPLES to run this test";
  size_t files = 0;
  for (const auto& entry : std::filesystem::directory_iterator(dir)) {
    if (entry.path().extension() != ".ifc") continue;
    ++files;
    const StepText text(qto::test::ReadFile(entry.path()));
    ShapeReaderOptions options;
    for (std::int64_t id : text.ids()) {
      const auto unit = text.instances().Find(id);
      // A file that declares a plane angle unit by conversion is read in degrees; otherwise the
      // default of the options stays. The scan runs over all instances before the reader is built,
      // because the options are handed over in its constructor.
      if (unit->entity == "IFCCONVERSIONBASEDUNIT" && unit->attributes.find(".PLANEANGLEUNIT.") != std::string_view::npos)
        options.radiansPerAngleUnit = kPi / 180;
    }
    ShapeReader reader(text.instances(), options);
    size_t products = 0, withBody = 0, withSolids = 0, placed = 0;
    std::map<std::string, size_t> unread;
    for (std::int64_t id : text.ids()) {
      const std::string_view attributes = text.AttributesOf(id);
      // Products are recognised by their form and not by a list of entity names: a reference to a
      // local placement at index 5 and one to a product shape at index 6. Instances that lack
      // either are passed over, which is why every product counted here can be expected to have a
      // placement.
      const Attributes a(attributes);
      const auto placement = ReadReference(a[5]);
      const auto shapeRef = ReadReference(a[6]);
      if (!placement || !shapeRef) continue;
      const auto placementInstance = text.instances().Find(*placement);
      const auto shapeInstance = text.instances().Find(*shapeRef);
      if (!placementInstance || placementInstance->entity != "IFCLOCALPLACEMENT" || !shapeInstance ||
          shapeInstance->entity != "IFCPRODUCTDEFINITIONSHAPE")
        continue;
      ++products;
      // One reader is used for all products of a file, so maps shared between them are read under
      // the same conditions as in AMapServesEveryProductThatMapsIt.
      const ProductShape shape = reader.ReadProduct(attributes);
      placed += shape.placement.has_value();
      withBody += shape.hasBody;
      // The flags are added as 0 or 1, so a product counts once however many solids it has. It
      // also counts when some of its items were unread, as long as one solid came out; the reasons
      // are tallied separately.
      withSolids += shape.hasBody && !shape.solids.empty();
      for (std::string_view reason : shape.unread) ++unread[std::string(reason)];
    }
    std::cout << entry.path().filename().string() << ": " << products << " products, " << placed << " placed, "
              << withBody << " with a body, " << withSolids << " with solids\n";
    for (const auto& [reason, count] : unread) std::cout << "  unread " << reason << ": " << count << "\n";
    EXPECT_EQ(placed, products) << entry.path();
    // Nine bodies in ten must give a solid. The division is in whole numbers and rounds down: 15
    // bodies ask for 13, and a file with a single body asks for none.
    EXPECT_GE(withSolids, withBody * 9 / 10) << entry.path();
  }
  // Keeps a folder without matching files from passing as a success when nothing was read.
  if (files == 0) GTEST_SKIP() << "no .ifc file in " << dir;
}

}  // namespace
}  // namespace qto::geometry
