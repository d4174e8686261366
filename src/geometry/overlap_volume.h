// The volume an opening takes out of an element, for the net quantities: their intersection's
// volume, exact wherever the shapes allow.
#pragma once

#include <optional>

#include "geometry/solid.h"

namespace qto::geometry {

// The volume the opening takes out of the element: the volume of their intersection, exact when
// the element is a prism (any profile) or a convex closed mesh and the opening a closed mesh; for a
// prismatic opening along the element's own axis whose profile lies inside the element's, exactly
// the opening profile's area times the overlap of their lengths (a round hole through a slab).
// Any other closed element meets the opening in a general boolean intersection (exact for planar
// faces). None when the opening is not closed or the element's mesh is refused.
std::optional<double> OverlapVolume(const Solid& element, const Solid& opening);

}  // namespace qto::geometry
