#include "geometry/mesh.h"

#include <gtest/gtest.h>

#include <cmath>

#include "shapes_fixture.h"

namespace qto::geometry {
namespace {

using test::BoxMesh;
using test::kPi;
using test::Near;

// An L-shaped prism: the L [0,2]x[0,1] + [0,1]x[1,2], height 1, its caps one non-convex face each.
Mesh LPrism() {
  Mesh mesh;
  const Vec2 l[6] = {{0, 0}, {2, 0}, {2, 1}, {1, 1}, {1, 2}, {0, 2}};
  for (const Vec2 p : l) mesh.AddVertex({p.x, p.y, 0});
  for (const Vec2 p : l) mesh.AddVertex({p.x, p.y, 1});
  const std::uint32_t bottom[6] = {5, 4, 3, 2, 1, 0};
  const std::uint32_t top[6] = {6, 7, 8, 9, 10, 11};
  mesh.AddFace(bottom);
  mesh.AddFace(top);
  for (std::uint32_t i = 0; i < 6; ++i) {
    const std::uint32_t j = (i + 1) % 6;
    const std::uint32_t side[4] = {i, j, j + 6, i + 6};
    mesh.AddFace(side);
  }
  return mesh;
}

// A gable: a box 4 (x) by 6 (y) by 2 high with a roof rising 1.5 to a ridge along y.
Mesh Gable() {
  Mesh mesh;
  const Vec2 section[5] = {{0, 0}, {4, 0}, {4, 2}, {2, 3.5}, {0, 2}};  // in x and z
  for (const Vec2 p : section) mesh.AddVertex({p.x, 0, p.y});
  for (const Vec2 p : section) mesh.AddVertex({p.x, 6, p.y});
  const std::uint32_t front[5] = {0, 1, 2, 3, 4};  // faces -y
  const std::uint32_t back[5] = {9, 8, 7, 6, 5};
  mesh.AddFace(front);
  mesh.AddFace(back);
  for (std::uint32_t i = 0; i < 5; ++i) {
    const std::uint32_t j = (i + 1) % 5;
    const std::uint32_t side[4] = {i, i + 5, j + 5, j};
    mesh.AddFace(side);
  }
  return mesh;
}

TEST(Mesh, UnitCubeMeasures) {
  const Mesh cube = BoxMesh({0, 0, 0}, {1, 1, 1});
  EXPECT_TRUE(IsClosed(cube));
  EXPECT_TRUE(Near(Volume(cube), 1, 1e-15));
  EXPECT_TRUE(Near(SurfaceArea(cube), 6, 1e-15));
  EXPECT_TRUE(Near(AreaFacing(cube, {0, 0, 1}), 1, 1e-15));
  EXPECT_TRUE(Near(AreaFacing(cube, Normalized({1, 1, 0})), std::sqrt(2.0), 1e-15));
  EXPECT_TRUE(Near(AreaOfFacesToward(cube, {0, 0, 1}, 0.1), 1, 1e-15));
  EXPECT_TRUE(Near(AreaOfFacesToward(cube, {0, 0, 1}, kPi / 2), 5, 1e-15));  // the sides stand at 90 degrees
  const auto [low, high] = Extent(cube, {0, 0, 1});
  EXPECT_EQ(low, 0);
  EXPECT_EQ(high, 1);
  EXPECT_TRUE(HasConstantThickness(cube, {0, 0, 1}));
}

TEST(Mesh, NonConvexFacesAndFarCoordinatesKeepTheVolumeExact) {
  const Mesh l = LPrism();
  EXPECT_TRUE(IsClosed(l));
  EXPECT_TRUE(Near(Volume(l), 3, 1e-15));
  EXPECT_TRUE(Near(SurfaceArea(l), 2 * 3 + 8, 1e-15));
  // Survey coordinates: a kilometre grid offset must not eat the digits of a small solid.
  const Mesh far = Transformed(BoxMesh({0, 0, 0}, {0.2, 0.3, 0.1}), test::Translation({6.4e5, 5.2e6, 300}));
  EXPECT_TRUE(Near(Volume(far), 0.006, 1e-9));
}

TEST(Mesh, ClosureNeedsEveryEdgeOnceEachWay) {
  Mesh open = BoxMesh({0, 0, 0}, {1, 1, 1});
  open.corners.resize(open.corners.size() - 4);
  open.faceEnds.pop_back();
  EXPECT_FALSE(IsClosed(open));

  Mesh flipped = BoxMesh({0, 0, 0}, {1, 1, 1});
  std::reverse(flipped.corners.begin(), flipped.corners.begin() + 4);
  EXPECT_FALSE(IsClosed(flipped));

  EXPECT_FALSE(IsClosed(Mesh{}));

  // Each edge once each way, however many faces meet the corners: two boxes apart are closed; a
  // box drawn twice over its own corners uses each edge twice each way, a face drawn twice uses
  // its edges three times.
  Mesh two = BoxMesh({0, 0, 0}, {1, 1, 1});
  two.Append(BoxMesh({2, 0, 0}, {3, 1, 1}));
  EXPECT_TRUE(IsClosed(two));
  Mesh twice = BoxMesh({0, 0, 0}, {1, 1, 1});
  const Mesh again = twice;
  for (size_t f = 0; f < again.FaceCount(); ++f) twice.AddFace(again.Face(f));
  EXPECT_FALSE(IsClosed(twice));
  Mesh faceTwice = BoxMesh({0, 0, 0}, {1, 1, 1});
  const std::vector<std::uint32_t> first(faceTwice.Face(0).begin(), faceTwice.Face(0).end());
  faceTwice.AddFace(first);
  EXPECT_FALSE(IsClosed(faceTwice));

  // Each face with its own copies of its corners, off by rounding: still one closed surface.
  const Mesh box = BoxMesh({0, 0, 0}, {1, 1, 1});
  Mesh copies;
  for (size_t f = 0; f < box.FaceCount(); ++f) {
    std::vector<std::uint32_t> face;
    for (std::uint32_t id : box.Face(f)) {
      const Vec3 p = box.vertices[id];
      face.push_back(copies.AddVertex({p.x + 1e-13 * static_cast<double>(f), p.y, p.z}));
    }
    copies.AddFace(face);
  }
  EXPECT_TRUE(IsClosed(copies));
  EXPECT_TRUE(Near(Volume(copies), 1, 1e-12));
}

TEST(Mesh, MirrorKeepsTheVolumePositive) {
  const Mesh mirrored = Transformed(LPrism(), test::Scaling(-1, 1, 1));
  EXPECT_TRUE(IsClosed(mirrored));
  EXPECT_TRUE(Near(Volume(mirrored), 3, 1e-15));
  const Mesh scaled = Transformed(LPrism(), test::Scaling(2, 3, 0.5));
  EXPECT_TRUE(Near(Volume(scaled), 9, 1e-15));
}

TEST(Mesh, RoofFacesTowardTheSky) {
  const Mesh gable = Gable();
  ASSERT_TRUE(IsClosed(gable));
  EXPECT_TRUE(Near(Volume(gable), (4 * 2 + 4 * 1.5 / 2) * 6, 1e-15));
  const double slope = std::hypot(2.0, 1.5) * 6;
  // The roof as built, not the walls; its footprint seen from above.
  EXPECT_TRUE(Near(AreaOfFacesToward(gable, {0, 0, 1}, kPi / 3), 2 * slope, 1e-15));
  EXPECT_TRUE(Near(AreaFacing(gable, {0, 0, 1}), 24, 1e-15));
  EXPECT_TRUE(Near(AreaFacing(gable, {0, 0, -1}), 24, 1e-15));
  EXPECT_FALSE(HasConstantThickness(gable, {0, 0, 1}));
  EXPECT_TRUE(HasConstantThickness(gable, {0, 1, 0}));
}

TEST(Mesh, FaceWithHolesIsTriangulatedIntoAClosedSurface) {
  // A 3 x 3 slab, 1 thick, with a 1 x 1 hole through its middle: top and bottom faces have holes.
  Mesh slab;
  const Vec2 outer[4] = {{0, 0}, {3, 0}, {3, 3}, {0, 3}};
  const Vec2 inner[4] = {{1, 1}, {1, 2}, {2, 2}, {2, 1}};  // clockwise
  for (double z : {0.0, 1.0}) {
    for (const Vec2 p : outer) slab.AddVertex({p.x, p.y, z});
    for (const Vec2 p : inner) slab.AddVertex({p.x, p.y, z});
  }
  // Bottom (z = 0, ids 0..7) faces down: its loops run the other way.
  const std::vector<std::uint32_t> bottomOuter = {3, 2, 1, 0};
  const std::vector<std::vector<std::uint32_t>> bottomHoles = {{7, 6, 5, 4}};
  const std::vector<std::uint32_t> topOuter = {8, 9, 10, 11};
  const std::vector<std::vector<std::uint32_t>> topHoles = {{12, 13, 14, 15}};
  EXPECT_TRUE(AddFaceWithHoles(slab, bottomOuter, bottomHoles));
  EXPECT_TRUE(AddFaceWithHoles(slab, topOuter, topHoles));
  for (std::uint32_t ring : {0u, 4u}) {
    for (std::uint32_t i = 0; i < 4; ++i) {
      const std::uint32_t a = ring + i, b = ring + (i + 1) % 4;
      const std::uint32_t side[4] = {a, b, b + 8, a + 8};
      slab.AddFace(side);
    }
  }
  EXPECT_TRUE(IsClosed(slab));
  EXPECT_TRUE(Near(Volume(slab), 8, 1e-15));
  EXPECT_TRUE(Near(AreaFacing(slab, {0, 0, 1}), 8, 1e-15));
}

TEST(Mesh, AddFaceDropsFacesItCannotDraw) {
  Mesh mesh;
  mesh.AddVertex({0, 0, 0});
  mesh.AddVertex({1, 0, 0});
  mesh.AddVertex({0, 1, 0});
  const std::uint32_t two[2] = {0, 1};
  const std::uint32_t outOfRange[3] = {0, 1, 7};
  mesh.AddFace(two);
  mesh.AddFace(outOfRange);
  EXPECT_EQ(mesh.FaceCount(), 0u);
  EXPECT_EQ(Volume(mesh), 0);
  EXPECT_FALSE(HasConstantThickness(Mesh{}, {0, 0, 1}));
}

}  // namespace
}  // namespace qto::geometry
