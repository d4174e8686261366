// Cutting solids by planes. A closed mesh cut by a plane stays closed: every face edge on the plane
// that no kept face pairs is an edge of the cap, which is chained into loops on the plane and
// triangulated with its holes (a tube cut across gives a ring).
#include "geometry/plane_clip.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>

#include "geometry/mesh_tools.h"
#include "geometry/polygon.h"

namespace qto::geometry {

namespace {

// Cuts a mesh by a plane and keeps the part behind it. ClipMesh turns each vertex into a signed
// distance, snaps the near ones to zero, and answers at once when nothing lies strictly on one
// side. Otherwise Clipper cuts the faces one by one and then closes the gap with caps, which can
// be found only once the kept faces are in the output. Its distances and the output's vertices
// grow together, so one index serves both until DropUnusedVertices renumbers. ClipByPlane wraps
// this for a Solid and a plane of any normal length.
std::uint64_t EdgeKey(std::uint32_t a, std::uint32_t b) { return std::uint64_t{a} << 32 | b; }

// The mesh without the vertices no face uses (those cut off), renumbered in their order.
void DropUnusedVertices(Mesh& mesh) {
  constexpr std::uint32_t kUnused = 0xffffffffu;
  std::vector<std::uint32_t> renumbered(mesh.vertices.size(), kUnused);
  for (std::uint32_t id : mesh.corners) renumbered[id] = 0;
  std::uint32_t next = 0;
  for (size_t i = 0; i < mesh.vertices.size(); ++i) {
    if (renumbered[i] == kUnused) continue;
    renumbered[i] = next;
    // Moving in place is sound because next never exceeds i, so no vertex still to be read is
    // overwritten.
    mesh.vertices[next++] = mesh.vertices[i];
  }
  mesh.vertices.resize(next);
  for (std::uint32_t& id : mesh.corners) id = renumbered[id];
}

class Clipper {
 public:
  // `out` must be another mesh than `mesh`: faces are read from one while the other grows.
  Clipper(const Mesh& mesh, Vec3 normal, std::vector<double> distances, Mesh& out)
      : mesh_(mesh), normal_(normal), d_(std::move(distances)), out_(out) {}

  void Run(bool cornersShared) {
    // Faces are read through welded corners, unless they already pair up by index: twins written
    // twice then share one vertex and one distance.
    if (cornersShared || EdgesPairUp(mesh_, {})) {
      same_.resize(mesh_.vertices.size());
      for (size_t i = 0; i < same_.size(); ++i) same_[i] = static_cast<std::uint32_t>(i);
    } else {
      same_ = WeldedVertices(mesh_, 1e-9 * BoundingDiagonal(mesh_));
    }
    // Starting from all the input's vertices keeps its indices valid in the output; crossing
    // points are appended behind them.
    out_.vertices = mesh_.vertices;
    std::vector<std::uint32_t> face;
    for (size_t f = 0; f < mesh_.FaceCount(); ++f) {
      face.clear();
      for (std::uint32_t id : mesh_.Face(f)) {
        const std::uint32_t v = same_[id];
        // Welding can make neighbouring corners equal. Corners 4, 4, 7, 4 shrink to 4, 7 here and
        // in the loop below, and the face is then dropped for having fewer than three.
        if (face.empty() || face.back() != v) face.push_back(v);
      }
      while (face.size() > 1 && face.back() == face.front()) face.pop_back();
      if (face.size() >= 3) ClipFace(face);
    }
    AddCaps();
  }

 private:
  // A face wholly on the plane stays when it faces the cut-off side (the solid is behind it).
  void ClipFace(const std::vector<std::uint32_t>& face) {
    bool above = false, below = false;
    for (std::uint32_t v : face) {
      above = above || d_[v] > 0;
      below = below || d_[v] < 0;
    }
    if (!above && !below) {
      // The normal points to the cut-off side, so a positive product means the face already bounds
      // the kept part, and its edges can then pair with those of its neighbours instead of calling
      // for a cap.
      if (Dot(AreaVector(out_, face), normal_) > 0) out_.AddFace(face);
      return;
    }
    if (!above) {
      out_.AddFace(face);
      return;
    }
    // Nothing strictly behind the plane: the face goes, even if it touches the plane at a corner
    // or an edge.
    if (!below) return;
    const Vec3 area = AreaVector(out_, face);
    if (IsConvexFace(out_.vertices, face, area)) {
      ClipConvex(face);
      return;
    }
    // ClipConvex writes a single polygon, but a plane can cut a face with a reflex corner into
    // several pieces, so such a face is clipped triangle by triangle.
    triangles_.clear();
    TriangulateFace(out_.vertices, face, {}, triangles_);
    for (const Triangle& t : triangles_) ClipConvex(std::vector<std::uint32_t>(t.begin(), t.end()));
  }

