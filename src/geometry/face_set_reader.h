// The polyhedral items of a body: faceted breps (with voids), face- and shell-based surface models
// and the indexed face sets of IFC4, as meshes of planar polygonal faces. A face with holes is
// split into triangles, since a mesh face is one polygon.
#pragma once

#include <vector>

#include "geometry/read_context.h"
#include "geometry/solid.h"

namespace qto::geometry {

// IfcFacetedBrep and IfcFacetedBrepWithVoids: one solid, the voids' faces after the outer ones.
Solid ReadFacetedBrep(ReadContext& context, const StepInstance& brep);
// IfcFaceBasedSurfaceModel and IfcShellBasedSurfaceModel: a solid per face set or shell, closed
// when its faces close.
std::vector<Solid> ReadSurfaceModel(ReadContext& context, const StepInstance& model);
// IfcPolygonalFaceSet.
Solid ReadPolygonalFaceSet(ReadContext& context, const StepInstance& faceSet);
// IfcTriangulatedFaceSet (and the IFC4X3 irregular network, which adds only flags).
Solid ReadTriangulatedFaceSet(ReadContext& context, const StepInstance& faceSet);

}  // namespace qto::geometry
