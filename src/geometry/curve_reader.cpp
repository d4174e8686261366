// A curve is read into a path of straight edges and circular arcs, each arc split into pieces of at
// most a quarter turn so that every piece is an exact bulge (tan of a quarter of its sweep) between
// points on the circle. Composite curves join their segments' paths end to end.
#include "geometry/curve_reader.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <optional>

#include "geometry/placement_reader.h"

namespace qto::geometry {

namespace {

constexpr double kTwoPi = 2 * std::numbers::pi;
constexpr double kQuarterTurn = std::numbers::pi / 2;

// Points this close (relative to their size) are one: exporters round the joints of segments.
bool Near(Vec2 a, Vec2 b) {
  const double size = std::max({1.0, std::abs(a.x), std::abs(a.y), std::abs(b.x), std::abs(b.y)});
  return Length(a - b) <= 1e-9 * size;
}

// The joint of two segments of a composite curve: exporters write an arc's ends by parameter and the
// next segment's first point rounded, micrometres apart on an arc of metres. A gap this small
// (relative to the points' size) is no edge of its own; one across it would fold back on the arc.
bool NearJoint(Vec2 a, Vec2 b) {
  const double size = std::max({1.0, std::abs(a.x), std::abs(a.y), std::abs(b.x), std::abs(b.y)});
  return Length(a - b) <= 1e-7 * size;
}

// Edge i runs from points[i] to points[i + 1] along bulges[i].
struct Path {
  std::vector<Vec2> points;
  std::vector<double> bulges;

  // The next edge, unless it would have no length.
  void To(Vec2 end, double bulge) {
    if (points.empty()) {
      points.push_back(end);
      return;
    }
    if (Near(points.back(), end)) return;
    points.push_back(end);
    bulges.push_back(bulge);
  }
  // Where a piece begins: the path's start, or a straight edge across a gap from the last piece.
  void Begin(Vec2 start) { To(start, 0); }
  void Append(const Path& piece) {
    if (piece.points.empty()) return;
    if (points.empty() || !NearJoint(points.back(), piece.points.front())) Begin(piece.points.front());
    for (size_t i = 0; i + 1 < piece.points.size(); ++i) To(piece.points[i + 1], piece.bulges[i]);
  }
  void Reverse() {
    std::reverse(points.begin(), points.end());
    std::reverse(bulges.begin(), bulges.end());
    for (double& bulge : bulges) bulge = -bulge;
  }
};

// A circle in the profile's plane: p(t) = centre + r cos t x + r sin t y.
struct Circle {
  Vec2 centre;
  Vec2 x{1, 0};
  Vec2 y{0, 1};
  double radius = 0;