  void ClipConvex(const std::vector<std::uint32_t>& face) {
    kept_.clear();
    const size_t n = face.size();
    for (size_t i = 0; i < n; ++i) {
      const std::uint32_t a = face[i];
      const std::uint32_t b = face[(i + 1) % n];
      if (d_[a] <= 0) kept_.push_back(a);
      // Both signs must be strict: a corner at distance 0 is its own crossing and was pushed
      // above. A square with distances -1, -1, 1, 1 yields corners 0 and 1, then the crossings on
      // edges 1-2 and 3-0.
      if ((d_[a] < 0 && d_[b] > 0) || (d_[a] > 0 && d_[b] < 0)) kept_.push_back(Crossing(a, b));
    }
    // A triangle of a split face may lie wholly on the cut-off side and keep at most an edge on
    // the plane.
    if (kept_.size() >= 3) out_.AddFace(kept_);
  }

  // The point where the edge a-b crosses the plane, made once per edge (from its lower-numbered
  // end, so that the two faces along it agree to the bit).
  std::uint32_t Crossing(std::uint32_t a, std::uint32_t b) {
    if (a > b) std::swap(a, b);
    const auto [it, added] = crossings_.try_emplace(EdgeKey(a, b), 0);
    if (!added) return it->second;
    // The distances have opposite signs, so the divisor is never zero: -1 and 3 give t = -1 / -4 =
    // 0.25, a quarter of the way from a.
    const double t = d_[a] / (d_[a] - d_[b]);
    const Vec3 p = mesh_.vertices[a] + t * (mesh_.vertices[b] - mesh_.vertices[a]);
    it->second = out_.AddVertex(p);
    // Exactly 0, so that AddCaps recognises the point as on the plane, and pushed with the vertex
    // to keep both lists in step.
    d_.push_back(0);
    return it->second;
  }

  // The cap: the kept faces' edges on the plane that nothing pairs, run backwards, chained into
  // loops (at a corner where loops touch, the sharpest left turn keeps each loop separate).
  void AddCaps() {
    std::vector<std::uint64_t> onPlane;
    for (size_t f = 0; f < out_.FaceCount(); ++f) {
      const auto face = out_.Face(f);
      for (size_t i = 0; i < face.size(); ++i) {
        const std::uint32_t a = face[i], b = face[(i + 1) % face.size()];
        if (d_[a] == 0 && d_[b] == 0) onPlane.push_back(EdgeKey(a, b));
      }
    }
    // Sorting lets the reverse of an edge be found by binary search and puts repeated edges side
    // by side.
    std::sort(onPlane.begin(), onPlane.end());
    std::vector<std::pair<std::uint32_t, std::uint32_t>> cap;  // from, to
    std::vector<bool> paired(onPlane.size(), false);
    for (size_t i = 0; i < onPlane.size(); ++i) {
      if (paired[i]) continue;
      const auto a = static_cast<std::uint32_t>(onPlane[i] >> 32);
      const auto b = static_cast<std::uint32_t>(onPlane[i]);
      auto it = std::lower_bound(onPlane.begin(), onPlane.end(), EdgeKey(b, a));
      bool found = false;
      for (; it != onPlane.end() && *it == EdgeKey(b, a); ++it) {
        const size_t j = static_cast<size_t>(it - onPlane.begin());
        // Each edge pairs only once. With 1-2 twice and 2-1 once, the first 1-2 takes the 2-1 and
        // the second is left to give the cap edge 2-1.
        if (!paired[j] && j != i) {
          paired[j] = true;
          found = true;
          break;
        }
      }
      paired[i] = true;
      if (!found) cap.push_back({b, a});
    }
    if (cap.empty()) return;

    Vec3 u, v;
    PlaneAxes(normal_, u, v);
    // Measuring from a point of the cap keeps the plane coordinates small when the model lies far
    // from the origin.
    const Vec3 origin = out_.vertices[cap[0].first];
    auto planar = [&](std::uint32_t id) {
      const Vec3 d = out_.vertices[id] - origin;
      return Vec2{Dot(d, u), Dot(d, v)};
    };
    // Ordered by starting vertex, so the edges leaving a corner form one run for the search below.
    std::sort(cap.begin(), cap.end());
    std::vector<bool> used(cap.size(), false);
    std::vector<std::vector<std::uint32_t>> loops;
    for (size_t start = 0; start < cap.size(); ++start) {
      if (used[start]) continue;
      used[start] = true;
      std::vector<std::uint32_t> loop{cap[start].first};
      std::uint32_t previous = cap[start].first;
      std::uint32_t current = cap[start].second;
      bool closed = false;
      // Equality must be let in: with three cap edges the loop holds three corners when the last
      // edge returns to the start, and closing is noticed only on the next pass.
      while (loop.size() <= cap.size()) {
        if (current == loop.front()) {
          closed = true;
          break;
        }
        loop.push_back(current);
        const Vec2 heading = planar(current) - planar(previous);
        size_t best = cap.size();
        double bestTurn = -INFINITY;
        auto it = std::lower_bound(cap.begin(), cap.end(), std::pair<std::uint32_t, std::uint32_t>{current, 0});
        for (; it != cap.end() && it->first == current; ++it) {
          const size_t k = static_cast<size_t>(it - cap.begin());
          if (used[k]) continue;
          const Vec2 out = planar(it->second) - planar(current);
          // The signed angle from the incoming to the outgoing direction, positive to the left:
          // heading (1, 0), an exit along (0, 1) scores pi/2 and beats one along (0, -1) at -pi/2.
          const double turn = std::atan2(Cross(heading, out), Dot(heading, out));
          if (turn > bestTurn) {
            bestTurn = turn;
            best = k;
          }
        }
        if (best == cap.size()) break;  // an open chain: the input was not closed
        used[best] = true;
        previous = current;
        current = cap[best].second;
      }
      if (closed && loop.size() >= 3) loops.push_back(std::move(loop));
    }
    Triangulate(loops, planar);
  }

