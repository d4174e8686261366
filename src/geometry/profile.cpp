// Profiles from given loops, and profiles placed by a 2D map: orientation, validation and the exact
// figures.
#include <algorithm>
#include <cmath>

#include "geometry/polygon.h"
#include "geometry/profile.h"
#include "geometry/profile_loops.h"

namespace qto::geometry {

namespace {

bool IsFinite(Vec2 p) { return std::isfinite(p.x) && std::isfinite(p.y); }

bool HasArcs(const Loop& loop) {
  return std::any_of(loop.bulges.begin(), loop.bulges.end(), [](double b) { return b != 0; });
}

// The loop with zero-length edges dropped (an edge's bulge goes with its start point); none when a
// figure is not finite or the bulges do not match the points.
std::optional<Loop> Cleaned(Loop loop) {
  const size_t n = loop.points.size();
  if (!loop.bulges.empty() && loop.bulges.size() != n) return std::nullopt;
  double extent = 0;
  for (Vec2 p : loop.points) {
    if (!IsFinite(p)) return std::nullopt;
    extent = std::max({extent, std::abs(p.x), std::abs(p.y)});
  }
  for (double b : loop.bulges) {
    if (!std::isfinite(b)) return std::nullopt;
  }
  const double tolerance = 1e-14 * extent;
  Loop clean;
  clean.points.reserve(n);
  if (!loop.bulges.empty()) clean.bulges.reserve(n);
  for (size_t i = 0; i < n; ++i) {
    const Vec2 p = loop.points[i];
    const double bulge = loop.bulges.empty() ? 0 : loop.bulges[i];
    if (!clean.points.empty() && Length(p - clean.points.back()) <= tolerance) {
      if (!loop.bulges.empty()) clean.bulges.back() = bulge;  // the edge from here now starts there
      continue;
    }
    clean.points.push_back(p);
    if (!loop.bulges.empty()) clean.bulges.push_back(bulge);
  }
  // The closing point, when written again at the end, closes onto the first: that edge is gone.
  while (clean.points.size() > 1 && Length(clean.points.back() - clean.points.front()) <= tolerance) {
    clean.points.pop_back();
    if (!clean.bulges.empty()) clean.bulges.pop_back();
  }
  if (!HasArcs(clean)) clean.bulges.clear();
  return clean;
}

double LoopExtent(const Loop& loop) {
  double minX = INFINITY, minY = INFINITY, maxX = -INFINITY, maxY = -INFINITY;
  for (Vec2 p : loop.points) {
    minX = std::min(minX, p.x);
    minY = std::min(minY, p.y);
    maxX = std::max(maxX, p.x);
    maxY = std::max(maxY, p.y);
  }
  return std::max(maxX - minX, maxY - minY);
}

// A loop fit for a profile: cleaned, enough points, not crossing itself, with an area, and turned
// counter-clockwise (or clockwise).
std::optional<Loop> ValidLoop(Loop loop, bool counterClockwise, bool checkCrossing) {
  auto clean = Cleaned(std::move(loop));
  if (!clean) return std::nullopt;
  const size_t n = clean->points.size();
  if (n < 2 || (n == 2 && clean->bulges.empty())) return std::nullopt;
  if (checkCrossing && HasProperCrossing(Tessellate(*clean, kArcStep))) return std::nullopt;
  const double area = SignedArea(*clean);
  const double extent = LoopExtent(*clean);
  if (!(std::abs(area) > 1e-14 * extent * extent) || !std::isfinite(area)) return std::nullopt;
  if ((area > 0) != counterClockwise) return Reversed(*clean);
  return clean;
}

void ComputeFigures(Profile& profile) {
  profile.area = SignedArea(profile.outer);
  profile.outerPerimeter = Perimeter(profile.outer);
  profile.perimeter = profile.outerPerimeter;
  for (const Loop& hole : profile.holes) {
    profile.area += SignedArea(hole);  // clockwise: negative
    profile.perimeter += Perimeter(hole);
  }
}

// The loop's points mapped; arcs kept (the map is a similarity), their turn flipped by a mirror.
Loop MappedLoop(const Loop& loop, const Transform2D& map, bool mirror) {
  Loop mapped;
  mapped.points.reserve(loop.points.size());
  for (Vec2 p : loop.points) mapped.points.push_back(map.Apply(p));
  mapped.bulges = loop.bulges;
  if (mirror) {
    for (double& b : mapped.bulges) b = -b;
  }
  return mapped;
}

// The loop as chords, mapped (arcs would become elliptic under this map).
Loop MappedPolygon(const Loop& loop, const Transform2D& map) {
  Loop mapped;
  for (Vec2 p : Tessellate(loop, kArcStep)) mapped.points.push_back(map.Apply(p));
  return mapped;
}


std::optional<Profile> ProfileOf(Loop outer, std::vector<Loop> holes, bool checkCrossing) {
  Profile profile;
  auto validOuter = ValidLoop(std::move(outer), true, checkCrossing);
  if (!validOuter) return std::nullopt;
  profile.outer = std::move(*validOuter);
  profile.holes.reserve(holes.size());
  for (Loop& hole : holes) {
    auto validHole = ValidLoop(std::move(hole), false, checkCrossing);
    if (!validHole) return std::nullopt;
    profile.holes.push_back(std::move(*validHole));
  }
  ComputeFigures(profile);
  if (!(profile.area > 0)) return std::nullopt;
  return profile;
}

}  // namespace

std::optional<Profile> ArbitraryProfile(Loop outer, std::vector<Loop> holes) {
  return ProfileOf(std::move(outer), std::move(holes), true);
}

std::optional<Profile> ProfileOfSimpleLoops(Loop outer, std::vector<Loop> holes) {
  return ProfileOf(std::move(outer), std::move(holes), false);
}

std::optional<Profile> Transformed(const Profile& profile, const Transform2D& position) {
  if (!IsFinite(position.x) || !IsFinite(position.y) || !IsFinite(position.origin)) return std::nullopt;
  const double det = position.Determinant();
  const double lengthX = Length(position.x);
  const double lengthY = Length(position.y);
  if (!(std::abs(det) > 1e-12 * lengthX * lengthY) || !std::isfinite(det)) return std::nullopt;
  const bool mirror = det < 0;
  const bool similar = std::abs(lengthX - lengthY) <= 1e-9 * lengthX &&
                       std::abs(Dot(position.x, position.y)) <= 1e-9 * lengthX * lengthY;
  bool hasArcs = HasArcs(profile.outer);
  for (const Loop& hole : profile.holes) hasArcs = hasArcs || HasArcs(hole);

  Profile placed;
  auto place = [&](const Loop& loop, bool counterClockwise) {
    Loop mapped = similar || !hasArcs ? MappedLoop(loop, position, mirror) : MappedPolygon(loop, position);
    // A mirror turns every loop the other way round.
    const bool isCounterClockwise = SignedArea(mapped) > 0;
    return isCounterClockwise == counterClockwise ? mapped : Reversed(mapped);
  };
  placed.outer = place(profile.outer, true);
  for (const Loop& hole : profile.holes) placed.holes.push_back(place(hole, false));
  placed.approximatedLoops = profile.approximatedLoops;
  if (similar) {
    placed.area = profile.area * std::abs(det);
    placed.outerPerimeter = profile.outerPerimeter * lengthX;
    placed.perimeter = profile.perimeter * lengthX;
  } else if (!hasArcs && !profile.approximatedLoops) {
    ComputeFigures(placed);  // straight edges stay straight: still exact
  } else {
    // The area scales exactly; the perimeters of mapped arcs are measured on their chords.
    ComputeFigures(placed);
    placed.area = profile.area * std::abs(det);
    placed.approximatedLoops = true;
  }
  if (!(placed.area > 0) || !std::isfinite(placed.area) || !std::isfinite(placed.perimeter)) return std::nullopt;
  return placed;
}

}  // namespace qto::geometry