  Vec2 At(double t) const { return centre + (radius * std::cos(t)) * x + (radius * std::sin(t)) * y; }
  double AngleOf(Vec2 p) const { return std::atan2(Dot(p - centre, y), Dot(p - centre, x)); }
  // The sign of the plane's counter-clockwise for the circle's own sense (a mirrored frame turns it).
  double Orientation() const { return Cross(x, y) > 0 ? 1 : -1; }
};

// From the path's last point (at `start` on the circle) by `sweep` radians of the circle's own
// sense, ending exactly at `end`.
void ArcTo(Path& path, const Circle& circle, double start, double sweep, Vec2 end) {
  const int pieces = std::max(1, static_cast<int>(std::ceil(std::abs(sweep) / kQuarterTurn - 1e-9)));
  const double bulge = std::tan(circle.Orientation() * sweep / pieces / 4);
  for (int k = 1; k < pieces; ++k) path.To(circle.At(start + sweep * k / pieces), bulge);
  path.To(end, bulge);
}

// `a` less whole turns, into [0, 2 pi).
double Turned(double a) {
  a = std::fmod(a, kTwoPi);
  return a < 0 ? a + kTwoPi : a;
}

Vec2 Planar(Vec3 p) { return {p.x, p.y}; }

Circle ReadCircle(ReadContext& context, const Attributes& a) {
  const Transform position = ReadAxis2Placement(context, a[0]);
  // A circle of a profile lies in its plane: its placement may turn about z or flip, no more.
  if (!(std::abs(position.z.x) < 1e-9 && std::abs(position.z.y) < 1e-9)) Fail(kBadGeometry);
  Circle circle{Planar(position.origin), Planar(position.x), Planar(position.y), ReadContext::Number(a[1])};
  if (!(circle.radius > 0)) Fail(kBadGeometry);
  return circle;
}

// One end of a trimmed curve: a point, a parameter, or both (the preferred one is used).
struct Trim {
  std::optional<Vec3> point;
  std::optional<double> parameter;
};

Trim ReadTrim(ReadContext& context, std::string_view value) {
  const std::optional<std::string_view> list = ReadList(value);
  if (!list) Fail(kBadGeometry);
  Trim trim;
  ValueCursor cursor(*list);
  while (const std::optional<std::string_view> element = cursor.Next()) {
    if (ReadReference(*element)) trim.point = ReadPoint(context, *element);
    else trim.parameter = ReadContext::Number(*element);
  }
  if (!trim.point && !trim.parameter) Fail(kBadGeometry);
  return trim;
}

void AppendCurve(ReadContext& context, std::string_view reference, Path& path);

void AppendPolyline(ReadContext& context, const Attributes& a, Path& path) {
  const std::optional<std::string_view> points = ReadList(a[0]);
  if (!points) Fail(kBadGeometry);
  ValueCursor cursor(*points);
  size_t count = 0;
  while (const std::optional<std::string_view> point = cursor.Next()) {
    path.To(Planar(ReadPoint(context, *point)), 0);
    ++count;
  }
  context.Charge(count);
}

void AppendTrimmedCurve(ReadContext& context, const Attributes& a, Path& path) {
  const StepInstance basis = context.Resolve(a[0]);
  const Attributes b(basis.attributes);
  const Trim trim1 = ReadTrim(context, a[1]);
  const Trim trim2 = ReadTrim(context, a[2]);
  const std::optional<bool> sense = ReadBoolean(a[3]);
  if (!sense) Fail(kBadGeometry);
  const bool byParameter = ReadEnumeration(a[4]) == "PARAMETER";

  if (basis.entity == "IFCLINE") {
    const Vec3 origin = ReadPoint(context, b[0]);
    const StepInstance vector = context.Resolve(b[1]);
    if (vector.entity != "IFCVECTOR") Fail(vector.entity);
    const Attributes v(vector.attributes);
    const Vec3 step = ReadContext::Number(v[1]) * ReadDirection(context, v[0]);
    const auto at = [&](const Trim& trim) {
      const bool useParameter = trim.parameter && (byParameter || !trim.point);
      return Planar(useParameter ? origin + *trim.parameter * step : *trim.point);
    };
    path.Begin(at(trim1));
    path.To(at(trim2), 0);
    return;
  }
  if (basis.entity == "IFCCIRCLE") {
    const Circle circle = ReadCircle(context, b);
    const double toRadians = context.options().radiansPerAngleUnit;
    const auto angle = [&](const Trim& trim) {
      const bool useParameter = trim.parameter && (byParameter || !trim.point);
      return useParameter ? *trim.parameter * toRadians : circle.AngleOf(Planar(*trim.point));
    };
    const auto end = [&](const Trim& trim, double t) {
      const bool usePoint = trim.point && (!byParameter || !trim.parameter);
      return usePoint ? Planar(*trim.point) : circle.At(t);
    };
    const double t1 = angle(trim1);
    const double t2 = angle(trim2);
    if (!std::isfinite(t1) || !std::isfinite(t2)) Fail(kBadGeometry);
    // Along the circle's sense from trim 1 to trim 2, or against it; equal trims are a full turn.
    double sweep = *sense ? Turned(t2 - t1) : -Turned(t1 - t2);
    if (std::abs(sweep) < 1e-12) sweep = *sense ? kTwoPi : -kTwoPi;
    path.Begin(end(trim1, t1));
    ArcTo(path, circle, t1, sweep, end(trim2, t2));
    return;
  }
  Fail(basis.entity);
}

void AppendCircle(ReadContext& context, const Attributes& a, Path& path) {
  const Circle circle = ReadCircle(context, a);
  path.Begin(circle.At(0));
  ArcTo(path, circle, 0, kTwoPi, circle.At(0));
}

void AppendCompositeCurve(ReadContext& context, const Attributes& a, Path& path) {
  const std::optional<std::string_view> segments = ReadList(a[0]);
  if (!segments) Fail(kBadGeometry);
  ValueCursor cursor(*segments);
  while (const std::optional<std::string_view> reference = cursor.Next()) {
    const StepInstance segment = context.Resolve(*reference);
    if (segment.entity != "IFCCOMPOSITECURVESEGMENT" && segment.entity != "IFCREPARAMETRISEDCOMPOSITECURVESEGMENT")
      Fail(segment.entity);
    const Attributes s(segment.attributes);
    const std::optional<bool> sameSense = ReadBoolean(s[1]);
    if (!sameSense) Fail(kBadGeometry);
    Path piece;
    AppendCurve(context, s[2], piece);
    if (!*sameSense) piece.Reverse();
    context.Charge(piece.points.size());
    path.Append(piece);
  }
}

// IfcCartesianPointList2D or ...3D: its coordinates, z 0 in the plane.
std::vector<Vec3> ReadPointListOf(ReadContext& context, const StepInstance& list) {
  if (list.entity != "IFCCARTESIANPOINTLIST2D" && list.entity != "IFCCARTESIANPOINTLIST3D") Fail(list.entity);
  const std::optional<std::string_view> coordinates = ReadList(Attributes(list.attributes)[0]);
  if (!coordinates) Fail(kBadGeometry);
  std::vector<Vec3> points;
  ValueCursor cursor(*coordinates);
  while (const std::optional<std::string_view> value = cursor.Next()) {
    std::array<double, 3> xyz{};
    const std::optional<size_t> count = ReadNumbers(*value, xyz);
    if (!count || *count < 2) Fail(kBadGeometry);
    points.push_back({xyz[0], xyz[1], xyz[2]});
  }
  context.Charge(points.size());
  return points;
}

// The segments of IfcIndexedPolyCurve, each as its 1-based indices: "IFCLINEINDEX((1,2,3))".
template <typename OnSegment>
void ForEachSegment(std::string_view segments, size_t pointCount, OnSegment onSegment) {
  const std::optional<std::string_view> list = ReadList(segments);
  if (!list) Fail(kBadGeometry);
  ValueCursor cursor(*list);
  std::vector<size_t> indices;
  while (const std::optional<std::string_view> segment = cursor.Next()) {
    const bool arc = segment->starts_with("IFCARCINDEX");
    if (!arc && !segment->starts_with("IFCLINEINDEX")) Fail(kBadGeometry);
    const std::optional<std::string_view> indexList = ReadList(Untyped(*segment));
    if (!indexList) Fail(kBadGeometry);
    indices.clear();
    ValueCursor indexCursor(*indexList);
    while (const std::optional<std::string_view> index = indexCursor.Next()) {
      const std::optional<std::int64_t> i = ReadInteger(*index);
      if (!i || *i < 1 || static_cast<std::uint64_t>(*i) > pointCount) Fail(kBadGeometry);
      indices.push_back(static_cast<size_t>(*i - 1));
    }
    if (indices.size() < 2 || (arc && indices.size() != 3)) Fail(kBadGeometry);
    onSegment(arc, indices);
  }
}

// The arc from a through b to c.
void ArcThrough(Path& path, Vec2 a, Vec2 b, Vec2 c) {
  const double turn = Cross(b - a, c - b);
  const double size = Length(b - a) * Length(c - b);
  path.Begin(a);
  if (!(std::abs(turn) > 1e-12 * size)) {  // collinear: a straight run
    path.To(b, 0);
    path.To(c, 0);
    return;
  }
  // The centre where the perpendicular bisectors of ab and bc meet.
  const Vec2 ab = b - a;
  const Vec2 ac = c - a;
  const double d = 2 * Cross(ab, ac);
  const Vec2 offset{(ac.y * Dot(ab, ab) - ab.y * Dot(ac, ac)) / d, (ab.x * Dot(ac, ac) - ac.x * Dot(ab, ab)) / d};
  const Circle circle{a + offset, {1, 0}, {0, 1}, Length(offset)};
  const double ta = circle.AngleOf(a);
  const double tc = circle.AngleOf(c);
  const double sweep = turn > 0 ? Turned(tc - ta) : -Turned(ta - tc);
  ArcTo(path, circle, ta, sweep, c);
}

void AppendIndexedPolyCurve(ReadContext& context, const Attributes& a, Path& path) {
  const std::vector<Vec3> points = ReadPointListOf(context, context.Resolve(a[0]));
  if (a[1].empty() || IsUnset(a[1])) {
    for (const Vec3& p : points) path.To(Planar(p), 0);
    return;
  }
  ForEachSegment(a[1], points.size(), [&](bool arc, const std::vector<size_t>& indices) {
    if (arc) {
      ArcThrough(path, Planar(points[indices[0]]), Planar(points[indices[1]]), Planar(points[indices[2]]));
      return;
    }
    path.Begin(Planar(points[indices[0]]));
    for (size_t i : indices) path.To(Planar(points[i]), 0);
  });
}

using CurveReader = void (*)(ReadContext&, const Attributes&, Path&);
struct CurveKind {
  std::string_view entity;
  CurveReader read;
};
constexpr CurveKind kCurveKinds[] = {
    {"IFCPOLYLINE", AppendPolyline},
    {"IFCCOMPOSITECURVE", AppendCompositeCurve},
    {"IFCTRIMMEDCURVE", AppendTrimmedCurve},
    {"IFCINDEXEDPOLYCURVE", AppendIndexedPolyCurve},
    {"IFCCIRCLE", AppendCircle},
};

void AppendCurve(ReadContext& context, std::string_view reference, Path& path) {
  const ReadContext::Nesting nesting(context);
  const StepInstance curve = context.Resolve(reference);
  for (const CurveKind& kind : kCurveKinds) {
    if (kind.entity == curve.entity) return kind.read(context, Attributes(curve.attributes), path);
  }
  Fail(curve.entity);
}

}  // namespace

Loop ReadClosedCurve(ReadContext& context, std::string_view reference) {
  Path path;
  AppendCurve(context, reference, path);
  Loop loop;
  loop.points = std::move(path.points);
  loop.bulges = std::move(path.bulges);
  // The edge back to the start: the last edge when the curve returns there, else a straight one.
  if (loop.points.size() > 1 && Near(loop.points.front(), loop.points.back())) loop.points.pop_back();
  else loop.bulges.push_back(0);
  if (loop.points.size() < 3) Fail(kBadGeometry);
  return loop;
}

std::vector<Vec3> ReadPointList(ReadContext& context, std::string_view reference) {
  return ReadPointListOf(context, context.Resolve(reference));
}

std::vector<Vec3> ReadPolyline(ReadContext& context, std::string_view reference) {
  const ReadContext::Nesting nesting(context);
  const StepInstance curve = context.Resolve(reference);
  const Attributes a(curve.attributes);
  std::vector<Vec3> points;
  const auto add = [&](Vec3 p) {
    if (points.empty() || Length(p - points.back()) > 0) points.push_back(p);
  };
  if (curve.entity == "IFCPOLYLINE") {
    const std::optional<std::string_view> list = ReadList(a[0]);
    if (!list) Fail(kBadGeometry);
    ValueCursor cursor(*list);
    while (const std::optional<std::string_view> point = cursor.Next()) add(ReadPoint(context, *point));
  } else if (curve.entity == "IFCINDEXEDPOLYCURVE") {
    const std::vector<Vec3> list = ReadPointListOf(context, context.Resolve(a[0]));
    if (a[1].empty() || IsUnset(a[1])) {
      for (const Vec3& p : list) add(p);
    } else {
      ForEachSegment(a[1], list.size(), [&](bool arc, const std::vector<size_t>& indices) {
        if (arc) Fail("IFCARCINDEX");
        for (size_t i : indices) add(list[i]);
      });
    }
  } else {
    Fail(curve.entity);
  }
  context.Charge(points.size());
  if (points.size() < 2) Fail(kBadGeometry);
  return points;
}

}  // namespace qto::geometry