  template <typename Planar>
  void Triangulate(const std::vector<std::vector<std::uint32_t>>& loops, Planar planar) {
    // Loops turning counter-clockwise seen from outside bound caps, clockwise ones their holes;
    // a hole goes to the smallest cap around it.
    std::vector<Vec2> points;
    // Loops are numbered locally, one entry per corner and loop, so a vertex where two loops touch
    // has two numbers; `global` leads back to the mesh's indices.
    std::vector<std::vector<std::uint32_t>> localLoops;
    std::vector<std::uint32_t> global;
    std::vector<double> areas;
    for (const auto& loop : loops) {
      std::vector<std::uint32_t> ids;
      for (std::uint32_t id : loop) {
        ids.push_back(static_cast<std::uint32_t>(points.size()));
        points.push_back(planar(id));
        global.push_back(id);
      }
      std::vector<Vec2> polygon(points.end() - static_cast<std::ptrdiff_t>(ids.size()), points.end());
      areas.push_back(PolygonArea(polygon));
      localLoops.push_back(std::move(ids));
    }
    std::vector<std::vector<std::vector<std::uint32_t>>> holesOf(loops.size());
    double scale = 0;
    for (Vec2 p : points) scale = std::max({scale, std::abs(p.x), std::abs(p.y)});
    const double tolerance = 1e-9 * scale;
    for (size_t h = 0; h < loops.size(); ++h) {
      if (areas[h] >= 0) continue;
      size_t owner = loops.size();
      for (size_t o = 0; o < loops.size(); ++o) {
        // Only caps can own a hole, and a later one must be smaller than the owner so far: between
        // caps of area 9 and 4 around the hole, the 4 wins.
        if (areas[o] <= 0 || (owner < loops.size() && areas[o] >= areas[owner])) continue;
        std::vector<Vec2> polygon;
        for (std::uint32_t id : localLoops[o]) polygon.push_back(points[id]);
        Side side = Side::kBoundary;
        for (std::uint32_t id : localLoops[h]) {
          side = PointInPolygon(points[id], polygon, tolerance);
          // The first corner clear of the boundary decides. A hole with every corner on the
          // boundary still counts as inside.
          if (side != Side::kBoundary) break;
        }
        if (side != Side::kOutside) owner = o;
      }
      if (owner < loops.size()) holesOf[owner].push_back(localLoops[h]);
      else Fan(localLoops[h], global);  // no cap around it: keep its edges paired at least
    }
    std::vector<Triangle> triangles;
    for (size_t o = 0; o < loops.size(); ++o) {
      if (areas[o] == 0) {
        Fan(localLoops[o], global);
        continue;
      }
      // Holes were dealt with above, through their owner or as a fan.
      if (areas[o] < 0) continue;
      triangles.clear();
      TriangulatePolygon(points, localLoops[o], holesOf[o], triangles);
      for (const Triangle& t : triangles) out_.AddFace(std::array{global[t[0]], global[t[1]], global[t[2]]});
    }
  }

