/*
 * Checks profile construction and plane geometry against figures worked out by hand. A table pairs
 * each parameterised shape with its expected area and lengths, and one loop builds every entry and
 * compares both the stored figures and the loops themselves. The later tests go down to what those
 * figures rest on: arc segments, first moments and tessellation of loops, clean-up and refusal of
 * arbitrary outlines, affine placement, and triangulation with holes. A shape that cannot be built
 * is expected as an empty optional. The tests share no mutable state and can run in any order.
 */
#include "geometry/profile.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <string>

#include "geometry/loop.h"
#include "geometry/polygon.h"
#include "shapes_fixture.h"

namespace qto::geometry {
namespace {

using test::kCorner;
using test::kPi;
using test::Near;

// What rounding a right-angled corner by radius 1 takes off the perimeter: 2 straight, pi/2 round.
constexpr double kEdge = 2 - kPi / 2;

// The expected figures are computed when the table is built, but the profile is built later
// through make, so a failure there is reported under the case's name.
struct ShapeCase {
  std::string name;
  std::function<std::optional<Profile>()> make;
  double area;
  double outerPerimeter;
  double perimeter;  // outer and holes
};

// The lambdas that use block constants capture them by value, because those constants are gone by
// the time make is called. Each rounded corner of radius r changes the area by r * r * kCorner and
// shortens the perimeter by r * kEdge.
std::vector<ShapeCase> ShapeCases() {
  std::vector<ShapeCase> cases;
  cases.push_back({"rectangle", [] { return RectangleProfile(0.3, 0.2); }, 0.06, 1.0, 1.0});
  cases.push_back({"rounded rectangle", [] { return RoundedRectangleProfile(4, 2, 0.5); },
                   8 - 4 * 0.25 * kCorner, 12 - 4 * 0.5 * kEdge, 12 - 4 * 0.5 * kEdge});
  // The limit that must still be accepted: the two sides of length 2 vanish into half circles. A 2
  // x 2 middle plus a unit disk gives 4 + pi, the same as 8 - 4 * kCorner.
  cases.push_back({"rounded rectangle, radius half the side", [] { return RoundedRectangleProfile(4, 2, 1); },
                   8 - 4 * kCorner, 12 - 4 * kEdge, 12 - 4 * kEdge});
  cases.push_back({"circle", [] { return CircleProfile(0.25); }, kPi / 16, kPi / 2, kPi / 2});
  // The wall of 0.1 leaves an inner radius of 0.9, hence 0.81 in the area and 1 + 0.9 = 1.9 in the
  // total length.
  cases.push_back({"hollow circle", [] { return CircleHollowProfile(1, 0.1); }, kPi * (1 - 0.81), 2 * kPi,
                   2 * kPi * 1.9});
  {
    const double outer = 0.2 * 0.1 - 4 * 0.02 * 0.02 * kCorner;
    // The cavity loses the wall on both sides, 0.2 - 2 * 0.01 = 0.18 by 0.1 - 2 * 0.01 = 0.08, and
    // has its own fillet radius of 0.01.
    const double inner = 0.18 * 0.08 - 4 * 0.01 * 0.01 * kCorner;
    const double outerLength = 0.6 - 4 * 0.02 * kEdge;
    const double innerLength = 2 * (0.18 + 0.08) - 4 * 0.01 * kEdge;
    cases.push_back({"hollow rectangle with fillets", [] { return RectangleHollowProfile(0.2, 0.1, 0.01, 0.01, 0.02); },
                     outer - inner, outerLength, outerLength + innerLength});
    cases.push_back({"hollow rectangle, sharp", [] { return RectangleHollowProfile(0.2, 0.1, 0.01, 0, 0); },
                     0.02 - 0.0144, 0.6, 0.6 + 0.52});
  }
  {
    // I: two flanges, the web between them, four fillets.
    const double w = 0.2, d = 0.4, tw = 0.01, tf = 0.02, r = 0.015;
    const double area = 2 * w * tf + (d - 2 * tf) * tw;
    // In order: the outer flange faces, the four flange tips, the inner flange faces less the web,
    // and the two web sides. That is 0.4 + 0.08 + 0.38 + 0.72 = 1.58.
    const double length = 2 * w + 4 * tf + 2 * (w - tw) + 2 * (d - 2 * tf);
    // The fillets fill inner corners, so they add area while still shortening the perimeter; hence
    // the opposite signs.
    cases.push_back({"I with fillets", [=] { return IShapeProfile(w, d, tw, tf, r); }, area + 4 * r * r * kCorner,
                     length - 4 * r * kEdge, length - 4 * r * kEdge});
    cases.push_back({"I, sharp", [=] { return IShapeProfile(w, d, tw, tf, 0); }, area, length, length});
  }
  {
    const double d = 0.1, w = 0.08, t = 0.01, r = 0.008, re = 0.004;
    // The square where the legs meet counts once: 0.01 * (0.08 + 0.1 - 0.01) = 0.0017.
    const double area = t * (w + d - t);
    // A sharp L is as long around as its bounding box, since the notch only moves two sides
    // inward.
    const double length = 2 * (w + d);
    cases.push_back({"L with fillet and edge radii", [=] { return LShapeProfile(d, w, t, r, re); },
                     area + r * r * kCorner - 2 * re * re * kCorner, length - (r + 2 * re) * kEdge,
                     length - (r + 2 * re) * kEdge});
    cases.push_back({"L, sharp, equal legs", [=] { return LShapeProfile(d, d, t, 0, 0); }, t * (2 * d - t), 4 * d,
                     4 * d});
  }
  {
    const double d = 0.3, wf = 0.2, tw = 0.01, tf = 0.015, r = 0.012, rf = 0.005, rw = 0.004;
    const double area = wf * tf + tw * (d - tf);
    const double length = 2 * (wf + d);
    // Each radius occurs twice. The r pair fills the corners between web and flange and adds area;
    // the rf and rw pairs round outer corners and take it away.
    cases.push_back({"T with every radius", [=] { return TShapeProfile(d, wf, tw, tf, r, rf, rw); },
                     area + 2 * (r * r - rf * rf - rw * rw) * kCorner, length - 2 * (r + rf + rw) * kEdge,
                     length - 2 * (r + rf + rw) * kEdge});
    cases.push_back({"T, sharp", [=] { return TShapeProfile(d, wf, tw, tf, 0, 0, 0); }, area, length, length});
  }
  {
    const double d = 0.3, wf = 0.1, tw = 0.008, tf = 0.012, r = 0.01, re = 0.005;
    const double area = 2 * wf * tf + tw * (d - 2 * tf);
    const double length = 2 * d + 4 * wf - 2 * tw;
    cases.push_back({"U with fillets and edge radii", [=] { return UShapeProfile(d, wf, tw, tf, r, re); },
                     area + 2 * (r * r - re * re) * kCorner, length - 2 * (r + re) * kEdge,
                     length - 2 * (r + re) * kEdge});
  }
  {
    // A lipped channel: web, two flanges, two lips; bends rounded inside by ri, outside by ri + t.
    const double d = 0.2, w = 0.075, t = 0.002, g = 0.02, ri = 0.003, ro = ri + t;
    // The five strips overlap in four t x t corners, so 4 * t comes off the summed length: 0.002 *
    // (0.2 + 0.15 + 0.04 - 0.008) = 0.000764.
    const double area = t * (d + 2 * w + 2 * g - 4 * t);
    const double sharp = 4 * w + 4 * g + 2 * d - 6 * t;
    // Each bend loses ro * ro * kCorner outside and gains ri * ri * kCorner inside, while both
    // arcs shorten the outline.
    cases.push_back({"C with bends", [=] { return CShapeProfile(d, w, t, g, ri); },
                     area - 4 * (ro * ro - ri * ri) * kCorner, sharp - 4 * (ro + ri) * kEdge,
                     sharp - 4 * (ro + ri) * kEdge});
    // An inner radius of 0 means sharp corners outside too, not an outer radius of t.
    cases.push_back({"C, sharp", [=] { return CShapeProfile(d, w, t, g, 0); }, area, sharp, sharp});
  }
  {
    const double d = 0.2, wf = 0.08, tw = 0.006, tf = 0.01, r = 0.008, re = 0.004;
    // Same area and length as a U of these dimensions: turning one flange to the other side of the
    // web changes neither.
    const double area = 2 * wf * tf + tw * (d - 2 * tf);
    const double length = 2 * d + 4 * wf - 2 * tw;
    cases.push_back({"Z with fillets and edge radii", [=] { return ZShapeProfile(d, wf, tw, tf, r, re); },
                     area + 2 * (r * r - re * re) * kCorner, length - 2 * (r + re) * kEdge,
                     length - 2 * (r + re) * kEdge});
  }
  // The ellipse's perimeter against its elliptic integral (a = 2, b = 1).
  cases.push_back({"ellipse", [] { return EllipseProfile(2, 1); }, 2 * kPi, 9.688448220547675, 9.688448220547675});
  return cases;
}

// Starts inside out, so the first point sets all four limits.
struct Box {
  double minX = INFINITY, minY = INFINITY, maxX = -INFINITY, maxY = -INFINITY;
};

Box BoundsOf(const Loop& loop) {
  Box box;
  // An arc can reach beyond its end points, so the corners alone would not bound the loop. The
  // step finer than kArcStep brings the sampled extremes closer to the true ones.
  for (Vec2 p : Tessellate(loop, kArcStep / 8)) {
    box.minX = std::min(box.minX, p.x);
    box.minY = std::min(box.minY, p.y);
    box.maxX = std::max(box.maxX, p.x);
    box.maxY = std::max(box.maxY, p.y);
  }
  return box;
}

TEST(ParameterisedProfiles, AreasAndPerimetersMatchTheHandFormulas) {
  for (const ShapeCase& c : ShapeCases()) {
    SCOPED_TRACE(c.name);
    const auto profile = c.make();
    // A failure here leaves the whole test, so the remaining cases are not run; the EXPECT checks
    // below let the loop go on.
    ASSERT_TRUE(profile);
    // The looser limits are chosen by the case's name, so renaming the ellipse entry would hold it
    // to 1e-12 here and below.
    const double tolerance = c.name == "ellipse" ? 1e-8 : 1e-12;
    EXPECT_TRUE(Near(profile->area, c.area, tolerance));
    EXPECT_TRUE(Near(profile->outerPerimeter, c.outerPerimeter, tolerance));
    EXPECT_TRUE(Near(profile->perimeter, c.perimeter, tolerance));
    // The loops are what the figures describe: outer counter-clockwise, holes clockwise, and their
    // own exact area the profile's.
    EXPECT_GT(SignedArea(profile->outer), 0);
    // Holes count negative, so a plain sum gives the net area: 0.02 - 0.0144 = 0.0056 for the
    // sharp hollow rectangle.
    double loopsArea = SignedArea(profile->outer);
    for (const Loop& hole : profile->holes) {
      EXPECT_LT(SignedArea(hole), 0);
      loopsArea += SignedArea(hole);
    }
    // The ellipse's loop need only come within one percent, although its stored area is held to
    // 1e-8 above.
    EXPECT_TRUE(Near(loopsArea, c.area, c.name == "ellipse" ? 1e-2 : 1e-12));
    // Centred on the bounding box, as the schema places them.
    const Box box = BoundsOf(profile->outer);
    // EXPECT_NEAR takes an absolute tolerance, so it is scaled by the larger extent to treat small
    // and large sections alike.
    const double size = std::max(box.maxX - box.minX, box.maxY - box.minY);
    EXPECT_NEAR((box.minX + box.maxX) / 2, 0, 1e-9 * size);
    EXPECT_NEAR((box.minY + box.maxY) / 2, 0, 1e-9 * size);
  }
}

TEST(ParameterisedProfiles, ExtentsFollowTheirParameters) {
  const auto z = ZShapeProfile(0.2, 0.08, 0.006, 0.01, 0, 0);
  ASSERT_TRUE(z);
  const Box zBox = BoundsOf(z->outer);
  // The flanges point opposite ways and share the web's thickness, so 0.16 - 0.006 = 0.154.
  EXPECT_NEAR(zBox.maxX - zBox.minX, 2 * 0.08 - 0.006, 1e-12);
  EXPECT_NEAR(zBox.maxY - zBox.minY, 0.2, 1e-12);
  // Unequal legs, so that swapping depth and width would show.
  const auto l = LShapeProfile(0.1, 0.06, 0.01, 0, 0);
  ASSERT_TRUE(l);
  const Box lBox = BoundsOf(l->outer);
  EXPECT_NEAR(lBox.maxX - lBox.minX, 0.06, 1e-12);  // width along x
  EXPECT_NEAR(lBox.maxY - lBox.minY, 0.1, 1e-12);   // depth along y
}

TEST(ParameterisedProfiles, RefuseDimensionsThatAreNotPositiveOrDoNotFit) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  struct Case {
    const char* name;
    std::optional<Profile> profile;
  };
  // Several rows sit exactly on a limit and must still be refused: two walls of 0.5 fill a width
  // of 1, and two flanges of 0.15 fill a depth of 0.3. Others pass it: a cavity 0.8 wide takes an
  // inner fillet of at most 0.4, not 0.45.
  const Case cases[] = {
      {"zero width", RectangleProfile(0, 1)},
      {"negative depth", RectangleProfile(1, -1)},
      {"not a number", RectangleProfile(nan, 1)},
      {"infinite", CircleProfile(inf)},
      {"rounding wider than the rectangle", RoundedRectangleProfile(1, 1, 0.6)},
      {"wall as thick as half the section", RectangleHollowProfile(1, 1, 0.5, 0, 0)},
      {"inner fillet too wide", RectangleHollowProfile(1, 1, 0.1, 0.45, 0)},
      {"hollow circle all wall", CircleHollowProfile(1, 1)},
      {"web wider than the flanges", IShapeProfile(0.1, 0.3, 0.2, 0.01, 0)},
      {"flanges meeting", IShapeProfile(0.2, 0.3, 0.01, 0.15, 0)},
      {"fillet beyond the flange", IShapeProfile(0.2, 0.3, 0.01, 0.02, 0.2)},
      {"negative fillet", LShapeProfile(0.1, 0.1, 0.01, -0.001, 0)},
      {"L leg thicker than wide", LShapeProfile(0.1, 0.1, 0.2, 0, 0)},
      {"edge radius beyond the leg", LShapeProfile(0.1, 0.1, 0.01, 0, 0.02)},
      {"lip longer than half the depth", CShapeProfile(0.2, 0.1, 0.002, 0.15, 0)},
      {"ellipse without breadth", EllipseProfile(1, 0)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_FALSE(c.profile);
  }
}

// A half disk of radius 1 above the x axis: the arc from (1, 0) to (-1, 0) turns by pi.
Loop HalfDisk() { return {{{1, 0}, {-1, 0}}, {1, 0}}; }

TEST(Loops, ArcsAddOrTakeTheirCircularSegmentsExactly) {
  EXPECT_TRUE(Near(SignedArea(HalfDisk()), kPi / 2, 1e-14));
  // The last point joins back to the first, here by the straight diameter of length 2.
  EXPECT_TRUE(Near(Perimeter(HalfDisk()), kPi + 2, 1e-14));
  // A 2 x 2 square whose top edge bows inward by a quarter arc of radius sqrt(2).
  const Loop dented{{{-1, -1}, {1, -1}, {1, 1}, {-1, 1}}, {0, 0, -std::tan(kPi / 8), 0}};
  // A bulge is the tangent of a quarter of the turn, negative when the arc turns clockwise. The
  // chord of 2 and a turn of pi/2 give a segment of r^2 / 2 * (pi/2 - 1) = 0.571, leaving 3.429.
  EXPECT_TRUE(Near(SignedArea(dented), 4 - (kPi / 2 - 1), 1e-14));
  EXPECT_TRUE(Near(Perimeter(dented), 6 + std::sqrt(2.0) * kPi / 2, 1e-14));
  // Run the other way: the area changes sign, the length does not.
  EXPECT_TRUE(Near(SignedArea(Reversed(dented)), -(4 - (kPi / 2 - 1)), 1e-14));
  EXPECT_TRUE(Near(Perimeter(Reversed(dented)), Perimeter(dented), 1e-14));
  // A barely bent edge: the segment tends to c^2 t / 12 without losing digits.
  const double t = 1e-7;
  // Here t - sin(t) is about 1.7e-22, only a dozen or so rounding steps of t itself. Subtracting
  // directly and multiplying by the squared radius, 1e14, would miss the 1e-14 tolerance by far.
  const Loop flat{{{0, 0}, {1, 0}, {1, 1}, {0, 1}}, {std::tan(t / 4), 0, 0, 0}};
  EXPECT_TRUE(Near(SignedArea(flat), 1 + t / 12, 1e-14));
}

TEST(Loops, FirstMomentGivesTheExactCentroid) {
  const Vec2 moment = FirstMoment(HalfDisk());
  EXPECT_NEAR(moment.x, 0, 1e-15);
  EXPECT_TRUE(Near(moment.y / SignedArea(HalfDisk()), 4 / (3 * kPi), 1e-13));
  // Reversed, moment and area both change sign: the centroid stays.
  const Vec2 back = FirstMoment(Reversed(HalfDisk()));
  EXPECT_TRUE(Near(back.y, -moment.y, 1e-13));
  // A shifted square's moment is its area times its centre.
  const Loop square{{{2, 3}, {4, 3}, {4, 5}, {2, 5}}, {}};
  // Area 4 and centre (3, 4) give moments 12 and 16. The empty bulge list stands for straight
  // edges throughout.
  EXPECT_TRUE(Near(FirstMoment(square).x, 4 * 3, 1e-14));
  EXPECT_TRUE(Near(FirstMoment(square).y, 4 * 4, 1e-14));
}

TEST(Loops, TessellationKeepsTheCornersAndSplitsArcs) {
  const std::vector<Vec2> polygon = Tessellate(HalfDisk(), kPi / 8);
  // A turn of pi in steps of pi/8 makes eight chords; the straight edge adds no points and the
  // first point is not repeated.
  ASSERT_EQ(polygon.size(), 9u);  // both ends, seven inner points of the arc
  for (size_t i = 1; i < 8; ++i) EXPECT_NEAR(Length(polygon[i]), 1, 1e-14);
  EXPECT_GT(polygon[4].y, 0.99);  // the arc bows up, away from its chord
}

TEST(ArbitraryProfiles, OrientLoopsAndDropRepeatedPoints) {
  // Written clockwise with its closing point repeated, and a hole written counter-clockwise.
  Loop outer{{{0, 0}, {0, 2}, {2, 2}, {2, 0}, {0, 0}}, {}};
  Loop hole{{{0.5, 0.5}, {1.5, 0.5}, {1.5, 1.5}, {0.5, 1.5}}, {}};
  const auto profile = ArbitraryProfile(outer, {hole});
  ASSERT_TRUE(profile);
  // Five points were given; the closing repeat is dropped.
  EXPECT_EQ(profile->outer.points.size(), 4u);
  EXPECT_GT(SignedArea(profile->outer), 0);
  EXPECT_LT(SignedArea(profile->holes[0]), 0);
  EXPECT_TRUE(Near(profile->area, 3, 1e-15));
  EXPECT_TRUE(Near(profile->outerPerimeter, 8, 1e-15));
  EXPECT_TRUE(Near(profile->perimeter, 12, 1e-15));
  // Two points joined by two half arcs make a circle.
  const auto circle = ArbitraryProfile({{{1, 0}, {-1, 0}}, {1, 1}});
  // Two points are enough when arcs enclose an area; joined by straight edges they are refused in
  // the next test.
  ASSERT_TRUE(circle);
  EXPECT_TRUE(Near(circle->area, kPi, 1e-14));
}

TEST(ArbitraryProfiles, RefuseBrokenLoops) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  struct Case {
    const char* name;
    Loop outer;
    std::vector<Loop> holes;
  };
  // Both crossing loops have two lobes that cancel to a signed area of 0. The oversized hole would
  // leave a net area of 1 - 9 = -8.
  const Case cases[] = {
      {"self-crossing bow tie", {{{0, 0}, {1, 1}, {1, 0}, {0, 1}}, {}}, {}},
      {"not a number", {{{0, 0}, {1, 0}, {nan, 1}}, {}}, {}},
      {"collinear", {{{0, 0}, {1, 0}, {2, 0}}, {}}, {}},
      {"two points, straight", {{{0, 0}, {1, 0}}, {}}, {}},
      {"bulges not matching points", {{{0, 0}, {1, 0}, {1, 1}}, {0.5}}, {}},
      {"infinite bulge", {{{0, 0}, {1, 0}, {1, 1}}, {0, INFINITY, 0}}, {}},
      {"crossing hole", {{{0, 0}, {4, 0}, {4, 4}, {0, 4}}, {}}, {{{{1, 1}, {3, 3}, {3, 1}, {1, 3}}, {}}}},
      {"holes larger than the outer", {{{0, 0}, {1, 0}, {1, 1}, {0, 1}}, {}},
       {{{{-1, -1}, {2, -1}, {2, 2}, {-1, 2}}, {}}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_FALSE(ArbitraryProfile(c.outer, c.holes));
  }
}

TEST(PlacedProfiles, RigidMapsAndMirrorsKeepTheFiguresAndTheTurn) {
  const auto hollow = RectangleHollowProfile(0.4, 0.2, 0.02, 0.01, 0.03);
  ASSERT_TRUE(hollow);
  Transform2D turned;
  // x and y are the images of the unit axes, so a rotation needs both at unit length and at right
  // angles.
  turned.x = {std::cos(0.4), std::sin(0.4)};
  turned.y = {-std::sin(0.4), std::cos(0.4)};
  turned.origin = {10, -3};
  Transform2D mirrored = turned;
  // Negating one axis makes the determinant -1, which reverses the direction of every loop.
  // Transformed has to turn them back for the sign checks below to hold.
  mirrored.y = -1 * turned.y;
  for (const Transform2D& map : {turned, mirrored}) {
    const auto placed = Transformed(*hollow, map);
    ASSERT_TRUE(placed);
    EXPECT_TRUE(Near(placed->area, hollow->area, 1e-14));
    EXPECT_TRUE(Near(placed->perimeter, hollow->perimeter, 1e-14));
    // Looser than the stored area because this is measured anew from coordinates near (10, -3),
    // large beside an area of about 0.02.
    EXPECT_TRUE(Near(SignedArea(placed->outer) + SignedArea(placed->holes[0]), hollow->area, 1e-12));
    EXPECT_GT(SignedArea(placed->outer), 0);
    EXPECT_LT(SignedArea(placed->holes[0]), 0);
  }
}

TEST(PlacedProfiles, ScalesScaleTheFigures) {
  const auto circle = CircleProfile(1);
  ASSERT_TRUE(circle);
  Transform2D twice;
  twice.x = {2, 0};
  twice.y = {0, 2};
  const auto doubled = Transformed(*circle, twice);
  ASSERT_TRUE(doubled);
  // Area and length agree only by chance: pi grows by 2 * 2, while 2 * pi grows by 2.
  EXPECT_TRUE(Near(doubled->area, 4 * kPi, 1e-14));
  EXPECT_TRUE(Near(doubled->perimeter, 4 * kPi, 1e-14));
  // A uniform scale maps circular arcs to circular arcs, so nothing has to be replaced by chords.
  EXPECT_FALSE(doubled->approximatedLoops);

  // Stretched, the circle becomes an ellipse: its area exact, its loops chords.
  Transform2D stretched;
  stretched.x = {2, 0};
  const auto ellipse = Transformed(*circle, stretched);
  ASSERT_TRUE(ellipse);
  // The area follows from the determinant, 2 * 1, and so does not suffer from the chords.
  EXPECT_TRUE(Near(ellipse->area, 2 * kPi, 1e-14));
  EXPECT_TRUE(ellipse->approximatedLoops);
  EXPECT_TRUE(ellipse->outer.bulges.empty());
  // Chords cut inside the curve and come out short, so the length may be off by 0.2 percent, about
  // 0.019.
  EXPECT_TRUE(Near(ellipse->perimeter, 9.688448220547675, 2e-3));

  // Straight edges stay exact under any map.
  const auto rectangle = RectangleProfile(1, 1);
  ASSERT_TRUE(rectangle);
  const auto wide = Transformed(*rectangle, stretched);
  ASSERT_TRUE(wide);
  EXPECT_TRUE(Near(wide->perimeter, 6, 1e-15));
  EXPECT_FALSE(wide->approximatedLoops);
}

TEST(PlacedProfiles, SingularOrBrokenMapsGiveNone) {
  const auto rectangle = RectangleProfile(1, 1);
  ASSERT_TRUE(rectangle);
  Transform2D flat;
  // Both axes now lie along x, so the determinant is 0 and the plane collapses onto a line.
  flat.y = {1, 0};
  EXPECT_FALSE(Transformed(*rectangle, flat));
  Transform2D broken;
  // The axes stay sound, so the determinant is still finite; the origin needs a check of its own.
  broken.origin.x = std::numeric_limits<double>::quiet_NaN();
  EXPECT_FALSE(Transformed(*rectangle, broken));
}

TEST(Polygons, TriangulationWithHolesCoversTheAreaOnce) {
  // A square with two square holes; every boundary edge must be used by exactly one triangle.
  const std::vector<std::vector<Vec2>> loops = {
      {{0, 0}, {10, 0}, {10, 10}, {0, 10}},
      {{2, 2}, {2, 4}, {4, 4}, {4, 2}},
      {{6, 5}, {6, 8}, {8, 8}, {8, 5}},
  };
  const std::vector<Triangle> triangles = TriangulateLoops(loops);
  std::vector<Vec2> points;
  // Triangle corners are indices into all loops laid end to end, so the points must be joined in
  // the same order as passed in.
  for (const auto& loop : loops) points.insert(points.end(), loop.begin(), loop.end());
  double area = 0;
  for (const Triangle& t : triangles) {
    const double a = Cross(points[t[1]] - points[t[0]], points[t[2]] - points[t[0]]) / 2;
    // With no triangle turned over, a negative area cannot cancel an overlap in the sum.
    // Degenerate triangles of area 0 are allowed.
    EXPECT_GE(a, 0);
    area += a;
  }
  EXPECT_TRUE(Near(area, 100 - 4 - 6, 1e-14));
}

}  // namespace
}  // namespace qto::geometry
