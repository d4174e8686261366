#include "geometry/polygon.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace qto::geometry {

namespace {

// The sign of the turn a -> b -> c: 0 when the three are collinear within rounding of their size.
int Orientation(Vec2 a, Vec2 b, Vec2 c) {
  const Vec2 ab = b - a;
  const Vec2 ac = c - a;
  const double cross = Cross(ab, ac);
  const double scale = (std::abs(ab.x) + std::abs(ab.y)) * (std::abs(ac.x) + std::abs(ac.y));
  if (std::abs(cross) <= 1e-12 * scale) return 0;
  return cross > 0 ? 1 : -1;
}

bool SegmentsCrossProperly(Vec2 a, Vec2 b, Vec2 c, Vec2 d) {
  const int abc = Orientation(a, b, c);
  const int abd = Orientation(a, b, d);
  if (abc * abd >= 0) return false;
  const int cda = Orientation(c, d, a);
  const int cdb = Orientation(c, d, b);
  return cda * cdb < 0;
}

struct Segment {
  Vec2 a, b;
  double minX, maxX;
  std::uint32_t index;  // the edge's number in its loop
  std::uint32_t loop;   // which loop it belongs to
};

void AddSegments(std::span<const Vec2> polygon, std::uint32_t loop, std::vector<Segment>& segments) {
  const size_t n = polygon.size();
  for (size_t i = 0; i < n; ++i) {
    const Vec2 a = polygon[i];
    const Vec2 b = polygon[(i + 1) % n];
    segments.push_back({a, b, std::min(a.x, b.x), std::max(a.x, b.x), static_cast<std::uint32_t>(i), loop});
  }
}

// Calls `consider(s, t)` for every pair of segments whose x ranges overlap (sorted by their left
// end, so that far apart edges are never compared); stops at the first pair it returns true for.
template <typename Consider>
bool AnyOverlappingPair(std::vector<Segment>& segments, Consider consider) {
  std::sort(segments.begin(), segments.end(), [](const Segment& s, const Segment& t) { return s.minX < t.minX; });
  for (size_t i = 0; i < segments.size(); ++i) {
    const Segment& s = segments[i];
    for (size_t j = i + 1; j < segments.size() && segments[j].minX <= s.maxX; ++j) {
      const Segment& t = segments[j];
      if (std::max(std::min(s.a.y, s.b.y), std::min(t.a.y, t.b.y)) >
          std::min(std::max(s.a.y, s.b.y), std::max(t.a.y, t.b.y))) {
        continue;
      }
      if (consider(s, t)) return true;
    }
  }
  return false;
}

double DistanceToSegment(Vec2 p, Vec2 a, Vec2 b) {
  const Vec2 ab = b - a;
  const double lengthSquared = Dot(ab, ab);
  double t = lengthSquared > 0 ? Dot(p - a, ab) / lengthSquared : 0;
  t = std::clamp(t, 0.0, 1.0);
  return Length(p - (a + t * ab));
}

// Ear clipping over a circular doubly linked list of corners (several corners may share a point
// once holes are bridged in).
class EarClipper {
 public:
  EarClipper(std::span<const Vec2> points, std::vector<Triangle>& triangles) : points_(points), out_(triangles) {}

  // Starts the list with the outer loop; returns a node of it.
  int AddLoop(std::span<const std::uint32_t> loop) {
    nodes_.reserve(loop.size() + 8);
    int first = -1;
    int last = -1;
    for (std::uint32_t id : loop) {
      const int node = static_cast<int>(nodes_.size());
      nodes_.push_back({id, last, -1});
      if (last >= 0) nodes_[last].next = node;
      else first = node;
      last = node;
    }
    if (first >= 0) {
      nodes_[last].next = first;
      nodes_[first].prev = last;
    }
    return first;
  }