  // Consecutive triangles run their common diagonal in opposite directions: corners 0 to 3 give
  // 0-1-2 and 0-2-3, with 2-0 against 0-2. Each edge of the loop is used once, in the loop's
  // direction.
  void Fan(const std::vector<std::uint32_t>& loop, const std::vector<std::uint32_t>& global) {
    for (size_t i = 1; i + 1 < loop.size(); ++i) {
      out_.AddFace(std::array{global[loop[0]], global[loop[i]], global[loop[i + 1]]});
    }
  }

  const Mesh& mesh_;
  Vec3 normal_;
  // Signed distance to the plane for each vertex of out_, positive on the cut-off side.
  std::vector<double> d_;
  Mesh& out_;
  std::vector<std::uint32_t> same_;
  std::unordered_map<std::uint64_t, std::uint32_t> crossings_;
  std::vector<std::uint32_t> kept_;
  std::vector<Triangle> triangles_;
};

}  // namespace

// Only the corners are redirected; the vertex list keeps its twins. Welding once here lets a
// caller clip by many planes with cornersShared set, as OverlapVolume does.
Mesh WithSharedCorners(const Mesh& mesh) {
  if (EdgesPairUp(mesh, {})) return mesh;
  Mesh shared = mesh;
  const std::vector<std::uint32_t> same = WeldedVertices(mesh, 1e-9 * BoundingDiagonal(mesh));
  for (std::uint32_t& id : shared.corners) id = same[id];
  return shared;
}

// The normal must be of unit length, since the tolerance is a length. `out` is cleared first, so
// it may not be `mesh`, and it stays empty on kUntouched, where the caller goes on with `mesh`.
ClipOutcome ClipMesh(const Mesh& mesh, const Plane& keep, Mesh& out, bool cornersShared) {
  out = Mesh{};
  const double diagonal = BoundingDiagonal(mesh);
  if (mesh.FaceCount() == 0 || !std::isfinite(diagonal)) return ClipOutcome::kEmpty;
  const double tolerance = 1e-9 * diagonal;
  std::vector<double> distances(mesh.vertices.size());
  bool above = false, below = false;
  for (size_t i = 0; i < mesh.vertices.size(); ++i) {
    double d = Dot(keep.normal, mesh.vertices[i]) - keep.offset;
    // Snapping prevents sliver faces and lets later code compare with 0 exactly. A diagonal of 10
    // snaps distances up to 1e-8.
    if (std::abs(d) <= tolerance) d = 0;
    distances[i] = d;
    above = above || d > 0;
    below = below || d < 0;
  }
  // Tested first, so a flat mesh lying in the plane counts as untouched, not empty.
  if (!above) return ClipOutcome::kUntouched;
  if (!below) return ClipOutcome::kEmpty;
  Clipper(mesh, keep.normal, std::move(distances), out).Run(cornersShared);
  if (out.FaceCount() == 0) {
    out = Mesh{};
    return ClipOutcome::kEmpty;
  }
  // Vertices left over from the cut-off side would widen the bounding box of a following clip and
  // make it see something above its plane.
  DropUnusedVertices(out);
  return ClipOutcome::kCut;
}

std::optional<Solid> ClipByPlane(const Solid& solid, const Plane& keep) {
  const double length = Length(keep.normal);
  if (!(length > 0) || !std::isfinite(length) || !std::isfinite(keep.offset)) return std::nullopt;
  // The offset scales with the normal: (0, 0, 2) with offset 6 becomes (0, 0, 1) with offset 3,
  // the same plane.
  const Plane unit{(1 / length) * keep.normal, keep.offset / length};
  Solid clipped;
  switch (ClipMesh(solid.mesh, unit, clipped.mesh)) {
    // An untouched solid comes back whole, sweep and exact volume included; a cut one carries just
    // its mesh and the closed flag, as those figures no longer describe it.
    case ClipOutcome::kUntouched: return solid;
    case ClipOutcome::kEmpty: return std::nullopt;
    case ClipOutcome::kCut: break;
  }
  clipped.closed = IsClosed(clipped.mesh);
  return clipped;
}

}  // namespace qto::geometry
