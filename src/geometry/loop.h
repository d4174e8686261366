// Closed boundaries of lines and circular arcs, the edges of profiles, and their exact measures:
// area, perimeter and first moment with the arcs' circular segments, and the polygon of chords a
// mesh is built from.
#pragma once

#include <vector>

#include "geometry/vec.h"

namespace qto::geometry {

// A closed boundary: edge i runs from points[i] to points[(i + 1) % n]. bulges[i] is tan(t / 4) of
// the signed angle t that edge's arc sweeps (positive counter-clockwise); 0 is a straight edge.
// `bulges` is empty or as long as `points`.
struct Loop {
  std::vector<Vec2> points;
  std::vector<double> bulges;
};

// Counter-clockwise positive; arcs add or take their circular segments exactly.
double SignedArea(const Loop& loop);
// The boundary's length, arcs along the arc.
double Perimeter(const Loop& loop);
// The loop as a polygon whose arcs are split into chords of at most `maxAngle` radians each.
std::vector<Vec2> Tessellate(const Loop& loop, double maxAngle);
// The same boundary run the other way (its area changes sign).
Loop Reversed(const Loop& loop);
// The integral of the position over the enclosed region (signed like the area), arcs' segments
// exactly: the centroid is FirstMoment / SignedArea.
Vec2 FirstMoment(const Loop& loop);

}  // namespace qto::geometry