  // Joins a hole (clockwise) to the list that `start` belongs to, by two coincident edges from
  // the hole's rightmost corner to a corner of the list it sees.
  bool BridgeHole(int start, std::span<const std::uint32_t> hole) {
    if (hole.size() < 3) return true;
    size_t rightmost = 0;
    for (size_t i = 1; i < hole.size(); ++i) {
      const Vec2 p = points_[hole[i]];
      const Vec2 q = points_[hole[rightmost]];
      if (p.x > q.x || (p.x == q.x && p.y < q.y)) rightmost = i;
    }
    const Vec2 m = points_[hole[rightmost]];
    const int target = VisibleCorner(start, m);
    if (target < 0) return false;
    // target -> m -> the hole around back to m -> target again -> what followed target.
    const int after = nodes_[target].next;
    int previous = target;
    for (size_t k = 0; k <= hole.size(); ++k) {
      const int node = static_cast<int>(nodes_.size());
      nodes_.push_back({hole[(rightmost + k) % hole.size()], previous, -1});
      nodes_[previous].next = node;
      previous = node;
    }
    const int targetCopy = static_cast<int>(nodes_.size());
    nodes_.push_back({nodes_[target].id, previous, after});
    nodes_[previous].next = targetCopy;
    nodes_[after].prev = targetCopy;
    return true;
  }

  bool Clip(int start) {
    int count = 1;
    for (int n = nodes_[start].next; n != start; n = nodes_[n].next) ++count;
    // Only a reflex (or straight) corner can lie inside an ear of a simple polygon: they are the
    // only ones an ear test needs to look at.
    reflex_.assign(nodes_.size(), false);
    reflexNodes_.clear();
    int n = start;
    do {
      UpdateReflex(n);
      n = nodes_[n].next;
    } while (n != start);
    int node = start;
    int sinceLastEar = 0;
    bool clean = true;
    while (count > 3) {
      if (IsEar(node)) {
        node = Cut(node);
        --count;
        sinceLastEar = 0;
        continue;
      }
      node = nodes_[node].next;
      if (++sinceLastEar > count) {
        // No ear left: the loops cross or overlap. Cut the most convex corner so that the clipping
        // ends; the triangles still cover the boundary's edges once each.
        node = MostConvex(node);
        node = Cut(node);
        --count;
        sinceLastEar = 0;
        clean = false;
      }
    }
    Emit(nodes_[node].prev, node, nodes_[node].next);
    return clean;
  }

 private:
  struct Node {
    std::uint32_t id;
    int prev;
    int next;
  };

  Vec2 P(int node) const { return points_[nodes_[node].id]; }

  void UpdateReflex(int node) {
    const bool reflex = Orientation(P(nodes_[node].prev), P(node), P(nodes_[node].next)) <= 0;
    if (reflex != static_cast<bool>(reflex_[node])) reflexCount_ += reflex ? 1 : -1;
    if (reflex && !reflex_[node]) reflexNodes_.push_back(node);
    reflex_[node] = reflex;
  }

  double Turn(int node) const {
    const Vec2 a = P(nodes_[node].prev);
    const Vec2 b = P(node);
    const Vec2 c = P(nodes_[node].next);
    return Cross(b - a, c - b);
  }

  bool IsEar(int node) const {
    const int prev = nodes_[node].prev;
    const int next = nodes_[node].next;
    const Vec2 a = P(prev);
    const Vec2 b = P(node);
    const Vec2 c = P(next);
    const int turn = Orientation(a, b, c);
    if (turn < 0) return false;
    // A straight corner (or a spike) is cut as a triangle of no area: its edges keep partners.
    if (turn == 0) return true;
    if (reflexCount_ == 0) return true;
    // The reflex corners of the list but the ear's own three; those outside the ear's bounding box
    // are not in it.
    const double minX = std::min({a.x, b.x, c.x}), maxX = std::max({a.x, b.x, c.x});
    const double minY = std::min({a.y, b.y, c.y}), maxY = std::max({a.y, b.y, c.y});
    for (const int n : reflexNodes_) {
      if (!reflex_[n] || n == prev || n == node || n == next) continue;
      const Vec2 p = P(n);
      if (p.x < minX || p.x > maxX || p.y < minY || p.y > maxY) continue;
      if ((p.x == a.x && p.y == a.y) || (p.x == b.x && p.y == b.y) || (p.x == c.x && p.y == c.y)) continue;
      if (Orientation(a, b, p) >= 0 && Orientation(b, c, p) >= 0 && Orientation(c, a, p) >= 0) return false;
    }
    return true;
  }

