// Curves as profiles and sweeps need them: the closed boundaries of arbitrary profiles as loops of
// straight edges and circular arcs (exact bulges, no tessellation), and polylines in space (a swept
// disk's directrix, an element's axis). Curves that are neither lines nor circles are unread.
#pragma once

#include <string_view>
#include <vector>

#include "geometry/profile.h"
#include "geometry/read_context.h"
#include "geometry/vec.h"

namespace qto::geometry {

// A closed curve of a profile's plane: IfcPolyline, IfcCompositeCurve (of polylines, trimmed
// lines and circles, indexed poly curves), IfcIndexedPolyCurve, IfcCircle or IfcTrimmedCurve.
// The repeated first point of a closed polyline is dropped; a curve that does not return to its
// start is closed by a straight edge.
Loop ReadClosedCurve(ReadContext& context, std::string_view reference);

// The coordinates of IfcCartesianPointList3D (or ...2D, z 0), as the indexed face sets use them.
std::vector<Vec3> ReadPointList(ReadContext& context, std::string_view reference);

// The vertices of IfcPolyline or of IfcIndexedPolyCurve of straight segments, in space.
std::vector<Vec3> ReadPolyline(ReadContext& context, std::string_view reference);

}  // namespace qto::geometry
