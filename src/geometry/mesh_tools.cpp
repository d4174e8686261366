#include "geometry/mesh_tools.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

namespace qto::geometry {

Vec3 AreaVector(const Mesh& mesh, std::span<const std::uint32_t> face) {
  if (face.size() < 3) return {};
  const Vec3 origin = mesh.vertices[face[0]];
  Vec3 sum{};
  Vec3 previous = mesh.vertices[face[1]] - origin;
  for (size_t i = 2; i < face.size(); ++i) {
    const Vec3 current = mesh.vertices[face[i]] - origin;
    sum = sum + Cross(previous, current);
    previous = current;
  }
  return 0.5 * sum;
}

double BoundingDiagonal(const Mesh& mesh) {
  if (mesh.vertices.empty()) return 0;
  Vec3 low = mesh.vertices[0];
  Vec3 high = low;
  for (const Vec3& p : mesh.vertices) {
    low = {std::min(low.x, p.x), std::min(low.y, p.y), std::min(low.z, p.z)};
    high = {std::max(high.x, p.x), std::max(high.y, p.y), std::max(high.z, p.z)};
  }
  return Length(high - low);
}

std::vector<std::uint32_t> WeldedVertices(const Mesh& mesh, double tolerance) {
  const size_t n = mesh.vertices.size();
  std::vector<std::uint32_t> representative(n);
  for (size_t i = 0; i < n; ++i) representative[i] = static_cast<std::uint32_t>(i);
  const double diagonal = BoundingDiagonal(mesh);
  if (n < 2 || !std::isfinite(diagonal)) return representative;
  if (diagonal == 0) {
    std::fill(representative.begin(), representative.end(), 0);
    return representative;
  }
  // Cells as wide as the tolerance, counted from the box's low corner so that far-off coordinates
  // do not overflow: a vertex's twins lie in its own cell or a neighbouring one.
  const double cell = std::max(tolerance, diagonal * 1e-15);
  Vec3 low = mesh.vertices[0];
  for (const Vec3& p : mesh.vertices) low = {std::min(low.x, p.x), std::min(low.y, p.y), std::min(low.z, p.z)};
  using Key = std::array<std::int64_t, 3>;
  auto keyOf = [&](const Vec3& p) {
    return Key{static_cast<std::int64_t>(std::floor((p.x - low.x) / cell)),
               static_cast<std::int64_t>(std::floor((p.y - low.y) / cell)),
               static_cast<std::int64_t>(std::floor((p.z - low.z) / cell))};
  };
  std::vector<std::pair<Key, std::uint32_t>> cells(n);
  for (size_t i = 0; i < n; ++i) cells[i] = {keyOf(mesh.vertices[i]), static_cast<std::uint32_t>(i)};
  std::sort(cells.begin(), cells.end());
  for (size_t i = 0; i < n; ++i) {
    const Vec3 p = mesh.vertices[i];
    const Key key = keyOf(p);
    std::uint32_t best = static_cast<std::uint32_t>(i);
    // The cells z - 1 to z + 1 of one (x, y) column are consecutive in the sorted order.
    for (std::int64_t dx = -1; dx <= 1; ++dx) {
      for (std::int64_t dy = -1; dy <= 1; ++dy) {
        const Key first{key[0] + dx, key[1] + dy, key[2] - 1};
        const Key last{key[0] + dx, key[1] + dy, key[2] + 1};
        auto it = std::lower_bound(cells.begin(), cells.end(), std::pair<Key, std::uint32_t>{first, 0});
        for (; it != cells.end() && it->first <= last; ++it) {
          const std::uint32_t j = it->second;
          if (j >= i) continue;  // only earlier vertices are settled
          const Vec3 q = mesh.vertices[j];
          if (std::abs(p.x - q.x) <= tolerance && std::abs(p.y - q.y) <= tolerance &&
              std::abs(p.z - q.z) <= tolerance) {
            best = std::min(best, representative[j]);
          }
        }
      }
    }
    representative[i] = best;
  }
  return representative;
}

bool EdgesPairUp(const Mesh& mesh, std::span<const std::uint32_t> same) {
  // Each edge as its two corners, the lower first, and whether it runs downwards: once sorted,
  // the edges between two corners stand together, and there must be two of them, one each way.
  // Corners take 31 bits beside the direction.
  if (mesh.vertices.size() >= (1u << 31)) return false;
  std::vector<std::uint64_t> edges;
  edges.reserve(mesh.corners.size());
  for (size_t f = 0; f < mesh.FaceCount(); ++f) {
    const auto face = mesh.Face(f);
    for (size_t i = 0; i < face.size(); ++i) {
      std::uint64_t a = face[i];
      std::uint64_t b = face[(i + 1) % face.size()];
      if (!same.empty()) {
        a = same[a];
        b = same[b];
      }
      if (a != b) edges.push_back(std::min(a, b) << 32 | std::max(a, b) << 1 | (a > b ? 1u : 0u));
    }
  }
  if (edges.empty() || edges.size() % 2 != 0) return false;
  std::sort(edges.begin(), edges.end());
  // Sorted, an edge run twice the same way, or once or three times, puts some pair out of step.
  for (size_t i = 0; i < edges.size(); i += 2)
    if ((edges[i] & 1u) != 0 || edges[i + 1] != (edges[i] | 1u)) return false;
  return true;
}

namespace {

// Each face's edges as (lower corner, higher corner, face, runs downwards), sorted so that the uses
// of one edge stand together.
struct EdgeUse {
  std::uint32_t low;
  std::uint32_t high;
  std::uint32_t face;
  bool down;
  auto operator<=>(const EdgeUse&) const = default;
};

std::vector<EdgeUse> SortedEdgeUses(const Mesh& mesh, std::span<const std::uint32_t> same) {
  std::vector<EdgeUse> uses;
  uses.reserve(mesh.corners.size());
  for (size_t f = 0; f < mesh.FaceCount(); ++f) {
    const auto face = mesh.Face(f);
    for (size_t i = 0; i < face.size(); ++i) {
      std::uint32_t a = face[i];
      std::uint32_t b = face[(i + 1) % face.size()];
      if (!same.empty()) {
        a = same[a];
        b = same[b];
      }
      if (a != b) uses.push_back({std::min(a, b), std::max(a, b), static_cast<std::uint32_t>(f), a > b});
    }
  }
  std::sort(uses.begin(), uses.end());
  return uses;
}

void ReverseFace(Mesh& mesh, size_t f) {
  const size_t begin = f ? mesh.faceEnds[f - 1] : 0;
  std::reverse(mesh.corners.begin() + static_cast<std::ptrdiff_t>(begin),
               mesh.corners.begin() + static_cast<std::ptrdiff_t>(mesh.faceEnds[f]));
}

}  // namespace

bool OrientThroughSharedEdges(Mesh& mesh, std::span<const std::uint32_t> same) {
  const size_t faces = mesh.FaceCount();
  if (faces == 0 || mesh.vertices.size() >= (1u << 31)) return false;
  const std::vector<EdgeUse> uses = SortedEdgeUses(mesh, same);
  if (uses.empty() || uses.size() % 2 != 0) return false;
  // Neighbours through each shared edge, and whether they run it the same way (one must turn).
  struct Link {
    std::uint32_t other;
    bool sameWay;
  };
  std::vector<std::vector<Link>> links(faces);
  for (size_t i = 0; i < uses.size(); i += 2) {
    const EdgeUse& a = uses[i];
    const EdgeUse& b = uses[i + 1];
    if (a.low != b.low || a.high != b.high) return false;
    if (i + 2 < uses.size() && uses[i + 2].low == a.low && uses[i + 2].high == a.high) return false;
    if (a.face == b.face) return false;
    links[a.face].push_back({b.face, a.down == b.down});
    links[b.face].push_back({a.face, a.down == b.down});
  }
  // Each connected part from its first face: a neighbour turns when it runs the shared edge the
  // same way as the face it is reached from (after that face's own turn).
  enum : std::uint8_t { kUnseen, kKept, kTurned };
  std::vector<std::uint8_t> state(faces, kUnseen);
  std::vector<std::uint32_t> part;
  std::vector<std::vector<std::uint32_t>> parts;
  for (size_t start = 0; start < faces; ++start) {
    if (state[start] != kUnseen) continue;
    part.assign(1, static_cast<std::uint32_t>(start));
    state[start] = kKept;
    for (size_t k = 0; k < part.size(); ++k) {
      const std::uint32_t f = part[k];
      for (const Link& link : links[f]) {
        const std::uint8_t wanted = (state[f] == kTurned) != link.sameWay ? kTurned : kKept;
        if (state[link.other] == kUnseen) {
          state[link.other] = wanted;
          part.push_back(link.other);
        } else if (state[link.other] != wanted) {
          return false;  // a one-sided surface
        }
      }
    }
    parts.push_back(part);
  }
  for (size_t f = 0; f < faces; ++f)
    if (state[f] == kTurned) ReverseFace(mesh, f);
  // Each part outward: its divergence volume positive.
  const Vec3 reference = mesh.vertices[0];
  for (const auto& faceList : parts) {
    double sixfold = 0;
    for (const std::uint32_t f : faceList)
      sixfold += 2 * Dot(mesh.vertices[mesh.Face(f)[0]] - reference, AreaVector(mesh, mesh.Face(f)));
    if (sixfold < 0)
      for (const std::uint32_t f : faceList) ReverseFace(mesh, f);
  }
  return true;
}

bool EdgesBalance(const Mesh& mesh, std::span<const std::uint32_t> same, double tolerance) {
  if (mesh.FaceCount() == 0 || mesh.corners.size() > kMostBalancedCorners) return false;
  const auto at = [&](std::uint32_t v) { return same.empty() ? v : same[v]; };
  std::vector<std::uint32_t> corners;  // the distinct corners the faces use
  for (const std::uint32_t v : mesh.corners) corners.push_back(at(v));
  std::sort(corners.begin(), corners.end());
  corners.erase(std::unique(corners.begin(), corners.end()), corners.end());
  // Each directed edge split at the corners strictly inside it, into pieces counted +1 one way and
  // -1 the other.
  std::vector<std::pair<std::uint64_t, int>> pieces;
  std::vector<std::pair<double, std::uint32_t>> inside;
  for (size_t f = 0; f < mesh.FaceCount(); ++f) {
    const auto face = mesh.Face(f);
    for (size_t i = 0; i < face.size(); ++i) {
      const std::uint32_t a = at(face[i]);
      const std::uint32_t b = at(face[(i + 1) % face.size()]);
      if (a == b) continue;
      const Vec3 p = mesh.vertices[a];
      const Vec3 d = mesh.vertices[b] - p;
      const double length = Length(d);
      if (!(length > 0)) return false;
      inside.clear();
      for (const std::uint32_t c : corners) {
        if (c == a || c == b) continue;
        const Vec3 q = mesh.vertices[c] - p;
        const double t = Dot(q, d) / (length * length);
        if (t * length <= tolerance || (1 - t) * length <= tolerance) continue;
        if (Length(q - t * d) <= tolerance) inside.push_back({t, c});
      }
      std::sort(inside.begin(), inside.end());
      std::uint32_t from = a;
      const auto add = [&](std::uint32_t u, std::uint32_t v) {
        const std::uint64_t key = static_cast<std::uint64_t>(std::min(u, v)) << 32 | std::max(u, v);
        pieces.push_back({key, u < v ? 1 : -1});
      };
      for (const auto& [t, c] : inside) {
        add(from, c);
        from = c;
      }
      add(from, b);
    }
  }
  std::sort(pieces.begin(), pieces.end());
  for (size_t i = 0; i < pieces.size();) {
    int balance = 0;
    size_t j = i;
    for (; j < pieces.size() && pieces[j].first == pieces[i].first; ++j) balance += pieces[j].second;
    if (balance != 0) return false;
    i = j;
  }
  return !pieces.empty();
}

void PlaneAxes(Vec3 normal, Vec3& u, Vec3& v) {
  const Vec3 n = Normalized(normal);
  // The axis least along the normal gives the best conditioned cross product.
  const Vec3 helper = std::abs(n.x) <= std::abs(n.y) && std::abs(n.x) <= std::abs(n.z) ? Vec3{1, 0, 0}
                      : std::abs(n.y) <= std::abs(n.z)                                 ? Vec3{0, 1, 0}
                                                                                        : Vec3{0, 0, 1};
  u = Normalized(Cross(helper, n));
  v = Cross(n, u);
}

namespace {

Vec3 LoopAreaVector(std::span<const Vec3> points, std::span<const std::uint32_t> loop) {
  if (loop.size() < 3) return {};
  const Vec3 origin = points[loop[0]];
  Vec3 sum{};
  for (size_t i = 1; i + 1 < loop.size(); ++i) sum = sum + Cross(points[loop[i]] - origin, points[loop[i + 1]] - origin);
  return 0.5 * sum;
}

}  // namespace

bool TriangulateFace(std::span<const Vec3> points, std::span<const std::uint32_t> outer,
                     std::span<const std::vector<std::uint32_t>> holes, std::vector<Triangle>& triangles) {
  if (outer.size() < 3) return false;
  const Vec3 normal = LoopAreaVector(points, outer);
  if (!(Length(normal) > 0)) {
    // No area: a fan still pairs every edge.
    for (size_t i = 1; i + 1 < outer.size(); ++i) triangles.push_back({outer[0], outer[i], outer[i + 1]});
    return false;
  }
  Vec3 u, v;
  PlaneAxes(normal, u, v);
  // Plane coordinates of every corner used, in a local numbering.
  std::vector<Vec2> plane;
  std::vector<std::uint32_t> global;
  auto local = [&](std::span<const std::uint32_t> loop) {
    std::vector<std::uint32_t> ids;
    ids.reserve(loop.size());
    const Vec3 origin = points[outer[0]];
    for (std::uint32_t id : loop) {
      const Vec3 d = points[id] - origin;
      ids.push_back(static_cast<std::uint32_t>(plane.size()));
      plane.push_back({Dot(d, u), Dot(d, v)});
      global.push_back(id);
    }
    return ids;
  };
  const std::vector<std::uint32_t> localOuter = local(outer);
  std::vector<std::vector<std::uint32_t>> localHoles;
  for (const auto& hole : holes) {
    if (hole.size() < 3) continue;
    std::vector<std::uint32_t> ids = local(hole);
    std::vector<Vec2> polygon;
    for (std::uint32_t id : ids) polygon.push_back(plane[id]);
    if (PolygonArea(polygon) > 0) std::reverse(ids.begin(), ids.end());
    localHoles.push_back(std::move(ids));
  }
  const size_t first = triangles.size();
  const bool clean = TriangulatePolygon(plane, localOuter, localHoles, triangles);
  for (size_t t = first; t < triangles.size(); ++t) {
    for (std::uint32_t& id : triangles[t]) id = global[id];
  }
  return clean;
}

bool IsConvexFace(std::span<const Vec3> points, std::span<const std::uint32_t> face, Vec3 normal) {
  const size_t n = face.size();
  if (n <= 3) return true;
  const double scale = std::max(Length(normal), std::numeric_limits<double>::min());
  for (size_t i = 0; i < n; ++i) {
    const Vec3 a = points[face[(i + n - 1) % n]];
    const Vec3 b = points[face[i]];
    const Vec3 c = points[face[(i + 1) % n]];
    // The turn at b, as an area: negative beyond rounding means a reflex corner.
    if (Dot(Cross(b - a, c - b), normal) / scale < -1e-12 * Length(b - a) * Length(c - b)) return false;
  }
  return true;
}

}  // namespace qto::geometry
