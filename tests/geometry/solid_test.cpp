/*
 * Builds solids by extrusion, from faceted shells, by revolution and by sweeping a disk, and
 * checks them against volumes worked out by hand. A solid carries two volumes that the tests hold
 * apart: the one measured on its mesh, where curves are chords, and `exactVolume`, which follows
 * the true profile. Where the shape is a prism, `sweep` also records its frame, axis, length and
 * profile, and the mapping tests check that these stay in step with the mesh. The builders return
 * an optional, so bad input shows as an empty result, while `Transformed` returns a plain solid
 * that may have no faces.
 */
#include "geometry/solid.h"
#include "geometry/swept_solids.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "shapes_fixture.h"

namespace qto::geometry {
namespace {

using test::kPi;
using test::Near;

// NaN compares false with every number, so a range check such as `depth <= 0` does not catch it.
// The refusal tests pass it in for depths, angles, directions, radii and coordinates.
const double kNan = std::numeric_limits<double>::quiet_NaN();

// Unwraps the builder's result for tests that expect success. It returns a value, so gtest's fatal
// ASSERT macros cannot be used here; a refused extrusion is recorded as a failure and an empty
// solid is handed back.
Solid Extrude(const std::optional<Profile>& profile, Vec3 direction, double depth, const Transform& position = {}) {
  EXPECT_TRUE(profile);
  auto solid = ExtrudedSolid(*profile, position, direction, depth);
  EXPECT_TRUE(solid);
  return solid ? *solid : Solid{};
}

// The polygon of n chords inscribed in a circle of radius r.
double ChordArea(double r, int n = 64) { return n / 2.0 * r * r * std::sin(2 * kPi / n); }

TEST(ExtrudedSolids, UnitCube) {
  const Solid cube = Extrude(RectangleProfile(1, 1), {0, 0, 1}, 1);
  EXPECT_TRUE(cube.closed);
  EXPECT_TRUE(IsClosed(cube.mesh));
  EXPECT_TRUE(Near(Volume(cube.mesh), 1, 1e-15));
  EXPECT_TRUE(Near(SurfaceArea(cube.mesh), 6, 1e-15));
  ASSERT_TRUE(cube.exactVolume);
  EXPECT_TRUE(Near(*cube.exactVolume, 1, 1e-15));
  ASSERT_TRUE(cube.sweep);
  EXPECT_TRUE(Near(cube.sweep->length, 1, 1e-15));
  EXPECT_TRUE(Near(cube.sweep->axis.z, 1, 1e-15));
  EXPECT_TRUE(Near(cube.sweep->profile.area, 1, 1e-15));
  // The extent is taken along the given direction, here x. Halves are exact in binary, so the two
  // ends can be compared without a tolerance.
  const auto [low, high] = Extent(cube.mesh, {1, 0, 0});
  EXPECT_EQ(low, -0.5);  // the profile is centred
  EXPECT_EQ(high, 0.5);
}

TEST(ExtrudedSolids, VolumesOfProfilesPlacedAndSwept) {
  struct Case {
    const char* name;
    std::optional<Profile> profile;
    Vec3 direction;
    double depth;
    Transform position;
    double volume;      // exact
    double meshVolume;  // of the tessellated mesh
  };
  // Two legs of thickness 0.01, less the corner square they share: 0.01 * 0.17 = 0.0017.
  const double lArea = 0.01 * (0.1 + 0.08 - 0.01);
  // Two flanges of 0.2 by 0.02 give 0.008, and the web between them, 0.4 - 2 * 0.02 = 0.36 high
  // and 0.01 thick, gives 0.0036: 0.0116 in total.
  const double iArea = 2 * 0.2 * 0.02 + 0.36 * 0.01;
  // Depth is measured along the direction, whose own length does not count: 2 along (0, 1, 1)
  // rises only sqrt(2), giving 6 * sqrt(2), and (0, 0, -5) with depth 4 still gives 2 * 3 * 4 =
  // 24. The position scales the result by the size of its determinant, so a factor of 2 on three
  // axes makes 24 into 192, and a mirror leaves 24 positive. Only the round profiles have two
  // different volumes: the circle's is 1.5708 exactly but about 1.5683 on its mesh of 64 chords.
  const Case cases[] = {
      {"oblique: 2 along (0, 1, 1)", RectangleProfile(2, 3), {0, 1, 1}, 2, {}, 6 * std::sqrt(2.0),
       6 * std::sqrt(2.0)},
      {"downward", RectangleProfile(2, 3), {0, 0, -5}, 4, {}, 24, 24},
      {"placed and turned", RectangleProfile(2, 3), {0, 0, 1}, 4, test::TurnAboutZ(1, {100, 200, 5}), 24, 24},
      {"placed by a mirror", RectangleProfile(2, 3), {0, 0, 1}, 4, test::Scaling(1, -1, 1), 24, 24},
      {"scaled by its position", RectangleProfile(2, 3), {0, 0, 1}, 4, test::Scaling(2, 2, 2), 192, 192},
      {"sharp L", LShapeProfile(0.1, 0.08, 0.01, 0, 0), {0, 0, 1}, 3, {}, 3 * lArea, 3 * lArea},
      {"sharp I, oblique", IShapeProfile(0.2, 0.4, 0.01, 0.02, 0), {1, 0, 1}, 6, {}, iArea * 6 / std::sqrt(2.0),
       iArea * 6 / std::sqrt(2.0)},
      {"circle", CircleProfile(0.5), {0, 0, 1}, 2, {}, kPi / 2, 2 * ChordArea(0.5)},
      {"hollow circle", CircleHollowProfile(0.5, 0.1), {0, 0, 1}, 2, {}, 2 * kPi * (0.25 - 0.16),
       2 * (ChordArea(0.5) - ChordArea(0.4))},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(c.profile);
    const auto solid = ExtrudedSolid(*c.profile, c.position, c.direction, c.depth);
    ASSERT_TRUE(solid);
    EXPECT_TRUE(IsClosed(solid->mesh));
    ASSERT_TRUE(solid->exactVolume);
    EXPECT_TRUE(Near(*solid->exactVolume, c.volume, 1e-14));
    EXPECT_TRUE(Near(Volume(solid->mesh), c.meshVolume, 1e-12));
  }
}

TEST(ExtrudedSolids, FilletedProfilesKeepTheirExactArea) {
  const auto i = IShapeProfile(0.2, 0.4, 0.01, 0.02, 0.015);
  const Solid beam = Extrude(i, {0, 0, 1}, 6);
  EXPECT_TRUE(IsClosed(beam.mesh));
  // The expected value uses the profile's own area, so this checks that extruding carries that
  // area over unchanged, not that the area itself is right.
  EXPECT_TRUE(Near(*beam.exactVolume, 6 * i->area, 1e-15));
  // The mesh's fillets are chords: a little more material than the arcs leave.
  EXPECT_TRUE(Near(Volume(beam.mesh), *beam.exactVolume, 1e-4));
}

TEST(ExtrudedSolids, SweepRecordsThePrismInItsFrame) {
  // A quarter turn about z sends the frame's x axis to world y, which is why `frame.x.y` is
  // expected to be 1 below. The origin is passed through untouched and can be compared exactly.
  const Transform position = test::TurnAboutZ(kPi / 2, {10, 0, 0});
  const Solid wall = Extrude(RectangleProfile(5, 0.2), {0, 0, 1}, 3, position);
  ASSERT_TRUE(wall.sweep);
  EXPECT_NEAR(wall.sweep->frame.x.y, 1, 1e-15);
  EXPECT_EQ(wall.sweep->frame.origin.x, 10);
  EXPECT_NEAR(wall.sweep->axis.z, 1, 1e-15);
  EXPECT_EQ(wall.sweep->length, 3);
  // The outline of a 5 by 0.2 rectangle: 2 * (5 + 0.2) = 10.4.
  EXPECT_TRUE(Near(wall.sweep->profile.outerPerimeter, 10.4, 1e-15));

  // An oblique sweep keeps the distance travelled along its own axis.
  const Solid leaning = Extrude(RectangleProfile(1, 1), {0, 3, 4}, 10);
  ASSERT_TRUE(leaning.sweep);
  EXPECT_EQ(leaning.sweep->length, 10);
  // (0, 3, 4) has length 5, so the unit axis has y = 3 / 5. The length stays 10 although the prism
  // rises only 8.
  EXPECT_NEAR(leaning.sweep->axis.y, 0.6, 1e-15);

  // A non-uniform position leaves no prism to speak of exactly.
  const Solid stretched = Extrude(RectangleProfile(1, 1), {0, 0, 1}, 1, test::Scaling(2, 1, 1));
  EXPECT_FALSE(stretched.sweep);
  // Losing the sweep does not lose the exact volume: the unit cube's 1 times the determinant 2.
  EXPECT_TRUE(Near(*stretched.exactVolume, 2, 1e-15));
}

TEST(ExtrudedSolids, RefuseBadInput) {
  const auto square = RectangleProfile(1, 1);
  ASSERT_TRUE(square);
  struct Case {
    const char* name;
    Vec3 direction;
    double depth;
    Transform position;
  };
  // Each row spoils one part of an extrusion of the unit square. A direction within the profile's
  // plane gives no height, and a scale of 0 on y flattens the solid; both would enclose nothing.
  // In the last row depth and position are finite taken alone, but 1e308 * 1e10 is beyond the
  // largest double, about 1.8e308, so checking the inputs one by one is not enough.
  const Case cases[] = {
      {"zero depth", {0, 0, 1}, 0, {}},
      {"negative depth", {0, 0, 1}, -1, {}},
      {"depth not a number", {0, 0, 1}, kNan, {}},
      {"infinite depth", {0, 0, 1}, INFINITY, {}},
      {"no direction", {0, 0, 0}, 1, {}},
      {"direction in the profile's plane", {1, 1, 0}, 1, {}},
      {"direction not a number", {0, kNan, 1}, 1, {}},
      {"singular position", {0, 0, 1}, 1, test::Scaling(1, 0, 1)},
      {"position not a number", {0, 0, 1}, 1, test::Translation({kNan, 0, 0})},
      {"too deep to measure", {0, 0, 1}, 1e308, test::Scaling(1e10, 1e10, 1e10)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_FALSE(ExtrudedSolid(*square, c.position, c.direction, c.depth));
  }
}

TEST(FacetedSolids, ValidateAndOrientTheShell) {
  const auto cube = FacetedSolid(test::BoxMesh({0, 0, 0}, {1, 1, 1}));
  ASSERT_TRUE(cube);
  EXPECT_TRUE(cube->closed);
  EXPECT_TRUE(Near(Volume(cube->mesh), 1, 1e-15));
  EXPECT_TRUE(Near(SurfaceArea(cube->mesh), 6, 1e-15));
  EXPECT_FALSE(cube->sweep);

  // Wound inward throughout: turned outward.
  Mesh reversed = test::BoxMesh({0, 0, 0}, {1, 1, 1});
  // The box's faces have four corners each, so face f occupies corners 4f to 4f + 3. Reversing
  // that range in place flips the winding and leaves `faceEnds` valid.
  for (size_t f = 0; f < reversed.FaceCount(); ++f) {
    std::reverse(reversed.corners.begin() + static_cast<std::ptrdiff_t>(4 * f),
                 reversed.corners.begin() + static_cast<std::ptrdiff_t>(4 * f + 4));
  }
  const auto turned = FacetedSolid(reversed);
  ASSERT_TRUE(turned);
  EXPECT_TRUE(Near(Volume(turned->mesh), 1, 1e-15));

  // A box without its lid: read, but not closed.
  Mesh lidless = test::BoxMesh({0, 0, 0}, {1, 1, 1});
  // Six faces of four corners make 24; keeping 20 drops the last face. Its entry in `faceEnds` has
  // to go as well, or the face list would point past the corners.
  lidless.corners.resize(20);
  lidless.faceEnds.pop_back();
  const auto open = FacetedSolid(lidless);
  ASSERT_TRUE(open);
  EXPECT_FALSE(open->closed);

  // A face that repeats its first corner at the end is the same face.
  Mesh repeated = test::BoxMesh({0, 0, 0}, {1, 1, 1});
  Mesh withClosingCorners;
  withClosingCorners.vertices = repeated.vertices;
  for (size_t f = 0; f < repeated.FaceCount(); ++f) {
    std::vector<std::uint32_t> face(repeated.Face(f).begin(), repeated.Face(f).end());
    // The square now lists five corners, the last equal to the first. The shell must still count
    // as closed, so the repeat may not be taken for an edge of no length.
    face.push_back(face.front());
    withClosingCorners.AddFace(face);
  }
  const auto closedAgain = FacetedSolid(withClosingCorners);
  ASSERT_TRUE(closedAgain);
  EXPECT_TRUE(closedAgain->closed);
}

// Shells that close though their edges do not pair up: faces turned either way are turned through
// the edges they share; solids touching along an edge, or a corner on another face's edge, still
// balance every edge. A surface that does not close stays open.
TEST(FacetedSolids, ShellsThatCloseThoughTheirEdgesDoNotPairUp) {
  // Takes the mesh by value and returns the changed copy, so calls can be nested to turn several
  // faces. Like the loop above, it relies on four corners per face.
  const auto reversedFace = [](Mesh mesh, size_t f) {
    std::reverse(mesh.corners.begin() + static_cast<std::ptrdiff_t>(4 * f),
                 mesh.corners.begin() + static_cast<std::ptrdiff_t>(4 * f + 4));
    return mesh;
  };
  // Two boxes sharing the edge x = 1, y = 1 (used four times).
  Mesh touching = test::BoxMesh({0, 0, 0}, {1, 1, 1});
  // The appended box brings its own copies of (1, 1, 0) and (1, 1, 1), so the shared edge is
  // written with two sets of indices. `welded` below holds the same shape with 14 points instead
  // of 16.
  touching.Append(test::BoxMesh({1, 1, 0}, {2, 2, 1}));
  Mesh welded;  // the same with the shared corners written once
  for (const Vec3& p : touching.vertices) {
    // Exact comparison is enough here because the coordinates are small whole numbers, not
    // computed ones.
    const auto known = std::find_if(welded.vertices.begin(), welded.vertices.end(),
                                    [&](const Vec3& q) { return p.x == q.x && p.y == q.y && p.z == q.z; });
    if (known == welded.vertices.end()) welded.AddVertex(p);
  }
  for (size_t f = 0; f < touching.FaceCount(); ++f) {
    std::vector<std::uint32_t> face;
    for (const std::uint32_t id : touching.Face(f)) {
      const Vec3 p = touching.vertices[id];
      // The position of the matching point is its new index. The search cannot fail, since the
      // loop above added every point of `touching`.
      face.push_back(static_cast<std::uint32_t>(
          std::find_if(welded.vertices.begin(), welded.vertices.end(),
                       [&](const Vec3& q) { return p.x == q.x && p.y == q.y && p.z == q.z; }) -
          welded.vertices.begin()));
    }
    welded.AddFace(face);
  }
  // A box on a box twice its length, one shell: the lower box's front and back faces do not list
  // the upper box's corners that lie on their top edges.
  Mesh stacked;
  // The order matters, as the faces below refer to these points by index: 0 to 3 are the bottom, 4
  // to 9 the level z = 1 and 10 to 13 the top of the upper box.
  for (const Vec3 p : {Vec3{0, 0, 0}, Vec3{2, 0, 0}, Vec3{2, 1, 0}, Vec3{0, 1, 0}, Vec3{0, 0, 1}, Vec3{1, 0, 1},
                       Vec3{2, 0, 1}, Vec3{2, 1, 1}, Vec3{1, 1, 1}, Vec3{0, 1, 1}, Vec3{0, 0, 2}, Vec3{1, 0, 2},
                       Vec3{1, 1, 2}, Vec3{0, 1, 2}})
    stacked.AddVertex(p);
  // The lower front face {0, 1, 6, 4} runs from 6 to 4 straight past corner 5. Its counterpart
  // comes in two pieces, 4 to 5 in the upper box's front and 5 to 6 in the lower box's top, so the
  // edge balances only once it is split at 5. The back does the same at corner 8.
  const std::vector<std::vector<std::uint32_t>> stackedFaces = {
      {0, 3, 2, 1}, {0, 1, 6, 4}, {1, 2, 7, 6}, {2, 3, 9, 7}, {3, 0, 4, 9},  // the lower box
      {5, 6, 7, 8},                                                                 // its top beside the upper
      {4, 5, 11, 10}, {5, 8, 12, 11}, {8, 9, 13, 12}, {9, 4, 10, 13}, {10, 11, 12, 13}};
  for (const auto& face : stackedFaces) stacked.AddFace(face);

  struct Case {
    const char* name;
    Mesh mesh;
    bool closed;
    double volume;
  };
  // Turning three of six faces leaves no majority to follow, so the right winding has to come from
  // the shared edges and from which side is outside. The stacked shell holds 2 + 1 = 3.
  const Case cases[] = {
      {"one face turned", reversedFace(test::BoxMesh({0, 0, 0}, {1, 1, 1}), 2), true, 1},
      {"three faces turned", reversedFace(reversedFace(reversedFace(test::BoxMesh({0, 0, 0}, {2, 1, 1}), 0), 3), 5),
       true, 2},
      {"two boxes along an edge, corners twice", touching, true, 2},
      {"two boxes along an edge, corners once", welded, true, 2},
      {"a corner on another face's edge", stacked, true, 3},
      {"lidless", [] {
         Mesh m = test::BoxMesh({0, 0, 0}, {1, 1, 1});
         m.corners.resize(20);
         m.faceEnds.pop_back();
         return m;
       }(), false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto solid = FacetedSolid(c.mesh);
    ASSERT_TRUE(solid);
    EXPECT_EQ(solid->closed, c.closed);
    // An open shell is still returned, with `closed` false, but its volume is not compared; the 0
    // in the lidless row is never used.
    if (c.closed) {
      EXPECT_TRUE(Near(Volume(solid->mesh), c.volume, 1e-12)) << Volume(solid->mesh);
    }
  }
}

TEST(FacetedSolids, RefuseDegenerateFacesAndBadCoordinates) {
  Mesh notANumber = test::BoxMesh({0, 0, 0}, {1, 1, 1});
  notANumber.vertices[3].y = kNan;
  EXPECT_FALSE(FacetedSolid(notANumber));

  Mesh degenerate = test::BoxMesh({0, 0, 0}, {1, 1, 1});
  // Two distinct corners span no area. Unlike a first corner repeated at the end of a square,
  // dropping the repeat here leaves no face, so the whole mesh is refused even though the other
  // six faces are good.
  const std::uint32_t sliver[3] = {0, 1, 1};
  degenerate.AddFace(sliver);
  EXPECT_FALSE(FacetedSolid(degenerate));

  Mesh badIndex = test::BoxMesh({0, 0, 0}, {1, 1, 1});
  // 99 lies past the end of the vertex list, so it must be caught before any vertex is looked up.
  badIndex.corners[2] = 99;
  EXPECT_FALSE(FacetedSolid(badIndex));

  EXPECT_FALSE(FacetedSolid(Mesh{}));
}

TEST(MappedSolids, ScalesAndMirrors) {
  // Volume 2 * 1 * 3 = 6, the base of the figures below.
  const Solid box = Extrude(RectangleProfile(2, 1), {0, 0, 1}, 3);

  // The scaling acts first and the turn and shift second, which is why the origin's x ends at 1
  // and not 2. Volume grows by 8 to 48, the profile's area by 4 to 8, its perimeter and the length
  // by 2 to 12 and 6. The frame keeps unit axes: the scale goes into the profile and length, and
  // leaving it in the frame too would apply it twice.
  const Solid doubled = Transformed(box, Compose(test::TurnAboutZ(0.5, {1, 2, 3}), test::Scaling(2, 2, 2)));
  EXPECT_TRUE(Near(Volume(doubled.mesh), 48, 1e-14));
  EXPECT_TRUE(Near(*doubled.exactVolume, 48, 1e-14));
  ASSERT_TRUE(doubled.sweep);
  EXPECT_TRUE(Near(doubled.sweep->length, 6, 1e-15));
  EXPECT_TRUE(Near(doubled.sweep->profile.area, 8, 1e-15));
  EXPECT_TRUE(Near(doubled.sweep->profile.perimeter, 12, 1e-15));
  EXPECT_TRUE(Near(Length(doubled.sweep->frame.x), 1, 1e-15));
  EXPECT_TRUE(Near(doubled.sweep->frame.origin.x, 1, 1e-15));
  // The sweep's frame still places its profile where the mesh is.
  const Vec2 corner = doubled.sweep->profile.outer.points[0];
  const Vec3 world = doubled.sweep->frame.Apply({corner.x, corner.y, 0});
  // Relies on the rectangle's first outline point being its corner (-1, -0.5). The scaled profile
  // holds it as (-2, -1), and both routes must reach the same place in the world.
  const Vec3 expected = Compose(test::TurnAboutZ(0.5, {1, 2, 3}), test::Scaling(2, 2, 2)).Apply({-1, -0.5, 0});
  EXPECT_NEAR(world.x, expected.x, 1e-12);
  EXPECT_NEAR(world.y, expected.y, 1e-12);

  const Solid stretched = Transformed(box, test::Scaling(2, 1, 1));
  EXPECT_FALSE(stretched.sweep);
  EXPECT_TRUE(Near(*stretched.exactVolume, 12, 1e-15));
  EXPECT_TRUE(Near(Volume(stretched.mesh), 12, 1e-15));

  // A mirror reverses the winding of the faces, so they have to be wound back for the volume to
  // come out as 6 with the shell facing outward.
  const Solid mirrored = Transformed(box, test::Scaling(-1, 1, 1));
  EXPECT_TRUE(IsClosed(mirrored.mesh));
  EXPECT_TRUE(Near(Volume(mirrored.mesh), 6, 1e-15));
  EXPECT_TRUE(Near(*mirrored.exactVolume, 6, 1e-15));

  // Nothing is left to enclose, and the result is a solid without faces or exact volume instead of
  // a refusal, so callers have to look at `closed` or the face count.
  const Solid collapsed = Transformed(box, test::Scaling(0, 0, 0));
  EXPECT_EQ(collapsed.mesh.FaceCount(), 0u);
  EXPECT_FALSE(collapsed.closed);
  EXPECT_FALSE(collapsed.exactVolume);
}

TEST(RevolvedSolids, PappusOnTheExactProfile) {
  struct Case {
    const char* name;
    std::optional<Profile> profile;
    Vec3 axisPoint;
    Vec3 axisDirection;
    double angle;
    double volume;
  };
  // The unit square at x in [1, 2] (profiles are centred: shifted by the axis point instead).
  const auto square = RectangleProfile(1, 1);
  const auto disk = CircleProfile(0.5);
  // Pappus: volume is the profile's area times the path of its centroid, angle times distance from
  // the axis. The ring is 1 * 2 pi * 1.5 = 3 pi, and the torus is 0.25 pi * 2 pi * 2. The last row
  // has an edge lying on the axis, which is allowed: area 6 at distance 1 gives 12 pi, a cylinder
  // of radius 2 and height 3.
  const Case cases[] = {
      {"ring of square section", square, {-1.5, 0, 0}, {0, 1, 0}, 2 * kPi, 3 * kPi},
      {"quarter of it", square, {-1.5, 0, 0}, {0, 1, 0}, kPi / 2, 3 * kPi / 4},
      {"on the other side of the axis", square, {1.5, 0, 0}, {0, -1, 0}, 2 * kPi, 3 * kPi},
      {"torus", disk, {-2, 0, 0}, {0, 1, 0}, 2 * kPi, 2 * kPi * 2 * kPi * 0.25},
      {"half torus", disk, {0, 2, 0}, {1, 0, 0}, kPi, kPi * 2 * kPi * 0.25},
      {"cylinder from a rectangle on the axis", RectangleProfile(2, 3), {-1, 0, 0}, {0, 1, 0}, 2 * kPi, kPi * 4 * 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(c.profile);
    const auto solid = RevolvedSolid(*c.profile, {}, c.axisPoint, c.axisDirection, c.angle);
    ASSERT_TRUE(solid);
    ASSERT_TRUE(solid->exactVolume);
    EXPECT_TRUE(Near(*solid->exactVolume, c.volume, 1e-13));
    // This holds for the partial turns too, so their two ends must be capped with the profile.
    EXPECT_TRUE(IsClosed(solid->mesh));
    EXPECT_TRUE(Near(Volume(solid->mesh), c.volume, 5e-3));  // chords of 64 steps, both ways
  }
}

TEST(RevolvedSolids, RefuseAnAxisThroughTheProfileAndBadAngles) {
  const auto square = RectangleProfile(1, 1);
  ASSERT_TRUE(square);
  // The axis runs through the middle of the square, so its two halves would sweep through the same
  // space.
  EXPECT_FALSE(RevolvedSolid(*square, {}, {0, 0, 0}, {0, 1, 0}, kPi));
  EXPECT_FALSE(RevolvedSolid(*square, {}, {-1.5, 0, 0}, {0, 1, 0}, 0));
  // 7 is more than a full turn, about 6.283, and the solid would overlap itself.
  EXPECT_FALSE(RevolvedSolid(*square, {}, {-1.5, 0, 0}, {0, 1, 0}, 7));
  EXPECT_FALSE(RevolvedSolid(*square, {}, {-1.5, 0, 0}, {0, 1, 0}, kNan));
  EXPECT_FALSE(RevolvedSolid(*square, {}, {-1.5, 0, 0}, {0, 0, 1}, kPi));  // axis across the plane
  EXPECT_FALSE(RevolvedSolid(*square, {}, {-1.5, 0, 0}, {0, 0, 0}, kPi));
}

TEST(SweptDiskSolids, VolumeAndLengthAlongTheDirectrix) {
  const Vec3 straight[] = {{0, 0, 0}, {0, 0, 2}};
  // Legs of 1, 2 and 3 with a right angle between them: length 6.
  const Vec3 bent[] = {{0, 0, 0}, {1, 0, 0}, {1, 2, 0}, {1, 2, 3}};
  struct Case {
    const char* name;
    // A view of the arrays above, which therefore have to outlive the table.
    std::span<const Vec3> directrix;
    double radius, inner, length;
  };
  const Case cases[] = {
      {"straight bar", straight, 0.1, 0, 2},
      {"bent bar", bent, 0.1, 0, 6},
      {"bent pipe", bent, 0.1, 0.08, 6},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto solid = SweptDiskSolid(c.directrix, c.radius, c.inner);
    ASSERT_TRUE(solid);
    EXPECT_TRUE(Near(solid->curveLength, c.length, 1e-15));
    // An inner radius of 0 means a solid bar. For the pipe this is pi * (0.01 - 0.0064) * 6, about
    // 0.0679.
    EXPECT_TRUE(Near(*solid->exactVolume, kPi * (c.radius * c.radius - c.inner * c.inner) * c.length, 1e-15));
    EXPECT_TRUE(IsClosed(solid->mesh));
    // Mitred joints lose on the inside what they gain on the outside.
    EXPECT_TRUE(Near(Volume(solid->mesh), (ChordArea(c.radius) - (c.inner > 0 ? ChordArea(c.inner) : 0)) * c.length,
                     1e-9));
  }
}

TEST(SweptDiskSolids, RefuseBadInput) {
  const Vec3 line[] = {{0, 0, 0}, {0, 0, 2}};
  // Two equal points give a path without length, and so no direction to set the disk across.
  const Vec3 point[] = {{1, 1, 1}, {1, 1, 1}};
  // The path turns straight back on itself, where no mitre plane can join the two legs.
  const Vec3 hairpin[] = {{0, 0, 0}, {1, 0, 0}, {0, 0, 0}};
  const Vec3 broken[] = {{0, 0, 0}, {kNan, 0, 0}};
  EXPECT_FALSE(SweptDiskSolid(line, 0, 0));
  // Equal radii leave a wall of no thickness.
  EXPECT_FALSE(SweptDiskSolid(line, 0.1, 0.1));
  EXPECT_FALSE(SweptDiskSolid(line, 0.1, kNan));
  EXPECT_FALSE(SweptDiskSolid(point, 0.1, 0));
  EXPECT_FALSE(SweptDiskSolid(hairpin, 0.1, 0));
  EXPECT_FALSE(SweptDiskSolid(broken, 0.1, 0));
  EXPECT_FALSE(SweptDiskSolid({}, 0.1, 0));
}

}  // namespace
}  // namespace qto::geometry
