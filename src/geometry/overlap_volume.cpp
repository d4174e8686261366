// The volume an opening takes out of an element: the volume of their intersection. A prismatic
// element is cut into triangular prisms (five planes each) and a convex one is its own face planes,
// so the intersection is the opening's mesh clipped by planes, exact for planar faces. A prismatic
// opening along the element's own axis, inside its profile, needs no mesh at all. Any other closed
// element (an L-shaped brep) meets the opening in a general boolean intersection.
#include "geometry/overlap_volume.h"

#include <algorithm>
#include <cmath>
#include <span>
#include <vector>

#include "geometry/loop.h"
#include "geometry/mesh_tools.h"
#include "geometry/plane_clip.h"
#include "geometry/polygon.h"
#include "geometry/solid.h"
#include "geometry/solid_booleans.h"

namespace qto::geometry {

namespace {

constexpr double kParallel = 1e-9;

// The profile's plane square to the sweep's axis.
bool IsRightPrism(const Sweep& sweep) { return std::abs(Dot(Normalized(sweep.frame.z), sweep.axis)) >= 1 - kParallel; }

std::vector<std::vector<Vec2>> ProfilePolygons(const Profile& profile) {
  std::vector<std::vector<Vec2>> polygons{Tessellate(profile.outer, kArcStep)};
  for (const Loop& hole : profile.holes) polygons.push_back(Tessellate(hole, kArcStep));
  return polygons;
}

// Points that tell where a loop lies against other loops whose edges it may touch or run along:
// its corners, and the midpoint of every piece of its edges between the others' corners on them.
// With no proper crossings each piece is wholly on the others' boundary or wholly off it, so these
// classify the whole loop where its corners alone would not (an outline around a notch or a hole
// has every corner on the boundary and its inside out of the profile).
std::vector<Vec2> Probes(std::span<const Vec2> loop, std::span<const std::vector<Vec2>> others, double tolerance) {
  std::vector<Vec2> probes(loop.begin(), loop.end());
  std::vector<double> cuts;
  for (size_t i = 0; i < loop.size(); ++i) {
    const Vec2 a = loop[i], b = loop[(i + 1) % loop.size()];
    const Vec2 along = b - a;
    const double squared = Dot(along, along);
    if (!(squared > 0)) continue;
    cuts.assign({0.0, 1.0});
    for (const auto& other : others) {
      for (Vec2 p : other) {
        const double t = Dot(p - a, along) / squared;
        if (t > 0 && t < 1 && Length(a + t * along - p) <= tolerance) cuts.push_back(t);
      }
    }
    std::sort(cuts.begin(), cuts.end());
    for (size_t c = 1; c < cuts.size(); ++c) probes.push_back(a + (0.5 * (cuts[c - 1] + cuts[c])) * along);
  }
  return probes;
}

// Two right prisms along one axis, the opening's outline inside the element's profile and clear of
// its holes: the opening's exact area times the overlap of their spans along the axis.
std::optional<double> CoaxialOverlap(const Sweep& element, const Sweep& opening) {
  if (!IsRightPrism(element) || !IsRightPrism(opening)) return std::nullopt;
  const double alignment = Dot(element.axis, opening.axis);
  if (std::abs(alignment) < 1 - kParallel) return std::nullopt;
  std::vector<Vec2> outline;
  for (Vec2 p : Tessellate(opening.profile.outer, kArcStep)) {
    const Vec3 d = opening.frame.Apply({p.x, p.y, 0}) - element.frame.origin;
    outline.push_back({Dot(d, element.frame.x), Dot(d, element.frame.y)});
  }
  const std::vector<std::vector<Vec2>> polygons = ProfilePolygons(element.profile);
  double extent = 0;
  for (Vec2 p : polygons[0]) extent = std::max({extent, std::abs(p.x), std::abs(p.y)});
  const double tolerance = 1e-9 * extent;
  for (const auto& polygon : polygons) {
    if (PolygonsCross(outline, polygon)) return std::nullopt;
  }
  for (Vec2 p : Probes(outline, polygons, tolerance)) {
    if (PointInPolygon(p, polygons[0], tolerance) == Side::kOutside) return std::nullopt;
    for (size_t h = 1; h < polygons.size(); ++h) {
      if (PointInPolygon(p, polygons[h], tolerance) == Side::kInside) return std::nullopt;
    }
  }
  // The outline's edges now keep out of every hole, so a hole is wholly inside the outline (some
  // piece of its edges inside), or the outline itself (all of its edges on the outline's), or clear.
  const std::vector<std::vector<Vec2>> outlines{outline};
  for (size_t h = 1; h < polygons.size(); ++h) {
    bool clear = false;
    for (Vec2 p : Probes(polygons[h], outlines, tolerance)) {
      const Side side = PointInPolygon(p, outline, tolerance);
      if (side == Side::kInside) return std::nullopt;
      clear = clear || side == Side::kOutside;
    }
    if (!clear) return std::nullopt;
  }
  // Spans along the element's axis, from the element's profile plane.
  const double base = Dot(opening.frame.origin - element.frame.origin, element.axis);
  const double start = alignment > 0 ? base : base - opening.length;
  const double end = alignment > 0 ? base + opening.length : base;
  const double overlap = std::min(end, element.length) - std::max(start, 0.0);
  return opening.profile.area * std::max(0.0, overlap);
}

// The volume of the mesh (its corners shared) clipped by every plane in turn.
double ClippedVolume(const Mesh& mesh, std::span<const Plane> planes) {
  Mesh buffers[2];
  const Mesh* current = &mesh;
  int next = 0;
  for (const Plane& plane : planes) {
    switch (ClipMesh(*current, plane, buffers[next], true)) {
      case ClipOutcome::kEmpty: return 0;
      case ClipOutcome::kUntouched: break;
      case ClipOutcome::kCut:
        current = &buffers[next];
        next = 1 - next;
        break;
    }
  }
  return std::max(0.0, Volume(*current));
}

// The element as prisms over the triangles of its profile: each the intersection of its three
// side planes and its two end planes.
std::optional<double> PrismOverlap(const Sweep& element, const Mesh& opening) {
  const std::vector<std::vector<Vec2>> polygons = ProfilePolygons(element.profile);
  std::vector<Vec2> points;
  for (const auto& polygon : polygons) points.insert(points.end(), polygon.begin(), polygon.end());
  const Vec3 reach = element.length * element.axis;
  double total = 0;
  Plane planes[5];
  for (const Triangle& t : TriangulateLoops(polygons)) {
    const Vec3 corners[3] = {element.frame.Apply({points[t[0]].x, points[t[0]].y, 0}),
                             element.frame.Apply({points[t[1]].x, points[t[1]].y, 0}),
                             element.frame.Apply({points[t[2]].x, points[t[2]].y, 0})};
    const Vec3 across = Cross(corners[1] - corners[0], corners[2] - corners[0]);
    if (!(Length(across) > 0)) continue;  // a triangle of no area
    Vec3 up = Normalized(across);
    if (Dot(up, element.axis) < 0) up = -up;
    if (Dot(up, element.axis) < kParallel) return std::nullopt;  // the axis lies in the profile
    for (int i = 0; i < 3; ++i) {
      const Vec3 a = corners[i], b = corners[(i + 1) % 3], c = corners[(i + 2) % 3];
      Vec3 side = Normalized(Cross(b - a, element.axis));
      if (Dot(side, c - a) > 0) side = -side;
      planes[i] = {side, Dot(side, a)};
    }
    planes[3] = {-up, -Dot(up, corners[0])};
    planes[4] = {up, Dot(up, corners[0] + reach)};
    total += ClippedVolume(opening, planes);
  }
  return total;
}

// The element's face planes, when every vertex lies on or behind each of them (a convex solid).
std::optional<double> ConvexOverlap(const Mesh& element, const Mesh& opening) {
  const double diagonal = BoundingDiagonal(element);
  const double tolerance = 1e-9 * diagonal;
  // The convexity test is faces times vertices: enough for the boxes and cut boxes it is for.
  if (static_cast<double>(element.FaceCount()) * static_cast<double>(element.vertices.size()) > 4e6) {
    return std::nullopt;
  }
  std::vector<Plane> planes;
  for (size_t f = 0; f < element.FaceCount(); ++f) {
    const auto face = element.Face(f);
    const Vec3 area = AreaVector(element, face);
    const double size = Length(area);
    if (!(size > 1e-12 * diagonal * diagonal)) continue;
    const Vec3 normal = (1 / size) * area;
    const Plane plane{normal, Dot(normal, element.vertices[face[0]])};
    for (const Vec3& p : element.vertices) {
      if (Dot(normal, p) - plane.offset > tolerance) return std::nullopt;
    }
    planes.push_back(plane);
  }
  if (planes.empty()) return std::nullopt;
  return ClippedVolume(opening, planes);
}

// The volume of the element's and the opening's boolean intersection; none when either is refused.
std::optional<double> GeneralOverlap(const Mesh& element, const Mesh& opening) {
  const std::optional<Mesh> common = BooleanIntersection(element, opening);
  if (!common) return std::nullopt;
  return std::max(0.0, Volume(*common));
}

bool AllFinite(const Mesh& mesh) {
  return std::all_of(mesh.vertices.begin(), mesh.vertices.end(), [](const Vec3& p) { return IsFinite(p); });
}

}  // namespace

std::optional<double> OverlapVolume(const Solid& element, const Solid& opening) {
  if (!opening.closed || opening.mesh.FaceCount() == 0) return std::nullopt;
  if (!AllFinite(opening.mesh) || !AllFinite(element.mesh)) return std::nullopt;
  if (element.sweep && opening.sweep) {
    if (auto exact = CoaxialOverlap(*element.sweep, *opening.sweep)) return exact;
  }
  const Mesh shared = WithSharedCorners(opening.mesh);
  std::optional<double> overlap;
  if (element.sweep) overlap = PrismOverlap(*element.sweep, shared);
  else if (element.closed && element.mesh.FaceCount() > 0) overlap = ConvexOverlap(element.mesh, shared);
  if (!overlap && element.closed && element.mesh.FaceCount() > 0) overlap = GeneralOverlap(element.mesh, shared);
  if (!overlap) return std::nullopt;
  // A prismatic opening's mesh has chords for its arcs; where the element takes in whole sections
  // of it, the exact to chord-mesh volume ratio makes the overlap exact again.
  if (opening.sweep && opening.exactVolume) {
    const double meshVolume = Volume(opening.mesh);
    if (meshVolume > 0) *overlap = std::min(*overlap * (*opening.exactVolume / meshVolume), *opening.exactVolume);
  }
  if (!std::isfinite(*overlap)) return std::nullopt;
  return overlap;
}

}  // namespace qto::geometry