  int MostConvex(int start) const {
    int best = start;
    double bestTurn = -std::numeric_limits<double>::infinity();
    int n = start;
    do {
      const double turn = Turn(n);
      if (turn > bestTurn) {
        bestTurn = turn;
        best = n;
      }
      n = nodes_[n].next;
    } while (n != start);
    return best;
  }

  void Emit(int a, int b, int c) { out_.push_back({nodes_[a].id, nodes_[b].id, nodes_[c].id}); }

  // Emits the ear at `node`, unlinks it and returns the corner before it (which may now be an ear).
  int Cut(int node) {
    const int prev = nodes_[node].prev;
    const int next = nodes_[node].next;
    Emit(prev, node, next);
    nodes_[prev].next = next;
    nodes_[next].prev = prev;
    if (reflex_[node]) --reflexCount_;
    reflex_[node] = false;
    UpdateReflex(prev);
    UpdateReflex(next);
    // Corners no longer reflex leave the list now and then.
    if (reflexNodes_.size() > 2 * static_cast<size_t>(reflexCount_) + 16)
      std::erase_if(reflexNodes_, [&](int n) { return !reflex_[n]; });
    return prev;
  }

  // Whether the direction d from `node` points into the polygon's interior angle there.
  bool InWedge(int node, Vec2 d) const {
    const Vec2 p = P(node);
    const Vec2 back = P(nodes_[node].prev) - p;
    const Vec2 forward = P(nodes_[node].next) - p;
    if (Cross(forward, back) >= 0) return Cross(forward, d) >= 0 && Cross(d, back) >= 0;
    return !(Cross(back, d) > 0 && Cross(d, forward) > 0);
  }

  // A corner of the list joinable to m by a segment that crosses no edge: the nearest edge hit by
  // the ray from m towards +x, then the corner inside the triangle it spans that is closest in angle.
  int VisibleCorner(int start, Vec2 m) const {
    double hitX = std::numeric_limits<double>::infinity();
    int candidate = -1;
    int n = start;
    do {
      const int next = nodes_[n].next;
      const Vec2 a = P(n);
      const Vec2 b = P(next);
      if (a.y == m.y && a.x >= m.x && a.x < hitX) {
        hitX = a.x;
        candidate = n;
      }
      if ((a.y < m.y && b.y > m.y) || (a.y > m.y && b.y < m.y)) {
        const double x = a.x + (m.y - a.y) * (b.x - a.x) / (b.y - a.y);
        if (x >= m.x && x < hitX) {
          hitX = x;
          candidate = a.x > b.x ? n : next;
        }
      }
      n = next;
    } while (n != start);
    if (candidate < 0) return -1;
    const Vec2 hit{hitX, m.y};
    const Vec2 c = P(candidate);
    if (!(c.x == hit.x && c.y == hit.y)) {
      // Corners inside the triangle m, hit, c may hide c: take the one seen at the smallest angle.
      double bestTangent = std::numeric_limits<double>::infinity();
      double bestDistance = std::numeric_limits<double>::infinity();
      const int sign = Orientation(m, hit, c);
      n = start;
      do {
        const Vec2 p = P(n);
        if (p.x >= m.x && !(p.x == m.x && p.y == m.y) &&
            Orientation(m, hit, p) * sign >= 0 && Orientation(hit, c, p) * sign >= 0 &&
            Orientation(c, m, p) * sign >= 0) {
          const double tangent = std::abs(p.y - m.y) / (p.x - m.x);
          const double distance = Length(p - m);
          if (p.x > m.x && (tangent < bestTangent || (tangent == bestTangent && distance < bestDistance)) &&
              InWedge(n, m - p)) {
            bestTangent = tangent;
            bestDistance = distance;
            candidate = n;
          }
        }
        n = nodes_[n].next;
      } while (n != start);
    }
    // A point may be on the list several times (earlier bridges): take the copy whose corner
    // opens towards m.
    const std::uint32_t id = nodes_[candidate].id;
    n = start;
    do {
      if (nodes_[n].id == id && InWedge(n, m - P(n))) return n;
      n = nodes_[n].next;
    } while (n != start);
    return candidate;
  }

