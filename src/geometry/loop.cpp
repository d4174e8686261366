// The exact measures of loops of lines and circular arcs. An arc edge adds to its chord polygon
// the circular segment between chord and arc: r^2 / 2 (t - sin t), signed with its sweep t.
#include "geometry/loop.h"

#include <algorithm>
#include <cmath>

namespace qto::geometry {

namespace {

double BulgeAt(const Loop& loop, size_t i) { return loop.bulges.empty() ? 0 : loop.bulges[i]; }

// An arc edge's sweep (signed) and radius, from its chord length and bulge.
struct Arc {
  double sweep;
  double radius;
};

Arc ArcOf(double chord, double bulge) {
  const double sweep = 4 * std::atan(bulge);
  return {sweep, chord / (2 * std::sin(std::abs(sweep) / 2))};
}

// t - sin t without the cancellation of small sweeps.
double SweepLessSine(double t) {
  if (std::abs(t) < 1e-3) {
    const double t2 = t * t;
    return t * t2 / 6 * (1 - t2 / 20 * (1 - t2 / 42));
  }
  return t - std::sin(t);
}

// The circular segment's area over a chord of length c: r^2 / 2 (t - sin t) with r = c / (2 sin(t/2)),
// written so that it stays accurate as t goes to 0 (it tends to c^2 t / 12).
double SegmentArea(double chord, double sweep) {
  if (std::abs(sweep) < 1e-9) return chord * chord * sweep / 12;
  const double half = std::sin(std::abs(sweep) / 2);
  return chord * chord / (8 * half * half) * SweepLessSine(sweep);
}

}  // namespace

double SignedArea(const Loop& loop) {
  const size_t n = loop.points.size();
  if (n < 2) return 0;
  const Vec2 origin = loop.points[0];
  double twice = 0;
  double segments = 0;
  for (size_t i = 0; i < n; ++i) {
    const Vec2 a = loop.points[i] - origin;
    const Vec2 b = loop.points[(i + 1) % n] - origin;
    twice += Cross(a, b);
    const double bulge = BulgeAt(loop, i);
    if (bulge != 0) segments += SegmentArea(Length(b - a), 4 * std::atan(bulge));
  }
  return twice / 2 + segments;
}

double Perimeter(const Loop& loop) {
  const size_t n = loop.points.size();
  if (n < 2) return 0;
  double length = 0;
  for (size_t i = 0; i < n; ++i) {
    const double chord = Length(loop.points[(i + 1) % n] - loop.points[i]);
    const double bulge = BulgeAt(loop, i);
    if (bulge == 0 || chord == 0) {
      length += chord;
      continue;
    }
    const double t = std::abs(4 * std::atan(bulge));
    if (t < 1e-9) {
      length += chord;
      continue;
    }
    length += chord * (t / 2) / std::sin(t / 2);  // r |t| with r = c / (2 sin(t/2))
  }
  return length;
}

std::vector<Vec2> Tessellate(const Loop& loop, double maxAngle) {
  const size_t n = loop.points.size();
  std::vector<Vec2> polygon;
  polygon.reserve(n);
  const double step = maxAngle > 1e-6 ? maxAngle : 1e-6;
  for (size_t i = 0; i < n; ++i) {
    const Vec2 a = loop.points[i];
    const Vec2 b = loop.points[(i + 1) % n];
    polygon.push_back(a);
    const double bulge = BulgeAt(loop, i);
    const double chord = Length(b - a);
    if (bulge == 0 || chord == 0) continue;
    const Arc arc = ArcOf(chord, bulge);
    const int pieces = static_cast<int>(std::min(1e4, std::ceil(std::abs(arc.sweep) / step)));
    if (pieces < 2) continue;
    // The centre sits off the chord's middle, to its left for a counter-clockwise arc.
    const Vec2 d = b - a;
    const Vec2 left{-d.y / chord, d.x / chord};
    const Vec2 centre = 0.5 * (a + b) + (chord / 2 / std::tan(arc.sweep / 2)) * left;
    const double start = std::atan2(a.y - centre.y, a.x - centre.x);
    for (int k = 1; k < pieces; ++k) {
      const double angle = start + arc.sweep * k / pieces;
      polygon.push_back(centre + arc.radius * Vec2{std::cos(angle), std::sin(angle)});
    }
  }
  return polygon;
}

Loop Reversed(const Loop& loop) {
  const size_t n = loop.points.size();
  Loop reversed;
  reversed.points.assign(loop.points.rbegin(), loop.points.rend());
  if (!loop.bulges.empty()) {
    // The reversed edge j runs back along the old edge n - 2 - j, its arc turning the other way.
    reversed.bulges.resize(n);
    for (size_t j = 0; j < n; ++j) reversed.bulges[j] = -loop.bulges[(2 * n - 2 - j) % n];
  }
  return reversed;
}

Vec2 FirstMoment(const Loop& loop) {
  const size_t n = loop.points.size();
  if (n < 2) return {};
  // The polygon's moment by triangles from the first point, then each circular segment's: its
  // area times its centroid, which is S * centre - c^3 / 12 * left (left the chord's unit normal).
  const Vec2 origin = loop.points[0];
  double area = 0;
  Vec2 moment{};
  for (size_t i = 0; i < n; ++i) {
    const Vec2 a = loop.points[i] - origin;
    const Vec2 b = loop.points[(i + 1) % n] - origin;
    const double cross = Cross(a, b);
    area += cross / 2;
    moment = moment + (cross / 6) * (a + b);
    const double bulge = BulgeAt(loop, i);
    const double chord = Length(b - a);
    if (bulge == 0 || chord == 0) continue;
    const double sweep = 4 * std::atan(bulge);
    const double segment = SegmentArea(chord, sweep);
    const Vec2 d = b - a;
    const Vec2 left{-d.y / chord, d.x / chord};
    const Vec2 middle = 0.5 * (a + b);
    // S * (chord / 2) * cot(t / 2) - c^3 / 12: the offset of the centroid from the chord's middle.
    const double offset =
        std::abs(sweep) < 1e-9 ? 0 : segment * chord / 2 / std::tan(sweep / 2) - chord * chord * chord / 12;
    area += segment;
    moment = moment + segment * middle + offset * left;
  }
  return moment + area * origin;
}

}  // namespace qto::geometry
