// Solids swept from profiles: extruded along a straight direction, revolved about an axis, a disk
// swept along a polyline. Each builds a closed mesh of the tessellated profile and keeps what is
// known exactly (the extrusion's volume and prism, Pappus's volume, the disk's volume and length).
#include "geometry/swept_solids.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "geometry/loop.h"
#include "geometry/mesh_tools.h"
#include "geometry/polygon.h"
#include "geometry/solid.h"

namespace qto::geometry {

namespace {

bool IsUsableMap(const Transform& t) {
  if (!IsFinite(t.x) || !IsFinite(t.y) || !IsFinite(t.z) || !IsFinite(t.origin)) return false;
  const double det = t.Determinant();
  return std::abs(det) > 1e-12 * Length(t.x) * Length(t.y) * Length(t.z) && std::isfinite(det);
}

// The profile's loops as polygons, the outer first.
std::vector<std::vector<Vec2>> ProfilePolygons(const Profile& profile) {
  std::vector<std::vector<Vec2>> polygons;
  polygons.reserve(1 + profile.holes.size());
  polygons.push_back(Tessellate(profile.outer, kArcStep));
  for (const Loop& hole : profile.holes) polygons.push_back(Tessellate(hole, kArcStep));
  return polygons;
}

void ReverseFaces(Mesh& mesh) {
  for (size_t f = 0; f < mesh.FaceCount(); ++f) {
    const size_t begin = f ? mesh.faceEnds[f - 1] : 0;
    std::reverse(mesh.corners.begin() + static_cast<std::ptrdiff_t>(begin),
                 mesh.corners.begin() + static_cast<std::ptrdiff_t>(mesh.faceEnds[f]));
  }
}

// Adds the face with repeated corners dropped (corners that meet on an axis), if three remain.
void AddCleanFace(Mesh& mesh, std::initializer_list<std::uint32_t> corners) {
  std::uint32_t face[8];
  size_t n = 0;
  for (std::uint32_t id : corners) {
    if (n == 0 || face[n - 1] != id) face[n++] = id;
  }
  while (n > 1 && face[n - 1] == face[0]) --n;
  if (n >= 3) mesh.AddFace(std::span<const std::uint32_t>(face, n));
}

// The profile with its coordinates and figures multiplied by s.
Profile ScaledProfile(const Profile& profile, double s) {
  if (s == 1) return profile;
  Transform2D scale;
  scale.x = {s, 0};
  scale.y = {0, s};
  auto scaled = Transformed(profile, scale);
  return scaled ? *scaled : profile;
}

}  // namespace

std::optional<Solid> ExtrudedSolid(const Profile& profile, const Transform& position, Vec3 direction, double depth) {
  if (!(depth > 0) || !std::isfinite(depth) || !IsFinite(direction) || !IsUsableMap(position)) return std::nullopt;
  const double length = Length(direction);
  if (!(length > 0) || !std::isfinite(length)) return std::nullopt;
  const Vec3 unit = (1 / length) * direction;
  if (!(std::abs(unit.z) > 1e-9) || !(profile.area > 0) || !std::isfinite(profile.area)) return std::nullopt;

  const std::vector<std::vector<Vec2>> polygons = ProfilePolygons(profile);
  const Vec3 offset = depth * unit;
  Mesh mesh;
  // Per loop its bottom points then its top points; a side face per edge.
  std::vector<std::uint32_t> firstOfLoop;
  for (const auto& polygon : polygons) {
    const auto base = static_cast<std::uint32_t>(mesh.vertices.size());
    const auto n = static_cast<std::uint32_t>(polygon.size());
    firstOfLoop.push_back(base);
    for (Vec2 p : polygon) mesh.AddVertex({p.x, p.y, 0});
    for (Vec2 p : polygon) mesh.AddVertex(Vec3{p.x, p.y, 0} + offset);
    for (std::uint32_t i = 0; i < n; ++i) {
      const std::uint32_t j = (i + 1) % n;
      AddCleanFace(mesh, {base + i, base + j, base + n + j, base + n + i});
    }
  }
  if (profile.holes.empty()) {
    const auto n = static_cast<std::uint32_t>(polygons[0].size());
    std::vector<std::uint32_t> cap(n);
    for (std::uint32_t i = 0; i < n; ++i) cap[i] = n - 1 - i;
    mesh.AddFace(cap);  // the bottom, facing down
    for (std::uint32_t i = 0; i < n; ++i) cap[i] = n + i;
    mesh.AddFace(cap);
  } else {
    // Caps with holes are triangulated; the concatenated numbering maps to each loop's points.
    std::vector<std::uint32_t> bottomOf;
    std::vector<std::uint32_t> topOf;
    for (size_t l = 0; l < polygons.size(); ++l) {
      const auto n = static_cast<std::uint32_t>(polygons[l].size());
      for (std::uint32_t i = 0; i < n; ++i) {
        bottomOf.push_back(firstOfLoop[l] + i);
        topOf.push_back(firstOfLoop[l] + n + i);
      }
    }
    for (const Triangle& t : TriangulateLoops(polygons)) {
      AddCleanFace(mesh, {bottomOf[t[2]], bottomOf[t[1]], bottomOf[t[0]]});
      AddCleanFace(mesh, {topOf[t[0]], topOf[t[1]], topOf[t[2]]});
    }
  }
  if (unit.z < 0) ReverseFaces(mesh);  // swept below the profile's plane: the faces turn over

  Solid solid;
  solid.mesh = Transformed(mesh, position);
  const double det = position.Determinant();
  solid.exactVolume = profile.area * depth * std::abs(unit.z) * std::abs(det);
  if (!std::isfinite(*solid.exactVolume) || !std::isfinite(BoundingDiagonal(solid.mesh))) return std::nullopt;
  if (const auto s = UniformScale(position)) {
    Sweep sweep;
    sweep.profile = ScaledProfile(profile, *s);
    sweep.frame = position;
    sweep.frame.x = (1 / *s) * position.x;
    sweep.frame.y = (1 / *s) * position.y;
    sweep.frame.z = (1 / *s) * position.z;
    sweep.axis = Normalized(position.ApplyToDirection(unit));
    sweep.length = depth * *s;
    solid.sweep = std::move(sweep);
  }
  return solid;
}

std::optional<Solid> RevolvedSolid(const Profile& profile, const Transform& position, Vec3 axisPoint,
                                   Vec3 axisDirection, double angle) {
  constexpr double kFullTurn = 2 * std::numbers::pi;
  if (!(angle > 0) || !(angle <= kFullTurn * (1 + 1e-9)) || !IsUsableMap(position)) return std::nullopt;
  if (!IsFinite(axisPoint) || !IsFinite(axisDirection) || !(profile.area > 0)) return std::nullopt;
  const double axisLength = Length(axisDirection);
  if (!(axisLength > 0) || std::abs(axisDirection.z) > 1e-9 * axisLength) return std::nullopt;
  // In the profile's plane: a along the axis, w across it; a point at distance rho from the axis
  // turns about a by phi to o + s a + rho (cos phi w + sin phi z).
  const Vec2 a = (1 / Length(Vec2{axisDirection.x, axisDirection.y})) * Vec2{axisDirection.x, axisDirection.y};
  const Vec2 w{-a.y, a.x};
  const Vec2 o{axisPoint.x, axisPoint.y};

  const std::vector<std::vector<Vec2>> polygons = ProfilePolygons(profile);
  double extent = 0, lowest = INFINITY, highest = -INFINITY;
  for (const auto& polygon : polygons) {
    for (Vec2 p : polygon) {
      const double rho = Dot(p - o, w);
      lowest = std::min(lowest, rho);
      highest = std::max(highest, rho);
      extent = std::max(extent, Length(p - o));
    }
  }
  const double tolerance = 1e-9 * extent;
  if (lowest < -tolerance && highest > tolerance) return std::nullopt;  // the axis crosses the profile

  const bool full = angle >= kFullTurn * (1 - 1e-9);
  const int steps = std::max(1, static_cast<int>(std::ceil(angle / kArcStep)));
  const int rings = full ? steps : steps + 1;
  Mesh mesh;
  // ids[l][i * rings + k]: loop l's point i turned to step k; a point on the axis is one vertex.
  std::vector<std::vector<std::uint32_t>> ids(polygons.size());
  for (size_t l = 0; l < polygons.size(); ++l) {
    for (Vec2 p : polygons[l]) {
      const double s = Dot(p - o, a);
      const double rho = Dot(p - o, w);
      const Vec2 foot = o + s * a;
      if (std::abs(rho) <= tolerance) {
        const std::uint32_t id = mesh.AddVertex({foot.x, foot.y, 0});
        for (int k = 0; k < rings; ++k) ids[l].push_back(id);
        continue;
      }
      for (int k = 0; k < rings; ++k) {
        const double phi = full ? kFullTurn * k / steps : angle * k / steps;
        const double c = std::cos(phi), sn = std::sin(phi);
        ids[l].push_back(mesh.AddVertex({foot.x + rho * c * w.x, foot.y + rho * c * w.y, rho * sn}));
      }
    }
  }
  for (size_t l = 0; l < polygons.size(); ++l) {
    const size_t n = polygons[l].size();
    for (size_t i = 0; i < n; ++i) {
      const size_t j = (i + 1) % n;
      for (int k = 0; k < steps; ++k) {
        const int next = (k + 1) % rings;
        AddCleanFace(mesh, {ids[l][i * rings + k], ids[l][j * rings + k], ids[l][j * rings + next],
                            ids[l][i * rings + next]});
      }
    }
  }
  if (!full) {
    // The profile where the turn starts (turned against its loops) and where it ends.
    std::vector<std::uint32_t> startOf, endOf;
    for (size_t l = 0; l < polygons.size(); ++l) {
      for (size_t i = 0; i < polygons[l].size(); ++i) {
        startOf.push_back(ids[l][i * rings]);
        endOf.push_back(ids[l][i * rings + steps]);
      }
    }
    for (const Triangle& t : TriangulateLoops(polygons)) {
      AddCleanFace(mesh, {startOf[t[2]], startOf[t[1]], startOf[t[0]]});
      AddCleanFace(mesh, {endOf[t[0]], endOf[t[1]], endOf[t[2]]});
    }
  }
  if (Volume(mesh) < 0) ReverseFaces(mesh);

  // Pappus: the area times the path of its centroid, the centroid from the loops' exact first
  // moments (arcs' circular segments included, not their chords).
  Vec2 moment = FirstMoment(profile.outer);
  double signedArea = SignedArea(profile.outer);
  for (const Loop& hole : profile.holes) {
    moment = moment + FirstMoment(hole);
    signedArea += SignedArea(hole);
  }
  if (!(std::abs(signedArea) > 0)) return std::nullopt;
  const Vec2 centroid = (1 / signedArea) * moment;
  const double radius = std::abs(Dot(centroid - o, w));

  Solid solid;
  solid.mesh = Transformed(mesh, position);
  solid.exactVolume = profile.area * angle * radius * std::abs(position.Determinant());
  if (!std::isfinite(*solid.exactVolume) || !std::isfinite(BoundingDiagonal(solid.mesh))) return std::nullopt;
  return solid;
}

std::optional<Solid> SweptDiskSolid(std::span<const Vec3> directrix, double radius, double innerRadius) {
  if (!(radius > 0) || !std::isfinite(radius) || !(innerRadius >= 0) || !(innerRadius < radius)) return std::nullopt;
  double extent = 0;
  for (const Vec3& p : directrix) {
    if (!IsFinite(p)) return std::nullopt;
    extent = std::max({extent, std::abs(p.x), std::abs(p.y), std::abs(p.z)});
  }
  std::vector<Vec3> path;
  for (const Vec3& p : directrix) {
    if (path.empty() || Length(p - path.back()) > 1e-12 * extent) path.push_back(p);
  }
  if (path.size() < 2) return std::nullopt;
  double curveLength = 0;
  std::vector<Vec3> tangents;
  for (size_t i = 0; i + 1 < path.size(); ++i) {
    const Vec3 d = path[i + 1] - path[i];
    curveLength += Length(d);
    tangents.push_back(Normalized(d));
  }

  // Rings of the disk's circle: square to the path at its ends, in the mitre plane (the bisector of
  // the two segments) at each joint; the circle's frame turns with the path from one to the next.
  const int sides = static_cast<int>(std::ceil(2 * std::numbers::pi / kArcStep));
  const bool tube = innerRadius > 0;
  const size_t ringCount = path.size();
  Vec3 u, v;
  PlaneAxes(tangents[0], u, v);
  Mesh mesh;
  std::vector<std::uint32_t> outerRing(ringCount), innerRing(ringCount);  // each ring's first vertex
  for (size_t k = 0; k < ringCount; ++k) {
    const Vec3 in = tangents[k == 0 ? 0 : k - 1];
    Vec3 mitre = in;
    if (k > 0 && k + 1 < ringCount) {
      mitre = in + tangents[k];
      if (Length(mitre) < 1e-6) return std::nullopt;  // the path turns back on itself
      mitre = Normalized(mitre);
    }
    const double along = Dot(mitre, in);
    for (int pass = 0; pass < (tube ? 2 : 1); ++pass) {
      const double r = pass == 0 ? radius : innerRadius;
      (pass == 0 ? outerRing : innerRing)[k] = static_cast<std::uint32_t>(mesh.vertices.size());
      for (int j = 0; j < sides; ++j) {
        const double theta = 2 * std::numbers::pi * j / sides;
        const Vec3 c = std::cos(theta) * u + std::sin(theta) * v;
        // Along the incoming segment's surface line to the mitre plane.
        const double back = -r * Dot(mitre, c) / along;
        mesh.AddVertex(path[k] + r * c + back * in);
      }
    }
    if (k + 1 < ringCount && k > 0) {
      // Turn the frame by the rotation taking the incoming direction to the outgoing one.
      const Vec3 next = tangents[k];
      const Vec3 axis = Cross(in, next);
      const double sine = Length(axis);
      const double cosine = Dot(in, next);
      if (sine > 1e-15) {
        const Vec3 k1 = (1 / sine) * axis;
        auto rotate = [&](Vec3 x) {
          return cosine * x + sine * Cross(k1, x) + (1 - cosine) * Dot(k1, x) * k1;
        };
        u = Normalized(rotate(u));
        v = Normalized(rotate(v));
      }
    }
  }
  const auto s = static_cast<std::uint32_t>(sides);
  for (size_t k = 0; k + 1 < ringCount; ++k) {
    for (std::uint32_t j = 0; j < s; ++j) {
      const std::uint32_t jn = (j + 1) % s;
      const std::uint32_t o0 = outerRing[k], o1 = outerRing[k + 1];
      AddCleanFace(mesh, {o0 + j, o0 + jn, o1 + jn, o1 + j});
      if (tube) {
        const std::uint32_t i0 = innerRing[k], i1 = innerRing[k + 1];
        AddCleanFace(mesh, {i0 + jn, i0 + j, i1 + j, i1 + jn});
      }
    }
  }
  const std::uint32_t first = outerRing.front(), last = outerRing.back();
  if (tube) {
    const std::uint32_t firstInner = innerRing.front(), lastInner = innerRing.back();
    for (std::uint32_t j = 0; j < s; ++j) {
      const std::uint32_t jn = (j + 1) % s;
      AddCleanFace(mesh, {first + jn, first + j, firstInner + j, firstInner + jn});
      AddCleanFace(mesh, {last + j, last + jn, lastInner + jn, lastInner + j});
    }
  } else {
    std::vector<std::uint32_t> cap(s);
    for (std::uint32_t j = 0; j < s; ++j) cap[j] = first + s - 1 - j;
    mesh.AddFace(cap);
    for (std::uint32_t j = 0; j < s; ++j) cap[j] = last + j;
    mesh.AddFace(cap);
  }

  Solid solid;
  solid.mesh = std::move(mesh);
  solid.exactVolume = std::numbers::pi * (radius * radius - innerRadius * innerRadius) * curveLength;
  if (!std::isfinite(*solid.exactVolume) || !std::isfinite(BoundingDiagonal(solid.mesh))) return std::nullopt;
  solid.curveLength = curveLength;
  return solid;
}

namespace {

// A shell that does not pair its edges may still close: its faces turned either way (every edge
// shared by two faces), or solids touching along edges and corners on others' edges. Turns the
// faces where that closes it.
bool ClosesOnceMended(Mesh& mesh) {
  const std::vector<std::uint32_t> same = WeldedVertices(mesh, 1e-9 * BoundingDiagonal(mesh));
  if (OrientThroughSharedEdges(mesh, same)) return EdgesPairUp(mesh, same);
  // Exporters that write such shells round their corners off the edges they lie on by far more
  // than the welding's tolerance.
  const double tolerance = 1e-6 * BoundingDiagonal(mesh);
  return EdgesBalance(mesh, WeldedVertices(mesh, tolerance), tolerance);
}

}  // namespace

std::optional<Solid> FacetedSolid(Mesh faces) {
  for (const Vec3& p : faces.vertices) {
    if (!IsFinite(p)) return std::nullopt;
  }
  // Each face without repeated consecutive corners (a closing corner written again); a face left
  // with fewer than three distinct points is degenerate.
  Mesh clean;
  clean.vertices = std::move(faces.vertices);
  std::vector<std::uint32_t> face;
  for (size_t f = 0; f < faces.FaceCount(); ++f) {
    face.clear();
    for (std::uint32_t id : faces.Face(f)) {
      if (id >= clean.vertices.size()) return std::nullopt;
      auto same = [&](std::uint32_t other) {
        const Vec3 p = clean.vertices[id], q = clean.vertices[other];
        return p.x == q.x && p.y == q.y && p.z == q.z;
      };
      if (face.empty() || !same(face.back())) face.push_back(id);
    }
    while (face.size() > 1 && clean.vertices[face.back()].x == clean.vertices[face.front()].x &&
           clean.vertices[face.back()].y == clean.vertices[face.front()].y &&
           clean.vertices[face.back()].z == clean.vertices[face.front()].z) {
      face.pop_back();
    }
    if (face.size() < 3) return std::nullopt;
    clean.AddFace(face);
  }
  if (clean.FaceCount() == 0) return std::nullopt;
  Solid solid;
  solid.closed = IsClosed(clean) || ClosesOnceMended(clean);
  // A shell wound inward throughout still bounds the same solid.
  if (solid.closed && Volume(clean) < 0) ReverseFaces(clean);
  solid.mesh = std::move(clean);
  return solid;
}

Solid Transformed(const Solid& solid, const Transform& transform) {
  Solid mapped;
  if (!IsUsableMap(transform)) {
    mapped.closed = false;  // a singular map leaves nothing to measure
    return mapped;
  }
  mapped.mesh = Transformed(solid.mesh, transform);
  mapped.closed = solid.closed;
  const double det = std::abs(transform.Determinant());
  if (solid.exactVolume) mapped.exactVolume = *solid.exactVolume * det;
  const auto s = UniformScale(transform);
  if (!s) return mapped;  // a prism no longer, and the directrix's length is lost
  mapped.curveLength = solid.curveLength * *s;
  if (solid.sweep) {
    Sweep sweep;
    sweep.profile = ScaledProfile(solid.sweep->profile, *s);
    sweep.frame = Compose(transform, solid.sweep->frame);
    sweep.frame.x = Normalized(sweep.frame.x);
    sweep.frame.y = Normalized(sweep.frame.y);
    sweep.frame.z = Normalized(sweep.frame.z);
    sweep.axis = Normalized(transform.ApplyToDirection(solid.sweep->axis));
    sweep.length = solid.sweep->length * *s;
    mapped.sweep = std::move(sweep);
  }
  return mapped;
}

}  // namespace qto::geometry