  std::span<const Vec2> points_;
  std::vector<Triangle>& out_;
  std::vector<Node> nodes_;
  std::vector<char> reflex_;  // per node; bytes, as the ear test reads them in its inner loop
  std::vector<int> reflexNodes_;  // every reflex corner, and some no longer reflex
  int reflexCount_ = 0;
};

}  // namespace

double PolygonArea(std::span<const Vec2> polygon) {
  if (polygon.size() < 3) return 0;
  const Vec2 origin = polygon[0];
  double twice = 0;
  for (size_t i = 1; i + 1 < polygon.size(); ++i) twice += Cross(polygon[i] - origin, polygon[i + 1] - origin);
  return twice / 2;
}

Side PointInPolygon(Vec2 p, std::span<const Vec2> polygon, double tolerance) {
  const size_t n = polygon.size();
  bool inside = false;
  for (size_t i = 0, j = n - 1; i < n; j = i++) {
    const Vec2 a = polygon[j];
    const Vec2 b = polygon[i];
    if (DistanceToSegment(p, a, b) <= tolerance) return Side::kBoundary;
    if ((a.y > p.y) != (b.y > p.y)) {
      const double x = a.x + (p.y - a.y) * (b.x - a.x) / (b.y - a.y);
      if (p.x < x) inside = !inside;
    }
  }
  return inside ? Side::kInside : Side::kOutside;
}

bool HasProperCrossing(std::span<const Vec2> polygon) {
  const size_t n = polygon.size();
  if (n < 4) return false;
  std::vector<Segment> segments;
  segments.reserve(n);
  AddSegments(polygon, 0, segments);
  return AnyOverlappingPair(segments, [n](const Segment& s, const Segment& t) {
    const std::uint32_t gap = s.index > t.index ? s.index - t.index : t.index - s.index;
    if (gap == 1 || gap == n - 1) return false;  // neighbours share a corner
    return SegmentsCrossProperly(s.a, s.b, t.a, t.b);
  });
}

bool PolygonsCross(std::span<const Vec2> a, std::span<const Vec2> b) {
  std::vector<Segment> segments;
  segments.reserve(a.size() + b.size());
  AddSegments(a, 0, segments);
  AddSegments(b, 1, segments);
  return AnyOverlappingPair(segments, [](const Segment& s, const Segment& t) {
    return s.loop != t.loop && SegmentsCrossProperly(s.a, s.b, t.a, t.b);
  });
}

bool TriangulatePolygon(std::span<const Vec2> points, std::span<const std::uint32_t> outer,
                        std::span<const std::vector<std::uint32_t>> holes, std::vector<Triangle>& triangles) {
  if (outer.size() < 3) return false;
  EarClipper clipper(points, triangles);
  const int start = clipper.AddLoop(outer);
  // Holes bridged from the rightmost first, so that each bridge sees only the outer loop and the
  // holes already joined to it.
  std::vector<std::pair<double, size_t>> order;
  for (size_t h = 0; h < holes.size(); ++h) {
    if (holes[h].size() < 3) continue;
    double maxX = -std::numeric_limits<double>::infinity();
    for (std::uint32_t id : holes[h]) maxX = std::max(maxX, points[id].x);
    order.push_back({maxX, h});
  }
  std::sort(order.begin(), order.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
  bool clean = true;
  for (const auto& [maxX, h] : order) clean = clipper.BridgeHole(start, holes[h]) && clean;
  return clipper.Clip(start) && clean;
}

std::vector<Triangle> TriangulateLoops(std::span<const std::vector<Vec2>> loops) {
  std::vector<Triangle> triangles;
  if (loops.empty()) return triangles;
  std::vector<Vec2> points;
  std::vector<std::vector<std::uint32_t>> ids(loops.size());
  for (size_t l = 0; l < loops.size(); ++l) {
    for (Vec2 p : loops[l]) {
      ids[l].push_back(static_cast<std::uint32_t>(points.size()));
      points.push_back(p);
    }
  }
  TriangulatePolygon(points, ids[0], std::span(ids).subspan(1), triangles);
  return triangles;
}

}  // namespace qto::geometry
