// The parameterised profiles of IFC, each centred on the centre of its bounding box as the schema
// places them. Every shape is a polygon of corners listed counter-clockwise, some rounded: a corner
// of radius r becomes a circular arc tangent to both its edges, so fillets and rounded edges keep
// their exact area (a right-angled corner of radius r takes away or adds r^2 (1 - pi / 4)).
#include <cmath>
#include <numbers>

#include "geometry/profile.h"
#include "geometry/profile_loops.h"

namespace qto::geometry {

namespace {

struct Corner {
  Vec2 p;
  double radius = 0;
};

Vec2 Unit(Vec2 v) { return (1 / Length(v)) * v; }

// The loop through the corners, a rounded corner cut back along both edges by r tan(t / 2) and
// joined by its arc (t the corner's turn, positive to the left).
Loop RoundedLoop(std::initializer_list<Corner> corners) {
  const std::vector<Corner> c(corners);
  const size_t n = c.size();
  Loop loop;
  for (size_t i = 0; i < n; ++i) {
    const Corner& corner = c[i];
    if (corner.radius <= 0) {
      loop.points.push_back(corner.p);
      loop.bulges.push_back(0);
      continue;
    }
    const Vec2 in = Unit(corner.p - c[(i + n - 1) % n].p);
    const Vec2 out = Unit(c[(i + 1) % n].p - corner.p);
    const double turn = std::atan2(Cross(in, out), Dot(in, out));
    const double cut = corner.radius * std::tan(std::abs(turn) / 2);
    loop.points.push_back(corner.p - cut * in);
    loop.bulges.push_back(std::tan(turn / 4));
    loop.points.push_back(corner.p + cut * out);
    loop.bulges.push_back(0);
  }
  return loop;
}

// Every dimension positive and finite, every radius zero or more and finite.
bool Positive(std::initializer_list<double> values) {
  for (double v : values) {
    if (!(v > 0) || !std::isfinite(v)) return false;
  }
  return true;
}
bool NonNegative(std::initializer_list<double> values) {
  for (double v : values) {
    if (!(v >= 0) || !std::isfinite(v)) return false;
  }
  return true;
}

Loop CircleLoop(double radius) {
  // Four quarter arcs: tan(t / 4) for t = pi / 2.
  const double bulge = std::tan(std::numbers::pi / 8);
  return {{{radius, 0}, {0, radius}, {-radius, 0}, {0, -radius}}, {bulge, bulge, bulge, bulge}};
}

}  // namespace

std::optional<Profile> RectangleProfile(double xDim, double yDim) {
  return RoundedRectangleProfile(xDim, yDim, 0);
}

std::optional<Profile> RoundedRectangleProfile(double xDim, double yDim, double roundingRadius) {
  const double r = roundingRadius;
  if (!Positive({xDim, yDim}) || !NonNegative({r}) || 2 * r > std::min(xDim, yDim)) return std::nullopt;
  const double x = xDim / 2, y = yDim / 2;
  return ProfileOfSimpleLoops(RoundedLoop({{{-x, -y}, r}, {{x, -y}, r}, {{x, y}, r}, {{-x, y}, r}}));
}

std::optional<Profile> RectangleHollowProfile(double xDim, double yDim, double wallThickness,
                                              double innerFilletRadius, double outerFilletRadius) {
  const double t = wallThickness, ri = innerFilletRadius, ro = outerFilletRadius;
  if (!Positive({xDim, yDim, t}) || !NonNegative({ri, ro})) return std::nullopt;
  if (2 * t >= std::min(xDim, yDim) || 2 * ro > std::min(xDim, yDim) ||
      2 * ri > std::min(xDim, yDim) - 2 * t) {
    return std::nullopt;
  }
  const double x = xDim / 2, y = yDim / 2, u = x - t, v = y - t;
  return ProfileOfSimpleLoops(RoundedLoop({{{-x, -y}, ro}, {{x, -y}, ro}, {{x, y}, ro}, {{-x, y}, ro}}),
                          {RoundedLoop({{{-u, -v}, ri}, {{u, -v}, ri}, {{u, v}, ri}, {{-u, v}, ri}})});
}

std::optional<Profile> CircleProfile(double radius) {
  if (!Positive({radius})) return std::nullopt;
  return ProfileOfSimpleLoops(CircleLoop(radius));
}

std::optional<Profile> CircleHollowProfile(double radius, double wallThickness) {
  if (!Positive({radius, wallThickness}) || wallThickness >= radius) return std::nullopt;
  return ProfileOfSimpleLoops(CircleLoop(radius), {CircleLoop(radius - wallThickness)});
}

std::optional<Profile> EllipseProfile(double semiAxis1, double semiAxis2) {
  const double a = semiAxis1, b = semiAxis2;
  if (!Positive({a, b})) return std::nullopt;
  Loop loop;
  const int n = static_cast<int>(std::ceil(2 * std::numbers::pi / kArcStep));
  for (int k = 0; k < n; ++k) {
    const double angle = 2 * std::numbers::pi * k / n;
    loop.points.push_back({a * std::cos(angle), b * std::sin(angle)});
  }
  auto profile = ProfileOfSimpleLoops(std::move(loop));
  if (!profile) return std::nullopt;
  // The ellipse's own figures: its area exactly, its perimeter by Ramanujan's second formula
  // (relative error below 1e-9 up to an axis ratio of about 10).
  const double h = (a - b) * (a - b) / ((a + b) * (a + b));
  profile->area = std::numbers::pi * a * b;
  profile->outerPerimeter = std::numbers::pi * (a + b) * (1 + 3 * h / (10 + std::sqrt(4 - 3 * h)));
  profile->perimeter = profile->outerPerimeter;
  profile->approximatedLoops = true;
  return profile;
}

std::optional<Profile> IShapeProfile(double overallWidth, double overallDepth, double webThickness,
                                     double flangeThickness, double filletRadius) {
  const double w = overallWidth / 2, d = overallDepth / 2, tw = webThickness / 2, tf = flangeThickness,
               r = filletRadius;
  if (!Positive({w, d, tw, tf}) || !NonNegative({r})) return std::nullopt;
  if (tw >= w || 2 * tf >= 2 * d || r > w - tw || 2 * r > 2 * d - 2 * tf) return std::nullopt;
  return ProfileOfSimpleLoops(RoundedLoop({{{-w, -d}},
                                       {{w, -d}},
                                       {{w, -d + tf}},
                                       {{tw, -d + tf}, r},
                                       {{tw, d - tf}, r},
                                       {{w, d - tf}},
                                       {{w, d}},
                                       {{-w, d}},
                                       {{-w, d - tf}},
                                       {{-tw, d - tf}, r},
                                       {{-tw, -d + tf}, r},
                                       {{-w, -d + tf}}}));
}

std::optional<Profile> LShapeProfile(double depth, double width, double thickness, double filletRadius,
                                     double edgeRadius) {
  // The vertical leg on the left, the horizontal one at the bottom; the edge radius rounds the
  // inner corner of each leg's end.
  const double x = width / 2, y = depth / 2, t = thickness, r = filletRadius, re = edgeRadius;
  if (!Positive({x, y, t}) || !NonNegative({r, re})) return std::nullopt;
  if (t >= std::min(width, depth) || re > t || r + re > width - t || r + re > depth - t) return std::nullopt;
  return ProfileOfSimpleLoops(RoundedLoop({{{-x, -y}},
                                       {{x, -y}},
                                       {{x, -y + t}, re},
                                       {{-x + t, -y + t}, r},
                                       {{-x + t, y}, re},
                                       {{-x, y}}}));
}

std::optional<Profile> TShapeProfile(double depth, double flangeWidth, double webThickness,
                                     double flangeThickness, double filletRadius, double flangeEdgeRadius,
                                     double webEdgeRadius) {
  // The flange on top; its edge radius rounds the flange's lower outer corners, the web's the
  // web's bottom corners.
  const double d = depth / 2, w = flangeWidth / 2, tw = webThickness / 2, tf = flangeThickness,
               r = filletRadius, rf = flangeEdgeRadius, rw = webEdgeRadius;
  if (!Positive({d, w, tw, tf}) || !NonNegative({r, rf, rw})) return std::nullopt;
  if (tw >= w || tf >= depth || rw > tw || rf > tf || r + rw > depth - tf || r + rf > w - tw) {
    return std::nullopt;
  }
  return ProfileOfSimpleLoops(RoundedLoop({{{-tw, -d}, rw},
                                       {{tw, -d}, rw},
                                       {{tw, d - tf}, r},
                                       {{w, d - tf}, rf},
                                       {{w, d}},
                                       {{-w, d}},
                                       {{-w, d - tf}, rf},
                                       {{-tw, d - tf}, r}}));
}

std::optional<Profile> UShapeProfile(double depth, double flangeWidth, double webThickness,
                                     double flangeThickness, double filletRadius, double edgeRadius) {
  // The web on the left, the flanges open towards +x; the edge radius rounds the inner corner of
  // each flange's end.
  const double d = depth / 2, w = flangeWidth / 2, tw = webThickness, tf = flangeThickness, r = filletRadius,
               re = edgeRadius;
  if (!Positive({d, w, tw, tf}) || !NonNegative({r, re})) return std::nullopt;
  if (tw >= flangeWidth || 2 * tf >= depth || re > tf || r + re > flangeWidth - tw || 2 * r > depth - 2 * tf) {
    return std::nullopt;
  }
  return ProfileOfSimpleLoops(RoundedLoop({{{-w, -d}},
                                       {{w, -d}},
                                       {{w, -d + tf}, re},
                                       {{-w + tw, -d + tf}, r},
                                       {{-w + tw, d - tf}, r},
                                       {{w, d - tf}, re},
                                       {{w, d}},
                                       {{-w, d}}}));
}

std::optional<Profile> CShapeProfile(double depth, double width, double wallThickness, double girth,
                                     double internalFilletRadius) {
  // A cold-formed lipped channel open towards +x: each bend is rounded inside by the internal
  // radius and outside by that radius plus the wall (the bends are concentric).
  const double d = depth / 2, w = width / 2, t = wallThickness, g = girth, ri = internalFilletRadius;
  if (!Positive({d, w, t, g}) || !NonNegative({ri})) return std::nullopt;
  if (2 * t >= std::min(width, depth) || g <= t || g > d || ri > g - t || 2 * ri > width - 2 * t ||
      2 * ri > depth - 2 * t) {
    return std::nullopt;
  }
  const double ro = ri > 0 ? ri + t : 0;
  return ProfileOfSimpleLoops(RoundedLoop({{{-w, -d}, ro},
                                       {{w, -d}, ro},
                                       {{w, -d + g}},
                                       {{w - t, -d + g}},
                                       {{w - t, -d + t}, ri},
                                       {{-w + t, -d + t}, ri},
                                       {{-w + t, d - t}, ri},
                                       {{w - t, d - t}, ri},
                                       {{w - t, d - g}},
                                       {{w, d - g}},
                                       {{w, d}, ro},
                                       {{-w, d}, ro}}));
}

std::optional<Profile> ZShapeProfile(double depth, double flangeWidth, double webThickness,
                                     double flangeThickness, double filletRadius, double edgeRadius) {
  // The web centred on the origin, the bottom flange running towards +x and the top one towards -x;
  // the edge radius rounds the inner corner of each flange's end.
  const double d = depth / 2, wf = flangeWidth, tw = webThickness / 2, tf = flangeThickness, r = filletRadius,
               re = edgeRadius;
  if (!Positive({d, wf, tw, tf}) || !NonNegative({r, re})) return std::nullopt;
  if (2 * tw >= wf || 2 * tf >= depth || re > tf || r + re > wf - 2 * tw || r > depth - 2 * tf) {
    return std::nullopt;
  }
  return ProfileOfSimpleLoops(RoundedLoop({{{-tw, -d}},
                                       {{-tw + wf, -d}},
                                       {{-tw + wf, -d + tf}, re},
                                       {{tw, -d + tf}, r},
                                       {{tw, d}},
                                       {{tw - wf, d}},
                                       {{tw - wf, d - tf}, re},
                                       {{-tw, d - tf}, r}}));
}

}  // namespace qto::geometry
