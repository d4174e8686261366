// Closed planar profiles, as swept solids use them: an outer boundary and holes, made of straight
// edges and circular arcs so that areas and perimeters are exact (a circle's area is pi r^2, not a
// polygon's). Curves are tessellated only where a mesh is needed.
#pragma once

#include <optional>
#include <vector>

#include "geometry/loop.h"
#include "geometry/transform.h"
#include "geometry/vec.h"

namespace qto::geometry {

// A profile: its outer loop counter-clockwise, its holes clockwise, and exact figures of it.
struct Profile {
  Loop outer;
  std::vector<Loop> holes;
  double area = 0;            // outer less holes
  double outerPerimeter = 0;  // the outer boundary only
  double perimeter = 0;       // outer and holes
  // A shape whose boundary is not made of lines and arcs (an ellipse) keeps its exact area and
  // perimeter here while its loops approximate it.
  bool approximatedLoops = false;
};

// The default tessellation: a full circle in 64 chords.
inline constexpr double kArcStep = 3.14159265358979323846 / 32;

// The profile of the given loops: orientations set (outer counter-clockwise, holes clockwise),
// figures computed. Repeated consecutive points (a closing point equal to the first) are dropped.
// None when a loop has fewer than three points (two joined by arcs will do), crosses itself, has a
// point that is not finite or has no area.
std::optional<Profile> ArbitraryProfile(Loop outer, std::vector<Loop> holes = {});

// The parameterised profiles of IFC, centred on the origin as the schema places them, before their
// Position. Fillet and edge radii of 0 are sharp corners. None for dimensions that are not
// positive and finite or that do not fit (a wall thicker than half the section).
std::optional<Profile> RectangleProfile(double xDim, double yDim);
std::optional<Profile> RoundedRectangleProfile(double xDim, double yDim, double roundingRadius);
std::optional<Profile> RectangleHollowProfile(double xDim, double yDim, double wallThickness,
                                              double innerFilletRadius, double outerFilletRadius);
std::optional<Profile> CircleProfile(double radius);
std::optional<Profile> CircleHollowProfile(double radius, double wallThickness);
std::optional<Profile> EllipseProfile(double semiAxis1, double semiAxis2);
std::optional<Profile> IShapeProfile(double overallWidth, double overallDepth, double webThickness,
                                     double flangeThickness, double filletRadius);
std::optional<Profile> LShapeProfile(double depth, double width, double thickness, double filletRadius,
                                     double edgeRadius);
std::optional<Profile> TShapeProfile(double depth, double flangeWidth, double webThickness,
                                     double flangeThickness, double filletRadius, double flangeEdgeRadius,
                                     double webEdgeRadius);
std::optional<Profile> UShapeProfile(double depth, double flangeWidth, double webThickness,
                                     double flangeThickness, double filletRadius, double edgeRadius);
std::optional<Profile> CShapeProfile(double depth, double width, double wallThickness, double girth,
                                     double internalFilletRadius);
std::optional<Profile> ZShapeProfile(double depth, double flangeWidth, double webThickness,
                                     double flangeThickness, double filletRadius, double edgeRadius);

// The profile placed by `position` (a profile's Position, a derived profile's operator). A mirror
// keeps the loops' orientations right; a scale scales the figures. None for a singular map.
std::optional<Profile> Transformed(const Profile& profile, const Transform2D& position);

}  // namespace qto::geometry
